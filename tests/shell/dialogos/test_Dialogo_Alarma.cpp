// The alarm range dialog of a data field: limits in the user's unit, the
// enable boxes, the sound file, and a range that changes only on OK.
#include <cmath>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Catalogo_Campos.h"
#include "ficheros_prueba.h"
#include "platform/carpeta_temporal.h"
#include "shell/dialogos/Dialogo_Alarma.h"

namespace {

using plat::Hwnd;

// Drives the alarm range dialog through a script and checks what it leaves behind. Each test
// prepares a TRangoValores, queues the steps for dialog 147, and for the file chooser 156 where
// one opens, and only then calls Dialogo_Alarma_Campo, which plays them. The call gives 1 after OK
// and 2 after Cancel. The tests then compare the range in memory with the settings text under the
// field's number, since OK must change both and Cancel neither.
constexpr int32_t kCampoVelocidad = 3;  // ground speed, a speed field

// Narrows by a plain cast, so a comparison is only meaningful for characters that fit in one byte.
std::string A8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(c);
  return out;
}

// The user's speed unit is set through static calls and outlives the fixture, so the destructor
// puts metres per second back for the tests that follow.
class DialogoAlarma : public PruebaFicheros {
 protected:
  DialogoAlarma() { TUnidades::Pon_Unidad_Usuario(MAGNITUD_VELOCIDAD, UNIDAD_KM_H); }
  ~DialogoAlarma() override { TUnidades::Pon_Unidad_Usuario(MAGNITUD_VELOCIDAD, UNIDAD_M_S); }

  // The key "3" is kCampoVelocidad written as text, and the two must change together. A null
  // Cadena is turned into "" because a std::string cannot be built from a null pointer.
  static std::string Guardado() {
    DString t;
    Config_Global->Lee_Valor(t, "Alarms", "3");
    return t.Cadena() ? t.Cadena() : "";
  }
  static bool Habilitado(Hwnd h, int32_t id) { return plat::window_system()->is_enabled(plat::dialog_item(h, id)); }

  CarpetaTemporal carpeta;
};

TEST_F(DialogoAlarma, LimitsAreStoredInTheBaseUnitAndShownInTheUsersWithOneDecimal) {
  ASSERT_EQ(Unidad_Campo(kCampoVelocidad), MAGNITUD_VELOCIDAD);
  TRangoValores rango("Alarms");
  script.on_dialog(147)
      .check(ID_ALARMA_MAXIMO_ACTIVO, true)
      .set_text(ID_ALARMA_MAXIMO, "100")
      .check(ID_ALARMA_MINIMO_ACTIVO, true)
      .set_text(ID_ALARMA_MINIMO, "")  // an enabled limit left empty is 0
      .click(plat::kIdOk);
  EXPECT_EQ(Dialogo_Alarma_Campo(rango, kCampoVelocidad), 1);
  // The range holds metres per second: 100 km/h / 3.6 = 27.7777... m/s.
  EXPECT_NEAR(rango.Maximo, 100 / 3.6, 1e-9);
  EXPECT_EQ(rango.Minimo, 0);
  EXPECT_TRUE(rango.Maximo_Activo && rango.Minimo_Activo);
  EXPECT_EQ(rango.Numero, kCampoVelocidad);
  // After the leading 1 come the maximum's switch and value, the minimum's switch and value, the
  // sound flag and the sound file, empty here. Values are cut to eight decimals, not rounded:
  // rounding would end in 78.
  EXPECT_EQ(Guardado(), "1,1,27.77777777,1,0.00000000,0,");

  // Read back from the settings: 27.77777777 m/s is a hair under 100 km/h.
  TRangoValores leido("Alarms");
  leido.Lee_Config(kCampoVelocidad);
  std::u16string maximo, minimo, unidad, nombre, titulo;
  script.on_dialog(147)
      .run([&](Hwnd h) {
        maximo = plat::item_text(h, ID_ALARMA_MAXIMO);
        minimo = plat::item_text(h, ID_ALARMA_MINIMO);
        unidad = plat::item_text(h, ID_ALARMA_UNIDAD_MAXIMO);
        nombre = plat::item_text(h, ID_ALARMA_NOMBRE);
        titulo = ws.text(h);
      })
      .click(plat::kIdCancel);
  EXPECT_EQ(Dialogo_Alarma_Campo(leido, kCampoVelocidad), 2);
  // 27.77777777 * 3.6 = 99.99999997, which has to be rounded to one decimal; cutting it would show
  // 99.9.
  EXPECT_EQ(A8(maximo), "100.0");
  EXPECT_EQ(A8(minimo), "0.0");
  EXPECT_EQ(A8(unidad), std::string(TUnidades::Nombre_Unidad_Usuario(MAGNITUD_VELOCIDAD).Cadena()));
  DString esperado;
  Nombre_Campo(kCampoVelocidad, esperado);
  EXPECT_EQ(A8(nombre), esperado.Cadena());
  EXPECT_EQ(A8(titulo), Idioma_GPS.Texto(1).Cadena());
}

TEST_F(DialogoAlarma, CancelAfterClicksLeavesTheRangeAndTheSettingsAsTheyWere) {
  TRangoValores rango("Alarms");
  rango.Numero = kCampoVelocidad;
  rango.Maximo_Activo = 1;
  rango.Maximo = 10;
  rango.Flag = 1;
  rango.Texto = "\\s\\beep.wav";
  bool antes[3] = {}, despues[3] = {};
  script.on_dialog(147)
      .run([&](Hwnd h) {
        antes[0] = Habilitado(h, ID_ALARMA_MAXIMO);
        antes[1] = Habilitado(h, ID_ALARMA_MINIMO);
        antes[2] = Habilitado(h, ID_ALARMA_ELIGE_SONIDO);
        EXPECT_EQ(A8(plat::item_text(h, ID_ALARMA_FICHERO)), "beep.wav");
        EXPECT_EQ(A8(plat::item_text(h, ID_ALARMA_MINIMO)), "");  // disabled: empty
      })
      .check(ID_ALARMA_MAXIMO_ACTIVO, false)
      .check(ID_ALARMA_MINIMO_ACTIVO, true)
      .check(ID_ALARMA_SONIDO, false)
      .set_text(ID_ALARMA_MINIMO, "5")
      .run([&](Hwnd h) {
        despues[0] = Habilitado(h, ID_ALARMA_MAXIMO);
        despues[1] = Habilitado(h, ID_ALARMA_MINIMO);
        despues[2] = Habilitado(h, ID_ALARMA_ELIGE_SONIDO);
        EXPECT_FALSE(Habilitado(h, ID_ALARMA_FICHERO));
        EXPECT_TRUE(Habilitado(h, ID_ALARMA_UNIDAD_MINIMO));
      })
      .click(plat::kIdCancel);
  EXPECT_EQ(Dialogo_Alarma_Campo(rango, kCampoVelocidad), 2);
  // The controls follow the boxes at once: at first the maximum and the sound button are enabled,
  // and after the three clicks only the minimum is.
  EXPECT_TRUE(antes[0] && !antes[1] && antes[2]);
  EXPECT_TRUE(!despues[0] && despues[1] && !despues[2]);
  // The clicks changed the controls alone; the range still has the switches it was given.
  EXPECT_TRUE(rango.Maximo_Activo && !rango.Minimo_Activo && rango.Flag);
  EXPECT_EQ(rango.Maximo, 10);
  EXPECT_EQ(rango.Minimo, 0);
  EXPECT_STREQ(rango.Texto.Cadena(), "\\s\\beep.wav");
  EXPECT_EQ(Guardado(), "");
}

TEST_F(DialogoAlarma, TickingSoundWithoutAFileOpensTheChooserAndItsCancelLeavesTheBoxTicked) {
  TRangoValores rango("Alarms");
  bool elige = false;
  script.on_dialog(147)
      .check(ID_ALARMA_SONIDO, true)
      .run([&](Hwnd h) {
        EXPECT_EQ(plat::button_state(h, ID_ALARMA_SONIDO), plat::kBstChecked);
        EXPECT_EQ(A8(plat::item_text(h, ID_ALARMA_FICHERO)), "");
        elige = Habilitado(h, ID_ALARMA_ELIGE_SONIDO);
      })
      .click(plat::kIdOk);
  // Queued before the call because the chooser opens in the middle of dialog 147's steps, as soon
  // as the sound box is ticked.
  script.on_dialog(156).click(plat::kIdCancel);
  EXPECT_EQ(Dialogo_Alarma_Campo(rango, kCampoVelocidad), 1);
  ASSERT_EQ(script.opened().size(), 2u);
  EXPECT_EQ(script.opened()[1].number, 156);
  EXPECT_EQ(A8(script.opened()[1].caption), Idioma_Opciones.Texto(98).Cadena());
  EXPECT_TRUE(elige);
  // The flag follows the box even with no file chosen, so a range can have its sound on and an
  // empty Texto.
  EXPECT_TRUE(rango.Flag);
  EXPECT_TRUE(rango.Texto.Es_Vacia());
}

TEST_F(DialogoAlarma, TheChooserStartsFromTheSoundFileAndItsChoiceIsKeptOnOk) {
  carpeta.escribe("old.wav", "x");
  carpeta.escribe("new.wav", "x");
  TRangoValores rango("Alarms");
  rango.Flag = 1;
  rango.Texto = carpeta.sistema("old.wav").c_str();
  // With a file already set, ticking the box again chooses nothing; the
  // button does.
  script.on_dialog(147)
      .check(ID_ALARMA_SONIDO, false)
      .check(ID_ALARMA_SONIDO, true)
      .click(ID_ALARMA_ELIGE_SONIDO)
      .run([&](Hwnd h) { EXPECT_EQ(A8(plat::item_text(h, ID_ALARMA_FICHERO)), "new.wav"); })
      .click(plat::kIdOk);
  script.on_dialog(156).run([&](Hwnd h) { Notifica(h, plat::kNmDblClk, Fila(h, u"new.wav")); });
  EXPECT_EQ(Dialogo_Alarma_Campo(rango, kCampoVelocidad), 1);
  // One alarm dialog and one chooser: had ticking the box again opened a chooser too, there would
  // be three.
  EXPECT_EQ(script.opened().size(), 2u);
  EXPECT_STREQ(rango.Texto.Cadena(), carpeta.sistema("new.wav").c_str());
  EXPECT_EQ(Guardado(), "1,0,0.00000000,0,0.00000000,1," + carpeta.sistema("new.wav"));
}

TEST_F(DialogoAlarma, ALimitThatIsNotANumberKeepsTheDialogOpenAndStoresNothing) {
  struct Caso {
    const char* texto;
    bool valido;
    double kmh;
  } casos[] = {{"abc", false, 0}, {"12x", false, 0}, {" 36 ", true, 36}, {"7,2", true, 7.2}, {"-18", true, -18}};
  for (const Caso& c : casos) {
    TRangoValores rango("Alarms");
    rango.Maximo = 50;
    auto& e = script.on_dialog(147).check(ID_ALARMA_MAXIMO_ACTIVO, true).set_text(ID_ALARMA_MAXIMO, c.texto);
    e.click(plat::kIdOk);
    // Rejected text leaves the dialog open after OK, so the script must cancel it or the call
    // would have no end.
    if (!c.valido) e.expect_open().click(plat::kIdCancel);
    EXPECT_EQ(Dialogo_Alarma_Campo(rango, kCampoVelocidad), c.valido ? 1 : 2) << c.texto;
    // An accepted " 36 " gives 36 / 3.6 = 10, while a rejected text leaves the 50 set beforehand.
    EXPECT_NEAR(rango.Maximo, c.valido ? c.kmh / 3.6 : 50, 1e-9) << c.texto;
  }
  // Every accepted case writes the same key, so the last one remains: -18 / 3.6 = -5.
  EXPECT_EQ(Guardado(), "1,1,-5.00000000,0,0.00000000,0,");
}

}  // namespace
