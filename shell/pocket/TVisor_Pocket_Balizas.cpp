// Commands on waypoints, routes and maps of the map index: loading a
// waypoint file, new waypoints at the followed object, the view centre or
// the tapped point, going to a waypoint, following and creating routes, and
// opening a map of the index at a point.
#include "app/documento/Ganchos_Shell.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/Comandos.h"
#include "elements/TBalizas.h"
#include "elements/TGeoCode.h"
#include "shell/dialogos/Dialogo_Ficheros_Elemento.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "tracks/TRuta.h"

void TVisor_LurmaGPSPocket::Abre_Mapa_Indice_Punto(const TPuntoIG& punto, bool centro) {
  TPuntoCoord coordenada;
  // With `centro` set, `punto` is ignored and the view's centre is used. A position that gives no
  // coordinate ends the command before the chooser opens.
  const bool hay = centro ? Coordenadas_Centro(coordenada) : Vista.Pixel_a_Coord(punto, coordenada);
  if (!hay || !Ganchos_Comandos.Elige_Mapa_Indice) return;
  DString fichero;
  if (!Ganchos_Comandos.Elige_Mapa_Indice(coordenada, fichero) || fichero.Es_Vacia()) return;
  // A file enters the recent list only after it has really opened, so a failed choice is not
  // offered there.
  if (Abre_Mapa(fichero, 2, true, 0, DString()) && Config_Global)
    Config_Global->Ficheros_Recientes.Anyade_Fichero(fichero);
  if (centro) Refresca_Ventana();
}

void TVisor_LurmaGPSPocket::Carga_Balizas() {
  if (!Datos || !Config_Global) return;
  if (Config_Global->Balizas_Multiples_WaypointFiles.Valor()) {
    // With several waypoint files allowed, the load goes into a new object. It belongs to this
    // method until Anyade_Balizas takes it into the document, hence the delete when the load fails
    // or is cancelled.
    auto* fichero = new TBalizas(&Datos->Ficheros_Balizas);
    if (!Abre_Elemento_Shell(nullptr, fichero)) {
      delete fichero;
      return;
    }
    Datos->Anyade_Balizas(fichero);
    Ajusta_Vista_Documento(false, 0);
    return;
  }
  TBalizas* activas = Datos->Retorna_Balizas_Activas();
  // In single-file mode the load goes into the active object itself, so unsaved changes are asked
  // about first; a refusal there ends the command with the file unchanged.
  if (activas->Modificado() && !Pregunta_Guardar_Elemento_Shell(nullptr, activas, true)) return;
  const bool cargado = Abre_Elemento_Shell(nullptr, activas);
  // The view is also adjusted after a failed load if the active file still holds waypoints.
  if (cargado || activas->Numero() > 0) Ajusta_Vista_Documento(false, 0);
}

void TVisor_LurmaGPSPocket::Baliza_En_Posicion() {
  if (!Datos || !Datos->Flota.Hay_Actividad()) return;
  TBalizas* activas = Datos->Retorna_Balizas_Activas();
  // The waypoint gets the active file as its parent but is not in its list yet. Until Anyade it
  // belongs to this method, which deletes it on a cancel; after that it must not be deleted here.
  auto* baliza = new TBaliza(activas);
  baliza->Posicion_Baliza = Datos->Flota.Posicion_Movil_Actual();
  if (!Dialogo_Baliza(baliza, true, this)) {
    delete baliza;
    return;
  }
  activas->Anyade(baliza);
  // The flag has to be set before the save to take effect on it. It stays after a successful save
  // and is taken back when the save fails.
  activas->Flags |= FLAG_ELEM_GUARDA_SIN_PREGUNTAR;
  if (!Guarda_Elemento_Shell(nullptr, activas)) activas->Flags &= ~FLAG_ELEM_GUARDA_SIN_PREGUNTAR;
  Ajusta_Vista_Documento(false, 0);
}

int TVisor_LurmaGPSPocket::Baliza_En_Centro() {
  TPuntoCoord centro;
  if (!Datos || !Coordenadas_Centro(centro)) return -1;
  TBalizas* activas = Datos->Retorna_Balizas_Activas();
  auto* baliza = new TBaliza(activas);
  baliza->Posicion_Baliza = centro;
  // The automatic name is given before the dialog opens, so the user sees it there and can change
  // it.
  activas->Nombre_Automatico(*baliza, nullptr);
  if (!Dialogo_Baliza(baliza, true, this)) {
    delete baliza;
    return -1;
  }
  const int indice = activas->Anyade(baliza);
  // The new waypoint's address travels as the second argument, where the other calls here pass 0.
  Ajusta_Vista_Documento(false, reinterpret_cast<uintptr_t>(baliza));
  return indice;
}

void TVisor_LurmaGPSPocket::Baliza_En_Toque() {
  TPuntoCoord punto;
  if (!Datos || !Vista.Pixel_a_Coord(Punto_Lapiz, punto)) return;
  TBalizas* activas = Datos->Retorna_Balizas_Activas();
  auto* baliza = new TBaliza(activas);
  // The altitude must be in `punto` before the next line copies it into the waypoint; set later,
  // it would not reach the waypoint.
  punto.altitud = static_cast<float>(Datos->Retorna_Altura(punto, -1.0));
  baliza->Posicion_Baliza = punto;
  activas->Nombre_Automatico(*baliza, "wpt");
  TGeoCode direccion;
  // The address goes into the comment only when the lookup finds one, and before the dialog, where
  // it can still be edited.
  if (Datos->Coords_a_Geocode(punto, direccion)) direccion.Texto(baliza->Comentario);
  if (!Dialogo_Baliza(baliza, true, this)) {
    delete baliza;
    return;
  }
  activas->Anyade(baliza);
  Repinta_Vista();
}

void TVisor_LurmaGPSPocket::Ir_A_Baliza_Elegida() {
  if (!Datos) return;
  // An empty file first runs the open command, then the count is taken again. The active file is
  // fetched anew each time instead of being held across the command, and a file still empty ends
  // it.
  if (Datos->Retorna_Balizas_Activas()->Numero() == 0) {
    Ejecuta_Comando(Command_Waypoints_Abre);
    if (Datos->Retorna_Balizas_Activas()->Numero() == 0) return;
  }
  if (!Ganchos_Comandos.Elige_Baliza) return;
  if (TElementoGPS* baliza = Ganchos_Comandos.Elige_Baliza(*Datos->Retorna_Balizas_Activas()))
    Moving_Map_Goto_Waypoint(baliza);
}

void TVisor_LurmaGPSPocket::Seguir_Ruta_Elegida() {
  if (!Datos) return;
  // A reference to the document's own list, so the second count sees routes that the open command
  // has added.
  VectorP<TElementoGPS>& rutas = Datos->Rutas.Rutas;
  if (rutas.Numero() == 0) {
    Ejecuta_Comando(Command_Rutas_Abre);
    if (rutas.Numero() == 0) return;
  }
  // A single route is taken without a question; the chooser is needed only from two routes on.
  TElementoGPS* ruta = rutas.Numero() == 1 ? rutas.Puntero(0) : nullptr;
  if (!ruta && Ganchos_Comandos.Elige_Ruta) ruta = Ganchos_Comandos.Elige_Ruta(Datos->Rutas);
  if (!ruta || !Ganchos_Comandos.Elige_Inicio) return;
  const int inicio = Ganchos_Comandos.Elige_Inicio(*ruta);
  // Index 0 is a valid start, the first point; only the chooser's negative answer means that none
  // was picked.
  if (inicio >= 0) Sigue_Ruta(ruta, inicio);
}

void TVisor_LurmaGPSPocket::Nueva_Ruta() {
  if (!Datos) return;
  auto* ruta = new TRuta(&Datos->Rutas);
  // The route joins the document before it is edited, so the edit command works on a listed
  // element, and this method does not remove it afterwards.
  Datos->Rutas.Anyade(ruta);
  Datos->Ajusta_Vista(0, 0);
  Ejecuta_Comando_Elemento(Command_Rutas_Edita, ruta);
}
