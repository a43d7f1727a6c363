// The popup menu of the map and the commands on one element; what the
// handheld does not handle itself goes to the controller. Every handler
// looks its element up in the document first and leaves alone one that the
// document does not hold.
#include "app/documento/TDatos_LurmaGPS.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TCursorEspera.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TBalizas.h"
#include "shell/dialogos/Dialogo_Ficheros_Elemento.h"
#include "shell/dialogos/Dialogos_Entrada.h"
#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/pocket/TForm_Listas.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "terrain/TRelieve.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// Style of the delete question, whose answer is compared with plat::kIdYes.
constexpr uint32_t kMbSiNo = 0x24;

// A name typed for a file: a bare name, no folder, drive or parent step.
bool Es_Nombre_Simple(const DString& nombre) {
  // The pointer is tested for null before the std::string is built, since constructing one from a
  // null pointer is undefined.
  const char* p = nombre.Cadena();
  if (!p || !*p) return false;
  const std::string s(p);
  if (s.find_first_of("\\/:") != std::string::npos) return false;
  // Any double dot is refused, not just a parent step: "track.plt" passes, while "..", "../x" and
  // even "a..b.plt" do not.
  return s != "." && s.find("..") == std::string::npos;
}

}  // namespace

// The element parameter is ignored: the menu follows from Punto_Lapiz, Elemento_Editado and
// Elemento_Seleccionado, so these must be up to date before the call. Whatever the list held is
// dropped first.
void TVisor_LurmaGPSPocket::Menu_Contextual(TVectorComandas& lista, TElementoGPS* /*elemento*/, int flags) {
  lista.Vacia();
  // An empty view offers the full-screen command while full screen is on, and otherwise an empty
  // list.
  if (Vista_Vacia()) {
    if (Pantalla_Completa) lista.Anyade_Comando(Command_Vistas_Pantalla_Completa);
    return;
  }
  // A multiplier of zero or less would collapse the zone tested below, so it counts as 1.
  const int d = Vista.Multiplicador > 0 ? Vista.Multiplicador : 1;
  const TRectIG cliente = Vista.Retorna_Rect();
  const TPuntoIG& p = Punto_Lapiz;
  // A strip at the top right opens the zoom menu in place of the map's. With top 0, right 240 and
  // d 1 it spans x 145 to 207 and y up to 15; the last 32 pixels before the edge stay outside. All
  // distances grow with d.
  if (p.y < cliente.top + 16 * d && p.x > cliente.right - 96 * d && p.x < cliente.right - 32 * d) {
    for (int32_t c : {Command_Vistas_Zoom_200, Command_Vistas_Zoom_100, Command_Vistas_Zoom_75, Command_Vistas_Zoom_50,
                      Command_Vistas_Zoom_25})
      lista.Anyade_Comando(c);
    return;
  }
  TVisor_LurmaGPS_Comun::Menu_Contextual(lista, Elemento_Editado, flags);
  if (!Elemento_Seleccionado || Elemento_Seleccionado->Tipo != ELEMENTO_BALIZA) return;
  // Adding to a route makes sense only while a route is being edited, since Anyade_Baliza_Ruta
  // inserts into Elemento_Editado.
  if (Modo_Lapiz != LAPIZ_EDITA || !Elemento_Editado || Elemento_Editado->Tipo != ELEMENTO_RUTA) return;
  const TElementoGPS* duenyo = Elemento_Seleccionado->Padre;
  // A waypoint that already belongs to a route is not offered, nor is one without an owner.
  if (duenyo && duenyo->Tipo != ELEMENTO_RUTA) lista.Anyade_Comando(Command_Waypoints_Anyade_A_Ruta);
}

bool TVisor_LurmaGPSPocket::Ejecuta_Comando_Elemento(int comando, TElementoGPS* elemento) {
  Marca_Actividad();
  try {
    switch (comando) {
      case Command_Popup_Propiedades:
      case Command_Relieves_Propiedades: Propiedades_Elemento(elemento); return true;
      case Command_Mapas_Propiedades_Mapa: Propiedades_Mapa(elemento); return true;
      case Command_Waypoints_Dialogo_Baliza:
        // The repaint depends on the dialog's answer, so a dialog that returns false leaves the
        // view as it is.
        if (TBaliza* b = Datos ? Datos->Busca_Baliza(elemento) : nullptr; b && Dialogo_Baliza(b, false, this))
          Repinta_Vista();
        return true;
      case Command_Waypoints_Anyade_A_Ruta: Anyade_Baliza_Ruta(elemento); return true;
      case Command_Relieves_Cierra:
        if (Datos && Datos->Busca_Relieve(elemento)) Cierra_Elemento(elemento);
        return true;
      case Command_Vuelos_Propiedades:
        // dynamic_cast of a null pointer gives null, so this one test covers a missing document, a
        // track the document does not hold and an element of another type.
        if (auto* t = dynamic_cast<TVolGPS*>(Datos ? Datos->Busca_Vuelo(elemento) : nullptr)) {
          {
            // The inner block ends the wait cursor before the dialog opens. Recalculating comes
            // first so that the dialog works on fresh figures.
            TCursorEspera espera;
            t->Recalculate();
          }
          Dialogo_Propiedades_Elemento(t, this);
          Repinta_Vista();
        }
        return true;
      case Command_Vuelos_Grafica:
        if (auto* t = dynamic_cast<TVolGPS*>(Datos ? Datos->Busca_Vuelo(elemento) : nullptr))
          Dialogo_Grafica_Track(t, this);
        return true;
      // Nothing happens for these on the handheld; answering true keeps them from the controller.
      case Command_Vuelos_Envia_PC:
      case Command_Vuelos_Sube:
      case Command_Rutas_Inserta_Baliza: return true;
      case Command_Vuelos_Borra_Fichero: Borra_Fichero_Track(elemento); return true;
      case Command_Vuelos_Renombra: Renombra_Track(elemento); return true;
      case Command_Vuelos_Reproduce_Desde_Punto:
        // The replay method takes no element: the lookup only decides whether it may run.
        if (Datos && Datos->Busca_Vuelo(elemento)) Reproduce_Desde_Punto();
        return true;
      case Command_Vuelos_Edita: Edita_Track(elemento); return true;
      // The element is not used; Tramo_Track finds the track again from the stylus position.
      case Command_Vuelos_Tramo: Tramo_Track(); return true;
      case Command_Rutas_Edita: Edita_Ruta(elemento); return true;
      case Command_Rutas_Propiedades:
        if (elemento) {
          Dialogo_Propiedades_Elemento(elemento, this);
          Repinta_Vista();
        }
        return true;
      case Command_Rutas_Sigue: Sigue_Con_Inicio(elemento); return true;
      case Command_Rutas_Invierte:
        if (auto* r = dynamic_cast<TRuta*>(Datos ? Datos->Busca_Ruta(elemento) : nullptr)) {
          r->Invierte();
          Repinta_Vista();
        }
        return true;
      case Command_Rutas_Nueva_Desde: Nueva_Ruta_Desde(elemento); return true;
      case Command_Rutas_Edita_Puntos:
        if (auto* r = dynamic_cast<TRuta*>(Datos ? Datos->Busca_Ruta(elemento) : nullptr)) {
          Dialogo_Edit_Ruta(this, r);
          Repinta_Vista();
        }
        return true;
      case Command_Vuelos_Nuevo_Track_En_Toque: Nuevo_Track_En_Toque(elemento); return true;
      default: return TVisor_LurmaGPS_Comun::Ejecuta_Comando_Elemento(comando, elemento);
    }
  } catch (...) {
    DString texto("UEx: ECO-");
    texto += comando;
    Registra_Global(texto);
    throw;
  }
}

void TVisor_LurmaGPSPocket::Propiedades_Mapa(TElementoGPS* elemento) {
  if (!Datos) return;
  TCjtoCharts& mapas = Datos->Cjto_Mapas;
  TElementoGPS* mapa = mapas.Busca_Mapa(elemento);
  // With a single map loaded there is no doubt which one is meant, so it stands in for an element
  // that is not a map. With two or more, an unknown element does nothing.
  if (!mapa && mapas.Num_Mapas() == 1) mapa = mapas.Mapas.Puntero(0);
  if (!mapa) return;
  Propiedades_Elemento(mapa);
  Repinta_Vista();
}

void TVisor_LurmaGPSPocket::Anyade_Baliza_Ruta(TElementoGPS* elemento) {
  if (!elemento || !Elemento_Editado) return;
  // The popup may have been opened on something other than a waypoint, such as the edited route;
  // the selected element is then tried, and the cast below rejects it unless it is a waypoint.
  TElementoGPS* baliza = elemento->Tipo == ELEMENTO_BALIZA ? elemento : Elemento_Seleccionado;
  auto* b = dynamic_cast<TBaliza*>(baliza);
  if (!b) return;
  DString mensaje;
  // Inserts at the current edit index, handing over both the waypoint's position and the waypoint
  // itself. The outcome goes into the repaint request, and a message can follow whether or not the
  // point went in.
  const bool hecho = Elemento_Editado->Inserta_Punto(b->Posicion_Baliza, Indice_Edicion, b, mensaje) != 0;
  const TPeticionRepintado opciones{hecho, false};
  Repinta_Vista(&opciones);
  if (!mensaje.Es_Vacia() && Datos) Datos->Muestra_Mensaje(mensaje.Cadena(), Idioma_GPS.Texto(1).Cadena(), 0);
}

void TVisor_LurmaGPSPocket::Borra_Fichero_Track(TElementoGPS* track) {
  if (!Datos || !Datos->Busca_Vuelo(track)) return;
  // A copy of the path is taken now because the track must not be touched once Cierra_Elemento has
  // closed it.
  const DString fichero = track->Ruta;
  DString pregunta;
  Formatea_Seguro(pregunta, Idioma_GPS.Texto(104).Cadena(), "Delete the file %s?", ::Nombre_Fichero(fichero).Cadena());
  // Any answer but yes, including a dismissed box, leaves both the track and its file alone.
  if (Datos->Muestra_Mensaje(pregunta.Cadena(), Idioma_GPS.Texto(1).Cadena(), kMbSiNo) != plat::kIdYes) return;
  Cierra_Elemento(track);
  // A track that was never saved has no path: it is closed and there is nothing to delete.
  if (!fichero.Es_Vacia()) Borra_Fichero(fichero);
  Repinta_Vista();
}

void TVisor_LurmaGPSPocket::Renombra_Track(TElementoGPS* track) {
  if (!Datos || !Datos->Busca_Vuelo(track)) return;
  DString nombre = ::Nombre_Fichero(track->Ruta);
  if (!Dialogo_Pide_Texto("Type the new name", Idioma_GPS.Texto(1).Cadena(), nombre)) return;
  // The typed text names a file in the track's own folder, nothing else.
  if (!Es_Nombre_Simple(nombre)) {
    // The refusal goes to the log without the typed text, and the track keeps its name.
    Registra_Global("Rename refused: not a bare file name");
    return;
  }
  Datos->Renombra_Fichero(track, nombre);
}

void TVisor_LurmaGPSPocket::Edita_Track(TElementoGPS* track) {
  auto* t = dynamic_cast<TVolGPS*>(Datos ? Datos->Busca_Vuelo(track) : nullptr);
  if (!t) return;
  // Element and mode are set together because Lapiz_Abajo takes its editing branch only when both
  // are in place.
  Elemento_Editado = t;
  Modo_Lapiz = LAPIZ_EDITA;
  // Editing starts at the last point: 12 points give index 11, and an empty track gives -1.
  Indice_Edicion = t->Puntos.Numero() - 1;
  Repinta_Vista();
}

void TVisor_LurmaGPSPocket::Edita_Ruta(TElementoGPS* ruta) {
  auto* r = dynamic_cast<TRuta*>(Datos ? Datos->Busca_Ruta(ruta) : nullptr);
  if (!r) return;
  Elemento_Editado = r;
  Modo_Lapiz = LAPIZ_EDITA;
  Indice_Edicion = r->Balizas.Numero() - 1;
  Repinta_Vista();
}

void TVisor_LurmaGPSPocket::Tramo_Track() {
  if (!Datos) return;
  double distancia = -1;
  int vuelo = -1, punto = -1;
  // The distance is not tested afterwards, whereas Elemento_En_Pixel accepts a track only within
  // 10 pixels.
  Busca_Punto_Vuelo(Punto_Lapiz, distancia, vuelo, punto);
  auto* t = dynamic_cast<TVolGPS*>(Datos->Vuelos.Tracks.Puntero(vuelo));
  if (t && punto >= 0 && Dialogo_Tramo_Track(t, punto)) Repinta_Vista();
}

void TVisor_LurmaGPSPocket::Sigue_Con_Inicio(TElementoGPS* elemento) {
  if (!Datos) return;
  if (TElementoGPS* ruta = Datos->Busca_Ruta(elemento)) {
    const int inicio = Elige_Inicio_Ruta(this, ruta);
    // A negative start means that none was chosen. The return below also keeps a cancelled route
    // from being looked up as a track, which would start at 0 without asking.
    if (inicio >= 0) Sigue_Ruta(ruta, inicio);
    return;
  }
  if (TElementoGPS* track = Datos->Busca_Vuelo(elemento)) Sigue_Ruta(track, 0);
}

void TVisor_LurmaGPSPocket::Nueva_Ruta_Desde(TElementoGPS* elemento) {
  if (!Datos) return;
  try {
    auto* ruta = new TRuta(&Datos->Rutas);
    auto* baliza = new TBaliza(ruta);
    if (TBaliza* origen = Datos->Busca_Baliza(elemento)) {
      // The route gets a waypoint of its own, so the original stays in its list and is not shared.
      baliza->Copia(*origen);
    } else {
      TPuntoCoord punto;
      Vista.Pixel_a_Coord(Punto_Lapiz, punto);
      // -1.0 is the answer asked for when no height is known; a negative result leaves the point's
      // altitude untouched.
      const double altura = Datos->Retorna_Altura(punto, -1.0);
      if (altura >= 0) punto.altitud = static_cast<float>(altura);
      baliza->Posicion_Baliza = punto;
      ruta->Nombre_Automatico(*baliza, "wpt");
    }
    ruta->Anyade(baliza);
    // The route must be in the document's list before Edita_Ruta, which looks it up there and
    // would otherwise return without starting the edit.
    Datos->Rutas.Anyade(ruta);
    Datos->Ajusta_Vista(0, 0);
    Edita_Ruta(ruta);
  } catch (...) {
    // The exception stops here, unlike in Ejecuta_Comando_Elemento, so the command still answers
    // true.
    Registra_Global("Exception in Nueva_Ruta_Desde");
  }
}

void TVisor_LurmaGPSPocket::Nuevo_Track_En_Toque(TElementoGPS* elemento) {
  if (!Datos) return;
  try {
    auto* track = new TVolGPS(&Datos->Vuelos);
    track->Pon_Datos_Piloto_Defecto();
    track->Asigna_Color_Nuevo();
    TPuntoCoord punto;
    Vista.Pixel_a_Coord(Punto_Lapiz, punto);
    // The element only decides whether the terrain height is looked up: on a waypoint it is
    // skipped. The position comes from the stylus in both cases.
    if (!dynamic_cast<TBaliza*>(elemento)) {
      const double altura = Datos->Retorna_Altura(punto, -1.0);
      if (altura >= 0) punto.altitud = static_cast<float>(altura);
    }
    auto* p = new TPuntVol;
    p->Posicion = punto;
    // The point goes in before the track is listed, so that readers of the list never meet it
    // empty and Edita_Track starts at index 0.
    track->Anyade_Punto(p);
    {
      // Elemento_En_Pixel reads the track list under this same lock. It is held for the insertion
      // alone and released before the view is adjusted and the edit begins.
      TBloqueo bloqueo(Datos->Cerrojo_Listas);
      Datos->Vuelos.Anyade(track);
    }
    Datos->Ajusta_Vista(0, 0);
    Edita_Track(track);
  } catch (...) {
    Registra_Global("Exception in Nuevo_Track_En_Toque");
  }
}
