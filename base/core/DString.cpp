#include "base/core/DString.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/core/Lanza_Error.h"
#include "platform/codepage.h"

int32_t Pagina_Codigos_Actual = 0;

namespace {

constexpr int kCabecera = 16;  // four 32-bit words before the characters
static_assert(kCabecera == 4 * sizeof(int32_t));

unsigned char U(char c) { return static_cast<unsigned char>(c); }

// Allocation of a buffer of `capacidad` character positions: header,
// characters and two spare bytes, all zeroed.
char* Nuevo_Buffer(int64_t capacidad) {
  if (capacidad > INT32_MAX - kCabecera - 2) throw std::bad_alloc();
  void* bloque = std::calloc(1, static_cast<size_t>(kCabecera + capacidad + 2));
  if (!bloque) throw std::bad_alloc();
  return static_cast<char*>(bloque) + kCabecera;
}

void Libera_Buffer(char* p) {
  if (p) std::free(p - kCabecera);
}

// Integer conversion of the C library (leading blanks, sign, digits),
// clamped to the 32-bit range.
int32_t Entero_Decimal(const char* texto) {
  errno = 0;
  long long v = std::strtoll(texto, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// "%X" of the C library: blanks, an optional sign, an optional 0x, hex
// digits; the magnitude saturates at 32 bits and is taken as a 32-bit word.
int32_t Entero_Hexadecimal(const char* texto) {
  while (std::isspace(U(*texto))) ++texto;
  bool negativo = false;
  if (*texto == '-' || *texto == '+') negativo = *texto++ == '-';
  if (texto[0] == '0' && (texto[1] == 'x' || texto[1] == 'X') && std::isxdigit(U(texto[2]))) texto += 2;
  uint64_t v = 0;
  for (; std::isxdigit(U(*texto)); ++texto) {
    int d = std::isdigit(U(*texto)) ? *texto - '0' : std::toupper(U(*texto)) - 'A' + 10;
    v = v * 16 + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
  }
  uint32_t w = static_cast<uint32_t>(v);
  if (negativo) w = 0u - w;
  return static_cast<int32_t>(w);
}

}  // namespace

// ---------------------------------------------------------------- storage

const char* DString::Cadena_Vacia() {
  static const char vacia[1] = {0};
  return vacia;
}

DString::DString(const char* texto) {
  if (!texto) return;
  int n = static_cast<int>(std::strlen(texto));
  Reserva(n);
  std::memcpy(p_, texto, static_cast<size_t>(n) + 1);
}

DString::DString(const DString& otro) {
  if (!otro.p_) return;
  int n = otro.Longitud();
  Reserva(n);
  std::memcpy(p_, otro.p_, static_cast<size_t>(n) + 1);
  Cab()->pagina = otro.Cab()->pagina;
  Cab()->decimales = otro.Cab()->decimales;
}

DString::DString(DString&& otro) noexcept : p_(otro.p_) { otro.p_ = nullptr; }

DString::DString(const char16_t* texto) { Asigna_Wide(texto); }

DString::~DString() {
  Libera_Buffer(p_);
  p_ = nullptr;
}

void DString::Construye_Copia(const DString& otro) {
  if (this == &otro) return;
  if (otro.Es_Vacia()) {
    Libera_Buffer(p_);
    p_ = nullptr;
    return;
  }
  DString copia(otro);
  Libera_Buffer(p_);
  p_ = copia.p_;
  copia.p_ = nullptr;
}

DString& DString::operator=(const char* texto) {
  if (!texto || !*texto) {
    Vacia();
    return *this;
  }
  if (p_ && texto >= p_ && texto < p_ + Capacidad() + 2) {
    // The source lies in this buffer, which may move while growing.
    std::string copia(texto);
    return *this = copia.c_str();
  }
  int n = static_cast<int>(std::strlen(texto));
  Reserva(n + 1);
  std::memcpy(p_, texto, static_cast<size_t>(n) + 1);
  return *this;
}

DString& DString::operator=(const DString& otro) {
  if (this == &otro) return *this;
  return *this = otro.p_;
}

DString& DString::operator=(DString&& otro) noexcept {
  if (this != &otro) {
    Libera_Buffer(p_);
    p_ = otro.p_;
    otro.p_ = nullptr;
  }
  return *this;
}

DString& DString::operator=(const char16_t* texto) { return Asigna_Wide(texto); }

void DString::Reserva(int n) {
  if (n < 0) return;
  if (!p_) {
    p_ = Nuevo_Buffer(static_cast<int64_t>(n) + 13);
    *Cab() = {0, 1, n + 13, -1};
    return;
  }
  int64_t necesario = static_cast<int64_t>(n) + 2;
  int capacidad = Cab()->capacidad;
  if (necesario <= capacidad) return;
  int64_t nueva = necesario * 3 / 2 + 11;
  char* q = Nuevo_Buffer(nueva);
  std::memcpy(q - kCabecera, p_ - kCabecera, static_cast<size_t>(kCabecera + capacidad));
  Libera_Buffer(p_);
  p_ = q;
  Cab()->capacidad = static_cast<int32_t>(nueva);
}

void DString::Reserva_Limite(int n) {
  Reserva(n);
  if (p_) Cab()->limite = n;
}

void DString::Vacia() {
  if (p_) p_[0] = 0;
}

void DString::Limpia() {
  Reserva(0);
  p_[0] = 0;
}

int DString::Longitud() const { return p_ ? static_cast<int>(std::strlen(p_)) : 0; }
int DString::Capacidad() const { return p_ ? Cab()->capacidad : 0; }
int DString::Limite() const { return p_ ? Cab()->limite : -1; }
int DString::Decimales() const { return p_ ? Cab()->decimales : 1; }

// ---------------------------------------------------------------- comparison

int DString::Compara(const char* texto) const {
  bool vacia = Es_Vacia();
  if (!texto || !*texto) return vacia ? 0 : 1;
  if (vacia) return -1;
  return std::strcmp(p_, texto);
}

int DString::Compara_N(const char* texto, int n) const {
  bool vacia = Es_Vacia();
  if (!texto) return vacia ? 0 : 1;
  if (vacia) return 1;
  return std::strncmp(p_, texto, n > 0 ? static_cast<size_t>(n) : 0);
}

// ---------------------------------------------------------------- appending

void DString::Anyade(const char* texto, int n) {
  if (n <= 0) return;
  int largo = Longitud();
  if (p_ && texto >= p_ && texto < p_ + Capacidad() + 2) {
    std::string copia(texto, static_cast<size_t>(n));
    Anyade(copia.data(), n);
    return;
  }
  Reserva(largo + n);
  std::memcpy(p_ + largo, texto, static_cast<size_t>(n));
  p_[largo + n] = 0;
}

DString& DString::operator+=(const char* texto) {
  if (texto) Anyade(texto, static_cast<int>(std::strlen(texto)));
  return *this;
}

DString& DString::operator+=(const DString& otro) {
  Anyade(otro.Cadena(), otro.Longitud());
  return *this;
}

DString& DString::operator+=(char c) {
  if (c) Anyade(&c, 1);
  return *this;
}

DString& DString::operator+=(long long valor) {
  char cifras[24];
  int n = std::snprintf(cifras, sizeof cifras, "%lld", valor);
  Anyade(cifras, n);
  return *this;
}

DString& DString::operator+=(int valor) { return *this += static_cast<long long>(valor); }
DString& DString::operator+=(long valor) { return *this += static_cast<long long>(valor); }
// The 32-bit integer-to-text conversion reads an unsigned word as signed.
DString& DString::operator+=(unsigned valor) { return *this += static_cast<long long>(static_cast<int32_t>(valor)); }
DString& DString::operator+=(unsigned long valor) { return *this += static_cast<long long>(valor); }
DString& DString::operator+=(unsigned long long valor) { return *this += static_cast<long long>(valor); }
DString& DString::operator+=(short valor) { return *this += static_cast<long long>(valor); }
DString& DString::operator+=(unsigned short valor) { return *this += static_cast<long long>(valor); }
DString& DString::operator+=(bool valor) { return *this += static_cast<long long>(valor ? 1 : 0); }

DString& DString::operator+=(double valor) {
  int d = Decimales();
  if (valor < 0) {
    *this += '-';
    valor = -valor;
  }
  double entera = std::trunc(valor);
  char cifras[400];
  int n = std::snprintf(cifras, sizeof cifras, "%.0f", entera);
  Anyade(cifras, n);
  if (d < 0) d = 1;
  if (d == 0 || !std::isfinite(valor)) return *this;
  *this += '.';
  // Digits are truncated, not rounded; the margin only absorbs the binary
  // representation error (0.3 is 0.29999... in binary and must give "3").
  double fraccion = valor - entera;
  double margen = std::max(1e-9, valor * 1e-15);
  for (int i = 0; i < d; ++i) {
    fraccion *= 10;
    margen *= 10;
    int cifra = static_cast<int>(fraccion + std::min(margen, 0.5));
    if (cifra > 9) cifra = 9;
    if (cifra < 0) cifra = 0;
    *this += static_cast<char>('0' + cifra);
    fraccion -= cifra;
    if (fraccion < 0) fraccion = 0;
  }
  return *this;
}

DString& DString::operator+=(float valor) { return *this += static_cast<double>(valor); }

DString DString::operator+(const DString& otro) const {
  DString r(*this);
  r += otro;
  return r;
}

DString DString::operator+(const char* texto) const {
  DString r(*this);
  r += texto;
  return r;
}

DString DString::operator+(char c) const {
  DString r(*this);
  r += c;
  return r;
}

// ---------------------------------------------------------------- numbers

int DString::A_Entero() const {
  if (Es_Vacia()) return 0;
  if (p_[0] == '0' && p_[1] == 'x') return Entero_Hexadecimal(p_ + 2);
  return Entero_Decimal(p_);
}

int DString::Hex_a_Entero() const {
  if (Es_Vacia()) return 0;
  return Entero_Hexadecimal(p_);
}

double DString::A_Real(bool coma) const {
  if (Es_Vacia()) return 0;
  return Texto_a_Real(p_, coma);
}

double Texto_a_Real(const char* texto, bool coma) {
  if (!texto) return 0;
  while (*texto == ' ' || *texto == '\t') ++texto;
  bool negativo = false;
  if (*texto == '-') {
    negativo = true;
    ++texto;
  }
  errno = 0;
  double valor = static_cast<double>(std::strtoll(texto, nullptr, 10));
  const char* punto = std::strpbrk(texto, coma ? ".," : ".");
  if (punto) {
    double decimales = 0;
    double divisor = 1;
    for (const char* q = punto + 1; Es_Digito(*q); ++q) {
      if (divisor < 1e300) {  // further digits no longer change a double
        decimales = decimales * 10 + (*q - '0');
        divisor *= 10;
      }
    }
    valor += decimales / divisor;
  }
  return negativo ? -valor : valor;
}

bool Es_Digito(char c) { return c >= '0' && c <= '9'; }

void DString::Pon_Decimales(int decimales) {
  Reserva(0);
  Cab()->decimales = decimales;
}

int DString::Formatea(const char* formato, ...) {
  char area[1000];
  va_list args;
  va_start(args, formato);
  int n = std::vsnprintf(area, sizeof area, formato, args);
  va_end(args);
  if (n < 0) {
    Vacia();
    return 0;
  }
  if (static_cast<size_t>(n) < sizeof area) {
    *this = area;
    return n;
  }
  // Longer than the work area: format again into a buffer of the right size.
  std::string largo(static_cast<size_t>(n) + 1, '\0');
  va_start(args, formato);
  std::vsnprintf(largo.data(), largo.size(), formato, args);
  va_end(args);
  *this = largo.c_str();
  return n;
}

// ---------------------------------------------------------------- code pages

void DString::Pon_Pagina_Codigos(int pagina) {
  Reserva(0);
  Cab()->pagina = pagina;
}

int DString::Pagina_Codigos() const { return p_ ? Cab()->pagina : 0; }

DString& DString::Asigna_Wide(const char16_t* texto, int longitud) {
  if (!texto) {
    Vacia();
    return *this;
  }
  std::string bytes = plat::from_utf16(std::u16string_view(texto, plat::utf16_length(texto)), Pagina_Codigos());
  if (longitud < 0) longitud = static_cast<int>(plat::utf16_length(texto));
  Reserva(std::max(longitud + 30, static_cast<int>(bytes.size())));
  std::memcpy(p_, bytes.c_str(), bytes.size() + 1);
  return *this;
}
