/*
 * Passes numbered error reports to an installed handler and holds back quick repeats of some
 * kinds. Installing and reporting meet in one static record guarded by a static mutex, and
 * reporting copies handler and context out before the call.
 */
#include "elements/Reporta_Error.h"

#include <mutex>
#include <utility>

namespace {
std::mutex& Cerrojo_Reporte() {
  static std::mutex cerrojo;
  return cerrojo;
}
}  // namespace

TReporteError& Reporte_Error_Global() {
  static TReporteError reporte;
  return reporte;
}

TFuncionReporteError Pon_Manejador_Errores(TFuncionReporteError funcion, void* contexto) {
  std::lock_guard<std::mutex> bloqueo(Cerrojo_Reporte());
  TReporteError& r = Reporte_Error_Global();
  r.contexto = contexto;
  return std::exchange(r.funcion, funcion);
}

int Reporta_Error(int32_t codigo, const char* mensaje, int tipo) {
  TFuncionReporteError funcion;
  void* contexto;
  {
    // Reports come from several threads: the record is read and updated
    // under the lock, the handler is called outside it.
    std::lock_guard<std::mutex> bloqueo(Cerrojo_Reporte());
    TReporteError& r = Reporte_Error_Global();
    if (!r.funcion) return codigo;
    TTempsUTC ahora;
    ahora.Ahora();
    if (tipo == 3 || tipo == 4) {
      tipo = tipo == 3 ? 0 : 1;
      // A held-back repeat leaves ultima_hora alone: the same code at 0, 6 and 12 s is passed,
      // held and passed.
      if (codigo == r.ultimo_codigo && (ahora - r.ultima_hora) < TDifTemps(10.0)) return 1;
    }
    r.ultimo_codigo = codigo;
    r.ultima_hora = ahora;
    funcion = r.funcion;
    contexto = r.contexto;
  }
  return funcion(contexto, codigo, mensaje, tipo);
}
