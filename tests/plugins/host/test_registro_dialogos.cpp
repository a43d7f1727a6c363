/*
 * Checks the filter texts, type codes, default extensions and start folders that
 * Datos_Dialogo_Fichero gives to file dialogs, and the TVecDatosSubtipo registry that holds the
 * types. A filter is a chain of "label|patterns" pairs joined by "|". The fixture swaps the
 * language texts for labels that name their source and sets fixed folders, so the expected strings
 * depend on neither. One table covers opening without plug-ins; the other tests add saving,
 * plug-in types, remembered folders and missing labels. The plug-in list, the language sections
 * and the folder hook are shared by all tests and have to be put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "plugins/host/Datos_Dialogo_Fichero.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "plugins/host/TVecDatosSubtipo.h"
#include "plugins/host/entorno_plugins.h"

namespace {

// Every text n of the sections the dialogs use reads "<section>:<n>" in
// lower case, so that each label shows where it came from.
class IdiomaSN {
 public:
  // Saves each section's line count and texts, then stretches it to 200 lines and labels them all.
  // A new TIdiomaLinea joins the section passed to it, which is what ends the filling loop.
  IdiomaSN() {
    for (TIdiomaSeccion* s : secciones_) {
      antes_.push_back(s->Numero_Lineas());
      std::vector<std::string> textos;
      for (int i = 0; i < s->Numero_Lineas(); ++i) textos.push_back(s->Texto(i).Cadena());
      textos_.push_back(textos);
      while (s->Numero_Lineas() < 200) new TIdiomaLinea("", s);
      DString nombre(s->Nombre());
      nombre.Minusculas(true);
      // The prefix is the section's Nombre(), which can differ from the variable: no variable here
      // is called zarazeri, yet filters show "zarazeri:178". Labels are written in lower case, so
      // the capital in an expected "Vuelos:0" comes from the code under test.
      for (int i = 0; i < 200; ++i) s->Pon_Texto(i, (std::string(nombre.Cadena()) + ":" + std::to_string(i)).c_str());
    }
  }
  // Undoes the constructor: the added lines go first, from the end backwards, and then the
  // original lines get their saved texts back. Without it the labels would leak into later tests,
  // since the sections are global.
  ~IdiomaSN() {
    for (size_t k = 0; k < secciones_.size(); ++k) {
      TIdiomaSeccion* s = secciones_[k];
      while (s->Numero_Lineas() > antes_[k]) s->Lineas.Borra_Elem(s->Numero_Lineas() - 1);
      for (int i = 0; i < antes_[k]; ++i) s->Pon_Texto(i, textos_[k][i].c_str());
    }
  }

 private:
  // A section left out of this list would keep its normal texts, and labels taken from it would
  // not show where they came from.
  std::vector<TIdiomaSeccion*> secciones_{&Idioma_Vuelos, &Idioma_Mapas,   &Idioma_GPS,  &Idioma_Relieves, &Idioma_Balizas,
                                         &Idioma_Rutas,  &Idioma_Fotos,   &Idioma_Menu, &Idioma_Zevar};
  // antes_[k] and textos_[k] belong to secciones_[k]: the constructor pushes them in that order
  // and the destructor reads them by the same index.
  std::vector<int> antes_;
  std::vector<std::vector<std::string>> textos_;
};

// The codes of a registry joined by ",".
std::string Codigos(const TVecDatosSubtipo& r) {
  std::string s;
  // The comma goes in front of each code but the first, so an empty registry gives "", which the
  // table below uses for dialogs that fill only the filter.
  for (int i = 0; i < r.Numero(); ++i) s += (s.empty() ? "" : ",") + std::to_string(r[i].Tipo);
  return s;
}

// Gives each test the traceable labels and a configuration with one distinct folder per file type,
// so a start folder shows which setting it was taken from. The folders need not exist.
class RegistroDialogos : public ::testing::Test {
 protected:
  RegistroDialogos() {
    TConfig& c = e.config;
    c.Directorios_Vuelos.Asigna("\\datos\\vuelos");
    c.Directorios_Balizas.Asigna("\\datos\\balizas");
    c.Directorios_Rutas.Asigna("\\datos\\rutas");
    c.Directorios_Perfiles.Asigna("\\datos\\perfiles");
    c.Directorios_Relieves.Asigna("\\datos\\relieves");
    c.Directorios_Fotos.Asigna("\\datos\\fotos");
    // Two map folders in one text, split at ";" by the Carga call that follows. Map dialogs are
    // expected to start in the first, \mapas1.
    c.Directorios_Mapas.Directorios_Maps2.Asigna("\\mapas1;\\mapas2");
    c.Directorios_Mapas.Carga();
    c.Ficheros_Recientes.Files_Last_Track.Asigna("\\datos\\vuelos\\ultimo.igc");
  }
  // The global list would carry its plug-ins into the next test, and EveryDialogKind expects none.
  // The body runs before the members are destroyed, so the libraries are unloaded while e still
  // exists.
  ~RegistroDialogos() override { Lista_PlugIns.Descarga_PlugIns(); }

  IdiomaSN idioma;
  EntornoPlugIns e;
};

TEST_F(RegistroDialogos, EntriesAndThePairsOfTheFilterText) {
  TVecDatosSubtipo r;
  DString filtro;
  r.Anyade_Subtipo(13, filtro);
  ASSERT_EQ(r.Numero(), 1);
  // The entry has two extensions although its label mentions only *.kmz; the patterns after the
  // "|" list both.
  EXPECT_EQ(r[0].Extensiones.Numero(), 2);
  EXPECT_STREQ(r[0].Extensiones[1].Cadena(), "KML");
  EXPECT_STREQ(filtro.Cadena(), "Google Earth Track Files (*.kmz)|*.KMZ;*.KML");
  // The filter text is extended and not replaced: the new pair follows the old one after a "|".
  r.Anyade_Subtipo(600, filtro);
  EXPECT_STREQ(filtro.Cadena(), "Google Earth Track Files (*.kmz)|*.KMZ;*.KML|vuelos:0 (*.trk,*.igc,*.plt,*.gpx)|"
                                "*.TRK;*.IGC;*.PLT;*.GPX");
  EXPECT_STREQ(r[1].Directorio.Cadena(), "\\datos\\vuelos");
  // Unknown codes add nothing; the registry answers by code and by extension.
  r.Anyade_Subtipo(22, filtro);
  r.Anyade_Subtipo(-1, filtro);
  EXPECT_EQ(r.Numero(), 2);
  // The searches answer with a position in the registry, not with a code, and with -1 when nothing
  // matches: code 600 was added second and so sits at 1.
  EXPECT_EQ(r.Busca_Tipo(600), 1);
  EXPECT_EQ(r.Busca_Tipo(0), -1);
  EXPECT_EQ(r.Busca_Extension(DString("\\a\\b.Kml")), 0);
  EXPECT_EQ(r.Busca_Extension(DString("\\a\\b.gpx")), 1);
  // The dot belongs to the folder "a.b"; the file name has none, so there is no extension to look
  // for.
  EXPECT_EQ(r.Busca_Extension(DString("\\a.b\\sin")), -1);
  // Anyade_Tipo answers with the position of the new entry. It gets no filter, so the entry can be
  // found by extension without showing up in the dialog's list.
  EXPECT_EQ(r.Anyade_Tipo(DString("XYZ"), 77), 2);
  EXPECT_EQ(r.Busca_Extension(DString("q.xyz")), 2);
  EXPECT_STREQ(filtro.Cadena(), "Google Earth Track Files (*.kmz)|*.KMZ;*.KML|vuelos:0 (*.trk,*.igc,*.plt,*.gpx)|"
                                "*.TRK;*.IGC;*.PLT;*.GPX");
}

TEST_F(RegistroDialogos, AllFormatsGoesInFront) {
  TVecDatosSubtipo r;
  DString filtro;
  r.Anyade_Subtipo(0, filtro);
  r.Anyade_Subtipo(1, filtro);
  // Called last because it gathers the patterns of the entries already present. The new pair and
  // its entry, with code -1, go to the front, which moves the other entries up by one: codes 0,1
  // become -1,0,1.
  r.Anyade_Todos(DString("Tracks"), filtro);
  EXPECT_STREQ(filtro.Cadena(), "Tracks (*.trk,*.igc)|*.TRK;*.IGC|Vuelos:0 (*.TRK)|*.TRK|Vuelos:0 (*.IGC)|*.IGC");
  ASSERT_EQ(r.Numero(), 3);
  EXPECT_EQ(Codigos(r), "-1,0,1");
  EXPECT_EQ(r[0].Extensiones.Numero(), 1);
  // The entry's own extension is empty, so a search for "trk" passes it by and finds the real
  // track entry behind it.
  EXPECT_STREQ(r[0].Extensiones[0].Cadena(), "");

  TVecDatosSubtipo vacio;
  DString otro;
  vacio.Anyade_Todos(DString("All"), otro);
  // With no entries, the label "All ()", a "|", no patterns and the "|" before the empty old
  // filter add up to "All ()||".
  EXPECT_STREQ(otro.Cadena(), "All ()||");
  EXPECT_EQ(Codigos(vacio), "-1");
}

// One expected answer for opening a file: the dialog kind, the filter, the codes as Codigos joins
// them, the default extension and the start folder. An empty field means the function has to set
// an empty text.
struct Dialogo {
  int tipo;
  const char* filtro;
  const char* codigos;
  const char* extension;
  const char* carpeta;  // "$" stands for the program folder
};

// Not saving, no plug-ins, no remembered folders.
const Dialogo kDialogos[] = {
    {0,
     "vuelos:0 (*.trk,*.igc,*.gpx,*.log,*.nmea,*.kmz,*.kml,*.fpt,*.plt,*.cmp,*.txt,*.aprs)|"
     "*.TRK;*.IGC;*.GPX;*.LOG;*.NMEA;*.KMZ;*.KML;*.FPT;*.PLT;*.CMP;*.TXT;*.APRS|"
     "Vuelos:0 (*.TRK)|*.TRK|Vuelos:0 (*.IGC)|*.IGC|zarazeri:178|*.GPX|Magellan Tracklogs (*.log)|*.LOG|"
     "NMEA logs (*.NMEA)|*.NMEA|Google Earth Track Files (*.kmz)|*.KMZ;*.KML|"
     "Tracks Binarios Fishing Plot(*.FPT)|*.FPT|vuelos:85|*.PLT|vuelos:92|*.CMP|zarazeri:83|*.TXT|"
     "APRS logs (*.APRS)|*.APRS",
     "-1,0,1,11,12,9,13,6,3,5,7,8", "igc", "\\datos\\vuelos"},
    {1, "Text Format Tracks (*.txt)|*.TXT|CSV File|*.CSV;*.CVS|All files (*.*)|*.*", "10,1001,1000", "", ""},
    {2,
     "mapas:2 (*.imp,*.map,*.rmap,*.hmap,*.mpvf,*.vmap,*.ecw)|*.IMP;*.MAP;*.RMAP;*.HMAP;*.MPVF;*.VMAP;*.ECW|"
     "mapas:2 (*.IMP)|*.IMP|Ozi-Exporer Maps (*.map)|*.MAP|LurmaGPS RASTER maps (*.RMAP)|*.RMAP|"
     "LurmaGPS HyperMaps (*.HMAP)|*.HMAP|LurmaGPS Fast Vector Maps (*.MPVF,*.VMAP)|*.MPVF;*.VMAP|mapas:28|*.ECW",
     "-1,193,194,202,211,192,197", "", "\\mapas1"},
    {3, "mapas:3(*.BMP)|*.bmp", "", "BMP", ""},
    {4,
     "Waypoints (*.wpt,*.gpx,*.loc)|*.WPT;*.GPX;*.LOC|balizas:0|*.WPT|zarazeri:178|*.GPX|"
     "Geocaching Waypoints (*.LOC)|*.LOC",
     "-1,700,705,709", "WPT", "\\datos\\balizas"},
    {5, "rutas:0|*.RTE|vuelos:165|*.OLC|zarazeri:83|*.TXT|zarazeri:178|*.GPX", "800,801,802,803", "RTE",
     "\\datos\\rutas"},
    {8, "competicion:38|*.txt", "", "TXT", ""},
    {11, "zarazeri:15|*.html", "", "HTML", ""},
    {13,
     "menu:27 (*.cjt,*.prf,*.gpx,*.kmz,*.kml)|*.cjt;*.prf;*.GPX;*.KMZ;*.KML|zarazeri:0|*.cjt;*.prf|"
     "zarazeri:178|*.GPX|Google Earth Files (*.kmz)|*.KMZ;*.KML",
     "-1,1200,1201,1202", "CJT", "\\datos\\perfiles"},
    {14, "LurmaGPS DEM (*.ldem)|*.LDEM", "502", "", "\\mapas1"},
    {16, "LurmaGPS DEM (*.ldem)|*.LDEM", "502", "", "\\mapas1"},
    {23, "LurmaGPS DEM (*.ldem)|*.LDEM", "502", "", "\\datos\\relieves"},
    {26, "mapas:2(*.IMP)|*.imp", "", "IMP", "\\mapas1"},
    {30,
     "mapas:3 (*.bmp,*.jpg,*.png,*.gif)|*.BMP;*.JPG;*.PNG;*.GIF|mapas:3 (*.BMP)|*.BMP|mapas:3 (*.JPG)|*.JPG|"
     "mapas:3 (*.PNG)|*.PNG|mapas:3 (*.GIF)|*.GIF",
     "-1,14,15,16,24", "", ""},
    {31,
     "mapas:3 (*.BMP)|*.BMP|mapas:3 (*.JPG)|*.JPG|mapas:3 (*.PNG)|*.PNG|mapas:3 (*.ECW)|*.ECW|"
     "mapas:3jpeg2000 (*.JP2)|*.JP2|LurmaGPS RASTER maps (*.RMAP)|*.RMAP",
     "14,15,16,17,26,202", "BMP", "\\mapas1"},
    {32, "", "", "", "\\mapas1"},
    {39, "zarazeri:125|*.WAV|Executable files (*.EXE)|*.EXE", "", "WAV", ""},
    {40, "Executable files (*.EXE)|*.EXE", "", "EXE", ""},
    {42,
     "mapas:2 (*.imp,*.map,*.mpvf,*.vmap)|*.IMP;*.MAP;*.ECW;*.RMAP;*.MPVF;*.VMAP|"
     "vuelos:0 (*.trk,*.igc,*.plt,*.gpx)|*.TRK;*.IGC;*.PLT;*.GPX|balizas:0|*.WPT|"
     "Geocaching Waypoints (*.LOC)|*.LOC|rutas:0|*.RTE|LurmaGPS DEM (*.ldem)|*.LDEM",
     "602,600,700,709,800,502", "", "\\datos\\vuelos"},
    {44, "All files (*.*)|*.*", "", "", ""},
    {45, "All files (*.*)|*.*", "", "", ""},
    {47, "zarazeri:125|*.WAV", "", "", ""},
    {49, "Text Format Waypoints (*.txt)|*.TXT|CSV File|*.CSV;*.CVS|All files (*.*)|*.*", "704,1001,1000", "", ""},
    {50, "LurmaGPS Script file (*.lgs)|*.LGS", "1100", "", "$\\scripts"},
    {51, "mapas:3 (*.JPG)|*.JPG", "15", "PHOTO", "\\datos\\fotos"},
    {55,
     "Routes & Tracks (*.rte,*.olc,*.txt,*.gpx,*.trk,*.igc,*.gpx,*.log,*.nmea,*.kmz,*.kml,*.fpt,*.plt,*.cmp,"
     "*.txt,*.aprs)|*.RTE;*.OLC;*.TXT;*.GPX;*.TRK;*.IGC;*.GPX;*.LOG;*.NMEA;*.KMZ;*.KML;*.FPT;*.PLT;*.CMP;*.TXT;"
     "*.APRS|rutas:0|*.RTE|vuelos:165|*.OLC|zarazeri:83|*.TXT|zarazeri:178|*.GPX|"
     "Vuelos:0 (*.TRK)|*.TRK|Vuelos:0 (*.IGC)|*.IGC|zarazeri:178|*.GPX|Magellan Tracklogs (*.log)|*.LOG|"
     "NMEA logs (*.NMEA)|*.NMEA|Google Earth Track Files (*.kmz)|*.KMZ;*.KML|"
     "Tracks Binarios Fishing Plot(*.FPT)|*.FPT|vuelos:85|*.PLT|vuelos:92|*.CMP|zarazeri:83|*.TXT|"
     "APRS logs (*.APRS)|*.APRS",
     "-1,800,801,802,803,0,1,11,12,9,13,6,3,5,7,8", "RTE", "\\datos\\rutas"},
};

TEST_F(RegistroDialogos, EveryDialogKind) {
  // Guards the table: a row added or lost has to be matched by a change here.
  ASSERT_EQ(std::size(kDialogos), 26u);
  for (const Dialogo& d : kDialogos) {
    // Outputs start as "x" to tell "set to empty" from "not touched". An expected "" proves that
    // the function wrote it, while the last file keeps its "x" for all kinds but 0.
    DString filtro, extension("x"), carpeta("x"), ultimo("x");
    int32_t formato = -5;
    TVecDatosSubtipo r;
    ASSERT_TRUE(Datos_Dialogo_Fichero(d.tipo, filtro, extension, carpeta, ultimo, false, DString("\\v\\a.igc"), r,
                                      formato))
        << d.tipo;
    EXPECT_STREQ(filtro.Cadena(), d.filtro) << d.tipo;
    EXPECT_EQ(Codigos(r), d.codigos) << d.tipo;
    EXPECT_STREQ(extension.Cadena(), d.extension) << d.tipo;
    std::string esperada = d.carpeta;
    // Replaces only the leading "$", so "$\scripts" becomes the program folder followed by
    // \scripts.
    if (!esperada.empty() && esperada[0] == '$') esperada = Directorio_Programa().Cadena() + esperada.substr(1);
    EXPECT_EQ(carpeta.Cadena(), esperada) << d.tipo;
    EXPECT_STREQ(ultimo.Cadena(), d.tipo == 0 ? "\\datos\\vuelos\\ultimo.igc" : "x") << d.tipo;
    // Only kind 42 chooses a format for the path. Counting from one, 2 is the pair of track files,
    // whose patterns include the *.IGC of the path passed above.
    EXPECT_EQ(formato, d.tipo == 42 ? 2 : -5) << d.tipo;
  }
}

TEST_F(RegistroDialogos, UnknownKindsLeaveEveryOutputUntouched) {
  for (int tipo : {-1, 6, 7, 33, 56, 57, 58, 1000}) {
    DString filtro("f"), extension("e"), carpeta("c"), ultimo("u");
    int32_t formato = 9;
    TVecDatosSubtipo r;
    EXPECT_FALSE(Datos_Dialogo_Fichero(tipo, filtro, extension, carpeta, ultimo, false, DString("a.trk"), r, formato));
    // Each text starts with a letter of its own, so the joined "fecu" checks all four at once, and
    // their order too.
    EXPECT_STREQ((filtro + extension + carpeta + ultimo).Cadena(), "fecu") << tipo;
    EXPECT_EQ(formato, 9);
    EXPECT_EQ(r.Numero(), 0);
  }
}

TEST_F(RegistroDialogos, SavingTracksListsOnlyTheWrittenFormats) {
  e.Copia("bueno", "B_Bueno");  // declares a track type
  DString error;
  Lista_PlugIns.Carga_PlugIns(error);
  ASSERT_EQ(Lista_PlugIns.Numero(), 1);
  DString filtro, extension, carpeta, ultimo;
  int32_t formato = 0;
  TVecDatosSubtipo r;
  ASSERT_TRUE(Datos_Dialogo_Fichero(0, filtro, extension, carpeta, ultimo, true, DString("\\v\\nuevo"), r, formato));
  // Compared with opening, the formats 3, 5, 7 and 8, the all-formats entry and the plug-in's
  // track type are missing.
  EXPECT_EQ(Codigos(r), "0,1,11,12,9,13,6");
  EXPECT_STREQ(extension.Cadena(), "TRK");
  // Opening, the plug-in's type joins before the all-formats pair, and a
  // .trk path finds entry 0 whatever its case.
  TVecDatosSubtipo abrir;
  DString filtro_abrir;
  ASSERT_TRUE(Datos_Dialogo_Fichero(0, filtro_abrir, extension, carpeta, ultimo, false, DString(""), abrir, formato));
  // The plug-in's type gets code 20000 and comes after the built-in formats, while the all-formats
  // entry still ends up in front.
  EXPECT_EQ(Codigos(abrir), "-1,0,1,11,12,9,13,6,3,5,7,8,20000");
  EXPECT_NE(std::string(filtro_abrir.Cadena()).find("|APRS logs (*.APRS)|*.APRS|Test tracks (*.ptrk)|*.ptrk"),
            std::string::npos);
  // The position is compared through Busca_Tipo because the all-formats entry shifts it: code 0
  // sits at 1 here, not at 0.
  EXPECT_EQ(abrir.Busca_Extension(DString("\\v\\vuelo.TrK")), abrir.Busca_Tipo(0));
  // The all-formats entry has an empty extension, but a path without one must not match it.
  EXPECT_EQ(abrir.Busca_Extension(DString("\\v\\vuelo")), -1);
}

TEST_F(RegistroDialogos, PlugInTypesJoinTheirDialogs) {
  e.Copia("segundo", "A_Segundo");  // PNG unmarked
  e.Copia("bueno", "B_Bueno");      // PNG marked, calibration "cal"
  DString error;
  Lista_PlugIns.Carga_PlugIns(error);
  ASSERT_EQ(Lista_PlugIns.Numero(), 2);
  DString filtro, extension, carpeta, ultimo;
  int32_t formato = 0;
  TVecDatosSubtipo r;
  ASSERT_TRUE(Datos_Dialogo_Fichero(31, filtro, extension, carpeta, ultimo, false, DString(""), r, formato));
  const char* esperado =
      "mapas:3 (*.BMP)|*.BMP|mapas:3 (*.JPG)|*.JPG|mapas:3 (*.PNG)|*.PNG|mapas:3 (*.ECW)|*.ECW|"
      "mapas:3jpeg2000 (*.JP2)|*.JP2|LurmaGPS RASTER maps (*.RMAP)|*.RMAP|PNG pictures (*.PNG)|*.PNG";
  EXPECT_STREQ(filtro.Cadena(), esperado);
  // Both plug-ins declare PNG, yet a single entry joins the list. It comes after the built-in PNG
  // entry, code 16, which stays.
  EXPECT_EQ(Codigos(r), "14,15,16,17,26,202,20000");
  EXPECT_STREQ(r[6].Extensiones[0].Cadena(), "PNG");

  // Calibration types start in the map folder.
  TVecDatosSubtipo mapas;
  DString filtro_mapas;
  ASSERT_TRUE(Datos_Dialogo_Fichero(42, filtro_mapas, extension, carpeta, ultimo, false, DString(""), mapas, formato));
  // Code 20000 stands for the calibration type here and for PNG in the registry above, so a
  // plug-in code has a meaning only together with the registry that gave it. The type is placed
  // right behind the built-in map entry, 602.
  EXPECT_EQ(Codigos(mapas), "602,20000,600,700,709,800,502");
  EXPECT_STREQ(mapas[1].Directorio.Cadena(), "\\mapas1");
  EXPECT_NE(std::string(filtro_mapas.Cadena()).find("|Test calibration (*.cal)|*.cal|"), std::string::npos);
}

TEST_F(RegistroDialogos, ARememberedFolderWinsOverTheDefault) {
  // The hook knows a folder for kind 4 only. For kind 5 it answers with an empty text, which
  // counts as "nothing remembered", so that dialog falls back to the configured route folder.
  Pon_Carpetas_Recordadas([](int tipo) { return tipo == 4 ? DString("\\ultima\\carpeta") : DString(); });
  DString filtro, extension, carpeta, ultimo;
  int32_t formato = 0;
  TVecDatosSubtipo r, r2;
  ASSERT_TRUE(Datos_Dialogo_Fichero(4, filtro, extension, carpeta, ultimo, true, DString(""), r, formato));
  EXPECT_STREQ(carpeta.Cadena(), "\\ultima\\carpeta");
  // Saving waypoints: the written formats only (the own text and GPX).
  EXPECT_EQ(Codigos(r), "700,705");
  ASSERT_TRUE(Datos_Dialogo_Fichero(5, filtro, extension, carpeta, ultimo, true, DString(""), r2, formato));
  EXPECT_STREQ(carpeta.Cadena(), "\\datos\\rutas");
  // The hook outlives the test unless removed; without one, Carpeta_Recordada answers with an
  // empty text.
  Pon_Carpetas_Recordadas(nullptr);
  EXPECT_STREQ(Carpeta_Recordada(4).Cadena(), "");
}

// Every kind of a dialog's list has a label, also where the language file
// has none for it: an empty one ended the chooser's list of types there.
TEST_F(RegistroDialogos, EveryKindHasALabel) {
  // The shipped language file has no text for the own waypoint format.
  Idioma_Balizas.Pon_Texto(0, "");
  // Blanked after the fixture has written its labels, so these two texts are empty while the
  // others stay filled. The destructor of IdiomaSN brings the originals back.
  Idioma_GPS.Pon_Texto(178, "");
  for (const int tipo : {0, 2, 4, 5, 13, 42}) {
    for (const bool guardar : {false, true}) {
      DString filtro, extension, carpeta, ultimo;
      int32_t formato = 0;
      TVecDatosSubtipo r;
      ASSERT_TRUE(Datos_Dialogo_Fichero(tipo, filtro, extension, carpeta, ultimo, guardar, DString(""), r, formato));
      // The added "|" closes the last text, so each find succeeds. Without it the final find would
      // give npos, which passes the comparison, and npos + 1 wraps to 0 and would start the loop
      // over without end.
      const std::string texto = std::string(filtro.Cadena()) + "|";
      size_t desde = 0;
      for (int i = 0; desde < texto.size(); ++i) {
        const size_t fin = texto.find('|', desde);
        // An empty text shows as two separators in a row: a filter starting with "|*.WPT" gives
        // fin = 0 and desde = 0, which fails. In the message an even text number is a label and an
        // odd one its patterns.
        EXPECT_GT(fin, desde) << "kind " << tipo << (guardar ? " saving" : " opening") << ", text " << i << ": "
                              << texto;
        desde = fin + 1;
      }
    }
  }
}

}  // namespace
