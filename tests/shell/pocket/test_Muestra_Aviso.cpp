// The application object's notice with the picture viewer installed: a
// picture file opens the viewer under the current dialog window; a second
// notice while it is open changes the shown picture.
#include <gtest/gtest.h>

#include <string>

#include "entorno_pocket.h"
#include "graphics/bmp_prueba.h"
#include "platform/dialogs/ui_script.h"
#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/pocket/Visor_Fotos.h"

namespace {

class AvisoPocket : public EntornoPocket {};

TEST_F(AvisoPocket, PictureNoticeOpensTheViewer) {
  const auto gris = [](int, int) { return 0x808080u; };
  Escribe_Fichero(entorno.documentos.en("ancha.bmp"), Bmp24(460, 230, gris));
  Escribe_Fichero(entorno.documentos.en("cuadrada.bmp"), Bmp24(40, 40, gris));
  const std::string ancha = entorno.documentos.sistema("ancha.bmp"), cuadrada = entorno.documentos.sistema("cuadrada.bmp");
  Instala_Visor_Fotos(*visor);
  Ventana_Dialogo_Actual = principal;
  ui::Script script(true);
  script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  plat::Rect primera, segunda;
  plat::Hwnd propietario = 0;
  script.on_dialog(173).run([&](plat::Hwnd h) {
    ws->window_rect(h, primera);
    propietario = ws->owner(h);
    visor->Muestra_Aviso(nullptr, cuadrada.c_str(), 0, 0);
    ws->pump_until_idle();
    ws->window_rect(h, segunda);
    ws->send(h, plat::kWmLButtonDown, 0, 0);
  });
  visor->Muestra_Aviso(nullptr, ancha.c_str(), 0, 0);
  EXPECT_EQ(propietario, principal);
  EXPECT_EQ(primera.right - primera.left, 230);
  EXPECT_EQ(primera.bottom - primera.top, 115);
  EXPECT_EQ(segunda.right - segunda.left, 50);
  EXPECT_EQ(script.opened().size(), 1u);
  EXPECT_FALSE(Foto_Abierta());
  // No text: nothing opens.
  visor->Muestra_Aviso(nullptr, nullptr, 0, 0);
  EXPECT_EQ(script.opened().size(), 1u);
}

}  // namespace
