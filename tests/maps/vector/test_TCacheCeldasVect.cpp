// The vector cell cache: eviction of the least recently used free cell,
// pinned cells, failed loads, cells outside a level, its memory, and loads
// of two maps on two threads.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "entorno_mpvf.h"

namespace {

// The grid has twelve cells, three more than the nine free cells the cache keeps, so loading them
// all forces evictions. Tests number a cell k by rows: k = 9 is row 2, column 1.
constexpr int kColumnas = 4, kFilas = 3;

// Cell k holds k % 5 + 1 named points (the last cell, when `mala`, a point
// count beyond its bytes).
TMapaEscrito Mapa_Rejilla(int desplazamiento = 0) {
  std::vector<TCeldaEscrita> celdas;
  for (int k = 0; k < kColumnas * kFilas; ++k) {
    TCeldaEscrita c;
    for (int i = 0; i < (k + desplazamiento) % 5 + 1; ++i) {
      TObjetoEscrito o;
      o.tipo = 3000;
      o.geometria = GEOM_PUNTO;
      o.modo_nombre = 2;
      o.grid = {{10 + i, 20 + k}};
      o.nombre = "P" + std::to_string(i);
      c.objetos.push_back(o);
    }
    celdas.push_back(c);
  }
  return Mapa_Con(23, celdas, kColumnas);
}

// Repeats the count used in Mapa_Rejilla, so the two formulas must change together. Cell 7 holds 7
// % 5 + 1 = 3 points; with a shift of 3 it holds 1, which lets a test tell the cells of two maps
// apart.
int Objetos(int k, int desplazamiento = 0) { return (k + desplazamiento) % 5 + 1; }

// Counts what is read through it.
class FicheroContador : public TFicheroThreaded {
 public:
  // Reads and seeks are both counted before being passed on, so even a seek with no read after it
  // shows up in `lecturas`.
  bool Lee_Bloque(void* bloque, int64_t longitud, TMonitorProc* monitor = nullptr, int32_t trozo = 0) override {
    ++lecturas;
    return TFicheroThreaded::Lee_Bloque(bloque, longitud, monitor, trozo);
  }
  bool Posiciona(int64_t posicion) override {
    ++lecturas;
    return TFicheroThreaded::Posiciona(posicion);
  }
  int lecturas = 0;
};

class CacheCeldasVect : public EntornoMPVF {
 protected:
  void SetUp() override {
    EntornoMPVF::SetUp();
    // The cache is one global object shared by all tests, and the counts checked below are
    // absolute, so each test has to start with it empty.
    ASSERT_EQ(Cache_Celdas_Vect.Numero(), 0);
    ASSERT_TRUE(Abre(mapa, Escribe_MPVF(Mapa_Rejilla())));
    nivel = mapa.Niveles.Puntero(0);
  }
  void TearDown() override {
    // Emptying the map's levels also drops their cells from the cache. A test that loads cells of
    // a second map must empty that map itself, or the count checked next is not zero.
    mapa.Vacia_Niveles();
    EXPECT_EQ(Cache_Celdas_Vect.Numero(), 0);
    EntornoMPVF::TearDown();
  }
  // The cell stays pinned for as long as `g` holds it; use the returned pointer only during that
  // time.
  TCeldaVect* Carga(int k, TBlockerCelda& g) {
    return Cache_Celdas_Vect.Busca_o_Carga(mapa.Fichero, nivel, k / kColumnas, k % kColumnas, g);
  }
  // The local guard lets the cell go on return, so asking leaves nothing pinned. A hit does count
  // as a use, though: it makes the cell the most recent and changes what is evicted next.
  bool En_Cache(int k) {
    TBlockerCelda g;
    return Cache_Celdas_Vect.Busca(nivel, k / kColumnas, k % kColumnas, g) != nullptr;
  }

  TMapaVectorialFast mapa;
  TCapaVectorialFast* nivel = nullptr;
};

TEST_F(CacheCeldasVect, ATenthLoadEvictsTheLeastRecentlyUsedFreeCell) {
  for (int k = 0; k < 9; ++k) {
    TBlockerCelda g;
    TCeldaVect* c = Carga(k, g);
    ASSERT_NE(c, nullptr) << k;
    EXPECT_EQ(static_cast<int>(c->Dib.objetos.size()), Objetos(k));
    EXPECT_EQ(c->Columna, k % kColumnas);
    EXPECT_EQ(c->Fila, k / kColumnas);
    // The single use is that of `g`, which ends with each turn of the loop, so all nine cells are
    // free when the tenth is loaded.
    EXPECT_EQ(c->blocked_use.load(), 1);
  }
  EXPECT_EQ(Cache_Celdas_Vect.Numero(), 9);
  EXPECT_TRUE(En_Cache(0));  // found again: now the most recent
  TBlockerCelda g;
  // The loads left the order 0 to 8, oldest first, and the lookup moved 0 to the end. Cell 1 is
  // now the oldest, and it is the one that has to go.
  ASSERT_NE(Carga(9, g), nullptr);
  EXPECT_EQ(Cache_Celdas_Vect.Numero(), 9);
  EXPECT_FALSE(En_Cache(1));
  for (int k : {0, 2, 3, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(En_Cache(k)) << k;
}

TEST_F(CacheCeldasVect, PinnedCellsAreNeverEvicted) {
  std::vector<TBlockerCelda> guardas(11);
  for (int k = 0; k < 9; ++k) ASSERT_NE(Carga(k, guardas[size_t(k)]), nullptr);
  // With all nine cells pinned there is nothing to evict, so the cache grows to ten instead of
  // refusing the load.
  ASSERT_NE(Carga(9, guardas[9]), nullptr);
  EXPECT_EQ(Cache_Celdas_Vect.Numero(), 10);
  // One let go: the next load evicts it and no other.
  guardas[4].Libera();
  // Ten entries, less the freed cell 4, plus cell 10, make ten again.
  ASSERT_NE(Carga(10, guardas[10]), nullptr);
  EXPECT_EQ(Cache_Celdas_Vect.Numero(), 10);
  EXPECT_FALSE(En_Cache(4));
}

TEST_F(CacheCeldasVect, AFailedLoadOnlyEvicts) {
  // A second map whose cell 0 is damaged: its object count beyond its bytes.
  TMapaEscrito m = Mapa_Rejilla();
  m.almacen = 0;
  std::string s = Escribe_MPVF(m);
  const std::string contenido = Escribe_Contenido_Celda(m.niveles[0].celdas[0], 13, 12);
  // The damage is done in the finished file image, so the cell's bytes must stand in it exactly as
  // Escribe_Contenido_Celda returns them.
  const size_t en = s.find(contenido);
  ASSERT_NE(en, std::string::npos);
  s[en + 1 + 16 + 1 + 4 + 3] = '\x7F';  // N becomes 127
  TMapaVectorialFast mala;
  ASSERT_TRUE(Abre(mala, s, nullptr, false));
  TBlockerCelda g;
  // The count of unreadable cells runs on from test to test, so only its increase is checked.
  const uint32_t ilegibles = Cache_Celdas_Vect.Celdas_Ilegibles();
  EXPECT_EQ(Cache_Celdas_Vect.Busca_o_Carga(mala.Fichero, mala.Niveles.Puntero(0), 0, 0, g), nullptr);
  EXPECT_EQ(Cache_Celdas_Vect.Celdas_Ilegibles(), ilegibles + 1);
  EXPECT_EQ(Cache_Celdas_Vect.Numero(), 0);
  EXPECT_EQ(g.Bloqueada(), nullptr);
  for (int k = 0; k < 9; ++k) {
    TBlockerCelda h;
    ASSERT_NE(Carga(k, h), nullptr);
  }
  // Nine free cells fill the cache. Room is made before the load is known to fail, so cell 0, the
  // oldest, is lost and nothing takes its place: eight remain.
  EXPECT_EQ(Cache_Celdas_Vect.Busca_o_Carga(mala.Fichero, mala.Niveles.Puntero(0), 0, 0, g), nullptr);
  EXPECT_EQ(Cache_Celdas_Vect.Numero(), 8);
  EXPECT_FALSE(En_Cache(0));
  mala.Vacia_Niveles();
}

TEST_F(CacheCeldasVect, CellsOutsideTheLevelReadNothing) {
  FicheroContador contador;
  const uint32_t ilegibles = Cache_Celdas_Vect.Celdas_Ilegibles();
  ASSERT_TRUE(contador.Abre(mapa.Fichero.Nombre(), FJVQ_LECTURA | FJVQ_BINARIO));
  // One step past each edge. Row 0, column 4 would fall on cell 4 (row 1, column 0) if only the
  // flat index 0 * 4 + 4 were checked, so each axis needs its own limit.
  const std::pair<int, int> fuera[] = {{-1, 0}, {kFilas, 0}, {0, -1}, {0, kColumnas}};
  for (auto [fila, columna] : fuera) {
    TBlockerCelda g;
    EXPECT_EQ(Cache_Celdas_Vect.Busca_o_Carga(contador, nivel, fila, columna, g), nullptr) << fila << "," << columna;
  }
  EXPECT_EQ(contador.lecturas, 0);
  EXPECT_EQ(Cache_Celdas_Vect.Celdas_Ilegibles(), ilegibles);
  TBlockerCelda g;
  // A cell inside the level, read through the same file object, shows that the counter does see
  // the cache's reads and that the zero above means something.
  ASSERT_NE(Cache_Celdas_Vect.Busca_o_Carga(contador, nivel, 1, 1, g), nullptr);
  EXPECT_GT(contador.lecturas, 0);
}

TEST_F(CacheCeldasVect, MemoryAndEmptyingALevel) {
  int64_t esperado = 0;
  for (int k = 0; k < 5; ++k) {
    TBlockerCelda g;
    ASSERT_NE(Carga(k, g), nullptr);
    // Objects of one point each, named "Pi" (2 bytes) and two zeros.
    const int n = Objetos(k);
    // This comes to 288 + 40n bytes a cell: 328 for cell 0 with one point. Cells 0 to 4 hold 1 to
    // 5 points, so the total is 5 * 288 + 40 * 15 = 2040.
    esperado += (n + 36) * 8 + n * 28 + n * 4;
  }
  EXPECT_EQ(Cache_Celdas_Vect.Retorna_Memoria(), esperado);
  EXPECT_EQ(Memoria_Cache_MPVF(), esperado);
  // Another map's level stays when this one is emptied; a held cell
  // outlives its entry.
  TMapaVectorialFast otro;
  ASSERT_TRUE(Abre(otro, Escribe_MPVF(Mapa_Rejilla(2)), nullptr, false));
  TBlockerCelda g_otro, g_este;
  ASSERT_NE(Cache_Celdas_Vect.Busca_o_Carga(otro.Fichero, otro.Niveles.Puntero(0), 0, 0, g_otro), nullptr);
  // Cell 0 is still cached from the loop above, and `g_este` now pins it across the emptying of
  // its level.
  TCeldaVect* retenida = Carga(0, g_este);
  Cache_Celdas_Vect.Vacia_Nivel(nivel);
  // The five entries of this level are gone, the pinned one included; the one left belongs to
  // `otro`.
  EXPECT_EQ(Cache_Celdas_Vect.Numero(), 1);
  EXPECT_EQ(static_cast<int>(retenida->Dib.objetos.size()), Objetos(0));
  g_este.Libera();
  otro.Vacia_Niveles();
  EXPECT_EQ(Cache_Celdas_Vect.Numero(), 0);
}

// Cells of two maps loaded on two threads, 1000 times each.
class CacheCeldasVectRace : public CacheCeldasVect {};

TEST_F(CacheCeldasVectRace, TwoMapsOnTwoThreads) {
  TMapaVectorialFast otro;
  ASSERT_TRUE(Abre(otro, Escribe_MPVF(Mapa_Rejilla(3)), nullptr, false));
  std::atomic<int> errores{0};
  auto carga = [&errores](TMapaVectorialFast& m, int desplazamiento, int semilla) {
    TCapaVectorialFast* n = m.Niveles.Puntero(0);
    for (int i = 0; i < 1000; ++i) {
      // 7 and 12 share no factor, so any twelve turns in a row visit every cell once: from seed 1
      // the order is 1, 8, 3, 10 and so on. The two maps have 24 cells for nine places, which
      // keeps evictions going.
      const int k = (i * 7 + semilla) % (kColumnas * kFilas);
      TBlockerCelda g;
      TCeldaVect* c = Cache_Celdas_Vect.Busca_o_Carga(m.Fichero, n, k / kColumnas, k % kColumnas, g);
      if (!c || static_cast<int>(c->Dib.objetos.size()) != Objetos(k, desplazamiento) || c->Columna != k % kColumnas ||
          std::string(c->Dib.Nombre(0)) != "P0")
        ++errores;
      // Adding up the memory walks the cache while the other thread may be loading or evicting.
      if (i % 100 == 0) Cache_Celdas_Vect.Retorna_Memoria();
    }
  };
  // The shift given to each thread must be the one its map was built with: 0 for `mapa`, 3 for
  // `otro`.
  std::thread a(carga, std::ref(mapa), 0, 1), b(carga, std::ref(otro), 3, 5);
  a.join();
  b.join();
  EXPECT_EQ(errores.load(), 0);
  EXPECT_LE(Cache_Celdas_Vect.Numero(), 9);
  otro.Vacia_Niveles();
}

}  // namespace
