/*
 * Runs a blocking TCP client over the platform's socket calls. Conecta works on a local socket and
 * stores it only when the connection is complete, so the object is either fully connected or holds
 * nothing to close. Sending and receiving require that state and report an error text without it.
 */
#include "base/red/TSocketTCP.h"

#include <string>

#include "platform/comms/socket.h"
#include "platform/system/codepage.h"
#include "platform/system/thread.h"

std::atomic<bool> Red_Iniciada{false};

namespace {
constexpr int32_t kTrozoRecepcion = 65535;
}

bool Inicia_Red(DString&) {
  // POSIX sockets need no start; sends carry MSG_NOSIGNAL, so a closed peer
  // never raises SIGPIPE.
  Red_Iniciada.store(true);
  return true;
}

TSocketTCP::TSocketTCP() : socket_(plat::kInvalidSocket) {}

TSocketTCP::~TSocketTCP() { Cierra(); }

bool TSocketTCP::Conecta(DString& error) {
  if (conectado_) {
    error = "Socket Already oppened!";
    return false;
  }
  if (!Red_Iniciada.load() && !Inicia_Red(error)) return false;

  int s = plat::tcp_socket(Tiempo_Espera_ms);
  if (s == plat::kInvalidSocket) {
    error = "Error socket: INVALID_SOCKET";
    return false;
  }
  // Until the end of this method the socket belongs to nobody else, so each failure below has to
  // close it itself.
  uint32_t direccion = 0;
  int r = plat::resolve_ipv4(plat::to_utf8(Host.Cadena(), Pagina_Codigos_Actual), direccion);
  if (r != 0) {
    plat::close_socket(s);
    error = "Error: Host not found er=";
    error += r;
    return false;
  }
  // The range is checked before the cast, which would turn 70000 into 4464. The default port of -1
  // fails here too.
  if (Puerto < 0 || Puerto > 65535 || !plat::connect_ipv4(s, direccion, static_cast<uint16_t>(Puerto))) {
    plat::shutdown_close(s);
    error = "Error connect: SOCKET_ERROR";
    return false;
  }
  if (Pausa_Conexion_ms > 0) plat::sleep_ms(static_cast<uint32_t>(Pausa_Conexion_ms));
  socket_ = s;
  conectado_ = true;
  return true;
}

void TSocketTCP::Cierra() {
  if (!conectado_) return;
  plat::shutdown_close(socket_);
  socket_ = plat::kInvalidSocket;
  conectado_ = false;
}

bool TSocketTCP::Envia(const void* bytes, int32_t longitud, DString& error) {
  if (!conectado_) {
    error = "Socket Closed in send!";
    return false;
  }
  // Zero or a negative length sends no bytes.
  size_t n = longitud > 0 ? static_cast<size_t>(longitud) : 0;
  if (!plat::send_all(socket_, bytes, n)) {
    Cierra();
    error = "Error send: SOCKET_ERROR";
    return false;
  }
  return true;
}

bool TSocketTCP::Recibe(DString& texto, int32_t& tamanyo, DString& error) {
  if (!conectado_) {
    error = "Socket Closed in recv!";
    return false;
  }
  int32_t maximo = tamanyo > 0 ? tamanyo : 0;
  texto.Reserva(maximo);
  char* destino = &texto[0];
  // An empty receive must not wait for data (a blocking recv of 0 bytes does here).
  long n = maximo == 0 ? 0 : plat::receive(socket_, destino, static_cast<size_t>(maximo));
  if (n < 0) {
    // Unlike a failed send, a failed receive leaves the connection open and `tamanyo` unchanged.
    error = "Error recv: SOCKET_ERROR";
    return false;
  }
  destino[n] = 0;  // room is there; a terminator keeps the text readable
  tamanyo = static_cast<int32_t>(n);
  return true;
}

bool TSocketTCP::RecibeTodo(DString& texto, int32_t& total, DString& error) {
  total = 0;
  if (!conectado_) {
    error = "Socket Closed in RecibeTodo!";
    return false;
  }
  texto.Limpia();
  std::string trozo(kTrozoRecepcion, '\0');
  long n;
  for (;;) {
    n = plat::receive(socket_, trozo.data(), trozo.size());
    if (n <= 0) break;
    // The running total is the offset of the next chunk. After an error, the bytes that came
    // before it remain in the text and are counted in `total`.
    texto.Copia_Bloque(total, trozo.data(), static_cast<int>(n));
    total += static_cast<int32_t>(n);
    texto[total] = 0;
    plat::sleep_ms(100);
  }
  if (n < 0) {
    error = "Error recv: SOCKET_ERROR";
    return false;
  }
  // A peer that closes without sending a byte counts as a failure.
  if (total == 0) {
    error = "socket error: buf=0";
    return false;
  }
  return true;
}
