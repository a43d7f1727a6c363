#include "elements/Reporta_Error.h"

TReporteError& Reporte_Error_Global() {
  static TReporteError reporte;
  return reporte;
}

void Pon_Manejador_Errores(TFuncionReporteError funcion, void* contexto) {
  TReporteError& r = Reporte_Error_Global();
  r.funcion = funcion;
  r.contexto = contexto;
}

int Reporta_Error(int32_t codigo, const char* mensaje, int tipo) {
  TReporteError& r = Reporte_Error_Global();
  if (!r.funcion) return codigo;
  TTempsUTC ahora;
  ahora.Ahora();
  if (tipo == 3 || tipo == 4) {
    tipo = tipo == 3 ? 0 : 1;
    if (codigo == r.ultimo_codigo && (ahora - r.ultima_hora) < TDifTemps(10.0)) return 1;
  }
  r.ultimo_codigo = codigo;
  r.ultima_hora = ahora;
  return r.funcion(r.contexto, codigo, mensaje, tipo);
}
