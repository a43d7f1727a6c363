/*
 * Answers elevation questions by walking one list of models in order, so a model's position is its
 * priority when several cover a point. Inserting a model makes the list its parent, and datum
 * changes and rectangle requests go on to each non-null model. New models come from a creator
 * function held in one atomic slot.
 */
#include "maps/raster/TRelieves.h"

#include <atomic>

#include "geodesy/TRectCoord.h"

TRelieves::TRelieves() : TElementoGPS(ELEMENTO_RELIEVES) {}

TRelieveBase* TRelieves::Busca_Relieve_Nombre(const DString& ruta) const {
  for (int i = 0; i < Relieves.Numero(); ++i)
    if (TRelieveBase* r = Relieves.Puntero(i); r && r->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return r;
  return nullptr;
}

void TRelieves::Anyade(TRelieveBase* relieve, int posicion) {
  relieve->Padre = this;
  Relieves.Anyade(relieve, posicion);
}

bool TRelieves::Existe_Relieve(const TElementoGPS* elemento) const {
  for (int i = 0; i < Relieves.Numero(); ++i)
    if (Relieves.Puntero(i) == elemento) return true;
  return false;
}

TRelieveBase* TRelieves::Relieve_En_Punto(const TPuntoCoord& p) const {
  for (int i = 0; i < Relieves.Numero(); ++i)
    if (TRelieveBase* r = Relieves.Puntero(i); r && r->Cubre(p)) return r;
  return nullptr;
}

double TRelieves::Retorna_Altura(const TPuntoCoord& p, double defecto) const {
  for (int i = 0; i < Relieves.Numero(); ++i)
    if (TRelieveBase* r = Relieves.Puntero(i); r && r->Cubre(p)) {
      // `defecto` doubles as the no-data mark: with 0 passed, a model answering exactly 0 gives
      // way to the next one covering the point.
      const double h = r->Altura(p, defecto);
      if (h != defecto) return h;
    }
  return defecto;
}

int TRelieves::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  int n = 0;
  for (int i = 0; i < Relieves.Numero(); ++i)
    if (TRelieveBase* r = Relieves.Puntero(i)) n += r->Anyade_a_Rectangulo(rect, peticion);
  return n;
}

void TRelieves::Cambia_Datum(int desde, int hasta) {
  for (int i = 0; i < Relieves.Numero(); ++i)
    if (TRelieveBase* r = Relieves.Puntero(i)) r->Cambia_Datum(desde, hasta);
}

namespace {
std::atomic<TCreaRelieve> creador_relieves{nullptr};
}

TCreaRelieve Pon_Creador_Relieves(TCreaRelieve creador) { return creador_relieves.exchange(creador); }

TRelieveBase* Crea_Relieve(TRelieves* lista) {
  // One load into a local keeps the test and the call on the same pointer, even if another thread
  // swaps the creator in between.
  TCreaRelieve c = creador_relieves.load();
  return c ? c(lista) : nullptr;
}
