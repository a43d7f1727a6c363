/*
 * Forwards the document's view requests to the application object, doing nothing or giving 0
 * without one, and sets up the notifier.
 */
#include "app/documento/TDatos_LurmaGPS_Pocket.h"

void TDatos_LurmaGPS_Pocket::Pon_Ventanas(uint32_t principal, uintptr_t segunda, plat::UiQueue& cola) {
  Ventana_Principal = principal;
  Segunda_Ventana = segunda;
  Notificador_Propio = std::make_unique<TEventoGPShWin>(cola, principal);
  // Notificador only borrows the object; a second call destroys the earlier notifier, so this
  // pointer must be renewed with it.
  Notificador = Notificador_Propio.get();
}

void TDatos_LurmaGPS_Pocket::Ajusta_Vista(int a, int b) {
  if (Aplicacion) Aplicacion->Ajusta_Vista_Documento(a, b);
}

void TDatos_LurmaGPS_Pocket::Repinta() {
  if (Aplicacion) Aplicacion->Repinta_Vista();
}

double TDatos_LurmaGPS_Pocket::Retorna_Escala() {
  if (!Aplicacion || Aplicacion->Vista_Vacia()) return 0;
  return Aplicacion->Escala_Vista() / Cjto_Mapas.Metros_Pixel_Ultimo_Mapa();
}

double TDatos_LurmaGPS_Pocket::Retorna_Inversa_Escala() {
  if (!Aplicacion || Aplicacion->Vista_Vacia()) return 0;
  const double v = Cjto_Mapas.Metros_Pixel_Ultimo_Mapa() * Aplicacion->Factor_Zoom();
  // 4 metres per pixel at zoom 2 gives 1/8 = 0.125.
  return v > 0.00001 ? 1.0 / v : v;
}
