/*
 * Exercises the plat file layer on real files: path forms, folder listings, copies and moves,
 * links, buffered descriptors, shared libraries and the dialogs that answer without a screen.
 * Where files are needed, a test fills a CarpetaTemporal of its own, calls plat on names inside it
 * and reads the outcome back from disk. Table tests print the failing row's input or run in its
 * order. The umask, the program folder and the record of dialogs belong to the whole process, so a
 * test that changes one of them restores or clears it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/carpeta_temporal.h"
#include "platform/disco_prueba.h"
#include "platform/dialogs/ui.h"
#include "platform/files/dir.h"
#include "platform/files/files.h"
#include "platform/files/library.h"
#include "platform/files/paths.h"

namespace {

// Backslashes become slashes and a leading drive such as "C:" is dropped, so "C:\maps\a.imp" gives
// "/maps/a.imp". A relative path stays relative and an empty one stays empty.
TEST(PlatPaths, NativeFormOfSystemPaths) {
  struct Caso {
    const char* entrada;
    const char* nativa;
  } casos[] = {
      {"\\home\\u\\maps\\a.imp", "/home/u/maps/a.imp"},
      {"C:\\maps\\a.imp", "/maps/a.imp"},
      {"c:/maps/a.imp", "/maps/a.imp"},
      {"maps\\x.imp", "maps/x.imp"},
      {"/already/native", "/already/native"},
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(plat::native_path(c.entrada), c.nativa) << c.entrada;
  EXPECT_EQ(plat::system_path("/home/u/a.imp"), "\\home\\u\\a.imp");
}

TEST(PlatPaths, ComponentsAreFoundWithoutRegardToCase) {
  CarpetaTemporal t;
  t.escribe("Datos/IDIOMA.FST", "x");
  // Each missing component is matched in its folder; a missing last one stays as written.
  EXPECT_EQ(plat::resolve_path(t.sistema("datos\\idioma.fst")), t.en("Datos/IDIOMA.FST"));
  // DATOS is matched to Datos although nuevo.txt does not exist, so a file about to be created
  // lands in the existing folder and not in a second one that differs only in case.
  EXPECT_EQ(plat::resolve_path(t.en("DATOS/nuevo.txt")), t.en("Datos/nuevo.txt"));
  // With "otro" missing there is no folder to match the rest in, so IDIOMA.FST is not looked for
  // elsewhere.
  EXPECT_EQ(plat::resolve_path(t.en("otro/IDIOMA.FST")), t.en("otro/IDIOMA.FST"));
  EXPECT_TRUE(plat::file_exists(t.en("datos/Idioma.Fst")));
  EXPECT_TRUE(plat::is_directory(t.sistema("DATOS")));
  // The name resolves to the folder Datos, which exists, but file_exists answers for files only.
  EXPECT_FALSE(plat::file_exists(t.en("datos")));
  EXPECT_EQ(plat::file_attributes(t.en("nada")), plat::kInvalidAttributes);
}

// Paths up to the system's limit fit, in either syntax; one at the limit or
// with a component over the longest name does not.
TEST(PlatPaths, PathsFitUpToTheSystemLimit) {
  const std::string nombre(255, 'n');
  // Each round adds 256 bytes, a slash and the longest name. With Linux's 4096 for kPathMax it
  // stops at 15 rounds, 3840 bytes, since a sixteenth would reach the limit.
  std::string larga;
  while (larga.size() + nombre.size() + 1 < plat::kPathMax) larga += "/" + nombre;
  // The limit counts the terminating zero: kPathMax - 1 slashes fit and kPathMax do not. The row
  // that pads larga with 'x' stays below the total limit but lengthens its last name past 255, so
  // it fails by the component rule alone.
  const struct {
    std::string ruta;
    int fallo;
  } casos[] = {
      {"/a/b.gpx", 0},
      {"\\a\\b.gpx", 0},
      {larga, 0},
      {larga + std::string(plat::kPathMax - 1 - larga.size(), 'x'), ENAMETOOLONG},
      {std::string(plat::kPathMax - 1, '/'), 0},
      {std::string(plat::kPathMax, '/'), ENAMETOOLONG},
      {"/a/" + nombre + "n/b", ENAMETOOLONG},
      {"C:\\" + nombre, 0},
  };
  for (const auto& c : casos) EXPECT_EQ(plat::path_fits(c.ruta), c.fallo) << c.ruta.size();
}

TEST(PlatPaths, ProgramAndDocumentsFoldersCanBeSet) {
  std::string antes = plat::program_folder();
  EXPECT_FALSE(antes.empty());
  // Given with backslashes and a trailing separator; it is kept in native form without either.
  plat::set_program_folder("\\tmp\\prog\\");
  EXPECT_EQ(plat::program_folder(), "/tmp/prog");
  plat::set_program_folder(antes);
  plat::set_documents_folder("/tmp/docs");
  EXPECT_EQ(plat::documents_folder(), "/tmp/docs");
}

TEST(PlatDir, WildcardRules) {
  struct Caso {
    const char* patron;
    const char* nombre;
    bool casa;
  } casos[] = {
      {"*.*", "readme", true},     {"*.*", "a.b.c", true},     {"*", "x", true},
      {"*.IMP", "mapa.imp", true}, {"*.imp", "mapa.imp.bak", false},
      {"a?c", "abc", true},        {"a?c", "ac", false},       {"map*.*", "map", true},
      {"map*.*", "mapas.dat", true}, {"*.", "sinpunto", true}, {"*.", "con.punto", false},
      {"LurmaPlugIn_*.so", "lurmaplugin_png.so", true}, {"gps.ini", "GPS.INI", true},
      {"gps.ini", "gps.in", false},
      // '?' is one character of a UTF-8 name, and a star never ends inside one.
      {"Caf?.txt", "Caf\xC3\xA9.txt", true}, {"Caf??.txt", "Caf\xC3\xA9.txt", false},
      {"?and?_?.txt", "\xC3\xB1" "and\xC3\xBA_\xC3\xA9.txt", true}, {"*?\xA9.txt", "Caf\xC3\xA9.txt", false},
      {"?", "\xE2\x82\xAC", true}, {"?", "\xF0\x9F\x97\xBA", true}, {"??", "\xC3\xC3", true},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(plat::wildcard_match(c.patron, c.nombre), c.casa) << c.patron << " ~ " << c.nombre;
}

// The order ignores case: by plain byte values "Sub" would come before "b.txt". Folders are sorted
// among the files, not grouped apart.
TEST(PlatDir, ListingIsSortedAndSkipsDots) {
  CarpetaTemporal t;
  t.escribe("b.txt", "12345");
  t.escribe("A.txt", "1");
  t.escribe("sinpunto", "");
  std::filesystem::create_directory(t.en("Sub"));
  auto todos = plat::list_directory(t.sistema("*.*"));
  ASSERT_EQ(todos.size(), 4u);
  EXPECT_EQ(todos[0].name, "A.txt");
  EXPECT_EQ(todos[1].name, "b.txt");
  EXPECT_EQ(todos[1].size, 5u);
  EXPECT_EQ(todos[2].name, "sinpunto");
  EXPECT_EQ(todos[3].name, "Sub");
  EXPECT_TRUE(todos[3].is_directory);
  EXPECT_EQ(plat::list_directory(t.en("*.TXT")).size(), 2u);
  // A folder that does not exist gives an empty list, the same as one without matches.
  EXPECT_TRUE(plat::list_directory(t.en("falta/*.*")).empty());
}

// A link is described by its target, so is_directory, device and inode are those of "d"; only
// is_link tells the two apart. Device and inode together let a caller see that two names lead to
// one folder.
TEST(PlatDir, LinksAndIdentity) {
  CarpetaTemporal t;
  t.escribe("f.txt", "x");
  std::filesystem::create_directory(t.en("d"));
  std::filesystem::create_directory_symlink(t.en("d"), t.en("enlace"));
  std::filesystem::create_symlink(t.en("falta"), t.en("roto"));
  auto todos = plat::list_directory(t.sistema("*.*"));
  ASSERT_EQ(todos.size(), 3u);  // the dangling link is not listed
  EXPECT_EQ(todos[0].name, "d");
  EXPECT_EQ(todos[1].name, "enlace");
  EXPECT_FALSE(todos[0].is_link);
  EXPECT_TRUE(todos[1].is_link);
  EXPECT_TRUE(todos[1].is_directory);
  // The link and its target are one folder; the file is another.
  EXPECT_EQ(todos[0].device, todos[1].device);
  EXPECT_EQ(todos[0].inode, todos[1].inode);
  EXPECT_NE(todos[0].inode, todos[2].inode);
  EXPECT_FALSE(todos[2].is_link);
}

// The last argument of copy_file, when true, refuses an existing target. The contents "uno" and
// "dos" show which file survived each step: "uno" travels from a to c and then over b.
TEST(PlatFiles, CopyMoveReplaceDelete) {
  CarpetaTemporal t;
  t.escribe("a", "uno");
  t.escribe("b", "dos");
  EXPECT_FALSE(plat::copy_file(t.en("a"), t.en("b"), true));
  EXPECT_EQ(t.lee("b"), "dos");
  EXPECT_TRUE(plat::copy_file(t.en("a"), t.en("b"), false));
  EXPECT_EQ(t.lee("b"), "uno");
  EXPECT_FALSE(plat::copy_file(t.en("falta"), t.en("c"), false));
  EXPECT_FALSE(t.existe("c"));

  // Gives b a content different from a's again, so that the later replace_file is seen to change
  // it.
  t.escribe("b", "dos");
  EXPECT_FALSE(plat::move_file(t.en("a"), t.en("b")));  // never over an existing file
  EXPECT_TRUE(plat::move_file(t.en("a"), t.en("c")));
  EXPECT_FALSE(t.existe("a"));
  EXPECT_TRUE(plat::replace_file(t.en("c"), t.en("b")));
  EXPECT_EQ(t.lee("b"), "uno");
  // "B" finds b without regard to case; the second call fails because the file is already gone.
  EXPECT_TRUE(plat::delete_file(t.en("B")));
  EXPECT_FALSE(plat::delete_file(t.en("b")));
  EXPECT_TRUE(plat::create_directory(t.en("d")));
  EXPECT_FALSE(plat::delete_file(t.en("d")));
}

// A new file beside a target: exclusive, never through a link, under a
// fresh name each time, with the mode asked for (masked by the umask).
TEST(PlatFiles, NewFilesBesideATargetAreExclusiveAndUnguessable) {
  CarpetaTemporal t;
  // A known mask makes the modes below predictable: 0666 without 022 is 0644, while 0600 loses
  // nothing.
  const mode_t antes = umask(022);
  std::string a, b;
  const int fa = plat::create_beside(t.en("doc.gpx"), 0666, false, a);
  const int fb = plat::create_beside(t.en("doc.gpx"), 0600, true, b);
  ASSERT_GE(fa, 0);
  ASSERT_GE(fb, 0);
  close(fa);
  close(fb);
  umask(antes);
  EXPECT_NE(a, b);
  EXPECT_EQ(Temporales_De(t.ruta(), "doc.gpx").size(), 2u);
  EXPECT_EQ(Permisos(a), 0644);
  EXPECT_EQ(Permisos(b), 0600);
  std::string c;
  EXPECT_LT(plat::create_beside(t.en("no/such/doc.gpx"), 0666, false, c), 0);
  EXPECT_EQ(errno, ENOENT);
  // A name of the longest length a folder entry takes still gets one.
  const std::string largo(NAME_MAX, 'n');
  // There is no room to append a suffix to a name of 255 bytes, so the name is cut to its first
  // 242 and followed by a dot and 12 more characters, 255 again.
  const int fc = plat::create_beside(t.en(largo), 0666, false, c);
  ASSERT_GE(fc, 0) << std::strerror(errno);
  close(fc);
  EXPECT_EQ(c.size(), t.en(largo).size());
  EXPECT_EQ(c.rfind(t.en(largo.substr(0, NAME_MAX - 13)) + ".", 0), 0u) << c;
}

// A copy never writes through a link found at the target's name: the link
// is replaced by the new file.
TEST(PlatFiles, ACopyReplacesALinkAtTheTarget) {
  CarpetaTemporal t;
  t.escribe("a", "uno");
  t.escribe("victima", "intacta");
  ASSERT_EQ(symlink(t.en("victima").c_str(), t.en("b").c_str()), 0);
  EXPECT_TRUE(plat::copy_file(t.en("a"), t.en("b"), false));
  EXPECT_EQ(t.lee("b"), "uno");
  EXPECT_FALSE(std::filesystem::is_symlink(t.en("b")));
  EXPECT_EQ(t.lee("victima"), "intacta");
  ASSERT_EQ(symlink(t.en("victima").c_str(), t.en("c").c_str()), 0);
  EXPECT_FALSE(plat::copy_file(t.en("a"), t.en("c"), true));  // taken, even by a dangling link
  EXPECT_FALSE(plat::copy_file(t.en("c"), t.en("d"), false, false));  // a link as the source, refused
  EXPECT_EQ(t.lee("victima"), "intacta");
  // The file the copy was written to has taken the name b, so nothing is left beside it.
  EXPECT_TRUE(Temporales_De(t.ruta(), "b").empty());
}

// Writing through a name follows a link there only when it is the user's
// own: another user's link is refused (ELOOP) and its target untouched.
TEST(PlatFiles, WritesRefuseALinkAnotherUserPlanted) {
  CarpetaTemporal t;
  t.escribe("victima", "intacta");
  ASSERT_EQ(symlink(t.en("victima").c_str(), t.en("propio").c_str()), 0);
  plat::File propio;
  // open_always keeps what the file holds, so opening through the user's own link leaves "intacta"
  // in place for the check further down.
  ASSERT_TRUE(propio.open(t.en("propio"), plat::File::Access::write, plat::File::Creation::open_always));
  propio.close();
  // Skipping only here lets the part about the user's own link run without root.
  if (!Planta_Enlace_Ajeno(t.en("victima"), t.en("ajeno"))) GTEST_SKIP() << "another user's link needs root";
  EXPECT_TRUE(plat::is_foreign_link(t.en("ajeno")));
  EXPECT_FALSE(plat::is_foreign_link(t.en("propio")));
  // Every mode here can write, including "r+b", which neither creates nor empties the file.
  for (const char* modo : {"wb", "ab", "r+b", "w+b"}) {
    SCOPED_TRACE(modo);
    EXPECT_EQ(plat::open_stream(t.en("ajeno"), modo), nullptr);
    EXPECT_EQ(errno, ELOOP);
  }
  plat::File f;
  EXPECT_FALSE(f.open(t.en("ajeno"), plat::File::Access::read_write, plat::File::Creation::create_always));
  EXPECT_EQ(t.lee("victima"), "intacta");
  FILE* lectura = plat::open_stream(t.en("ajeno"), "rb");  // reading follows it
  ASSERT_NE(lectura, nullptr);
  fclose(lectura);
}

TEST(PlatFiles, DescriptorReadAheadFollowsWritesAndSeeks) {
  CarpetaTemporal t;
  std::string datos(10000, '\0');
  // The pattern repeats every 251 bytes, not at a power of two, so data taken from the wrong block
  // shows up: bytes 4096 apart differ by 80 modulo 251.
  for (size_t i = 0; i < datos.size(); ++i) datos[i] = static_cast<char>(i % 251);
  t.escribe("f.bin", datos);
  plat::File f;
  ASSERT_TRUE(f.open(t.en("F.BIN"), plat::File::Access::read_write, plat::File::Creation::open_existing));
  EXPECT_EQ(f.size(), 10000);
  unsigned char c = 0;
  ASSERT_EQ(f.read(&c, 1), 1);
  EXPECT_EQ(c, 0);
  ASSERT_TRUE(f.seek(5000));
  ASSERT_EQ(f.read(&c, 1), 1);
  EXPECT_EQ(c, 5000 % 251);
  // A write inside the bytes already read ahead is seen by the next read.
  ASSERT_TRUE(f.seek(5001));
  // Byte 5001 held 5001 % 251 = 232, and 0xAA is 170, so a stale read-ahead would be noticed.
  ASSERT_EQ(f.write("\xAA", 1), 1);
  ASSERT_TRUE(f.seek(5001));
  ASSERT_EQ(f.read(&c, 1), 1);
  EXPECT_EQ(c, 0xAA);
  std::string grande(20000, '\0');
  ASSERT_TRUE(f.seek(9990));
  // Only 10 bytes remain after 9990: a read across the end returns what there is, and the position
  // stops at 10000.
  EXPECT_EQ(f.read(grande.data(), 20000), 10);
  EXPECT_EQ(f.tell(), 10000);
  EXPECT_FALSE(plat::File().open(t.en("falta"), plat::File::Access::read, plat::File::Creation::open_existing));
}

TEST(PlatLibrary, LoadsByPathAndFindsSymbols) {
  void* z = plat::load_library("/lib/x86_64-linux-gnu/libz.so.1");
  if (!z) GTEST_SKIP() << "no zlib at the expected path";
  EXPECT_NE(plat::find_symbol(z, "crc32"), nullptr);
  EXPECT_EQ(plat::find_symbol(z, "no_such_symbol"), nullptr);
  plat::free_library(z);
  EXPECT_EQ(plat::load_library("/nonexistent/LurmaPlugIn_X.so"), nullptr);
  EXPECT_FALSE(plat::last_library_error().empty());
}

// The default button is chosen by its position: kMbDefButton2 gives Cancel for OK/Cancel, No for
// Yes/No and Retry for Abort/Retry/Ignore. Without such a flag the first button answers, and an
// icon flag changes nothing.
TEST(PlatUi, HeadlessAnswersTheDefaultButtonAndRecords) {
  struct Caso {
    uint32_t estilo;
    int respuesta;
  } casos[] = {
      {plat::kMbOk, plat::kIdOk},
      {plat::kMbOkCancel | plat::kMbDefButton2, plat::kIdCancel},
      {plat::kMbYesNo, plat::kIdYes},
      {plat::kMbYesNo | plat::kMbDefButton2 | plat::kMbIconQuestion, plat::kIdNo},
      {plat::kMbYesNoCancel | plat::kMbDefButton3, plat::kIdCancel},
      {plat::kMbAbortRetryIgnore | plat::kMbDefButton2, plat::kIdRetry},
      {plat::kMbRetryCancel, plat::kIdRetry},
  };
  // The record is shared by the process; calls left from an earlier test would spoil the count and
  // the indexes below.
  plat::headless_ui().clear();
  for (const Caso& c : casos) EXPECT_EQ(plat::ui().message_box(nullptr, u"texto", u"LurmaGPS", c.estilo), c.respuesta);
  auto llamadas = plat::headless_ui().message_boxes();
  ASSERT_EQ(llamadas.size(), std::size(casos));
  EXPECT_EQ(llamadas[0].caption, u"LurmaGPS");
  EXPECT_EQ(llamadas[3].answer, plat::kIdNo);

  // Both cursor calls return the cursor they replace: null at first, then the wait cursor.
  EXPECT_EQ(plat::ui().set_wait_cursor(), nullptr);
  EXPECT_TRUE(plat::headless_ui().wait_cursor_shown());
  EXPECT_EQ(plat::ui().set_cursor(nullptr), plat::HeadlessUi::wait_cursor());
  plat::headless_ui().clear();
}

}  // namespace
