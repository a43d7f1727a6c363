// The fast vector map element: the zoom level by scale, the 5-cell limit,
// drawing from the cache only, the road at a position, the object under a
// position and its name, and the element's constant answers.
#include <cmath>
#include <numbers>

#include "elements/Campos.h"
#include "entorno_dibujo_mpvf.h"

namespace {

constexpr double kEste = std::numbers::pi / 2, kOeste = 3 * std::numbers::pi / 2;

class ElementoMPVF : public EntornoDibujoMPVF {
 protected:
  // Which levels of the map have a cell in the cache.
  std::string Niveles_Cargados(TMapaVectorialFast& mapa) {
    std::string s;
    for (int i = 0; i < mapa.Niveles.Numero(); ++i) {
      TCapaVectorialFast* n = mapa.Niveles.Puntero(i);
      bool alguna = false;
      for (int f = 0; f < n->Filas; ++f)
        for (int c = 0; c < n->Columnas; ++c) {
          TBlockerCelda g;
          alguna = alguna || Cache_Celdas_Vect.Busca(n, f, c, g) != nullptr;
        }
      if (alguna) s += std::to_string(i);
    }
    return s;
  }
  // One road per level, across the map's middle.
  TCeldaEscrita Celda_Con_Via(int32_t tipo) {
    return Celda_Metros({Objeto(tipo, GEOM_POLILINEA, {{0, 2000}, {4000, 2000}})});
  }
};

// Levels limited to 2.0 and 20.0 plane units per pixel and one without
// limit: the first whose limit exceeds k is drawn, else the last.
TEST_F(ElementoMPVF, LevelByScale) {
  struct Caso {
    double k;
    const char* cargado;
  } casos[] = {{5, "1"}, {50, "2"}, {1, "0"}, {19.9, "1"}, {20, "2"}};
  TMapaVectorialFast& mapa =
      Mapa(Mapa_Metros({Celda_Con_Via(3000), Celda_Con_Via(3000), Celda_Con_Via(3000)}, {2.0, 20.0, 0}, &estilos));
  for (const Caso& c : casos) {
    for (int i = 0; i < 3; ++i) Cache_Celdas_Vect.Vacia_Nivel(mapa.Niveles.Puntero(i));
    VistaVect v;
    v.Prepara(2000, 2000, 1.0 / c.k);
    EXPECT_EQ(mapa.Pinta_Capas(&v), 1) << c.k;
    EXPECT_EQ(Niveles_Cargados(mapa), c.cargado) << c.k;
  }
}

// A level whose visible part spans 5 cells or more gives way to the next.
TEST_F(ElementoMPVF, TooManyVisibleCellsTakeTheCoarserLevel) {
  struct Caso {
    int columnas, filas;
    const char* cargado;
  } casos[] = {{2, 2, "0"}, {3, 2, "1"}, {5, 1, "1"}, {4, 1, "0"}};
  int n = 0;
  for (const Caso& c : casos) {
    TMapaEscrito m = Mapa_Metros({Celda_Con_Via(3000), Celda_Con_Via(3000)}, {0, 0}, &estilos);
    TNivelEscrito& fino = m.niveles[0];
    fino.columnas = c.columnas;
    fino.filas = c.filas;
    fino.celdas.assign(size_t(c.columnas * c.filas), TCeldaEscrita());
    for (TCeldaEscrita& celda : fino.celdas) celda.vacia = true;
    TMapaVectorialFast& mapa = Mapa(m, "rejilla" + std::to_string(n++) + ".mpvf");
    VistaVect v;
    v.Prepara(2045, 2045, 0.05);  // the whole map in view
    mapa.Pinta_Capas(&v);
    EXPECT_EQ(Niveles_Cargados(mapa), c.cargado) << c.columnas << "x" << c.filas;
    mapa.Vacia_Niveles();
  }
}

// Drawing from the cache only: a level with none of its cells cached gives
// way to the next; with nothing cached nothing is drawn or read.
TEST_F(ElementoMPVF, CacheOnlyDrawing) {
  Estilo(estilos, 3000, TColorIG::Rojo(), TColorIG::Rojo(), 0, 5);
  Estilo(estilos, 3001, TColorIG::Azul(), TColorIG::Azul(), 0, 5);
  TMapaVectorialFast& mapa = Mapa(Mapa_Metros({Celda_Con_Via(3000), Celda_Con_Via(3001)}, {0, 0}, &estilos));
  for (bool precargada : {true, false}) {
    SCOPED_TRACE(precargada);
    Cache_Celdas_Vect.Vacia_Nivel(mapa.Niveles.Puntero(0));
    Cache_Celdas_Vect.Vacia_Nivel(mapa.Niveles.Puntero(1));
    if (precargada) {
      TBlockerCelda g;
      ASSERT_NE(Cache_Celdas_Vect.Busca_o_Carga(mapa.Fichero, mapa.Niveles.Puntero(1), 0, 0, g), nullptr);
    }
    VistaVect v;
    v.solo_cache = true;
    v.Prepara(2000, 2000);
    EXPECT_EQ(mapa.Pinta_Capas(&v), precargada ? 1 : 0);
    EXPECT_EQ(Niveles_Cargados(mapa), precargada ? "1" : "");
    EXPECT_EQ(v.Cuenta(C565(TColorIG::Azul())) > 0, precargada);
    EXPECT_EQ(v.Cuenta(C565(TColorIG::Rojo())), 0);
  }
}

// A dual carriageway: the northern road one-way westward, the southern one
// one-way eastward with speed class 5.
class InfoPuntoMPVF : public ElementoMPVF {
 protected:
  void SetUp() override {
    ElementoMPVF::SetUp();
    // The map's texts are in its code page, 1252: the name comes in UTF-8.
    TObjetoEscrito norte = Objeto(3000, GEOM_POLILINEA, {{1100, 1005}, {900, 1005}}, "Nort\xE9");
    norte.sentido_unico = true;
    norte.id = 11;
    TObjetoEscrito sur = Objeto(3000, GEOM_POLILINEA, {{900, 995}, {1100, 995}}, "Sur");
    sur.sentido_unico = true;
    sur.id = 12;
    sur.velocidad = 5;
    TObjetoEscrito sin_nombre = Objeto(3000, GEOM_POLILINEA, {{3000, 3000}, {3100, 3000}});
    mapa = &Mapa_De({norte, sur, sin_nombre});
  }
  TPuntoCoord Posicion(double dx, double dy) { return VistaVect().Posicion(kE0 + dx, kN0 + dy); }
  TMapaVectorialFast* mapa = nullptr;
};

TEST_F(InfoPuntoMPVF, TheRoadAtAPositionAndHeading) {
  struct Caso {
    double dx, dy, rumbo;
    const char* nombre;
    int32_t id;
    double velocidad, pie_y;
  } casos[] = {
      {1000, 1000, kEste, "Sur", 12, 50.0 / 3.6, 995},
      {1000, 1000, kOeste, "Nort\xC3\xA9", 11, 0, 1005},
      {1000, 1003, kEste, "Sur", 12, 50.0 / 3.6, 995},  // nearer the other road, against its way
      {3050, 3001, 0, "...", -1, 0, 3000},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TInfoPuntoVect info;
    ASSERT_TRUE(mapa->Info_Punto(Posicion(c.dx, c.dy), info, 1.0, c.rumbo));
    EXPECT_STREQ(info.Nombre.Cadena(), c.nombre);
    EXPECT_EQ(info.Id, c.id);
    EXPECT_NEAR(info.Velocidad, c.velocidad, 1e-9);
    EXPECT_STREQ(info.Fichero.Cadena(), "mapa.mpvf");
    vector2D pie(0, 0);
    ASSERT_TRUE(mapa->Proyeccion.Coord_a_XY(info.Punto, pie, -1));
    EXPECT_NEAR(pie.x, kE0 + c.dx, 0.01);
    EXPECT_NEAR(pie.y, kN0 + c.pie_y, 0.01);
  }
  EXPECT_NEAR(50.0 / 3.6, 13.89, 0.005);
}

TEST_F(InfoPuntoMPVF, OutsideTheFirstLevelOrNowhereNearARoad) {
  TInfoPuntoVect info;
  EXPECT_FALSE(mapa->Info_Punto(Posicion(-100, 1000), info, 1.0, kEste));
  EXPECT_FALSE(mapa->Info_Punto(Posicion(2000, 2000), info, 1.0, kEste));
  TPuntoCoord mala = Posicion(1000, 1000);
  mala.x = std::nan("");
  EXPECT_FALSE(mapa->Info_Punto(mala, info, 1.0, kEste));
}

// The object under a position: found only in a cached cell, named by its
// references, which Nombre and Pinta take back.
TEST_F(ElementoMPVF, ObjectUnderAPositionAndItsName) {
  TObjetoEscrito calle = Objeto(3000, GEOM_POLILINEA, {{900, 1000}, {1100, 1000}}, "Calle|Linea 2");
  TObjetoEscrito solo_segunda = Objeto(3000, GEOM_POLILINEA, {{900, 1500}, {1100, 1500}}, "|Segunda");
  TObjetoEscrito sencillo = Objeto(3000, GEOM_POLILINEA, {{900, 2000}, {1100, 2000}}, "Sencillo");
  TMapaVectorialFast& m = Mapa_De({calle, solo_segunda, sencillo});
  const VistaVect v;
  TObjetoMapaVect r;
  EXPECT_FALSE(m.Busca_Objeto(v.Posicion(kE0 + 1000, kN0 + 1001), r, 7.9, 1.0));
  {
    TBlockerCelda g;
    ASSERT_NE(Cache_Celdas_Vect.Busca_o_Carga(m.Fichero, m.Niveles.Puntero(0), 0, 0, g), nullptr);
  }
  struct Caso {
    double dy;
    int objeto;
    const char* nombre;
  } casos[] = {{1001, 0, "Calle\r\nLinea 2"}, {1502, 1, ""}, {1999, 2, "Sencillo"}};
  for (const Caso& c : casos) {
    ASSERT_TRUE(m.Busca_Objeto(v.Posicion(kE0 + 1000, kN0 + c.dy), r, -7.9, 1.0)) << c.dy;
    EXPECT_EQ(r.Objeto, c.objeto << 8);
    EXPECT_EQ(r.Celda, 0);
    EXPECT_EQ(r.Enteros[0], -7);
    EXPECT_EQ(r.Enteros[1], -7);
    DString texto;
    m.Nombre(texto, Referencia_Objeto_Vect(r.Objeto, r.Celda));
    EXPECT_STREQ(texto.Cadena(), c.nombre);
  }
  DString texto("x");
  m.Nombre(texto, Referencia_Objeto_Vect(5 << 8, 0));
  EXPECT_STREQ(texto.Cadena(), "");
  m.Nombre(texto, -30000);
  EXPECT_STREQ(texto.Cadena(), "");
  EXPECT_FALSE(m.Busca_Objeto(v.Posicion(kE0 + 1000, kN0 + 3000), r, 0, 1.0));
  TPuntoCoord mala = v.Posicion(kE0 + 1000, kN0 + 1001);
  mala.y = INFINITY;
  EXPECT_FALSE(m.Busca_Objeto(mala, r, 0, 1.0));
}

// A cell the decoder refuses draws nothing and answers no object.
TEST_F(ElementoMPVF, ARefusedCellDrawsAndAnswersNothing) {
  Estilo(estilos, 3000, TColorIG::Rojo(), TColorIG::Rojo(), 0, 5);
  TMapaEscrito m = Mapa_Metros({Celda_Con_Via(3000)}, {0}, &estilos);
  m.almacen = 0;
  std::string bytes = Escribe_MPVF(m);
  const size_t en = bytes.find(Escribe_Contenido_Celda(m.niveles[0].celdas[0], 13, 12));
  ASSERT_NE(en, std::string::npos);
  bytes[en + 1 + 16 + 1 + 3] = '\x7F';  // a point count beyond the cell's bytes
  TMapaVectorialFast mapa;
  ASSERT_TRUE(Abre(mapa, bytes, "mala.mpvf"));
  VistaVect v;
  v.Prepara(2000, 2000);
  mapa.Pinta_Capas(&v);
  EXPECT_EQ(v.Cuenta(0xFFFF), 256 * 256);
  TInfoPuntoVect info;
  EXPECT_FALSE(mapa.Info_Punto(v.Posicion(kE0 + 2000, kN0 + 2001), info, 1.0, kEste));
  TObjetoMapaVect r;
  EXPECT_FALSE(mapa.Busca_Objeto(v.Posicion(kE0 + 2000, kN0 + 2001), r, 0, 1.0));
  EXPECT_EQ(Cache_Celdas_Vect.Numero(), 0);
  mapa.Vacia_Niveles();
}

// Cell references: the column in the low half (sign-extended), the row above.
TEST(ReferenciasMPVF, CellReferences) {
  EXPECT_EQ(Referencia_Celda_Vect(3, 2), 0x20003);
  EXPECT_EQ(Referencia_Objeto_Vect(-1, -1), -1);
  EXPECT_EQ(Referencia_Objeto_Vect(0x102, 0x20003), 0x0002000300000102);
}

// Fields, memory, the header integer and the constant answers of the
// vector-map interface.
TEST_F(ElementoMPVF, ElementAnswers) {
  TMapaVectorialFast& m = Mapa(Mapa_Metros({Celda_Con_Via(3000), Celda_Con_Via(3000)}, {0, 0}, &estilos));
  m.Contador_Objetos = 42;
  TValCampo valor;
  EXPECT_EQ(m.Retorna_Val_Campo_Global(819, valor, 1, 0), 1);
  EXPECT_EQ(valor.valor, 42.0);
  for (int32_t campo : {821, 822}) {
    EXPECT_EQ(m.Retorna_Val_Campo_Global(campo, valor, 1, 0), 1) << campo;
    EXPECT_EQ(valor.valor, 0.0);
  }
  EXPECT_EQ(m.Retorna_Val_Campo_Global(701, valor, 1, 0), 0);
  EXPECT_STREQ(valor.texto.Cadena(), "Internal Error");
  EXPECT_EQ(m.Retorna_Memoria(), 552 + 88 * 2);
  int32_t entero = 0;
  DString texto;
  ASSERT_TRUE(m.Retorna_Entero_Cabecera(entero, texto));
  EXPECT_EQ(entero, 5);
  EXPECT_STREQ(texto.Cadena(), "cabecera");
  m.Entero_Cabecera = 0;
  EXPECT_FALSE(m.Retorna_Entero_Cabecera(entero, texto));
  m.Marca_Modificado();
  EXPECT_EQ(m.Modificado(), 0);
  VectorP<TElementoGPS> hijos(2, 2, false);
  m.Anyade_Hijos(hijos);
  ASSERT_EQ(hijos.Numero(), 1);
  EXPECT_EQ(hijos.Puntero(0), &m.Capas);
  TMapaVectorialBase& b = m;
  EXPECT_EQ(b.Retorna_Capas(), &m.Capas);
  EXPECT_EQ(b.Retorna_Proyeccion(), &m.Proyeccion);
  EXPECT_EQ(b.Retorna_Proyeccion_2(), &m.Proyeccion);
  EXPECT_EQ(b.Retorna_Tamanyo_Pixel(), 2.5);
  const int64_t a = 123456789012;
  DString e;
  const TPuntoCoord p(2, 41);
  const int64_t constantes[] = {b.Consulta_Vect_4(),     b.Cede_A_Raster(),       b.Consulta_Vect_10(a),
                                b.Lee_Capas_Tras_Abrir(), b.Consulta_Vect_12(),   b.Declara_Escala(),
                                b.Consulta_Vect_15(),    b.Consulta_Vect_16(a),   b.Consulta_Vect_17(a),
                                b.Capas_Leidas(a),       b.Abre_Con_Proyeccion("x.mpvf", e, nullptr, 0),
                                b.Contiene_Punto(p),     b.Acepta_Datum(3),       b.Consulta_Vect_24(),
                                b.Consulta_Vect_25(),    b.Consulta_Vect_26(a),   b.Consulta_Vect_27()};
  const int64_t esperadas[] = {0, 0, a, 0, 0, 0, 0, a, a, a, 1, 0, 1, 0, 1, a, 0};
  for (size_t i = 0; i < std::size(esperadas); ++i) EXPECT_EQ(constantes[i], esperadas[i]) << i;
}

}  // namespace
