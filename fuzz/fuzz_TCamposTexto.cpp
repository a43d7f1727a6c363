// libFuzzer entry for the field splitter and the key=value list: any text
// must split into fields that lie within it and into pairs whose keys are
// found again. The first byte picks the separators, the field limit and
// whether empty fields count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/texto/TCamposTexto.h"
#include "base/texto/TItemDicc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n == 0 || n > 65536) return 0;
  static const char* const kSeparadores[] = {",", " \t", ";", "\r\n", ",;:", "=", "\"", ""};
  const char* separadores = kSeparadores[datos[0] & 7];
  const int maximo = (datos[0] >> 3) & 15;
  const bool con_vacios = (datos[0] & 0x80) != 0;
  DString texto;
  texto.Copia_N(reinterpret_cast<const char*>(datos) + 1, static_cast<int>(n - 1));
  const DString original(texto);
  {
    TCamposTexto campos(texto, separadores, maximo, con_vacios);
    const char* inicio = texto.Cadena();
    const char* fin = inicio + original.Longitud();
    for (int i = 0; i < campos.Numero(); ++i) {
      const char* c = campos[i];
      // Within the text, or the shared empty field of an empty text.
      if ((c < inicio || c > fin) && c != campos[campos.Numero()]) std::abort();
      (void)std::strlen(c);
    }
    campos[campos.Numero()];  // past the last field: the empty text
  }
  TDiccionario lista(100, 100, true);
  Lee_Diccionario(lista, original.Cadena(), separadores);
  for (int i = 0; i < lista.Numero(); ++i) {
    DString valor;
    if (lista.Existe(i) && !Busca_Diccionario(lista, lista[i].Clave.Cadena(), valor)) std::abort();
  }
  Limpia_Valores(lista);
  return 0;
}
