// The map set: which map gives way (count limit, kinds, memory budget, a
// Cancel), the placeholder, the drawing order and its pixels, the map under
// a point, reordering, the fields and the rotation query.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "../../../graphics/vista_memoria.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TGeoCode.h"
#include "graphics/TElementoGrafica.h"
#include "mapas_prueba.h"
#include "maps/raster/catalogo/TCjtoCharts.h"
#include "maps/raster/mapa/TPresupuestoMemoria.h"
#include "maps/raster/motor/TVisorGrandesBitmaps.h"
#include "terrain/TRelieve.h"
#include "terrain/TRelieves.h"
#include "terrain/rejilla_geografica.h"

namespace {

constexpr plat::ColorRef kRojo = 0x0000F8, kVerde = 0x00FC00, kAzul = 0xF80000, kBlanco = 0xF8FCF8;

std::vector<std::string> Rutas(const VectorP<TMapa>& v) {
  std::vector<std::string> r;
  for (int i = 0; i < v.Numero(); ++i) r.emplace_back(v.Puntero(i)->Ruta.Cadena());
  return r;
}

TMapa* Con_Tipo(const char* ruta, int32_t tipo) {
  auto* m = new TMapa();
  m->Ruta = ruta;
  m->Tipo_Bits = tipo;
  return m;
}

class CjtoMapas : public EntornoCatalogo {};

TEST_F(CjtoMapas, TheCountLimitClosesAMapOfTheSameKindElseTheFirst) {
  struct Caso {
    int limite;
    int32_t tipo_nuevo;
    std::vector<std::string> quedan;
  } casos[] = {
      {2, 2, {"a", "n"}},  // the first loaded map of the same kind
      {2, 3, {"b", "n"}},  // both share a bit: the first of them
      {2, 4, {"b", "n"}},  // no kind in common: the first loaded
      {1, 2, {"n"}},
      {3, 4, {"a", "b", "n"}},
      {0, 4, {"a", "b", "n"}},  // 0: no limit
  };
  for (const Caso& c : casos) {
    config.Mapa_Num_Max_Mapas.Asigna(c.limite);
    TCjtoCharts cjto;
    cjto.Anyade_Mapa(Con_Tipo("a", 1));
    cjto.Anyade_Mapa(Con_Tipo("b", 2));
    config.Mapa_Num_Max_Mapas.Asigna(c.limite);
    ASSERT_TRUE(cjto.Anyade_Mapa(Con_Tipo("n", c.tipo_nuevo)));
    EXPECT_EQ(Rutas(cjto.Mapas), c.quedan) << c.limite << " " << c.tipo_nuevo;
    EXPECT_EQ(Rutas(cjto.Lista_Dibujo), c.quedan) << c.limite << " " << c.tipo_nuevo;
  }
}

TEST_F(CjtoMapas, ACancelKeepsTheMapsAndRefusesTheNewOne) {
  config.Mapa_Num_Max_Mapas.Asigna(0);
  TCjtoCharts cjto;
  std::vector<std::string> preguntados;
  cjto.Pregunta_Guardar = [&](TMapa* m) {
    preguntados.emplace_back(m->Ruta.Cadena());
    return false;
  };
  cjto.Anyade_Mapa(Con_Tipo("a", 1));
  TMapa* b = Con_Tipo("b", 1);
  cjto.Anyade_Mapa(b);
  cjto.Anyade_Mapa(Con_Tipo("c", 1));
  b->Marca_Modificado();
  config.Mapa_Num_Max_Mapas.Asigna(1);
  std::unique_ptr<TMapa> nuevo(Con_Tipo("n", 1));
  EXPECT_FALSE(cjto.Anyade_Mapa(nuevo.get()));
  EXPECT_EQ(preguntados, std::vector<std::string>{"b"});  // "a" was not modified: closed unasked
  EXPECT_EQ(Rutas(cjto.Mapas), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(Rutas(cjto.Lista_Dibujo), (std::vector<std::string>{"b", "c"}));
  // Closing without the question closes it.
  EXPECT_TRUE(cjto.Cierra_Mapa(b, false));
  EXPECT_EQ(Rutas(cjto.Mapas), std::vector<std::string>{"c"});
}

TEST_F(CjtoMapas, TheMemoryBudgetClosesMapsFromTheFront) {
  config.Mapa_Num_Max_Mapas.Asigna(0);
  Pon_Megas_Maximos_Mapas(1);
  TCjtoCharts cjto;
  // Two pictures of 400 x 400 x 3 bytes in use.
  cjto.Anyade_Mapa(Mapa_UTM("a", 500000, 4500400, 400, 1));
  cjto.Anyade_Mapa(Mapa_UTM("b", 500000, 4500400, 400, 1));
  EXPECT_GT(cjto.Memoria_Mapas(), 960000);
  TMapa* n = Mapa_UTM("n", 500000, 4500400, 400, 1, TColorIG(0u), false);
  n->Memoria_Uso = 200000;
  ASSERT_TRUE(cjto.Anyade_Mapa(n));
  EXPECT_EQ(Rutas(cjto.Mapas), (std::vector<std::string>{"b", "n"}));
  // A picture larger than the whole budget closes every map, then opens.
  TMapa* grande = Mapa_UTM("g", 500000, 4500400, 400, 1, TColorIG(0u), false);
  grande->Memoria_Uso = 2 << 20;
  ASSERT_TRUE(cjto.Anyade_Mapa(grande));
  EXPECT_EQ(Rutas(cjto.Mapas), std::vector<std::string>{"g"});
  Pon_Megas_Maximos_Mapas(0);
}

TEST_F(CjtoMapas, AnEmptySetDrawsOnlyTheBackground) {
  TCjtoCharts cjto;
  VistaMemoria v(60, 40, kZonaPrueba);
  v.Centra(v.Punto_UTM(500050, 4500050), 1.0);
  config.Colores_Color_Fondo_Mapa.Asigna(static_cast<int32_t>(TColorIG(0, 0, 248).Valor()));
  v.Borra(TColorIG::Blanco());
  cjto.Pinta_Mapas(&v, false, nullptr, true, false, nullptr);
  EXPECT_EQ(v.ventana.cuenta(kBlanco), 60 * 40);  // no fill asked: untouched
  cjto.Pinta_Mapas(&v, true, nullptr, true, false, nullptr);
  EXPECT_EQ(v.ventana.cuenta(kAzul), 60 * 40);
  config.Windows_Vision_Nocturna.Asigna(true);
  cjto.Pinta_Mapas(&v, true, nullptr, true, false, nullptr);
  EXPECT_EQ(v.ventana.cuenta(0), 60 * 40);
  TValCampo valor;
  EXPECT_TRUE(cjto.Retorna_Val_Campo_Global(2101, valor, 0, 0));
  EXPECT_EQ(valor.valor, 0);
  EXPECT_EQ(cjto.Num_Hijos(), 0);
  EXPECT_TRUE(cjto.Esta_Vacio());
}

TEST_F(CjtoMapas, ThePlaceholderGivesWayToTheFirstMap) {
  config.Mapa_Num_Max_Mapas.Asigna(0);
  TCjtoCharts cjto;
  for (const char* r : {"a", "b", "c"}) cjto.Anyade_Mapa(Con_Tipo(r, 1));
  cjto.Deja_Mapa_Vacio();
  ASSERT_EQ(cjto.Mapas.Numero(), 1);
  TMapa* vacio = cjto.Mapas.Puntero(0);
  EXPECT_STREQ(vacio->Ruta.Cadena(), Texto_Mapa_Vacio().Cadena());
  EXPECT_TRUE(vacio->Mapa_Vacio);
  EXPECT_EQ(cjto.Lista_Dibujo.Numero(), 1);
  EXPECT_TRUE(cjto.Esta_Vacio());
  EXPECT_EQ(cjto.Num_Hijos(), 1);
  ASSERT_TRUE(cjto.Anyade_Mapa(Con_Tipo("n", 1)));
  EXPECT_EQ(Rutas(cjto.Mapas), std::vector<std::string>{"n"});
  EXPECT_EQ(Rutas(cjto.Lista_Dibujo), std::vector<std::string>{"n"});
  EXPECT_FALSE(cjto.Esta_Vacio());
}

TEST_F(CjtoMapas, TheDrawListRunsFromTheFinestMapAndMoves) {
  config.Mapa_Num_Max_Mapas.Asigna(0);
  TCjtoCharts cjto;
  cjto.Anyade_Mapa(Mapa_UTM("m1", 500000, 4500100, 100, 1, TColorIG(0u), false));
  cjto.Anyade_Mapa(Mapa_UTM("f", 500000, 4500100, 100, 0.25, TColorIG(0u), false));
  cjto.Anyade_Mapa(Mapa_UTM("m2", 500000, 4500100, 100, 1, TColorIG(0u), false));  // after the equal one
  cjto.Anyade_Mapa(Mapa_UTM("g", 500000, 4500100, 100, 4, TColorIG(0u), false));
  EXPECT_EQ(Rutas(cjto.Lista_Dibujo), (std::vector<std::string>{"f", "m1", "m2", "g"}));
  EXPECT_STREQ(cjto.Ultimo_Mapa()->Ruta.Cadena(), "g");
  TMapa* m1 = cjto.Lista_Dibujo.Puntero(1);
  struct Caso {
    int paso;
    bool resultado;
    std::vector<std::string> orden;
  } casos[] = {
      {0, true, {"f", "m1", "m2", "g"}},  {3, false, {"f", "m1", "m2", "g"}}, {-2, false, {"f", "m1", "m2", "g"}},
      {2, true, {"f", "m2", "g", "m1"}},  {-3, true, {"m1", "f", "m2", "g"}},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(cjto.Mueve_Hijo(m1, c.paso) != 0, c.resultado) << c.paso;
    EXPECT_EQ(Rutas(cjto.Lista_Dibujo), c.orden) << c.paso;
  }
  TElementoGPS ajeno(ELEMENTO_MAPA);
  EXPECT_FALSE(cjto.Mueve_Hijo(&ajeno, 1));
  cjto.Mapa_Al_Fondo(m1);
  cjto.Rota_Lista_Dibujo();
  EXPECT_EQ(Rutas(cjto.Lista_Dibujo), (std::vector<std::string>{"m2", "g", "m1", "f"}));
  cjto.Mapa_Al_Frente(m1);
  cjto.Hace_Ultimo(m1);
  EXPECT_EQ(Rutas(cjto.Lista_Dibujo), (std::vector<std::string>{"m1", "m2", "g", "f"}));
  EXPECT_EQ(cjto.Ultimo_Mapa(), m1);
  EXPECT_EQ(cjto.Primer_Mapa_Dibujo(), m1);
  VectorP<TElementoGPS> hijos(0, 10, false);
  cjto.Anyade_Hijos(hijos);
  EXPECT_EQ(hijos.Numero(), 4);
  EXPECT_EQ(cjto.Busca_Mapa_Fichero("M2"), cjto.Lista_Dibujo.Puntero(1));
}

TEST_F(CjtoMapas, TheMapUnderAPoint) {
  config.Mapa_Num_Max_Mapas.Asigna(0);
  TCjtoCharts cjto;
  TMapa* grueso = Mapa_UTM("grueso", 500000, 4500100, 100, 1, TColorIG(0u), false);
  TMapa* fino = Mapa_UTM("fino", 500000, 4500050, 50, 0.5, TColorIG(0u), false);
  TMapa* otro = Mapa_UTM("otro", 500000, 4500100, 100, 2, TColorIG(0u), false);
  for (TMapa* m : {grueso, fino, otro}) cjto.Anyade_Mapa(m);
  const TPuntoCoord en_fino = Punto_UTM(500020, 4500020), solo_gruesos = Punto_UTM(500080, 4500080);
  const TPuntoCoord fuera = Punto_UTM(501000, 4500080);
  EXPECT_EQ(cjto.Busca_Mapa_Punto(en_fino), fino);
  EXPECT_EQ(cjto.Busca_Mapa_Punto(solo_gruesos), grueso);
  EXPECT_EQ(cjto.Busca_Mapa_Punto(fuera), nullptr);
  otro->Preferido = 1;  // the mark wins over the finer maps
  EXPECT_EQ(cjto.Busca_Mapa_Punto(en_fino), otro);
  cjto.Limpia_Marcas_Excepto(fino);
  EXPECT_FALSE(otro->Preferido);
  fino->Flags &= ~FLAG_ELEM_VISIBLE;  // a hidden map is not found
  EXPECT_EQ(cjto.Busca_Mapa_Punto(en_fino), grueso);
  fino->Flags |= FLAG_ELEM_VISIBLE;
  // A vector map there wins too.
  TMapa* vectorial = Mapa_UTM("v", 500000, 4500100, 100, 8, TColorIG(0u), false);
  vectorial->Nombre_Imagen.Vacia();
  vectorial->Vectorial = new VectorialPrueba(8);
  cjto.Anyade_Mapa(vectorial);
  EXPECT_EQ(cjto.Busca_Mapa_Punto(en_fino), vectorial);
  EXPECT_TRUE(cjto.Hay_Mapa_Vectorial());
}

TEST_F(CjtoMapas, FieldsAndTheirEdits) {
  TCjtoCharts cjto;
  cjto.Anyade_Mapa(Mapa_UTM("a", 500000, 4500100, 1000, 1));  // a 3 MB picture
  VectorP<TDatosCampo> campos;
  cjto.Lista_Campos(campos);
  std::vector<int32_t> ids;
  for (int i = 0; i < campos.Numero(); ++i) ids.push_back(campos[i].id);
  EXPECT_EQ(ids, (std::vector<int32_t>{2101, 812, 831, 824, 838, 829, 832}));
  struct Caso {
    int32_t campo;
    const char* texto;
  } casos[] = {{807, "3.0 MB"}, {824, "0.0 MB"}, {838, "0.0 MB"}, {832, "3 MB"}, {829, ""}};
  for (const Caso& c : casos) {
    TValCampo v;
    EXPECT_TRUE(cjto.Retorna_Val_Campo_Global(c.campo, v, 0, 0)) << c.campo;
    EXPECT_EQ(std::string(v.texto.Cadena()).substr(0, std::string(c.texto).size()), c.texto) << c.campo;
  }
  // The projection's name is the current map's.
  TValCampo v, del_mapa;
  EXPECT_TRUE(cjto.Retorna_Val_Campo_Global(812, v, 0, 0));
  cjto.Ultimo_Mapa()->Retorna_Val_Campo_Global(812, del_mapa, 0, 0);
  EXPECT_FALSE(v.texto.Es_Vacia());
  EXPECT_STREQ(v.texto.Cadena(), del_mapa.texto.Cadena());
  EXPECT_FALSE(cjto.Retorna_Val_Campo_Global(801, v, 0, 0));
  EXPECT_FALSE(cjto.Retorna_Val_Campo_Global(831, v, 0, 0));  // no owner
  cjto.Campo_Propietario = [](int32_t campo, TValCampo& valor) {
    valor.texto = "owner";
    return campo == 831 ? 1 : 0;
  };
  EXPECT_TRUE(cjto.Retorna_Val_Campo_Global(831, v, 0, 0));
  EXPECT_STREQ(v.texto.Cadena(), "owner");
  for (int32_t c : {829, 832}) EXPECT_TRUE(cjto.Campo_Modificable(c));
  EXPECT_FALSE(cjto.Campo_Modificable(807));
  v.valor = 7.9;
  EXPECT_TRUE(cjto.Pon_Val_Campo(832, v, nullptr));
  EXPECT_EQ(config.Mapa_Maximum_MegaRAM_Cache_Maps_v25.Valor(), 7);
  EXPECT_TRUE(cjto.Pon_Val_Campo(829, v, nullptr));
  EXPECT_FALSE(cjto.Pon_Val_Campo(807, v, nullptr));
  EXPECT_EQ(cjto.Capacidades(), 4);
  int icono = 0;
  DString nombre("x");
  EXPECT_EQ(cjto.Icono(icono, nombre), 0);
  EXPECT_EQ(icono, 2);
  EXPECT_TRUE(nombre.Es_Vacia());
  TVectorComandas menu;
  cjto.Comandos_Menu(menu, 0, 0);
  ASSERT_EQ(menu.Numero(), 6);
  const int32_t esperados[] = {151, 301, 302, 305, 303, 338};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(menu[i].Comando, esperados[i]);
}

// Three overlapping maps drawn into a window: the finest on top, its
// pixels of the set's transparent colour showing the map below.
TEST_F(CjtoMapas, DrawingOrderByPixels) {
  config.Mapa_Num_Max_Mapas.Asigna(0);
  TCjtoCharts cjto;
  VistaMemoria v(120, 80, kZonaPrueba);
  v.Centra(v.Punto_UTM(500050, 4500050), 1.0);
  TMapa* grueso = Mapa_UTM("grueso", 500000, 4500100, 100, 1, TColorIG(248, 0, 0));
  TMapa* medio = Mapa_UTM("medio", 500020, 4500080, 60, 0.5, TColorIG(0, 252, 0));
  TMapa* fino = Mapa_UTM("fino", 500040, 4500060, 20, 0.25, TColorIG(0, 0, 248));
  // The fine map's western half is of the transparent colour.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 40; ++x) fino->Imagen->Pon_Color_Pixel(x, y, TColorIG(0x894317u));
  for (TMapa* m : {grueso, fino, medio}) ASSERT_TRUE(cjto.Anyade_Mapa(m));
  EXPECT_EQ(Rutas(cjto.Lista_Dibujo), (std::vector<std::string>{"fino", "medio", "grueso"}));
  cjto.Pinta_Mapas(&v, true, nullptr, true, true, nullptr);
  EXPECT_EQ(v.modo_mixto, 0);
  struct Caso {
    double este, norte;
    plat::ColorRef color;
  } casos[] = {
      {500055, 4500050, kAzul},   // the fine map
      {500045, 4500050, kVerde},  // its transparent half: the middle map
      {500030, 4500030, kVerde},  {500010, 4500050, kRojo}, {500050, 4500090, kRojo},
      {500105, 4500050, kBlanco},  // outside every map: the background
  };
  for (const Caso& c : casos) {
    vector2D s;
    ASSERT_TRUE(v.Coord_a_Pantalla(v.Punto_UTM(c.este, c.norte), s));
    EXPECT_EQ(v.ventana.pixel(static_cast<int>(s.x), static_cast<int>(s.y)), c.color) << c.este << "," << c.norte;
  }
  // A vector map with them: mixed drawing, drawn after the raster maps.
  TMapa* vectorial = Mapa_UTM("v", 500000, 4500100, 100, 8, TColorIG(0u), false);
  vectorial->Nombre_Imagen.Vacia();
  auto* capas = new VectorialPrueba(8);
  vectorial->Vectorial = capas;
  ASSERT_TRUE(cjto.Anyade_Mapa(vectorial));
  cjto.Pinta_Mapas(&v, true, nullptr, true, true, nullptr);
  EXPECT_EQ(v.modo_mixto, 2);
  EXPECT_GE(capas->pintados, 1);
  grueso->Flags &= ~FLAG_ELEM_VISIBLE;
  EXPECT_EQ(cjto.Num_Mapas_Visibles(), 3);
  EXPECT_TRUE(cjto.Hay_Imagen_Abierta());
}

// A DEM over a square of degrees, 11 x 11 samples of one height.
TRelieve* Dem(const char* ruta, double oeste, double sur, double lado, int16_t altura, double celda_m,
              TElementoGPS* padre = nullptr) {
  auto* r = new TRelieve(padre);
  r->Ruta = ruta;
  r->Dem = new Tdem(r, r);
  prueba_dem::Rejilla_Geografica(*r->Dem, oeste, sur + lado, lado / 10, lado / 10, 11, 11, {altura}, celda_m);
  return r;
}

// A hyper map whose one layer is a DEM.
TMapa* Hipermapa_Con_Dem(const char* ruta, int16_t altura) {
  auto* m = new TMapa();
  m->Ruta = ruta;
  m->Capas = new TCapasHipermapa;
  m->Capas->Mapas.Anyade(Dem("capa.ldem", 0, 40, 1, altura, 30, m));
  return m;
}

TEST_F(CjtoMapas, DemsInTheDrawListAndTheDemList) {
  config.Mapa_Num_Max_Mapas.Asigna(0);
  TRelieves relieves;
  ASSERT_TRUE(relieves.Anyade_Relieve(Dem("propio.ldem", 0, 40, 1, 500, 90)));
  {
    TCjtoCharts cjto;
    cjto.Relieves = &relieves;
    cjto.Anyade_Mapa(Con_Tipo("a", 1));
    TMapa* h = Hipermapa_Con_Dem("h.hmap", 700);
    cjto.Anyade_Mapa(h);
    // The document's DEM is drawn under the maps; the layer is registered.
    EXPECT_EQ(Rutas(cjto.Lista_Dibujo), (std::vector<std::string>{"a", "h.hmap", "propio.ldem"}));
    EXPECT_EQ(relieves.Num_Relieves(), 2);
    EXPECT_TRUE(relieves.Existe_Relieve(h->Capas->Mapas.Puntero(0)));
    // Closing the map takes its DEM out of the list first.
    EXPECT_TRUE(cjto.Cierra_Mapa(h, false));
    EXPECT_EQ(relieves.Num_Relieves(), 1);
    EXPECT_EQ(Rutas(cjto.Lista_Dibujo), (std::vector<std::string>{"a", "propio.ldem"}));
    cjto.Anyade_Mapa(Hipermapa_Con_Dem("h2.hmap", 700));
    EXPECT_EQ(relieves.Num_Relieves(), 2);
    // Off: nothing changes on the next rebuild.
    config.Mapa_Dems_as_Maps.Asigna(false);
    cjto.Anyade_Mapa(Con_Tipo("b", 1));
    EXPECT_EQ(Rutas(cjto.Lista_Dibujo), (std::vector<std::string>{"a", "h2.hmap", "propio.ldem", "b"}));
    config.Mapa_Dems_as_Maps.Asigna(true);
  }
  // The set's end unregistered its maps' DEMs.
  EXPECT_EQ(relieves.Num_Relieves(), 1);
}

TEST_F(CjtoMapas, DemsStayOutOfTheDrawListWithTheSettingOff) {
  TRelieves relieves;
  ASSERT_TRUE(relieves.Anyade_Relieve(Dem("propio.ldem", 0, 40, 1, 500, 90)));
  TCjtoCharts cjto;
  cjto.Relieves = &relieves;
  config.Mapa_Dems_as_Maps.Asigna(false);
  cjto.Anyade_Mapa(Con_Tipo("a", 1));
  cjto.Anyade_Mapa(Hipermapa_Con_Dem("h.hmap", 700));
  cjto.Actualiza_Lista_Dibujo();
  EXPECT_EQ(Rutas(cjto.Lista_Dibujo), (std::vector<std::string>{"a", "h.hmap"}));
  EXPECT_EQ(relieves.Num_Relieves(), 1);
}

// A reader thread asks altitudes while the interface thread opens and
// closes maps whose layers are DEMs (their DEMs registered, then taken out
// before the maps are deleted).
class CjtoMapasRace : public CjtoMapas {};

TEST_F(CjtoMapasRace, AltitudesAskedWhileTheSetClosesMaps) {
  config.Mapa_Num_Max_Mapas.Asigna(2);
  TRelieves relieves;
  ASSERT_TRUE(relieves.Anyade_Relieve(Dem("propio.ldem", 0, 40, 1, 500, 90)));
  TCjtoCharts cjto;
  cjto.Relieves = &relieves;
  std::atomic<bool> fin{false};
  std::atomic<long> consultas{0}, extranyas{0};
  std::thread lector([&] {
    while (!fin.load()) {
      const double h = relieves.Retorna_Altura(TPuntoCoord(0.5, 40.5), -1);
      if (h != 500 && h != 700) ++extranyas;
      ++consultas;
    }
  });
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int vueltas = 0;
  while (std::chrono::steady_clock::now() < hasta) {
    // The third map closes the first for the count; every few turns the
    // whole set goes.
    cjto.Anyade_Mapa(Hipermapa_Con_Dem("h.hmap", 700));
    if (++vueltas % 5 == 0) cjto.Vacia();
    std::this_thread::yield();
  }
  fin = true;
  lector.join();
  EXPECT_GT(consultas.load(), 1000);
  EXPECT_GT(vueltas, 100);
  EXPECT_EQ(extranyas.load(), 0);
  cjto.Vacia();
  EXPECT_EQ(relieves.Num_Relieves(), 1);
}

TEST_F(CjtoMapas, MapAnglesForATurnedView) {
  TCjtoCharts cjto;
  TMapa* m = Mapa_UTM("a", 500000, 4500100, 100, 1, TColorIG(0u), false);
  cjto.Anyade_Mapa(m);
  VistaMemoria v(120, 80, kZonaPrueba);
  v.Centra(v.Punto_UTM(500050, 4500050), 1.0);
  double giro = 0, nulo = 0;
  v.rotacion = 0.2;
  EXPECT_FALSE(cjto.Calcula_Giro_Mapas(&v, -0.2005, giro, nulo));
  EXPECT_EQ(nulo, -1.0);
  EXPECT_TRUE(cjto.Calcula_Giro_Mapas(&v, 0.3, giro, nulo));
  EXPECT_DOUBLE_EQ(giro, -0.3);
  EXPECT_DOUBLE_EQ(v.rotacion, 0.2);  // restored
  EXPECT_GT(std::fabs(m->Angulo_Vista), 0.2);
}

// Course up: the view rotation for a heading puts a point ahead along that
// heading straight above the view's centre, also far from the projection's
// central meridian, where grid north and true north part.
TEST_F(CjtoMapas, TheViewRotationPutsTheHeadingUp) {
  constexpr double kGrado = 3.14159265358979323846 / 180;
  TCjtoCharts cjto;
  const struct {
    double este, rumbo;
  } casos[] = {{500000, 90}, {500000, 200}, {260000, 45}, {260000, 300}, {740000, 10}};
  for (const auto& c : casos) {
    VistaMemoria v(200, 200, kZonaPrueba);
    const TPuntoCoord centro = v.Punto_UTM(c.este, 4980000);
    v.Centra(centro, 0.2);
    double estado = -1, rotacion = -1;
    ASSERT_TRUE(cjto.Rotacion_Vista(c.rumbo * kGrado, estado, v, rotacion)) << c.este << " " << c.rumbo;
    EXPECT_DOUBLE_EQ(estado, rotacion);
    v.rotacion = rotacion;
    v.Zoom(1.0, nullptr);
    // 400 m ahead is 80 pixels above the centre.
    TPuntoCoord delante;
    centro.Desplaza_Rumbo(delante, c.rumbo * kGrado, 400);
    vector2D p0, p1;
    ASSERT_TRUE(v.Coord_a_Pantalla(centro, p0));
    ASSERT_TRUE(v.Coord_a_Pantalla(delante, p1));
    EXPECT_NEAR(p1.x, p0.x, 0.3) << c.este << " " << c.rumbo;
    EXPECT_NEAR(p1.y, p0.y - 80, 1.0) << c.este << " " << c.rumbo;
    // Standing so, the view needs no turn for the same heading.
    EXPECT_FALSE(cjto.Rotacion_Vista(c.rumbo * kGrado, estado, v, rotacion));
    // Heading 0 is north up on the grid: back to no rotation.
    EXPECT_TRUE(cjto.Rotacion_Vista(0, estado, v, rotacion));
    EXPECT_DOUBLE_EQ(rotacion, 0);
  }
}

TEST_F(CjtoMapas, ModeOneRefusesAMapWhoseDataDoNotOpen) {
  TCjtoCharts cjto;
  std::unique_ptr<TMapa> m(Mapa_UTM("\\falta\\x.imp", 500000, 4500100, 100, 1, TColorIG(0u), false));
  EXPECT_FALSE(cjto.Anyade_Mapa(m.get(), 1));
  EXPECT_EQ(cjto.Num_Mapas(), 0);
  // Mode 2 keeps it whatever the opening answers.
  ASSERT_TRUE(cjto.Anyade_Mapa(m.get(), 2));
  EXPECT_TRUE(m.release()->Abriendo_Segundo_Plano);
  EXPECT_EQ(cjto.Num_Mapas(), 1);
}

// A picture source that knows the addresses east of 500050.
class VisorDirecciones : public TVisorGrandesBitmaps {
 public:
  VisorDirecciones() { Pon_Delegado(true); }
  void Cierra() override {}
  bool Abre(const DString&, DString&, bool) override { return true; }
  int Retorna_Bits_Pixel() override { return 16; }
  int Localizacion(double x, double y, DString& direccion) override {
    preguntado_x = x;
    preguntado_y = y;
    if (x < este_minimo) return 0;
    direccion = "Carrer Major 1";
    return 1;
  }
  double este_minimo = 0, preguntado_x = 0, preguntado_y = 0;
};

TEST_F(CjtoMapas, AnAddressFromTheSourceOfTheMapThere) {
  TCjtoCharts cjto;
  TMapa* m = Mapa_UTM("a", 500000, 4500100, 100, 1, TColorIG(0u), false);
  auto* dib = new TDibIGformat;
  auto visor = std::make_unique<VisorDirecciones>();
  VisorDirecciones* v = visor.get();
  dib->Pon_Delegado(std::move(visor));
  m->Imagen = m->Imagen_Rotada = dib;
  cjto.Anyade_Mapa(m);
  const TPuntoCoord p = Punto_UTM(500060, 4500050);
  v->este_minimo = p.x;
  TGeoCode d;
  ASSERT_TRUE(cjto.Coords_a_Geocode(p, d));
  EXPECT_STREQ(d.Calle.Cadena(), "Carrer Major 1");
  EXPECT_DOUBLE_EQ(d.x, p.x);
  EXPECT_DOUBLE_EQ(v->preguntado_y, p.y);
  TGeoCode otra;
  EXPECT_FALSE(cjto.Coords_a_Geocode(Punto_UTM(500040, 4500050), otra));  // the source has none there
  EXPECT_FALSE(cjto.Coords_a_Geocode(Punto_UTM(510000, 4500050), otra));  // no map there
}

}  // namespace
