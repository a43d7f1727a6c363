// libFuzzer entry for the file readers of waypoints, tracks and routes: the
// own waypoint text, OziExplorer waypoints, LOC, GPX and KML (whole files,
// waypoint files, tracks and routes) and the own route text with IGC task
// records. The first byte picks the reader; the rest is the file. What was
// read is written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "base/texto/TLectorXML.h"
#include "carpeta_fuzz.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "tracks/Piezas_GPX_Tracks.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

namespace {
CarpetaFuzz* carpeta = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DString error;
  Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  Instala_GPX_Tracks();
  carpeta = new CarpetaFuzz();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n < 1) return 0;
  carpeta->Vacia();
  const int modo = datos[0] % 8;
  const char* nombres[8] = {"f.wpt", "f.loc", "f.gpx", "f.kml", "t.gpx", "t.kml", "r.rte", "r.gpx"};
  carpeta->Escribe(nombres[modo], datos + 1, n - 1);
  const DString ruta = carpeta->Sistema(nombres[modo]);
  DString error;
  switch (modo) {
    case 0:
    case 1: {
      TBalizas f;
      f.Lee_Opciones(ruta, error, nullptr, (datos[0] >> 3) & 1, nullptr);
      error.Vacia();
      f.Guarda_Como(carpeta->Sistema("salida.wpt"), error, nullptr);
      break;
    }
    case 2:
    case 3: {
      VectorP<TElementoGPS> documentos(10, 10, true);
      TParamLecturaXML opciones;
      Lee_GPX_KML(opciones, ruta, documentos, error);
      error.Vacia();
      TParamLecturaXML escritura;
      Exporta_GPX_KML(escritura, carpeta->Sistema(modo == 2 ? "salida.kml" : "salida.gpx"), documentos, error);
      break;
    }
    case 4:
    case 5: {
      TVolGPS t;
      if (t.Lee_GPX_KML(ruta, error)) t.Guarda_GPX_KML(carpeta->Sistema("salida.gpx"), error);
      break;
    }
    case 6: {
      TRuta r;
      r.Lee_Opciones(ruta, error, nullptr, (datos[0] >> 3) & 1, nullptr);
      // The same bytes as C records of an IGC file.
      const std::string texto(reinterpret_cast<const char*>(datos + 1), n - 1);
      size_t inicio = 0;
      for (bool primera = true; inicio < texto.size(); primera = false) {
        size_t fin = texto.find('\n', inicio);
        if (fin == std::string::npos) fin = texto.size();
        DString linea;
        linea.Copia_N(texto.c_str() + inicio, static_cast<int>(fin - inicio));
        r.Lee_Linea_IGC(linea, primera);
        inicio = fin + 1;
      }
      r.Guarda_Como(carpeta->Sistema("salida.rte"), error, nullptr);
      break;
    }
    default: {
      TRuta r;
      r.Lee_GPX_KML_Ruta(ruta, error);
      r.Ruta = carpeta->Sistema("salida.gpx");
      r.Guarda_Fichero_GPX(error);
      break;
    }
  }
  return 0;
}
