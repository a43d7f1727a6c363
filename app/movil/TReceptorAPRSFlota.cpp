#include "app/movil/TReceptorAPRSFlota.h"

#include "app/movil/TControlFlota.h"

void TReceptorAPRSFlota::Estacion_APRS(const TDatosGPSActual& fix) {
  TDatosGPSActual estacion(fix);
  estacion.Entrada_Posicion = 1;
  // A station's comment is its label; no field command travels with it.
  estacion.Mensaje.Vacia();
  flota_.Pon_Dato_Actual(estacion);
  flota_.Nuevo_Punto_Canal(canal_, estacion);
  if (notificador_) notificador_->Envia_Si_No_Hay(kMensajeDatosGPS, 4, 0);
}
