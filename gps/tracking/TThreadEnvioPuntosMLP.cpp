/*
 * Moves position records from a shared queue to the tracking service on one background thread.
 * Envia appends under bloqueo_, starts the thread at its first call and signals it. Run then
 * wakes, logs in as long as it holds no device number, and hands over to Envia_Cola, which copies
 * a batch, lets genera_trama_MLP send it with the lock released, and removes it only after
 * success. A failed send leaves the batch for a later wake-up, whereas a failed login or thread
 * start goes through Error_Envio, which sets para_ and so ends the sending.
 */
#include "gps/tracking/TThreadEnvioPuntosMLP.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/red/TClienteHTTP.h"
#include "base/red/TSocketTCP.h"
#include "gps/tracking/Servicio_Seguimiento.h"
#include "platform/system/thread.h"

// The lock keeps two first callers from drawing different identifiers. A stored value of any
// length but 32 is replaced; without a configuration the result is empty.
DString Identificador_Dispositivo_MLP() {
  static std::mutex bloqueo;
  std::lock_guard<std::mutex> l(bloqueo);
  if (!Config_Global) return DString();
  DString id = Config_Global->GPRS_Identificador_Dispositivo.Valor();
  if (id.Longitud() == 32) return id;
  std::random_device azar;
  char texto[33];
  // Each pass writes 8 digits and a terminator that the next pass overwrites; the last one lands
  // in texto[32].
  for (int i = 0; i < 4; ++i) std::snprintf(texto + 8 * i, 9, "%08x", static_cast<unsigned>(azar()));
  Config_Global->GPRS_Identificador_Dispositivo.Asigna(texto);
  return DString(texto);
}

// The last recognised line decides: "ERROR=x" followed by "imei=5" succeeds with 5, the reverse
// order fails. Lines without a key and value are skipped, and dispositivo keeps the caller's value
// when no imei line comes.
bool Lee_Login_Broadcast(const std::string& respuesta, uint32_t& dispositivo, DString& error) {
  bool alguna = false, ultima_error = false;
  std::string texto_error;
  for (const std::string& bruta : Divide_Lineas_Servicio(respuesta)) {
    std::string clave, valor;
    if (!Clave_Valor(Recorta(bruta), clave, valor)) continue;
    clave = Recorta(clave);
    valor = Recorta(valor);
    if (clave == "ERROR") {
      texto_error = valor;
      alguna = ultima_error = true;
    } else if (clave == "imei") {
      dispositivo = static_cast<uint32_t>(std::strtoul(valor.c_str(), nullptr, 10));
      alguna = true;
      ultima_error = false;
    } else if (clave == "id" || clave == "login") {
      alguna = true;
      ultima_error = false;
    }
  }
  if (!ultima_error && alguna) return true;
  error = texto_error.empty() ? "Error parsing LurmaGPS login." : texto_error.c_str();
  return false;
}

TThreadEnvioPuntosMLP::TThreadEnvioPuntosMLP() : TThreadJVQ("TThreadEnvioPuntosMLP") {}

TThreadEnvioPuntosMLP::~TThreadEnvioPuntosMLP() {
  // Run uses this object's members: it must have ended before they go.
  para_ = true;
  // Run waits without a time-out, so it would not notice para_ without this signal and the loop
  // below would not end.
  despierta_.set();
  if (corriendo_.load())
    while (Esta_Activo()) plat::sleep_ms(5);
}

// Takes bloqueo_ itself, so it must not be called with the lock held; Envia_Cola writes estado_
// directly for that reason.
void TThreadEnvioPuntosMLP::Pon_Estado(const char* texto) {
  std::lock_guard<std::mutex> l(bloqueo_);
  estado_ = texto;
}

int TThreadEnvioPuntosMLP::Encolados() {
  std::lock_guard<std::mutex> l(bloqueo_);
  return static_cast<int>(cola_.size());
}

DString TThreadEnvioPuntosMLP::Texto_Error() {
  std::lock_guard<std::mutex> l(bloqueo_);
  return error_;
}

void TThreadEnvioPuntosMLP::Envia(const TMLP_data* registros, int n) {
  if (!registros || n <= 0) return;
  {
    std::lock_guard<std::mutex> l(bloqueo_);
    // Only the oldest records give way: the newest 999 stay.
    if (n > kMaximoColaMLP) {
      registros += n - kMaximoColaMLP;
      n = kMaximoColaMLP;
    }
    // Dropping from the front advances primero_ by the same count, which keeps the serial numbers
    // true. With 990 queued and 20 new records, 11 go and 999 remain.
    while (static_cast<int>(cola_.size()) + n > kMaximoColaMLP) {
      cola_.pop_front();
      ++primero_;
    }
    cola_.insert(cola_.end(), registros, registros + n);
  }
  // The exchange lets just one caller start the thread, even if several arrive together.
  if (!corriendo_.exchange(true)) {
    esperando_ = true;
    if (!Start()) {
      corriendo_ = false;
      Error_Envio("Start error");
      return;
    }
  }
  despierta_.set();
}

// Before the thread is started the answer is true, so that a first Envia can start it. Later the
// thread must be idle and the sending interval over: with 30 s set, 12 s since the last send
// leaves 18 and gives false.
bool TThreadEnvioPuntosMLP::Listo_Para_Enviar() {
  if (!corriendo_.load()) return true;
  if (!esperando_.load() || ocupado_.load()) return false;
  TTempsUTC ahora;
  ahora.Ahora();
  std::lock_guard<std::mutex> l(bloqueo_);
  // With no send yet, the huge elapsed time makes the interval count as over.
  double pasado = ultimo_envio_.Es_Nulo() ? 1e12 : ahora.Segundos_Desde_1970() - ultimo_envio_.Segundos_Desde_1970();
  int32_t cada = Config_Global ? Config_Global->GPRS_GPRS_Sending_Timing.Valor() : 30;
  return cada - pasado <= 0;
}

DString TThreadEnvioPuntosMLP::Retorna_Estado() {
  TTempsUTC ahora;
  ahora.Ahora();
  int32_t cada = Config_Global ? Config_Global->GPRS_GPRS_Sending_Timing.Valor() : 30;
  std::lock_guard<std::mutex> l(bloqueo_);
  DString texto = estado_;
  // The seconds left are added only while the thread is idle after a send; 17.6 shows as 17.
  if (corriendo_.load() && esperando_.load() && !ocupado_.load() && !ultimo_envio_.Es_Nulo()) {
    double faltan = cada - (ahora.Segundos_Desde_1970() - ultimo_envio_.Segundos_Desde_1970());
    texto += " ";
    texto += static_cast<int>(faltan);
  }
  return texto;
}

void TThreadEnvioPuntosMLP::Para(bool espera) {
  para_ = true;
  despierta_.set();
  if (!espera) return;
  for (int i = 0; i < 100 && !terminado_.load(); ++i) plat::sleep_ms(10);
}

// Locks bloqueo_, so callers must have released it.
void TThreadEnvioPuntosMLP::Error_Envio(const DString& texto) {
  if (Config_Global) Config_Global->GPRS_GPRS_Sending_Enabled.Asigna(false);
  DString linea = "MLP sending err: ";
  linea += texto;
  {
    std::lock_guard<std::mutex> l(bloqueo_);
    estado_ = "Log Err.";
    error_ = linea;
  }
  Registra_Global(linea);
  fallo_ = true;
  // From the sender thread itself nothing is waited for: Run ends after this wake-up.
  para_ = true;
  despierta_.set();
}

void TThreadEnvioPuntosMLP::Login_Broadcast() {
  if (!cliente_) cliente_ = std::make_unique<TClienteHTTP>();
  const DString host =
      Config_Global ? Config_Global->Servidor_Tracking_Broadcast : DString(kServidorTrackingPorDefecto);
  const DString url =
      URL_Servicio(host, "/loginbroad.php?id=" + Codifica_URL(Identificador_Dispositivo_MLP()));
  DString respuesta, error;
  if (!cliente_->Get(url, respuesta, error)) {
    Error_Envio(error);
    return;
  }
  uint32_t dispositivo = 0;
  // A valid reply without a number leaves dispositivo_ at 0: nothing is sent, and Run logs in
  // again at the next wake-up.
  if (Lee_Login_Broadcast(respuesta.Cadena(), dispositivo, error))
    dispositivo_ = dispositivo;
  else
    Error_Envio(error);
}

bool TThreadEnvioPuntosMLP::genera_trama_MLP(const TMLP_data* registros, int n, uint32_t dispositivo,
                                             DString& error) {
  try {
    if (Config_Global && Config_Global->GPRS_GPRS_Envia_por_web.Valor() == 1) {
      DString texto;
      if (!Texto_Puntos_MLP(registros, n, dispositivo, texto, kMensajeMLP_Posicion)) {
        error = "Undef Error in genera_trama_MLP";
        return false;
      }
      // "dtp=" then the records, the value encoded so "+" and "|" arrive as sent.
      std::string t = texto.Cadena();
      // If the text had no "=", npos + 1 wraps to 0 and the whole text is encoded.
      std::string ruta = "/importtxt.php?dtp=" + Codifica_URL(t.substr(t.find('=') + 1));
      if (!cliente_) cliente_ = std::make_unique<TClienteHTTP>();
      DString respuesta;
      return cliente_->Get(URL_Servicio(Config_Global->Servidor_Tracking_Importa, ruta), respuesta, error);
    }
    uint8_t trama[kMaximoTramaMLP];
    // The count is checked before encoding, so a batch above the limit never reaches the fixed
    // buffer.
    int longitud = n <= kMaximoRegistrosMLP ? Escribe_Trama_MLP(registros, n, dispositivo, trama, kMensajeMLP_Posicion) : -1;
    if (longitud < 0) {
      error = "Maximum paquet size overflow.";
      return false;
    }
    if (Config_Global) {
      if (Config_Global->GPRS_GPRS_Sending_PointsPerPacket.Valor() > 70)
        Config_Global->GPRS_GPRS_Sending_PointsPerPacket.Asigna(70);
      if (Config_Global->GPRS_GPRS_Kbyte_reconnect.Valor() > 1000) Config_Global->GPRS_GPRS_Kbyte_reconnect.Asigna(1000);
    }
    if (!socket_) socket_ = std::make_unique<TSocketTCP>();
    Host_Puerto_TCP(Config_Global ? Config_Global->Servidor_Tracking_TCP : DString(kServidorTrackingPorDefecto),
                    kPuertoTramasMLP, socket_->Host, socket_->Puerto);
    socket_->Tiempo_Espera_ms = Tiempo_Espera_ms.load();
    // Every batch opens a connection: no pause after connecting.
    socket_->Pausa_Conexion_ms = 0;
    if (!socket_->Esta_Conectado()) {
      ultima_conexion_.Ahora();
      if (!socket_->Conecta(error)) return false;
    }
    bool bien = socket_->Envia(trama, longitud, error);
    if (bien) {
      bytes_enviados_ += longitud;
      // The service answers and closes; a peer that never closes ends this
      // by the receive time-out, and the batch stays queued.
      DString respuesta;
      int32_t total = 0;
      // Reads until a receive yields 0 bytes, the peer's close. Only the total is kept, since a
      // close without any reply counts as a failed send.
      for (;;) {
        int32_t n = 4096;
        if (!socket_->Recibe(respuesta, n, error)) {
          bien = false;
          break;
        }
        if (n == 0) break;
        total += n;
      }
      if (bien && total == 0) {
        error = "socket error: buf=0";
        bien = false;
      }
    }
    socket_->Cierra();
    return bien;
  } catch (...) {
    // Closing here makes the next batch start on a new connection after an exception too.
    if (socket_) socket_->Cierra();
    error = "Undef Error in genera_trama_MLP";
    return false;
  }
}

// Sends until the queue is empty, a batch fails or a stop is requested; 150 records go out as 72,
// 72 and 6.
void TThreadEnvioPuntosMLP::Envia_Cola() {
  for (;;) {
    std::vector<TMLP_data> lote;
    uint64_t hasta;
    {
      std::lock_guard<std::mutex> l(bloqueo_);
      if (cola_.empty()) return;
      size_t n = cola_.size() < static_cast<size_t>(kMaximoRegistrosMLP) ? cola_.size() : kMaximoRegistrosMLP;
      lote.assign(cola_.begin(), cola_.begin() + static_cast<long>(n));
      // Serial number just past the batch. If primero_ is 100 and 72 records are taken, hasta is
      // 172; should an overflow drop 30 during the send, primero_ is 130 and only 42 are removed
      // afterwards, so unsent records stay.
      hasta = primero_ + n;
      estado_ = "Snd:";
      estado_ += static_cast<int>(cola_.size());
      error_.Vacia();
    }
    DString error;
    bool bien = genera_trama_MLP(lote.data(), static_cast<int>(lote.size()), dispositivo_.load(), error);
    TTempsUTC ahora;
    ahora.Ahora();
    std::lock_guard<std::mutex> l(bloqueo_);
    ultimo_envio_ = ahora;
    if (!bien) {
      estado_ = "Err";
      error_ = error;
      ++fallos_;
      DString linea = "Tcp error: ";
      linea += error;
      Registra_Global(linea);
      return;
    }
    estado_ = "Ok";
    fallos_ = 0;
    // Records dropped by an overflow meanwhile are already gone.
    while (primero_ < hasta && !cola_.empty()) {
      cola_.pop_front();
      ++primero_;
    }
    if (para_.load()) return;
  }
}

void TThreadEnvioPuntosMLP::Run() {
  int paso = 0;
  try {
    {
      std::lock_guard<std::mutex> l(bloqueo_);
      estado_ = "Thr";
      error_.Vacia();
    }
    fallos_ = 0;
    terminado_ = false;
    corriendo_ = true;
    while (!para_.load()) {
      paso = 1;
      esperando_ = true;
      // Signals given during a send merge into one wake-up, which is enough because Envia_Cola
      // empties the queue rather than taking one batch per signal.
      despierta_.wait(plat::kInfinite);
      ocupado_ = true;
      esperando_ = false;
      if (!para_.load()) {
        paso = 2;
        if (dispositivo_.load() == 0) {
          Pon_Estado("Log..");
          Login_Broadcast();
        }
        paso = 3;
        // Tested again because Login_Broadcast may have failed and set para_.
        if (dispositivo_.load() != 0 && !para_.load()) Envia_Cola();
      }
      ocupado_ = false;
    }
  } catch (...) {
    Pon_Estado("Undef.Err");
    DString linea = "Undef. Error in TThreadEnvioPuntosMLP::Run tr=";
    linea += paso;
    Registra_Global(linea);
  }
  ocupado_ = false;
  // Set last, on normal and exceptional exit alike, since Para takes it as the end of the work.
  terminado_ = true;
}

// Only registers how to build the sender; its thread starts with the first Envia that brings
// records.
void Instala_Enviador_MLP() {
  Pon_Creador_Enviador([]() -> TEnviadorSeguimiento* { return new TThreadEnvioPuntosMLP(); });
}
