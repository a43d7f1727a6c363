// The palette colour chooser: initial selection, OK and Cancel, and the
// rows it draws.
#include <gtest/gtest.h>

#include <string>

#include "graphics/values/TColorIG.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui_script.h"
#include "platform/dialogs/views.h"
#include "platform/ventanas_prueba.h"
#include "platform/windows/draw.h"
#include "shell/dialogos/Dialogo_Color.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"
#include "support/paleta_guardada.h"

namespace {

using plat::Hwnd;

// Opens the colour chooser, dialog 152, from a script over a fixed palette of six entries and
// checks its rows, its result and its drawing. The steps are queued before Dialogo_Color is
// called, and they read or select rows while the dialog is open. Passing a flag pointer adds an
// automatic row at the top, which moves each palette colour down by one. kFuera matches no palette
// entry, so it shows when a colour was left alone.
constexpr uint32_t kRojo = 0x0000FF, kVerde = 0x00FF00, kFuera = 0x123456;

class DialogoColor : public PantallaPrueba {
 protected:
  DialogoColor() : enlace(ws) {
    Registra_Recursos_Shell();
    Ventana_Dialogo_Actual = make(0, 0, 240, 320);
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
    TColorIG::Define_Paleta("000000,FFFFFF,FF0000,00FF00,0000FF,FF0000");
    // Reads the palette back instead of repeating the text above, so the tests compare with the
    // values the palette really gives.
    for (int i = 0; i < TColorIG::Numero_Paleta(); ++i) paleta.push_back(TColorIG::Color_Paleta(i).Valor());
  }
  ~DialogoColor() override {
    Ventana_Dialogo_Actual = 0;
    plat::clear_dialog_templates();
  }
  // Gives the first match, which matters because one colour stands in the palette twice, at 2 and
  // 5; -1 when there is none.
  int Indice(uint32_t color) const {
    for (size_t i = 0; i < paleta.size(); ++i)
      if (paleta[i] == color) return static_cast<int>(i);
    return -1;
  }
  TEnlaceVentanas enlace;
  ui::Script script{true};
  std::vector<uint32_t> paleta;
  // As a member it is built before the constructor's body redefines the palette, and destroyed
  // after the destructor's body.
  PaletaGuardada guardada;
};

TEST_F(DialogoColor, InitialSelectionFollowsTheFlagThenTheFirstEqualColour) {
  ASSERT_EQ(paleta.size(), 6u);
  ASSERT_GE(Indice(kRojo), 0);
  struct Caso {
    uint32_t color;
    int automatico;  // -1: no pointer
    int seleccion;
  } casos[] = {
      {kRojo, -1, Indice(kRojo)},
      {paleta[2], -1, 2},  // the colour stands twice: its first row
      {kFuera, -1, -1},
      {kFuera, 1, 0},
      {kVerde, 0, Indice(kVerde) + 1},
      {kVerde, 1, 0},
  };
  // With a flag pointer, green, at palette index 3, is selected at row 4 when the flag is false; a
  // true flag selects row 0 whatever the colour.
  for (const Caso& c : casos) {
    // -2 is neither a row nor the -1 of no selection, so a step that never ran cannot pass for a
    // result.
    int seleccion = -2, filas = 0;
    script.on_dialog(152)
        .run([&](Hwnd h) {
          seleccion = plat::list_view(h, ID_COLOR_LISTA)->selection();
          filas = plat::list_view(h, ID_COLOR_LISTA)->count();
        })
        .click(plat::kIdCancel);
    uint32_t color = c.color;
    bool flag = c.automatico == 1;
    EXPECT_FALSE(Dialogo_Color(color, c.automatico < 0 ? nullptr : &flag));
    EXPECT_EQ(seleccion, c.seleccion) << std::hex << c.color << " " << c.automatico;
    EXPECT_EQ(filas, 6 + (c.automatico < 0 ? 0 : 1));
    EXPECT_EQ(color, c.color);  // Cancel keeps it
  }
}

TEST_F(DialogoColor, OkStoresTheChosenRowAndKeepsOpenWithoutOne) {
  struct Caso {
    int automatico;  // -1: no pointer
    int fila;        // -1: none selected at OK
    uint32_t color;
    bool flag;
  } casos[] = {
      {-1, 4, paleta[4], false},
      {0, 0, kFuera, true},  // the automatic row keeps the colour
      {1, 3, paleta[2], false},
  };
  // Row 3 under the automatic row means palette index 2; without that row, row 4 is index 4.
  for (const Caso& c : casos) {
    script.on_dialog(152)
        .run([&](Hwnd h) { plat::list_view(h, ID_COLOR_LISTA)->set_selection(c.fila); })
        .click(plat::kIdOk);
    uint32_t color = kFuera;
    bool flag = c.automatico == 1;
    ASSERT_TRUE(Dialogo_Color(color, c.automatico < 0 ? nullptr : &flag));
    EXPECT_EQ(color, c.color) << c.fila;
    if (c.automatico >= 0) {
      EXPECT_EQ(flag, c.flag) << c.fila;
    }
  }
  // Nothing selected: OK does nothing.
  script.on_dialog(152).click(plat::kIdOk).expect_open().click(plat::kIdCancel);
  uint32_t color = kFuera;
  EXPECT_FALSE(Dialogo_Color(color));
  EXPECT_EQ(color, kFuera);
}

TEST_F(DialogoColor, RowsAreDrawnWhiteOrSelectedWithTheirSwatch) {
  std::vector<plat::ColorRef> margen, muestra;
  script.on_dialog(152)
      .run([&](Hwnd h) {
        // The rows must be painted before their pixels are read from the screen.
        ws.pump_until_idle();
        plat::Rect lista;
        ws.window_rect(plat::dialog_item(h, ID_COLOR_LISTA), lista);
        plat::ListView* v = plat::list_view(h, ID_COLOR_LISTA);
        plat::DeviceContext* dc = plat::gdi().get_screen_dc();
        for (int fila = 0; fila < 3; ++fila) {
          const plat::Rect r = v->item_rect(fila);
          // Row rectangles are relative to the list, so the list's screen position is added; the
          // middle height keeps clear of the row's edges.
          const int32_t y = lista.top + (r.top + r.bottom) / 2;
          margen.push_back(plat::gdi().get_pixel(dc, lista.left + r.left + 4, y));
          muestra.push_back(plat::gdi().get_pixel(dc, lista.left + r.left + 40, y));
        }
        plat::gdi().release_dc(nullptr, dc);
      })
      .click(plat::kIdCancel);
  uint32_t color = paleta[1];  // white: row 1 selected
  EXPECT_FALSE(Dialogo_Color(color));
  ASSERT_EQ(margen.size(), 3u);
  // The screen keeps 5-6-5 bits of the channels.
  auto pantalla = [](uint32_t c) { return c & 0xF8FCF8u; };
  EXPECT_EQ(margen[0], pantalla(0xFFFFFFu));
  EXPECT_EQ(margen[1], pantalla(0x770000u));
  EXPECT_EQ(margen[2], pantalla(0xFFFFFFu));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(muestra[static_cast<size_t>(i)], pantalla(paleta[static_cast<size_t>(i)])) << i;
}

TEST_F(DialogoColor, RegisteringTheResourcesInstallsThePaletteChooser) {
  script.on_dialog(152).click(plat::kIdCancel);
  uint32_t color = kRojo;
  EXPECT_FALSE(Dialogo_Color(color));
  ASSERT_EQ(script.opened().size(), 1u);
  EXPECT_EQ(script.opened()[0].number, 152);
  Pon_Elector_Color(nullptr);
  EXPECT_FALSE(Dialogo_Color(color));  // no chooser: cancelled without a dialog
  // Still one dialog: the second call returned false without opening any.
  EXPECT_EQ(script.opened().size(), 1u);
}

}  // namespace
