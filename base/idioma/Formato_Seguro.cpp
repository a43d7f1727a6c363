#include "base/idioma/Formato_Seguro.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The arguments a printf format takes, one letter each: 'i' int (and what is
// promoted to it), 'l' a 64-bit integer, 'd' double, 'D' long double, 's' a C
// string, 'w' a wide string, 'p' a pointer. False for what is not accepted.
bool Argumentos_Formato(const char* formato, std::string& tipos) {
  tipos.clear();
  if (!formato) return true;
  for (const char* p = formato; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    // Flags.
    while (*p && std::string_view("-+ #0'").find(*p) != std::string_view::npos) ++p;
    // Width.
    if (*p == '*') {
      tipos += 'i';
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') ++p;
      if (*p == '$') return false;  // positional arguments
    }
    // Precision.
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        tipos += 'i';
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') ++p;
      }
    }
    // Length.
    int largo = 0;  // 0 int, 1 long-sized, 2 long double
    bool ancho = false;
    if (*p == 'h') {
      ++p;
      if (*p == 'h') ++p;
    } else if (*p == 'l') {
      ++p;
      largo = 1;
      ancho = true;
      if (*p == 'l') ++p;
    } else if (*p == 'j' || *p == 'z' || *p == 't' || *p == 'q') {
      ++p;
      largo = 1;
    } else if (*p == 'L') {
      ++p;
      largo = 2;
    }
    switch (*p) {
      case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        if (largo == 2) return false;
        tipos += largo == 1 ? 'l' : 'i';
        break;
      case 'c':
        if (largo == 2) return false;
        tipos += 'i';
        break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        tipos += largo == 2 ? 'D' : 'd';
        break;
      case 's':
        if (largo == 2) return false;
        tipos += ancho ? 'w' : 's';
        break;
      case 'p':
        if (largo != 0) return false;
        tipos += 'p';
        break;
      default:  // "%n", an unknown conversion or a "%" at the end
        return false;
    }
  }
  return true;
}

}  // namespace

bool Formatos_Compatibles(const char* formato, const char* referencia) {
  std::string a, b;
  if (!Argumentos_Formato(formato, a) || !Argumentos_Formato(referencia, b)) return false;
  return a == b;
}

int Formatea_Seguro_V(DString& destino, const char* formato, const char* literal, va_list argumentos) {
  const char* usado = (formato && *formato && Formatos_Compatibles(formato, literal)) ? formato : literal;
  if (!usado) usado = "";
  va_list copia;
  va_copy(copia, argumentos);
  // The format was checked against the caller's literal just above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(nullptr, 0, usado, copia);
  va_end(copia);
  if (n < 0) {
    destino = "";
    return 0;
  }
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), usado, argumentos);
#pragma GCC diagnostic pop
  destino = buffer.data();
  return n;
}

int Formatea_Seguro(DString& destino, const char* formato, const char* literal, ...) {
  va_list argumentos;
  va_start(argumentos, literal);
  int n = Formatea_Seguro_V(destino, formato, literal, argumentos);
  va_end(argumentos);
  return n;
}
