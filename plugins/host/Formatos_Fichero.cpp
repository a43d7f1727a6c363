/*
 * Keeps the constant tables behind the format lookups: one array of rows and one array with the
 * order of the kinds. Formato_Fichero scans the rows from the top and answers the first match,
 * while the other two functions hand out the arrays themselves. The tables have static storage, so
 * the returned pointers stay valid while the program runs and callers must not free them.
 */
#include "plugins/host/Formatos_Fichero.h"

#include <iterator>

#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TElementoGPS.h"

namespace {

using L = TLectorTrack;
using E = TEscritorTrack;
using O = TOfertaDialogo;

constexpr int kTrack = ELEMENTO_TRACK;
constexpr int kMapa = ELEMENTO_MAPA;
constexpr int kBalizas = ELEMENTO_BALIZAS;
constexpr int kRelieve = ELEMENTO_RELIEVE;

// The columns follow the fields of TFormatoFichero. A dialog row code does not by itself offer a
// format: IGZ has code 2 but is marked Nunca. Two rows may share a code and still differ in
// writer: KMZ and KML both use 13, yet KML saves through GPX_KML and KMZ answers Falla.
const TFormatoFichero kFormatos[] = {
    // The track dialogs' rows, in their order: first those offered for saving too.
    {"TRK", kTrack, L::Texto, E::Texto, 0, O::Abrir_Y_Guardar},
    {"IGC", kTrack, L::IGC, E::IGC, 1, O::Abrir_Y_Guardar},
    {"GPX", FICHERO_CONJUNTO, L::GPX_KML, E::GPX_KML, 11, O::Abrir_Y_Guardar},
    {"LOG", kTrack, L::PlugIn, E::Ninguno, 12, O::Abrir_Y_Guardar},
    {"NMEA", kTrack, L::PlugIn, E::Ninguno, 9, O::Abrir_Y_Guardar},
    {"KMZ", FICHERO_CONJUNTO, L::GPX_KML, E::Falla, 13, O::Abrir_Y_Guardar},
    {"KML", FICHERO_CONJUNTO, L::GPX_KML, E::GPX_KML, 13, O::Abrir_Y_Guardar},
    {"FPT", kTrack, L::PlugIn, E::Ninguno, 6, O::Abrir_Y_Guardar},
    {"PLT", kTrack, L::PLT, E::Solo_Lectura, 3, O::Abrir},
    {"CMP", kTrack, L::PlugIn, E::Ninguno, 5, O::Abrir},
    {"TXT", FICHERO_DESCONOCIDO, L::PlugIn, E::Ninguno, 7, O::Abrir},
    {"APRS", kTrack, L::PlugIn, E::Ninguno, 8, O::Abrir},
    // Tracks no track dialog offers.
    {"PLE", kTrack, L::Texto, E::Texto, -1, O::Nunca},
    {"IGZ", kTrack, L::IGC, E::Ninguno, 2, O::Nunca},
    {"FLG", kTrack, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"HRM", kTrack, L::PlugIn, E::Ninguno, -1, O::Nunca},
    // Everything else known by its extension.
    {"IMP", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"MAP", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"TIF", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"ECW", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"MPV", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"MPR", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"SID", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"KAP", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"GEO", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"DBX", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"MPVF", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"RMAP", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"JP2", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"HMAP", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"GML", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"VMAP", kMapa, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"WPT", kBalizas, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"MRK", kBalizas, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"UPT", kBalizas, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"LOC", kBalizas, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"RTE", ELEMENTO_RUTA, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"PRF", FICHERO_CONJUNTO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"CJT", FICHERO_CONJUNTO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"ZNA", FICHERO_ZONAS, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"3DR", kRelieve, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"HDR", kRelieve, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"DAT", kRelieve, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"LDEM", kRelieve, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"JPG", FICHERO_FOTO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"AVI", FICHERO_VIDEO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"WMV", FICHERO_VIDEO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"MPG", FICHERO_VIDEO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"MPEG", FICHERO_VIDEO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"ASF", FICHERO_VIDEO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"VOB", FICHERO_VIDEO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"FGRP", FICHERO_OTRO, L::PlugIn, E::Ninguno, -1, O::Nunca},
    {"POL", ELEMENTO_POLAR, L::PlugIn, E::Ninguno, -1, O::Nunca},
};

// No count goes with this array, so a reader can only stop at FICHERO_DESCONOCIDO; a new kind has
// to be placed before it.
const int kOrden_Tipos[] = {kMapa,   kBalizas,       ELEMENTO_RUTA, FICHERO_CONJUNTO, kTrack,
                            FICHERO_ZONAS, kRelieve, FICHERO_FOTO,  FICHERO_VIDEO,    FICHERO_OTRO,
                            ELEMENTO_POLAR, FICHERO_DESCONOCIDO};

}  // namespace

// The count is taken from the array itself, so adding a row needs no change here.
const TFormatoFichero* Formatos_Fichero(int& numero) {
  numero = static_cast<int>(std::size(kFormatos));
  return kFormatos;
}

// For a path ending in ".kml" the scan passes the KMZ row and stops at the KML one. Null covers
// both a missing and an unlisted extension. A row found does not imply a known kind: TXT has a row
// whose kind is FICHERO_DESCONOCIDO.
const TFormatoFichero* Formato_Fichero(const DString& ruta) {
  const DString extension = Extension(ruta);
  if (extension.Es_Vacia()) return nullptr;
  for (const TFormatoFichero& f : kFormatos)
    if (extension.Compara_Sin_Mayusculas(f.extension) == 0) return &f;
  return nullptr;
}

const int* Orden_Tipos_Fichero() { return kOrden_Tipos; }
