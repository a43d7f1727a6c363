// The sound player: one worker thread plays every sound of the program (GPS
// status sounds, route and alarm sounds, voice prompts of several files), so
// that playing never blocks the interface thread or a real-time reader.
//
// A request replaces what is to be played; the thread copies the list under
// the lock and plays it outside it, file after file, each to its end
// (plat::sound_output()). A wake-up without a new request plays the last
// request again; a request made while a list plays is played after it. A
// file that cannot be loaded is skipped and logged; without an audio device
// nothing is heard and nothing is logged. ".ogg" names are skipped like any
// file the output cannot play.
//
// The thread starts at the first request. Termina stops it: a sound that is
// playing ends first; the wait is at most 10 s.
#pragma once
#include <atomic>
#include <cstdint>

#include "app/movil/Servicios_Navegacion.h"
#include "base/core/TEvento.h"
#include "base/core/TSeccionCritica.h"
#include "base/core/TThreadJVQ.h"
#include "base/core/Vector.h"
#include "base/ficheros/TStringNomFitx.h"
#include "base/utiles/TTemps.h"

class TThreadPitidos : public TThreadJVQ, public TReproductorSonidos {
 public:
  // Pause between two passes of a repeated request.
  static constexpr uint32_t Pausa_Repeticion_ms = 2000;

  TThreadPitidos();
  // Termina.
  ~TThreadPitidos() override;

  // The request becomes this one file; starts the thread when needed.
  bool Reproduce(const DString& ruta, bool repite);
  // The request becomes a copy of the list, played in order.
  bool Reproduce_Lista(const Vector<TStringNomFitx>& lista, bool repite);
  // The moving objects' sound player: the list, once.
  void Encola(const TColaSonidos& lista) override { Reproduce_Lista(lista, false); }

  // A GPS status sound: 1 position acquired, 2 connected, 3 disconnected,
  // 4 position lost, 5 error. Played only when its file exists.
  void Sonido_Estado_GPS(int tipo);
  // The file of a status sound: "symbols\sounds\" in the program folder,
  // the kind's base name ("" outside 1-5), "_es" for languages 0, 1 and 8
  // and "_en" for the others, ".wav".
  static DString Fichero_Estado_GPS(int tipo, int idioma);

  // Stop, signal and wait for the end in 100 ms steps, at most 100 steps;
  // true when the thread has ended (or never started).
  bool Termina();

  int Ultimo_Estado_GPS() const { return ultimo_estado_.load(); }
  TTempsUTC Hora_Ultimo_Estado_GPS();
  bool Iniciado() const { return iniciado_.load(); }
  bool Acabado() const { return acabado_.load(); }

  void Run() override;

 private:
  // Plays the list once; false when a stop was asked meanwhile.
  bool Reproduce_Una_Vez(const Vector<TStringNomFitx>& lista);

  TSeccionCritica cerrojo_;
  Vector<TStringNomFitx> lista_{10, 10, true};  // under cerrojo_
  bool repite_ = false;                         // under cerrojo_
  std::atomic<bool> iniciado_{false};
  std::atomic<bool> parar_{false};
  std::atomic<bool> acabado_{false};
  std::atomic<int> ultimo_estado_{0};
  TTempsUTC hora_estado_;  // under cerrojo_
  TEvento despierta_;
};

// The program's one sound player: made at the first use and never
// destroyed; the end of the program calls Termina.
TThreadPitidos& Pitidos();
