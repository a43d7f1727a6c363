/*
 * Keeps the document's DEMs and those registered by the map set, and answers altitude, coverage,
 * profile and drawing requests from them. Public methods take the lock and then work through the
 * private helpers, which assume it is held. En_Uso picks the list for a query; a change edits the
 * main or map set list, and Reconstruye then copies both into the combined one.
 * Vacia_Relieves_Mapas and Anyade_Relieve_Mapa leave that last step to a later Reconstruye_Lista.
 * Because Ordena puts small cells first, a search that stops at the first match prefers the finer
 * of the document's DEMs.
 */
#include "terrain/TRelieves.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "geodesy/TRectCoord.h"

namespace {

// Without a configuration the setting counts as on, so the combined list is used.
bool Dems_Como_Mapas() { return !Config_Global || Config_Global->Mapa_Dems_as_Maps.Valor(); }

// Whether `e` is `mapa` or lies inside it.
bool Dentro_De(const TElementoGPS* e, const TElementoGPS* mapa) {
  // A bound on the depth, against an owner chain that loops.
  for (int n = 0; e && n < 64; ++n, e = e->Padre)
    if (e == mapa) return true;
  return false;
}

// Kept outside the list's lock, hence atomic; null stands for the plain TRelieve of Crea_Relieve.
std::atomic<TCreaRelieve> creador_relieves{nullptr};

}  // namespace

TRelieves::TRelieves() : TElementoGPS(ELEMENTO_RELIEVES) { Ruta = "Relleus"; }

TRelieves::~TRelieves() {
  std::unique_lock guarda(cerrojo_);
  // The combined list holds the same pointers as the main one, so it is emptied without deleting
  // (false). Only the main list deletes its DEMs (true); deleting through both would free each one
  // twice.
  combinada_.Vacia(false);
  mapas_.Vacia(false);
  principal_.Vacia(true);
}

// ---- helpers (lock held)

const VectorP<TRelieve>& TRelieves::En_Uso() const { return Dems_Como_Mapas() ? combinada_ : principal_; }

void TRelieves::Ordena() {
  // Selection sort by mean cell size, the first on ties (a DEM without a
  // grid counts as 0), on a copy of the pointers; the list has no holes.
  std::vector<TRelieve*> v;
  for (int i = 0; i < principal_.Numero(); ++i)
    if (TRelieve* r = principal_.Puntero(i)) v.push_back(r);
  for (size_t i = 0; i < v.size(); ++i) {
    size_t menor = i;
    for (size_t j = i + 1; j < v.size(); ++j)
      if (v[j]->Tamanyo_Celda() < v[menor]->Tamanyo_Celda()) menor = j;
    std::swap(v[i], v[menor]);
  }
  // Emptied without deleting, since the same pointers go straight back in their new order. Cell
  // sizes are read only now: a DEM whose grid is read after its insertion keeps its place until
  // the next insertion sorts again.
  principal_.Vacia(false);
  for (TRelieve* r : v) principal_.Anyade(r);
}

void TRelieves::Reconstruye() {
  // Main DEMs go in before those of the map set, so in a first-match search the document's own DEM
  // wins even over a finer one from a map.
  combinada_.Vacia(false);
  for (const VectorP<TRelieve>* lista : {&principal_, &mapas_})
    for (int i = 0; i < lista->Numero(); ++i)
      if (TRelieve* r = lista->Puntero(i)) combinada_.Anyade(r);
}

int TRelieves::Busca_Cubre(const VectorP<TRelieve>& lista, const TPuntoCoord& posicion, bool incluir_ocultos) {
  // A lone DEM answers for its whole area, holes included. With several, a cell without data must
  // not count as covered, or it would hide the next DEM that does have an altitude there.
  const bool con_datos = lista.Numero() > 1;
  for (int i = 0; i < lista.Numero(); ++i) {
    TRelieve* r = lista.Puntero(i);
    if (!r || !(r->Visible() || incluir_ocultos)) continue;
    // Both tests run on one DEM before the next is tried: first its exact area, then the area
    // widened by one cell. A position just off the edge of an earlier DEM is therefore taken by it
    // even when a later one covers it exactly.
    if (r->Cubre(posicion, false, con_datos) || r->Cubre(posicion, true, con_datos)) return i;
  }
  return -1;
}

bool TRelieves::Registra(TMapa* dem) {
  if (!dem || !dem->Es_Relieve()) return false;
  // Es_Relieve alone is not enough: the list stores TRelieve pointers, so a map of another class
  // that answers yes is refused here.
  auto* r = dynamic_cast<TRelieve*>(dem);
  if (!r) return false;
  // A DEM registered twice would be drawn twice; the repeat is refused and not counted.
  for (int i = 0; i < mapas_.Numero(); ++i)
    if (mapas_.Puntero(i) == r) return false;
  mapas_.Anyade(r);
  return true;
}

// ---- the list in use

int TRelieves::Num_Relieves() const {
  std::shared_lock guarda(cerrojo_);
  return En_Uso().Numero();
}

bool TRelieves::Existe_Relieve(int indice) const {
  std::shared_lock guarda(cerrojo_);
  return En_Uso().Existe(indice);
}

// Compares addresses only and does not read through `elemento`.
bool TRelieves::Existe_Relieve(const TElementoGPS* elemento) const {
  if (!elemento) return false;
  std::shared_lock guarda(cerrojo_);
  const VectorP<TRelieve>& lista = En_Uso();
  for (int i = 0; i < lista.Numero(); ++i)
    if (lista.Puntero(i) == elemento) return true;
  return false;
}

TRelieve* TRelieves::Relieve(int indice) const {
  std::shared_lock guarda(cerrojo_);
  return &En_Uso()[indice];
}

TRelieve* TRelieves::Busca_Relieve_Nombre(const DString& ruta) const {
  std::shared_lock guarda(cerrojo_);
  const VectorP<TRelieve>& lista = En_Uso();
  for (int i = 0; i < lista.Numero(); ++i)
    if (TRelieve* r = lista.Puntero(i); r && r->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return r;
  return nullptr;
}

int TRelieves::Busca_Relieve_Cubre(const TPuntoCoord& posicion, bool incluir_ocultos) const {
  std::shared_lock guarda(cerrojo_);
  return Busca_Cubre(En_Uso(), posicion, incluir_ocultos);
}

double TRelieves::Retorna_Altura(const TPuntoCoord& posicion, double defecto) const {
  std::shared_lock guarda(cerrojo_);
  const VectorP<TRelieve>& lista = En_Uso();
  if (lista.Numero() == 0) return defecto;
  // A single DEM is asked directly, without the coverage search; it gives `defecto` itself outside
  // its grid. Hidden DEMs answer in both branches, as the search below passes true for them.
  if (lista.Numero() == 1) {
    TRelieve* r = lista.Puntero(0);
    return r ? r->Retorna_Altura(posicion, defecto) : defecto;
  }
  const int i = Busca_Cubre(lista, posicion, true);
  return i < 0 ? defecto : lista.Puntero(i)->Retorna_Altura(posicion, defecto);
}

void TRelieves::Perfil(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& puntos,
                       double paso, bool techo) const {
  std::shared_lock guarda(cerrojo_);
  // The list's step is metres of ground; the grid samples in its plane units.
  if (TRelieve* r = En_Uso().Puntero(0))
    r->Perfil(desde, hasta, puntos, r->Dem ? r->Dem->Paso_Plano(desde, hasta, paso) : paso, techo);
}

void TRelieves::Pon_Alturas(VectorP<TPuntoCoord>& puntos) const {
  std::shared_lock guarda(cerrojo_);
  if (TRelieve* r = En_Uso().Puntero(0)) r->Pon_Alturas(puntos);
}

int TRelieves::Pinta_Relieves(IDC_LurmaGPS* vista, bool semitransparencia_permitida) const {
  std::shared_lock guarda(cerrojo_);
  const VectorP<TRelieve>& lista = En_Uso();
  int n = 0;
  // Drawn backwards so that the first DEM, the finest of the main list, ends on top. With cells of
  // 30 and 90 metres the 90 goes first and the 30 covers it.
  for (int i = lista.Numero() - 1; i >= 0; --i)
    if (TRelieve* r = lista.Puntero(i)) n += r->Pinta_Relieve(vista, semitransparencia_permitida) ? 1 : 0;
  return n;
}

// ---- changes of the main list

bool TRelieves::Anyade_Relieve(TRelieve* relieve, int posicion) {
  if (!relieve) return false;
  std::unique_lock guarda(cerrojo_);
  for (int i = 0; i < principal_.Numero(); ++i)
    if (principal_.Puntero(i) == relieve) return false;
  // Any position out of range becomes -1, the end. As Ordena runs right after, the position can
  // only affect the order among DEMs of equal cell size.
  if (posicion < 0 || posicion > principal_.Numero()) posicion = -1;
  try {
    principal_.Anyade(relieve, posicion);
  } catch (...) {
    return false;
  }
  // The parent is set only once the insertion has succeeded, so a DEM that was refused still
  // belongs to the caller with its parent unchanged.
  relieve->Padre = this;
  Ordena();
  Reconstruye();
  return true;
}

void TRelieves::Quita_Relieve(int indice) {
  std::unique_lock guarda(cerrojo_);
  TRelieve* borrar = &principal_[indice];
  // Out of the main list and, through the rebuild, out of the combined one before it is deleted,
  // so that neither keeps a freed pointer.
  principal_.Quita(borrar);
  Reconstruye();
  // Deleted while the lock is held: no query is running on it.
  delete borrar;
}

// ---- the map set's side

void TRelieves::Vacia_Relieves_Mapas() {
  std::unique_lock guarda(cerrojo_);
  // The combined list is not rebuilt here and keeps the former map DEMs until Reconstruye_Lista,
  // Pon_Relieves_Mapas or another change that rebuilds.
  mapas_.Vacia(false);
}

bool TRelieves::Anyade_Relieve_Mapa(TMapa* dem) {
  std::unique_lock guarda(cerrojo_);
  return Registra(dem);
}

int TRelieves::Pon_Relieves_Mapas(TMapa* const* dems, int numero) {
  std::unique_lock guarda(cerrojo_);
  // Emptying, registering and rebuilding happen under one lock, so a query sees either the old set
  // or the new one. A null array just empties the set; the result counts only the DEMs accepted.
  mapas_.Vacia(false);
  int n = 0;
  for (int i = 0; dems && i < numero; ++i)
    if (Registra(dems[i])) ++n;
  Reconstruye();
  return n;
}

int TRelieves::Quita_Relieves_Mapa(const TElementoGPS* mapa) {
  if (!mapa) return 0;
  std::unique_lock guarda(cerrojo_);
  int n = 0;
  // Goes from the end so that a removal does not shift the indexes still to visit. The owner chain
  // of each DEM is followed, so this has to run while the map and its layers still exist.
  for (int i = mapas_.Numero() - 1; i >= 0; --i)
    if (Dentro_De(mapas_.Puntero(i), mapa)) {
      mapas_.Borra_Elem(i);
      ++n;
    }
  Reconstruye();
  return n;
}

void TRelieves::Reconstruye_Lista() {
  std::unique_lock guarda(cerrojo_);
  Reconstruye();
}

int TRelieves::Num_Relieves_Propios() {
  std::shared_lock guarda(cerrojo_);
  return principal_.Numero();
}

TMapa* TRelieves::Relieve_Propio(int indice) {
  std::shared_lock guarda(cerrojo_);
  return principal_.Puntero(indice);
}

// ---- element operations

void TRelieves::Vacia() {
  std::unique_lock guarda(cerrojo_);
  // The combined list lets go of the DEMs before the main one deletes them; the rebuild then
  // brings back those of the map set, which this call does not touch.
  combinada_.Vacia(false);
  principal_.Vacia(true);
  Reconstruye();
}

void TRelieves::Cambia_Datum(int desde, int hasta) {
  std::unique_lock guarda(cerrojo_);
  for (int i = 0; i < principal_.Numero(); ++i)
    if (TRelieve* r = principal_.Puntero(i)) r->Cambia_Datum(desde, hasta);
}

int TRelieves::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int, int) {
  if (campo != 2001) return 0;
  std::shared_lock guarda(cerrojo_);
  valor.valor = principal_.Numero();
  valor.texto.Vacia();
  valor.texto += static_cast<int32_t>(principal_.Numero());
  return 1;
}

int TRelieves::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  std::shared_lock guarda(cerrojo_);
  const VectorP<TRelieve>& lista = En_Uso();
  for (int i = 0; i < lista.Numero(); ++i)
    if (TRelieve* r = lista.Puntero(i)) r->Anyade_a_Rectangulo(rect, peticion);
  return 1;
}

void TRelieves::Anyade_Hijos(VectorP<TElementoGPS>& hijos) {
  std::shared_lock guarda(cerrojo_);
  // Only the owned DEMs are children; those of the map set already have a parent among the maps.
  for (int i = 0; i < principal_.Numero(); ++i)
    if (TRelieve* r = principal_.Puntero(i)) hijos.Anyade(r);
}

int TRelieves::Num_Hijos() {
  std::shared_lock guarda(cerrojo_);
  // A yes or no rather than a count: three DEMs still give 1.
  return principal_.Numero() > 0 ? 1 : 0;
}

int TRelieves::Icono(int& icono, DString& nombre) {
  icono = 1;
  nombre.Vacia();
  return 1;
}

void TRelieves::Lista_Campos(VectorP<TDatosCampo>& lista) { Anyade_Campo(lista, 2001); }

int TRelieves::Comandos_Menu(TVectorComandas& lista, int, int, int64_t) {
  for (int comando : {601, 602, 605, 151}) lista.Anyade_Comando(comando);
  return 1;
}

TCreaRelieve Pon_Creador_Relieves(TCreaRelieve creador) { return creador_relieves.exchange(creador); }

TRelieve* Crea_Relieve(TRelieves* lista) {
  // Loaded once, so the test and the call use the same pointer even if another creator is
  // installed in between. The new DEM is not in the list yet; Anyade_Relieve puts it there.
  TCreaRelieve c = creador_relieves.load();
  return c ? c(lista) : new TRelieve(lista);
}
