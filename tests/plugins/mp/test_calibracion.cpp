// The calibration text an MP map answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plugins/mp/host_mp.h"

namespace {

std::string Calibracion(const std::string& datum, const std::string& mapa) {
  return "LurmaGPS MAP File\r\n<Header>\r\nVersion=2\r\nVerLurmaGPS=6.2.n\r\nProjection=1,Lat/Long,\r\n"
         "ProjectionToView=2,Mercator\r\nCoordinates=0\r\nDatum=" +
         datum + "\r\n</Header>\r\n<Map>\r\nVectorMap=" + mapa +
         "\r\nScaleMpix=1\r\nBitmapWidth=-1\r\nBitmapHeight=-1\r\n</Map>\r\n<Calibration>\r\n"
         "P0=-1.00000000,-1.00000000,00M,0.00000000,0.00000000\r\n"
         "P1=-1.00000000,-1.00000000,00M,0.00000000,0.00000000\r\n</Calibration>\r\n";
}

std::string Lineas_Relleno(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "Key" + std::to_string(i) + "=v\n";
  return s;
}

struct CasoDatum {
  const char* nombre;
  std::string mp;
  std::string datum;
};

TEST(CalibracionMP, TheDatumOfTheImgIdBlockOnly) {
  const CasoDatum casos[] = {
      {"datum of [IMG ID]", "; comment\n[IMG ID]\nName=x\nDatum=European 1950\n[END-IMG ID]\n", "European 1950"},
      {"no [IMG ID] block", "[POI]\nDatum=Other\n[END]\n", "WGS84"},
      {"empty file", "", "WGS84"},
      {"datum in another block", "[DICTIONARY]\nDatum=Other\n[END]\n[IMG ID]\nName=x\n[END-IMG ID]\n", "WGS84"},
      {"datum after the block", "[IMG ID]\nName=x\n[END-IMG ID]\n[POI]\nDatum=Other\n[END]\n", "WGS84"},
      {"the last of two", "[IMG ID]\nDatum=A\nDatum=B\n[END]\n", "B"},
      {"line 1000 is read", "[IMG ID]\n" + Lineas_Relleno(998) + "Datum=Far\n", "Far"},
      {"line 1001 is not", "[IMG ID]\n" + Lineas_Relleno(999) + "Datum=Far\n", "WGS84"},
  };
  for (const CasoDatum& caso : casos) {
    HostMP host;
    host.carpeta.escribe("m.mp", caso.mp);
    std::string ruta = host.carpeta.en("m.mp");
    TextoHost respuesta, error;
    EXPECT_NE(host.Lee_Calibracion(ruta.c_str(), &respuesta.objeto, &error.objeto), 0) << caso.nombre;
    EXPECT_EQ(error.llamadas, 0) << caso.nombre;
    EXPECT_EQ(respuesta.texto, Calibracion(caso.datum, ruta)) << caso.nombre;
  }
}

TEST(CalibracionMP, TheRealFixtureGivesTheNineteenLines) {
  std::string ruta = std::string(LURMA_SHARED_FIXTURES "/mp/basic.mp");
  if (!std::filesystem::exists(ruta)) GTEST_SKIP() << "no shared fixtures";
  HostMP host;
  TextoHost respuesta, error;
  ASSERT_NE(host.Lee_Calibracion(ruta.c_str(), &respuesta.objeto, &error.objeto), 0);
  EXPECT_EQ(respuesta.texto, Calibracion("WGS84", ruta));
}

TEST(CalibracionMP, AMissingFileIsReported) {
  HostMP host;
  std::string ruta = host.carpeta.en("missing.mp");
  TextoHost respuesta, error;
  EXPECT_EQ(host.Lee_Calibracion(ruta.c_str(), &respuesta.objeto, &error.objeto), 0);
  EXPECT_EQ(error.texto, "LurmaPlugIn_MP could not open file " + ruta);
  EXPECT_EQ(respuesta.llamadas, 0);
  EXPECT_EQ(host.Lee_Calibracion(nullptr, &respuesta.objeto, &error.objeto), 0);
  EXPECT_EQ(error.texto, "LurmaPlugIn_MP could not open file ");
  // Without text objects the answer is the same, without texts.
  EXPECT_EQ(host.Lee_Calibracion(ruta.c_str(), nullptr, nullptr), 0);
}

}  // namespace
