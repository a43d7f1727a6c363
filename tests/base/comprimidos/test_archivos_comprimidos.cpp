/*
 * Exercises the reading of zip and tar.gz archives and the unpacking of zlib blocks, against
 * archives from the test data folder and one zip written on the spot. The shared fixture gives its
 * tests a fresh folder under /tmp with an empty "out" inside, where results are written and then
 * compared by content and by folder listing, so a leftover file fails a test as a wrong byte does.
 * Some tests change state of the whole process: the library check, the simulated absence of zlib,
 * the program folder and the global log. Each of these has to be put back before the next test, by
 * the fixture, by a scoped object or by the test itself.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/comprimidos/Enlace_Zlib.h"
#include "base/comprimidos/Extrae_De_Zip.h"
#include "base/comprimidos/Extrae_TarGz.h"
#include "base/comprimidos/TArchivoEnZip.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "platform/files/paths.h"

namespace {

namespace fs = std::filesystem;

// Turns a program text into a std::string, which gtest can compare by value and print when a check
// fails.
std::string S(const DString& t) { return t.Cadena(); }

// The system's path of a file or folder.
DString Sistema(const fs::path& p) { return Ruta_De_Plataforma(p.string()); }
// The file need not exist: tests pass names such as "missing.zip" to reach the failure path.
DString Fixture(const char* nombre) { return Sistema(fs::path(LURMA_TEST_DATA) / "archives" / nombre); }

// A file that can't be opened reads as an empty string, so a match with non-empty text also proves
// that the file exists.
std::string Lee(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Lists the direct children only. A set is used because the order of directory_iterator is
// unspecified.
std::set<std::string> Nombres_En(const fs::path& carpeta) {
  std::set<std::string> nombres;
  for (const auto& e : fs::directory_iterator(carpeta)) nombres.insert(e.path().filename().string());
  return nombres;
}

class ArchivosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char plantilla[] = "/tmp/lurma_arch_XXXXXX";
    raiz_ = mkdtemp(plantilla);
    salida_ = raiz_ / "out";
    fs::create_directory(salida_);
  }
  void TearDown() override {
    // Done here and not at the end of a test body, so that the check is also reset after a failed
    // ASSERT has left the body early.
    Pon_Existe_DLL_Zlib(nullptr);
    fs::remove_all(raiz_);
  }

  fs::path raiz_;
  fs::path salida_;
};

// ---------------------------------------------------------------- zip

TEST_F(ArchivosTest, ListingNamesEveryEntryInTheProgramsCodePage) {
  Vector<DString> nombres(10, 10, true);
  ASSERT_TRUE(Lista_Zip(Fixture("simbolos.zip"), nombres));
  std::vector<std::string> lista;
  for (int i = 0; i < nombres.Numero(); ++i) lista.push_back(S(nombres[i]));
  // The order is that of the archive, and the folder "icons/" and the empty file are listed too.
  // The literals are split after \xB1 because a hex escape would otherwise take the following "a"
  // as one more digit.
  std::vector<std::string> esperado = {"Readme.TXT", "icons/",    "icons/Flag.bmp", "casi.bin",
                                       "grande.bin", "vacio.txt", "Ma\xC3\xB1" "ana.txt", "Caf\xC3\xA9.txt"};
  EXPECT_EQ(lista, esperado);

  Vector<DString> vacia(10, 10, true);
  // An archive without entries gives false, just like a file that is missing or is not a zip, and
  // none of the three adds a name.
  EXPECT_FALSE(Lista_Zip(Fixture("vacio.zip"), vacia));
  EXPECT_EQ(vacia.Numero(), 0);
  EXPECT_FALSE(Lista_Zip(Fixture("missing.zip"), vacia));
  EXPECT_FALSE(Lista_Zip(Fixture("sin_fin.tar.gz"), vacia));
  EXPECT_EQ(vacia.Numero(), 0);
}

// One call of Extrae_De_Zip with its expected outcome. When exito is false, contenido is null and
// must not be read.
struct CasoExtrae {
  const char* archivo;
  const char* entrada;
  // Passed as the last argument: with true, a name that is not found falls back to the first
  // entry, so "missing.txt" yields the text of Readme.TXT.
  bool primera;
  bool exito;
  const char* contenido;  // expected output when it succeeds
};

class ExtraeTest : public ArchivosTest, public ::testing::WithParamInterface<CasoExtrae> {};

TEST_P(ExtraeTest, OneEntryIsWrittenOrNothingIs) {
  const CasoExtrae& c = GetParam();
  // A file already in place is replaced only by a good entry.
  fs::path destino = salida_ / "result.dat";
  // The temporary stream is destroyed at the end of this statement, so "old" is flushed and closed
  // before the extraction starts.
  std::ofstream(destino, std::ios::binary) << "old";
  bool ok = Extrae_De_Zip(Fixture(c.archivo), DString(c.entrada), Sistema(destino), c.primera);
  EXPECT_EQ(ok, c.exito);
  // On failure the expected text is "old", which also keeps the null contenido out of the
  // comparison.
  EXPECT_EQ(Lee(destino), c.exito ? c.contenido : "old");
  // A single name proves that no temporary file was left beside the result, whether the entry was
  // good or damaged.
  EXPECT_EQ(Nombres_En(salida_), std::set<std::string>{"result.dat"});
}

// Each row runs as a test of its own, with a new folder, so no row sees the output of another.
INSTANTIATE_TEST_SUITE_P(
    Casos, ExtraeTest,
    ::testing::Values(
        // Names are compared without regard to the case of ASCII letters; the
        // folder part of the entry path is not used.
        CasoExtrae{"simbolos.zip", "\\somewhere\\readme.txt", false, true, "hello zip\r\n"},
        CasoExtrae{"simbolos.zip", "README.TXT", false, true, "hello zip\r\n"},
        // An OEM name and a UTF-8 name, looked up by their ANSI form.
        CasoExtrae{"simbolos.zip", "MA\xC3\xB1" "ANA.txt", false, true, "oem\n"},
        CasoExtrae{"simbolos.zip", "caf\xC3\xA9.TXT", false, true, "utf8\n"},
        CasoExtrae{"simbolos.zip", "missing.txt", false, false, nullptr},
        CasoExtrae{"simbolos.zip", "missing.txt", true, true, "hello zip\r\n"},
        CasoExtrae{"vacio.zip", "missing.txt", true, false, nullptr},
        CasoExtrae{"missing.zip", "a.txt", true, false, nullptr},
        // Damaged entries: a changed byte (bad CRC) and garbage in deflated data.
        CasoExtrae{"danyado.zip", "crc.txt", false, false, nullptr},
        CasoExtrae{"danyado.zip", "roto.bin", false, false, nullptr},
        CasoExtrae{"danyado.zip", "bueno.txt", false, true, "good\n"}));

TEST_F(ArchivosTest, ExtractingIntoAFolderThatIsMissingFails) {
  // The entry itself is good, so the failure comes from the parent folder "none", which is not
  // created on demand.
  EXPECT_FALSE(Extrae_De_Zip(Fixture("simbolos.zip"), DString("Readme.TXT"), Sistema(salida_ / "none" / "r.txt"),
                             false));
}

// Collects what a walk hands over. nombres and tamanyos grow together, one element per entry,
// while archivo keeps the value of the last call.
struct Recibido {
  std::vector<std::string> nombres;
  std::vector<int32_t> tamanyos;
  std::string readme;
  std::string archivo;
};

// The callback for Recorre_Zip. contexto is the pointer given to the walk, cast back unchecked, so
// the caller has to pass a Recibido.
void Recibe(void* contexto, const DString& archivo, const DString& nombre, int32_t tamanyo,
            const unsigned char* datos) {
  auto* r = static_cast<Recibido*>(contexto);
  r->nombres.push_back(S(nombre));
  r->tamanyos.push_back(tamanyo);
  r->archivo = S(archivo);
  // The bytes are copied by their size, so the result depends neither on a closing zero nor on the
  // block outliving the call.
  if (S(nombre) == "Readme.TXT") r->readme.assign(reinterpret_cast<const char*>(datos), static_cast<size_t>(tamanyo));
}

TEST_F(ArchivosTest, TheWalkHandsOverSmallEntriesReadWhole) {
  Recibido r;
  DString archivo = Fixture("simbolos.zip");
  // The result counts the entries handed over: the listing has 8, and 3 are left out, which gives
  // 5.
  EXPECT_EQ(Recorre_Zip(archivo, &r, &Recibe), 5);
  // The folder, the empty file and the entry of 1 000 000 bytes are left out.
  std::vector<std::string> nombres = {"Readme.TXT", "icons/Flag.bmp", "casi.bin", "Ma\xC3\xB1" "ana.txt", "Caf\xC3\xA9.txt"};
  EXPECT_EQ(r.nombres, nombres);
  // casi.bin, at 999999 bytes, is the largest size that still passes here, one byte below the
  // entry that is left out. The 11 is "hello zip" with its CR and LF.
  EXPECT_EQ(r.tamanyos, (std::vector<int32_t>{11, 768, 999999, 4, 5}));
  EXPECT_EQ(r.readme, "hello zip\r\n");
  EXPECT_EQ(r.archivo, S(archivo));

  Recibido danyado;
  // The entries with a bad CRC or broken data are neither handed over nor counted, so the callback
  // can rely on whole contents.
  EXPECT_EQ(Recorre_Zip(Fixture("danyado.zip"), &danyado, &Recibe), 1);
  EXPECT_EQ(danyado.nombres, std::vector<std::string>{"bueno.txt"});
  EXPECT_EQ(Recorre_Zip(Fixture("missing.zip"), &danyado, &Recibe), 0);
}

// An archive larger than the reader's buffer, written here by the zip
// library's own writer: stored and deflated entries across many buffer
// refills, and a long archive comment between the last entry and the end
// record, read back byte for byte.
TEST_F(ArchivosTest, AnArchiveLargerThanTheReadBufferReadsBackWhole) {
  const fs::path ruta = raiz_ / "grande.zip";
  std::vector<std::pair<std::string, std::string>> entradas;
  uint32_t x = 12345;
  // A fixed seed gives the same bytes on each run. The unsigned product wraps modulo 2^32, and the
  // top byte is taken because the low bits of such a generator repeat after a short period.
  auto aleatorio = [&x](size_t n) {
    std::string t(n, '\0');
    for (char& c : t) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    return t;
  };
  // Random bytes keep the archive large, as they hardly compress; the 300000 equal letters shrink
  // to very little and test the opposite case.
  entradas.emplace_back("uno.bin", aleatorio(150000));
  entradas.emplace_back("dos.txt", std::string(300000, 'a'));
  entradas.emplace_back("tres.bin", aleatorio(70000));
  entradas.emplace_back("Readme.TXT", "hello zip\r\n");
  zipFile z = zipOpen64(ruta.string().c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  for (size_t i = 0; i < entradas.size(); ++i) {
    // Even positions use level 0, which leaves the bytes uncompressed, and odd ones the default
    // level. So uno.bin and tres.bin are stored, while dos.txt and Readme.TXT are deflated.
    ASSERT_EQ(zipOpenNewFileInZip64(z, entradas[i].first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, i % 2 ? Z_DEFAULT_COMPRESSION : 0, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, entradas[i].second.data(), static_cast<unsigned>(entradas[i].second.size())),
              ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
  }
  // Closing writes the central directory, without which the file can't be read as a zip. The
  // length of the comment is a 16-bit field, so 60000 is close to the limit of 65535 and makes the
  // reader search far back for the end record.
  ASSERT_EQ(zipClose(z, std::string(60000, 'c').c_str()), ZIP_OK);

  struct Todo {
    std::vector<std::string> nombres, datos;
  } todo;
  // The lambda captures nothing, like the plain function Recibe, and reaches its state through
  // contexto.
  auto recibe = [](void* contexto, const DString&, const DString& nombre, int32_t tamanyo, const unsigned char* d) {
    auto* t = static_cast<Todo*>(contexto);
    t->nombres.push_back(S(nombre));
    t->datos.emplace_back(reinterpret_cast<const char*>(d), static_cast<size_t>(tamanyo));
  };
  EXPECT_EQ(Recorre_Zip(Sistema(ruta), &todo, recibe), 4);
  ASSERT_EQ(todo.nombres.size(), entradas.size());
  for (size_t i = 0; i < entradas.size(); ++i) {
    EXPECT_EQ(todo.nombres[i], entradas[i].first);
    // Compared with EXPECT_TRUE so that a failure prints the entry's name and not hundreds of
    // thousands of bytes.
    EXPECT_TRUE(todo.datos[i] == entradas[i].second) << entradas[i].first;
  }
  Vector<DString> nombres(0, 10, true);
  ASSERT_TRUE(Lista_Zip(Sistema(ruta), nombres));
  EXPECT_EQ(nombres.Numero(), 4);
  // The third entry is taken before the first, and by a name in another case, so a lookup can't
  // depend on the order of earlier calls.
  ASSERT_TRUE(Extrae_De_Zip(Sistema(ruta), DString("TRES.BIN"), Sistema(salida_ / "t.bin"), false));
  EXPECT_TRUE(Lee(salida_ / "t.bin") == entradas[2].second);
  ASSERT_TRUE(Extrae_De_Zip(Sistema(ruta), DString("uno.bin"), Sistema(salida_ / "u.bin"), false));
  EXPECT_TRUE(Lee(salida_ / "u.bin") == entradas[0].second);
}

// The program folder of the tests, with its temp subfolder.
class ProgramaTemporal {
 public:
  // The old program folder is saved before set_program_folder replaces it, and "temp" exists by
  // the time the new one takes effect.
  explicit ProgramaTemporal(const fs::path& carpeta) : anterior_(plat::program_folder()), carpeta_(carpeta) {
    fs::create_directories(carpeta / "temp");
    plat::set_program_folder(carpeta.string());
  }
  // Declare this object before any TArchivoEnZip in the same scope: destruction runs in reverse,
  // so the extracted files go while the program folder is still the test's own.
  ~ProgramaTemporal() { plat::set_program_folder(anterior_); }
  fs::path Temp() const { return carpeta_ / "temp"; }

 private:
  std::string anterior_;
  fs::path carpeta_;
};

TEST_F(ArchivosTest, AFileInsideAnArchiveIsTakenOutForItsLifetime) {
  ProgramaTemporal programa(raiz_ / "program");
  // The copy is named set.zip and no folder "set" exists, so the path "set/Readme.TXT" can be
  // resolved only through the added extension.
  fs::copy_file(fs::path(LURMA_TEST_DATA) / "archives" / "simbolos.zip", raiz_ / "set.zip");
  {
    // The archive named as a folder, its extension added.
    TArchivoEnZip a(Sistema(raiz_ / "set" / "Readme.TXT"), true);
    ASSERT_TRUE(a.extraido);
    // The temporary name is "temp" plus the entry's extension in its own case, and ruta_en_zip
    // shows the path with ".zip" filled in.
    EXPECT_EQ(S(a.fichero_temporal), S(Sistema(programa.Temp() / "temp.TXT")));
    EXPECT_EQ(S(a.ruta_en_zip), S(Sistema(raiz_ / "set.zip" / "Readme.TXT")));
    EXPECT_EQ(Lee(programa.Temp() / "temp.TXT"), "hello zip\r\n");
    {
      // A second file of the same extension while the first is in use.
      TArchivoEnZip b(Sistema(raiz_ / "set.zip" / "vacio.txt"), false);
      ASSERT_TRUE(b.extraido);
      // Only the difference is checked, not the second name itself, because the first file must
      // stay untouched while a is alive.
      EXPECT_NE(S(b.fichero_temporal), S(a.fichero_temporal));
      EXPECT_EQ(Lee(programa.Temp() / "temp.TXT"), "hello zip\r\n");
    }
    // Leaving the inner block destroyed b, which removed its own file and left that of a.
    EXPECT_EQ(Nombres_En(programa.Temp()), std::set<std::string>{"temp.TXT"});
  }
  EXPECT_TRUE(fs::is_empty(programa.Temp()));

  struct Caso {
    fs::path ruta;
    bool anyade;
  };
  // Three ways to fail: the extension is missing and may not be added, the entry is not in the
  // archive, and a path that already ends in ".tar" is not turned into set.zip.
  for (const Caso& c : {Caso{raiz_ / "set" / "Readme.TXT", false}, Caso{raiz_ / "set.zip" / "missing.txt", false},
                        Caso{raiz_ / "set.tar" / "Readme.TXT", true}}) {
    TArchivoEnZip z(Sistema(c.ruta), c.anyade);
    EXPECT_FALSE(z.extraido) << c.ruta;
    // After a failure the path is empty, so a caller can't mistake an old name for an extracted
    // file.
    EXPECT_TRUE(z.fichero_temporal.Es_Vacia());
  }
  EXPECT_TRUE(fs::is_empty(programa.Temp()));
}

// A file taken out is written to a new file no one can guess: a link
// planted at the old fixed name ("temp.TXT.$$$" in the temp folder) is
// never written through.
TEST_F(ArchivosTest, TakingOutNeverWritesThroughALinkAtTheTemporaryName) {
  ProgramaTemporal programa(raiz_ / "program");
  fs::copy_file(fs::path(LURMA_TEST_DATA) / "archives" / "simbolos.zip", raiz_ / "set.zip");
  { std::ofstream(raiz_ / "victima") << "intacta"; }
  // Writing through this link would replace the text of "victima", which is how the test would
  // notice it.
  fs::create_symlink(raiz_ / "victima", programa.Temp() / "temp.TXT.$$$");
  TArchivoEnZip a(Sistema(raiz_ / "set.zip" / "Readme.TXT"), false);
  ASSERT_TRUE(a.extraido);
  EXPECT_EQ(Lee(programa.Temp() / "temp.TXT"), "hello zip\r\n");
  EXPECT_EQ(Lee(raiz_ / "victima"), "intacta");
  // The link is still in place afterwards: the extraction neither used it nor deleted it.
  EXPECT_EQ(Nombres_En(programa.Temp()), (std::set<std::string>{"temp.TXT", "temp.TXT.$$$"}));
}

// ---------------------------------------------------------------- tar.gz

class RegistroMemoria : public TRegistraBase {
 public:
  // exchange installs this log and returns the previous one in one step. The destructor puts that
  // one back, so instances have to be nested.
  RegistroMemoria() { anterior_ = Registro_Global.exchange(this); }
  ~RegistroMemoria() override { Registro_Global.store(anterior_); }
  TRegistraBase& Escribe(const DString& texto, bool) override {
    entradas.emplace_back(texto.Cadena());
    return *this;
  }
  std::vector<std::string> entradas;

 private:
  TRegistraBase* anterior_ = nullptr;
};

TEST_F(ArchivosTest, TarEntriesLandInTheDestinationByTheirNamePart) {
  RegistroMemoria registro;
  ASSERT_TRUE(Extrae_TarGz(Fixture("simbolos.tar.gz"), Sistema(salida_)));
  std::string a_bmp;
  // Two runs of 256 byte values and "end" make 515 bytes, 3 more than one 512-byte tar block. The
  // padding of the second block must not reach the file, and zero bytes must survive.
  for (int i = 0; i < 2; ++i)
    for (int b = 0; b < 256; ++b) a_bmp += static_cast<char>(b);
  a_bmp += "end";
  EXPECT_EQ(Lee(salida_ / "a.bmp"), a_bmp);
  EXPECT_EQ(Lee(salida_ / "x.txt"), "escape\n");
  EXPECT_EQ(Lee(salida_ / "y.txt"), "absolute\n");
  // Exactly one block, so no padding follows and the next header comes at once.
  EXPECT_EQ(Lee(salida_ / "b512.txt"), std::string(512, 'b'));
  // Folders, links, empty files and the name ".." are skipped; the long name
  // comes whole from its long-name entry. Nothing is written outside.
  EXPECT_EQ(Nombres_En(salida_), (std::set<std::string>{"a.bmp", "x.txt", "y.txt", "b512.txt",
                                                         std::string(120, 'n') + ".txt"}));
  // An entry that climbed out of the destination with ".." would show up here, beside "out".
  EXPECT_EQ(Nombres_En(raiz_), std::set<std::string>{"out"});

  // With at least 7 entries the first five and the last two can't overlap. What lies between them
  // is left unchecked.
  ASSERT_GE(registro.entradas.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(registro.entradas.begin(), registro.entradas.begin() + 5),
            (std::vector<std::string>{"tgz1", "tgz2", "tgz3", "tgz4", "tgz5"}));
  EXPECT_EQ(std::vector<std::string>(registro.entradas.end() - 2, registro.entradas.end()),
            (std::vector<std::string>{"tgz7", "tgz8"}));
}

// GNU and POSIX tar write UTF-8 names, and longer ones than a header holds
// in an entry of their own.
TEST_F(ArchivosTest, TarNamesAreUtf8AndMayBeLong) {
  for (const char* archivo : {"nombres_gnu.tar.gz", "nombres_pax.tar.gz"}) {
    SCOPED_TRACE(archivo);
    // stem is applied twice because the name has two extensions: "nombres_gnu.tar.gz" becomes
    // "nombres_gnu.tar" and then "nombres_gnu".
    fs::path carpeta = raiz_ / fs::path(archivo).stem().stem();
    fs::create_directory(carpeta);
    ASSERT_TRUE(Extrae_TarGz(Fixture(archivo), Sistema(carpeta)));
    // 146 letters and ".txt" make 150 characters, more than the 100 bytes of the name field in a
    // tar header.
    const std::string largo = std::string(146, 'l').append(".txt");
    EXPECT_EQ(Nombres_En(carpeta), (std::set<std::string>{"\xC3\xB1" "and\xC3\xBA_\xC3\xA9.txt", largo, "x"}));
    EXPECT_EQ(Lee(carpeta / "\xC3\xB1" "and\xC3\xBA_\xC3\xA9.txt"), "utf8\n");
    EXPECT_EQ(Lee(carpeta / largo), "largo\n");
    EXPECT_EQ(Lee(carpeta / "x"), "fuera\n");
  }
  EXPECT_EQ(Nombres_En(raiz_), (std::set<std::string>{"nombres_gnu", "nombres_pax", "out"}));
}

TEST_F(ArchivosTest, ATruncatedTarKeepsTheFilesWrittenWhole) {
  // No end blocks after two whole files.
  EXPECT_FALSE(Extrae_TarGz(Fixture("sin_fin.tar.gz"), Sistema(salida_)));
  EXPECT_EQ(Lee(salida_ / "a.txt"), "first\n");
  EXPECT_EQ(Lee(salida_ / "b.txt"), "second\n");

  // Data cut in the middle of the second file: no partial file is left, and
  // an older file of that name stays as it was.
  fs::path otra = raiz_ / "cut";
  fs::create_directory(otra);
  // Placed under the name of the entry that is cut, to show that the old content is replaced only
  // once the new one is whole.
  std::ofstream(otra / "b.txt", std::ios::binary) << "older";
  EXPECT_FALSE(Extrae_TarGz(Fixture("cortado.tar.gz"), Sistema(otra)));
  EXPECT_EQ(Lee(otra / "a.txt"), "first\n");
  EXPECT_EQ(Lee(otra / "b.txt"), "older");
  EXPECT_EQ(Nombres_En(otra), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST_F(ArchivosTest, TarFailuresReturnFalse) {
  EXPECT_FALSE(Extrae_TarGz(Fixture("missing.tar.gz"), Sistema(salida_)));
  // The archive is good here; the missing destination folder alone makes the call fail, and it is
  // not created.
  EXPECT_FALSE(Extrae_TarGz(Fixture("simbolos.tar.gz"), Sistema(salida_ / "none")));
  EXPECT_TRUE(fs::is_empty(salida_));
}

// ---------------------------------------------------------------- blocks

std::vector<unsigned char> Comprime(const std::string& datos) {
  // compressBound gives the worst-case size. compress reads n as the room available and sets it to
  // the bytes written, so the vector is cut to n afterwards.
  uLongf n = compressBound(datos.size());
  std::vector<unsigned char> salida(n);
  EXPECT_EQ(compress(salida.data(), &n, reinterpret_cast<const Bytef*>(datos.data()), datos.size()), Z_OK);
  salida.resize(n);
  return salida;
}

TEST(Descomprime, BlocksAreUnpackedIntoACallersBuffer) {
  std::string original;
  for (int i = 0; i < 5000; ++i) original += static_cast<char>('a' + i % 23);
  std::vector<unsigned char> bloque = Comprime(original);

  std::vector<char> salida(original.size() + 100, 0);
  // n works both ways: the room in the output block on entry and the unpacked size on return. It
  // has to be set again before each call.
  uint32_t n = static_cast<uint32_t>(salida.size());
  ASSERT_TRUE(Descomprime(bloque.data(), static_cast<uint32_t>(bloque.size()), salida.data(), n));
  EXPECT_EQ(n, original.size());
  EXPECT_EQ(std::string(salida.data(), n), original);

  // A block of exactly the unpacked size is enough; one byte less, below, makes the call fail.
  n = static_cast<uint32_t>(original.size());
  EXPECT_TRUE(Descomprime_Buffer(nullptr, bloque.data(), static_cast<uint32_t>(bloque.size()), salida.data(), n));

  // Too small an output block, damaged and cut data.
  n = static_cast<uint32_t>(original.size() - 1);
  EXPECT_FALSE(Descomprime(bloque.data(), static_cast<uint32_t>(bloque.size()), salida.data(), n));
  std::vector<unsigned char> danyado = bloque;
  // XOR with a non-zero value is sure to change the byte, whatever it was.
  danyado[danyado.size() / 2] ^= 0x55;
  n = static_cast<uint32_t>(salida.size());
  EXPECT_FALSE(Descomprime(danyado.data(), static_cast<uint32_t>(danyado.size()), salida.data(), n));
  n = static_cast<uint32_t>(salida.size());
  EXPECT_FALSE(Descomprime(bloque.data(), static_cast<uint32_t>(bloque.size() / 2), salida.data(), n));
}

TEST(Descomprime, WithoutTheLibraryEveryBlockFails) {
  std::vector<unsigned char> bloque = Comprime("some text to pack");
  char salida[64];
  uint32_t n = sizeof salida;
  // The setting outlives the test, so it has to be undone below before the threads start.
  Fija_Zlib_Ausente(true);
  EXPECT_FALSE(Carga_Zlib());
  EXPECT_FALSE(Descomprime(bloque.data(), static_cast<uint32_t>(bloque.size()), salida, n));
  // A failed call leaves the size as the caller set it.
  EXPECT_EQ(n, sizeof salida);
  unsigned long m = sizeof salida;
  // These two return zlib's own codes and not a bool, hence the comparison with Z_OK.
  EXPECT_NE(Zlib_Uncompress(reinterpret_cast<unsigned char*>(salida), &m, bloque.data(), bloque.size()), Z_OK);
  EXPECT_NE(Zlib_Compress(reinterpret_cast<unsigned char*>(salida), &m, bloque.data(), bloque.size()), Z_OK);
  Fija_Zlib_Ausente(false);

  // The binding is made once, also when many threads need it first at once.
  std::vector<std::thread> hilos;
  // One int per thread: distinct elements can be written at the same time without a lock, which
  // would not hold for std::vector<bool>.
  std::vector<int> bien(8, 0);
  // h is captured by value because the loop changes it. The rest is captured by reference and
  // outlives the threads, as they are joined before it goes.
  for (int h = 0; h < 8; ++h)
    hilos.emplace_back([&, h] {
      char s[64];
      for (int i = 0; i < 50; ++i) {
        uint32_t k = sizeof s;
        // "some text to pack" has 17 characters, so a call counts only if both its result and its
        // size are right.
        if (Descomprime(bloque.data(), static_cast<uint32_t>(bloque.size()), s, k) && k == 17) ++bien[h];
      }
    });
  for (auto& h : hilos) h.join();
  EXPECT_EQ(bien, std::vector<int>(8, 50));
}

TEST_F(ArchivosTest, EveryOperationFailsWhenTheLibraryCheckSaysNo) {
  // Static because a lambda without captures can't reach a local variable. It is set to zero apart
  // from its definition, so a repeated run in the same process starts afresh.
  static int preguntas;
  preguntas = 0;
  Pon_Existe_DLL_Zlib([](const char* libreria, const char* formato, DString&) {
    EXPECT_STREQ(libreria, "zlibce.dll");
    EXPECT_STREQ(formato, "Error: DLL not found %s");
    ++preguntas;
    return false;
  });
  Vector<DString> nombres(10, 10, true);
  EXPECT_FALSE(Lista_Zip(Fixture("simbolos.zip"), nombres));
  EXPECT_FALSE(Extrae_De_Zip(Fixture("simbolos.zip"), DString("Readme.TXT"), Sistema(salida_ / "r"), true));
  Recibido r;
  EXPECT_EQ(Recorre_Zip(Fixture("simbolos.zip"), &r, &Recibe), 0);
  EXPECT_FALSE(Extrae_TarGz(Fixture("simbolos.tar.gz"), Sistema(salida_)));
  // Comprime calls zlib directly and does not go through the check, so it adds nothing to the
  // count.
  std::vector<unsigned char> bloque = Comprime("x");
  char s[8];
  uint32_t n = sizeof s;
  EXPECT_FALSE(Descomprime(bloque.data(), static_cast<uint32_t>(bloque.size()), s, n));
  // One question for each of the five operations: list, extract, walk, tar.gz and block. The
  // fixture's TearDown removes the check again.
  EXPECT_EQ(preguntas, 5);
  EXPECT_TRUE(fs::is_empty(salida_));
}

}  // namespace
