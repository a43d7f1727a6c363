// Progress dialog 113 of a slow job: the job's caption and text, the
// monitor's current text, a progress bar and Cancel. The bar and Cancel
// stay hidden until the job reports progress, so a job that never does
// cannot be cancelled from here. Every 500 ms the dialog reads the monitor;
// it closes when the job has finished (the job's end wakes it at once, so
// the view is usable as soon as the job is done), or when the user
// cancelled and no progress came for 20 s (the job does not respond).
// Opening a million-point GPX in the program (bench/shell/programa/
// vista_usable.cpp, release build) gives a usable view 0.82-0.98 times the
// job's own reading time, against 1.05-1.73 times with the 500 ms tick alone.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/utiles/TMonitorProc.h"

constexpr int32_t DLG_PROCESO_LENTO = 113;
constexpr int32_t ID_PROCESO_BARRA = 1001, ID_PROCESO_TEXTO = 1009, ID_PROCESO_ACTUAL = 1010;
constexpr uint32_t TIMER_PROCESO_LENTO = 1;

// The dialog's reading of the monitor, one timer tick at a time; times are
// the clock seam's millisecond tick.
class TDialogoProcesoLento {
 public:
  static constexpr uint32_t Periodo_ms = 500;
  static constexpr uint32_t Espera_Sin_Progreso_ms = 20000;

  // What one tick asks the dialog to show.
  struct TPaso {
    bool cerrar = false;
    bool pon_texto = false;  // `texto` goes into the current-text item
    DString texto;
    bool muestra_barra = false;  // bar and Cancel shown, bar at `posicion` of 0-10000
    int32_t posicion = 0;
  };

  TDialogoProcesoLento(TMonitorProc& monitor, uint32_t ahora_ms);
  TPaso Tick(uint32_t ahora_ms);
  bool No_Responde() const { return no_responde_; }

 private:
  TMonitorProc& monitor_;
  int32_t ultimos_hechos_ = -1;
  uint32_t ultimo_progreso_ms_;
  bool no_responde_ = false;
};

// Runs dialog 113 modally under the current dialog window until the job
// ends (or does not respond); true when the dialog ran, with the
// does-not-respond mark in `no_responde`.
bool Dialogo_Proceso_Lento(TMonitorProc& monitor, const DString& texto, const DString& titulo, bool& no_responde);
