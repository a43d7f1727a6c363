// Reading OziExplorer track point files (PLT), versions 1.0 and 2.x: six
// header lines (version, datum, altitude unit, reserved, track line, point
// count), then one point per line. The format is read, never written.
#include <algorithm>
#include <cstring>

#include "base/core/Vector.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TMonitorProc.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "tracks/TVolGPS.h"

namespace {

// The format's value for a point without altitude.
constexpr double kSinAltitudPLT = -777.0;

// Trimming makes a field of blanks count as empty in the Es_Vacia tests of both readers.
void Partes_Comas(const DString& linea, VectorI<DString>& partes) {
  linea.Separa(",", partes, -1, true);
  for (int i = 0; i < partes.Numero(); ++i) partes[i].Quita_Blancos();
}

}  // namespace

// Fills this point from one line. False means fewer than two fields or a failed datum conversion,
// and the caller then drops the point.
bool TPuntVol::Lee_PLT(const DString& linea, bool pies, int datum, int version) {
  VectorI<DString> partes;
  Partes_Comas(linea, partes);
  const int n = partes.Numero();
  if (n < 2) return false;
  // The file gives latitude first, while the point takes longitude as x, hence the swapped fields.
  TPuntoGrados g(partes[1].A_Real(), partes[0].A_Real());
  DString error;
  if (!Transforma_Grados_Datum(g, datum, -1, error)) return false;
  Posicion = TPuntoCoord(g.x, g.y, Posicion.altitud);
  float altitud = -9999.0f;
  // Version 1.0 lines give only the position here, so their altitude stays at -9999.
  if (version != 10) {
    // The file's flag marks the start of a segment and Unido the opposite: 0 becomes 1, any other
    // number 0. An empty field leaves Unido unchanged.
    if (n > 2 && !partes[2].Es_Vacia()) Unido = partes[2].A_Entero() == 0 ? 1 : 0;
    if (n > 3 && !partes[3].Es_Vacia()) {
      const double valor = partes[3].A_Real();
      // The no-altitude mark is tested on the raw number, before feet become metres; 1000 ft is
      // stored as 304.8.
      if (valor != kSinAltitudPLT) altitud = static_cast<float>(pies ? valor * 0.3048 : valor);
    }
  }
  Pon_Altitud(altitud);
  return true;
}

// Returns 1 when the points were read, or 0 with the reason in error. A failure midway removes
// only the point in progress: those read earlier, and the header values already set, stay in the
// track.
int TVolGPS::Lee_PLT(const DString& ruta, DString& error, TMonitorProc* monitor) {
  Flags |= FLAG_ELEM_NUEVO;
  Ruta = ruta;
  Diferencia_Propia = 0;
  Diferencia = TDifTemps();
  Proyeccion = TProyeccion();  // the points read have no plane positions yet
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Error opening file %s", Ruta_Para_Usuario(ruta).Cadena());
    return 0;
  }
  DString linea;
  fichero.get_linea_texto(linea);
  // Only 10 changes how points are read. An unknown first line gives 0 and is not refused: its
  // points are read like those of 2.0.
  const int version = std::strcmp(linea.Cadena(), "OziExplorer Track Point File Version 1.0") == 0   ? 10
                      : std::strcmp(linea.Cadena(), "OziExplorer Track Point File Version 2.0") == 0 ? 20
                                                                                                     : 0;
  fichero.get_linea_texto(linea);
  const int datum = Lista_Datums.Busca_Datum(linea);
  if (datum < 0) {
    error = Idioma_GPS.Texto(56);
    error += linea;
    return 0;
  }
  // The altitude unit and the reserved line are read past; the third call leaves the track line in
  // linea for the block below.
  fichero.get_linea_texto(linea);
  fichero.get_linea_texto(linea);
  fichero.get_linea_texto(linea);
  {
    // Empty fields keep their places: an empty description must not move
    // the type and fill values.
    VectorI<DString> partes;
    Partes_Comas(linea, partes);
    const int n = partes.Numero();
    auto hay = [&](int i) { return n > i && !partes[i].Es_Vacia(); };
    // A missing or empty field keeps the track's current value, and so does a negative width.
    if (hay(1) && partes[1].A_Entero() >= 0) Ancho_Linea = partes[1].A_Entero();
    if (hay(2)) Color = TColorIG(static_cast<uint32_t>(partes[2].A_Entero()));
    if (hay(3)) Descripcion = Texto_De_Pagina(partes[3], 1252);  // the format's code page
    if (hay(5)) Tipo_PLT = partes[5].A_Entero();
    if (hay(6)) Relleno_PLT = partes[6].A_Entero();
    if (hay(7)) Color_Relleno_PLT = static_cast<uint32_t>(partes[7].A_Entero());
  }
  fichero.get_linea_texto(linea);
  // The count serves only for progress and for reserving memory. The loop below stops by itself,
  // so a wrong count does not cut the track short.
  const int cuenta = linea.A_Entero();
  // Other programs write 0 here: no total then.
  if (monitor && cuenta > 0) monitor->Inicia(cuenta);
  if (cuenta > 0 && Puntos.Numero() == 0)
    Reserva_Puntos_Fichero(cuenta, fichero.Retorna_Longitud() - fichero.Retorna_Posicion(), 8, true);
  for (;;) {
    fichero.get_linea_texto(linea);
    // The points end at the first empty line or at one that begins with byte 255.
    if (linea.Es_Vacia() || static_cast<unsigned char>(linea.Caracter(0)) == 255) break;
    // The point is inserted first and filled in place, so each early return below has to remove it
    // again.
    TPuntVol& p = Puntos.Inserta_Nuevo();
    if (monitor) {
      monitor->Avanza(1);
      if (monitor->Cancelado()) {
        Puntos.Borra_Ultimo();
        error = Idioma_GPS.Texto(81);
        return 0;
      }
    }
    if (!p.Lee_PLT(linea, true, datum, version)) {
      Puntos.Borra_Ultimo();
      error = "Error reading coordinates";
      return 0;
    }
  }
  return 1;
}
