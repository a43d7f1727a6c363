/*
 * Builds the file type list of a file dialog in two parallel forms: a filter text of
 * "label|patterns" pairs and a vector of entries holding extensions, start folder and type code.
 * Anyade_Subtipo takes both from a fixed table of rows, Anyade_Par_PlugIn from its arguments, and
 * Anyade_Tracks runs the whole sequence for track files. The methods that extend the filter add
 * the pair and the entry at the same end, so their orders agree. Anyade_Todos must come last,
 * because it gathers the extensions of the entries already present.
 */
#include "plugins/host/TVecDatosSubtipo.h"

#include <algorithm>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "plugins/host/Formatos_Fichero.h"
#include "plugins/host/Separa_Partes.h"
#include "plugins/host/TListaMapasPlugIn.h"

namespace {

// Where an entry starts.
enum class TCarpeta { Ninguna, Vuelos, Balizas, Rutas, Perfiles, Mapas, Scripts };

// One built-in file kind. The label is the language text, if there is a section, followed by
// resto; texto and mayuscula are not read when seccion is null.
struct TFilaSubtipo {
  int32_t codigo;
  const char* extensiones;  // separated by ','
  TIdiomaSeccion* seccion;  // null: the label is the literal alone
  int texto;
  bool mayuscula;           // cap() of the language text
  const char* resto;        // appended after the language text (or the whole label)
  TCarpeta carpeta;
};

// Finds a row by its code with a linear search and returns null for a code the table lacks. The
// pointer leads into a static table, so it stays valid and must not be freed.
const TFilaSubtipo* Fila(int32_t codigo) {
  using C = TCarpeta;
  // Codes are unique but extensions are not: TXT stands under 7, 10, 203 and others, so an
  // extension alone does not identify a row. The rows hold the address of a language section and a
  // text number, not the text, which is looked up each time an entry is made.
  static const TFilaSubtipo filas[] = {
      {0, "TRK", &Idioma_Vuelos, 0, true, " (*.TRK)", C::Ninguna},
      {1, "IGC", &Idioma_Vuelos, 0, true, " (*.IGC)", C::Ninguna},
      {2, "IGZ", &Idioma_Vuelos, 0, true, " (*.IGZ)", C::Ninguna},
      {3, "PLT", &Idioma_Vuelos, 85, false, "", C::Ninguna},
      {4, "CSV", nullptr, 0, false, "CSV File (*.CSV)", C::Ninguna},
      {5, "CMP", &Idioma_Vuelos, 92, false, "", C::Ninguna},
      {6, "FPT", nullptr, 0, false, "Tracks Binarios Fishing Plot(*.FPT)", C::Ninguna},
      {7, "TXT", &Idioma_GPS, 83, false, "", C::Ninguna},
      {8, "APRS", nullptr, 0, false, "APRS logs (*.APRS)", C::Ninguna},
      {9, "NMEA", nullptr, 0, false, "NMEA logs (*.NMEA)", C::Ninguna},
      {10, "TXT", nullptr, 0, false, "Text Format Tracks (*.txt)", C::Ninguna},
      {11, "GPX", &Idioma_GPS, 178, false, "", C::Ninguna},
      {12, "LOG", nullptr, 0, false, "Magellan Tracklogs (*.log)", C::Ninguna},
      {13, "KMZ,KML", nullptr, 0, false, "Google Earth Track Files (*.kmz)", C::Ninguna},
      {14, "BMP", &Idioma_Mapas, 3, false, " (*.BMP)", C::Ninguna},
      {15, "JPG", &Idioma_Mapas, 3, false, " (*.JPG)", C::Ninguna},
      {16, "PNG", &Idioma_Mapas, 3, false, " (*.PNG)", C::Ninguna},
      {17, "ECW", &Idioma_Mapas, 3, false, " (*.ECW)", C::Ninguna},
      {18, "TIF", &Idioma_Mapas, 3, false, " (*.TIF)", C::Ninguna},
      {19, "RMAP", nullptr, 0, false, "LurmaGPS RASTER image(*.RMAP)", C::Ninguna},
      {20, "SID", &Idioma_Mapas, 3, false, " (*.SID)", C::Ninguna},
      {21, "RAS,RS", &Idioma_Mapas, 3, false, " (*.RAS)", C::Ninguna},
      {24, "GIF", &Idioma_Mapas, 3, false, " (*.GIF)", C::Ninguna},
      {26, "JP2", &Idioma_Mapas, 3, false, "jpeg2000 (*.JP2)", C::Ninguna},
      {190, "ICO", &Idioma_Vuelos, 28, false, "", C::Ninguna},
      {191, "MPV", &Idioma_Mapas, 29, false, "", C::Ninguna},
      {192, "MPVF,VMAP", nullptr, 0, false, "LurmaGPS Fast Vector Maps (*.MPVF,*.VMAP)", C::Ninguna},
      {193, "IMP", &Idioma_Mapas, 2, false, " (*.IMP)", C::Ninguna},
      {194, "MAP", nullptr, 0, false, "Ozi-Exporer Maps (*.map)", C::Ninguna},
      {196, "DBX", nullptr, 0, false, "Mapdekode (MapSource) Vector Maps (*.DBX)", C::Ninguna},
      {197, "ECW", &Idioma_Mapas, 28, false, "", C::Ninguna},
      {199, "TIF,tiff", &Idioma_Mapas, 27, false, "", C::Ninguna},
      {200, "TFW", &Idioma_Mapas, 2, false, " (*.TFW)", C::Ninguna},
      {201, "JGW", &Idioma_Mapas, 2, false, " (*.JGW)", C::Ninguna},
      {202, "RMAP", nullptr, 0, false, "LurmaGPS RASTER maps (*.RMAP)", C::Ninguna},
      {203, "TXT", nullptr, 0, false, "OpenAir maps (*.txt)", C::Ninguna},
      {205, "SID", &Idioma_Mapas, 2, false, " MrSID (*.SID)", C::Ninguna},
      {207, "ZNA", nullptr, 0, false, "Zonas (*.ZNA)", C::Ninguna},
      {209, "JP2", &Idioma_Mapas, 2, false, " jpeg2000 (*.JP2)", C::Ninguna},
      {210, "IMG", nullptr, 0, false, "Garmin IMG Maps (*.IMG)", C::Ninguna},
      {211, "HMAP", nullptr, 0, false, "LurmaGPS HyperMaps (*.HMAP)", C::Ninguna},
      {212, "GML", nullptr, 0, false, "GML Vector Maps (*.DBX)", C::Ninguna},
      {213, "MP", nullptr, 0, false, "MP Vector Maps (*.MP)", C::Ninguna},
      {303, "DGN", &Idioma_Mapas, 85, false, " (*.DGN)", C::Ninguna},
      {304, "E00", &Idioma_Mapas, 71, false, "(*.E00)", C::Ninguna},
      {305, "SHP", &Idioma_Mapas, 71, false, "(*.SHP)", C::Ninguna},
      {306, "DWG", &Idioma_Mapas, 70, false, " (*.DWG)", C::Ninguna},
      {307, "DXF", &Idioma_Mapas, 70, false, " (*.DXF)", C::Ninguna},
      {500, "HDR", &Idioma_Relieves, 85, false, " (*.hdr)", C::Ninguna},
      {501, "3DR", &Idioma_GPS, 46, false, "(*.3DR)", C::Ninguna},
      {502, "LDEM", nullptr, 0, false, "LurmaGPS DEM (*.ldem)", C::Mapas},
      {503, "DAT", nullptr, 0, false, "RIMINI DEM Format (*.dat)", C::Ninguna},
      {504, "TXT", &Idioma_Relieves, 134, false, "", C::Ninguna},
      {600, "TRK,IGC,PLT,GPX", &Idioma_Vuelos, 0, false, " (*.trk,*.igc,*.plt,*.gpx)", C::Vuelos},
      {602, "IMP,MAP,ECW,RMAP,MPVF,VMAP", &Idioma_Mapas, 2, false, " (*.imp,*.map,*.mpvf,*.vmap)", C::Mapas},
      {604, "HDR,LDEM", &Idioma_Relieves, 85, false, " (*.hdr,*.ldem)", C::Mapas},
      {700, "WPT", &Idioma_Balizas, 0, false, "", C::Balizas},
      {704, "TXT", nullptr, 0, false, "Text Format Waypoints (*.txt)", C::Ninguna},
      {705, "GPX", &Idioma_GPS, 178, false, "", C::Balizas},
      {709, "LOC", nullptr, 0, false, "Geocaching Waypoints (*.LOC)", C::Ninguna},
      {800, "RTE", &Idioma_Rutas, 0, false, "", C::Rutas},
      {801, "OLC", &Idioma_Vuelos, 165, false, "", C::Ninguna},
      {802, "TXT", &Idioma_GPS, 83, false, "", C::Ninguna},
      {803, "GPX", &Idioma_GPS, 178, false, "", C::Ninguna},
      {900, "3DI", nullptr, 0, false, "3D Icon (*.3Di)", C::Ninguna},
      {901, "3DS", nullptr, 0, false, "3D Studio Icon (*.3DS)", C::Ninguna},
      {1000, "*", nullptr, 0, false, "All files (*.*)", C::Ninguna},
      {1001, "CSV,CVS", nullptr, 0, false, "CSV File", C::Ninguna},
      {1100, "LGS", nullptr, 0, false, "LurmaGPS Script file (*.lgs)", C::Scripts},
      {1200, "cjt,prf", &Idioma_GPS, 0, false, "", C::Perfiles},
      {1201, "GPX", &Idioma_GPS, 178, false, "", C::Perfiles},
      {1202, "KMZ,KML", nullptr, 0, false, "Google Earth Files (*.kmz)", C::Perfiles},
      {1300, "JPG", &Idioma_Fotos, 27, false, " (*.JPG)", C::Ninguna},
      {1400, "DBF", nullptr, 0, false, "DBF Database Table", C::Ninguna},
      {1500, "hipcolrs", nullptr, 0, false, "LurmaGPS Hipsometric colors (*.hipcolrs)", C::Ninguna},
      {1600, "LLAY", nullptr, 0, false, "LurmaGPS Layer definition (*.llay)", C::Ninguna},
  };
  for (const TFilaSubtipo& f : filas)
    if (f.codigo == codigo) return &f;
  return nullptr;
}

// The member pointer selects which folder setting to read, so one function serves them all;
// without a configuration the result is empty.
DString Texto_Ajuste(TstringConfig TConfig::*ajuste) {
  return Config_Global ? (Config_Global->*ajuste).Valor() : DString();
}

// Resolves the folder when an entry is created, so a later change of the settings reaches only
// entries made after it.
DString Carpeta(TCarpeta c) {
  switch (c) {
    case TCarpeta::Ninguna: return DString();
    case TCarpeta::Vuelos: return Texto_Ajuste(&TConfig::Directorios_Vuelos);
    case TCarpeta::Balizas: return Texto_Ajuste(&TConfig::Directorios_Balizas);
    case TCarpeta::Rutas: return Texto_Ajuste(&TConfig::Directorios_Rutas);
    case TCarpeta::Perfiles: return Texto_Ajuste(&TConfig::Directorios_Perfiles);
    case TCarpeta::Mapas: return Primer_Directorio_Mapas();
    case TCarpeta::Scripts: return Directorio_Programa() + "\\scripts";
  }
  // Every enumerator returns above; this covers a value outside the enumeration.
  return DString();
}

// The separator goes in only between patterns: TRK and then IGC with ';' give "*.TRK;*.IGC".
void Anyade_Patron(DString& patrones, const DString& extension, char separador) {
  if (!patrones.Es_Vacia()) patrones += separador;
  patrones += "*.";
  patrones += extension;
}

}  // namespace

// Returns a copy of the first non-null map folder, or an empty text when there is no configuration
// or no such folder.
DString Primer_Directorio_Mapas() {
  if (!Config_Global) return DString();
  TDirectoriosMapas& d = Config_Global->Directorios_Mapas;
  for (int i = d.Base(); i < d.Base() + d.Numero(); ++i)
    if (const DString* p = d.Puntero(i)) return *p;
  return DString();
}

// The result is an index counted from Base(), or -1 when no entry has the type. The first match
// wins, so among plug-in entries, which share one type, only the first can be found this way.
int TVecDatosSubtipo::Busca_Tipo(int32_t tipo) const {
  for (int i = Base(); i < Base() + Numero(); ++i)
    if (const TDatosSubtipo* e = Puntero(i); e && e->Tipo == tipo) return i;
  return -1;
}

// Ignores case and returns the first entry that lists the extension, so when two kinds share one,
// such as TXT, the one placed earlier wins.
int TVecDatosSubtipo::Busca_Extension(const DString& ruta) const {
  DString extension = Extension(ruta);
  // The combined entry made by Anyade_Todos holds an empty extension; without this test a path
  // that has none would match it.
  if (extension.Es_Vacia()) return -1;
  for (int i = Base(); i < Base() + Numero(); ++i) {
    const TDatosSubtipo* e = Puntero(i);
    if (!e) continue;
    for (int j = e->Extensiones.Base(); j < e->Extensiones.Base() + e->Extensiones.Numero(); ++j)
      if (const DString* x = e->Extensiones.Puntero(j); x && x->Compara_Sin_Mayusculas(extension) == 0) return i;
  }
  return -1;
}

// Appends one table row to both the entries and the filter. Code 13 adds "Google Earth Track Files
// (*.kmz)|*.KMZ;*.KML" and an entry with the extensions KMZ and KML.
void TVecDatosSubtipo::Anyade_Subtipo(int32_t codigo, DString& filtro) {
  const TFilaSubtipo* f = Fila(codigo);
  // An unknown code leaves both the entries and the filter untouched, so they stay in step.
  if (!f) return;
  TDatosSubtipo* e = new TDatosSubtipo;
  DString patrones;
  VectorP<DString> extensiones(5, 5, true);
  Separa_Partes(DString(f->extensiones), ",", extensiones);
  for (int i = 0; i < extensiones.Numero(); ++i) {
    const DString& x = extensiones[i];
    e->Extensiones.Inserta(x);
    Anyade_Patron(patrones, x, ';');
  }
  DString etiqueta;
  if (f->seccion) {
    etiqueta = f->seccion->Texto(f->texto);
    if (f->mayuscula) etiqueta.Primera_Mayuscula();
  }
  // For a row without a section the label is still empty here, so resto becomes all of it.
  etiqueta += f->resto;
  // A label the language file lacks would end the filter list in the
  // chooser: the patterns name the kind then.
  if (etiqueta.Es_Vacia()) etiqueta = patrones;
  e->Directorio = Carpeta(f->carpeta);
  e->Tipo = codigo;
  Anyade(e);
  // The bar goes before a pair only when the filter already has one, so the text never gains an
  // empty leading field.
  if (!filtro.Es_Vacia()) filtro += "|";
  filtro += etiqueta;
  filtro += "|";
  filtro += patrones;
}

// Puts a combined choice ahead of the others. With TRK and IGC present and the label "Tracks", the
// filter begins "Tracks (*.trk,*.igc)|*.TRK;*.IGC|" and the former text follows. An extension
// listed by two entries appears twice, as repeats are not removed.
void TVecDatosSubtipo::Anyade_Todos(const DString& etiqueta, DString& filtro) {
  DString comas, puntos_y_comas;
  for (int i = Base(); i < Base() + Numero(); ++i) {
    const TDatosSubtipo* e = Puntero(i);
    if (!e) continue;
    for (int j = e->Extensiones.Base(); j < e->Extensiones.Base() + e->Extensiones.Numero(); ++j)
      if (const DString* x = e->Extensiones.Puntero(j)) {
        Anyade_Patron(comas, *x, ',');
        Anyade_Patron(puntos_y_comas, *x, ';');
      }
  }
  // Only the list shown in the label is lowered; the patterns keep the case of the entries.
  comas.Minusculas(true);
  DString nuevo = etiqueta;
  nuevo += " (";
  nuevo += comas;
  nuevo += ")|";
  nuevo += puntos_y_comas;
  nuevo += "|";
  nuevo += filtro;
  filtro = nuevo;
  TDatosSubtipo* todos = new TDatosSubtipo;
  // The empty extension marks a choice that stands for no single kind, and Busca_Extension never
  // returns it.
  todos->Extensiones.Inserta(DString(""));
  todos->Tipo = kTipoSubtipoTodos;
  // The entry goes in first because its pair was put at the front of the filter. The others move
  // up by one, so indexes obtained before this call no longer fit.
  Anyade(todos, Base());
}

void TVecDatosSubtipo::Anyade_Tracks(DString& filtro, bool guardar, bool todos) {
  // The rows of the table of file formats, once each (KMZ and KML share one):
  // those offered for saving first, then, when opening, the others.
  int numero = 0;
  const TFormatoFichero* formatos = Formatos_Fichero(numero);
  // Kept across both passes, so a dialog row shared by several formats is added once, at its first
  // appearance.
  std::vector<int32_t> puestas;
  for (TOfertaDialogo oferta : {TOfertaDialogo::Abrir_Y_Guardar, TOfertaDialogo::Abrir}) {
    if (guardar && oferta == TOfertaDialogo::Abrir) return;
    for (int i = 0; i < numero; ++i) {
      const int32_t fila = formatos[i].fila_dialogo;
      if (formatos[i].oferta != oferta || std::find(puestas.begin(), puestas.end(), fila) != puestas.end()) continue;
      puestas.push_back(fila);
      Anyade_Subtipo(fila, filtro);
    }
  }
  // Plug-in filters come before the combined choice so that its patterns can include their
  // extensions.
  Lista_PlugIns.Anyade_Filtros_Track(*this, filtro);
  if (todos) Anyade_Todos(Idioma_Vuelos.Texto(0), filtro);
}

// Adds an entry with no folder and no filter pair. Base() is added to the position from Anyade so
// that the result uses the same numbering as the searches.
int TVecDatosSubtipo::Anyade_Tipo(const DString& extension, int32_t tipo) {
  TDatosSubtipo* e = new TDatosSubtipo;
  e->Extensiones.Inserta(extension);
  e->Tipo = tipo;
  return Anyade(e) + Base();
}

// Appends a pair and an entry for a kind described by a plug-in. The description "Foo" with the
// extension "abc" gives "Foo (*.abc)|*.abc".
void TVecDatosSubtipo::Anyade_Par_PlugIn(const DString& descripcion, const DString& extension,
                                         const DString& directorio, DString& filtro) {
  if (!filtro.Es_Vacia()) filtro += "|";
  filtro += descripcion;
  filtro += " (*.";
  filtro += extension;
  filtro += ")|*.";
  filtro += extension;
  TDatosSubtipo* e = new TDatosSubtipo;
  e->Extensiones.Inserta(extension);
  e->Directorio = directorio;
  // Every entry made here has this same type, so it is the extension that tells them apart.
  e->Tipo = kTipoSubtipoPlugIn;
  Anyade(e);
}
