// The list forms of tracks, waypoints and routes, their two choosers and
// the route editor.
#include "app/documento/TDatos_LurmaGPS.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "elements/Catalogo_Campos.h"
#include "elements/TBalizas.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/pocket/TForm_Listas.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// The waypoints of a list element (a waypoint file or a route).
TBalizasBase* Lista_Balizas(TElementoGPS* e) { return dynamic_cast<TBalizasBase*>(e); }

}  // namespace

// ---- tracks

TForm_Lista_Tracks::TForm_Lista_Tracks(TVisor_LurmaGPSPocket* aplicacion) : TForm_Lista(aplicacion) {
  Titulo = Sin_Ampersand(Idioma_Menu.Texto(7));
  // Each number is a catalogue field shown as a column, in this order, so the columns must be set
  // here to match what the tracks can report.
  Pon_Campos({133, 109, 116});
  Llena_Lista();
}

void TForm_Lista_Tracks::Llena_Lista() {
  // Emptied first, so that a refill does not list the tracks twice. Without an application or a
  // document the list then simply stays empty.
  Elementos.Vacia(false);
  TDatos_LurmaGPS* d = Aplicacion ? Aplicacion->Datos : nullptr;
  if (!d) return;
  // Held until the method returns, so the count and the pointers are read under a single hold of
  // the lock.
  TBloqueo bloqueo(d->Cerrojo_Listas);
  for (int i = 0; i < d->Vuelos.Tracks.Numero(); ++i)
    if (TElementoGPS* t = d->Vuelos.Tracks.Puntero(i)) Elementos.Anyade(t);
}

void TForm_Lista_Tracks::Menu_Contextual(TVectorComandas& lista) {
  Anyade_Comandos(lista, {Command_Vuelos_Cierra_Todos, Command_Vuelos_Abre, kComandoSeparador});
  Comandos_Elemento(lista);
}

// ---- waypoints

TForm_Lista_Balizas::TForm_Lista_Balizas(TVisor_LurmaGPSPocket* aplicacion, TElementoGPS* lista)
    : TForm_Lista(aplicacion) {
  // The owner must be set before Llena_Lista, which takes the waypoints from it.
  Propietario = lista;
  Titulo = Sin_Ampersand(Idioma_Menu.Texto(17));
  Titulo += ": ";
  // Without a list the title ends after the colon.
  if (lista) Titulo += Nombre_Fichero(lista->Ruta);
  Pon_Campos({701, 702, 707});
  // The chooser derived from this form does not override Llena_Lista, so this call fills its rows
  // too.
  Llena_Lista();
}

// The owner may be a waypoint file or a route, as both are reached through TBalizasBase. A null
// owner, or an element of another type, makes the cast give null and leaves the list empty.
void TForm_Lista_Balizas::Llena_Lista() {
  Elementos.Vacia(false);
  if (TBalizasBase* l = Lista_Balizas(Propietario))
    for (int i = 0; i < l->Balizas.Numero(); ++i)
      if (TBaliza* b = l->Balizas.Puntero(i)) Elementos.Anyade(b);
}

void TForm_Lista_Balizas::Menu_Contextual(TVectorComandas& lista) {
  Anyade_Comandos(lista, {Command_Waypoints_Baliza_En_Centro, kComandoSeparador});
  Comandos_Elemento(lista);
  Anyade_Comandos(lista, {Command_Popup_Zoom_A_Elemento, kComandoSeparador, Command_Waypoints_Guarda,
                          Command_Waypoints_Guarda_Como, Command_Waypoints_Cierra, Command_Waypoints_Alturas_Relieves});
}

// True means that the command belongs to this form, even when there was no owner or application to
// act on; false is returned just for commands it does not know.
bool TForm_Lista_Balizas::Ejecuta_Comando(int comando) {
  if (comando != Command_Waypoints_Baliza_En_Centro) return false;
  if (Propietario && Aplicacion) {
    const int fila = Aplicacion->Baliza_En_Centro();
    // A negative row means that no waypoint came back to select, so the rows are left as they are.
    if (fila >= 0) Refresca(fila);
  }
  return true;
}

TForm_Lista_Preg_Balizas::TForm_Lista_Preg_Balizas(TVisor_LurmaGPSPocket* aplicacion, TElementoGPS* lista)
    : TForm_Lista_Balizas(aplicacion, lista) {
  Titulo = Idioma_Balizas.Texto(8);
  Muestra_OK = Doble_Toque_Acepta = true;
}

// The row's pointer is looked up in the document before it is handed out. If no row is selected or
// the lookup finds nothing, Termina is not called and Elegida stays null, so the form remains open
// for another choice.
void TForm_Lista_Preg_Balizas::Acepta() {
  Seleccionada = Fila_Seleccionada();
  if (Seleccionada < 0 || !Aplicacion || !Aplicacion->Datos) return;
  if (TBaliza* b = Aplicacion->Datos->Busca_Baliza(Elementos.Puntero(Seleccionada))) {
    Elegida = b;
    Termina(1);
  }
}

// ---- routes

TForm_Lista_Rutas::TForm_Lista_Rutas(TVisor_LurmaGPSPocket* aplicacion) : TForm_Lista(aplicacion) {
  Titulo = Sin_Ampersand(Idioma_Menu.Texto(19));
  Pon_Campos({1201, 1202});
  Llena_Lista();
}

void TForm_Lista_Rutas::Llena_Lista() {
  Elementos.Vacia(false);
  TDatos_LurmaGPS* d = Aplicacion ? Aplicacion->Datos : nullptr;
  if (!d) return;
  for (int i = 0; i < d->Rutas.Rutas.Numero(); ++i)
    if (TElementoGPS* r = d->Rutas.Rutas.Puntero(i)) Elementos.Anyade(r);
}

void TForm_Lista_Rutas::Menu_Contextual(TVectorComandas& lista) {
  Anyade_Comandos(lista, {Command_Rutas_Nueva, Command_Rutas_Abre, kComandoSeparador});
  Comandos_Elemento(lista);
  lista.Anyade_Comando(Command_Popup_Zoom_A_Elemento);
}

// The new route stays out of the document's list while it is edited. Cancelling therefore only has
// to delete it; after OK it is added to the document and must no longer be deleted here.
bool TForm_Lista_Rutas::Ejecuta_Comando(int comando) {
  if (comando != Command_Rutas_Nueva) return false;
  TDatos_LurmaGPS* d = Aplicacion ? Aplicacion->Datos : nullptr;
  if (!d) return true;
  auto* ruta = new TRuta(&d->Rutas);
  if (!Dialogo_Edit_Ruta(Aplicacion, ruta)) {
    delete ruta;
    return true;
  }
  d->Rutas.Anyade(ruta, -1);
  Llena_Lista();
  // Selects the last row, where the new route is expected: with three routes before, the list now
  // has four elements and row 3 is chosen.
  Llena_Filas(Elementos.Numero() - 1);
  return true;
}

TForm_Lista_Preg_Rutas::TForm_Lista_Preg_Rutas(TVisor_LurmaGPSPocket* aplicacion) : TForm_Lista_Rutas(aplicacion) {
  Titulo = Idioma_Rutas.Texto(20);
  Muestra_OK = Doble_Toque_Acepta = true;
}

// Works as the waypoint chooser does: Elegida is set before Termina, because the caller reads it
// once the modal run is over.
void TForm_Lista_Preg_Rutas::Acepta() {
  Seleccionada = Fila_Seleccionada();
  if (Seleccionada < 0 || !Aplicacion || !Aplicacion->Datos) return;
  if (TElementoGPS* r = Aplicacion->Datos->Busca_Ruta(Elementos.Puntero(Seleccionada))) {
    Elegida = r;
    Termina(1);
  }
}

// ---- the route editor

TForm_Edit_Ruta::TForm_Edit_Ruta(TVisor_LurmaGPSPocket* aplicacion, TRuta* ruta) : TForm_Lista(aplicacion) {
  Propietario = ruta;
  Titulo = Sin_Ampersand(Idioma_Rutas.Texto(35));
  Pon_Campos({701, 1301, 1303, 1302, 1401});
  Muestra_OK = true;
  Llena_Lista();
}

TRuta* TForm_Edit_Ruta::Ruta() const { return dynamic_cast<TRuta*>(Propietario); }

// Appends to the text without clearing it, as name, colon, value and two spaces for each field,
// 1202 first. Without a route the text is left untouched.
void TForm_Edit_Ruta::Num_Elementos(DString& texto) {
  TRuta* ruta = Ruta();
  if (!ruta) return;
  for (int32_t campo : {1202, 1203}) {
    DString nombre;
    Nombre_Campo(campo, nombre);
    TValCampo valor;
    ruta->Retorna_Val_Campo_Global(campo, valor, 0, 0);
    texto += nombre;
    texto += ": ";
    texto += valor.texto;
    texto += "  ";
  }
}

// Row numbers double as indices into the route's points, both in Texto_Columna and in the move
// commands. The rows must therefore keep the route's order, one row for each point.
void TForm_Edit_Ruta::Llena_Lista() {
  Elementos.Vacia(false);
  if (TRuta* ruta = Ruta())
    for (int i = 0; i < ruta->Balizas.Numero(); ++i)
      if (TBaliza* b = ruta->Balizas.Puntero(i)) Elementos.Anyade(b);
}

// The value is asked of the route by point index, not of the waypoint alone, so a column can
// depend on the point's place in the route. Zero is returned when there is no route.
int TForm_Edit_Ruta::Texto_Columna(int fila, int32_t campo, TValCampo& valor, bool bruto, bool unidad) {
  TRuta* ruta = Ruta();
  return ruta ? ruta->Retorna_Val_Campo_Baliza(fila, campo, valor, bruto, unidad) : 0;
}

void TForm_Edit_Ruta::Menu_Contextual(TVectorComandas& lista) {
  // In this form the three route commands add a point, move it up and move it down, in that order,
  // whatever their names suggest.
  Anyade_Comandos(lista, {Command_Rutas_Cierra_Edicion, kComandoSeparador, Command_Rutas_Perfil, Command_Rutas_Hoja,
                          kComandoSeparador});
  Comandos_Elemento(lista);
}

bool TForm_Edit_Ruta::Ejecuta_Comando(int comando) {
  TRuta* ruta = Ruta();
  if (comando != Command_Rutas_Cierra_Edicion && comando != Command_Rutas_Perfil && comando != Command_Rutas_Hoja)
    return false;
  if (!ruta) return true;
  const int fila = Fila_Seleccionada();
  const int n = ruta->Balizas.Numero();
  switch (comando) {
    case Command_Rutas_Cierra_Edicion: {
      // The chooser gives null when it is closed without a choice; the route and the rows then
      // stay unchanged.
      auto* elegida = dynamic_cast<TBaliza*>(Elige_Baliza(Aplicacion));
      if (!elegida) break;
      // The route gets a waypoint of its own, so the chosen one stays in its file and is not
      // shared between two lists.
      auto* copia = new TBaliza(ruta);
      copia->Copia(*elegida);
      // The selected row guides the insertion, with -1 when there is none. The position returned
      // by the route, not the old row, is the one to select.
      const int posicion = ruta->Anyade(copia, fila >= 0 ? fila : -1, 1);
      Refresca(posicion);
      break;
    }
    case Command_Rutas_Perfil:
      // Row 3 changes places with row 2. Row 0 has nothing above it and -1 means no selection, so
      // neither swaps.
      if (fila > 0) ruta->Intercambia_Puntos(fila, fila - 1);
      Refresca(fila - 1);
      break;
    // Only Command_Rutas_Hoja gets here, as the test at the top lets just three commands through.
    // With five points row 3 is the last that can move down.
    default:
      // Without a selection nothing moves and none is selected.
      if (fila >= 0 && fila < n - 1) ruta->Intercambia_Puntos(fila, fila + 1);
      Refresca(fila >= 0 ? fila + 1 : -1);
      break;
  }
  return true;
}
