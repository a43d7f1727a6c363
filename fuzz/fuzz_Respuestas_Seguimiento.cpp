// The live-tracking service's replies: the login replies of both services,
// the state and position lines, the position texts and the field messages.
// The first byte picks the reader; the rest is the reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gps/tracking/Servicio_Seguimiento.h"
#include "gps/tracking/TProtocolo_ZRK.h"
#include "gps/tracking/TThreadEnvioPuntosMLP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int lector = data[0] % 4;
  std::string texto(reinterpret_cast<const char*>(data + 1), size - 1);
  DString id, error;
  switch (lector) {
    case 0: {
      if (Lee_Respuesta_Login(texto, id, error) == 0 && id.Es_Vacia()) std::abort();
      uint32_t dispositivo = 0;
      Lee_Login_Broadcast(texto, dispositivo, error);
      break;
    }
    case 1: {
      static TProtocolo_ZRK* canal = new TProtocolo_ZRK();
      VectorP<TDatosGPSActual> fixes;
      fixes[0].Nombre = kSinDatosZRK;
      canal->Interpreta_Respuesta(Divide_Lineas_Servicio(texto), fixes, error, (size & 1) != 0);
      if (fixes.Numero() < 1) std::abort();
      if (canal->Intervalo < canal->Intervalo_Minimo) std::abort();
      break;
    }
    case 2: {
      std::string linea(texto.c_str());  // the readers take C texts
      TDatosGPSActual fix;
      if (Lee_Posicion_Texto(linea.c_str(), fix) && linea.size() < 41) std::abort();
      int numero = 0;
      DString valor;
      Descompone_PRMLP(DString(linea.c_str()), numero, valor);
      break;
    }
    default: {
      std::string oculto = Oculta_Sesion(texto);
      if (Codifica_URL(texto).find_first_of("&= ") != std::string::npos) std::abort();
      break;
    }
  }
  return 0;
}
