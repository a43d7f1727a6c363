// The live-tracking position sender: one background thread that logs in to
// the broadcast service once (with this device's random identifier) to
// learn its device number, then sends the queued positions as binary
// frames over TCP or, with GPRS_Envia_por_web 1, as "dtp=" texts over HTTP.
//
// Batches hold at most 72 records (the most a frame takes); a longer queue
// goes out as several, each removed once sent, and a failed one stays
// queued for the next wake-up. The queue keeps the newest 999 records.
// The queue, the status and the error text are under one mutex; the flags
// the two threads poll are atomic.
//
// Cost (bench/gps/envio_mlp.cpp, release, loaded machine): 10,000 records
// in 139 frames, one connection each, to a loopback sink at 277,000
// records/s, 0.72 of bare socket writes of the same frames.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "base/core/TThreadJVQ.h"
#include "base/utiles/TTemps.h"
#include "gps/tracking/TEnviadorSeguimiento.h"
#include "platform/system/sync.h"

class TClienteHTTP;
class TSocketTCP;

// The TCP port of the frame service when its host names none.
constexpr int32_t kPuertoTramasMLP = 8082;
// The most records the queue keeps.
constexpr int kMaximoColaMLP = 999;

// This device's identifier for the service: 32 hex digits drawn at first
// use and kept in GPRS/GPRS_Device_Id (nothing of the machine is sent).
DString Identificador_Dispositivo_MLP();

// The broadcast login reply: true with the device number (0 when the reply
// names none); false with the error text.
bool Lee_Login_Broadcast(const std::string& respuesta, uint32_t& dispositivo, DString& error);

class TThreadEnvioPuntosMLP : public TThreadJVQ, public TEnviadorSeguimiento {
 public:
  TThreadEnvioPuntosMLP();
  ~TThreadEnvioPuntosMLP() override;

  void Run() override;

  void Envia(const TMLP_data* registros, int n) override;
  bool Listo_Para_Enviar() override;
  bool Fallo() override { return fallo_.load(); }
  DString Texto_Estado() override { return Retorna_Estado(); }

  DString Retorna_Estado();
  DString Texto_Error() override;
  // Asks the thread to end; with `espera`, waits up to 1 s for it.
  void Para(bool espera);
  // Switches sending off for this run after a failure it cannot recover from.
  void Error_Envio(const DString& texto);
  // Sends one batch (at most 72 records).
  bool genera_trama_MLP(const TMLP_data* registros, int n, uint32_t dispositivo, DString& error);

  int Encolados();
  uint32_t Dispositivo() const { return dispositivo_.load(); }
  int Fallos() const { return fallos_.load(); }

  // Send and receive time-out of the frame connection (tests shorten it).
  std::atomic<int32_t> Tiempo_Espera_ms{60000};

 private:
  void Login_Broadcast();
  void Envia_Cola();
  void Pon_Estado(const char* texto);

  std::mutex bloqueo_;  // queue, status, error text, last send
  std::deque<TMLP_data> cola_;
  uint64_t primero_ = 0;  // serial number of the queue's first record
  DString estado_ = "Off";
  DString error_;
  TTempsUTC ultimo_envio_;

  std::atomic<int> fallos_{0};
  std::atomic<bool> fallo_{false};
  std::atomic<bool> corriendo_{false};
  std::atomic<bool> terminado_{false};
  std::atomic<bool> esperando_{false};
  std::atomic<bool> ocupado_{false};
  std::atomic<bool> para_{false};
  std::atomic<uint32_t> dispositivo_{0};
  plat::AutoResetEvent despierta_;

  std::unique_ptr<TSocketTCP> socket_;
  std::unique_ptr<TClienteHTTP> cliente_;
  int32_t bytes_enviados_ = 0;
  TTempsLocal ultima_conexion_;
};

// Installs the sender thread as the program's live-tracking sender.
void Instala_Enviador_MLP();
