/*
 * Gives downloads a place to put their results: a track that is sure to exist, and routes joined
 * from numbered parts.
 */
#include "gps/Descargas.h"

#include "base/red/TErrorPr.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

TVolGPS& Track_De_Descarga(TVecVuelos& tracks) {
  if (tracks.Tracks.Numero() == 0) tracks.Anyade(new TVolGPS);
  auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
  if (!track) Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Track_De_Descarga");
  return *track;
}

void Anyade_Parte_Ruta(TVecRutas& rutas, std::unique_ptr<TRuta> parte, int32_t numero) {
  const int n = rutas.Rutas.Numero();
  TRuta* ultima = n > 0 ? dynamic_cast<TRuta*>(rutas.Rutas.Puntero(n - 1)) : nullptr;
  if (numero == 1 || !ultima) {
    rutas.Anyade(parte.release());
    return;
  }
  // Each waypoint leaves the part before joining the route, so index 0 is then the next one and
  // the order holds. The emptied part is deleted on return.
  while (parte->Balizas.Numero() > 0) {
    TBaliza* b = parte->Baliza(0);
    parte->Borra_Hijo(b);
    ultima->Anyade(b);
  }
}
