// Reading MP text through the library: objects, parts, points, layers and
// levels, and every way a read fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "plugins/mp/host_mp.h"

namespace {

// The kind sits above the 20 bits of the type, so it can simply be added: a polygon of type 0x50
// has the id 0x100050.
constexpr int32_t kPoligono = 1 << 20;
constexpr int32_t kPunto = 3 << 20;

// The level records the read announces after the layers.
std::vector<CapaRecibida> Niveles(const HostMP& host) {
  std::vector<CapaRecibida> n;
  // A level record has the id -1. A layer has a real id and -1 as its level instead.
  for (const CapaRecibida& c : host.capas)
    if (c.id == -1) n.push_back(c);
  return n;
}

TEST(LecturaMP, OnePairGivesOnePointThatIsTheLast) {
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto("[POLYLINE]\nType=0x06\nData0=(47.5,10.25)\n[END]\n", error)) << error;
  ASSERT_EQ(host.objetos.size(), 1u);
  const ObjetoRecibido& o = host.objetos[0];
  EXPECT_EQ(o.id, 0x06);
  // The count passed at the start of the object must agree with the points that follow.
  EXPECT_EQ(o.num_puntos, 1);
  EXPECT_EQ(o.nivel, 0);
  ASSERT_EQ(o.partes.size(), 1u);
  ASSERT_EQ(o.partes[0].size(), 1u);
  EXPECT_DOUBLE_EQ(o.partes[0][0].lat, 47.5);
  EXPECT_DOUBLE_EQ(o.partes[0][0].lon, 10.25);
  EXPECT_EQ(o.partes[0][0].ultimo, 1);
}

TEST(LecturaMP, PairsWithBlanksAndLabelsAfterTheDataKeepEveryValue) {
  // The form real maps write: ", " between pairs, a tab, and the Label last.
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto("[POLYLINE]\nData0=(1.5,2.5), (3.5,-4.5),\t( -5.5 , 6.5 )\nType=0x06\n"
                             "Label=Main Street\n[END]\n",
                             error))
      << error;
  ASSERT_EQ(host.objetos.size(), 1u);
  const ObjetoRecibido& o = host.objetos[0];
  EXPECT_EQ(o.id, 0x06);
  EXPECT_EQ(o.etiqueta, "Main Street");
  ASSERT_EQ(o.partes[0].size(), 3u);
  // The values differ in sign and place, so a pair that was dropped, shifted or swapped would show
  // up.
  const double esperado[3][2] = {{1.5, 2.5}, {3.5, -4.5}, {-5.5, 6.5}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(o.partes[0][i].lat, esperado[i][0]) << i;
    EXPECT_DOUBLE_EQ(o.partes[0][i].lon, esperado[i][1]) << i;
    EXPECT_EQ(o.partes[0][i].ultimo, i == 2 ? 1 : 0) << i;
  }
}

TEST(LecturaMP, EachNumberIsReadFromItsOwnPartOnly) {
  // A latitude without decimals must not take the longitude's fraction.
  HostMP host;
  std::string error;
  // The pairs cover a number without decimals, a plus sign, a fraction without its leading zero,
  // an exponent and a text that is no number. The last reads as 0 and does not drop its point.
  ASSERT_TRUE(host.Lee_Texto("[POI]\nType=0x2A00\nData0=(47,10.5), (+3,-.25), (1e1,x)\n[END]\n", error)) << error;
  ASSERT_EQ(host.objetos.size(), 1u);
  const std::vector<PuntoRecibido>& p = host.objetos[0].partes[0];
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].lat, 47.0);
  EXPECT_EQ(p[0].lon, 10.5);
  EXPECT_EQ(p[1].lat, 3.0);
  EXPECT_EQ(p[1].lon, -0.25);
  EXPECT_EQ(p[2].lat, 10.0);
  EXPECT_EQ(p[2].lon, 0.0);
}

TEST(LecturaMP, ALaterLabelHoldsForTheObjectsAfterIt) {
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto("[POLYLINE]\nType=0x06\nData0=(1,2),(3,4)\nLabel=First\nData1=(1,2),(3,4)\n"
                             "Label=Second\nData2=(1,2),(3,4)\n[END]\n",
                             error));
  ASSERT_EQ(host.objetos.size(), 3u);
  // The first object takes First although that label stands after its Data0 line.
  EXPECT_EQ(host.objetos[0].etiqueta, "First");
  // Second comes after Data1, so this object keeps the label that was in force before it.
  EXPECT_EQ(host.objetos[1].etiqueta, "First");
  EXPECT_EQ(host.objetos[2].etiqueta, "Second");
}

// A coordinate list is counted in the parts between its commas. "(1,2),(3" has three, so its last
// latitude has no longitude. The rest of that block is passed over, including the well formed
// Data2, but the read itself goes on and succeeds.
TEST(LecturaMP, AnOddPartCountEndsTheBlockWithoutItsPoints) {
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto("[POLYLINE]\nType=0x06\nData0=(1,2),(3,4)\nData1=(1,2),(3\nData2=(5,6),(7,8)\n[END]\n"
                             "[POI]\nType=0x2A00\nData0=(9,10),(11\n[END]\n"
                             "[POI]\nType=0x2A00\nData0=(12\n[END]\n"
                             "[POI]\nType=0x2A00\nData0=(13,14)\n[END]\n",
                             error))
      << error;
  // The first object keeps its points; no other object of the blocks begins.
  ASSERT_EQ(host.objetos.size(), 2u);
  EXPECT_EQ(host.objetos[0].nivel, 0);
  EXPECT_EQ(host.objetos[0].partes[0].size(), 2u);
  // The two point blocks with three parts and with one part give no object, and the block after
  // them is read as usual. This shows that the skip ends at the [END] of its own block.
  EXPECT_EQ(host.objetos[1].id, 0x2A00 + kPunto);
  EXPECT_DOUBLE_EQ(host.objetos[1].partes[0][0].lat, 13);
}

TEST(LecturaMP, RepeatedLevelsAreParts) {
  const char* mp = "[POLYGON]\nType=0x50\nData0=(1,2),(3,4),(5,6)\nData0=(7,8),(9,10),(11,12)\n"
                   "Data1=(1,2),(3,4)\n[END]\n";
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto(mp, error)) << error;
  ASSERT_EQ(host.objetos.size(), 2u);
  const ObjetoRecibido& a = host.objetos[0];
  EXPECT_EQ(a.id, 0x50 + kPoligono);
  // The count is that of the first part, 3, and not the 6 points of both parts together.
  EXPECT_EQ(a.num_puntos, 3);
  ASSERT_EQ(a.partes.size(), 2u);
  EXPECT_EQ(a.partes[0].size(), 3u);
  EXPECT_EQ(a.partes[1].size(), 3u);
  EXPECT_EQ(a.partes[0][2].ultimo, 1);
  EXPECT_DOUBLE_EQ(a.partes[1][0].lat, 7);
  // A change of level begins a new object, while a repeated level adds a part to the current one.
  EXPECT_EQ(host.objetos[1].nivel, 1);
  EXPECT_EQ(host.objetos[1].num_puntos, 2);

  // A host below version 32 gets the second line's points in the same part.
  HostMP antiguo;
  // 31 is the last version without parts. The object must then hold the six points in one run, and
  // the part callback must not be called.
  antiguo.version = 31;
  ASSERT_TRUE(antiguo.Lee_Texto(mp, error)) << error;
  ASSERT_EQ(antiguo.objetos.size(), 2u);
  ASSERT_EQ(antiguo.objetos[0].partes.size(), 1u);
  EXPECT_EQ(antiguo.objetos[0].partes[0].size(), 6u);
  // The list holds the names of the callbacks in the order they came, so it shows that no part was
  // announced even without effect.
  for (const std::string& llamada : antiguo.orden) EXPECT_NE(llamada, "parte");
}

// In a height type, the mark ~[0x1f] splits the label: the text before it stays as the label and
// the number after it becomes the elevation. "Top~[0x1f]-12.5" gives "Top" and -12.5. Without the
// mark, or in another type, the label stays whole and the elevation is -9999.
TEST(LecturaMP, ElevationsComeFromTheLabelsOfHeightTypes) {
  struct Caso {
    const char* tipo;
    const char* etiqueta;
    const char* etiqueta_esperada;
    float elevacion;
  };
  const Caso casos[] = {
      {"0x6600", "Top~[0x1f]1234", "Top", 1234.0f},
      {"0x66", "Top~[0x1f]-12.5", "Top", -12.5f},
      {"0x6401", "~[0x1f]300", "", 300.0f},
      {"0x2A00", "Top~[0x1f]1234", "Top~[0x1f]1234", -9999.0f},  // not a height type
      {"0x6600", "Top 1234", "Top 1234", -9999.0f},
  };
  for (const Caso& c : casos) {
    HostMP host;
    std::string error;
    // The label stands between two coordinate lines, so the object before it and the one after it
    // must both get the split label and the elevation.
    std::string mp = std::string("[POI]\nType=") + c.tipo + "\nData0=(1,2)\nLabel=" + c.etiqueta +
                     "\nData1=(1,2)\n[END]\n";
    ASSERT_TRUE(host.Lee_Texto(mp, error)) << error;
    ASSERT_EQ(host.objetos.size(), 2u);
    for (const ObjetoRecibido& o : host.objetos) {
      EXPECT_EQ(o.etiqueta, c.etiqueta_esperada) << c.tipo << " " << c.etiqueta;
      EXPECT_EQ(o.elevacion, c.elevacion) << c.tipo << " " << c.etiqueta;
    }
  }
}

TEST(LecturaMP, TypesInHexadecimalOrByName) {
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto("[POLYLINE]\nType=0x0g6\nData0=(1,2)\n[END]\n"
                             "[POLYLINE]\nType=Major road\nData0=(1,2)\n[END]\n"
                             "[POLYLINE]\nType=Other road\nData0=(1,2)\n[END]\n"
                             "[POLYLINE]\nData0=(1,2)\n[END]\n",
                             error))
      << error;
  ASSERT_EQ(host.objetos.size(), 4u);
  EXPECT_EQ(host.objetos[0].id, 0x006);  // "g" counts as 0
  // A name joins the layer whose row has it; the id is 0xFFFF either way.
  EXPECT_EQ(host.objetos[1].id, 0xFFFF);
  EXPECT_EQ(host.objetos[2].id, 0xFFFF);
  // A block without a Type line is still an object, with type 0.
  EXPECT_EQ(host.objetos[3].id, 0);
  std::vector<int32_t> ids;
  for (const CapaRecibida& c : host.capas)
    if (c.id != -1) ids.push_back(c.id);
  // Four objects give three layers: the two named types share the id 0xFFFF and so are announced
  // once.
  EXPECT_EQ(ids, (std::vector<int32_t>{0x06, 0xFFFF, 0}));
}

TEST(LecturaMP, LevelsAreAnnouncedWithTheirScaleLimits) {
  struct Caso {
    const char* claves;
    float maximos[4];
  };
  // A level takes the minimum of the next level as its maximum, but only if that next level occurs
  // in the map; otherwise its maximum is 0. With Data0 and Data1, level 0 ends at 4 and level 1
  // has 0. In the last case level 2 occurs without level 1, so level 1 ends at 26.666666 and level
  // 0 keeps 0.
  const Caso casos[] = {
      {"Data0", {0, 0, 0, 0}},
      {"Data0 Data1", {4, 0, 0, 0}},
      {"Data0 Data1 Data2 Data3", {4, 26.666666f, 166.66667f, 0}},
      {"Origin0 Data2", {0, 26.666666f, 0, 0}},
  };
  // The minimums are fixed and do not depend on which levels the map uses.
  const float minimos[4] = {0, 4, 26.666666f, 166.66667f};
  for (const Caso& c : casos) {
    std::string mp = "[POI]\nType=0x2A00\n";
    std::string claves = c.claves;
    // The loop turns the words of the case into lines such as "Data1=(1,2)". After the last word
    // the index passes the end of the text, which ends the loop.
    for (size_t i = 0; i < claves.size();) {
      size_t fin = claves.find(' ', i);
      if (fin == std::string::npos) fin = claves.size();
      mp += claves.substr(i, fin - i) + "=(1,2)\n";
      i = fin + 1;
    }
    mp += "[END]\n";
    HostMP host;
    std::string error;
    ASSERT_TRUE(host.Lee_Texto(mp, error)) << error;
    std::vector<CapaRecibida> niveles = Niveles(host);
    ASSERT_EQ(niveles.size(), 4u) << c.claves;
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(niveles[n].nombre, "Level-" + std::to_string(n));
      // The number in the record is one above the number in the name: Level-0 is announced as
      // level 1.
      EXPECT_EQ(niveles[n].nivel, n + 1);
      EXPECT_EQ(niveles[n].escala_min, minimos[n]) << c.claves << " " << n;
      EXPECT_EQ(niveles[n].escala_max, c.maximos[n]) << c.claves << " " << n;
    }
    // The layers come first, the levels last.
    EXPECT_EQ(host.capas.back().nombre, "Level-3");
  }
}

TEST(LecturaMP, LayersCarryTheirTableRowsInFirstAppearanceOrder) {
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto("[POI]\nType=0x2A00\nData0=(1,2)\n[END]\n"
                             "[POLYLINE]\nType=0x06\nData1=(1,2)\n[END]\n"
                             "[POLYGON]\nType=0x50\nData0=(1,2)\n[END]\n"
                             "[POLYGON]\nType=0x06\nData0=(1,2)\n[END]\n"
                             "[POI]\nType=0x2A00\nData0=(1,2)\n[END]\n",
                             error))
      << error;
  // Five objects make four layers, because the second restaurant joins the first one's layer, and
  // the four levels complete the eight.
  ASSERT_EQ(host.capas.size(), 8u);
  const CapaRecibida& poi = host.capas[0];
  EXPECT_EQ(poi.id, 0x2A00 + kPunto);
  EXPECT_EQ(poi.nombre, "Restaurant");
  EXPECT_FALSE(poi.descripcion.has_value());  // an empty fourth field
  EXPECT_EQ(poi.color1, 0x0000FF);             // "255|0|0"
  EXPECT_EQ(poi.color2, 0xFFFFFF);
  EXPECT_EQ(poi.ancho, 1.0f);
  EXPECT_EQ(poi.extra1, 0);
  EXPECT_EQ(poi.nivel, -1);

  const CapaRecibida& carretera = host.capas[1];
  // The road stands second because its block does. The order follows the map, not the type numbers
  // or the rows of the table.
  EXPECT_EQ(carretera.id, 0x06);
  EXPECT_EQ(carretera.nombre, "Major road");
  EXPECT_EQ(carretera.descripcion, "Roads");
  EXPECT_EQ(carretera.color1, 0x0000FF);  // 0x0000FF: red in 0x00BBGGRR
  EXPECT_EQ(carretera.color2, 0x00FF00);
  EXPECT_EQ(carretera.ancho, 3.0f);
  EXPECT_EQ(carretera.extra1, 1);
  EXPECT_EQ(carretera.extra2, 2);

  EXPECT_EQ(host.capas[2].nombre, "Forest");
  // Green is the middle byte of the colour, so a green of 128 is 128 * 256, or 0x008000.
  EXPECT_EQ(host.capas[2].color1, 128 * 256);
  // A polygon of a type the table has only as a polyline has no row.
  EXPECT_EQ(host.capas[3].id, 0x06 + kPoligono);
  // The made-up name holds the type alone, without the kind, and fills it with zeros to four
  // digits: the id 0x100006 gives 0x0006.
  EXPECT_EQ(host.capas[3].nombre, "Layer-0x0006");
  // A colour of -1 marks a layer without a row, since a real colour fits in 24 bits and is not
  // negative.
  EXPECT_EQ(host.capas[3].color1, -1);
  EXPECT_FALSE(host.capas[3].descripcion.has_value());
}

TEST(LecturaMP, BlocksCloseWithEndInAnyCaseAndOthersHaveNoEffect) {
  HostMP host;
  std::string error;
  // The text before the first block is ignored. RGN10, RGN40 and RGN80 act as point, polyline and
  // polygon. The IMG ID, RGN20 and lower case poi blocks hold a coordinate line too but give no
  // object, so the case matters in a block's name and not in its [END].
  ASSERT_TRUE(host.Lee_Texto("; header comment\nignored before the first block\n"
                             "[IMG ID]\nName=x\nData0=(1,2)\n[END-IMG ID]\n"
                             "[RGN10]\nType=0x2A00\nData0=(1,2)\n[end]\n"
                             "[RGN40]\nType=0x06\nData0=(1,2)\n[End]\n"
                             "[RGN80]\nType=0x50\nData0=(1,2)\n[END]\n"
                             "[RGN20]\nType=0x0b\nData0=(1,2)\n[END]\n"
                             "[poi]\nType=0x0b\nData0=(1,2)\n[END]\n",
                             error))
      << error;
  ASSERT_EQ(host.objetos.size(), 3u);
  EXPECT_EQ(host.objetos[0].id, 0x2A00 + kPunto);
  EXPECT_EQ(host.objetos[1].id, 0x06);
  EXPECT_EQ(host.objetos[2].id, 0x50 + kPoligono);
}

// Three of the cases fail after a complete object has been delivered. The empty layer list shows
// that layers wait until the whole text has been read, so a host can hold objects of a failed read
// but no layers for them.
TEST(LecturaMP, FailuresAnnounceNoLayer) {
  struct Caso {
    const char* mp;
    const char* error;
  };
  // Between blocks a line with text must open a block, and within a block a new header may not
  // come before [END]. The end of the text is an error inside a block only.
  const Caso casos[] = {
      {"[POI]\nType=0x2A00\nData0=(1,2)\n[END]\n[POI]\nType=0x2A00\nData0=(1,2)\n", "EOF not expected"},
      {"[POI]\nType=0x2A00\n", "EOF not expected"},
      {"[POI]\nType=0x2A00\nData0=(1,2)\n[END]\nType=0x06\n[POI]\n[END]\n", "Error: Line with not ["},
      {"[POI]\nType=0x2A00\nData0=(1,2)\n[POLYLINE]\n[END]\n", "[END] expected in block [POI]"},
      // A content line "VOID" reads as the end of the file.
      {"[POI]\nType=0x2A00\nVOID\nData0=(1,2)\n[END]\n", "EOF not expected"},
  };
  for (const Caso& c : casos) {
    HostMP host;
    std::string error;
    EXPECT_FALSE(host.Lee_Texto(c.mp, error)) << c.mp;
    EXPECT_EQ(error, c.error) << c.mp;
    EXPECT_TRUE(host.capas.empty()) << c.mp;
  }
}

TEST(LecturaMP, ACancelStopsAfterTheBlockAndAnnouncesNoLayer) {
  HostMP host;
  // With 0 the host cancels at its first chance, after the first block. The second block, although
  // well formed, must not reach it.
  host.cancela_tras = 0;
  std::string error;
  EXPECT_FALSE(host.Lee_Texto("[POI]\nType=0x2A00\nData0=(1,2)\n[END]\n[POI]\nType=0x2A00\nData0=(3,4)\n[END]\n",
                              error));
  // A cancel counts as a failed read and has its own text, so a caller can tell it from a broken
  // map.
  EXPECT_EQ(error, "Stop");
  EXPECT_EQ(host.objetos.size(), 1u);
  EXPECT_TRUE(host.capas.empty());
}

TEST(LecturaMP, ProgressCoversTheWholeFile) {
  // The text uses CR LF and has an empty line between the blocks, so a count that left out
  // carriage returns or empty lines would fall short of the size.
  const std::string mp = "[POI]\r\nType=0x2A00\r\nData0=(1,2)\r\n[END]\r\n\r\n[POI]\r\nType=0x2A00\r\nData0=(3,4)\r\n[END]\r\n";
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto(mp, error)) << error;
  EXPECT_EQ(host.total, static_cast<int64_t>(mp.size()));
  EXPECT_EQ(host.avance, static_cast<int64_t>(mp.size()));
  // Progress is reported once per block, and the second report already stands at the end of the
  // text.
  EXPECT_EQ(host.avances, 2);
}

TEST(LecturaMP, TheLengthOfAFileOf2GiBOrMoreIsClampedForTheMonitor) {
  // A sparse file: one block, a "VOID" line that ends the reading, then a hole.
  HostMP host;
  host.carpeta.escribe("grande.mp", "[POI]\nType=0x2A00\nData0=(1,2)\n[END]\nVOID\n");
  std::error_code ec;
  // The new size is 2147483748, which is 101 above the largest 32-bit signed value. The error code
  // form does not throw, so a disk that refuses the size leads to a skip and not to a failure.
  std::filesystem::resize_file(host.carpeta.en("grande.mp"), (int64_t{1} << 31) + 100, ec);
  if (ec) GTEST_SKIP() << "no room for a sparse file";
  std::string error;
  ASSERT_TRUE(host.Lee_Fichero(host.carpeta.en("grande.mp"), error)) << error;
  // An unclamped length would turn negative in 32 bits, and the monitor could not show a share of
  // it.
  EXPECT_EQ(host.total, INT32_MAX);
  EXPECT_GT(host.avance, 0);
  EXPECT_LE(host.avance, INT32_MAX);
  EXPECT_EQ(host.objetos.size(), 1u);
}

TEST(LecturaMP, AHostWithoutCallbacksStillReadsTheMap) {
  HostMP host;
  host.sin_funciones = true;
  std::string error;
  // The polygon repeats its level so that the read also passes the place where a part would be
  // announced. Each callback has to be checked for null before its call.
  EXPECT_TRUE(host.Lee_Texto("[POLYGON]\nType=0x50\nData0=(1,2),(3,4)\nData0=(1,2),(3,4)\n[END]\n", error)) << error;
  EXPECT_TRUE(host.orden.empty());
}

// A text without blocks is a valid map and not an error. The levels do not depend on the objects,
// so the host still gets all four.
TEST(LecturaMP, AnEmptyMapAnnouncesOnlyTheLevels) {
  HostMP host;
  std::string error;
  ASSERT_TRUE(host.Lee_Texto("; nothing but a comment\n", error)) << error;
  EXPECT_TRUE(host.objetos.empty());
  EXPECT_EQ(host.capas.size(), 4u);
}

}  // namespace
