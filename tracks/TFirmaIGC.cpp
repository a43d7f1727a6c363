/*
 * Builds and checks the closing G record of an IGC file. Bytes go into a running MD5 as they are
 * written, directly or through the hook; the record text comes from a copy of that state to which
 * the key is added last. Checking repeats the same calculation over the given bytes and compares
 * the digits.
 */
#include "tracks/TFirmaIGC.h"

#include <cstring>
#include <mutex>
#include <string>

#include "base/ajustes/TConfig.h"
#include "platform/files/files.h"
#include "platform/files/secret_store.h"

namespace {

constexpr char kEtiqueta[] = "GAA23DE96";
constexpr char kEtiquetaAntigua[] = "GAA23DE95";
constexpr int kBytesClave = 18;
const char kHex[] = "0123456789ABCDEF";
// The secret store's name of the key when no settings object is loaded.
constexpr char kNombreClave[] = "Tracks/IGC_Security_Key";
// The literal's size includes its terminating NUL, hence the minus 1.
static_assert(sizeof Clave_Fija_IGC - 1 == kBytesClave, "the fixed key is 18 bytes");

// Accepts exactly 36 digits in either case; "4C" gives 4 * 16 + 12 = 76. On a bad digit the bytes
// before it are already written, so the caller must fill the whole key again.
bool Hex_a_Bytes(const char* texto, unsigned char clave[kBytesClave]) {
  if (!texto || std::strlen(texto) != 2 * kBytesClave) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (int i = 0; i < kBytesClave; ++i) {
    const int a = nibble(texto[2 * i]), b = nibble(texto[2 * i + 1]);
    if (a < 0 || b < 0) return false;
    clave[i] = static_cast<unsigned char>(a * 16 + b);
  }
  return true;
}

void Digitos(const unsigned char* bytes, int n, std::string& texto) {
  for (int i = 0; i < n; ++i) {
    texto += kHex[bytes[i] >> 4];
    texto += kHex[bytes[i] & 15];
  }
}

std::mutex& Bloqueo_Clave() {
  static std::mutex m;
  return m;
}

}  // namespace

bool Clave_Firma_IGC(unsigned char clave[18]) {
  // Held for the whole lookup, so calls from several threads take turns reading the setting or the
  // store.
  std::lock_guard<std::mutex> bloqueo(Bloqueo_Clave());
  std::string guardada;
  if (Config_Global) {
    guardada = Config_Global->Tracks_IGC_Security_Key.Valor().Cadena();
  } else if (!plat::secrets().read(kNombreClave, guardada)) {
    guardada.clear();
  }
  if (Hex_a_Bytes(guardada.c_str(), clave)) return true;
  // No key of 36 digits set: the fixed text, the same on every installation.
  std::memcpy(clave, Clave_Fija_IGC, kBytesClave);
  return true;
}

TFirmaIGC::TFirmaIGC() { MD5Init(&contexto); }

TFirmaIGC::~TFirmaIGC() { std::memset(&contexto, 0, sizeof contexto); }

void TFirmaIGC::Anyade(const void* datos, int64_t n) {
  if (n > 0) bytes += n;
  // The test on `n` also keeps a negative count from turning into a huge size_t.
  if (n > 0) MD5Update(&contexto, static_cast<const unsigned char*>(datos), static_cast<size_t>(n));
}

void TFirmaIGC::Texto_Registro(DString& texto) const {
  // MD5Final ends the state it is given, so it works on a copy and `contexto` can go on taking
  // bytes.
  TContextoMD5 copia = contexto;
  unsigned char clave[kBytesClave];
  if (!Clave_Firma_IGC(clave)) std::memset(clave, 0, sizeof clave);
  MD5Update(&copia, clave, sizeof clave);
  std::memset(clave, 0, sizeof clave);
  unsigned char digest[16];
  MD5Final(digest, &copia);
  std::string t(kEtiqueta);
  Digitos(digest, 16, t);
  texto = t.c_str();
}

bool TFirmaIGC::Es_Registro_Propio(const DString& registro) {
  return registro.Compara_N(kEtiqueta, 9) == 0 || registro.Compara_N(kEtiquetaAntigua, 9) == 0;
}

bool TFirmaIGC::Comprueba(const void* bytes, int64_t n, const DString& registro) {
  // Only the current label can be verified, although Es_Registro_Propio also recognises the older
  // one.
  if (registro.Compara_N(kEtiqueta, 9) != 0) return false;
  std::string digitos;
  // Joined lines carry their own leading G and line ends. G is not a hexadecimal digit, so
  // dropping it loses nothing. The later comparison is exact, so lower-case digits do not match.
  for (const char* p = registro.Cadena() + 9; *p; ++p)
    if (*p != 'G' && *p != '\r' && *p != '\n' && *p != '\t' && *p != ' ') digitos += *p;
  TFirmaIGC firma;
  firma.Anyade(bytes, n);
  DString esperado;
  firma.Texto_Registro(esperado);
  return digitos == esperado.Cadena() + 9;
}

void Gancho_Firma_IGC(void* contexto, const void* bloque, int64_t n) {
  // `contexto` must point to a TFirmaIGC that outlives the writing.
  static_cast<TFirmaIGC*>(contexto)->Anyade(bloque, n);
}
