// One GPS command (download or upload of tracks, routes and waypoints,
// identification, clock, login, port detection ...) run on a thread of its
// own while the transfer dialog shows its progress. The thread talks to the
// device through its own connection's protocol instance and reports only
// by posted messages (Mensajes_Transferencia.h): 5684 once connected (or
// 5685 and nothing more when connecting fails), the protocol's progress and
// status lines, and 5686 exactly once at the end. Command 26 only connects:
// it posts 5684 and keeps the port open until the object is deleted.
//
// Cost of the receiver detection (command 25, bench/gps/deteccion.cpp,
// release build): over COM0 to COM10 with only the last port answering, at
// 9600, 14.55 s of wall time for 14.5 s of read time-outs (ratio 1.003):
// the scan waits for nothing but its reads.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/TThreadJVQ.h"
#include "base/utiles/TMonitorProc.h"
#include "gps/TEventoGPS.h"
#include "gps/TPuertoCom.h"
#include "gps/TTracksDisp.h"

class TListaProtocolos;
class TVecVuelos;
class TVolGPS;
class TBalizas;

// Data of commands 2 and 20.
struct TDatosDescargaTracks {
  TVecVuelos* Tracks = nullptr;
  uint8_t Solo_Uno = 0;
};
// Data of command 4: what the device answered.
struct TDatosIdentificacion {
  DString* Modelo = nullptr;
  DString* Version = nullptr;
  DString* Serie = nullptr;
  DString* Extra = nullptr;
};
// Data of command 8.
struct TDatosTrackBalizas {
  TVolGPS* Track = nullptr;
  TBalizas* Balizas = nullptr;
};
// Data of command 25: the port and rate found and the receiver's protocol.
struct TDatosDeteccion {
  int32_t Puerto = -1;
  DString Protocolo;
  int32_t Velocidad = 0;
  uint8_t Encontrado = 0;
  DString Texto;
};

class TThreadComm : public TThreadJVQ {
 public:
  // `lista` serves the protocols (the program's catalogue unless given).
  TThreadComm(TEventoGPS* notificador, int32_t comando, void* datos, int32_t perfil,
              TListaProtocolos* lista = nullptr);
  // Cancels and waits for the thread: the port closes with the object.
  ~TThreadComm() override;

  void Run() override;
  void Stop() override { Cancela_Transferencia(); }
  // The dialog's Cancel: the cancel byte the protocols poll, and the monitor.
  void Cancela_Transferencia();

  uint8_t Apagar = 0;  // switch the device off after the command
  TPuertoCom Puerto;
  const int32_t Comando;
  void* const Datos;
  const int32_t Perfil;
  TMonitorProc Monitor;
  // Written by the interface thread (Cancela_Transferencia), read by this
  // one; the protocols poll it through Byte_Cancela.
  std::atomic<uint8_t> Cancela{0};
  TEventoGPS* const Notificador;
  DString Texto_Satelites;
  // The track chooser's answer (message 5699): kSinEleccion until given.
  std::atomic<int32_t> Eleccion_Track;
  TVectorTracksDisp Tracks_Dispositivo;

  // Command 25: the read time-out of each pass (500 and 4000 ms), and what
  // the last detection read: the reads and the sum of their time-outs.
  uint32_t Timeouts_Deteccion[2] = {500, 4000};
  int32_t Lecturas_Deteccion = 0;
  uint64_t Espera_Deteccion_ms = 0;

 private:
  bool Conecta();
  // The command's work; the result text and whether it failed.
  void Trabajo(TProtocolo* protocolo, bool& fallo, DString& resultado);
  // The index of the device track to download (-1 all); throws on cancel.
  int32_t Elige_Track(TProtocolo& protocolo);
  void Login(TProtocolo& protocolo);
  void Detecta(TDatosDeteccion& datos, bool& fallo, DString& resultado);
  bool Cancelado() const { return Cancela.load() != 0; }
  // The cancel byte as the protocols take it.
  std::atomic<uint8_t>* Byte_Cancela() { return &Cancela; }

  TListaProtocolos& lista_;
};

// The title of a command shown by the transfer dialog (menu texts without "&").
DString Titulo_Operacion(int32_t comando, void* datos);
