/*
 * Exchanges raw bytes and text lines with a device over a port. Lee_Linea_Entera leaves whatever
 * follows a line in the port's Texto_Recibido, where its next call starts; Vacia_Entrada drops
 * that remainder as well as the bytes still waiting.
 */
#include "gps/protocols/Textos_Instrumentos.h"

#include <cstring>

#include "gps/TProtocolo.h"
#include "gps/TPuertoCom.h"

namespace instrumentos {

int32_t Lee_Bytes(TPuertoCom& puerto, uint32_t timeout, int32_t maximo, std::string& salida) {
  DString leido;
  const int32_t n = puerto.Recibe(timeout, leido, maximo, true);
  if (n <= 0) return 0;
  salida.append(leido.Cadena(), static_cast<size_t>(n));
  return n;
}

int32_t Lee_Linea_Entera(TPuertoCom& puerto, DString& linea, char fin, uint32_t timeout, int max_vacias, bool lanza) {
  // A line longer than this is handed over as it is.
  constexpr size_t kMaximo = 8192;
  DString& recibido = puerto.Texto_Recibido();
  std::string texto(recibido.Cadena());
  recibido.Vacia();
  // Ends at fin, at 8192 characters or after max_vacias empty reads in a row; any data restarts
  // that count.
  for (int vacias = 0; texto.find(fin) == std::string::npos && texto.size() < kMaximo;) {
    const uint32_t esperando = puerto.Bytes_Esperando();
    DString leido;
    // With nothing waiting it asks for one byte, so the read need not wait for a full block; 5000
    // waiting bytes are asked for as 4096.
    const int32_t n = puerto.Recibe(timeout, leido, esperando ? static_cast<int32_t>(esperando < 4096 ? esperando : 4096) : 1, true);
    if (n > 0) {
      texto.append(leido.Cadena(), std::strlen(leido.Cadena()));
      vacias = 0;
    } else if (++vacias >= max_vacias) {
      break;
    }
  }
  const size_t p = texto.find(fin);
  if (p == std::string::npos) {
    if (texto.empty()) {
      if (lanza) Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(1).Cadena(), " Se han dejado de recibir paquetes");
      return -1;
    }
    // Text without its end character is returned as a line; -1 means nothing came.
    linea = texto.c_str();
    return linea.Longitud();
  }
  // With fin '\n', "AB\nCD" returns 2 and "AB", and keeps "CD".
  recibido = texto.c_str() + p + 1;
  linea.Copia_N(texto.c_str(), static_cast<int>(p));
  return linea.Longitud();
}

void Vacia_Entrada(TPuertoCom& puerto) {
  puerto.Texto_Recibido().Vacia();
  for (uint32_t n; (n = puerto.Bytes_Esperando()) > 0;) {
    DString leido;
    // Stops when bytes are reported but none can be read, which would otherwise loop forever.
    if (puerto.Recibe(1, leido, static_cast<int32_t>(n), false) <= 0) break;
  }
}

void Escribe(TPuertoCom& puerto, const std::string& bytes) {
  puerto.Envia(bytes.data(), static_cast<int32_t>(bytes.size()), true);
}

}  // namespace instrumentos
