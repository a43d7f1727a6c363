/*
 * Reads zip archives through minizip in three ways: extracting one entry to a file, handing
 * entries in memory to a callback, and listing the entry names. Each operation makes the library
 * check first and then opens the archive with TZipAbierto, whose destructor closes it on every
 * return path. The handle carries a current entry, so the code must position it before asking for
 * its information or opening its data. Names are converted between the program's ANSI text and the
 * OEM or UTF-8 text of the archive.
 */
#include "base/comprimidos/Extrae_De_Zip.h"

#include <unzip.h>

#include <memory>
#include <string>
#include <vector>

#include "base/comprimidos/Enlace_Zlib.h"
#include "base/comprimidos/TSalidaExtraida.h"
#include "base/comprimidos/Zip_Buffer.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"

namespace {

constexpr int kTrozoZip = 256000;
// Case-insensitive name comparison for unzLocateFile.
constexpr int kSinMayusculas = 2;
// General-purpose flag bit: the entry's name is UTF-8.
constexpr unsigned long kNombreUTF8 = 1ul << 11;

bool Solo_ASCII(const std::string& texto) {
  for (unsigned char c : texto)
    if (c >= 0x80) return false;
  return true;
}

// An open archive, read through the buffered file layer, closed when it
// goes out of scope.
class TZipAbierto {
 public:
  explicit TZipAbierto(const DString& archivo) {
    std::string nativa = plat::resolve_path(Texto_A_UTF8(archivo.Cadena()));
    zlib_filefunc64_def funciones = Funciones_Zip_Buffer();
    // A path that resolves to nothing leaves the handle null, as a failed open does; callers test
    // Zip() before using it.
    if (!nativa.empty()) zip_ = unzOpen2_64(nativa.c_str(), &funciones);
  }
  ~TZipAbierto() {
    if (zip_) unzClose(zip_);
  }
  TZipAbierto(const TZipAbierto&) = delete;
  TZipAbierto& operator=(const TZipAbierto&) = delete;
  unzFile Zip() const { return zip_; }

 private:
  unzFile zip_ = nullptr;
};

// The current entry's information and its name as stored.
bool Entrada_Actual(unzFile zip, unz_file_info64& info, std::string& nombre) {
  // The first call only learns the name's length, the second fetches the name into a buffer with
  // one more byte for the terminator: a 12-character name gets 13 bytes.
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  std::vector<char> texto(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(zip, &info, texto.data(), static_cast<uLong>(texto.size()), nullptr, 0, nullptr, 0) !=
      UNZ_OK)
    return false;
  nombre.assign(texto.data(), info.size_filename);
  return true;
}

// A stored entry name as an ANSI text.
DString Nombre_ANSI(const unz_file_info64& info, const std::string& nombre) {
  std::string ansi = nombre;
  // ASCII names need no conversion. Others are decoded as UTF-8 (65001) when the entry's flag says
  // so, otherwise from the OEM code page (1), and then encoded in the ANSI code page (0).
  if (!Solo_ASCII(nombre)) ansi = plat::from_utf16(plat::to_utf16(nombre, (info.flag & kNombreUTF8) ? 65001 : 1), 0);
  DString texto;
  texto.Copia_N(ansi.c_str(), static_cast<int>(ansi.size()));
  return texto;
}

// Reads the current entry, already open, into `datos` (n bytes); true when
// exactly n bytes came and the CRC is right. Closes the entry.
bool Lee_Entrada_Entera(unzFile zip, unsigned char* datos, uint32_t n) {
  uint32_t leidos = 0;
  bool ok = true;
  while (leidos < n) {
    int r = unzReadCurrentFile(zip, datos + leidos, n - leidos);
    // Zero is a failure here too: the data ended before the n bytes expected.
    if (r <= 0) {
      ok = false;
      break;
    }
    leidos += static_cast<uint32_t>(r);
  }
  if (ok) {
    // Reading past the end lets the library check the CRC.
    unsigned char resto;
    if (unzReadCurrentFile(zip, &resto, 1) != 0) ok = false;
  }
  // Closing reports a CRC mismatch once all the data have been read, so its result counts as much
  // as the reads.
  if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
  return ok;
}

}  // namespace

bool Extrae_De_Zip(const DString& archivo, const DString& entrada, const DString& salida, bool primera_si_falta) {
  if (!Zlib_Permitida()) return false;
  TZipAbierto abierto(archivo);
  unzFile zip = abierto.Zip();
  if (!zip) return false;

  DString nombre = Nombre_Fichero(entrada);
  std::string ansi = nombre.Cadena();
  // The OEM spelling is tried first. The UTF-8 search below is only for non-ASCII names, since an
  // ASCII name has the same bytes in both.
  std::string oem = plat::from_utf16(plat::to_utf16(ansi, 0), 1);
  bool hallada = unzLocateFile(zip, oem.c_str(), kSinMayusculas) == UNZ_OK;
  if (!hallada && !Solo_ASCII(ansi)) {
    std::string utf8 = plat::to_utf8(ansi, 0);
    hallada = unzLocateFile(zip, utf8.c_str(), kSinMayusculas) == UNZ_OK;
  }
  if (!hallada) {
    // With `primera_si_falta`, the archive's first entry is taken whatever its name; otherwise a
    // missing name is a failure.
    if (!primera_si_falta || unzGoToFirstFile(zip) != UNZ_OK) return false;
  }

  unz_file_info64 info;
  std::string guardado;
  if (!Entrada_Actual(zip, info, guardado)) return false;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  TSalidaExtraida fichero;
  // Created only once the entry is open, so a missing or unreadable entry never gets as far as the
  // output.
  if (!fichero.Crea(salida)) {
    unzCloseCurrentFile(zip);
    return false;
  }
  std::unique_ptr<unsigned char[]> trozo(new unsigned char[kTrozoZip]);
  bool ok = true;
  uint64_t escritos = 0;
  for (;;) {
    // An entry of 600000 bytes comes as 256000, 256000 and 88000 bytes, and then 0 ends the loop.
    int r = unzReadCurrentFile(zip, trozo.get(), kTrozoZip);
    if (r == 0) break;
    if (r < 0 || !fichero.Escribe(trozo.get(), static_cast<size_t>(r))) {
      ok = false;
      break;
    }
    escritos += static_cast<uint64_t>(r);
  }
  // The library checks the CRC only when the whole declared size came: data
  // that end early are damaged too.
  if (escritos != info.uncompressed_size) ok = false;
  if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
  if (!ok) return false;  // the unfinished output is removed
  return fichero.Termina();
}

int Recorre_Zip(const DString& archivo, void* contexto, TFuncionRecorreZip funcion) {
  if (!Zlib_Permitida()) return 0;
  TZipAbierto abierto(archivo);
  unzFile zip = abierto.Zip();
  if (!zip) return 0;
  int entregadas = 0;
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    std::string nombre;
    // An entry that cannot be read is skipped without ending the walk, and is not counted.
    if (!Entrada_Actual(zip, info, nombre)) continue;
    // Tested on the 64-bit size, before it is narrowed to 32 bits for the allocation. Entries
    // without data, such as folders, are passed over.
    if (info.uncompressed_size >= kMaximoEntradaRecorrida || info.uncompressed_size == 0) continue;
    if (unzOpenCurrentFile(zip) != UNZ_OK) continue;
    uint32_t n = static_cast<uint32_t>(info.uncompressed_size);
    std::unique_ptr<unsigned char[]> datos(new unsigned char[n]);
    if (!Lee_Entrada_Entera(zip, datos.get(), n)) continue;
    // The buffer is freed at the end of this turn, so the callback must copy whatever it wants to
    // keep.
    if (funcion) funcion(contexto, archivo, Nombre_ANSI(info, nombre), static_cast<int32_t>(n), datos.get());
    ++entregadas;
  }
  return entregadas;
}

bool Lista_Zip(const DString& archivo, Vector<DString>& nombres) {
  if (!Zlib_Permitida()) return false;
  TZipAbierto abierto(archivo);
  unzFile zip = abierto.Zip();
  if (!zip) return false;
  int encontradas = 0;
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    std::string nombre;
    // Unlike Recorre_Zip, an unreadable entry ends the listing; the names already inserted stay,
    // and one is enough for a true result.
    if (!Entrada_Actual(zip, info, nombre)) break;
    nombres.Inserta(Nombre_ANSI(info, nombre));
    ++encontradas;
  }
  return encontradas > 0;
}
