/*
 * Tests how errors are passed to the installed handler: which kinds are held back, for how long,
 * and under which kind they arrive. A fake clock stands in for the time, so the ten seconds pass
 * without waiting. Handler and last code are global and are reset after each test.
 */
#include "elements/Reporta_Error.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/clock.h"

namespace {

struct Recibido {
  int32_t codigo;
  int tipo;
};

// Returns 77 so that the handler's answer can be told from a returned error code and from the 1 of
// a throttled report.
int Recoge(void* contexto, int32_t codigo, const char*, int tipo) {
  static_cast<std::vector<Recibido>*>(contexto)->push_back({codigo, tipo});
  return 77;
}

class ReportaErrorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The handler's context points to a member of this fixture, so it must be taken out before the
    // fixture goes.
    Pon_Manejador_Errores(nullptr, nullptr);
    Reporte_Error_Global().ultimo_codigo = 0;
  }
  plat::FakeClock reloj;
  plat::ScopedClock activo{reloj};
  std::vector<Recibido> recibidos;
};

TEST_F(ReportaErrorTest, WithoutHandlerTheCodeComesBackAndNothingChanges) {
  EXPECT_EQ(Reporta_Error(1002, "Exception in TVolGPS::Recalculate()", 1), 1002);
  EXPECT_EQ(Reporte_Error_Global().ultimo_codigo, 0);
}

TEST_F(ReportaErrorTest, KindThreeIsThrottledForTenSecondsAndPassedOnAsZero) {
  Pon_Manejador_Errores(Recoge, &recibidos);
  EXPECT_EQ(Reporta_Error(4001, "a", 3), 77);
  reloj.advance_ms(5000);
  EXPECT_EQ(Reporta_Error(4001, "a", 3), 1);
  // Now 11 seconds after the report that got through; at 5 seconds it was still held back.
  reloj.advance_ms(6000);
  EXPECT_EQ(Reporta_Error(4001, "a", 3), 77);
  ASSERT_EQ(recibidos.size(), 2u);
  EXPECT_EQ(recibidos[0].tipo, 0);
  // Kind 4 goes on as kind 1; another code is never throttled by the last one.
  EXPECT_EQ(Reporta_Error(9001, "b", 4), 77);
  EXPECT_EQ(recibidos.back().tipo, 1);
}

TEST_F(ReportaErrorTest, KindOneIsNeverThrottled) {
  Pon_Manejador_Errores(Recoge, &recibidos);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Reporta_Error(1008, "c", 1), 77);
  ASSERT_EQ(recibidos.size(), 3u);
  EXPECT_EQ(recibidos[2].tipo, 1);
}

}  // namespace
