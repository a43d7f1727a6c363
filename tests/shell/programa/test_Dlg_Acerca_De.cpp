// Dialog 103 as the splash: the picture and the version text in bold over it.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>

#include "entorno_arranque.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/draw.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/programa/Dlg_Acerca_De.h"

namespace {

class Splash : public EntornoArranque {
 protected:
  void Abre(int dpi) {
    Copia_Programa(programa);
    anterior = plat::program_folder();
    plat::set_program_folder(programa);
    presentador = std::make_unique<plat::HeadlessPresenter>(plat::ScreenSettings{240 * dpi / 96, 320 * dpi / 96, dpi});
    ws = std::make_unique<plat::WindowSystem>(*presentador);
    enlace = std::make_unique<TEnlaceVentanas>(*ws);
    ws->set_step_budget(10000);
    plat::register_dialog_templates({Plantilla_Acerca_De()});
    Muestra_Splash(splash);
    ws->pump_until_idle();
  }
  void TearDown() override {
    if (ws) Cierra_Splash(splash);
    enlace.reset();
    ws.reset();
    presentador.reset();
    plat::set_program_folder(anterior);
    plat::clear_dialog_templates();
  }
  // Dark pixels in a rectangle of the screen.
  int Oscuros(int l, int t, int r, int b) {
    plat::DeviceContext* dc = ws->get_dc(0);
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) {
        const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
        n += (c & 0xFF) < 60 && ((c >> 8) & 0xFF) < 60 && ((c >> 16) & 0xFF) < 60;
      }
    ws->release_dc(0, dc);
    return n;
  }

  std::string anterior;
  std::unique_ptr<plat::HeadlessPresenter> presentador;
  std::unique_ptr<plat::WindowSystem> ws;
  std::unique_ptr<TEnlaceVentanas> enlace;
  plat::Hwnd splash = 0;
};

}  // namespace

TEST_F(Splash, At192DpiTheVersionIsDrawnInBoldAt160By100) {
  Abre(192);
  ASSERT_NE(splash, 0u);
  plat::Rect r;
  ws->window_rect(splash, r);
  const plat::Point o = ws->client_to_screen(splash, plat::Point{0, 0});
  // "Version 2.72" at 34 px: its ink starts at (160, 100) of the client area.
  const int texto = Oscuros(o.x + 160, o.y + 100, o.x + 360, o.y + 134);
  EXPECT_GT(texto, 600) << "bold strokes of about 4 px";
  EXPECT_EQ(Oscuros(o.x + 120, o.y + 60, o.x + 400, o.y + 98), 0) << "nothing above the text";
  EXPECT_EQ(Oscuros(o.x + 100, o.y + 100, o.x + 158, o.y + 134), 0) << "nothing left of it";
  EXPECT_EQ(plat::item_text(splash, ID_ACERCA_VERSION), u"Version 2.72");
  EXPECT_EQ(plat::item_text(splash, ID_ACERCA_TITULO), u"LurmaPocket");
  // The system line names this platform and its kernel's version.
  utsname u;
  ASSERT_EQ(uname(&u), 0);
  std::u16string sistema;
  for (const char* c : {"System: ", static_cast<const char*>(u.sysname), " ", static_cast<const char*>(u.release)})
    for (; *c; ++c) sistema += static_cast<char16_t>(*c);
  EXPECT_EQ(plat::item_text(splash, ID_ACERCA_SISTEMA), sistema);
}

// The road sketch of the program folder is stretched over the client area
// (its light ground and its orange roads), the texts over it.
TEST_F(Splash, ThePictureOfTheProgramFolderFillsTheClientArea) {
  Abre(96);
  ASSERT_NE(splash, 0u);
  plat::Rect c;
  ws->client_rect(splash, c);
  const plat::Point o = ws->client_to_screen(splash, plat::Point{0, 0});
  plat::DeviceContext* dc = ws->get_dc(0);
  int suelo = 0, carretera = 0;
  for (int y = 0; y < c.bottom; ++y)
    for (int x = 0; x < c.right; ++x) {
      const plat::ColorRef p = plat::gdi().get_pixel(dc, o.x + x, o.y + y);
      // Near the colours (the screen may hold fewer bits a channel).
      auto cerca = [p](plat::ColorRef c) {
        for (int k = 0; k < 24; k += 8)
          if (std::abs(static_cast<int>((p >> k) & 0xFF) - static_cast<int>((c >> k) & 0xFF)) > 8) return false;
        return true;
      };
      suelo += cerca(0x00D6E8EC);
      carretera += cerca(0x003C8CE8);
    }
  ws->release_dc(0, dc);
  const int area = c.right * c.bottom;
  EXPECT_GT(suelo, area / 2);
  EXPECT_GT(carretera, area / 40);
}

TEST_F(Splash, ATapEndsIt) {
  Abre(96);
  ASSERT_NE(splash, 0u);
  const plat::Point o = ws->client_to_screen(splash, plat::Point{20, 20});
  ws->inject_mouse(plat::WindowSystem::MouseAction::down, o.x, o.y);
  ws->pump_until_idle();
  EXPECT_FALSE(ws->is_window(splash));
}
