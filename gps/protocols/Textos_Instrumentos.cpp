#include "gps/protocols/Textos_Instrumentos.h"

#include "gps/TPuertoCom.h"

namespace instrumentos {

int32_t Lee_Bytes(TPuertoCom& puerto, uint32_t timeout, int32_t maximo, std::string& salida) {
  DString leido;
  const int32_t n = puerto.Recibe(timeout, leido, maximo, true);
  if (n <= 0) return 0;
  salida.append(leido.Cadena(), static_cast<size_t>(n));
  return n;
}

void Vacia_Entrada(TPuertoCom& puerto) {
  puerto.Texto_Recibido().Vacia();
  for (uint32_t n; (n = puerto.Bytes_Esperando()) > 0;) {
    DString leido;
    if (puerto.Recibe(1, leido, static_cast<int32_t>(n), false) <= 0) break;
  }
}

void Escribe(TPuertoCom& puerto, const std::string& bytes) {
  puerto.Envia(bytes.data(), static_cast<int32_t>(bytes.size()), true);
}

}  // namespace instrumentos
