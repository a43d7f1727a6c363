// The list forms of maps, the maps manager, DEMs, moving objects and the
// chooser of a map of the map index.
#include "app/documento/TDatos_LurmaGPS.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "shell/pocket/TForm_Listas.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "terrain/TRelieve.h"

namespace {

// Null when either the application or its document is missing, so callers need a single test.
TDatos_LurmaGPS* Documento(TVisor_LurmaGPSPocket* a) { return a ? a->Datos : nullptr; }

// The index's lock, held while a form shows its entries; none without an index.
std::unique_lock<std::recursive_mutex> Bloquea_Indice(TVisor_LurmaGPSPocket* a) {
  // An empty lock owns no mutex and its destruction does nothing, so a form can keep it as a
  // member in either case.
  TDatos_LurmaGPS* d = Documento(a);
  if (!d || !d->Indice_Mapas) return {};
  // The lock is moved out to the form's member and lasts as long as the form. The mutex is
  // recursive, so the thread that opened the form can lock it again while the form is open; the
  // same thread must also destroy the form.
  return std::unique_lock<std::recursive_mutex>(d->Indice_Mapas->Bloqueo());
}

}  // namespace

// ---- maps

TForm_Lista_Mapas::TForm_Lista_Mapas(TVisor_LurmaGPSPocket* aplicacion) : TForm_Lista(aplicacion) {
  Titulo = Idioma_Menu.Texto(97);
  Pon_Campos({802, 805});
  // Inside a constructor this call reaches this class's own version, even when a maps manager is
  // being built. The manager therefore has to fill the list again itself.
  Llena_Lista();
}

void TForm_Lista_Mapas::Llena_Lista() {
  Elementos.Vacia(false);
  if (TDatos_LurmaGPS* d = Documento(Aplicacion))
    for (int i = 0; i < d->Cjto_Mapas.Mapas.Numero(); ++i)
      if (TMapa* m = d->Cjto_Mapas.Mapas.Puntero(i)) Elementos.Anyade(m);
}

void TForm_Lista_Mapas::Menu_Contextual(TVectorComandas& lista) {
  Anyade_Comandos(lista, {Command_Mapas_Abre, Command_Mapas_Cierra_Mapa, Command_Mapas_Propiedades_Mapa,
                          Command_Popup_Zoom_A_Elemento, Command_Mapas_Muestra_Mapa, kComandoSeparador,
                          Command_Mapas_Propiedades_Conjunto});
}

TForm_Maps_Manager::TForm_Maps_Manager(TVisor_LurmaGPSPocket* aplicacion)
    : TForm_Lista_Mapas(aplicacion), bloqueo_(Bloquea_Indice(aplicacion)) {
  // The base constructor has already run, before the index was locked, but it lists loaded maps
  // only. The index's entries are read by the Llena_Lista call below, with the lock held.
  Titulo = Idioma_Menu.Texto(5);
  Titulo.Primera_Mayuscula();
  Pon_Campos({802, 805, 826});
  Doble_Toque_Acepta = Flechas = true;
  Imagenes = 189;
  Texto_Boton_Extra = "LOAD / UNLOAD";
  Llena_Lista();
}

void TForm_Maps_Manager::Llena_Lista() {
  Elementos.Vacia(false);
  TDatos_LurmaGPS* d = Documento(Aplicacion);
  if (!d) return;
  // Counted together with the fill, because it marks the border between the two groups of rows.
  // With three loaded maps, rows 0 to 2 get icon 1 and may be moved; from row 3 on the icon is 0.
  Cargados = d->Cjto_Mapas.Mapas.Numero();
  Aplicacion->Elementos_Lista(0, Elementos);
}

// Termina is not called, so the form stays open and several entries can be loaded or unloaded in
// turn.
void TForm_Maps_Manager::Acepta() {
  Seleccionada = Fila_Seleccionada();
  if (Seleccionada < 0) return;
  Aplicacion->Abre_Entrada_Lista(0, Elementos.Puntero(Seleccionada));
  // Loading or unloading can shift an entry to the other group, so the old row number no longer
  // identifies it and no row is selected.
  Refresca(-1);
}

void TForm_Maps_Manager::Mueve_Fila(int paso) {
  const int fila = Fila_Seleccionada();
  // Both the row and its destination must lie among the loaded maps. With three loaded, row 2 can
  // move to 1, but a step down would reach row 3 and is refused.
  if (fila < 0 || fila >= Cargados || fila + paso < 0 || fila + paso >= Cargados) return;
  Aplicacion->Mueve_Entrada_Lista(0, fila, fila + paso);
  Refresca(fila + paso);
}

// ---- DEMs and moving objects

TForm_Lista_DEMs::TForm_Lista_DEMs(TVisor_LurmaGPSPocket* aplicacion) : TForm_Lista(aplicacion) {
  Titulo = Idioma_Menu.Texto(63);
  Pon_Campos({1601});
  Llena_Lista();
}

void TForm_Lista_DEMs::Llena_Lista() {
  Elementos.Vacia(false);
  TDatos_LurmaGPS* d = Documento(Aplicacion);
  if (!d) return;
  // The indices start at Primer_Indice and may have gaps, so a row number is not a DEM index. If 1
  // and 3 exist but 2 does not, they become rows 0 and 1.
  for (int i = d->Relieves.Primer_Indice(); i < d->Relieves.Num_Relieves(); ++i)
    if (d->Relieves.Existe_Relieve(i)) Elementos.Anyade(d->Relieves.Relieve(i));
}

void TForm_Lista_DEMs::Menu_Contextual(TVectorComandas& lista) {
  Anyade_Comandos(lista, {Command_Relieves_Abre, Command_Relieves_Propiedades, Command_Relieves_Cierra});
}

TForm_Lista_Moviles::TForm_Lista_Moviles(TVisor_LurmaGPSPocket* aplicacion) : TForm_Lista(aplicacion) {
  Titulo = Idioma_Movingmap.Texto(84);
  Pon_Campos({605, 904, 21, 607});
  Llena_Lista();
}

void TForm_Lista_Moviles::Llena_Lista() {
  Elementos.Vacia(false);
  TDatos_LurmaGPS* d = Documento(Aplicacion);
  if (!d) return;
  for (int i = 0; i < d->Flota.Numero_Moviles(); ++i)
    if (TElementoGPS* m = d->Flota.Movil(i)) Elementos.Anyade(m);
}

void TForm_Lista_Moviles::Menu_Contextual(TVectorComandas& lista) {
  Anyade_Comandos(lista, {Command_Popup_Selecciona_Movil, Command_Popup_Envia_SMS, Command_Popup_Navega_A_Movil});
}

// ---- maps of the index at a coordinate

TForm_Lista_Mapas_Disp::TForm_Lista_Mapas_Disp(TVisor_LurmaGPSPocket* aplicacion, const TPuntoCoord& punto)
    : TForm_Lista(aplicacion), bloqueo_(Bloquea_Indice(aplicacion)) {
  Titulo = Idioma_Menu.Texto(98);
  Pon_Campos({802, 805, 826});
  Muestra_OK = Doble_Toque_Acepta = true;
  // The index is queried once, under the lock taken in the initialiser list, and before
  // Llena_Lista copies the result. Without an index Disponibles stays empty and the form has no
  // rows.
  if (TDatos_LurmaGPS* d = Documento(aplicacion); d && d->Indice_Mapas)
    d->Indice_Mapas->Mapas_En_Punto(punto, Disponibles, false, DString(), false);
  Llena_Lista();
}

// Works from the stored result only, so a refill shows the same maps without asking the index
// again.
void TForm_Lista_Mapas_Disp::Llena_Lista() {
  Elementos.Vacia(false);
  for (int i = 0; i < Disponibles.Numero(); ++i)
    if (TMapa* m = Disponibles.Puntero(i)) Elementos.Anyade(m);
}
