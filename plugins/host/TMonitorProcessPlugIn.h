// The host's progress object handed to plug-ins: it wraps one progress
// monitor (not owned). Inicia and Avanza forward to the monitor, Cancelado
// answers whether it or a parent was cancelled; without a monitor they do
// nothing and Cancelado answers 0.
#pragma once
#include "plugins/include/lurma_plugin.h"

class TMonitorProc;

class TMonitorProcessPlugInPriv : public TMonitorProcessPlugIn {
 public:
  explicit TMonitorProcessPlugInPriv(TMonitorProc* monitor);
  TMonitorProcessPlugInPriv(const TMonitorProcessPlugInPriv&) = delete;
  TMonitorProcessPlugInPriv& operator=(const TMonitorProcessPlugInPriv&) = delete;

  TMonitorProc* Monitor() const { return Monitor2; }

  // Both set to the wrapped monitor; the second is the one used.
  TMonitorProc* Monitor1;
  TMonitorProc* Monitor2;
};

// The monitor a progress object handed to a plug-in wraps; null for null or
// for an object that is not the host's own.
TMonitorProc* Monitor_De_Progreso(const TMonitorProcessPlugIn* objeto);
