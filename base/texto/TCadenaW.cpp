/*
 * Converts code-page text to UTF-16 in an owned buffer whose size is fixed at construction. Text
 * that does not fit is cut so that the terminator always has room.
 */
#include "base/texto/TCadenaW.h"

#include <cstring>
#include <string>

#include "base/core/DString.h"
#include "platform/system/codepage.h"

namespace {

std::u16string Convierte(const char* texto, int longitud, int pagina) {
  if (!texto) return {};
  size_t n = longitud < 0 ? std::strlen(texto) : static_cast<size_t>(longitud);
  return plat::to_utf16(std::string_view(texto, n), pagina != 0 ? pagina : Pagina_Codigos_Actual);
}

}  // namespace

TCadenaW::TCadenaW(const char* texto, int longitud, int pagina) {
  int n = texto ? (longitud < 0 ? static_cast<int>(std::strlen(texto)) : longitud) : 0;
  // The spare 20 leave room for a longer text later: "abc" gives a capacity of 23, so Asigna can
  // store up to 22 units.
  capacidad_ = n + 20;
  buffer_ = new char16_t[static_cast<size_t>(capacidad_)]();
  std::u16string w = Convierte(texto, n, pagina);
  size_t copia = w.size() < static_cast<size_t>(capacidad_ - 1) ? w.size() : static_cast<size_t>(capacidad_ - 1);
  std::memcpy(buffer_, w.data(), copia * sizeof(char16_t));
  buffer_[copia] = 0;
}

TCadenaW::TCadenaW(int capacidad) {
  if (capacidad > 0) {
    capacidad_ = capacidad;
    buffer_ = new char16_t[static_cast<size_t>(capacidad_)]();
  }
}

TCadenaW::~TCadenaW() { delete[] buffer_; }

void TCadenaW::Asigna(const char* texto) {
  // A capacity of 0 or less created no buffer, so the text is ignored.
  if (!buffer_ || capacidad_ < 1) return;
  std::u16string w = Convierte(texto, -1, 0);
  size_t copia = w.size() < static_cast<size_t>(capacidad_ - 1) ? w.size() : static_cast<size_t>(capacidad_ - 1);
  std::memcpy(buffer_, w.data(), copia * sizeof(char16_t));
  buffer_[copia] = 0;
}

// Counts UTF-16 units, not characters, and never reads past the capacity.
int TCadenaW::Longitud() const {
  if (!buffer_) return 0;
  int n = 0;
  while (n < capacidad_ && buffer_[n]) ++n;
  return n;
}
