// The program's serial port: a TRscombase with a copy of the port profile,
// a name (the device's identification once connected), optional auxiliary ports (a second input and an echo output) and
// the owner's message flag.
#pragma once
#include <cstdint>
#include <memory>

#include "base/ajustes/TConfigPuerto.h"
#include "base/red/TErrorPr.h"
#include "base/red/TRscombase.h"
#include "gps/TProtocolo.h"

class TPuertoCom : public TRscombase {
 public:
  static constexpr int32_t Puerto_USB = -102;

  TPuertoCom();
  ~TPuertoCom() override;

  // Opens the port with the profile (copied only by the opening that opens
  // it) and the profile's auxiliary ports. A serial failure becomes a kind 1
  // TErrorPr; so does an auxiliary input that cannot be opened.
  bool Abre(uint32_t baudios, int32_t puerto, int32_t valor_apertura, TErrorPr& error, const TConfigPuerto& perfil);
  // Closes and opens the same port at another rate (300 ms pause before 4800).
  bool Reabre(uint32_t baudios, bool marca);
  // Closes the port and deletes both auxiliary ports.
  void Cierra();
  // Takes a port number without opening anything (protocols that use no
  // serial port).
  void Pon_Numero_Puerto(int32_t puerto) { Num_Puerto = puerto; }

  // The bytes that arrived and were not read yet (0 for ports without a
  // device; the simulated port's unread input).
  uint32_t Bytes_Esperando() const {
    if (Num_Puerto == Puerto_Simulado) return Bytes_Simulados();
    return puerto_ ? puerto_->bytes_waiting() : 0;
  }
  // The receive text kept between reads (partial sentences). The part that
  // Toma_Recibido took from its front is dropped first.
  DString& Texto_Recibido() {
    if (tomados_ > 0) Suelta_Tomados();
    return Buffer;
  }
  // For a reader that takes one line at a time off a long receive text: the
  // text past the part taken, and the taking of n more characters (at most
  // up to the end). The rest is moved to the front once, at the next
  // Texto_Recibido, rather than after every line.
  const char* Recibido_Sin_Tomar() const { return Buffer.Cadena() + tomados_; }
  void Toma_Recibido(int32_t n);

  int32_t Valor_Apertura = 0;
  int32_t Opcion = 0;
  DString Nombre;
  TConfigPuerto Perfil;
  // The auxiliary input keeps its own receive text between reads.
  std::unique_ptr<TPuertoCom> Aux_Entrada;
  std::unique_ptr<TRscombase> Aux_Salida;
  int32_t* Marca_Propietario = nullptr;
  // The protocol instance of this connection, made by the catalogue's
  // Conecta_Puerto; the conversation's later calls go to it.
  std::unique_ptr<TProtocolo> Protocolo;

 private:
  void Suelta_Tomados();

  int32_t tomados_ = 0;  // characters at the front of Buffer already taken
};

// The pauses of a conversation (before a reopening at 4800 baud, between
// the sentences of an upload) go through Pausa_Puerto, so that tests can
// see them; plat::sleep_ms unless a function is set.
typedef void (*TFuncionEspera)(uint32_t ms);
TFuncionEspera Pon_Espera_Puerto(TFuncionEspera funcion);
void Pausa_Puerto(uint32_t ms);
