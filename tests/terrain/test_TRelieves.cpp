// The document's DEM list: which DEM answers where, the order of the main
// list, the map set's registered DEMs, the list as an element, and a reader
// thread asking altitudes while the lists change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/core/Lanza_Error.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "entorno_dem.h"
#include "rejilla_geografica.h"
#include "terrain/TRelieves.h"
#include "tests/base/entorno_config.h"

namespace {

using prueba_dem::Rejilla_Geografica;

constexpr int16_t kNodata = -9999;

// A DEM over a rectangle of degrees, 11 x 11 samples of one height (or the
// samples given), with a mean cell size in metres for the list's order.
TRelieve* Dem(double oeste, double sur, double lado, int16_t altura, double celda_m,
              TElementoGPS* padre = nullptr, std::vector<int16_t> muestras = {}) {
  auto* r = new TRelieve(padre);
  r->Dem = new Tdem(r, r);
  if (muestras.empty()) muestras = {altura};
  Rejilla_Geografica(*r->Dem, oeste, sur + lado, lado / 10, lado / 10, 11, 11, muestras, celda_m);
  return r;
}

class RelievesTest : public prueba_dem::EntornoDem {
 protected:
  void SetUp() override {
    EntornoDem::SetUp();
    config.Inicializa();
  }
  EntornoConfig entorno;
  TConfig config;
  TRelieves lista;
};

TEST_F(RelievesTest, WhichDemAnswersWhere) {
  // 90 m over 0..1 E, 40..41 N at 900; 30 m over 0.4..0.6 at 300.
  TRelieve* grueso = Dem(0, 40, 1, 900, 90);
  TRelieve* fino = Dem(0.4, 40.4, 0.2, 300, 30);
  ASSERT_TRUE(lista.Anyade_Relieve(grueso));
  EXPECT_EQ(lista.Retorna_Altura(TPuntoCoord(0.5, 40.5), -1), 900);
  // Far outside the only DEM: the caller's default, not the edge value.
  EXPECT_EQ(lista.Retorna_Altura(TPuntoCoord(5, 45), -1), -1);
  ASSERT_TRUE(lista.Anyade_Relieve(fino));
  EXPECT_EQ(lista.Relieve(0), fino);
  struct Caso {
    TPuntoCoord p;
    double altura;
    int indice;
  } casos[] = {{TPuntoCoord(0.5, 40.5), 300, 0},
               {TPuntoCoord(0.45, 40.55), 300, 0},
               {TPuntoCoord(0.2, 40.5), 900, 1},
               {TPuntoCoord(0.5, 40.9), 900, 1},
               {TPuntoCoord(5, 45), -1, -1}};
  for (const Caso& c : casos) {
    EXPECT_EQ(lista.Retorna_Altura(c.p, -1), c.altura) << c.p.x << " " << c.p.y;
    EXPECT_EQ(lista.Busca_Relieve_Cubre(c.p, true), c.indice) << c.p.x << " " << c.p.y;
  }
}

TEST_F(RelievesTest, WhereTheFinerHasNoDataTheCoarserAnswers) {
  // The finer grid's western half (columns 0-4) has no data.
  std::vector<int16_t> muestras;
  for (int f = 0; f < 11; ++f)
    for (int c = 0; c < 11; ++c) muestras.push_back(c < 5 ? kNodata : 300);
  lista.Anyade_Relieve(Dem(0, 40, 1, 900, 90));
  lista.Anyade_Relieve(Dem(0.4, 40.4, 0.2, 0, 30, nullptr, muestras));
  EXPECT_EQ(lista.Retorna_Altura(TPuntoCoord(0.41, 40.5), -1), 900);
  EXPECT_EQ(lista.Retorna_Altura(TPuntoCoord(0.55, 40.5), -1), 300);
}

TEST_F(RelievesTest, AHiddenDemAnswersAltitudesButNotSearchesWithoutHidden) {
  TRelieve* oculto = Dem(0, 40, 1, 900, 90);
  oculto->Flags &= ~FLAG_ELEM_VISIBLE;
  lista.Anyade_Relieve(oculto);
  const TPuntoCoord p(0.5, 40.5);
  // One DEM: its altitude whatever its flags.
  EXPECT_EQ(lista.Retorna_Altura(p, -1), 900);
  lista.Anyade_Relieve(Dem(3, 40, 1, 500, 250));
  EXPECT_EQ(lista.Retorna_Altura(p, -1), 900);
  EXPECT_EQ(lista.Busca_Relieve_Cubre(p, true), 0);
  EXPECT_EQ(lista.Busca_Relieve_Cubre(p, false), -1);
  EXPECT_EQ(lista.Busca_Relieve_Cubre(TPuntoCoord(3.5, 40.5), false), 1);
}

TEST_F(RelievesTest, MapSetDemsCountOnlyWithDemsAsMaps) {
  TMapa mapa;
  TRelieve* capa = Dem(0, 40, 1, 700, 90, &mapa);
  lista.Anyade_Relieve(Dem(3, 40, 1, 500, 30));
  TMapa* no_dem = &mapa;
  TMapa* registrar[] = {capa, no_dem, nullptr, capa};
  EXPECT_EQ(lista.Pon_Relieves_Mapas(registrar, 4), 1);
  EXPECT_FALSE(lista.Anyade_Relieve_Mapa(capa));  // already registered
  const TPuntoCoord p(0.5, 40.5);
  struct Caso {
    bool dems_mapas;
    int numero;
    double altura;
  } casos[] = {{true, 2, 700}, {false, 1, -1}, {true, 2, 700}};
  for (const Caso& c : casos) {
    config.Mapa_Dems_as_Maps.Asigna(c.dems_mapas);
    EXPECT_EQ(lista.Num_Relieves(), c.numero);
    EXPECT_EQ(lista.Retorna_Altura(p, -1), c.altura);
    EXPECT_EQ(lista.Existe_Relieve(capa), c.dems_mapas);
    EXPECT_EQ(lista.Existe_Relieve(1), c.dems_mapas);
  }
  // The map set's draw list takes only the document's own.
  EXPECT_EQ(lista.Num_Relieves_Propios(), 1);
  EXPECT_NE(lista.Relieve_Propio(0), capa);
  // Before the map goes, its DEMs leave every list.
  EXPECT_EQ(lista.Quita_Relieves_Mapa(&mapa), 1);
  EXPECT_EQ(lista.Num_Relieves(), 1);
  EXPECT_EQ(lista.Retorna_Altura(p, -1), -1);
  delete capa;
  // Registered one by one: nothing changes until the rebuild.
  TRelieve* suelto = Dem(0, 40, 1, 600, 90);
  EXPECT_TRUE(lista.Anyade_Relieve_Mapa(suelto));
  EXPECT_EQ(lista.Num_Relieves(), 1);
  lista.Reconstruye_Lista();
  EXPECT_EQ(lista.Num_Relieves(), 2);
  EXPECT_EQ(lista.Retorna_Altura(p, -1), 600);
  lista.Vacia_Relieves_Mapas();
  lista.Reconstruye_Lista();
  EXPECT_EQ(lista.Num_Relieves(), 1);
  delete suelto;
}

TEST_F(RelievesTest, InsertionOrderDoesNotChangeTheSort) {
  // Cell sizes 250, 30, 90 and 90 again (a tie keeps the earlier one first);
  // a DEM without a grid counts as 0.
  std::array<int, 5> orden = {0, 1, 2, 3, 4};
  const double celdas[] = {250, 30, 90, 90, 0};
  int vueltas = 0;
  do {
    TRelieves l;
    TRelieve* d[5];
    for (int i = 0; i < 4; ++i) d[i] = Dem(i, 40, 1, static_cast<int16_t>(100 * i), celdas[i]);
    d[4] = new TRelieve();
    for (int i : orden) ASSERT_TRUE(l.Anyade_Relieve(d[i]));
    std::vector<double> vistas;
    for (int i = 0; i < l.Num_Relieves(); ++i) vistas.push_back(l.Relieve(i)->Tamanyo_Celda());
    EXPECT_EQ(vistas, (std::vector<double>{0, 30, 90, 90, 250}));
    EXPECT_EQ(l.Relieve(0), d[4]);
    EXPECT_EQ(l.Relieve(1), d[1]);
    EXPECT_EQ(l.Relieve(4), d[0]);
    EXPECT_EQ(l.Relieve(2)->Padre, &l);
    ++vueltas;
  } while (std::next_permutation(orden.begin(), orden.end()));
  EXPECT_EQ(vueltas, 120);
}

TEST_F(RelievesTest, AddingAndRemovingInTheMainList) {
  EXPECT_FALSE(lista.Anyade_Relieve(nullptr));
  EXPECT_FALSE(lista.Tiene_Relieves());
  TRelieve* a = Dem(0, 40, 1, 100, 90);
  a->Ruta = "\\dems\\Alpes.HDR";
  ASSERT_TRUE(lista.Anyade_Relieve(a, 7));  // past the end: at the end
  EXPECT_FALSE(lista.Anyade_Relieve(a));    // already held
  EXPECT_EQ(lista.Num_Relieves(), 1);
  EXPECT_EQ(lista.Busca_Relieve_Nombre(DString("\\DEMS\\alpes.hdr")), a);
  EXPECT_EQ(lista.Busca_Relieve_Nombre(DString("\\dems\\b.hdr")), nullptr);
  TRelieve* b = Dem(2, 40, 1, 200, 30);
  ASSERT_TRUE(lista.Anyade_Relieve(b, 0));
  EXPECT_TRUE(lista.Existe_Relieve(1));
  EXPECT_FALSE(lista.Existe_Relieve(2));
  EXPECT_THROW(lista.Relieve(2), TErrorFatal);
  EXPECT_THROW(lista.Relieve(-1), TErrorFatal);
  lista.Quita_Relieve(0);
  EXPECT_EQ(lista.Num_Relieves(), 1);
  EXPECT_EQ(lista.Relieve(0), a);
  EXPECT_THROW(lista.Quita_Relieve(3), TErrorFatal);
  // Profiles and point altitudes come from the first DEM.
  VectorP<TPuntoCoord> puntos;
  lista.Perfil(TPuntoCoord(0.1, 40.5), TPuntoCoord(0.9, 40.5), puntos, 0, false);
  ASSERT_GT(puntos.Numero(), 2);
  EXPECT_EQ(puntos[1].altitud, 100);
  VectorP<TPuntoCoord> sueltos;
  sueltos.Anyade(new TPuntoCoord(0.5, 40.5));
  lista.Pon_Alturas(sueltos);
  EXPECT_EQ(sueltos[0].altitud, 100);
  lista.Vacia();
  EXPECT_EQ(lista.Num_Relieves(), 0);
  VectorP<TPuntoCoord> ninguno;
  lista.Perfil(TPuntoCoord(0.1, 40.5), TPuntoCoord(0.9, 40.5), ninguno, 5000, false);
  EXPECT_EQ(ninguno.Numero(), 0);
  EXPECT_EQ(lista.Retorna_Altura(TPuntoCoord(0.5, 40.5), -3), -3);
}

// The list's profile step is metres of ground. Over a Lat/Lon grid of
// 0.001 degree cells (about 111 x 85 m at 40 N) a 12 km segment at 240 m
// gives a sample about every 240 m whatever its bearing, each the height of
// the cell it falls in; a grid whose plane is in metres keeps the step.
TEST_F(RelievesTest, TheProfileStepIsMetresOverADegreeGrid) {
  constexpr int32_t kLado = 201;
  std::vector<int16_t> muestras;
  for (int32_t r = 0; r < kLado; ++r)
    for (int32_t c = 0; c < kLado; ++c) muestras.push_back(static_cast<int16_t>(1000 + 2 * c - 3 * r));
  auto* r = new TRelieve();
  r->Dem = new Tdem(r, r);
  Rejilla_Geografica(*r->Dem, 0, 40.2, 0.001, 0.001, kLado, kLado, muestras, 100);
  ASSERT_TRUE(lista.Anyade_Relieve(r));
  const TPuntoCoord desde(0.05, 40.05);
  struct Caso {
    const char* que;
    double rumbo;
  } casos[] = {{"north", 0}, {"east", 1.5707963267948966}, {"north-east", 0.7853981633974483}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.que);
    TPuntoCoord hasta;
    desde.Desplaza_Rumbo(hasta, k.rumbo, 12000);
    VectorP<TPuntoCoord> puntos;
    lista.Perfil(desde, hasta, puntos, 240, false);
    const double largo = desde.Distancia(hasta, 1);
    EXPECT_GE(puntos.Numero(), static_cast<int>(largo / 240) - 1);
    EXPECT_LE(puntos.Numero(), static_cast<int>(largo / 240) + 1);
    for (int i = 0; i < puntos.Numero(); ++i) {
      if (i > 0) {
        EXPECT_NEAR(puntos[i - 1].Distancia(puntos[i], 1), 240, 6) << i;
      }
      const int32_t c = static_cast<int32_t>(puntos[i].x / 0.001);
      const int32_t f = static_cast<int32_t>((40.2 - puntos[i].y) / 0.001);
      EXPECT_NEAR(puntos[i].altitud, 1000 + 2 * c - 3 * f, 3.5) << i;
    }
  }
  // On a plane in metres the step goes to the grid as it is.
  Tdem utm;
  ASSERT_TRUE(utm.Proyeccion_Dem.Crea_Proyeccion(PROY_UTM));
  TPuntoCoord hasta;
  desde.Desplaza_Rumbo(hasta, 0.5, 12000);
  EXPECT_EQ(utm.Paso_Plano(desde, hasta, 240), 240);
  EXPECT_NEAR(r->Dem->Paso_Plano(desde, hasta, 240) * 111195, 240, 80);
}

TEST_F(RelievesTest, TheListAsAnElement) {
  EXPECT_EQ(lista.Tipo, ELEMENTO_RELIEVES);
  EXPECT_EQ(std::string(lista.Ruta.Cadena()), "Relleus");
  EXPECT_EQ(lista.Padre, nullptr);
  EXPECT_TRUE(lista.Visible());
  EXPECT_EQ(lista.Capacidades(), 4);
  int icono = 0;
  DString nombre("x");
  lista.Icono(icono, nombre);
  EXPECT_EQ(icono, 1);
  EXPECT_TRUE(nombre.Es_Vacia());
  VectorP<TDatosCampo> campos;
  lista.Lista_Campos(campos);
  ASSERT_EQ(campos.Numero(), 1);
  EXPECT_EQ(campos[0].id, 2001);
  TVectorComandas menu;
  EXPECT_TRUE(lista.Comandos_Menu(menu, 0, 0));
  std::vector<int> comandos;
  for (int i = 0; i < menu.Numero(); ++i) comandos.push_back(menu[i].Comando);
  EXPECT_EQ(comandos, (std::vector<int>{601, 602, 605, 151}));
  EXPECT_EQ(lista.Num_Hijos(), 0);

  TMapa mapa;
  TRelieve* capa = Dem(5, 40, 1, 1, 90, &mapa);
  TMapa* registrar[] = {capa};
  lista.Pon_Relieves_Mapas(registrar, 1);
  lista.Anyade_Relieve(Dem(0, 40, 1, 1, 90));
  lista.Anyade_Relieve(Dem(2, 40, 1, 1, 90));
  TValCampo v;
  EXPECT_TRUE(lista.Retorna_Val_Campo_Global(2001, v, 0, 0));
  EXPECT_EQ(v.valor, 2);
  EXPECT_EQ(std::string(v.texto.Cadena()), "2");
  EXPECT_FALSE(lista.Retorna_Val_Campo_Global(2002, v, 0, 0));
  EXPECT_EQ(lista.Num_Hijos(), 1);
  VectorP<TElementoGPS> hijos(0, 10, false);
  lista.Anyade_Hijos(hijos);
  EXPECT_EQ(hijos.Numero(), 2);
  // The extent of the list in use: the registered DEM too, unless off.
  for (bool dems_mapas : {true, false}) {
    config.Mapa_Dems_as_Maps.Asigna(dems_mapas);
    TRectCoord rect;
    EXPECT_TRUE(lista.Anyade_a_Rectangulo(rect));
    EXPECT_TRUE(rect.Contiene(TPuntoCoord(2.5, 40.5)));
    EXPECT_EQ(rect.Contiene(TPuntoCoord(5.5, 40.5)), dems_mapas);
  }
  config.Mapa_Dems_as_Maps.Asigna(true);
  // Emptying deletes the document's DEMs; the registered one stays in use.
  lista.Vacia();
  EXPECT_EQ(lista.Num_Relieves(), 1);
  EXPECT_EQ(lista.Relieve(0), capa);
  EXPECT_EQ(lista.Quita_Relieves_Mapa(&mapa), 1);
  delete capa;
}

// The real-time reader asks altitudes for 5 s while the interface thread
// adds and removes the document's DEMs, the map set registers the DEMs of a
// map, unregisters them and deletes the map, and Mapa/Dems_as_Maps turns.
// Every answer is one of the heights in play or the default; ASan reports
// any use of a freed DEM.
using RelievesRace = RelievesTest;

TEST_F(RelievesRace, ReaderAsksAltitudesWhileTheListsChange) {
  lista.Anyade_Relieve(Dem(0, 40, 1, 900, 90));
  std::atomic<bool> fin{false};
  std::atomic<long> consultas{0}, extranyas{0};
  std::thread lector([&] {
    const TPuntoCoord puntos[] = {TPuntoCoord(0.5, 40.5), TPuntoCoord(0.45, 40.45), TPuntoCoord(3, 40)};
    for (int i = 0; !fin.load(); ++i) {
      const double h = lista.Retorna_Altura(puntos[i % 3], -1);
      if (h != -1 && h != 900 && h != 300 && h != 700) ++extranyas;
      if (i % 64 == 0) {
        VectorP<TPuntoCoord> perfil;
        lista.Perfil(puntos[0], puntos[1], perfil, 1000, false);
        lista.Busca_Relieve_Cubre(puntos[1], true);
      }
      ++consultas;
    }
  });
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int cambios = 0;
  while (std::chrono::steady_clock::now() < hasta) {
    lista.Anyade_Relieve(Dem(0.4, 40.4, 0.2, 300, 30));
    auto* mapa = new TMapa();
    TRelieve* capa = Dem(0.3, 40.3, 0.4, 700, 50, mapa);
    TMapa* registrar[] = {capa};
    lista.Pon_Relieves_Mapas(registrar, 1);
    std::this_thread::yield();
    lista.Quita_Relieve(0);
    // The map set closes the map: its DEMs leave the lists, then it goes.
    lista.Quita_Relieves_Mapa(mapa);
    delete capa;
    delete mapa;
    // The list in use changes under the reader too.
    config.Mapa_Dems_as_Maps.Asigna(++cambios % 3 != 0);
  }
  config.Mapa_Dems_as_Maps.Asigna(true);
  fin = true;
  lector.join();
  EXPECT_GT(consultas.load(), 1000);
  EXPECT_GT(cambios, 100);
  EXPECT_EQ(extranyas.load(), 0);
  EXPECT_EQ(lista.Num_Relieves(), 1);
}

}  // namespace
