// The binary IMP record of the map index: golden bytes built field by
// field here, reading them back, refusals and records cut short.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "entorno_mapas.h"

namespace {

// Little-endian record bytes, written independently of the file class.
class Bytes {
 public:
  Bytes& i32(int32_t v) { return raw(&v, 4); }
  Bytes& f64(double v) { return raw(&v, 8); }
  Bytes& f32(float v) { return raw(&v, 4); }
  Bytes& u8(uint8_t v) { return raw(&v, 1); }
  Bytes& text(const std::string& s) {
    const uint16_t n = static_cast<uint16_t>(s.size());
    raw(&n, 2);
    datos += s;
    return u8(0);
  }
  Bytes& bytes(const std::string& s) {
    datos += s;
    return *this;
  }
  std::string datos;

 private:
  Bytes& raw(const void* p, size_t n) {
    datos.append(static_cast<const char*>(p), n);
    return *this;
  }
};

// The head of a record up to the outline flag.
Bytes Cabeza(int32_t version, int32_t tipo, int32_t poligono) {
  Bytes b;
  b.i32(version).i32(400).i32(300).text("WGS 84").text(tipo == 0 ? "0,UTM,31,N," : "1,Lat/Long,").i32(tipo).u8(0).i32(poligono);
  return b;
}

// The UTM map with one point and no outline.
std::string Registro_UTM() {
  Bytes b = Cabeza(9, 0, 0);
  b.i32(8).text("a.bmp").text("").u8(0).i32(MAPA_TIPO_2 | MAPA_TIPO_IMAGEN).i32(0);
  b.i32(1).f64(10.5).f64(20.25).f64(430000).f64(4590000).i32(31);
  return b.datos;
}

std::string Bytes_De(TMapa& mapa) {
  TFicheroJVQdatos f(FJVQ_ESCRITURA | FJVQ_BINARIO);
  EXPECT_TRUE(Guarda_IMP_Binario(mapa, f));
  int32_t n = 0;
  char* p = f.Quita_Buffer(n);
  std::string s(p, n);
  delete[] p;
  return s;
}

bool Lee(const std::string& bytes, TMapa& mapa, DString& error) {
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, bytes.data(), static_cast<int32_t>(bytes.size()));
  return Lee_IMP_Binario(mapa, f, error);
}

class BinarioTest : public EntornoMapas {
 protected:
  void Mapa_UTM(TMapa& m) {
    m.Proyeccion.Crea_Proyeccion(0);
    m.Proyeccion.Asigna_Zona(TZonaUTM(31, 'T'));
    m.Ancho = 400;
    m.Alto = 300;
    m.Bits_Pixel = 8;
    m.Nombre_Imagen = "a.bmp";
    m.Puntos.Vacia();
    TPuntoUnion& p = m.Puntos.Punto(0);
    p.Pixel = vector2D(10.5, 20.25);
    p.Coordenada.tipo = TCoordenada::kUTM;
    p.Coordenada.zona = TZonaUTM(31, 'T');
    p.Coordenada.x = 430000;
    p.Coordenada.y = 4590000;
  }
  DString error;
};

TEST_F(BinarioTest, BytesExactos) {
  TMapa utm;
  Mapa_UTM(utm);
  EXPECT_EQ(Bytes_De(utm), Registro_UTM());

  // A geographic map with an outline of two points.
  TMapa geo;
  geo.Proyeccion.Crea_Proyeccion(1);
  geo.Ancho = 400;
  geo.Alto = 300;
  geo.Remoto = 1;
  geo.Nombre_Vectorial = "v.vmap";
  geo.Puntos.Vacia();
  TPuntoUnion& p = geo.Puntos.Punto(0);
  p.Pixel = vector2D(1, 2);
  p.Coordenada.x = 2.5;
  p.Coordenada.y = 41.25;
  geo.Poligono_Coords.Anyade_Punto(TPuntoCoord(2.0, 41.5, 10));
  geo.Poligono_Coords.Anyade_Punto(TPuntoCoord(2.1, 41.4, -1));
  Bytes b = Cabeza(9, 1, 1);
  b.i32(6).i32(2).f64(2.0).f64(41.5).f64(10).f64(2.1).f64(41.4).f64(-1);
  b.i32(0).text("").text("v.vmap").u8(1).i32(MAPA_TIPO_2 | MAPA_TIPO_VECTORIAL | MAPA_TIPO_REMOTO).i32(0);
  b.i32(1).f64(1).f64(2).f64(2.5).f64(41.25);
  EXPECT_EQ(Bytes_De(geo), b.datos);

  // A hyper map of two layers, each a complete record of its own.
  TMapa hiper;
  hiper.Proyeccion.Crea_Proyeccion(1);
  hiper.Ancho = 400;
  hiper.Alto = 300;
  hiper.Puntos.Vacia();
  hiper.Capas = new TCapasHipermapa;
  for (int i = 0; i < 2; ++i) {
    auto* capa = new TMapa(&hiper);
    Mapa_UTM(*capa);
    hiper.Capas->Mapas.Anyade(capa);
  }
  Bytes h = Cabeza(9, 1, 0);
  h.i32(0).text("").text("").u8(0).i32(MAPA_TIPO_2).i32(2).bytes(Registro_UTM()).bytes(Registro_UTM()).i32(0);
  EXPECT_EQ(Bytes_De(hiper), h.datos);

  TMapa leido;
  ASSERT_TRUE(Lee(h.datos, leido, error)) << error.Cadena();
  ASSERT_TRUE(leido.Es_Hipermapa());
  EXPECT_EQ(leido.Capas->Mapas.Numero(), 2);
  EXPECT_EQ(leido.Capas->Mapas[1].Puntos[0].Coordenada.x, 430000);
}

// The outline's storage is sized by the record's point count: every point
// comes back, whatever the count (past the growth step too), into a map read
// before, and points added afterwards are kept after them.
TEST_F(BinarioTest, OutlinesOfEveryLengthComeBackWhole) {
  TMapa leido;
  for (int n : {1, 4, 999, 1000, 1001, 2500}) {
    SCOPED_TRACE(n);
    TMapa mapa;
    mapa.Proyeccion.Crea_Proyeccion(1);
    mapa.Ancho = 400;
    mapa.Alto = 300;
    mapa.Nombre_Imagen = "a.bmp";
    mapa.Puntos.Vacia();
    mapa.Puntos.Punto(0).Coordenada.x = 2.5;
    mapa.Puntos[0].Coordenada.y = 41.25;
    for (int i = 0; i < n; ++i) mapa.Poligono_Coords.Anyade_Punto(TPuntoCoord(2.0 + 1e-4 * i, 41.0 + 1e-5 * i, i));
    ASSERT_TRUE(Lee(Bytes_De(mapa), leido, error)) << error.Cadena();
    ASSERT_EQ(leido.Poligono_Coords.Num_Puntos(), n);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(leido.Poligono_Coords.Puntos[i].x, mapa.Poligono_Coords.Puntos[i].x) << i;
      ASSERT_EQ(leido.Poligono_Coords.Puntos[i].y, mapa.Poligono_Coords.Puntos[i].y) << i;
    }
  }
  for (int i = 0; i < 5; ++i) leido.Poligono_Coords.Anyade_Punto(TPuntoCoord(3.0, 42.0 + i));
  ASSERT_EQ(leido.Poligono_Coords.Num_Puntos(), 2505);
  EXPECT_EQ(leido.Poligono_Coords.Puntos[2499].y, 41.0 + 1e-5 * 2499);
  EXPECT_EQ(leido.Poligono_Coords.Puntos[2504].y, 46.0);
  // A count beyond the record's bytes is refused before any room is made.
  Bytes b = Cabeza(9, 0, 1);
  b.i32(6).i32(2000000000).f64(2.0).f64(41.5).f64(10);
  TMapa corto;
  EXPECT_FALSE(Lee(b.datos, corto, error));
}

TEST_F(BinarioTest, IdaYVuelta) {
  TMapa mapa;
  Mapa_UTM(mapa);
  mapa.Puntos.Punto(1).Pixel = vector2D(300, 200);
  mapa.Puntos[1].Coordenada.tipo = TCoordenada::kUTM;
  mapa.Puntos[1].Coordenada.zona = TZonaUTM(31, 'T');
  mapa.Puntos[1].Coordenada.x = 431000;
  mapa.Puntos[1].Coordenada.y = 4589000;
  mapa.Nombre_Vectorial = "v.mpvf";
  mapa.Remoto = 1;
  mapa.Marca_Fuente_Vectorial = 1;
  mapa.Poligono_Coords.Tipo_Polilinea = 3;
  mapa.Poligono_Coords.Anyade_Punto(TPuntoCoord(2.0, 41.5));
  mapa.Poligono_Coords.Anyade_Punto(TPuntoCoord(2.1, 41.4));
  TMapa leido;
  ASSERT_TRUE(Lee(Bytes_De(mapa), leido, error)) << error.Cadena();
  EXPECT_EQ(leido.Ancho, 400);
  EXPECT_EQ(leido.Alto, 300);
  EXPECT_EQ(leido.Datum_Mapa, 0);
  EXPECT_TRUE(leido.Proyeccion.Es_Igual(mapa.Proyeccion));
  EXPECT_EQ(leido.Bits_Pixel, 8);
  EXPECT_STREQ(leido.Nombre_Imagen.Cadena(), "a.bmp");
  EXPECT_STREQ(leido.Nombre_Vectorial.Cadena(), "v.mpvf");
  EXPECT_EQ(leido.Remoto, 1);
  EXPECT_EQ(leido.Marca_Fuente_Vectorial, 1);
  EXPECT_EQ(leido.Tipo_Mapa(), MAPA_TIPO_2 | MAPA_TIPO_VECTORIAL | MAPA_TIPO_IMAGEN | MAPA_TIPO_REMOTO);
  EXPECT_EQ(leido.Poligono_Coords.Tipo_Polilinea, 6);  // the stored style is not used
  ASSERT_EQ(leido.Poligono_Coords.Num_Puntos(), 2);
  EXPECT_NEAR(leido.Poligono_Coords.Puntos[1].x, 2.1, 1e-7);
  EXPECT_NEAR(leido.Poligono_Coords.Puntos[1].y, 41.4, 1e-7);
  ASSERT_EQ(leido.Puntos.Numero(), 2);
  EXPECT_EQ(leido.Puntos[1].Pixel.x, 300);
  EXPECT_EQ(leido.Puntos[1].Coordenada.y, 4589000);
  EXPECT_EQ(leido.Puntos[1].Coordenada.zona.numero, 31);
  EXPECT_EQ(leido.Puntos[1].Coordenada.zona.letra, 'T');
}

TEST_F(BinarioTest, Rechazos) {
  // Bits, image, vector map, remote flag, kind bits, layers, points.
  const std::string cola = Bytes().i32(0).text("").text("").u8(0).i32(0).i32(0).i32(0).datos;
  struct Caso {
    std::string bytes;
    bool bien;
    const char* error;
  };
  Bytes mil = Cabeza(9, 0, 0);
  mil.bytes(cola.substr(0, cola.size() - 4)).i32(1000);
  for (int i = 0; i < 1000; ++i) mil.f64(i).f64(i).f64(430000).f64(i == 7 ? 0 : 4590000).i32(31);
  Bytes mil_uno = Cabeza(9, 0, 0);
  mil_uno.bytes(cola.substr(0, cola.size() - 4)).i32(1001).bytes(std::string(1001 * 36, '\0'));
  Bytes negativo = Cabeza(9, 0, 0);
  negativo.bytes(cola.substr(0, cola.size() - 4)).i32(-1).bytes(std::string(64, '\0'));
  Bytes datum;
  datum.i32(9).i32(1).i32(1).text("Nowhere 1900");
  Bytes largo = Cabeza(9, 1, 1);
  largo.i32(6).i32(100000).f64(1).f64(2).f64(3);
  Bytes texto = Cabeza(9, 0, 0);
  texto.i32(0).i32(60000).bytes("short");
  const Caso casos[] = {
      {Cabeza(8, 0, 0).datos + cola, false, ""},
      {Cabeza(10, 0, 0).datos + cola, false, "Version Error"},
      {Cabeza(9, 0, 2).datos + cola, false, "Error in Lee_IMP_Binario zona_util"},
      {Cabeza(9, 0, 0).datos + cola, true, ""},
      {mil.datos, true, ""},
      {mil_uno.datos, false, ""},
      {negativo.datos, false, ""},
      {datum.datos, false, "Datum not found: Nowhere 1900"},
      {largo.datos, false, ""},  // an outline count past the bytes left
      {texto.datos, false, ""},  // a text length past the bytes left
  };
  for (size_t i = 0; i < std::size(casos); ++i) {
    TMapa mapa;
    error.Vacia();
    EXPECT_EQ(Lee(casos[i].bytes, mapa, error), casos[i].bien) << i;
    EXPECT_STREQ(error.Cadena(), casos[i].error) << i;
  }
  TMapa m;
  ASSERT_TRUE(Lee(mil.datos, m, error));
  EXPECT_EQ(m.Puntos.Numero(), 1000);
  EXPECT_EQ(m.Puntos[6].Coordenada.zona.letra, 'T');
  EXPECT_EQ(m.Puntos[7].Coordenada.zona.letra, 'C');  // a northing of 0
}

// Every record cut short is refused, and layer records stop at depth 8.
TEST_F(BinarioTest, CortadosYProfundos) {
  TMapa mapa;
  Mapa_UTM(mapa);
  mapa.Poligono_Coords.Anyade_Punto(TPuntoCoord(2.0, 41.5));
  const std::string bytes = Bytes_De(mapa);
  for (size_t n = 0; n < bytes.size(); ++n) {
    TMapa m;
    EXPECT_FALSE(Lee(bytes.substr(0, n), m, error)) << n;
  }

  auto anidado = [](int profundidad) {
    std::string r = Registro_UTM();
    for (int i = 0; i < profundidad; ++i) {
      Bytes b = Cabeza(9, 1, 0);
      b.i32(0).text("").text("").u8(0).i32(2).i32(1).bytes(r).i32(0);
      r = b.datos;
    }
    return r;
  };
  TMapa ocho, nueve;
  EXPECT_TRUE(Lee(anidado(8), ocho, error)) << error.Cadena();
  EXPECT_FALSE(Lee(anidado(9), nueve, error));
}

}  // namespace

namespace {

// The fuzz seeds are written by the fixture tool's own record writer: the
// reader takes them, a cross-check of both writers.
TEST_F(BinarioTest, SemillasDelGenerador) {
  const std::string carpeta_semillas = std::string(LURMA_TEST_DATA "/../../fuzz/seeds/fuzz_Lee_IMP_Binario/");
  struct Caso {
    const char* fichero;
    int capas, puntos, contorno;
    bool mismos_bytes;
  };
  // The hyper map record has no points (the map keeps its two unset
  // default points) and kind bits that writing recomputes.
  for (const Caso& c : {Caso{"utm.bin", 0, 4, 0, true}, Caso{"geo_contorno.bin", 0, 4, 4, true},
                        Caso{"hiper.bin", 2, 2, 0, false}}) {
    std::ifstream f(carpeta_semillas + c.fichero, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << c.fichero;
    TMapa mapa;
    ASSERT_TRUE(Lee(bytes, mapa, error)) << c.fichero << " " << error.Cadena();
    EXPECT_EQ(mapa.Capas ? mapa.Capas->Mapas.Numero() : 0, c.capas) << c.fichero;
    EXPECT_EQ(mapa.Puntos.Numero(), c.puntos) << c.fichero;
    EXPECT_EQ(mapa.Poligono_Coords.Num_Puntos(), c.contorno) << c.fichero;
    if (c.mismos_bytes) {
      EXPECT_EQ(Bytes_De(mapa), bytes) << c.fichero;
    }
  }
}

}  // namespace
