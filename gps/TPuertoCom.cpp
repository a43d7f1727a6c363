/*
 * Opens, reopens and closes a serial port along with its auxiliary ports, and tracks how far a
 * line reader has got in the receive text. Reabre uses the stored port number, so that number must
 * be set first. Toma_Recibido normally just advances tomados_; the text itself is cut later by
 * Suelta_Tomados, when Texto_Recibido is next called. Conversation pauses go through one function
 * pointer shared by the whole process.
 */
#include "gps/TPuertoCom.h"

#include <atomic>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "platform/system/thread.h"

namespace {

std::atomic<TFuncionEspera> Espera_Puerto{nullptr};

// A zero or negative setting gives 0; the 100 applies only when there is no global configuration.
uint32_t Intervalo_Caracteres() {
  if (TConfig* c = Config_Global) {
    int32_t v = c->Com_Comm_Timeout_Chars2.Valor();
    return v > 0 ? static_cast<uint32_t>(v) : 0;
  }
  return 100;
}

}  // namespace

// Returns the previous function, so a caller can put it back afterwards.
TFuncionEspera Pon_Espera_Puerto(TFuncionEspera funcion) { return Espera_Puerto.exchange(funcion); }

void Pausa_Puerto(uint32_t ms) {
  if (TFuncionEspera f = Espera_Puerto.load()) f(ms);
  else plat::sleep_ms(ms);
}

TPuertoCom::TPuertoCom() = default;

void TPuertoCom::Toma_Recibido(int32_t n) {
  if (n <= 0) return;
  const char* resto = Recibido_Sin_Tomar();
  // The search stops at n characters, so its cost follows the line and not the whole text. With
  // "ab\ncd" left, n = 3 advances tomados_ by 3, while n = 5 reaches the terminator and empties
  // Buffer.
  const int32_t quedan = static_cast<int32_t>(strnlen(resto, static_cast<size_t>(n)));
  if (quedan < n || resto[n] == 0) {
    // All taken: nothing to move later.
    Buffer.Vacia();
    tomados_ = 0;
    return;
  }
  tomados_ += n;
}

void TPuertoCom::Suelta_Tomados() {
  Buffer.Borra(0, tomados_);
  tomados_ = 0;
}

TPuertoCom::~TPuertoCom() { Cierra(); }

bool TPuertoCom::Abre(uint32_t baudios, int32_t puerto, int32_t valor_apertura, TErrorPr& error,
                      const TConfigPuerto& perfil) {
  Num_Puerto = puerto;
  if (puerto == Puerto_USB) return true;
  Valor_Apertura = valor_apertura;
  if (Esta_Abierto()) return true;
  bool abierto = false;
  try {
    Tamanyo_Buffer_Entrada = Tamanyo_Buffer_Defecto;
    abierto = TRscombase::Abre(puerto, baudios, false);
    Fija_Intervalo_RX(Intervalo_Caracteres());
    if (abierto) {
      Perfil = perfil;
      if (perfil.Puerto_Aux1 >= 0) {
        auto aux = std::make_unique<TPuertoCom>();
        // The qualified call opens just this one port, without looking for further auxiliary
        // ports.
        if (!aux->TRscombase::Abre(perfil.Puerto_Aux1, baudios, false)) {
          TErrorPr e(TErrorPr::kComunicacion, "Error opening auxiliar IN COM port", "TPuertoCom::Abre");
          // The main port is already open here and must not stay so after the throw.
          TRscombase::Cierra();
          error = e;
          throw e;
        }
        Aux_Entrada = std::move(aux);
      }
      if (perfil.Puerto_Aux2 >= 0) {
        auto aux = std::make_unique<TRscombase>();
        if (aux->Abre(perfil.Puerto_Aux2, baudios, false)) Aux_Salida = std::move(aux);
      }
    }
  } catch (const TXErrorRScom& e) {
    DString texto;
    e.Descripcion(texto);
    error = TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), "TPuertoCom::Abre");
    throw error;
  }
  return abierto;
}

bool TPuertoCom::Reabre(uint32_t baudios, bool) {
  if (Num_Puerto == Puerto_USB) return true;
  Purga(false);
  TRscombase::Cierra();
  if (baudios == 4800) Pausa_Puerto(300);
  try {
    if (!TRscombase::Abre(Num_Puerto, baudios, false)) return false;
  } catch (const TXErrorRScom&) {
    return false;
  }
  Configura_Buffers();
  Fija_Baudios(baudios);
  Fija_TimeOuts(false);
  return true;
}

void TPuertoCom::Cierra() {
  TRscombase::Cierra();
  Aux_Entrada.reset();
  Aux_Salida.reset();
}
