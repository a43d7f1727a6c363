/*
 * Exercises the shell wrappers, which call through the function pointers in the global table
 * Librerias_Shell. The fixture builds a TEnlaceVentanas and then saves the table; tests set single
 * pointers to null to see what a wrapper does without its function, and the destructor puts the
 * saved table back. The remaining tests run the bound functions against a headless screen: tap and
 * hold on a fake clock, storage cards from temporary folders, and menu bars built from resources.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/ajustes/TDirectoriosMapas.h"
#include "platform/carpeta_temporal.h"
#include "platform/dialogs/command_bar.h"
#include "platform/ventanas_prueba.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TLibreriasShell.h"

namespace {

using plat::Hwnd;

// The copy in guardadas is taken in the constructor body, after enlace has been built. Tests may
// therefore null entries of Librerias_Shell freely, as the destructor restores them. Storage cards
// are global too and are emptied at the end.
class LibreriasShell : public PantallaPrueba {
 protected:
  LibreriasShell() : enlace(ws) {
    guardadas = Librerias_Shell;
    // Starts with the keyboard hidden, so that a test which finds it shown knows its own call did
    // it.
    plat::sip_show(false);
  }
  ~LibreriasShell() override {
    Librerias_Shell = guardadas;
    plat::set_storage_cards({});
  }
  uint32_t ex_style(Hwnd h) { return static_cast<uint32_t>(ws.get_long(h, plat::WindowSystem::Field::ex_style)); }
  uint32_t style(Hwnd h) { return static_cast<uint32_t>(ws.get_long(h, plat::WindowSystem::Field::style)); }

  TEnlaceVentanas enlace;
  TLibreriasShell guardadas;
};

TEST_F(LibreriasShell, BindingTakesOurLayerButNoMenuBar) {
  EXPECT_TRUE(Librerias_Shell.enlazado);
  EXPECT_TRUE(Hay_Tarjetas_Flash());  // so the main window lays out as on a Pocket PC
  const Hwnd h = make(10, 10, 100, 100);
  EXPECT_TRUE(Dialogo_Boton_Done(h, SHDB_SHOW));
  EXPECT_EQ(ex_style(h) & plat::kWsExCaptionOkButton, plat::kWsExCaptionOkButton);
  EXPECT_TRUE(Preferencia_Teclado(h, plat::kSipUp));
  plat::SipInfo info;
  ASSERT_TRUE(Info_Teclado(info));
  EXPECT_EQ(info.flags, 1u);
  // With the keyboard up, the visible desktop of the 320-pixel-high screen ends where the keyboard
  // begins.
  EXPECT_EQ(info.visible_desktop.bottom, 320 - plat::kSipHeight);
  // A preference value that is not known is refused.
  EXPECT_FALSE(Preferencia_Teclado(h, 7));
  EXPECT_TRUE(Inicia_Dialogo_Shell({plat::kShidifSizeDlgFullScreen, h}));
  plat::Rect r;
  ws.window_rect(h, r);
  // The window was made 100 by 100 at (10, 10); the full-screen flag stretches it over the 240 by
  // 320 screen.
  EXPECT_EQ(r.right, 240);
  EXPECT_EQ(r.bottom, 320);
  EXPECT_TRUE(Pantalla_Completa_Shell(h, 0x2));
  EXPECT_EQ(style(h) & (plat::kWsPopup | plat::kWsVisible), plat::kWsPopup | plat::kWsVisible);
  EXPECT_TRUE(Asocia_Tecla_Aplicacion(0xC1, h));
  EXPECT_EQ(plat::app_key_window(0xC1), h);
  EXPECT_FALSE(Crea_Barra_Menu(nullptr));
  EXPECT_EQ(Cambio_Configuracion_Shell(h, 0, 0, nullptr), 0);
}

TEST_F(LibreriasShell, EachMissingFunctionFallsBack) {
  const Hwnd h = make(0, 0, 50, 50, 0, plat::kWsCaption);
  Librerias_Shell.SHDoneButton = nullptr;
  EXPECT_TRUE(Dialogo_Boton_Done(h, SHDB_SHOW));
  // Without SHDoneButton the wrapper still succeeds by changing the extended style itself: the OK
  // button bit is set on show and cleared on hide.
  EXPECT_EQ(ex_style(h), plat::kWsExCaptionOkButton);
  EXPECT_TRUE(Dialogo_Boton_Done(h, SHDB_HIDE));
  EXPECT_EQ(ex_style(h), 0u);

  Librerias_Shell.SHSipPreference = nullptr;
  EXPECT_TRUE(Preferencia_Teclado(h, plat::kSipUp));
  EXPECT_TRUE(plat::sip_shown());
  EXPECT_TRUE(Preferencia_Teclado(h, plat::kSipDown));
  EXPECT_FALSE(plat::sip_shown());
  // The fallback tells up from down and rejects other values, just as the bound function does.
  EXPECT_FALSE(Preferencia_Teclado(h, 2));

  Librerias_Shell.SHInitDialog = nullptr;
  EXPECT_FALSE(Inicia_Dialogo_Shell({plat::kShidifDoneButton, h}));

  Librerias_Shell.SHFullScreen = nullptr;
  EXPECT_FALSE(Pantalla_Completa_Shell(h, 0x2));
  // The call reports false, yet the style ends as 0x80000000 | 0x10000000, popup and visible, with
  // nothing left of the caption style the window was made with.
  EXPECT_EQ(style(h), 0x90000000u);

  Librerias_Shell.SHRecognizeGesture = nullptr;
  EXPECT_EQ(Reconoce_Gesto({20, h, {5, 5}, SHRG_RETURNCMD_NOTIFYPARENT}), 0);

  Librerias_Shell.SHSetAppKeyWndAssoc = nullptr;
  EXPECT_FALSE(Asocia_Tecla_Aplicacion(0xC2, h));

  CarpetaTemporal carpeta;
  // A real card folder is configured first, so the empty answers below come from the missing
  // function and not from a lack of cards.
  plat::set_storage_cards({carpeta.ruta()});
  Librerias_Shell.FindFirstFlashCard = nullptr;
  EXPECT_FALSE(Hay_Tarjetas_Flash());
  plat::FlashCardData datos;
  EXPECT_EQ(Primera_Tarjeta(datos), 0u);
  Vector<DString> nombres(4, 4, true);
  Lista_Tarjetas(nombres);
  EXPECT_EQ(nombres.Numero(), 0);

  Librerias_Shell.GetSystemPowerStatusEx = nullptr;
  plat::PowerStatus estado;
  EXPECT_FALSE(Estado_Energia(estado, true));
}

TEST_F(LibreriasShell, TapAndHoldIsTheContextMenuGesture) {
  ASSERT_NE(make(20, 20, 100, 100), 0u);
  ws.pump_until_idle();
  int recognised = -1;
  handlers[plat::kWmLButtonDown] = [&](Hwnd w, uintptr_t, intptr_t l) {
    // The recogniser runs inside the button-down handler and waits there, so its result is ready
    // once the pump returns. The point comes from lparam, in the window's coordinates.
    recognised = Reconoce_Gesto({20, w, plat::lparam_point(l), SHRG_RETURNCMD_NOTIFYPARENT});
    return 0;
  };
  // Nothing else moves the clock while the recogniser waits, so the hook advances it 50 ms
  // whenever the system is idle. The exact comparison with hold_time_ms() needs a hold time that
  // is a whole number of these steps.
  ws.set_idle_hook([&] { fake_clock.advance_ms(50); });
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, 50, 50);
  const uint32_t start = fake_clock.tick_ms();
  ws.pump_until_idle();
  EXPECT_EQ(recognised, GN_CONTEXTMENU);
  EXPECT_EQ(fake_clock.tick_ms() - start, plat::hold_time_ms());

  // Released within the hold time: no gesture.
  handlers[plat::kWmLButtonDown] = [&](Hwnd w, uintptr_t, intptr_t l) {
    // The release is injected before the recogniser starts, so it is already there when the wait
    // begins.
    ws.inject_mouse(plat::WindowSystem::MouseAction::up, 50, 50);
    recognised = Reconoce_Gesto({20, w, plat::lparam_point(l), SHRG_RETURNCMD_NOTIFYPARENT});
    return 0;
  };
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, 50, 50);
  ws.pump_until_idle();
  EXPECT_EQ(recognised, 0);
  // The hook captures the fixture, so it is removed before the test ends.
  ws.set_idle_hook(nullptr);
}

TEST_F(LibreriasShell, StorageCardsAreTheConfiguredFoldersThatExist) {
  CarpetaTemporal a, b;
  // Three entries give two cards: the folder that does not exist is skipped, and the trailing
  // slash does not end up in the name.
  plat::set_storage_cards({a.ruta(), a.en("missing"), b.ruta() + "/"});
  Vector<DString> nombres(4, 4, true);
  Lista_Tarjetas(nombres);
  ASSERT_EQ(nombres.Numero(), 2);
  // The listed names lack the leading backslash that sistema() has, so it is added before
  // comparing.
  EXPECT_EQ(std::string("\\") + nombres[0].Cadena(), a.sistema());
  EXPECT_EQ(std::string("\\") + nombres[1].Cadena(), b.sistema());
  // The map folders take them as "\" + name.
  plat::set_storage_cards({});
  Vector<DString> ninguno(4, 4, true);
  Lista_Tarjetas(ninguno);
  EXPECT_EQ(ninguno.Numero(), 0);
}

}  // namespace

namespace {

TEST_F(LibreriasShell, MenuBarFromOurResources) {
  const Hwnd main = make(0, 0, 240, 320);
  // The record is both input and output: it carries its own size (36), the parent, the bar's
  // resource (117), the bitmap (105) and the image count (5), and hwndMB receives the new bar.
  TInfoBarraMenu datos{36, main, 0, 117, nullptr, 105, 5};
  ASSERT_TRUE(Crea_Barra_Menu(&datos));
  const Hwnd barra = datos.hwndMB;
  ASSERT_TRUE(plat::is_command_bar(barra));
  EXPECT_EQ(ws.parent(barra), main);
  plat::Rect r;
  ws.window_rect(barra, r);
  EXPECT_EQ(r.bottom, 320);
  EXPECT_EQ(r.bottom - r.top, plat::command_bar_height());
  EXPECT_EQ(plat::bar_image_count(barra), 5);
  // The image belongs to the command and not to the button's position: the first button shows
  // image 1, and 40077 and 40126 share image 2.
  const struct {
    int32_t command, image;
  } botones[] = {{40070, 1}, {40071, 0}, {40109, 3}, {40077, 2}, {40126, 2}, {40074, 4}};
  // An assertion, because the loop below reads six buttons by index.
  ASSERT_EQ(plat::bar_button_count(barra), 6);
  for (int i = 0; i < 6; ++i) {
    plat::ToolbarButton b;
    plat::bar_button(barra, i, b);
    EXPECT_EQ(b.command, botones[i].command) << i;
    EXPECT_EQ(b.image, botones[i].image) << i;
    EXPECT_EQ(b.state, plat::kTbStateEnabled) << i;
  }
  // Fewer images asked for than the bitmap has: only those.
  TInfoBarraMenu pocas{36, main, 0, 117, nullptr, 105, 2};
  ASSERT_TRUE(Crea_Barra_Menu(&pocas));
  EXPECT_EQ(plat::bar_image_count(pocas.hwndMB), 2);
  // The extra bars' resource: no buttons, no images.
  TInfoBarraMenu extra{36, main, 0, 128, nullptr, 0, 0};
  ASSERT_TRUE(Crea_Barra_Menu(&extra));
  EXPECT_EQ(plat::bar_button_count(extra.hwndMB), 0);
  EXPECT_EQ(plat::bar_image_count(extra.hwndMB), 0);
  // No bar: another record size, an unknown resource, a dead parent, no shell.
  const TInfoBarraMenu malas[] = {{35, main, 0, 117, nullptr, 105, 5},
                                  {36, main, 0, 999, nullptr, 105, 5},
                                  {36, 0xDEAD, 0, 117, nullptr, 105, 5}};
  // Iterates over copies, since the call takes a pointer to a record it can write to; after a
  // refusal hwndMB must still be 0.
  for (TInfoBarraMenu m : malas) {
    EXPECT_FALSE(Crea_Barra_Menu(&m)) << m.cbSize << " " << m.nToolBarId;
    EXPECT_EQ(m.hwndMB, 0u);
  }
  Librerias_Shell.SHCreateMenuBar = nullptr;
  // The same values as the record that succeeded at the top, so the null function pointer alone
  // explains the failure.
  TInfoBarraMenu sin_shell{36, main, 0, 117, nullptr, 105, 5};
  EXPECT_FALSE(Crea_Barra_Menu(&sin_shell));
}

}  // namespace
