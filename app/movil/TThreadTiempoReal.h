// The real-time reader of one port profile (0, 1 or 2): a worker thread that
// connects the profile's protocol, reads fixes in a loop, hands every fix
// with a position to the fleet (Nuevo_Punto_Canal) and the newest one as the
// fleet's newest fix (Pon_Dato_Actual), and posts message 5202 to the
// interface thread through the notifier: kind 4 when the newest fix (or the
// connecting / no-data state) changed, kind 1 with the address of the error
// record when the connection failed or reading ended with an error. Every
// post goes through Envia_Si_No_Hay, so at most one 5202 waits in the queue.
//
// Reading: 20 consecutive failures of a device protocol end the reader with
// one error notice (beeps and new-data notices from the third failure on); a
// protocol that asks for paced retries (a network service) gets 200 attempts
// 2 s apart; any failure other than a communication one ends it at once. A
// fix without position is posted at most once per 1.5 s of fix time.
//
// Threads: the stop, started and ended marks are atomic; the newest fix is
// copied in and out under a lock. The error record is one for all readers:
// written under its mutex, read by the interface as a copy (the latest text
// wins). Pauses go through the clock seam (plat::clock_sleep). A reader runs
// once; the fleet makes a new one to restart a channel.
//
// The time of each read attempt is not kept: only a status query that
// nothing calls would read it, and it cost a clock reading every fix.
//
// Cost (bench/app/tiempo_real.cpp, release, a shared 8-core machine): on
// the simulated port the reader's loop takes 1.3M-1.5M GGA fixes a second,
// 1.1 to 1.3 times the NMEA parser's own time on the same sentences (CPU
// time likewise); the parser's split and GGA read are most of it.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "app/movil/TLectorTiempoReal.h"
#include "base/core/TEvento.h"
#include "base/core/TThreadJVQ.h"
#include "base/utiles/TMonitorProc.h"
#include "base/utiles/TTemps.h"
#include "gps/TPuertoCom.h"

class TListaProtocolos;
class TProtocolo;

// The error notice's record: the port profile, the error flag (1 after every
// notice) and the text (empty when none).
struct TErrorTiempoReal {
  int32_t Perfil = 0;
  int32_t Error = 0;
  DString Texto;
};
// The one record, filled by every notice; its address travels as the
// notice's second parameter. Readers write it under its mutex; the
// interface reads a copy.
TErrorTiempoReal Copia_Error_Tiempo_Real();
intptr_t Direccion_Error_Tiempo_Real();

// What each reading cycle does besides reading: reset the system idle timer
// and apply display saving (Windows/ScreenSaveBatsMode and the timer in
// seconds). The shell installs them; the display saving defaults to the
// shell's display power service, the idle-timer reset to nothing.
struct TGanchosCiclo {
  void (*Reinicia_Inactividad)() = nullptr;
  void (*Ahorro_Pantalla)(int modo, int segundos) = nullptr;
};
TGanchosCiclo Pon_Ganchos_Ciclo(const TGanchosCiclo& ganchos);

class TThreadTiempoReal : public TLectorTiempoReal, public TThreadJVQ {
 public:
  static constexpr int Fallos_Maximos = 20;
  static constexpr int Fallos_Maximos_Servicio = 200;
  static constexpr uint32_t Pausa_Servicio_ms = 2000;
  static constexpr uint32_t Pausa_Servicio_Excepcion_ms = 1000;
  static constexpr uint32_t Paso_Parada_ms = 100;
  static constexpr uint32_t Pausa_Sin_Prioridad_ms = 300;
  // GPS command code of the connection (the real-time reading).
  static constexpr int32_t Comando_Tiempo_Real = 14;

  // The list is the program's catalogue unless another is given (tests).
  TThreadTiempoReal(int perfil, TControlFlota* flota, TListaProtocolos* lista = nullptr);
  // Parate.
  ~TThreadTiempoReal() override;

  // The fleet's creator of readers (Pon_Creador_Lector).
  static TLectorTiempoReal* Crea(int canal, TControlFlota* flota);

  // ---- the fleet's side
  bool Inicia(TEventoGPS* notificador) override;
  // Asks the stop and waits for the end in 100 ms polls, asking again each
  // time; returns at once for a reader whose thread was never created.
  void Parate();
  void Para_y_Espera() override { Parate(); }
  TDatosGPSActual Dato_Actual() override;
  // The thread base's stop: sets the ended mark only.
  void Stop() override { acabado_.store(true); }

  // ---- the thread
  void Run() override;
  // 1 after a normal stop, 0 after a failure; -1 while running.
  int Resultado() const { return resultado_.load(); }
  bool Acabado() const { return acabado_.load(); }
  bool Parada_Pedida() const { return parar_.load(); }
  // 0 idle, 2 reading a fix, 1 dispatching a batch.
  int Estado() const { return estado_.load(); }

  // ---- the steps of a cycle (the thread's own; tests call them directly)
  // Reads one batch; false when reading ended (the error notice posted
  // when one was due).
  bool Lee_Datos(VectorP<TDatosGPSActual>& lote);
  // Marks the newest fix of each identifier; equal times keep the later one.
  static void Marca_Recientes(VectorP<TDatosGPSActual>& lote);
  void Procesa_Datos(VectorP<TDatosGPSActual>& lote);
  void Espera_Ciclo(bool priorizado);
  void Notifica_Error(const DString& texto);
  // The connection instance the thread reads through (null before connecting).
  TProtocolo* Protocolo() const { return protocolo_; }

 private:
  int Ejecuta();
  void Pon_Dato(const TDatosGPSActual& fix);
  void Notifica_Datos();
  void Termina_Con_Error(const DString& texto);
  void Cierra_Puerto();

  std::mutex cerrojo_dato_;
  // Written only by the reader's thread, under cerrojo_dato_; that thread
  // reads it without the lock, every other thread under it.
  TDatosGPSActual dato_;
  TMonitorProc monitor_;
  std::atomic<int> estado_{0};
  DString ultimo_error_;
  const int perfil_;
  TPuertoCom puerto_;
  TEventoGPS* notificador_ = nullptr;
  TProtocolo* protocolo_ = nullptr;
  TControlFlota* const flota_;
  TListaProtocolos* const lista_;
  std::atomic<bool> parar_{false};
  // The stop byte the protocols poll while connecting; a mirror of parar_.
  std::atomic<uint8_t> parar_conexion_{0};
  std::atomic<bool> iniciado_{false};
  std::atomic<bool> acabado_{false};
  std::atomic<int> resultado_{-1};
  TTempsUTC hora_ultima_notificacion_;  // fix time of the last new-data notice
  TEvento despierta_;
};

// Installs TThreadTiempoReal as the fleet's reader.
void Instala_Lector_Tiempo_Real();
