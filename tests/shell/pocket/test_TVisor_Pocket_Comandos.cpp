// The application object's command table: what each number does, that
// every number of the table is taken, the hand-over of the others to the
// controller, the log of an exception, and the procedures behind the
// small dialogs (rotation, rings, countdowns, options, map offset).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/utiles/TEnumUnidades.h"
#include "elements/TBalizas.h"
#include "entorno_comandos.h"
#include "platform/dialogs/property_sheet.h"
#include "shell/dialogos/Dialogos_Entrada.h"

namespace {

// Adds two helpers to EntornoComandos: one counts the refreshes a command causes, the other
// prepares the answer to a text prompt. Answers must be prepared before the command runs, because
// the prompt opens inside it.
class ComandosPocket : public EntornoComandos {
 protected:
  // How many refreshes the map view received since the last call.
  int Refrescos() {
    // Posted messages have to be delivered before they can be counted.
    ws->pump_until_idle();
    const int n = static_cast<int>(De(ventana_vista, MSG_REFRESCA_VISTA).size());
    // Drops all recorded messages, not just the refreshes, so a test that needs others must read
    // them before calling this.
    recibidos.clear();
    return n;
  }
  // The text prompt's next opening: its starting text is kept, then the
  // field takes `texto` and OK (or Cancel with `ok` false) ends it.
  void Responde_Texto(const char* texto, std::u16string* inicial = nullptr, bool ok = true) {
    // The steps run in the order they are added here. The starting text must be read before
    // set_text overwrites it, and the button comes last because it closes the prompt.
    ui::Script::Entry& e = script.on_dialog(125);
    if (inicial)
      e.run([this, inicial](plat::Hwnd h) { *inicial = ws->text(plat::dialog_item(h, ID_PIDE_TEXTO_EDIT)); });
    e.set_text(ID_PIDE_TEXTO_EDIT, texto).click(ok ? plat::kIdOk : plat::kIdCancel);
  }
};

TEST_F(ComandosPocket, StylusModesFollowTheirNumbers) {
  struct Caso {
    std::vector<int> comandos;
    int modo;
  };
  const Caso casos[] = {
      {{1905}, LAPIZ_MUEVE},          {{1905, 1905}, LAPIZ_NORMAL}, {{1905, 1904}, LAPIZ_CREA_BALIZAS},
      {{1904, 1905}, LAPIZ_MUEVE},    {{1904, 1903}, LAPIZ_NORMAL}, {{275}, LAPIZ_MARCA},
      {{275, 805}, LAPIZ_NORMAL},     {{275, 1904}, LAPIZ_CREA_BALIZAS},
  };
  for (const Caso& c : casos) {
    // Each sequence starts from the normal mode with a marked point. 1905 switches its mode on
    // and, given twice, off again; after 1904 it changes straight to its own mode.
    visor->Modo_Lapiz = LAPIZ_NORMAL;
    visor->Punto_Marcado = Punto_UTM(500000, 4980000);
    for (int n : c.comandos) Ejecuta(n);
    EXPECT_EQ(visor->Modo_Lapiz, c.modo) << c.comandos.size() << " from " << c.comandos[0];
  }
  // 1903 and 1904 clear the marked point; 275 flattens the view.
  EXPECT_EQ(visor->Punto_Marcado.x, 200.0);
  Ejecuta(275);
  EXPECT_DOUBLE_EQ(visor->Vista.rotacion, 0.01);
}

TEST_F(ComandosPocket, ViewAndSwitchNumbersAreTakenWithTheirEffect) {
  struct Caso {
    int comando;
    int refrescos;
    // Evaluated after the command has run. Where it just returns true, the row checks only that
    // the number is taken and how many refreshes it sends.
    std::function<bool()> efecto;
  };
  auto& v = visor->Vista;
  const Caso casos[] = {
      {104, 1, [&] { return v.modo == TZoomScrolls::MODO_ZOOM_RECT && visor->Modo_Insercion == 0; }},
      {105, 1, [&] { return v.modo == TZoomScrolls::MODO_DESPLAZA; }},
      {142, 1, [&] { return v.modo == TZoomScrolls::MODO_GIRA; }},
      {143, 1, [&] { return visor->Marcar_Siguiente_Toque; }},
      {106, 1, [] { return true; }},
      {344, 0, [&] { return visor->Todos_Los_Mapas; }},
      {343, 0, [&] { return !visor->Todos_Los_Mapas; }},
      {343, 0, [&] { return visor->Todos_Los_Mapas; }},
      {345, 0, [&] { return !visor->Todos_Los_Mapas; }},
      {233, 0, [&] { return config.Registra_NMEA.load() && registro.Con("Log NMEA on").size() == 1; }},
      {233, 0, [&] { return !config.Registra_NMEA.load() && registro.Con("Log NMEA off").size() == 1; }},
      {253, 0, [] { return true; }},
      {563, 0, [] { return true; }},
      {2513, 0, [] { return true; }},
      // No track and no timed route: the replay refuses, nothing is armed.
      {714, 0, [&] { return !visor->Retroceso && !visor->Avance_Rapido && visor->Timer_Activo == 0; }},
      {715, 0, [&] { return !visor->Retroceso && !visor->Avance_Rapido && visor->Timer_Activo == 0; }},
      {708, 0, [&] { return !visor->Reproduccion_Pausada && visor->Timer_Activo == 0; }},
      // Windows of other parts not installed: taken, nothing happens.
      {230, 0, [] { return true; }},
      {232, 0, [] { return true; }},
      {303, 0, [] { return true; }},
      {602, 1, [] { return true; }},
      {702, 1, [] { return true; }},
      {327, 0, [] { return true; }},
  };
  // Given a value other than 0 so that the first row can show command 104 resetting it.
  visor->Modo_Insercion = 3;
  v.rotacion = 0.3;
  // Discards the refreshes of the set-up, which would otherwise be counted for the first row.
  Refrescos();
  // The rows build on each other and must keep their order: 344 sets the flag, 343 turns it off
  // and on again, 345 clears it. The second 233 likewise undoes the first.
  for (const Caso& c : casos) {
    Ejecuta(c.comando);
    EXPECT_TRUE(c.efecto()) << c.comando;
    EXPECT_EQ(Refrescos(), c.refrescos) << c.comando;
  }
}

TEST_F(ComandosPocket, WindowsOfOtherPartsAreOpenedThroughTheirHooks) {
  std::vector<std::string> vistos;
  auto& g = visor->Ganchos_Comandos;
  g.Abre_Miniatura = [&](TVisor_LurmaGPSPocket&) { vistos.push_back("overview on"); };
  g.Cierra_Miniatura = [&] { vistos.push_back("overview off"); };
  g.Elige_Campos = [&](TstringConfig& campos) { vistos.push_back(campos.Valor().Cadena()); };
  g.Dialogo_Satelites = [&](TDatos_LurmaGPS& d) { vistos.push_back(&d == &doc ? "satellites" : "?"); };
  g.Abre_Lista = [&](TVisor_LurmaGPSPocket&, int comando) { vistos.push_back("list " + std::to_string(comando)); };
  // The order here is the order of the expected texts. 109 stands twice because it toggles: the
  // first opens the overview, the second closes it. 230 and 2509 share one hook and differ in the
  // setting they pass to it.
  for (int n : {109, 109, 230, 2509, 232, 303, 342, 405, 602, 702, 802, 247}) Ejecuta(n);
  EXPECT_EQ(vistos, (std::vector<std::string>{"overview on", "overview off", "21,41,300,22,308,",
                                              "21,306,58,62,41,37,63,", "satellites", "list 303", "list 342",
                                              "list 405", "list 602", "list 702", "list 802", "list 247"}));
  // The second 109 also left the setting off, in step with the closed window.
  EXPECT_FALSE(config.Vistas_Ver_Mapa_Miniatura.Valor());
}

TEST_F(ComandosPocket, SystemModalNoticeOfTheRoadDemo) {
  Ejecuta(1511);
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].texto, "Now a On-Road demo will start, using the demo map of Castellon");
  // 0x1000 is the Windows style MB_SYSTEMMODAL alone, with neither an icon nor a choice of
  // buttons.
  EXPECT_EQ(cajas[0].estilo, 0x1000u);
}

TEST_F(ComandosPocket, OtherNumbersGetTheControllersAnswer) {
  // A number that neither the table nor the controller knows comes back as false.
  EXPECT_FALSE(visor->Ejecuta_Comando(424242));
  // Night vision is the controller's: taken there.
  EXPECT_TRUE(visor->Ejecuta_Comando(129));
  // The activity mark is set for numbers that the controller handles too.
  EXPECT_TRUE(visor->Actividad_Reciente);
}

TEST_F(ComandosPocket, AnExceptionIsLoggedWithTheNumberAndThrownOn) {
  // The list hook is a handy place to throw from, since command 802 calls it directly.
  visor->Ganchos_Comandos.Abre_Lista = [](TVisor_LurmaGPSPocket&, int) { throw std::runtime_error("list"); };
  EXPECT_THROW(visor->Ejecuta_Comando(802), std::runtime_error);
  EXPECT_EQ(registro.Con("UEx: EC-"), std::vector<std::string>{"UEx: EC-802"});
  visor->Ganchos_Comandos.Abre_Lista = nullptr;
  Ejecuta(802);
  // The second 802 has no hook and throws nothing, so the log keeps its single line.
  EXPECT_EQ(registro.Con("UEx: EC-").size(), 1u);
}

TEST_F(ComandosPocket, RotationIsAskedInDegreesAndStoredInRadians) {
  visor->Vista.rotacion = 0.5;
  std::u16string inicial;
  Responde_Texto("90", &inicial);
  Ejecuta(116);
  // 0.5 rad is 28.648 degrees, shown as 28.6.
  EXPECT_EQ(inicial, u"28.6");  // 0.5 rad, one decimal
  // The factor is pi / 180, so 90 degrees are stored as about 1.5708.
  EXPECT_DOUBLE_EQ(visor->Vista.rotacion, 90 * 0.017453292519943295);
  EXPECT_EQ(Refrescos(), 1);
  Responde_Texto("45", nullptr, false);
  Ejecuta(116);
  // The cancelled 45 leaves the 90 degrees of the first answer, and no refresh is sent.
  EXPECT_DOUBLE_EQ(visor->Vista.rotacion, 90 * 0.017453292519943295);
  EXPECT_EQ(Refrescos(), 0);
}

TEST_F(ComandosPocket, VariableRingsTakeAtMostTenAndKeepTheCountForNoNumber) {
  struct Caso {
    const char* anillos;
    int esperado;
  };
  // 25 is cut to 10, while 0, a negative number and a text without digits leave the 3 that was set
  // before.
  const Caso casos[] = {{"25", 10}, {"10", 10}, {"4", 4}, {"0", 3}, {"x", 3}, {"-2", 3}};
  for (const Caso& c : casos) {
    // The ring must be off at the start of each round: with it on, 211 would only switch it off,
    // and the two prepared answers would stay unused.
    config.TiempoReal_Usar_Anillo_Variable.Asigna(false);
    config.TiempoReal_Numero_Anillos_Variable.Asigna(3);
    config.TiempoReal_Radio_Anillo_Variable.Asigna(1000.0);
    // Two prompts follow each other and take the answers in this order, first the radius and then
    // the number of rings.
    Responde_Texto("250");
    Responde_Texto(c.anillos);
    Ejecuta(211);
    EXPECT_EQ(config.TiempoReal_Numero_Anillos_Variable.Valor(), c.esperado) << c.anillos;
    EXPECT_DOUBLE_EQ(config.TiempoReal_Radio_Anillo_Variable.Valor(),
                     TUnidades::A_Unidad_Base(250, MAGNITUD_DISTANCIA_CORTA));
    // A refused count does not stop the command: the new radius is stored and the ring goes on
    // with the old number.
    EXPECT_TRUE(config.TiempoReal_Usar_Anillo_Variable.Valor()) << c.anillos;
  }
  // On: switched off without a question.
  Ejecuta(211);
  EXPECT_FALSE(config.TiempoReal_Usar_Anillo_Variable.Valor());
  // Cancelling the radius changes nothing.
  Responde_Texto("7", nullptr, false);
  Ejecuta(211);
  EXPECT_FALSE(config.TiempoReal_Usar_Anillo_Variable.Valor());
  EXPECT_DOUBLE_EQ(config.TiempoReal_Radio_Anillo_Variable.Valor(),
                   TUnidades::A_Unidad_Base(250, MAGNITUD_DISTANCIA_CORTA));
  // Each prepared answer was used, so each prompt came up. After the cancelled radius no answer
  // for the count had been prepared, as that question is not asked.
  EXPECT_EQ(script.unused(), 0u);
}

TEST_F(ComandosPocket, FixedRingSetsTheHeadingParallelsForThisRunOnly) {
  // The steps below rely on the ring being on by default: the first 212 switches it off, and only
  // the next asks for a radius.
  ASSERT_TRUE(config.TiempoReal_Usar_Anillo_Fijo.Valor());
  Ejecuta(212);
  EXPECT_FALSE(config.TiempoReal_Usar_Anillo_Fijo.Valor());
  EXPECT_FALSE(config.TiempoReal_Usar_Paralelas_Proa.Valor());
  Responde_Texto("120");
  Ejecuta(212);
  EXPECT_TRUE(config.TiempoReal_Usar_Anillo_Fijo.Valor());
  EXPECT_DOUBLE_EQ(config.TiempoReal_Radio_Anillo_Fijo.Valor(), TUnidades::A_Unidad_Base(120, MAGNITUD_DISTANCIA_CORTA));
  EXPECT_TRUE(config.TiempoReal_Usar_Paralelas_Proa.Valor());
  EXPECT_EQ(entorno.registro("TiempoReal", "Usar_Anillo_Fijo"), "1");
  // The ring is written to the registry and the parallels are not: they change in memory only, so
  // the saved settings do not carry this choice to the next start.
  EXPECT_EQ(entorno.registro("TiempoReal", "Usar_Paralelas_Proa"), "<none>");
  // A cancelled radius leaves the ring off, and the parallels with it.
  Ejecuta(212);
  Responde_Texto("5", nullptr, false);
  Ejecuta(212);
  EXPECT_FALSE(config.TiempoReal_Usar_Anillo_Fijo.Valor());
  EXPECT_FALSE(config.TiempoReal_Usar_Paralelas_Proa.Valor());
}

TEST_F(ComandosPocket, CountdownValuesTakeOneMetreOrMore) {
  const int i = doc.Flota.Crea_Movil(0, DString());
  TDatosMovilMovingMap* movil = doc.Flota.Movil(i);
  ASSERT_NE(movil, nullptr);
  // The countdown commands work on the selected mobile, so one is created and selected first.
  doc.Flota.Selecciona_Movil(movil);
  struct Caso {
    int comando;
    const char* texto;
    bool toma;
  };
  const Caso casos[] = {{2516, "2", true}, {2517, "0.0001", false}, {2518, "12.5", true}, {2517, "abc", false}};
  for (const Caso& c : casos) {
    // Commands 2516, 2517 and 2518 stand for the countdown values 0, 1 and 2.
    const int k = c.comando - 2516;
    // Value 1 is tried twice, so each case starts from zero and not counting down.
    movil->Pon_Odometro(k, 0, false);
    Responde_Texto(c.texto);
    Ejecuta(c.comando);
    // A refused text leaves the zero set above. "abc" reads as 0, and 0.0001 falls under the limit
    // once converted: with kilometres as the unit it is 0.1 m.
    const float esperado = c.toma ? static_cast<float>(TUnidades::A_Unidad_Base(std::atof(c.texto), MAGNITUD_DISTANCIA)) : 0;
    EXPECT_FLOAT_EQ(movil->Valor_Odometro(k), esperado) << c.texto;
    EXPECT_EQ(movil->Odometro_Descontando(k), c.toma) << c.texto;
  }
  // An armed value is disarmed, keeping its number, without a question.
  const float antes = movil->Valor_Odometro(0);
  // Value 0 is still armed from the first case, as no later case touched it.
  Ejecuta(2516);
  EXPECT_FALSE(movil->Odometro_Descontando(0));
  EXPECT_FLOAT_EQ(movil->Valor_Odometro(0), antes);
  EXPECT_EQ(script.unused(), 0u);
}

TEST_F(ComandosPocket, OptionsApplyAChangedDatumAndLanguageAfterwards) {
  // The active waypoint file gets one point in degrees, whose coordinates show whether the datum
  // change was carried out.
  TBalizas* activas = doc.Retorna_Balizas_Activas();
  auto* b = new TBaliza(activas);
  b->Posicion_Baliza = TPuntoCoord(5.0, 45.0);
  activas->Anyade(b);
  const int idioma = IdiomaDefGPS_Global.Idioma();
  config.Coordenadas_Datum.Asigna(0);
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](plat::Hwnd) {
        // Changes the settings while the sheet is open, as its pages would. The command compares
        // them with their earlier values once the sheet has closed.
        config.Coordenadas_Datum.Asigna(10);
        config.General_num_idioma.Asigna(idioma + 1);
        // Nothing is applied while the sheet is open.
        EXPECT_DOUBLE_EQ(b->Posicion_Baliza.x, 5.0);
        EXPECT_EQ(IdiomaDefGPS_Global.Idioma(), idioma);
      })
      .click(plat::kIdOk);
  Ejecuta(501);
  // Either coordinate may move; the test asks only for a shift, not for its size.
  EXPECT_TRUE(b->Posicion_Baliza.x != 5.0 || b->Posicion_Baliza.y != 45.0);
  EXPECT_EQ(IdiomaDefGPS_Global.Idioma(), idioma + 1);
  EXPECT_EQ(Refrescos(), 1);
  // Nothing changed: nothing applied.
  const TPuntoCoord despues = b->Posicion_Baliza;
  script.on_dialog(plat::kPropertySheetNumber).click(plat::kIdOk);
  Ejecuta(501);
  // The second OK finds the same datum as before. Converting again would shift the point a second
  // time, so the coordinates must stay as they are.
  EXPECT_DOUBLE_EQ(b->Posicion_Baliza.x, despues.x);
  EXPECT_DOUBLE_EQ(b->Posicion_Baliza.y, despues.y);
  // The language object is global and would keep the change for the tests that follow.
  IdiomaDefGPS_Global.Cambia_Idioma(idioma);
}

TEST_F(ComandosPocket, MapOffsetMakesTheMapNewUnderAnImpName) {
  auto* mapa = new TMapa(&doc.Cjto_Mapas);
  Calibra_UTM(*mapa, "\\maps\\valle.map", 499000, 4981000, 2000, 10);
  ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(mapa));
  // A freshly added map may already count as new; with the flag cleared, the check further down
  // shows that the command set it.
  mapa->Flags &= ~FLAG_ELEM_NUEVO;
  // The same numbers are entered as in the second round, but Cancel must leave both the flag and
  // the name alone.
  script.on_dialog(159).set_text(ID_DESPLAZAMIENTO_X, "12.5").set_text(ID_DESPLAZAMIENTO_Y, "-4").click(plat::kIdCancel);
  Ejecuta(365);
  EXPECT_EQ(mapa->Flags & FLAG_ELEM_NUEVO, 0u);
  EXPECT_STREQ(mapa->Ruta.Cadena(), "\\maps\\valle.map");
  script.on_dialog(159).set_text(ID_DESPLAZAMIENTO_X, "12.5").set_text(ID_DESPLAZAMIENTO_Y, "-4").click(plat::kIdOk);
  Ejecuta(365);
  EXPECT_EQ(mapa->Flags & FLAG_ELEM_NUEVO, static_cast<uint32_t>(FLAG_ELEM_NUEVO));
  // Only the extension changes, from .map to .imp; folder and name stay.
  EXPECT_STREQ(mapa->Ruta.Cadena(), "\\maps\\valle.imp");
  EXPECT_DOUBLE_EQ(mapa->Offset.x, 12.5);
  EXPECT_DOUBLE_EQ(mapa->Offset.y, -4);
}

TEST_F(ComandosPocket, RouteDownloadWaitsWhileARouteIsEdited) {
  visor->Modo_Lapiz = LAPIZ_EDITA;
  Ejecuta(1003);
  // The command is still taken in edit mode, but no transfer starts. The same number after the
  // return to normal mode starts exactly one, so the refused request was not kept for later.
  EXPECT_EQ(transferencias, 0);
  visor->Modo_Lapiz = LAPIZ_NORMAL;
  Ejecuta(1003);
  EXPECT_EQ(transferencias, 1);
}

}  // namespace
