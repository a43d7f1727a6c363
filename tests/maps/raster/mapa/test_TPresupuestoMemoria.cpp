// The memory budget of maps: the setting over the record, both tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "maps/raster/mapa/TPresupuestoMemoria.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMiB = 1048576;

int32_t usado = 0;
int32_t Uso(void*, int32_t) { return usado; }

class Presupuesto : public ::testing::Test {
 protected:
  void TearDown() override { Pon_Megas_Maximos_Mapas(0); }
};

TEST_F(Presupuesto, Cabe) {
  struct Caso {
    int32_t megas;
    uint32_t registro;
    int32_t tamanyo;
    bool cabe;
  };
  const Caso casos[] = {
      {0, 0, kMax, true},           {0, 0, 0, true},
      {3, 0, 3 * kMiB - 1, true},   {3, 0, 3 * kMiB, false},
      {3, 100, 3 * kMiB - 1, true},  // the setting wins over the record
      {0, 100, 99, true},           {0, 100, 100, false},
      {3, 0, -1, true},             {3, 0, kMin, true},
      {4096, 0, kMax, true},        {2047, 0, kMax, false},
      {-5, 100, 100, false},        // a setting below 1 leaves the record's budget
  };
  for (const Caso& c : casos) {
    Pon_Megas_Maximos_Mapas(c.megas);
    TPresupuestoMemoria r;
    r.Presupuesto = c.registro;
    EXPECT_EQ(Memoria_Cabe(r, c.tamanyo), c.cabe) << c.megas << " " << c.registro << " " << c.tamanyo;
  }
}

TEST_F(Presupuesto, CabeJuntoALoUsado) {
  struct Caso {
    int32_t megas;
    int32_t en_uso;  // bytes the callback reports
    int32_t tamanyo;
    bool cabe;
  };
  const Caso casos[] = {
      {0, kMax, kMax, true},
      {3, 0, 3 * kMiB - 1, true},
      {3, kMiB, 2 * kMiB - 1, true},
      {3, kMiB, 2 * kMiB, false},
      {3, 0, -1, true},                // nothing in use: a negative size fits
      {3, 3 * kMiB, -1, true},         // the sum is just below the budget
      {3, 3 * kMiB, 1, false},
      {4096, kMax, kMax, true},        // 4294967294 < 4294967296: no 32-bit wrap
      {3, kMin, kMax, true},           // a negative sum fits
  };
  for (const Caso& c : casos) {
    Pon_Megas_Maximos_Mapas(c.megas);
    TPresupuestoMemoria r;
    usado = c.en_uso;
    r.Uso = &Uso;
    EXPECT_EQ(Memoria_Mapas_Cabe(r, c.tamanyo), c.cabe) << c.megas << " " << c.en_uso << " " << c.tamanyo;
  }
  TPresupuestoMemoria sin_uso;
  Pon_Megas_Maximos_Mapas(3);
  EXPECT_TRUE(Memoria_Mapas_Cabe(sin_uso, 3 * kMiB - 1));
  EXPECT_FALSE(Memoria_Mapas_Cabe(sin_uso, 3 * kMiB));
  // A changed setting applies to the next test.
  Pon_Megas_Maximos_Mapas(4);
  EXPECT_TRUE(Memoria_Mapas_Cabe(sin_uso, 3 * kMiB));
  Pon_Megas_Maximos_Mapas(0);
  EXPECT_TRUE(Memoria_Mapas_Cabe(sin_uso, kMax));
}

}  // namespace


namespace {

// With the configuration object the budget comes from the stored setting,
// read afresh at every test.
TEST(PresupuestoConfig, LeeElAjusteGuardado) {
  EntornoConfig entorno;
  entorno.pon_registro("Mapa", "Maximum_MegaRAM_for_Maps", "3");
  TConfig config;
  config.Inicializa();
  TPresupuestoMemoria r;
  EXPECT_TRUE(Memoria_Cabe(r, 3 * kMiB - 1));
  EXPECT_FALSE(Memoria_Cabe(r, 3 * kMiB));
  config.Mapa_Maximum_MegaRAM_for_Maps.Asigna(0);
  EXPECT_TRUE(Memoria_Cabe(r, 3 * kMiB));
  EXPECT_EQ(entorno.registro("Mapa", "Maximum_MegaRAM_for_Maps"), "0");
}

}  // namespace
