// The slow job of the application core, as maps need it: a job function
// run with a progress dialog (a caption and a text) while the interface
// thread waits. The application core installs its runner at start-up;
// until it does, the job runs on the calling thread with a monitor of its
// own.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TMonitorProc;

// A job: its context, the error text it leaves, the monitor it advances
// (and polls for a cancel).
using TFuncionLenta = bool (*)(void* contexto, DString& error, TMonitorProc& monitor);

// The runner: job, context, error text, text shown, caption, flags (the
// caller's job flag, passed on unchanged).
using TEjecutorLento = bool (*)(TFuncionLenta funcion, void* contexto, DString& error, const DString& texto,
                                const DString& titulo, int32_t flags);
// Installs a runner (null: back to running on the calling thread); the
// previous one.
TEjecutorLento Pon_Ejecutor_Proceso_Lento(TEjecutorLento ejecutor);
bool Ejecuta_Proceso_Lento(TFuncionLenta funcion, void* contexto, DString& error, const DString& texto,
                           const DString& titulo, int32_t flags);
