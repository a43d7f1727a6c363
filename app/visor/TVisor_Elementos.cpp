// The popup command list of the map and of the lists, and the commands on
// one element (waypoints, waypoint files, routes, maps, DEMs, moving
// objects; the track commands are in TVisor_Elementos_Track.cpp). Every
// handler looks the element up in the document first: an element that the
// document no longer holds is left alone and the command still answers true.
#include "app/documento/Ganchos_Shell.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TBalizas.h"
#include "graphics/IDC_LurmaGPS.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "maps/raster/mapa/TMapa.h"
#include "terrain/TRelieve.h"
#include "terrain/Tdem.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// The title of the sub-menu of new elements: the "&Nuevo" text and "..".
DString Titulo_Nuevo() {
  DString titulo;
  {
    // The lock covers both the null test and the copy of the text, since both read the shared
    // language table. Without a text for new elements the title is just "..".
    TBloqueo bloqueo(Cerrojo_Idioma());
    if (Idioma_Windows.Nuevo) titulo = Idioma_Windows.Nuevo->Texto;
  }
  titulo += "..";
  return titulo;
}

// No element at all counts as the map, so a touch on empty ground gets the same general commands
// as one on a map, a DEM or a waypoint. Other types get only the route tool ahead of their own
// commands.
bool Tipo_Con_Menu_Mapa(const TElementoGPS* elemento) {
  return !elemento || elemento->Tipo == ELEMENTO_BALIZA || elemento->Tipo == ELEMENTO_MAPA ||
         elemento->Tipo == ELEMENTO_RELIEVE;
}

}  // namespace

// Rebuilds the list from nothing: general commands first, then those the element adds for itself.
// MENU_SOLO_ELEMENTO drops the general part, and also the test that leaves the menu empty while
// the view is empty.
void TVisor_LurmaGPS_Comun::Menu_Contextual(TVectorComandas& lista, TElementoGPS* elemento, int flags) {
  lista.Vacia();
  const bool en_edicion = (flags & MENU_EN_EDICION) != 0;
  const bool solo_elemento = (flags & MENU_SOLO_ELEMENTO) != 0;
  if (!solo_elemento && Vista_Vacia()) return;
  if (!solo_elemento) {
    if (Tipo_Con_Menu_Mapa(elemento)) {
      const bool baliza = elemento && elemento->Tipo == ELEMENTO_BALIZA;
      auto* nuevos = new TVectorComandas;
      // The sub-menu depends on the element and on the edit state. On a waypoint it offers a route
      // from there and a new track; on a map in edit, a new waypoint and a new track; on a map
      // outside edit, all three.
      if (!baliza) nuevos->Anyade_Comando(Command_Waypoints_Baliza_En_Toque);
      if (!en_edicion || baliza) nuevos->Anyade_Comando(Command_Rutas_Nueva_Desde);
      nuevos->Anyade_Comando(Command_Vuelos_Nuevo_Track_En_Toque);
      lista.Anyade_Submenu(Titulo_Nuevo().Cadena(), nuevos);
      lista.Anyade_Comando(Command_Mapas_Abre_Indice_Punto);
      if (en_edicion) lista.Anyade_Comando(Command_Relieves_Como_Mapa);
      // The last separator divides these commands from what is added below, either the element's
      // own or the map frames command.
      for (int32_t c : {Command_Mapas_Abre_Mapa_Punto, kComandoSeparador, Command_Rutas_Herramienta,
                        Command_MovingMap_Para_Navegacion, Command_Vistas_Pantalla_Completa, kComandoSeparador})
        lista.Anyade_Comando(c);
    } else {
      lista.Anyade_Comando(Command_Rutas_Herramienta);
    }
  }
  // Indice_Edicion belongs to the element in edit, so any other element gets -1 and cannot mistake
  // it for an index of its own.
  if (elemento)
    elemento->Comandos_Menu(lista, en_edicion, solo_elemento, elemento == Elemento_Editado ? Indice_Edicion : -1);
  else if (!en_edicion) lista.Anyade_Comando(Command_Mapas_Pinta_Recuadros);
}

// Offers the command to the track commands first, then to the switch below, and passes what
// neither knows to Ejecuta_Comando. Track commands answer true even without a document, so the
// test of Datos after them only sees other commands.
bool TVisor_LurmaGPS_Comun::Ejecuta_Comando_Elemento(int comando, TElementoGPS* elemento) {
  if (!elemento) return Ejecuta_Comando(comando);
  if (Ejecuta_Comando_Vuelo(comando, elemento)) return true;
  if (!Datos) return Ejecuta_Comando(comando);
  TCjtoCharts& mapas = Datos->Cjto_Mapas;
  // The map of a map command: the element's, or the picture of a DEM shown as a map.
  auto mapa_de = [&]() -> TMapa* {
    // Tries the open maps, then the picture of a DEM, then the drawing list. The last step
    // compares addresses only. The result may be null, and the caller then does nothing.
    if (TMapa* m = mapas.Busca_Mapa(elemento)) return m;
    if (TRelieve* r = Datos->Busca_Relieve(elemento); r && r->Dem)
      return dynamic_cast<TMapa*>(r->Dem->Mapa_Imagen());
    for (int i = 0; i < mapas.Lista_Dibujo.Numero(); ++i)
      if (mapas.Lista_Dibujo.Puntero(i) == elemento) return mapas.Lista_Dibujo.Puntero(i);
    return nullptr;
  };
  // Tells whether the document or its maps still hold the element. Cases that have no lookup of
  // their own test this before they hand the pointer on.
  const bool tenido = Datos->Contiene_Elemento(elemento) || mapas.Busca_Mapa(elemento);
  // The address as a plain number, for Ajusta_Vista_Documento; it is not followed as a pointer
  // here.
  const auto palabra = reinterpret_cast<uintptr_t>(elemento);
  switch (comando) {
    case Command_Popup_Zoom_A_Elemento:
      if (tenido) Zoom_A_Elemento(elemento, 0);
      return true;
    case Command_Popup_Abre_Ficheros_Enlazados: Abre_Ficheros_Baliza(elemento, DString()); return true;
    case Command_Popup_Selecciona_Movil: {
      auto* movil = static_cast<TDatosMovilMovingMap*>(Datos->Busca_Movil(elemento));
      // The command may come from a track instead of the moving object itself, so the fleet is
      // then asked which object has that track.
      if (!movil) movil = Datos->Flota.Movil(Datos->Flota.Indice_Movil_Con_Track(elemento));
      if (movil) Selecciona_Movil(movil);
      return true;
    }
    case Command_Popup_Envia_SMS:
      if (Datos->Busca_Movil(elemento)) {
        // Nothing in the system carries a message to a moving object: the
        // prompt is shown and its answer kept nowhere.
        DString nombre, respuesta;
        elemento->Nombre(nombre);
        DString pregunta = "Introduzca mensaje a enviar a ";
        pregunta += nombre;
        bool pendiente = false;
        Pide_Texto_Dialogo(Idioma_GPS.Texto(1).Cadena(), pregunta.Cadena(), respuesta, pendiente);
      }
      return true;
    case Command_Popup_Navega_A_Movil: Navega_A_Movil(elemento); return true;
    case Command_Mapas_Cierra_Mapa: {
      TMapa* mapa = mapas.Busca_Mapa(elemento);
      TPuntoCoord punto;
      // When the element is not an open map, the map under the touched point is meant. The search
      // needs coordinates, so it runs only if the pixel could be converted.
      if (!mapa && Interfaz_Vista->Pixel_a_Coord(Punto_Toque, punto)) mapa = mapas.Busca_Mapa_Punto(punto);
      if (!mapa) return true;
      // Closing the only map goes through Cierra_Mapas, which asks about modified maps, ends any
      // insertion and refits the view.
      if (mapas.Num_Mapas() == 1)
        Cierra_Mapas();
      else
        Cierra_Mapa_Vista(mapa);
      return true;
    }
    case Command_Mapas_Muestra_Mapa: Muestra_Mapa(mapas.Busca_Mapa(elemento)); return true;
    case Command_Mapas_Al_Final:
    case Command_Mapas_Al_Principio:
      if (TMapa* mapa = mapa_de()) {
        if (comando == Command_Mapas_Al_Final) {
          mapas.Mapa_Al_Fondo(mapa);
          Ajusta_Vista_Documento(true, palabra);
        } else {
          mapas.Mapa_Al_Frente(mapa);
          Repinta_Vista();
        }
      }
      return true;
    case Command_Mapas_Abre_Entrada_Indice:
      // The index must confirm the entry before the cast, because dynamic_cast reads the object
      // and must not be given a deleted one.
      if (Datos->Indice_Mapas && Datos->Indice_Mapas->Contiene_Entrada(elemento))
        Abre_Mapa_Indice(dynamic_cast<TChartIndex*>(elemento));
      return true;
    case Command_Mapas_367:
    case Command_Popup_Ir_A_Poligono:
    // These commands do nothing here, but answering true keeps them from reaching Ejecuta_Comando
    // through the default case.
    case Command_Relieves_654: return true;
    case Command_Mapas_Reabre: Reabre_Mapa(elemento); return true;
    case Command_Popup_Guarda:
    case Command_Popup_Guarda_Ajusta:
    case Command_Popup_Guarda_Como:
      // The view is refitted only after a save that answers true; a cancelled or failed one leaves
      // it alone.
      if (tenido && (comando == Command_Popup_Guarda_Como ? Guarda_Elemento_Como_Shell(nullptr, elemento, -1)
                                                          : Guarda_Elemento_Shell(nullptr, elemento)))
        Ajusta_Vista_Documento(true, palabra);
      return true;
    case Command_Waypoints_Cierra:
      if (Datos->Busca_Balizas(elemento)) Cierra_Balizas(elemento);
      return true;
    case Command_Waypoints_Borra_Baliza: Borra_Baliza_Elemento(elemento); return true;
    case Command_Waypoints_Ir_A_Baliza: Moving_Map_Goto_Waypoint(elemento); return true;
    case Command_Waypoints_Envia_GPS: Envia_Baliza_GPS(elemento); return true;
    case Command_Popup_Comparte:
      if (tenido) Guarda_Elemento_Comando(elemento);
      return true;
    case Command_Relieves_Cierra:
      if (Datos->Busca_Relieve(elemento)) {
        // Selection and edit are dropped before the close, so that neither can point at the DEM
        // once it is gone. The view is then adjusted with 0 in place of the element's address.
        Elemento_Seleccionado = nullptr;
        Elemento_Editado = nullptr;
        Cierra_Elemento(elemento);
        Ajusta_Vista_Documento(true, 0);
        Repinta_Vista();
      }
      return true;
    case Command_Vuelos_Cierra:  // a track, asked first when modified; any other element held alike
      if (tenido) Cierra_Elemento_Preguntando(elemento);
      return true;
    case Command_Rutas_Cierra:
      if (Datos->Busca_Ruta(elemento)) Cierra_Elemento_Preguntando(elemento);
      return true;
    case Command_Rutas_Sigue: Sigue_Elemento(elemento); return true;
    case Command_Rutas_Envia_GPS: Envia_Ruta_GPS(elemento); return true;
    case Command_Popup_Guarda_Pendiente:
      if (tenido) Guarda_Elemento_Pendiente(elemento, false);
      return true;
    case Command_Rutas_Quita_Formato_Ajeno:
      // Routes carry no foreign-format mark here: save as, and fit.
      if (Datos->Busca_Ruta(elemento) && Guarda_Elemento_Como_Shell(nullptr, elemento, -1))
        Ajusta_Vista_Documento(true, palabra);
      return true;
    default: return Ejecuta_Comando(comando);
  }
}

// Deletes a waypoint in one of two ways. For a route it is the point at Indice_Edicion; otherwise
// the element must be a waypoint of the document, and its parent, a route or a waypoint list,
// decides how it is taken out.
void TVisor_LurmaGPS_Comun::Borra_Baliza_Elemento(TElementoGPS* elemento) {
  if (!Datos) return;
  if (elemento->Tipo == ELEMENTO_RUTA) {
    auto* ruta = dynamic_cast<TRuta*>(Datos->Busca_Ruta(elemento));
    // The index may be -1 or left over from a longer route, so only 0 to Numero() - 1 is accepted.
    if (!ruta || Indice_Edicion < 0 || Indice_Edicion >= ruta->Balizas.Numero()) return;
    TBaliza* punto = ruta->Balizas.Puntero(static_cast<int>(Indice_Edicion));
    // The viewer and the fleet must let go of the point before the route removes it, while the
    // pointer is still good.
    Olvida_Elemento(punto);
    ruta->Borra_Punto(static_cast<int>(Indice_Edicion));
    ruta->Marca_Modificado();
    Repinta_Vista();
    return;
  }
  TBaliza* baliza = Datos->Busca_Baliza(elemento);
  if (!baliza) return;
  Olvida_Elemento(baliza);
  if (auto* ruta = dynamic_cast<TRuta*>(baliza->Padre)) {
    // Borra_Punto takes a position, so the waypoint is first found by address. The loop stops at
    // once, because the removal shifts the positions after it.
    for (int i = 0; i < ruta->Balizas.Numero(); ++i)
      if (ruta->Balizas.Puntero(i) == baliza) {
        ruta->Borra_Punto(i);
        break;
      }
    ruta->Marca_Modificado();
  } else if (auto* lista = dynamic_cast<TBalizasBase*>(baliza->Padre)) {
    // The waypoint leaves its list before it is deleted, so the list never holds a dead pointer.
    // It was forgotten by the viewer above for the same reason.
    lista->Borra_Hijo(baliza);
    lista->Marca_Modificado();
    delete baliza;
  }
  Repinta_Vista();
}

// Clears each pointer below that names this element, comparing addresses only. Call it before the
// element is deleted; a new member that points to elements needs its own line here.
void TVisor_LurmaGPS_Comun::Olvida_Elemento(TElementoGPS* elemento) {
  if (Elemento_Seleccionado == elemento) Elemento_Seleccionado = nullptr;
  if (Elemento_Editado == elemento) Elemento_Editado = nullptr;
  if (Elemento_Arrastrado == elemento) Elemento_Arrastrado = nullptr;
  if (Baliza_Alarma == elemento) Baliza_Alarma = nullptr;
  if (Elemento_Pendiente == elemento) Elemento_Pendiente = nullptr;
  if (Datos) Datos->Flota.Quita_Referencias(elemento);
}
