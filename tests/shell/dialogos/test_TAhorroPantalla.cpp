/*
 * Runs a TAhorroPantalla against a fake clock, a simulated display driver and a replaceable supply
 * probe, and checks which display states it asks for. A test moves the tick, reports activity or
 * calls the idle check, then reads the driver's recorded changes. The driver, the probe and the
 * global log are shared by the whole process, so the fixture and the log recorder put them back
 * when they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Registro.h"
#include "platform/system/clock.h"
#include "platform/windows/display_power.h"
#include "shell/dialogos/TAhorroPantalla.h"

namespace {

// 0 on battery, 1 on an external supply, -1 unknown.
int suministro = 0;
// The result tells whether the status could be read, and en_red is meaningful only then. With
// suministro at -1 en_red is false, as on battery, and only the false result tells the two apart.
bool bateria_prueba(bool& en_red) {
  en_red = suministro == 1;
  return suministro >= 0;
}

class RegistroMemoria : public TRegistraBase {
 public:
  // The previous log is kept so that the destructor can restore it, which means nested recorders
  // must end in reverse order of creation.
  RegistroMemoria() { anterior_ = Registro_Global.exchange(this); }
  ~RegistroMemoria() override { Registro_Global.store(anterior_); }
  TRegistraBase& Escribe(const DString& texto, bool) override {
    entradas.emplace_back(texto.Cadena());
    return *this;
  }
  std::vector<std::string> entradas;

 private:
  TRegistraBase* anterior_ = nullptr;
};

class AhorroPantalla : public ::testing::Test {
 protected:
  AhorroPantalla() : reloj_instalado(reloj) {
    plat::display_power().reset();
    suministro = 0;
    Pon_Funcion_Bateria(bateria_prueba);
  }
  ~AhorroPantalla() override {
    Pon_Funcion_Bateria(nullptr);
    plat::display_power().reset();
  }
  std::vector<int> cambios() const { return plat::display_power().state_changes(); }

  // Declaration order matters: reloj must exist before reloj_instalado takes it, and ahorro comes
  // last so that it is built with the fake clock already installed.
  plat::FakeClock reloj;
  plat::ScopedClock reloj_instalado;
  TAhorroPantalla ahorro;
};

TEST_F(AhorroPantalla, AnEarlyTapIsNotTakenForAnOldOne) {
  // The tick starts at 0: a tap at 1 s and a check at 2 s with 180 s of
  // idle time on battery leave the display on.
  reloj.set_tick(1000);
  ahorro.Actividad();
  reloj.set_tick(2000);
  ahorro.Comprueba_Inactividad(180);
  EXPECT_TRUE(cambios().empty());
  EXPECT_TRUE(ahorro.Encendida(true));
}

TEST_F(AhorroPantalla, NothingIsSwitchedOffBeforeAnyActivity) {
  // The ticks cover zero, the largest signed value and the last one before the wrap, and the limit
  // of 0 s makes any elapsed time enough.
  for (uint32_t tick : {0u, 200000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    reloj.set_tick(tick);
    ahorro.Comprueba_Inactividad(180);
    ahorro.Comprueba_Inactividad(0);
  }
  EXPECT_TRUE(cambios().empty());
}

TEST_F(AhorroPantalla, IdleOnBatterySwitchesOffAndCountsAgain) {
  // This is 4096 ms before the wrap, so after 179999 ms the tick reads 175903, and one more
  // millisecond completes the 180 s.
  reloj.set_tick(0xFFFFF000u);  // the idle time runs across the tick's wrap
  ahorro.Actividad();
  reloj.advance_ms(179999);
  ahorro.Comprueba_Inactividad(180);
  EXPECT_TRUE(cambios().empty());
  reloj.advance_ms(1);
  ahorro.Comprueba_Inactividad(180);
  EXPECT_EQ(cambios(), (std::vector<int>{plat::kDisplayOff}));
  EXPECT_FALSE(ahorro.Encendida(false));
  reloj.advance_ms(1000);
  ahorro.Comprueba_Inactividad(180);  // counting from the switch
  EXPECT_EQ(cambios().size(), 1u);
  // A tap lights it again and is consumed.
  EXPECT_TRUE(ahorro.Actividad());
  EXPECT_FALSE(ahorro.Actividad());
  EXPECT_EQ(cambios(), (std::vector<int>{plat::kDisplayOff, plat::kDisplayOn}));
}

TEST_F(AhorroPantalla, OnExternalPowerTheIdleCheckLightsADarkDisplay) {
  ahorro.Actividad();
  ahorro.Apaga();
  for (int s : {1, -1}) {  // an external supply, or a status that cannot be read
    suministro = s;
    reloj.advance_ms(200000);
    ahorro.Comprueba_Inactividad(180);
    EXPECT_EQ(plat::display_power().state(), plat::kDisplayOn);
    // Darkens the display again so that the second supply value also starts from a dark one.
    ahorro.Apaga();
  }
}

TEST_F(AhorroPantalla, SwitchesAndQueriesFollowTheDriver) {
  EXPECT_TRUE(ahorro.Encendida(false));
  EXPECT_FALSE(ahorro.Despierta());
  // The result is the new state, so switching off a lit display gives false.
  EXPECT_FALSE(ahorro.Conmuta());
  EXPECT_EQ(plat::display_power().state(), plat::kDisplayOff);
  EXPECT_TRUE(ahorro.Despierta());
  EXPECT_TRUE(ahorro.Conmuta() == false);
  EXPECT_TRUE(ahorro.Conmuta());
  // The first Despierta found the display lit and left no entry; the four entries come from
  // Conmuta, Despierta, Conmuta and Conmuta.
  EXPECT_EQ(cambios(), (std::vector<int>{4, 1, 4, 1}));
}

TEST_F(AhorroPantalla, RefusedEscapesLogOnceAndDoNothing) {
  RegistroMemoria registro;
  // ahorro was built before this, so the expected log entry shows that support is queried on use
  // and not at construction.
  plat::display_power().set_supported(false);
  ahorro.Actividad();
  ahorro.Apaga();
  reloj.advance_ms(500000);
  ahorro.Comprueba_Inactividad(1);
  ahorro.Enciende();
  EXPECT_TRUE(ahorro.Escape_No_Soportado());
  EXPECT_TRUE(ahorro.Encendida(true));
  EXPECT_FALSE(ahorro.Marcada_Apagada());
  plat::display_power().set_supported(true);
  ahorro.Apaga();  // the service stays out of the way once refused
  EXPECT_TRUE(cambios().empty());
  EXPECT_EQ(registro.entradas, (std::vector<std::string>{"ExtEscape error in Init. (QUERYESCSUPPORT) "}));
}

TEST_F(AhorroPantalla, BacklightRequirementIsHeldOnceAndReleased) {
  ahorro.Luz_Fondo(true);
  ahorro.Luz_Fondo(true);
  EXPECT_EQ(plat::display_power().requirements_held(), 1u);
  EXPECT_EQ(plat::display_power().last_requirement_device(), u"BKL1:");
  ahorro.Libera_Luz();
  // Nothing is held after Libera_Luz, so this second release must leave the count at 0.
  ahorro.Luz_Fondo(false);
  EXPECT_EQ(plat::display_power().requirements_held(), 0u);
  {
    TAhorroPantalla otro;
    otro.Luz_Fondo(true);
    EXPECT_EQ(plat::display_power().requirements_held(), 1u);
  }
  EXPECT_EQ(plat::display_power().requirements_held(), 0u);  // released at its end
}

}  // namespace
