/*
 * Checks which shared objects plat::load_library accepts and what error it leaves for the others.
 * A copy of the system's zlib is loaded first as the good case, then damaged, opened to other
 * users or put in an open folder to make the bad ones. The error code and text describe the latest
 * load, so they are read right after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/carpeta_temporal.h"
#include "platform/files/library.h"

namespace {

namespace fs = std::filesystem;

// A real shared object of this machine owned by whoever runs the tests: a
// copy of the system's zlib.
std::string Copia_Zlib(const CarpetaTemporal& t, const std::string& nombre) {
  // The usual places of zlib differ between distributions; the first that exists is used, and an
  // empty result tells the test to skip.
  for (const char* z : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1", "/lib64/libz.so.1",
                        "/usr/lib/libz.so.1"})
    if (fs::exists(z)) {
      fs::copy_file(z, t.en(nombre));
      // copy_file carries the mode over from the source, so it is set to 0700 here whatever the
      // system's file had.
      fs::permissions(t.en(nombre), fs::perms::owner_all);
      return t.en(nombre);
    }
  return std::string();
}

TEST(PlatLibraryTrust, LoadsOnlyTrustedSharedObjectsAndSaysWhy) {
  CarpetaTemporal t;
  std::string zlib = Copia_Zlib(t, "libz_copia.so");
  if (zlib.empty()) GTEST_SKIP() << "no zlib to copy";
  void* h = plat::load_library(zlib);
  ASSERT_NE(h, nullptr) << plat::last_library_error();
  EXPECT_EQ(plat::last_library_error_code(), 0u);
  EXPECT_NE(plat::find_symbol(h, "crc32"), nullptr);
  plat::free_library(h);

  // A truncated copy: an ELF shared object header, but nothing the loader can map.
  std::string corta = t.en("corta.so");
  {
    // 256 bytes hold the whole ELF header, 64 bytes in a 64-bit object, so the file passes as a
    // library and fails only when mapped. That separates kLibraryLoadFailed from
    // kLibraryBadFormat.
    std::ifstream f(zlib, std::ios::binary);
    std::string cabeza(256, '\0');
    f.read(cabeza.data(), 256);
    std::ofstream(corta, std::ios::binary) << cabeza;
  }
  t.escribe("texto.so", "not a library at all");
  fs::copy_file(zlib, t.en("abierta.so"));
  fs::permissions(t.en("abierta.so"), fs::perms::owner_all | fs::perms::others_write);
  fs::create_directory(t.en("carpeta.so"));
  fs::create_directory(t.en("publica"));
  fs::copy_file(zlib, t.en("publica/libz.so"));
  // The file inside is not the problem here: a folder anyone can write to lets others swap the
  // file, so the folder's mode counts too.
  fs::permissions(t.en("publica"), fs::perms::all);
  fs::create_symlink(t.en("abierta.so"), t.en("enlace.so"));

  struct Caso {
    std::string ruta;
    uint32_t codigo;
  } casos[] = {
      {t.en("no_existe.so"), plat::kLibraryFileNotFound},
      {t.en("falta/no_existe.so"), plat::kLibraryFileNotFound},
      {"libz_copia.so", plat::kLibraryRefused},  // relative: never searched for
      {t.en("texto.so"), plat::kLibraryBadFormat},
      {corta, plat::kLibraryLoadFailed},
      {t.en("abierta.so"), plat::kLibraryRefused},
      {t.en("enlace.so"), plat::kLibraryRefused},  // the target counts
      {t.en("carpeta.so"), plat::kLibraryRefused},
      {t.en("publica/libz.so"), plat::kLibraryRefused},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(plat::load_library(c.ruta), nullptr) << c.ruta;
    EXPECT_EQ(plat::last_library_error_code(), c.codigo) << c.ruta;
    EXPECT_FALSE(plat::last_library_error().empty()) << c.ruta;
  }
  // The program's own path form works the same.
  std::string sistema = zlib;
  for (char& ch : sistema)
    if (ch == '/') ch = '\\';
  h = plat::load_library(sistema);
  EXPECT_NE(h, nullptr);
  plat::free_library(h);
  fs::permissions(t.en("publica"), fs::perms::owner_all);
}

}  // namespace
