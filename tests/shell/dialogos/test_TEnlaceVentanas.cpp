/*
 * Checks that code written against plat::gdi() and Servicios_Vista() reaches the windows of a
 * headless window system once a TEnlaceVentanas has been built over it. The tests draw, post and
 * query through those global services, then look at the outcome from the other side: screen
 * pixels, messages received by the window handlers, or window state. Posted messages and paints
 * wait for ws.pump_until_idle(), so a check on their effect has to come after a pump, except where
 * a paint is forced at once.
 */
#include <gtest/gtest.h>

#include "graphics/IDC.h"
#include "graphics/IDC_VidavaVOR.h"
#include "platform/ventanas_prueba.h"
#include "platform/windows/display_power.h"
#include "shell/dialogos/TAhorroPantalla.h"
#include "shell/dialogos/TEnlaceVentanas.h"

namespace {

using plat::Hwnd;

class EnlaceVentanas : public PantallaPrueba {
 protected:
  EnlaceVentanas() : PantallaPrueba(plat::ScreenSettings{480, 640, 192}), enlace(ws) {}
  // A null window in release_dc goes with a context of the whole screen, so x and y are screen
  // coordinates.
  plat::ColorRef pixel(int32_t x, int32_t y) {
    plat::DeviceContext* dc = plat::gdi().get_screen_dc();
    const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
    plat::gdi().release_dc(nullptr, dc);
    return c;
  }
  TEnlaceVentanas enlace;
};

// A device over whatever context it is given.
class IDCPrueba : public IDC {
 public:
  void Retorna_Tamanyo(int& ancho, int& alto) const override {
    ancho = 100;
    alto = 100;
  }
};

TEST_F(EnlaceVentanas, GraphicsCodeDrawsIntoWindowsUnchanged) {
  const Hwnd h = make(100, 200, 50, 40);
  ws.pump_until_idle();
  {
    IDCPrueba idc;
    idc.Asigna_Ventana(plat::window_pointer(h));  // the window's context
    // 248 is 0xF8, a multiple of 8, so a 5-bit channel holds it exactly. Blue sits in the high
    // byte of a ColorRef, hence 0xF80000 below, and the window's (0, 0) is the screen's (100,
    // 200).
    idc.Pinta_Pixel(0, 0, TColorIG(0, 0, 248));
  }
  EXPECT_EQ(pixel(100, 200), 0xF80000u);

  // A paint's context taken by Empuja_DC draws at the window's origin and
  // within its invalidated part only.
  handlers[plat::kWmPaint] = [&](Hwnd w, uintptr_t, intptr_t) {
    plat::PaintInfo paint;
    IDCPrueba idc;
    idc.Empuja_DC(ws.begin_paint(w, paint));
    // Runs past both edges on purpose: x from -10 to 59 in a 50-pixel window with columns 0 to 19
    // invalidated. Just screen columns 100 to 119 may turn red.
    for (int x = -10; x < 60; ++x) idc.Pinta_Pixel(x, 5, TColorIG(248, 0, 0));
    idc.Recupera_DC();
    ws.end_paint(w, paint);
    return 0;
  };
  const plat::Rect part{0, 0, 20, 40};
  ws.invalidate(h, &part);
  ws.pump_until_idle();
  EXPECT_EQ(pixel(99, 205), 0u);
  EXPECT_EQ(pixel(100, 205), 0x0000F8u);
  EXPECT_EQ(pixel(119, 205), 0x0000F8u);
  EXPECT_EQ(pixel(120, 205), 0u);

  EXPECT_EQ(plat::gdi().device_caps(plat::gdi().get_screen_dc(), plat::kCapLogPixelsX), 192);
}

TEST_F(EnlaceVentanas, PostsAndDialogItemsReachTheWindows) {
  const Hwnd dialog = make(0, 0, 100, 100);
  const Hwnd item = make(5, 5, 20, 20, dialog, 0, "rec", 1012);
  EXPECT_TRUE(plat::gdi().post_message(plat::window_pointer(dialog), plat::kWmUser + 1, 2, 3));
  ws.pump_until_idle();
  ASSERT_EQ(of(plat::kWmUser + 1).size(), 1u);
  EXPECT_TRUE(plat::gdi().show_dialog_item(plat::window_pointer(dialog), 1012, false));
  EXPECT_FALSE(ws.is_visible(item));
  EXPECT_FALSE(plat::gdi().show_dialog_item(plat::window_pointer(dialog), 1013, true));
  ws.destroy_window(dialog);
  // The old pointer value no longer names a window, so the post is refused instead of being
  // queued.
  EXPECT_FALSE(plat::gdi().post_message(plat::window_pointer(dialog), plat::kWmUser, 0, 0));
}

TEST_F(EnlaceVentanas, MapViewServicesAnswerFromTheWindowsAndTheDisplay) {
  const Hwnd h = make(0, 0, 480, 560);
  ws.pump_until_idle();
  int32_t ancho = 0, alto = 0;
  ASSERT_TRUE(Servicios_Vista().Area_Cliente(plat::window_pointer(h), ancho, alto));
  EXPECT_EQ(ancho, 480);
  EXPECT_EQ(alto, 560);
  EXPECT_FALSE(Servicios_Vista().Area_Cliente(plat::window_pointer(0xBAD), ancho, alto));
  received.clear();
  Servicios_Vista().Invalida(plat::window_pointer(h), false);
  EXPECT_TRUE(of(plat::kWmPaint).empty());
  // No pump in between: Invalida leaves the paint pending and Actualiza delivers it before
  // returning.
  Servicios_Vista().Actualiza(plat::window_pointer(h));  // painted now
  EXPECT_EQ(of(plat::kWmPaint).size(), 1u);

  // The display power state is global, so it is reset before and after to keep tests independent.
  plat::display_power().reset();
  EXPECT_TRUE(Servicios_Vista().Pantalla_Encendida());
  Ahorro_Pantalla.Apaga();
  EXPECT_FALSE(Servicios_Vista().Pantalla_Encendida());
  Ahorro_Pantalla.Enciende();
  EXPECT_TRUE(Servicios_Vista().Pantalla_Encendida());
  plat::display_power().reset();
}

}  // namespace
