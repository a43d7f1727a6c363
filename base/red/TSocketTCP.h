// A blocking TCP client connection: connect to a host and port, send bytes,
// receive once or until the peer closes. Failures are a false result with an
// English message in the caller's error text.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/core/DString.h"

// Set once the socket library has been started; never stopped.
extern std::atomic<bool> Red_Iniciada;

// Starts the socket library once per run; "Error in WSAStartup" on failure.
bool Inicia_Red(DString& error);

class TSocketTCP {
 public:
  TSocketTCP();
  ~TSocketTCP();
  TSocketTCP(const TSocketTCP&) = delete;
  TSocketTCP& operator=(const TSocketTCP&) = delete;

  // Set by the user before connecting.
  DString Host;
  int32_t Puerto = -1;
  // Send and receive time-out of the next connection, in milliseconds.
  int32_t Tiempo_Espera_ms = 60000;
  // Pause after connecting, in milliseconds.
  int32_t Pausa_Conexion_ms = 100;

  bool Conecta(DString& error);
  // Shuts a connection down both ways and closes it; not connected afterwards.
  void Cierra();
  // Sends all the bytes; a failure closes the connection.
  bool Envia(const void* bytes, int32_t longitud, DString& error);
  // One receive of at most `tamanyo` bytes into the text; `tamanyo` becomes
  // the count received (0 when the peer closed). The text is a byte buffer:
  // use the count, not its length.
  bool Recibe(DString& texto, int32_t& tamanyo, DString& error);
  // Receives until the peer closes; `total` is the number of bytes in the text.
  bool RecibeTodo(DString& texto, int32_t& total, DString& error);

  bool Esta_Conectado() const { return conectado_; }

 private:
  int socket_;
  bool conectado_ = false;
};
