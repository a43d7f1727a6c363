#pragma once
// The one place to which exception handlers and the raster cell cache hand a
// numbered error report. A host may install a handler; without one the report
// goes no further and the caller carries on with the code returned.
#include <cstdint>

#include "base/utiles/TTemps.h"

// Receiver of reports: (context, code, message, kind) -> result.
typedef int (*TFuncionReporteError)(void* contexto, int32_t codigo, const char* mensaje, int tipo);

// The global report record (every member zero before the main entry). Reports
// come from several threads: Reporta_Error and Pon_Manejador_Errores use it
// under one lock and call the handler outside it.
struct TReporteError {
  TFuncionReporteError funcion = nullptr;
  void* contexto = nullptr;
  int32_t ultimo_codigo = 0;
  TTempsUTC ultima_hora;
};

TReporteError& Reporte_Error_Global();

// Without a handler returns the code unchanged. Kinds 3 and 4 are passed on
// as 0 and 1 and throttled: the same code within 10 s of the last one passed
// on answers 1 and reaches nobody. Other kinds are passed on unchanged.
int Reporta_Error(int32_t codigo, const char* mensaje, int tipo);

// Installs (or, with null, removes) the handler and its context; returns the
// previous handler.
TFuncionReporteError Pon_Manejador_Errores(TFuncionReporteError funcion, void* contexto);
