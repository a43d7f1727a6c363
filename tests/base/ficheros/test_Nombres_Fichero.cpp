/*
 * Checks the helpers that cut, join and compare path texts in the program's backslash form, then
 * the ones that split fields, widen text and ask the disk. Pure text operations run from tables of
 * input and expected output. Disk tests use a fixture that points the program folder at a
 * temporary folder and puts the old one back. The message box test reads the calls recorded by the
 * headless user interface, so no window is needed.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/Textos_Fichero.h"
#include "base/texto/TCadenaW.h"
#include "base/texto/TCamposTexto.h"
#include "base/utiles/TTemps.h"
#include "platform/carpeta_temporal.h"
#include "platform/dialogs/ui.h"
#include "platform/files/paths.h"

namespace {

// Copying into std::string makes the comparisons go by content; two char pointers would be
// compared by address.
std::string S(const DString& d) { return d.Cadena(); }

TEST(NombresFichero, PathTable) {
  using Op = std::function<std::string(const char*)>;
  // One row is one check: the operation takes the input as its sole argument, so the lambdas below
  // fix the other arguments and turn the result into a string.
  struct Caso {
    const char* que;
    Op op;
    const char* entrada;
    const char* esperado;
  };
  auto dir = [](const char* p) { return S(Directorio_De(DString(p))); };
  auto nombre = [](const char* p) { return S(Nombre_Fichero(p)); };
  auto ext = [](const char* p) { return S(Extension(p)); };
  auto sin_ext = [](const char* p) {
    DString n;
    Nombre_Sin_Extension(p, n);
    return S(n);
  };
  // Returns an operation with the new extension bound to it. Just the pointer is captured, so the
  // argument must outlive the table, as the literals used here do.
  auto cambia = [](const char* e) {
    return [e](const char* p) {
      DString r(p);
      Cambia_Extension(r, e);
      return S(r);
    };
  };
  auto por_defecto = [](const char* p) {
    DString r(p);
    Pon_Extension_Por_Defecto(r, "trk");
    return S(r);
  };
  // A lone backslash does not count as absolute, while a drive or device prefix does even without
  // a backslash after it, as in "c:x" and "dev:1".
  auto absoluto = [](const char* p) { return std::string(Es_Absoluto(p) ? "si" : "no"); };
  // The base is a file path whose last part is dropped first. "..\maps\x.imp" starts from
  // \Storage\data, climbs to \Storage and gives \Storage\maps\x.imp; surplus ".." steps stop at
  // the root.
  auto haz_abs = [](const char* p) {
    DString r(p);
    Haz_Absoluto(r, "\\Storage\\data\\set.cjt");
    return S(r);
  };
  // A false return means the path lies outside the base, shown as "(fuera)". The comparison
  // ignores case but needs the closing separator, so \mapsx\y is not inside \MAPS\.
  auto quita_base = [](const char* p) {
    DString r(p);
    return Quita_Directorio_Base(r, "\\MAPS\\") ? S(r) : std::string("(fuera)");
  };
  // Unlike the base folder test above, this comparison minds case: \D\x.imp keeps its folder next
  // to \d\otro.cjt.
  auto mismo_dir = [](const char* p) {
    DString r(p);
    Relativo_Si_Mismo_Directorio(r, "\\d\\otro.cjt");
    return S(r);
  };
  auto nuevo_base = [](const char* p) {
    DString r(p);
    Cambia_Nombre_Base(r, "nuevo");
    return S(r);
  };
  auto pon_dir = [](const char* p) {
    DString r(p);
    Pon_Directorio_Si_Falta(r, "\\e\\");
    return S(r);
  };
  auto a_dir = [](const char* p) {
    DString r(p);
    Cambia_Directorio_A(r, "\\e");
    return S(r);
  };
  // The suffix goes before the extension. In "\d.x\f" the dot belongs to the folder, so the suffix
  // lands at the end.
  auto sufijo = [](const char* p) {
    DString r(p);
    Anyade_Sufijo(r, "_2");
    return S(r);
  };
  // Several rows guard the limits of a dot or a slash: a dot in a folder name is no extension, a
  // leading dot as in ".hidden" belongs to the name, and "track." counts as lacking an extension
  // yet gets no second dot. Nombre_Fichero also splits at '/', whereas Directorio_De gives an
  // empty folder for "c:/maps/a.imp".
  Caso casos[] = {
      {"suffix", sufijo, "\\d\\a.imp", "\\d\\a_2.imp"},
      {"suffix", sufijo, "\\d.x\\f", "\\d.x\\f_2"},
      {"name", nombre, "c:/maps/a.imp", "a.imp"},
      {"name", nombre, "\\a\\b.c", "b.c"},
      {"name", nombre, "solo", "solo"},
      {"name", nombre, "", ""},
      {"folder", dir, "c:/maps/a.imp", ""},
      {"folder", dir, "\\Storage\\data\\set.cjt", "\\Storage\\data"},
      {"folder", dir, "a.imp", ""},
      {"ext", ext, "\\a.b\\file", ""},
      {"ext", ext, "x.IMP", "IMP"},
      {"ext", ext, "c:/m.d/y.gpx", "gpx"},
      {"noext", sin_ext, "\\d\\name.ext", "name"},
      {"noext", sin_ext, "\\d\\.hidden", ".hidden"},
      {"change", cambia("bak"), "\\a.b\\file", "\\a.b\\file.bak"},
      {"change", cambia(".map"), "x.imp", "x.map"},
      {"change", cambia(""), "x.imp", "x"},
      {"default", por_defecto, "track.", "track.trk"},
      {"default", por_defecto, "\\t.d\\track", "\\t.d\\track.trk"},
      {"default", por_defecto, "t.gpx", "t.gpx"},
      {"absolute", absoluto, "\\", "no"},
      {"absolute", absoluto, "\\a", "si"},
      {"absolute", absoluto, "c:x", "si"},
      {"absolute", absoluto, "dev:1", "si"},
      {"absolute", absoluto, "maps\\x", "no"},
      {"make", haz_abs, "..\\maps\\x.imp", "\\Storage\\maps\\x.imp"},
      {"make", haz_abs, "x.imp", "\\Storage\\data\\x.imp"},
      {"make", haz_abs, ".\\sub\\z", "\\Storage\\data\\sub\\z"},
      {"make", haz_abs, "..\\..\\..\\z", "\\z"},
      {"make", haz_abs, "\\abs\\y", "\\abs\\y"},
      {"inside", quita_base, "\\maps\\sub\\x.imp", "sub\\x.imp"},
      {"inside", quita_base, "\\mapsx\\y", "(fuera)"},
      {"same", mismo_dir, "\\d\\x.imp", "x.imp"},
      {"same", mismo_dir, "\\D\\x.imp", "\\D\\x.imp"},
      {"base", nuevo_base, "\\d\\a.imp", "\\d\\nuevo.imp"},
      {"put", pon_dir, "a.imp", "\\e\\a.imp"},
      {"put", pon_dir, "x\\a.imp", "x\\a.imp"},
      {"move", a_dir, "\\d\\a.imp", "\\e\\a.imp"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.op(c.entrada), c.esperado) << c.que << "(" << c.entrada << ")";

  DString r;
  // The separator already present is not doubled, and an empty folder adds none, which would turn
  // a relative name into an absolute one.
  Une_Directorio(r, "\\d\\", "x");
  EXPECT_EQ(S(r), "\\d\\x");
  Une_Directorio(r, "", "x");
  EXPECT_EQ(S(r), "x");
  DString p("\\a\\b\\f.txt");
  Aplica_Directorio_Relativo(p, "\\c");
  EXPECT_EQ(S(p), "\\c\\f.txt");
  int n = 0;
  EXPECT_TRUE(Esta_Dentro_De("\\maps\\", "\\MAPS\\x.imp", &n));
  // The count is the length of the matched base: "\maps\" has 6 characters, so the rest, "x.imp",
  // starts at offset 6.
  EXPECT_EQ(n, 6);
  EXPECT_TRUE(Extension_Es("a.IMP", "imp"));
  EXPECT_TRUE(Nombres_Iguales("IDIOMA.FST", "idioma.fst"));
  // The order ignores case. By plain bytes 'a' (0x61) would come after 'A' (0x41) and the answer
  // would be the opposite.
  EXPECT_TRUE(Nombre_Menor("abc", "ABD"));
}

TEST(NombresFichero, FieldSplitter) {
  // A maximum of 0 sets no limit. With a limit of 2 the last field takes the whole remainder,
  // separators included: "a;;b" gives "a" and ";b". Text without any content still yields one
  // empty field when empties are dropped.
  struct Caso {
    const char* texto;
    int maximo;
    bool vacios;
    std::vector<std::string> campos;
  } casos[] = {
      {"a;;b", 0, false, {"a", "b"}},
      {"a;;b", 0, true, {"a", "", "b"}},
      {"a;;b", 2, true, {"a", ";b"}},
      {";a;b", 0, false, {"a", "b"}},
      {";a", 0, true, {"", "a"}},
      {"", 0, false, {""}},
      {";;", 0, false, {""}},
      {"x,y;z", 0, false, {"x", "y", "z"}},
  };
  for (const Caso& c : casos) {
    DString texto(c.texto);
    TCamposTexto campos(texto, ";,", c.maximo, c.vacios);
    ASSERT_EQ(campos.Numero(), static_cast<int>(c.campos.size())) << c.texto;
    for (size_t i = 0; i < c.campos.size(); ++i) EXPECT_EQ(campos.Campo(static_cast<int>(i)), c.campos[i]) << c.texto;
  }

  // More than 50 fields go to an allocated table.
  std::string largo;
  for (int i = 0; i < 51; ++i) largo += (i ? "," : "") + std::to_string(i);
  DString texto(largo.c_str());
  TCamposTexto campos;
  // -1 marks an object that has not divided any text yet; after Vacia the count is 0 instead.
  EXPECT_EQ(campos.Numero(), -1);
  EXPECT_EQ(campos.Divide(texto, ","), 51);
  EXPECT_STREQ(campos.Campo(0), "0");
  EXPECT_STREQ(campos.Campo(50), "50");
  // An index past the last field gives an empty string, so a caller may ask for optional fields
  // without checking the count.
  EXPECT_STREQ(campos.Campo(51), "");
  campos.Vacia();
  EXPECT_EQ(campos.Numero(), 0);
}

TEST(NombresFichero, WideTextUsesTheCodePage) {
  TCadenaW w("caf\xE9", -1, 1252);
  EXPECT_EQ(std::u16string(w.Cadena()), u"caf\u00E9");
  // Page 0 is the program's own, UTF-8.
  EXPECT_EQ(std::u16string(TCadenaW("\xE6\x9D\xB1", -1, 0).Cadena()), u"\u6771");
  EXPECT_EQ(w.Longitud(), 4);
  EXPECT_EQ(w.Capacidad(), 24);
  // In Windows-1252 the byte 0x82 is a low quotation mark, so getting an e with acute accent
  // proves that the other code page was used.
  TCadenaW oem("\x82", -1, 1);  // CP437
  EXPECT_EQ(std::u16string(oem.Cadena()), u"\u00E9");
  // The size given includes the terminator: 3 leaves room for two characters and the rest of
  // "abcdef" is cut.
  TCadenaW corta(3);
  corta.Asigna("abcdef");
  EXPECT_EQ(std::u16string(corta.Cadena()), u"ab");
  EXPECT_EQ(TCadenaW(0).Longitud(), 0);
}

// Paths in texts for the user take the platform's form; other bytes stay.
TEST(NombresFichero, PathsForTheUser) {
  // The drive letter goes and the backslashes turn round. The lone byte 0xE9 is not valid UTF-8
  // and must come through untouched.
  const struct {
    const char* programa;
    const char* usuario;
  } casos[] = {{"\\home\\u\\a.trk", "/home/u/a.trk"}, {"C:\\maps\\b.imp", "/maps/b.imp"},
               {"rel\\caf\xE9.wpt", "rel/caf\xE9.wpt"}, {"plain.trk", "plain.trk"}, {"", ""}};
  for (const auto& c : casos) EXPECT_STREQ(Ruta_Para_Usuario(DString(c.programa)).Cadena(), c.usuario) << c.programa;
}

// The program folder is shared by the whole process, so it is saved before each test and restored
// after it; otherwise later tests would look in a deleted folder.
class NombresFicheroDisco : public ::testing::Test {
 protected:
  void SetUp() override {
    antes_ = plat::program_folder();
    Fija_Directorio_Programa(t_.sistema().c_str());
  }
  void TearDown() override { plat::set_program_folder(antes_); }
  CarpetaTemporal t_;
  std::string antes_;
};

// The open and create errors name the file as the user's system writes it.
TEST(NombresFichero, OpenAndCreateErrorsNameThePathAsTheUserWritesIt) {
  const DString ruta("\\no\\such\\a.gpx");
  EXPECT_STREQ(Texto_Error_Abrir(ruta).Cadena(), "Error opening file /no/such/a.gpx");
  EXPECT_STREQ(Texto_Error_Crear(ruta).Cadena(), "Error creating file /no/such/a.gpx");
}

TEST_F(NombresFicheroDisco, FileQueries) {
  t_.escribe("Mapas/a.imp", "12345");
  // The file was written as Mapas/a.imp; asking with other capitals checks that the lookup on disk
  // ignores case in both folder and name.
  DString a(t_.sistema("mapas\\A.IMP").c_str());
  EXPECT_TRUE(Existe_Fichero(a));
  EXPECT_FALSE(Existe_Fichero(t_.sistema("Mapas").c_str()));
  EXPECT_TRUE(Es_Directorio(t_.sistema("Mapas").c_str()));
  EXPECT_TRUE(Es_Directorio(a, true));
  EXPECT_EQ(Tamanyo_Fichero(a), 5);
  // A missing file has size 0, as an empty one does, so the size cannot tell whether a file
  // exists.
  EXPECT_EQ(Tamanyo_Fichero(t_.sistema("nada").c_str()), 0);

  // tm_year counts from 1900 and tm_mon from 0. timegm takes the fields as UTC, which keeps the
  // expected time independent of the machine's time zone.
  std::tm partes{};
  partes.tm_year = 2007 - 1900;
  partes.tm_mon = 0;
  partes.tm_mday = 5;
  partes.tm_hour = 13;
  partes.tm_min = 4;
  partes.tm_sec = 9;
  utimbuf tiempos{timegm(&partes), timegm(&partes)};
  ASSERT_EQ(utime(t_.en("Mapas/a.imp").c_str(), &tiempos), 0);
  TTemps fecha;
  ASSERT_TRUE(Fecha_Fichero(a, fecha));
  EXPECT_EQ(fecha, TTemps(2007, 1, 5, 13, 4, 9));
  EXPECT_FALSE(Fecha_Fichero(t_.sistema("Mapas").c_str(), fecha));

  EXPECT_EQ(Ansi_GetFileAttributes(t_.sistema("nada").c_str()), 0xFFFFFFFFu);
  EXPECT_TRUE(Ansi_CreateDirectory(t_.sistema("nueva").c_str()));
  t_.escribe("b.txt", "b");
  // A move onto an existing file must fail and leave the source in place: b.txt is copied in the
  // next step.
  EXPECT_FALSE(Ansi_MoveFile(t_.sistema("b.txt").c_str(), a.Cadena()));
  EXPECT_TRUE(Ansi_CopyFile(t_.sistema("b.txt").c_str(), t_.sistema("c.txt").c_str(), true));
  EXPECT_TRUE(Ansi_MoveFile(t_.sistema("c.txt").c_str(), t_.sistema("nueva\\c.txt").c_str()));
  EXPECT_EQ(t_.lee("nueva/c.txt"), "b");
  EXPECT_TRUE(Borra_Fichero(a));
  EXPECT_FALSE(Existe_Fichero(a));
  EXPECT_EQ(Ansi_SetFileAttributes(t_.sistema("b.txt").c_str(), 0), 0);
}

TEST_F(NombresFicheroDisco, ProgramAndDocumentsFolders) {
  // The path's own folder is discarded and just the last part is kept, even when the path is
  // absolute.
  DString log("\\otro\\sitio\\lurmagps_log.txt");
  En_Directorio_Programa(log);
  EXPECT_EQ(S(log), t_.sistema("lurmagps_log.txt"));
  EXPECT_EQ(S(Directorio_Programa()), t_.sistema());

  plat::set_documents_folder(t_.en("Documents"));
  // The second text starts as "x" so that finding it empty shows that the call cleared it.
  DString carpeta, segundo("x");
  EXPECT_TRUE(Carpeta_Documentos(carpeta, segundo));
  EXPECT_EQ(S(carpeta), t_.sistema("Documents"));
  EXPECT_TRUE(segundo.Es_Vacia());
  // The folder is spelled "documents" here but set as "Documents": the prefix matches without
  // regard to case, and going back to absolute takes the spelling that was set.
  DString r((t_.sistema("documents") + "\\maps\\a.imp").c_str());
  EXPECT_TRUE(Relativo_A_Documentos(r));
  EXPECT_EQ(S(r), "maps\\a.imp");
  Absoluto_Desde_Documentos(r);
  EXPECT_EQ(S(r), t_.sistema("Documents") + "\\maps\\a.imp");

  Fija_Directorio_Secundario("\\seg");
  DString n("\\x\\n.txt");
  En_Directorio_Secundario(n);
  EXPECT_EQ(S(n), "\\seg\\n.txt");
}

TEST(NombresFichero, MessageBoxGoesThroughTheSeam) {
  // Clearing first makes the count of one below stand for this call alone. The headless answer
  // follows the default button, and the second button of a Yes/No box is No.
  plat::headless_ui().clear();
  EXPECT_EQ(Ansi_MessageBox(nullptr, "\xC2\xBFSalir?", "LurmaGPS", plat::kMbYesNo | plat::kMbDefButton2), plat::kIdNo);
  auto llamadas = plat::headless_ui().message_boxes();
  ASSERT_EQ(llamadas.size(), 1u);
  EXPECT_EQ(llamadas[0].text, u"\u00BFSalir?");
  plat::headless_ui().clear();
}

}  // namespace
