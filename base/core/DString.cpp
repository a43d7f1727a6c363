/*
 * Keeps a NUL-terminated byte text behind a single pointer and offers appending, searching,
 * splitting, folding and number conversion on it. Four 32-bit words just before the characters
 * hold the code page, the decimals for reals, the capacity and a limit; a null pointer is an empty
 * text without a buffer. Growth goes through Reserva, which may move the buffer, so pointers and
 * references into a text last only until a call that enlarges it. Assigning from another text
 * copies characters alone, while copy construction and moves bring the page and decimals along.
 * Released buffers can wait in a per-thread pool.
 */
#include "base/core/DString.h"

#include <charconv>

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
#include "base/core/Vector.h"
#include "platform/system/codepage.h"

int32_t Pagina_Codigos_Actual = 0;

namespace {

constexpr int kCabecera = 16;  // four 32-bit words before the characters
static_assert(kCabecera == 4 * sizeof(int32_t));

unsigned char U(char c) { return static_cast<unsigned char>(c); }

// Allocation of a buffer of `capacidad` character positions: header,
// characters and two spare bytes, all zeroed.
char* Nuevo_Buffer(int64_t capacidad) {
  // The bound keeps header, text and spare bytes within 32 bits, as the capacity is stored in an
  // int32_t. A larger request throws just as a failed calloc does.
  if (capacidad > INT32_MAX - kCabecera - 2) throw std::bad_alloc();
  void* bloque = std::calloc(1, static_cast<size_t>(kCabecera + capacidad + 2));
  if (!bloque) throw std::bad_alloc();
  // The pointer handed out lies 16 bytes into the block. Libera_Buffer steps back that far, so
  // this pointer must not be given to free directly.
  return static_cast<char*>(bloque) + kCabecera;
}

void Libera_Buffer(char* p) {
  if (p) std::free(p - kCabecera);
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
    // Clamping at each digit keeps the next multiplication by 16 well inside 64 bits, and a
    // saturated value stays saturated however many digits follow.
    if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
  }
  uint32_t w = static_cast<uint32_t>(v);
  // Unsigned negation wraps by definition: "-1" gives the word 0xFFFFFFFF, returned as -1.
  if (negativo) w = 0u - w;
  return static_cast<int32_t>(w);
}

}  // namespace

int32_t Entero_Decimal(const char* texto) {
  errno = 0;
  // Reading stops at the first character that is not a digit, and a text without digits gives 0.
  // strtoll's own overflow values lie beyond 32 bits, so the two limits below catch them too:
  // "3000000000" gives 2147483647.
  long long v = std::strtoll(texto, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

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
  // The page says how the bytes are to be read, so it must go with them. The limit is left behind;
  // the copy has the one Reserva gave it.
  Cab()->pagina = otro.Cab()->pagina;
  Cab()->decimales = otro.Cab()->decimales;
}

DString::DString(DString&& otro) noexcept : p_(otro.p_) { otro.p_ = nullptr; }

DString::DString(const char16_t* texto) { Asigna_Wide(texto); }

DString::~DString() {
  Libera_Buffer(p_);
  p_ = nullptr;
}

// Unlike assignment, this replaces the whole buffer with one that carries the source's code page
// and decimals. An empty source leaves no buffer, so its settings do not come along.
void DString::Construye_Copia(const DString& otro) {
  if (this == &otro) return;
  if (otro.Es_Vacia()) {
    Libera_Buffer(p_);
    p_ = nullptr;
    return;
  }
  // The copy is complete before the old buffer is freed, so a failed allocation leaves this text
  // as it was.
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
  // Goes through the const char* assignment: this text keeps its own code page and decimals, and a
  // source without a buffer empties it.
  return *this = otro.p_;
}

DString& DString::operator=(DString&& otro) noexcept {
  if (this != &otro) {
    // The buffer changes hands with its header, so the page and decimals of otro replace those
    // held here.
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
    // The 13 extra positions leave room for the terminator and for short appends without a second
    // allocation.
    p_ = Nuevo_Buffer(static_cast<int64_t>(n) + 13);
    *Cab() = {0, 1, n + 13, -1};
    return;
  }
  // Room is wanted for n characters, the terminator and one more. A text created with Reserva(5)
  // has capacity 18; Reserva(20) then needs 22 and grows to 22 * 3 / 2 + 11 = 44, so that repeated
  // appends seldom reallocate.
  int64_t necesario = static_cast<int64_t>(n) + 2;
  int capacidad = Cab()->capacidad;
  if (necesario <= capacidad) return;
  int64_t nueva = necesario * 3 / 2 + 11;
  char* q = Nuevo_Buffer(nueva);
  // The header moves along with the characters. The two spare bytes are not copied, as calloc has
  // already zeroed them in the new buffer.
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
  // Unlike Vacia, this leaves a buffer behind even when there was none, so p_ is not null
  // afterwards.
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
  // A null text counts as an empty one, and an empty DString equals both, with or without a
  // buffer.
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
  // A source inside this buffer is copied out first, because Reserva may free it; appending a text
  // to itself takes this path. The inner call sees a pointer outside the buffer and goes on
  // normally.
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
  // The largest double has 309 digits before the point, which fit here with the terminator.
  char cifras[400];
  int n;
  // Negative zero, infinities and NaN fail this test and go to the formatter, as converting the
  // last two to an integer would be undefined.
  if (entera < 1e15 && !std::signbit(entera)) {
    // Exact in an integer: the digits "%.0f" gives, without the formatter.
    n = static_cast<int>(std::to_chars(cifras, cifras + sizeof cifras, static_cast<long long>(entera)).ptr - cifras);
  } else {
    n = std::snprintf(cifras, sizeof cifras, "%.0f", entera);
  }
  Anyade(cifras, n);
  if (d < 0) d = 1;
  // With no decimals the text ends here without a point; infinities and NaN have no digits to add.
  if (d == 0 || !std::isfinite(valor)) return *this;
  *this += '.';
  // Digits are truncated, not rounded; the margin only absorbs the binary
  // representation error (0.3 is 0.29999... in binary and must give "3").
  double fraccion = valor - entera;
  // The margin grows with the value, as the spacing between doubles does, and is multiplied by ten
  // along with the fraction. With one decimal, 2.35 gives "2.3" because the margin is far too
  // small to lift 3.5 to 4.
  double margen = std::max(1e-9, valor * 1e-15);
  for (int i = 0; i < d; ++i) {
    fraccion *= 10;
    margen *= 10;
    // The cap of 0.5 matters for large values: at 1e12 the margin starts at 0.001 and by the third
    // decimal would be a whole unit, adding one to the digit.
    int cifra = static_cast<int>(fraccion + std::min(margen, 0.5));
    if (cifra > 9) cifra = 9;
    if (cifra < 0) cifra = 0;
    *this += static_cast<char>('0' + cifra);
    fraccion -= cifra;
    // A digit lifted by the margin leaves a tiny negative remainder: 2.9999999999 is written as 3
    // and leaves -0.0000000001. Set to 0, it lets the following digits come out as 0.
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
  // Only a lower-case "0x" at the very start selects hexadecimal: "0x1F" gives 31, while "0X1F" is
  // read as decimal and gives 0. "0xFFFFFFFF" gives -1.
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
  // Up to 18 digits followed by the decimal mark or the end are read here
  // (no overflow, and the mark found is the first one); the rest as strtoll
  // and strpbrk read it.
  int64_t entero = 0;
  const char* q = texto;
  while (Es_Digito(*q) && q - texto < 18) entero = entero * 10 + (*q++ - '0');
  double valor;
  const char* punto;
  // "12.5" arrives here with entero 12 and q on the point. Texts such as ".5" or "+3" have no
  // leading digit, so q has not moved and they take the other branch.
  if (q > texto && (*q == 0 || *q == '.' || (coma && *q == ','))) {
    valor = static_cast<double>(entero);
    punto = *q ? q : nullptr;
  } else {
    valor = static_cast<double>(std::strtoll(texto, nullptr, 10));
    punto = std::strpbrk(texto, coma ? ".," : ".");
  }
  if (punto) {
    // The first 15 decimals as an integer: the same value the sum of
    // doubles below gives them, as every step of it is exact.
    const char* d = punto + 1;
    int64_t cifras = 0;
    int64_t potencia = 1;
    // Stopping at 15 digits keeps the integer below 2^53, so it becomes a double without loss. For
    // "12.5" the loop leaves 5 and 10, and 5 / 10 is added to 12.
    for (; Es_Digito(*d) && potencia < 1000000000000000; ++d) {
      cifras = cifras * 10 + (*d - '0');
      potencia *= 10;
    }
    double decimales = static_cast<double>(cifras);
    double divisor = static_cast<double>(potencia);
    for (; Es_Digito(*d); ++d) {
      // Both numbers stop growing together; otherwise a very long row of digits would drive them
      // to infinity and the division would give NaN.
      if (divisor < 1e300) {  // further digits no longer change a double
        decimales = decimales * 10 + (*d - '0');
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
  // Formatting into a separate area lets an argument point into this very text, which changes only
  // once the result is complete.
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
  // The first vsnprintf has used up the argument list, so it must be started again.
  va_start(args, formato);
  std::vsnprintf(largo.data(), largo.size(), formato, args);
  va_end(args);
  *this = largo.c_str();
  return n;
}

// ---------------------------------------------------------------- code pages

void DString::Pon_Pagina_Codigos(int pagina) {
  // This only marks which page the bytes are in and converts nothing; Cambia_Pagina_Codigos
  // converts. The reservation makes sure there is a header to hold the mark.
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
  // longitud only sizes the buffer: the text is converted up to its own terminator whatever value
  // is given. The larger of the two estimates is reserved, as one UTF-16 unit may become several
  // bytes.
  if (longitud < 0) longitud = static_cast<int>(plat::utf16_length(texto));
  Reserva(std::max(longitud + 30, static_cast<int>(bytes.size())));
  std::memcpy(p_, bytes.c_str(), bytes.size() + 1);
  return *this;
}

DString& DString::operator+=(const char16_t* texto) {
  if (!texto) return *this;
  std::string bytes = plat::from_utf16(std::u16string_view(texto, plat::utf16_length(texto)), Pagina_Codigos());
  Anyade(bytes.data(), static_cast<int>(bytes.size()));
  return *this;
}

void DString::Cambia_Pagina_Codigos(int pagina) {
  int actual = Pagina_Codigos();
  if (pagina == actual) return;
  if (!Es_Vacia()) {
    std::u16string ancho = plat::to_utf16(p_, actual);
    std::string bytes = plat::from_utf16(ancho, pagina);
    *this = bytes.c_str();
  }
  // Marked last, because the conversion above reads the bytes by the old page. Assigning the
  // converted bytes leaves the header's page unchanged.
  Pon_Pagina_Codigos(pagina);
}

// ---------------------------------------------------------------- storage (rest)

DString& DString::Copia_N(const char* texto, int n) {
  if (!texto || n <= 0) {
    Vacia();
    return *this;
  }
  // strnlen looks at no more than n bytes, so a source of fixed width needs no terminator.
  const size_t longitud = strnlen(texto, static_cast<size_t>(n));
  if (p_ && texto >= p_ && texto < p_ + Capacidad() + 2) {
    // The source lies in this buffer, which may move while growing.
    std::string copia(texto, longitud);
    n = static_cast<int>(copia.size());
    Reserva(n);
    std::memcpy(p_, copia.data(), static_cast<size_t>(n));
    p_[n] = 0;
    return *this;
  }
  n = static_cast<int>(longitud);
  Reserva(n);
  std::memcpy(p_, texto, static_cast<size_t>(n));
  p_[n] = 0;
  return *this;
}

void DString::Copia_Bloque(int desplazamiento, const void* bytes, int n) {
  if (n <= 0 || desplazamiento < 0 || !bytes) return;
  Reserva(desplazamiento + n);
  // No terminator is added: the block may overwrite the old one, and the text then ends at the
  // next zero byte. Zero bytes inside the block are stored as they are.
  std::memmove(p_ + desplazamiento, bytes, static_cast<size_t>(n));
}

void DString::Pasa_A(DString& otro) {
  if (this == &otro) return;
  // Only the characters travel; each text keeps its own buffer, code page and decimals. An empty
  // text empties otro.
  otro = *this;
  Vacia();
}

DString& DString::Rellena(char c, int n) {
  if (n <= 0) {
    Vacia();
    return *this;
  }
  Reserva(n);
  std::memset(p_, c, static_cast<size_t>(n));
  p_[n] = 0;
  return *this;
}

// ---------------------------------------------------------------- characters

char& DString::operator[](int i) {
  if (i < 0) Lanza_Error("Error DString n<0");
  // Reserving first allows writing at or past the end of the text. The terminator is not moved,
  // and the reference returned is lost if the buffer grows later.
  Reserva(i);
  return p_[i];
}

char DString::operator[](int i) const {
  if (i < 0) Lanza_Error("Error DString n<0");
  return Caracter(i);
}

char DString::Caracter(int i) const {
  if (!p_ || i < 0) return 0;
  // A position past the terminator reads 0 even when the buffer holds older bytes there: for "abc"
  // and i = 5, strnlen gives 3, which is not above 5.
  return strnlen(p_, static_cast<size_t>(i) + 1) > static_cast<size_t>(i) ? p_[i] : 0;
}

char& DString::Ultimo() {
  Reserva(0);
  int n = Longitud();
  if (n > 0) return p_[n - 1];
  // No character to refer to: a spare position that reads 0.
  static thread_local char ninguno;
  // Cleared at each call, as an earlier caller may have written through the reference.
  ninguno = 0;
  return ninguno;
}

// ---------------------------------------------------------------- comparison (rest)

int Compara_Sin_Mayusculas(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  size_t la = std::strlen(a), lb = std::strlen(b);
  if (la == lb) {
    for (size_t i = 0; i < la; ++i) {
      int d = std::tolower(U(a[i])) - std::tolower(U(b[i]));
      if (d) return d;
    }
    return 0;
  }
  size_t corta = la < lb ? la : lb;
  // Going up to corta inclusive compares the shorter text's terminator with a real character, so a
  // prefix sorts first: "abc" against "ab" differs at index 2, 'C' against 0.
  for (size_t i = 0; i <= corta; ++i) {
    int d = std::toupper(U(a[i])) - std::toupper(U(b[i]));
    if (d) return d;
  }
  return 0;
}

int DString::Compara_Sin_Mayusculas(const char* texto) const {
  if (Es_Vacia()) return (!texto || !*texto) ? 0 : 1;
  if (!texto) return 1;
  return ::Compara_Sin_Mayusculas(p_, texto);
}

int DString::Compara_Sin_Mayusculas(const char16_t* texto) const {
  if (!texto) return Compara_Sin_Mayusculas(static_cast<const char*>(nullptr));
  DString otro;
  // The page is set before appending, so the wide text is converted to the same page as this one
  // and the bytes can be compared.
  otro.Pon_Pagina_Codigos(Pagina_Codigos());
  otro += texto;
  return Compara_Sin_Mayusculas(otro.Cadena());
}

// ---------------------------------------------------------------- search

namespace {

bool Es_Continuacion(char c) { return (U(c) & 0xC0) == 0x80; }

// The code point of the UTF-8 character at `p` (at most `n` bytes) and its
// byte count `m`; a broken sequence gives its first byte alone.
uint32_t Lee_Codigo(const char* p, int n, int& m) {
  const unsigned char c = U(p[0]);
  m = 1;
  if (c < 0xC2 || c > 0xF4) return c;
  const int largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
  if (largo > n) return c;
  // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
  uint32_t codigo = c & (0x7Fu >> largo);
  for (int k = 1; k < largo; ++k) {
    if (!Es_Continuacion(p[k])) return c;
    codigo = (codigo << 6) | (U(p[k]) & 0x3Fu);
  }
  m = largo;
  return codigo;
}

bool Es_Letra_Palabra(char c) {
  // Only ASCII letters, digits and the underscore belong to a word; a byte of an accented UTF-8
  // letter counts as a word boundary.
  unsigned char u = U(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// strchr also finds the terminator of the set, so a 0 is ruled out first; without that, the inner
// loop of Busca_Separador would run past the end of the text.
bool En_Conjunto(char c, const char* conjunto) { return c && std::strchr(conjunto, c); }

int Indice(const char* base, const char* p) { return p ? static_cast<int>(p - base) : -1; }

}  // namespace

int DString::Busca_Caracter(char c) const {
  // strchr finds the terminator when c is 0, so that search returns the length; a text without a
  // buffer answers 0 in the same way.
  if (!p_) return c ? -1 : 0;
  return Indice(p_, std::strchr(p_, c));
}

int DString::Busca_Caracter_Desde(int inicio, char c) const {
  if (Es_Vacia()) return -1;
  if (inicio < 0) inicio = 0;
  if (inicio > Longitud()) return -1;
  return Indice(p_, std::strchr(p_ + inicio, c));
}

int DString::Busca_Alguno(int inicio, const char* conjunto) const {
  if (!conjunto || !*conjunto || Es_Vacia()) return -1;
  if (inicio < 0) inicio = 0;
  if (inicio > Longitud()) return -1;
  return Indice(p_, std::strpbrk(p_ + inicio, conjunto));
}

int DString::Busca_Ultimo(char c) const {
  if (!p_) return c ? -1 : 0;
  return Indice(p_, std::strrchr(p_, c));
}

int DString::Busca_Texto(const char* texto) const {
  if (!texto) return -1;
  const char* s = Cadena();
  return Indice(s, std::strstr(s, texto));
}

int DString::Busca_En_Bloque(char c, int n) const {
  if (!p_ || n <= 0) return -1;
  // The search does not stop at the terminator, so it may cover the whole buffer with its two
  // spare bytes, but no more.
  int limite = Capacidad() + 2;
  if (n > limite) n = limite;
  return Indice(p_, static_cast<const char*>(std::memchr(p_, c, static_cast<size_t>(n))));
}

// Only this text is folded, not texto, which must come in upper case for sin_mayusculas and
// already folded as by Pliega_Codigo for sin_acentos. With both set, "RIO" finds "Río": the two
// bytes of í become 'i', then 'I', and j advances by two while k advances by one.
int DString::Busca_Palabra(const char* texto, int inicio, bool palabra_entera, bool sin_mayusculas,
                           bool sin_acentos) const {
  if (!texto) return -1;
  int n = Longitud();
  if (inicio < 0) inicio = 0;
  if (inicio > n) return -1;
  const char* s = Cadena();
  if (!palabra_entera && !sin_mayusculas && !sin_acentos) return Indice(s, std::strstr(s + inicio, texto));
  int lt = static_cast<int>(std::strlen(texto));
  // An empty texto matches even at the very end, as strstr has it in the plain search above.
  for (int pos = inicio; pos < n || (pos == n && lt == 0); ++pos) {
    if (Es_Continuacion(s[pos])) continue;
    // Walks the text a character at a time: a folded letter is one byte, any
    // other character is compared with its own bytes.
    int j = pos, k = 0;
    while (k < lt && j < n) {
      int m = 1;
      uint32_t c = Lee_Codigo(s + j, n - j, m);
      if (sin_acentos) c = Pliega_Codigo(c);
      if (c < 0x80) {
        char b = static_cast<char>(c);
        if (sin_mayusculas) b = static_cast<char>(std::toupper(U(b)));
        if (b != texto[k]) break;
        ++k;
      } else {
        // Characters that stay outside ASCII must match byte for byte, so sin_mayusculas alone
        // does not make é equal to É.
        if (k + m > lt || std::memcmp(s + j, texto + k, static_cast<size_t>(m)) != 0) break;
        k += m;
      }
      j += m;
    }
    if (k < lt) continue;
    if (palabra_entera) {
      // j, not pos + lt, marks the end of the match, since a folded letter may take more bytes
      // here than in texto.
      if (pos > 0 && Es_Letra_Palabra(s[pos - 1])) continue;
      if (j < n && Es_Letra_Palabra(s[j])) continue;
    }
    return pos;
  }
  return -1;
}

bool DString::Busca_Parentesis(int& abre, int& cierra) const {
  // Takes the last '(' and the first ')' after it: "a(b)(c)" gives 4 and 6. On false, abre may
  // still hold a position while cierra is -1.
  abre = Busca_Ultimo('(');
  cierra = -1;
  if (Es_Vacia() || abre < 0) return false;
  cierra = Busca_Caracter_Desde(abre + 1, ')');
  return cierra >= 0;
}

int DString::Cuenta_Caracter(char c) const {
  if (!c || !p_) return 0;
  int n = 0;
  for (const char* q = p_; *q; ++q)
    if (*q == c) ++n;
  return n;
}

// Returns where the text goes on after the first run of separators outside double quotes, or -1
// when nothing follows it. With a space as separator, "a b" c written with its quotes gives 6, as
// the space between the quotes is passed over.
int DString::Busca_Separador(const char* separadores) const {
  if (!separadores || Es_Vacia()) return -1;
  bool comillas = false;
  for (int i = 0; p_[i]; ++i) {
    if (p_[i] == '"') {
      comillas = !comillas;
      continue;
    }
    if (comillas || !En_Conjunto(p_[i], separadores)) continue;
    int j = i;
    while (En_Conjunto(p_[j], separadores)) ++j;
    return p_[j] ? j : -1;
  }
  return -1;
}

// ---------------------------------------------------------------- modification

DString& DString::Mayusculas(bool acentos) {
  if (!p_) return *this;
  for (unsigned char* q = reinterpret_cast<unsigned char*>(p_); *q; ++q) {
    if (*q < 0x80) {
      *q = static_cast<unsigned char>(std::toupper(*q));
      continue;
    }
    // The Latin-1 lower-case letters in UTF-8 (U+00E0 to U+00FC but
    // for those without a capital form in the Western table).
    if (acentos && *q == 0xC3 && q[1] >= 0xA0 && q[1] <= 0xBC) {
      // Adding 0x40 to the second byte gives the Latin-1 code: C3 A1 is 0xE1, á. Taking 0x20 off
      // that byte gives C3 81, Á, with the same length, so the change is made in place.
      unsigned c = q[1] + 0x40u;
      if (c != 0xE5 && c != 0xE6 && c != 0xF0 && c != 0xF5 && c != 0xF7 && c != 0xF8) q[1] = static_cast<unsigned char>(q[1] - 0x20);
    }
    while (Es_Continuacion(static_cast<char>(q[1]))) ++q;
  }
  return *this;
}

DString& DString::Minusculas(bool primera_tambien) {
  if (Es_Vacia()) return *this;
  for (char* q = primera_tambien ? p_ : p_ + 1; *q; ++q) *q = static_cast<char>(std::tolower(U(*q)));
  return *this;
}

DString& DString::Primera_Mayuscula() {
  if (Es_Vacia()) return *this;
  // A leading '&' is passed over, so "&file" becomes "&File".
  char* q = p_[0] == '&' ? p_ + 1 : p_;
  if (*q >= 'a' && *q <= 'z') *q = static_cast<char>(*q - 'a' + 'A');
  return *this;
}

namespace {

// Removes the characters of a set at the start and/or the end of a C string in place.
void Recorta(char* p, const char* conjunto, bool inicio, bool fin) {
  if (!p) return;
  size_t n = std::strlen(p);
  if (fin)
    while (n > 0 && std::strchr(conjunto, p[n - 1])) p[--n] = 0;
  if (inicio) {
    size_t k = 0;
    while (k < n && std::strchr(conjunto, p[k])) ++k;
    // The end was trimmed first, so n is the new length; the extra byte moved is the terminator.
    if (k) std::memmove(p, p + k, n - k + 1);
  }
}

}  // namespace

DString& DString::Quita_Espacios() {
  Recorta(p_, " ", true, true);
  return *this;
}

DString& DString::Quita_Blancos() {
  Recorta(p_, " \t", true, true);
  return *this;
}

DString& DString::Quita_Blancos_Inicio() {
  Recorta(p_, " \t", true, false);
  return *this;
}

DString& DString::Quita_Saltos() {
  Recorta(p_, "\r\n", true, true);
  return *this;
}

bool DString::Quita_Caracter(char c) {
  int i = c ? Busca_Caracter(c) : -1;
  if (i < 0) return false;
  Borra(i, 1);
  return true;
}

DString& DString::Quita_Caracter_Todos(char c) {
  char conjunto[2] = {c, 0};
  return Quita_Caracteres(conjunto);
}

DString& DString::Quita_Caracteres(const char* conjunto) {
  if (!p_ || !conjunto || !*conjunto) return *this;
  // The write pointer never passes the read pointer, so the text can be compacted within its own
  // buffer.
  char* w = p_;
  for (const char* r = p_; *r; ++r)
    if (!std::strchr(conjunto, *r)) *w++ = *r;
  *w = 0;
  return *this;
}

DString& DString::Quita_Ampersand() {
  // Only the first '&' goes; later ones stay in the text.
  Quita_Caracter('&');
  return *this;
}

namespace {

// Trims spaces, removes the closing mark, then the opening one.
bool Quita_Marcas(DString& s, char abre, char cierra) {
  s.Quita_Espacios();
  int n = s.Longitud();
  if (n == 0 || s.Caracter(n - 1) != cierra) return false;
  s.Borra(n - 1, 1);
  // On false the spaces and the closing mark are already gone: with angle marks, "ab>" is left as
  // "ab". Callers that need the original must keep a copy.
  if (s.Caracter(0) != abre) return false;
  s.Borra(0, 1);
  return true;
}

}  // namespace

bool DString::Quita_Comillas(char comilla) { return Quita_Marcas(*this, comilla, comilla); }

bool DString::Quita_Angulos() { return Quita_Marcas(*this, '<', '>'); }

bool DString::Quita_Corchetes() {
  // Cuts at the first ']', so "[ab]cd" gives "ab". The cut is made before '[' is checked and stays
  // even when the answer is false.
  int i = Busca_Caracter(']');
  if (i < 1) return false;
  p_[i] = 0;
  if (p_[0] != '[') return false;
  Borra(0, 1);
  return true;
}

bool DString::Entre_Corchetes() const {
  int n = Longitud();
  // At least one character must stand between the brackets: "[]" gives false.
  return n >= 3 && p_[0] == '[' && p_[n - 1] == ']';
}

bool DString::Quita_Parentesis() {
  // Here the last ')' counts, so inner pairs survive: "(a(b))c" gives "a(b)". As with brackets,
  // the cut remains when '(' is missing at the start.
  int i = Busca_Ultimo(')');
  if (i < 1) return false;
  p_[i] = 0;
  if (p_[0] != '(') return false;
  Borra(0, 1);
  return true;
}

char Pliega_Caracter(char c) {
  unsigned char u = U(c);
  // Hyphen, underscore and apostrophe become blanks, so "a-b", "a_b" and "a b" fold alike.
  if (u == '-' || u == '_' || u == '\'') return ' ';
  if (u < 0x80) return c;
  if (u >= 0xC0 && u <= 0xC5) return 'A';
  if (u == 0xC7) return 'C';
  if (u >= 0xC8 && u <= 0xCB) return 'E';
  if (u >= 0xCC && u <= 0xCF) return 'I';
  if (u == 0xD1) return 'N';
  if (u >= 0xD2 && u <= 0xD6) return 'O';
  if (u >= 0xD9 && u <= 0xDC) return 'U';
  if (u == 0xDD) return 'Y';
  if (u >= 0xE0 && u <= 0xE5) return 'a';
  if (u == 0xE7) return 'c';
  if (u >= 0xE8 && u <= 0xEB) return 'e';
  if (u >= 0xEC && u <= 0xEF) return 'i';
  if (u == 0xF1) return 'n';
  if (u >= 0xF2 && u <= 0xF6) return 'o';
  if (u >= 0xF9 && u <= 0xFC) return 'u';
  if (u == 0xFD) return 'y';
  if (u == 0x8A) return 'S';
  if (u == 0x8E) return 'Z';
  return c;
}

uint32_t Pliega_Codigo(uint32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(Pliega_Caracter(static_cast<char>(c)));
  // S and Z with caron lie outside Latin-1 in Unicode, while Pliega_Caracter knows them as the
  // bytes 0x8A and 0x8E; they need their own cases here.
  if (c == 0x160) return 'S';
  if (c == 0x17D) return 'Z';
  // Codes from 0x80 to 0x9F are left out, because in Unicode they are controls and not the letters
  // of the Western page. The cast to unsigned char stops a negative char from becoming a huge
  // code.
  if (c >= 0xA0 && c <= 0xFF) return static_cast<unsigned char>(Pliega_Caracter(static_cast<char>(c)));
  return c;
}

// Unlike Pliega_Caracter, this leaves all ASCII as it is, hyphen and underscore included, and
// gives '-' for any other byte without a plain letter below.
char Quita_Acento(char c) {
  unsigned char u = U(c);
  if (u < 0x80) return c;
  switch (u) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC4: return 'A';
    case 0xD2: case 0xD3: case 0xD4: case 0xD6: return 'O';
    case 0xDF: return 's';
    case 0xE0: case 0xE1: case 0xE2: case 0xE4: return 'a';
    case 0xF1: return 'n';
    case 0xF2: case 0xF3: case 0xF4: case 0xF6: return 'o';
    default: break;
  }
  if (u >= 0xC8 && u <= 0xCB) return 'E';
  if (u >= 0xCC && u <= 0xCF) return 'I';
  if (u >= 0xD9 && u <= 0xDC) return 'U';
  if (u >= 0xE8 && u <= 0xEB) return 'e';
  if (u >= 0xEC && u <= 0xEF) return 'i';
  if (u >= 0xF9 && u <= 0xFC) return 'u';
  return '-';
}

DString& DString::Quita_Acentos() {
  if (!p_) return *this;
  // One plain character for every character of the text.
  const int n = Longitud();
  // Each character yields one byte and takes at least one, so writing never overtakes reading. A
  // lone byte E9, not valid UTF-8, comes back as code 0xE9 and so also gives 'e'.
  int escrito = 0;
  for (int i = 0; i < n;) {
    int m = 1;
    uint32_t c = Lee_Codigo(p_ + i, n - i, m);
    p_[escrito++] = c < 0x80 ? static_cast<char>(c) : c >= 0xA0 && c <= 0xFF ? Quita_Acento(static_cast<char>(c)) : '-';
    i += m;
  }
  p_[escrito] = 0;
  return *this;
}

bool DString::Normaliza_Busqueda() {
  if (!p_) return false;
  bool cambio = false;
  const int n = Longitud();
  int escrito = 0;
  for (int i = 0; i < n;) {
    int m = 1;
    uint32_t c = Lee_Codigo(p_ + i, n - i, m);
    uint32_t f = c < 0x80 ? static_cast<unsigned char>(Pliega_Caracter(static_cast<char>(c))) : Pliega_Codigo(c);
    if (f < 0x80 && (f != c || m > 1)) {
      p_[escrito++] = static_cast<char>(f);
      cambio |= f != c || m > 1;
    } else {
      // Source and target may overlap once an earlier letter has shrunk from two bytes to one,
      // hence memmove. The whole character is moved, so UTF-8 sequences stay unbroken.
      std::memmove(p_ + escrito, p_ + i, static_cast<size_t>(m));
      escrito += m;
    }
    i += m;
  }
  p_[escrito] = 0;
  return cambio;
}

int DString::Reemplaza_Caracter(char viejo, char nuevo) {
  if (viejo == nuevo || !viejo || !p_) return 0;
  int n = 0;
  // Working from the end keeps the count right when nuevo is 0: "a,b,c" has both commas replaced
  // and counted before the text is cut to "a".
  for (char* q = std::strrchr(p_, viejo); q; q = std::strrchr(p_, viejo)) {
    *q = nuevo;
    ++n;
  }
  return n;
}

int DString::Reemplaza(const char* viejo, const char* nuevo, bool palabras_enteras) {
  if (!nuevo) nuevo = "";
  // An empty old text would be found at every position, and as each insertion lengthens the text
  // the loop would not end.
  if (!viejo || !*viejo || std::strcmp(viejo, nuevo) == 0) return 0;
  int lv = static_cast<int>(std::strlen(viejo));
  int ln = static_cast<int>(std::strlen(nuevo));
  int cuenta = 0;
  // Each search continues after the text just inserted, so a new text that
  // contains the old one is not replaced again.
  for (int pos = Busca_Palabra(viejo, 0, palabras_enteras); pos >= 0;
       pos = Busca_Palabra(viejo, pos + ln, palabras_enteras)) {
    Borra(pos, lv);
    Inserta(pos, nuevo);
    ++cuenta;
  }
  return cuenta;
}

DString& DString::Inserta(int posicion, const char* texto) {
  int n = Longitud();
  if (!texto || !*texto || posicion < 0 || posicion > n) return *this;
  // The inserted text may lie in this buffer, which Reserva can move and the shift below
  // overwrites.
  std::string copia(texto);
  int lt = static_cast<int>(copia.size());
  Reserva(n + lt);
  // The tail is moved with its terminator, which accounts for the extra byte.
  std::memmove(p_ + posicion + lt, p_ + posicion, static_cast<size_t>(n - posicion) + 1);
  std::memcpy(p_ + posicion, copia.data(), static_cast<size_t>(lt));
  return *this;
}

DString& DString::Borra(int posicion, int n) {
  int largo = Longitud();
  if (posicion < 0 || n <= 0 || posicion >= largo) return *this;
  if (posicion + n >= largo)
    p_[posicion] = 0;
  else
    std::memmove(p_ + posicion, p_ + posicion + n, static_cast<size_t>(largo - posicion - n) + 1);
  return *this;
}

DString& DString::Desde(int posicion) {
  if (posicion <= 0 || !p_) return *this;
  if (posicion >= Longitud())
    p_[0] = 0;
  else
    Borra(0, posicion);
  return *this;
}

// ---------------------------------------------------------------- parts and splitting

DString DString::Subcadena(int primero, int fin) const {
  DString r;
  int n = Longitud();
  // fin is exclusive and is cut to the length: for "abcdef", 1 and 3 give "bc". A start outside
  // the text gives an empty result instead of being corrected.
  if (primero < 0 || primero > n || fin < primero) return r;
  if (fin > n) fin = n;
  r.Copia_N(Cadena() + primero, fin - primero);
  return r;
}

DString DString::Subcadena_Incl(int primero, int ultimo) const {
  int n = Longitud();
  // Here ultimo is included and a negative start counts as 0: for "abcdef", 1 and 3 give "bcd".
  if (primero < 0) primero = 0;
  if (ultimo >= n) ultimo = n - 1;
  if (ultimo < primero) return DString();
  return Subcadena(primero, ultimo + 1);
}

void DString::Copia_Parte(DString& destino, int posicion, int n) const {
  int largo = Longitud();
  if (posicion < 0) posicion = 0;
  if (posicion >= largo || n <= 0) {
    destino.Vacia();
    return;
  }
  if (n > largo - posicion) n = largo - posicion;
  // destino may be this same text, since Copia_N makes its own copy of a source inside its buffer.
  destino.Copia_N(p_ + posicion, n);
}

bool DString::Separa_Clave_Valor(DString& clave, DString& valor) const {
  int i = Busca_Caracter('=');
  if (i < 1) return false;
  // The key is taken out before valor is assigned, and clave is assigned last, so either of them
  // may be this text. "a=b=c" gives "a" and "b=c"; "=b" fails and leaves both untouched.
  DString c = Subcadena(0, i);
  valor = p_ + i + 1;
  clave = c;
  return true;
}

int DString::Separa(const char* separadores, VectorI<DString>& partes, int maximo, bool con_vacias) const {
  partes.Vacia();
  if (!separadores) separadores = "";
  // The separators as a table of the 256 byte values, looked up per character.
  bool separador[256] = {};
  for (const char* q = separadores; *q; ++q) separador[U(*q)] = true;
  const char* s = Cadena();
  int n = Longitud();
  int inicio = 0;
  for (int i = 0; i < n; ++i) {
    // The unsigned conversion keeps bytes above 0x7F from indexing before the table.
    if (!separador[U(s[i])]) continue;
    if (!con_vacias && i == 0) continue;
    // Once maximo parts are taken, later separators are ordinary text. "a b c" with 2 takes "a"
    // and "b", leaves inicio at 4, and the end of the method joins " c" to the second part, giving
    // "b c".
    if (maximo >= 0 && partes.Numero() >= maximo) continue;
    if (i > inicio || con_vacias) {
      DString* parte = new DString;
      parte->Copia_N(s + inicio, i - inicio);
      partes.Coloca(parte, -1);
    }
    inicio = i + 1;
  }
  // A separator at the very end leaves inicio equal to n, so "a," yields a single part even with
  // con_vacias.
  if (inicio < n) {
    if (maximo < 0 || partes.Numero() < maximo) {
      partes.Coloca(new DString(s + inicio), -1);
    } else if (partes.Numero() == maximo) {
      // The remainder, with the separator that ended the last part, joins it.
      // A maximum of 0 addresses a part that does not exist: a container error.
      partes[partes.Numero() - 1] += s + inicio - 1;
    }
  }
  return partes.Numero();
}

int DString::Separa_Y_Limpia(const char* separadores, VectorI<DString>& partes) const {
  Separa(separadores, partes, -1, false);
  // Trimming comes after the split, so a part made only of spaces stays in the list as an empty
  // text: "a, ,b" still counts three.
  for (int i = 0; i < partes.Numero(); ++i)
    if (partes.Existe(i)) partes[i].Quita_Espacios();
  return partes.Numero();
}

DString& DString::Saca_Palabra(DString& palabra) {
  // Only one space is taken with the word: "12 34" gives "12" and leaves "34", but two spaces in a
  // row give an empty word next time, which the numeric operators read as 0.
  int i = Busca_Caracter(' ');
  if (i < 0 || Es_Vacia()) {
    palabra = *this;
    Vacia();
  } else {
    palabra = Subcadena(0, i);
    Desde(i + 1);
  }
  return *this;
}

DString& DString::operator>>(int& valor) {
  DString w;
  Saca_Palabra(w);
  valor = w.A_Entero();
  return *this;
}

DString& DString::operator>>(short& valor) {
  DString w;
  Saca_Palabra(w);
  valor = static_cast<short>(w.A_Entero());
  return *this;
}

DString& DString::operator>>(bool& valor) {
  DString w;
  Saca_Palabra(w);
  valor = w.A_Entero() != 0;
  return *this;
}

DString& DString::operator>>(float& valor) {
  DString w;
  Saca_Palabra(w);
  valor = static_cast<float>(w.A_Real());
  return *this;
}

DString& DString::operator>>(double& valor) {
  DString w;
  Saca_Palabra(w);
  valor = w.A_Real();
  return *this;
}

bool DString::Extrae_Body() {
  if (Es_Vacia()) return false;
  const char* abre = std::strstr(p_, "<BODY>");
  if (!abre) return false;
  const char* cierra = std::strstr(abre + 6, "</BODY>");
  if (!cierra) return false;
  DString cuerpo;
  // The 6 is the length of the opening tag, which must be in upper case and without attributes to
  // be found.
  cuerpo.Copia_N(abre + 6, static_cast<int>(cierra - abre - 6));
  cuerpo.Quita_Saltos();
  *this = cuerpo;
  return true;
}

// ---------------------------------------------------------------- numbers (rest)

bool DString::Es_Numero() const {
  // An empty text passes as a number, while a sign or a decimal point makes the answer false.
  for (const char* q = Cadena(); *q; ++q)
    if (!Es_Digito(*q)) return false;
  return true;
}

DString& DString::Asigna_Entero(int valor) {
  Vacia();
  return *this += valor;
}

DString& DString::Formatea_Real(double valor, int digitos) {
  DString entera;
  if (valor < 0) entera += '-';
  char cifras[400];
  std::snprintf(cifras, sizeof cifras, "%.0f", std::trunc(std::fabs(valor)));
  entera += cifras;
  // The sign and the whole digits use up digitos, the decimal point does not: 3.14159 with 4
  // leaves 3 decimals and gives "3.141"; -12.5 with 4 leaves 1 and gives "-12.5".
  int decimales = digitos - entera.Longitud();
  if (decimales < 0) decimales = 0;
  Vacia();
  // The setting stays in the header, so reals appended later to this text use the same number of
  // decimals.
  Pon_Decimales(decimales);
  return *this += valor;
}

DString& DString::A_Hexadecimal(int n) {
  if (!p_ || n <= 0) return *this;
  if (n > Capacidad()) n = Capacidad();
  static const char kCifras[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(static_cast<size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    hex += kCifras[U(p_[i]) >> 4];
    hex += kCifras[U(p_[i]) & 15];
  }
  // Whatever follows the converted bytes is kept as it was: "AB" with n = 1 gives "41B".
  if (n < Longitud()) hex += p_ + n;
  *this = hex.c_str();
  return *this;
}

void DString::Hexadecimal_De(DString& destino, int n) const {
  // A negative n stands for the text alone; a larger one than the length also shows bytes behind
  // the terminator.
  if (n < 0) n = Longitud();
  DString copia(*this);
  // Raw bytes past the terminator are part of the block too.
  if (p_ && n > copia.Longitud()) copia.Copia_Bloque(0, p_, std::min(n, Capacidad()));
  copia.A_Hexadecimal(n);
  destino = copia;
}

bool DString::Desde_Hexadecimal(int& longitud) {
  int n = Longitud();
  if (n % 2) return false;
  auto cifra = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (int i = 0; i < n / 2; ++i) {
    int alto = cifra(p_[2 * i]), bajo = cifra(p_[2 * i + 1]);
    // A bad high digit gives the byte 0, and a bad low digit leaves the high one's value alone:
    // "4G" gives 4.
    int v = alto < 0 ? 0 : bajo < 0 ? alto : alto * 16 + bajo;
    // Characters 2i and 2i + 1 are read before byte i is written, so decoding works in place:
    // "4A4B" becomes "JK" with longitud 2. A decoded 0 ends the text early, which is why the
    // length is returned apart.
    p_[i] = static_cast<char>(v);
  }
  if (p_) p_[n / 2] = 0;
  longitud = n / 2;
  return true;
}

DString& DString::Codifica_URL() {
  if (Es_Vacia()) return *this;
  std::string r;
  for (const char* q = p_; *q; ++q) {
    unsigned char c = U(*q);
    // Spaces stay as they are, neither "%20" nor '+': "a b&" becomes "a b%26".
    if (std::isalnum(c) || c == ' ') {
      r += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      r += hex;
    }
  }
  *this = r.c_str();
  return *this;
}

// ---------------------------------------------------------------- streams

bool DString::Escribe_En(FILE* f) const {
  if (!f) return false;
  int n = Longitud();
  if (n > 0xFFFF) return false;
  // The length goes low byte first, then the characters and a line feed: "AB" is written as 02 00
  // 41 42 0A. Two bytes hold at most 65535, so longer texts are refused before anything is
  // written.
  unsigned char largo[2] = {static_cast<unsigned char>(n & 0xFF), static_cast<unsigned char>(n >> 8)};
  if (std::fwrite(largo, 1, 2, f) != 2) return false;
  if (n && std::fwrite(p_, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) return false;
  return std::fputc('\n', f) != EOF;
}

bool DString::Lee_De(FILE* f, int maximo) {
  if (!f) return false;
  unsigned char largo[2];
  if (std::fread(largo, 1, 2, f) != 2) return false;
  int n = largo[0] | (largo[1] << 8);
  if (n > maximo) return false;
  Reserva(n + 1);
  // The extra byte is the line feed that Escribe_En adds. The text is cut at the first line feed,
  // so one inside the stored text shortens it; after a short read, what arrived is kept but the
  // answer is false.
  size_t leidos = std::fread(p_, 1, static_cast<size_t>(n) + 1, f);
  p_[leidos] = 0;
  char* salto = std::strchr(p_, '\n');
  if (salto) *salto = 0;
  return leidos == static_cast<size_t>(n) + 1;
}

// ---------------------------------------------------------------- buffer pool

thread_local TReservaCadenas Reserva_Cadenas;

TReservaCadenas::~TReservaCadenas() {
  // A thread's pool goes with the thread.
  for (int i = 0; i < n; ++i) Libera_Buffer(buffers[i]);
  n = 0;
}

void DString::Inicia_De_Reserva() {
  Libera_Buffer(p_);
  p_ = nullptr;
  TReservaCadenas& reserva = Reserva_Cadenas;
  if (reserva.n > 0) {
    // The buffer comes back with the capacity it had grown to, and only its text is emptied. When
    // the pool has none, p_ stays null and Reserva allocates later.
    p_ = reserva.buffers[--reserva.n];
    reserva.buffers[reserva.n] = nullptr;
    p_[0] = 0;
  }
}

void DString::Libera_A_Reserva() {
  if (!p_) return;
  TReservaCadenas& reserva = Reserva_Cadenas;
  // A full pool frees the buffer instead. In both cases p_ is dropped, so the buffer has a single
  // owner.
  if (reserva.n < TReservaCadenas::kMaximo)
    reserva.buffers[reserva.n++] = p_;
  else
    Libera_Buffer(p_);
  p_ = nullptr;
}

// ---------------------------------------------------------------- table of texts

TTablaCadenas::TTablaCadenas(int n, int longitud) : n_(n > 0 ? n : 0) {
  textos_ = new DString[static_cast<size_t>(n_)];
  punteros_ = new char*[static_cast<size_t>(n_)];
  // Space is reserved before the pointers are taken, because growing would move the buffers.
  for (int i = 0; i < n_; ++i) textos_[i].Reserva(longitud);
  Punteros();
}

TTablaCadenas::~TTablaCadenas() {
  delete[] punteros_;
  delete[] textos_;
}

char** TTablaCadenas::Punteros() {
  // The array is refilled on each call: once a text has grown, its earlier pointer may lead to
  // freed memory, so callers must ask again.
  for (int i = 0; i < n_; ++i) punteros_[i] = const_cast<char*>(textos_[i].Cadena());
  return punteros_;
}
