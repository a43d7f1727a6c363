/*
 * Scans the text once and copies each non-empty run between separators; the final zero also closes
 * a part, so "a||b" split at "|" gives two parts.
 */
#include "plugins/host/Separa_Partes.h"

#include <cstring>

int Separa_Partes(const DString& texto, const char* separadores, VectorP<DString>& partes) {
  partes.Vacia();
  const char* s = texto.Cadena();
  int inicio = 0;
  for (int i = 0;; ++i) {
    bool fin = s[i] == 0;
    if (fin || std::strchr(separadores, s[i])) {
      if (i > inicio) {
        DString* parte = new DString;
        parte->Copia_N(s + inicio, i - inicio);
        partes.Anyade(parte);
      }
      inicio = i + 1;
    }
    if (fin) break;
  }
  return partes.Numero();
}
