// The MP block formatter: its exact text, and its output read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plugins/mp/Formatea_Bloque_MP.h"
#include "plugins/mp/host_mp.h"

namespace {

// The kind uses the same numbers as the ids that are read back: 0 polyline, 1 polygon, 3 point. A
// null label is allowed for the formatter.
struct Objeto {
  int32_t clase, tipo;
  const char* etiqueta;
  int32_t direccion;
  std::vector<std::pair<double, double>> puntos;  // latitude, longitude
};

std::string Formatea(const Objeto& o) {
  TObjetoVectorialPlugIn r;
  LurmaPlugIn_Inicia_Objeto(&r);
  r.clase = o.clase;
  r.id_capa = o.tipo;
  r.nombre = o.etiqueta;
  r.direccion = o.direccion;
  std::vector<TPuntoVectorialPlugIn> puntos(o.puntos.size());
  // The tests write latitude first, as the MP text does, but the point initialiser takes longitude
  // first, so the pair is swapped here.
  for (size_t i = 0; i < o.puntos.size(); ++i)
    LurmaPlugIn_Inicia_Punto(&puntos[i], o.puntos[i].second, o.puntos[i].first);
  DString texto;
  Formatea_Bloque_MP(r, static_cast<int32_t>(puntos.size()), puntos.data(), texto);
  return texto.Cadena();
}

TEST(FormatoMP, TheBlockText) {
  EXPECT_EQ(Formatea({0, 0x6, "Main Street", 1, {{47.49, 10.49}, {-47.495, -10.505}}}),
            "[POLYLINE]\r\nType=0x06\r\nLabel=Main Street\r\nDirIndicator=1\r\n"
            "Data0=(47.49000,10.49000),(-47.49500,-10.50500)\r\n[END]\r\n\r\n");
  // An empty label and a zero direction leave out their lines altogether.
  EXPECT_EQ(Formatea({1, 0x10f00, "", 0, {{1, 2}}}),
            "[POLYGON]\r\nType=0x10f00\r\nData0=(1.00000,2.00000)\r\n[END]\r\n\r\n");
  // A null label acts like an empty one. Coordinates are rounded to five decimals, not cut:
  // 0.123456 becomes 0.12346.
  EXPECT_EQ(Formatea({3, 0x2a00, nullptr, 0, {{0.123456, 179.999994}}}),
            "[POI]\r\nType=0x2a00\r\nData0=(0.12346,179.99999)\r\n[END]\r\n\r\n");
  // A kind outside the known ones is written as a polyline, and an object without points still
  // gets its Data0 line.
  EXPECT_EQ(Formatea({7, 0x1, nullptr, 0, {}}), "[POLYLINE]\r\nType=0x01\r\nData0=\r\n[END]\r\n\r\n");
}

TEST(FormatoMP, WrittenBlocksReadBackAsTheSameCallbacks) {
  // No coordinate here has more than five decimals, so writing loses nothing and the values can be
  // compared closely. The last object has its smallest steps near 0 and near the limits of the
  // globe.
  const Objeto objetos[] = {
      {3, 0x2A00, "Restaurant One", 0, {{47.5, 10.5}}},
      {0, 0x06, "Main Street", 1, {{47.49, 10.49}, {47.495, 10.505}, {47.505, 10.515}}},
      {1, 0x50, "Dark Forest", 0, {{-33.86785, 151.20732}, {-33.8, 151.2}, {-33.9, 151.3}}},
      {0, 0x10e00, "", 0, {{0.00001, -0.00001}, {89.99999, -179.99999}}},
  };
  std::string mp;
  for (const Objeto& o : objetos) mp += Formatea(o);
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto(mp, error)) << error;
  ASSERT_EQ(host.objetos.size(), std::size(objetos));
  for (size_t i = 0; i < std::size(objetos); ++i) {
    const Objeto& e = objetos[i];
    const ObjetoRecibido& o = host.objetos[i];
    EXPECT_EQ(o.id, e.tipo + e.clase * (1 << 20)) << i;
    // The labels here must not be null, because they are compared with a string. The empty one is
    // written without a Label line and comes back empty.
    EXPECT_EQ(o.etiqueta, e.etiqueta) << i;
    EXPECT_EQ(o.nivel, 0);
    EXPECT_EQ(o.num_puntos, static_cast<int32_t>(e.puntos.size()));
    ASSERT_EQ(o.partes.size(), 1u);
    ASSERT_EQ(o.partes[0].size(), e.puntos.size());
    for (size_t k = 0; k < e.puntos.size(); ++k) {
      EXPECT_NEAR(o.partes[0][k].lat, e.puntos[k].first, 1e-9) << i << " " << k;
      EXPECT_NEAR(o.partes[0][k].lon, e.puntos[k].second, 1e-9) << i << " " << k;
    }
  }
  // The four objects differ in type or kind, so each brings its own layer, and the four levels are
  // added to them. A repeated type in the table above would change this count.
  ASSERT_EQ(host.capas.size(), std::size(objetos) + 4);
}

}  // namespace
