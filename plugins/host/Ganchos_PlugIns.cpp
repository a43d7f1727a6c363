/*
 * Holds three process-wide hooks as atomic function pointers, with a fallback for each. A Pon_
 * function swaps its pointer in one step and answers the previous one, so a caller can restore it
 * later. Users load the pointer once into a local, so the test and the call see the same function
 * even if another thread replaces it.
 */
#include "plugins/host/Ganchos_PlugIns.h"

#include <atomic>

namespace {
std::atomic<TLeeFicheroImagen> Lector_Imagenes{nullptr};
std::atomic<TEjecutaTrabajoLento> Ejecutor_Trabajos{nullptr};
std::atomic<TCarpetaRecordada> Carpetas_Recordadas{nullptr};
}  // namespace

TLeeFicheroImagen Pon_Lector_Imagenes(TLeeFicheroImagen lector) { return Lector_Imagenes.exchange(lector); }

int Lee_Fichero_Imagen(TDibIG& dib, const DString& ruta, DString& error, TMonitorProc* monitor) {
  TLeeFicheroImagen lector = Lector_Imagenes.load();
  if (!lector) {
    error = "No picture loader for ";
    error += ruta;
    return 0;
  }
  return lector(dib, ruta, error, monitor, false);
}

TEjecutaTrabajoLento Pon_Ejecutor_Trabajos(TEjecutaTrabajoLento ejecutor) {
  return Ejecutor_Trabajos.exchange(ejecutor);
}

int Ejecuta_Trabajo_Lento(const char* titulo, const DString& rotulo, TFuncionTrabajo trabajo, void* datos) {
  TEjecutaTrabajoLento ejecutor = Ejecutor_Trabajos.load();
  if (ejecutor) return ejecutor(titulo, rotulo, trabajo, datos);
  // The work gets a null monitor here, so it must cope with having none.
  return trabajo(datos, nullptr);
}

TCarpetaRecordada Pon_Carpetas_Recordadas(TCarpetaRecordada fuente) { return Carpetas_Recordadas.exchange(fuente); }

DString Carpeta_Recordada(int tipo_dialogo) {
  // Kinds -1 and 58 stop here, so an installed source is only asked for 0 to 57.
  if (tipo_dialogo < 0 || tipo_dialogo >= kNumeroCarpetasDialogo) return DString();
  TCarpetaRecordada fuente = Carpetas_Recordadas.load();
  return fuente ? fuente(tipo_dialogo) : DString();
}
