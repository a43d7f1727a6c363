/*
 * Splits a text without copying it, in two passes: the first overwrites separators with NUL and
 * counts the fields, the second stores a pointer to each field. Campo then reads the inline array
 * or, after a larger split, the allocated table. Splitting again discards the previous pointers.
 */
#include "base/texto/TCamposTexto.h"

#include <cstring>

namespace {
char campo_vacio[1] = {0};
}

TCamposTexto::TCamposTexto(DString& texto, const char* separadores, int maximo, bool con_vacios) {
  Divide(texto, separadores, maximo, con_vacios);
}

TCamposTexto::~TCamposTexto() { delete[] tabla_; }

void TCamposTexto::Vacia() {
  delete[] tabla_;
  tabla_ = nullptr;
  n_ = 0;
}

int TCamposTexto::Divide(DString& texto, const char* separadores, int maximo, bool con_vacios) {
  Vacia();
  if (!separadores) separadores = "";
  int longitud = texto.Longitud();
  char* s = longitud > 0 ? &texto[0] : campo_vacio;

  // First pass: separators become NUL; count the fields they start.
  int cuenta = 1;
  bool previo_separador = false;
  for (int i = 0; i < longitud; ++i) {
    // With maximo 2, "a,b,c" stops after its first comma, leaving "a" and "b,c".
    if (maximo > 0 && cuenta >= maximo) break;
    char c = s[i];
    // strchr also matches the terminating NUL, so zero characters are ruled out first.
    bool es_separador = c != 0 && std::strchr(separadores, c) != nullptr;
    if (es_separador) {
      s[i] = 0;
      if (con_vacios || (i > 0 && !previo_separador)) ++cuenta;
    }
    previo_separador = es_separador;
  }

  char** campos = campos_;
  if (cuenta > kEnLinea) {
    tabla_ = new char*[static_cast<size_t>(cuenta)];
    campos = tabla_;
  }

  // Second pass: a field starts at the beginning and after each NUL (after
  // each run of NULs when empty fields are dropped).
  int n = 0;
  int i = 0;
  if (!con_vacios)
    while (i < longitud && s[i] == 0) ++i;
  // Stored unconditionally, so an empty text still gives one empty field.
  campos[n++] = s + i;
  for (; i < longitud && n < cuenta; ++i) {
    if (s[i] != 0) continue;
    int inicio = i + 1;
    if (!con_vacios) {
      while (inicio < longitud && s[inicio] == 0) ++inicio;
      // The loop's ++i then lands on the field's first character: in "a,,b" inicio is 3, so i
      // becomes 2, then 3.
      i = inicio - 1;
    }
    campos[n++] = s + inicio;
  }
  n_ = n;
  return n_;
}

const char* TCamposTexto::Campo(int i) const {
  if (i < 0 || i >= n_) return campo_vacio;
  return tabla_ ? tabla_[i] : campos_[i];
}
