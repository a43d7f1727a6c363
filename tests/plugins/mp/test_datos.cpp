// Our own small MP fixtures of tests/data/plugins/mp, with their table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plugins/mp/host_mp.h"

namespace {

// The file is read in binary, so its CR LF pairs reach the caller unchanged. A file that cannot be
// opened gives an empty string, not an exception.
std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

const std::string kDatos = std::string(LURMA_TEST_DATA) + "/plugins/mp/";

TEST(DatosMP, PartsLevelsLabelsAndElevation) {
  HostMP host(Lee(kDatos + "layers_mp.dat"));
  std::string error;
  ASSERT_TRUE(host.Lee_Fichero(kDatos + "parts.mp", error)) << error;
  ASSERT_EQ(host.objetos.size(), 4u);
  const ObjetoRecibido& bosque = host.objetos[0];
  // The id carries the kind above the type: a polygon is 1 at bit 20, so type 0x50 becomes
  // 0x100050.
  EXPECT_EQ(bosque.id, 0x50 + (1 << 20));
  EXPECT_EQ(bosque.etiqueta, "Dark Forest");
  ASSERT_EQ(bosque.partes.size(), 2u);
  EXPECT_DOUBLE_EQ(bosque.partes[1][2].lat, 47.523);
  EXPECT_EQ(host.objetos[1].nivel, 1);
  EXPECT_EQ(host.objetos[2].etiqueta, "Peak Two");
  EXPECT_EQ(host.objetos[2].elevacion, 2310.0f);
  // "Major road" names the table's row, so the type is 0xFFFF.
  EXPECT_EQ(host.objetos[3].id, 0xFFFF);
  EXPECT_EQ(host.objetos[3].nivel, 2);

  std::vector<std::string> nombres;
  for (const CapaRecibida& c : host.capas) nombres.push_back(c.nombre);
  // The first three are layers in order of first appearance, and the four levels follow them. The
  // third name is built from the id 0xFFFF.
  EXPECT_EQ(nombres, (std::vector<std::string>{"Forest", "Summit", "Layer-0xFFFF", "Level-0", "Level-1",
                                               "Level-2", "Level-3"}));
  EXPECT_EQ(host.capas[1].extra1, 16);
  EXPECT_EQ(host.capas[1].extra2, 0);
  EXPECT_EQ(host.capas[1].color2, 0xFFFFFF);

  TextoHost calibracion, texto_error;
  std::string ruta = kDatos + "parts.mp";
  ASSERT_NE(host.Lee_Calibracion(ruta.c_str(), &calibracion.objeto, &texto_error.objeto), 0);
  // The line ends on both sides of the text require a whole Datum line ended by CR LF, not just
  // the words somewhere in the calibration.
  EXPECT_NE(calibracion.texto.find("\r\nDatum=European 1950\r\n"), std::string::npos);
}

TEST(DatosMP, AnOddListIsSkippedAndAMissingEndFails) {
  HostMP host(Lee(kDatos + "layers_mp.dat"));
  std::string error;
  EXPECT_FALSE(host.Lee_Fichero(kDatos + "errors.mp", error));
  EXPECT_EQ(error, "[END] expected in block [POLYLINE]");
  ASSERT_EQ(host.objetos.size(), 0u);
  // Layers and levels are announced after the last block, so a read that fails inside a block
  // leaves this list without even the four levels.
  EXPECT_TRUE(host.capas.empty());
}

}  // namespace
