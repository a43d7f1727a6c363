/*
 * Takes the datum name from an MP file's "[IMG ID]" block, and builds the calibration text around
 * a datum and map name passed in.
 */
#include "plugins/mp/Calibracion_MP.h"

#include "base/ficheros/TFicheroJVQ.h"

DString Lee_Datum_MP(TFicheroJVQ& fichero) {
  DString datum("WGS84");
  DString linea, clave, valor;
  int lineas = 0;
  bool encontrado = false;
  while (lineas < 1001) {
    fichero.get_linea_texto(linea);
    if (linea.Es_Vacia()) return datum;
    ++lineas;
    if (linea.Compara("[IMG ID]") == 0) {
      encontrado = true;
      break;
    }
  }
  if (!encontrado) return datum;
  while (lineas < 1000) {
    fichero.get_linea_texto(linea);
    if (linea.Es_Vacia() || linea[0] == '[') break;
    ++lineas;
    if (linea.Separa_Clave_Valor(clave, valor) && clave.Compara("Datum") == 0) datum = valor;
  }
  return datum;
}

DString Texto_Calibracion_MP(const DString& mapa, const DString& datum) {
  DString texto;
  const char* lineas[] = {
      "LurmaGPS MAP File", "<Header>", "Version=2", "VerLurmaGPS=6.2.n", "Projection=1,Lat/Long,",
      "ProjectionToView=2,Mercator", "Coordinates=0", nullptr, "</Header>", "<Map>", nullptr, "ScaleMpix=1",
      "BitmapWidth=-1", "BitmapHeight=-1", "</Map>", "<Calibration>",
      "P0=-1.00000000,-1.00000000,00M,0.00000000,0.00000000",
      "P1=-1.00000000,-1.00000000,00M,0.00000000,0.00000000", "</Calibration>"};
  // Entries 7 and 10 are null and filled from the arguments; adding a line means adjusting these
  // indices and the 19 together.
  for (int i = 0; i < 19; ++i) {
    if (i == 7) {
      texto += "Datum=";
      texto += datum;
    } else if (i == 10) {
      texto += "VectorMap=";
      texto += mapa;
    } else {
      texto += lineas[i];
    }
    texto += "\r\n";
  }
  return texto;
}
