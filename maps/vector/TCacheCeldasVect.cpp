/*
 * Finds decoded cells by level address, row and column, and loads the absent ones. A miss takes
 * the file lock, looks again, evicts, decodes with the cache lock free so that other threads can
 * still find cells, then inserts the entry. Both ways out pin the cell in the caller's guard
 * before the cache lock is released.
 */
#include "maps/vector/TCacheCeldasVect.h"

#include "maps/vector/TMapaVectorialFast.h"

TCacheCeldasVect Cache_Celdas_Vect;

int64_t Memoria_Cache_MPVF() { return Cache_Celdas_Vect.Retorna_Memoria(); }

// The caller must hold bloqueo_, and the entry returned may be deleted once it is released.
TElemCeldaCache_MPVF* TCacheCeldasVect::Busca_Entrada(TCapaVectorialFast* nivel, int fila, int columna) {
  for (int i = 0; i < entradas_.Numero(); ++i) {
    TElemCeldaCache_MPVF* e = entradas_.Puntero(i);
    if (e && e->Nivel == nivel && e->Fila == fila && e->Columna == columna) return e;
  }
  return nullptr;
}

TCeldaVect* TCacheCeldasVect::Busca(TCapaVectorialFast* nivel, int fila, int columna, TBlockerCelda& guarda) {
  TBloqueo bloqueo(bloqueo_);
  TElemCeldaCache_MPVF* e = Busca_Entrada(nivel, fila, columna);
  if (!e) return nullptr;
  e->Marca = ++contador_;
  // Pinned while still locked: otherwise another thread's eviction could destroy the cell before
  // the caller uses the raw pointer.
  guarda.Bloquea(e->Celda);
  return e->Celda.get();
}

// Needs bloqueo_ held. With 9 entries the unpinned one of lowest Marca goes, leaving 8; if all are
// pinned, none goes.
void TCacheCeldasVect::Desaloja() {
  if (entradas_.Numero() <= kEntradasSinDesalojo) return;
  int elegida = -1;
  uint32_t marca = 0;
  for (int i = 0; i < entradas_.Numero(); ++i) {
    TElemCeldaCache_MPVF* e = entradas_.Puntero(i);
    if (!e || e->Celda->blocked_use.load() != 0) continue;
    if (elegida < 0 || e->Marca < marca) {
      elegida = i;
      marca = e->Marca;
    }
  }
  if (elegida >= 0) entradas_.Borra_Elem(elegida);
}

TCeldaVect* TCacheCeldasVect::Busca_o_Carga(TFicheroThreaded& fichero, TCapaVectorialFast* nivel, int fila,
                                            int columna, TBlockerCelda& guarda) {
  if (TCeldaVect* c = Busca(nivel, fila, columna, guarda)) return c;
  if (!nivel || fila < 0 || fila >= nivel->Filas || columna < 0 || columna >= nivel->Columnas) return nullptr;
  TBloqueo bloqueo_fichero(fichero.Bloqueo());
  // Another thread may have loaded it while this one waited for the file.
  if (TCeldaVect* c = Busca(nivel, fila, columna, guarda)) return c;
  {
    TBloqueo bloqueo(bloqueo_);
    Desaloja();
  }
  auto celda = std::make_shared<TCeldaVect>(nivel->Numero, columna, fila);
  // A failed cell gets no entry, so each later request reads it and counts it again.
  if (!nivel->Mapa->Lee_Celda(fichero, *nivel, columna, fila, celda->Dib)) {
    ++ilegibles_;
    return nullptr;
  }
  TBloqueo bloqueo(bloqueo_);
  // A load of another map may have added a cell meanwhile.
  Desaloja();
  auto* e = new TElemCeldaCache_MPVF();
  e->Celda = celda;
  e->Nivel = nivel;
  e->Columna = columna;
  e->Fila = fila;
  e->Marca = ++contador_;
  entradas_.Anyade(e);
  guarda.Bloquea(celda);
  return celda.get();
}

// Entries keep only the level's address, so a level must be emptied before it is destroyed, or a
// new one at that address would match its cells.
void TCacheCeldasVect::Vacia_Nivel(TCapaVectorialFast* nivel) {
  TBloqueo bloqueo(bloqueo_);
  for (int i = entradas_.Numero() - 1; i >= 0; --i) {
    TElemCeldaCache_MPVF* e = entradas_.Puntero(i);
    if (e && e->Nivel == nivel) entradas_.Borra_Elem(i);
  }
}

int64_t TCacheCeldasVect::Retorna_Memoria() {
  TBloqueo bloqueo(bloqueo_);
  int64_t total = 0;
  for (int i = 0; i < entradas_.Numero(); ++i)
    if (TElemCeldaCache_MPVF* e = entradas_.Puntero(i)) total += e->Celda->Dib.Retorna_Memoria();
  return total;
}

int TCacheCeldasVect::Numero() {
  TBloqueo bloqueo(bloqueo_);
  return entradas_.Numero();
}
