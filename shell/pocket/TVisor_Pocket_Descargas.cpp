// Downloads from the GPS receiver: tracks, waypoints and routes, each with
// the moving map paused for the transfer and restarted after it when it
// was running.
#include "app/documento/Ganchos_Shell.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/TBalizas.h"
#include "gps/Comandos_GPS.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "tracks/TVolGPS.h"

void TVisor_LurmaGPSPocket::Descarga_Tracks() {
  if (!Datos) return;
  TPausaMovingMap pausa(*this);
  // The download target: a red track of the document's list without a name.
  TVecVuelos recibidos;
  auto* track = new TVolGPS(&Datos->Vuelos);
  track->Ruta.Vacia();
  track->Pon_Datos_Piloto_Defecto();
  track->Color = TColorIG::Rojo();
  track->Flag_1 = 1;
  recibidos.Tracks.Anyade(track);
  const bool bien = Descarga_Tracks_GPS(Datos->Notificador, recibidos, false);
  for (int i = 0; i < recibidos.Tracks.Numero(); ++i)
    if (TElementoGPS* t = recibidos.Tracks.Puntero(i)) Vuelos_Descargados.Anyade(static_cast<TVolGPS*>(t));
  recibidos.Tracks.Vacia(false);
  Procesa_Vuelos_Descargados(bien);
}

void TVisor_LurmaGPSPocket::Descarga_Balizas() {
  if (!Datos) return;
  TBalizas* activas = Datos->Retorna_Balizas_Activas();
  // The download replaces the file's waypoints: unsaved ones are offered
  // for saving first, as loading a file does.
  if (activas->Modificado() && !Pregunta_Guardar_Elemento_Shell(nullptr, activas, true)) return;
  TPausaMovingMap pausa(*this);
  // Into a list of its own: a failed transfer leaves the file as it was.
  TBalizas recibidas;
  if (!Descarga_Balizas_GPS(Datos->Notificador, recibidas)) return;
  for (int i = 0; i < activas->Numero(); ++i) {
    TBaliza* b = activas->Baliza(i);
    Datos->Flota.Quita_Referencias(b);
    if (Elemento_Seleccionado == b) Elemento_Seleccionado = nullptr;
    if (Elemento_Editado == b) Elemento_Editado = nullptr;
    if (Baliza_Alarma == b) Baliza_Alarma = nullptr;
  }
  activas->Balizas.Vacia();
  activas->Absorbe(recibidas);
  ++Descargas_Balizas;
  DString nombre = Idioma_Balizas.Texto(11);
  nombre += " ";
  nombre += Descargas_Balizas;
  activas->Ruta = nombre;
  // No file of its own yet: only save-as writes it.
  activas->Flags |= FLAG_ELEM_NUEVO;
  activas->Marca_Modificado();
  Ajusta_Vista_Documento(true, 0);
}

void TVisor_LurmaGPSPocket::Descarga_Rutas() {
  if (!Datos) return;
  TPausaMovingMap pausa(*this);
  TVecRutas recibidas;
  const bool bien = Descarga_Rutas_GPS(Datos->Notificador, recibidas);
  if (bien) {
    for (int i = 0; i < recibidas.Rutas.Numero(); ++i)
      if (TElementoGPS* r = recibidas.Rutas.Puntero(i)) {
        r->Padre = &Datos->Rutas;
        r->Marca_Modificado();
        Datos->Rutas.Anyade(r);
      }
    recibidas.Rutas.Vacia(false);
  }
  Ajusta_Vista_Documento(true, 0);
}
