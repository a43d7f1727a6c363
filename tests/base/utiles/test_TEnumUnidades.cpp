/*
 * Checks TUnidades, which converts quantities between units, names the units, and formats and
 * rounds distances. Its functions are static and take no settings, yet their results follow the
 * user's choices held in the fixture's TConfig, so a test sets the choice first and calls
 * afterwards. Most tests run a table of cases and label each failure with its row. The last one
 * also goes through combo boxes and follows a choice into the settings and the stored registry
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/utiles/TEnumUnidades.h"
#include "platform/dialogs/ui_controls.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Members are built in the order they are declared, so entorno exists before config and outlives
// it. Each test gets a new pair and therefore begins with no unit chosen.
class Units : public ::testing::Test {
 protected:
  EntornoConfig entorno;
  TConfig config;
};

TEST_F(Units, TheUsersUnits) {
  // eleccion points to the TConfig member that holds the choice for a kind, or is null for kinds
  // without such a setting. guardado is the stored number, which is not a position in a list: 2
  // stands for miles, which the combo box shows at index 1.
  struct Caso {
    int32_t tipo;
    TintConfig TConfig::*eleccion;
    int32_t guardado;  // -2: nothing set
    int32_t unidad;
    int decimales;
  } casos[] = {
      {MAGNITUD_DISTANCIA, &TConfig::Units_Unidad_Distancia, -2, UNIDAD_KM, 3},
      {MAGNITUD_DISTANCIA, &TConfig::Units_Unidad_Distancia, 2, UNIDAD_MILLA, 3},
      {MAGNITUD_DISTANCIA, &TConfig::Units_Unidad_Distancia, 4, UNIDAD_PIE, 0},
      // A stored choice the kind does not offer falls back to the default unit.
      {MAGNITUD_DISTANCIA, &TConfig::Units_Unidad_Distancia, 5, UNIDAD_KM, 3},
      {MAGNITUD_DISTANCIA, &TConfig::Units_Unidad_Distancia, 90, UNIDAD_KM, 3},
      {MAGNITUD_ALTURA, &TConfig::Units_Unidad_Alturas, -2, UNIDAD_M, 0},
      {MAGNITUD_DISTANCIA_CORTA, &TConfig::Units_Unidad_Anillo, -2, UNIDAD_M, 1},
      {MAGNITUD_VELOCIDAD, &TConfig::Units_Unidad_Velocidad, -2, UNIDAD_KM_H, 1},
      {MAGNITUD_VARIO, &TConfig::Units_Unidad_Vario, 4, UNIDAD_PIE_MIN, 0},
      {MAGNITUD_TEMPERATURA, &TConfig::Units_Unidad_Temperatura, -2, UNIDAD_CELSIUS, 1},
      {MAGNITUD_ACELERACION, &TConfig::Units_Unidad_Aceleracion, 1, UNIDAD_G, 3},
      {MAGNITUD_ESCALA, &TConfig::Units_Unidad_Escala_Mapa, 1, UNIDAD_ESCALA, 0},
      {MAGNITUD_AREA, &TConfig::Units_Unidad_Area, 1, UNIDAD_HECTAREA, 3},
      {MAGNITUD_ENERGIA, &TConfig::Units_Unidad_Energia, 3, UNIDAD_KCAL, 1},
      {MAGNITUD_ANGULO, nullptr, -2, UNIDAD_GRADO, 0},
      {MAGNITUD_DURACION, nullptr, -2, UNIDAD_H, 1},
      {MAGNITUD_PROPORCION, nullptr, -2, UNIDAD_PORCENTAJE, 2},
      // Kinds the table does not know give no unit.
      {16, nullptr, -2, UNIDAD_NINGUNA, 1},
      {99, nullptr, -2, UNIDAD_NINGUNA, 1},
      {-1, nullptr, -2, UNIDAD_NINGUNA, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tipo) + " " + std::to_string(c.guardado));
    // config lives through the whole loop, so a row marked -2 has to write -1, the value of no
    // choice, to clear what an earlier row left.
    if (c.eleccion) (config.*(c.eleccion)).Asigna(c.guardado == -2 ? -1 : c.guardado);
    EXPECT_EQ(TUnidades::Unidad_Usuario(c.tipo), c.unidad);
    EXPECT_EQ(TUnidades::Decimales_Usuario(c.tipo), c.decimales);
  }
}

TEST_F(Units, Conversions) {
  // The conversions run while the table below is being built, so the temperature scale must be set
  // before it.
  config.Units_Unidad_Temperatura.Asigna(1);  // Fahrenheit
  struct Caso {
    const char* que;
    double obtenido, esperado, tolerancia;
  } casos[] = {
      {"10 m/s in MPH", TUnidades::Convierte(10, MAGNITUD_VELOCIDAD, UNIDAD_M_S, UNIDAD_MPH), 22.369, 0.0005},
      {"10 m/s in kt", TUnidades::Convierte(10, MAGNITUD_VELOCIDAD, UNIDAD_M_S, UNIDAD_NUDO), 19.4246, 0.0001},
      {"1 Mi in m", TUnidades::Convierte(1, MAGNITUD_DISTANCIA, UNIDAD_MILLA, UNIDAD_M), 1609.370878864, 1e-9},
      {"300 K shown in F", TUnidades::A_Unidad_Usuario(300, MAGNITUD_TEMPERATURA), 80.33, 1e-9},
      {"80.33 F to base", TUnidades::A_Unidad_Base(80.33, MAGNITUD_TEMPERATURA, UNIDAD_CELSIUS), 300, 1e-9},
      {"100 C to F", TUnidades::Convierte(100, MAGNITUD_TEMPERATURA, UNIDAD_CELSIUS, UNIDAD_FAHRENHEIT), 212, 1e-9},
      {"0 K to C", TUnidades::Convierte(0, MAGNITUD_TEMPERATURA, UNIDAD_KELVIN, UNIDAD_CELSIUS), -273.15, 1e-9},
      {"-pi/2 shown in degrees", TUnidades::A_Unidad_Usuario(-kPi / 2, MAGNITUD_ANGULO), 270, 1e-9},
      {"5 pi shown in degrees", TUnidades::A_Unidad_Usuario(5 * kPi, MAGNITUD_ANGULO), 180, 1e-9},
      {"5 m/s as a pace", TUnidades::Convierte(5, MAGNITUD_VELOCIDAD, UNIDAD_M_S, UNIDAD_MIN_KM), 10.0 / 3, 1e-9},
      {"a pace of 0", TUnidades::Convierte(0, MAGNITUD_VELOCIDAD, UNIDAD_M_S, UNIDAD_MIN_KM), 0, 0},
      {"4 min/Km to base", TUnidades::A_Unidad_Base(4, MAGNITUD_VELOCIDAD, UNIDAD_MIN_KM), 1000.0 / 240, 1e-9},
      {"1 g", TUnidades::A_Unidad_Base(1, MAGNITUD_ACELERACION, UNIDAD_G), 9.8, 0},
      {"map scale size", TUnidades::Tamanyo_Unidad(UNIDAD_ESCALA), 0.00048, 1e-15},
      {"an unknown code has size 1", TUnidades::Tamanyo_Unidad(999), 1, 0},
      {"a temperature code asked for its size", TUnidades::Tamanyo_Unidad(UNIDAD_CELSIUS), 1, 0},
      {"an unknown code to base", TUnidades::A_Unidad_Base(7, MAGNITUD_DISTANCIA, 999), 7, 0},
      {"a number with a unit", TUnidades::Lee_Con_Unidad(MAGNITUD_DISTANCIA, "2.5 Mi"), 2.5 * 1.609370878864, 1e-9},
      {"a number without a known unit", TUnidades::Lee_Con_Unidad(MAGNITUD_DISTANCIA, "-7.5 parsecs"), -7.5, 0},
  };
  // 300 K is 26.85 C, shown as 26.85 * 1.8 + 32 = 80.33 F. The way back passes UNIDAD_CELSIUS and
  // still expects 300, so that call goes by the user's scale, while Convierte uses the units it is
  // given. Angles are brought into one turn: -90 becomes 270, and 900 becomes 180. A pace is a
  // reciprocal: 5 m/s takes 200 s per km, or 3.33 min, and a speed of 0 gives 0 instead of a
  // division by zero.
  for (const Caso& c : casos) EXPECT_NEAR(c.obtenido, c.esperado, c.tolerancia) << c.que;
  EXPECT_TRUE(std::isinf(TUnidades::A_Unidad_Usuario(INFINITY, MAGNITUD_ANGULO)));
  // At 1e300 a double cannot register the loss of one turn, so subtracting 360 repeatedly would
  // never end. The result only has to be a finite number within one turn.
  EXPECT_NEAR(TUnidades::A_Unidad_Usuario(1e300, MAGNITUD_ANGULO), 0, 360);
}

TEST_F(Units, NamesAndCodes) {
  EXPECT_EQ(TUnidades::Codigo_Unidad("Kg"), UNIDAD_KG);
  // Upper and lower case matter: "Kg" is known and "kg" is not.
  EXPECT_EQ(TUnidades::Codigo_Unidad("kg"), UNIDAD_NINGUNA);
  // The degree sign is two UTF-8 bytes, and the literal is split so that "F" is not read as a
  // hexadecimal digit of the escape.
  EXPECT_EQ(TUnidades::Codigo_Unidad("\xC2\xBA" "F"), UNIDAD_FAHRENHEIT);
  EXPECT_EQ(TUnidades::Codigo_Unidad("m/s\xC2\xB2"), UNIDAD_M_S2);
  EXPECT_EQ(TUnidades::Codigo_Unidad("min/Km"), UNIDAD_MIN_KM);
  for (const char* sin_codigo : {"", "cent_m/s\xC2\xB2", "W", "s", "min", "h", "Mb"})
    EXPECT_EQ(TUnidades::Codigo_Unidad(sin_codigo), UNIDAD_NINGUNA) << sin_codigo;
  EXPECT_STREQ(TUnidades::Nombre_Unidad(UNIDAD_ESCALA).Cadena(), "");
  // A map scale has no unit name to put after a number, so the plain call gives an empty text; the
  // pattern appears when the second argument is true, and in the list of names.
  EXPECT_STREQ(TUnidades::Nombre_Unidad(UNIDAD_ESCALA, true).Cadena(), "1:XXX.XXX");
  EXPECT_STREQ(TUnidades::Nombre_Unidad(999).Cadena(), "");
  EXPECT_STREQ(TUnidades::Nombre_Unidad_Usuario(MAGNITUD_DISTANCIA).Cadena(), "km");
  // Shown names are the usual ones; the stored names stay as files hold them.
  struct {
    int32_t codigo;
    const char *mostrado, *guardado;
  } nombres_km[] = {{UNIDAD_KM, "km", "Km"},
                    {UNIDAD_KM_H, "km/h", "Km/h"},
                    {UNIDAD_MIN_KM, "min/km", "min/Km"},
                    {UNIDAD_KM2, "km\xC2\xB2", "Km\xC2\xB2"},
                    {UNIDAD_M, "m", "m"}};
  for (const auto& n : nombres_km) {
    EXPECT_STREQ(TUnidades::Nombre_Unidad(n.codigo).Cadena(), n.mostrado);
    EXPECT_STREQ(TUnidades::Nombre_Guardado(n.codigo).Cadena(), n.guardado);
    // Both spellings must lead to the same code, so that stored files and shown texts can be read
    // alike.
    EXPECT_EQ(TUnidades::Codigo_Unidad(n.guardado), n.codigo) << n.guardado;
    EXPECT_EQ(TUnidades::Codigo_Unidad(n.mostrado), n.codigo) << n.mostrado;
  }
  Vector<DString> nombres(8, 4, true);
  TUnidades::Nombres_Tipo(MAGNITUD_ESCALA, nombres);
  ASSERT_EQ(nombres.Numero(), 3);
  EXPECT_STREQ(nombres[1].Cadena(), "1:XXX.XXX");
}

TEST_F(Units, DistanceTexts) {
  config.Units_Unidad_Distancia.Asigna(-1);  // Km
  config.Units_Unidad_Anillo.Asigna(-1);     // m
  struct Caso {
    double metros;
    bool corta, bonito, nombre;
    const char* texto;
    double valor;
    int32_t codigo;
  } casos[] = {
      {1234, false, false, false, "1.234", 1.234, UNIDAD_KM},
      {1234, true, false, false, "1234", 1234, UNIDAD_M},
      {800, true, false, true, "800.0 m", 800, UNIDAD_M},
      {800, false, false, true, "0.800 km", 0.8, UNIDAD_KM},
      {1500, true, false, true, "1500 m", 1500, UNIDAD_M},
      {1500, false, true, false, "1.5", 1.5, UNIDAD_KM},
      {1700, false, true, false, "1.5", 1.5, UNIDAD_KM},
      {2600, false, true, false, "3", 3, UNIDAD_KM},
      {12345, false, false, false, "12.34", 12.345, UNIDAD_KM},
      {-450, true, true, false, "-500", -500, UNIDAD_M},
  };
  for (const Caso& c : casos) {
    double valor = c.metros;
    // A code that belongs to no unit shows that the function writes it. valor goes in as metres
    // and comes back in the chosen unit.
    int32_t codigo = -7;
    DString texto;
    TUnidades::Texto_Distancia(valor, codigo, texto, c.corta, c.bonito, c.nombre);
    EXPECT_STREQ(texto.Cadena(), c.texto) << c.metros;
    // With bonito the returned value is the rounded one as well as the text: 1700 m is 1.7 km and
    // comes back as 1.5. corta selects the ring unit, so 1234 m stays 1234 there and becomes 1.234
    // km otherwise.
    EXPECT_NEAR(valor, c.valor, 1e-9) << c.metros;
    EXPECT_EQ(codigo, c.codigo) << c.metros;
  }
  // Choice 2 is miles, and the value below is exactly one mile in metres, hence "1.000 Mi".
  config.Units_Unidad_Distancia.Asigna(2);
  double valor = 1609.370878864;
  int32_t codigo = 0;
  DString texto;
  TUnidades::Texto_Distancia(valor, codigo, texto, false, false, true);
  EXPECT_STREQ(texto.Cadena(), "1.000 Mi");
}

TEST_F(Units, NiceRounding) {
  struct Caso {
    double valor, redondeado;
    int digitos;
  } casos[] = {
      {0.5, 1, 0},     {0.05, 0.1, 0}, {1.3, 1.5, 2},   {1.2, 1, 0},       {240, 200, 0},  {3999, 3000, 0},
      {6000, 5000, 0}, {8000, 7500, 2}, {9000, 10000, 0}, {-1500, -1500, 2}, {-0.05, -0.1, 0}, {0, 0, 0},
  };
  for (const Caso& c : casos) {
    // Starts at -1 so that a call that leaves it alone fails. In these rows it becomes 2 where the
    // result is 1.5 or 7.5 times a power of ten, and 0 elsewhere: 8000 gives 7500 with 2, and 3999
    // gives 3000 with 0. The sign is kept.
    int digitos = -1;
    EXPECT_NEAR(TUnidades::Redondea(c.valor, digitos), c.redondeado, 1e-12) << c.valor;
    EXPECT_EQ(digitos, c.digitos) << c.valor;
  }
}

TEST_F(Units, ComboBoxes) {
  plat::HeadlessDialog dialogo;
  TUnidades::Llena_Combo(&dialogo, 1001, MAGNITUD_DISTANCIA);
  plat::HeadlessComboBox& combo = dialogo.combo(1001);
  ASSERT_EQ(combo.count(), 5);
  EXPECT_EQ(combo.text(0), u"km");
  EXPECT_EQ(combo.text(3), u"m");
  // No unit is given, so the box selects the user's one, here the default at index 0.
  EXPECT_EQ(combo.selection(), 0);

  combo.set_selection(1);
  // The last argument decides whether the selection is also saved. With false the setting stays at
  // -1; with true index 1 is stored as 2, in config and in the registry.
  EXPECT_EQ(TUnidades::Lee_Combo(&dialogo, 1001, MAGNITUD_DISTANCIA, false), UNIDAD_MILLA);
  EXPECT_EQ(config.Units_Unidad_Distancia.Valor(), -1);
  EXPECT_EQ(TUnidades::Lee_Combo(&dialogo, 1001, MAGNITUD_DISTANCIA, true), UNIDAD_MILLA);
  EXPECT_EQ(config.Units_Unidad_Distancia.Valor(), 2);
  EXPECT_EQ(entorno.registro("Units", "Unidad_Distancia"), "2");

  // A unit given explicitly is selected in place of the user's one.
  TUnidades::Llena_Combo(&dialogo, 1002, MAGNITUD_TEMPERATURA, UNIDAD_KELVIN);
  EXPECT_EQ(dialogo.combo(1002).text(dialogo.combo(1002).selection()), u"K");
  TUnidades::Llena_Combo(&dialogo, 1003, MAGNITUD_ESCALA, UNIDAD_ESCALA);
  EXPECT_EQ(dialogo.combo(1003).selection(), 1);
  TUnidades::Llena_Combo(&dialogo, 1004, MAGNITUD_TEMPERATURA);
  EXPECT_EQ(dialogo.combo(1004).text(0), u"\u00BA" "C");

  // Nothing selected changes nothing.
  dialogo.combo(1005);
  // The box exists but is empty, so no unit is returned, and the 2 saved earlier must remain
  // although saving was asked for.
  EXPECT_EQ(TUnidades::Lee_Combo(&dialogo, 1005, MAGNITUD_DISTANCIA, true), UNIDAD_NINGUNA);
  EXPECT_EQ(config.Units_Unidad_Distancia.Valor(), 2);
}

}  // namespace
