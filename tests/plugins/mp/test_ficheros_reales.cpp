// Real MP maps made by other programs (skipped when the shared fixtures are
// absent), checked against what an independent reading of the same text finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "plugins/mp/host_mp.h"

namespace {

// One record stands for one coordinate line, not for one block. The kind is 3 for a point, 1 for a
// polygon and 0 for a polyline, and the pairs hold latitude first.
struct ObjetoEsperado {
  int32_t clase;
  uint32_t tipo;
  std::string etiqueta;
  int nivel;
  std::vector<std::pair<double, double>> puntos;
};

// Every object block of the file with its Type, Label and one object per
// coordinate line (the fixtures have one line per level).
std::vector<ObjetoEsperado> Lee_Con_Regex(const std::string& ruta) {
  std::ifstream f(ruta);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string texto = ss.str();
  // The lazy body stops at the first [END] that begins a line, so two blocks cannot be taken as
  // one. The header must follow a line break, and the optional carriage return lets the pattern
  // take both kinds of line end.
  const std::regex bloque(R"(\n\[(POI|POLYLINE|POLYGON)\]\r?\n([\s\S]*?)\n\[END\])");
  const std::regex tipo(R"(\nType=0x([0-9a-fA-F]+))");
  const std::regex etiqueta(R"(\nLabel=([^\r\n]*))");
  const std::regex datos(R"(\nData(\d)=([^\r\n]*))");
  const std::regex par(R"(\(\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\))");
  std::vector<ObjetoEsperado> objetos;
  for (std::sregex_iterator b(texto.begin(), texto.end(), bloque), fin; b != fin; ++b) {
    const std::string clase = (*b)[1];
    // The key patterns begin with a line break, but the block pattern has already consumed the one
    // before the body. Without putting it back, a Type on the first line of a block would not be
    // found.
    const std::string cuerpo = "\n" + (*b)[2].str();
    std::smatch m;
    // A block without a Type counts as type 0, which is also the id the library gives to such a
    // polyline.
    uint32_t t = std::regex_search(cuerpo, m, tipo) ? std::stoul(m[1], nullptr, 16) : 0;
    std::string e = std::regex_search(cuerpo, m, etiqueta) ? m[1].str() : "";
    // The default iterator fin marks the end of any regex sequence, so the three nested loops can
    // share it.
    for (std::sregex_iterator d(cuerpo.begin(), cuerpo.end(), datos); d != fin; ++d) {
      ObjetoEsperado o{clase == "POI" ? 3 : clase == "POLYGON" ? 1 : 0, t, e, std::stoi((*d)[1]), {}};
      const std::string lista = (*d)[2];
      for (std::sregex_iterator p(lista.begin(), lista.end(), par); p != fin; ++p)
        o.puntos.emplace_back(std::stod((*p)[1]), std::stod((*p)[2]));
      objetos.push_back(o);
    }
  }
  return objetos;
}

// The parameter is the name of a map in the shared mp folder.
class FicherosRealesMP : public ::testing::TestWithParam<const char*> {};

TEST_P(FicherosRealesMP, EveryObjectPointAndLabelAsTheFileHasThem) {
  const std::string ruta = std::string(LURMA_SHARED_FIXTURES) + "/mp/" + GetParam();
  if (!std::filesystem::exists(ruta)) GTEST_SKIP() << "no shared fixtures";
  std::vector<ObjetoEsperado> esperados = Lee_Con_Regex(ruta);
  // If the patterns matched nothing, zero objects would be compared with zero and the test could
  // pass without checking anything.
  ASSERT_FALSE(esperados.empty());

  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Fichero(ruta, error)) << error;
  ASSERT_EQ(host.objetos.size(), esperados.size());
  std::vector<int32_t> capas_esperadas;
  for (size_t i = 0; i < esperados.size(); ++i) {
    const ObjetoEsperado& e = esperados[i];
    const ObjetoRecibido& o = host.objetos[i];
    // The kind is added above the 20 bits of the type. A point of type 0x06 gives 3 * 1048576 + 6
    // = 3145734, or 0x300006.
    const int32_t id = static_cast<int32_t>(e.tipo + static_cast<uint32_t>(e.clase) * 1048576u);
    EXPECT_EQ(o.id, id) << i;
    EXPECT_EQ(o.etiqueta, e.etiqueta) << i;
    EXPECT_EQ(o.nivel, e.nivel) << i;
    EXPECT_EQ(o.num_puntos, static_cast<int32_t>(e.puntos.size())) << i;
    // These maps do not repeat a level within a block, so an object has a single part that holds
    // its whole coordinate line.
    ASSERT_EQ(o.partes.size(), 1u) << i;
    ASSERT_EQ(o.partes[0].size(), e.puntos.size()) << i;
    for (size_t k = 0; k < e.puntos.size(); ++k) {
      EXPECT_DOUBLE_EQ(o.partes[0][k].lat, e.puntos[k].first) << i << " " << k;
      EXPECT_DOUBLE_EQ(o.partes[0][k].lon, e.puntos[k].second) << i << " " << k;
      // The flag must be 1 on the final point of the part and 0 on those before it.
      EXPECT_EQ(o.partes[0][k].ultimo, k + 1 == e.puntos.size() ? 1 : 0);
    }
    // A search in a vector keeps the order of first appearance, which is compared below. A sorted
    // set would lose it.
    if (std::find(capas_esperadas.begin(), capas_esperadas.end(), id) == capas_esperadas.end())
      capas_esperadas.push_back(id);
  }
  // Layers in order of first appearance, then the four levels.
  ASSERT_EQ(host.capas.size(), capas_esperadas.size() + 4);
  for (size_t i = 0; i < capas_esperadas.size(); ++i) {
    EXPECT_EQ(host.capas[i].id, capas_esperadas[i]);
    // Layers carry -1 as their level, which tells them apart from the level records at the end of
    // the list.
    EXPECT_EQ(host.capas[i].nivel, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FicherosRealesMP, ::testing::Values("basic.mp", "levels-a.mp", "routable.mp"));

TEST(FicherosRealesMP, KindCountsAndExtendedTypes) {
  const std::string carpeta = std::string(LURMA_SHARED_FIXTURES) + "/mp/";
  if (!std::filesystem::exists(carpeta + "routable.mp")) GTEST_SKIP() << "no shared fixtures";
  struct Caso {
    const char* fichero;
    int puntos, lineas, areas;
  };
  const Caso casos[] = {{"basic.mp", 2, 2, 1}, {"levels-a.mp", 0, 1, 0}, {"routable.mp", 0, 3, 1}};
  for (const Caso& c : casos) {
    HostMP host;
    std::string error;
    ASSERT_TRUE(host.Lee_Fichero(carpeta + c.fichero, error)) << error;
    int n[4] = {};
    // Shifting out the 20 type bits leaves the kind: 0x300006 gives 3, a point, and 0x10e00 gives
    // 0, a polyline.
    for (const ObjetoRecibido& o : host.objetos) ++n[(o.id >> 20) & 3];
    EXPECT_EQ(n[3], c.puntos) << c.fichero;
    EXPECT_EQ(n[0], c.lineas) << c.fichero;
    EXPECT_EQ(n[1], c.areas) << c.fichero;
    if (std::string(c.fichero) == "routable.mp") {
      // Extended types stay below 2^20, under the kind bits.
      EXPECT_EQ(host.objetos[2].id, 0x10e00);
      EXPECT_EQ(host.objetos[3].id, 0x10f00 + (1 << 20));
      // The name writes the type in capital hexadecimal digits and grows to five of them for an
      // extended type.
      EXPECT_EQ(host.capas[1].nombre, "Layer-0x10E00");
    }
  }
}

}  // namespace
