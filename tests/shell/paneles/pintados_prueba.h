// What the painted-dialog and touch-menu tests share: the panel tests'
// document and settings, a headless screen of a chosen size and dpi bound
// to the shell (so that memory contexts report the screen's dpi too), the
// command catalogue for labels and states, our templates and a recording
// sound output.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/visor/Catalogo_Comandos.h"
#include "graphics/bmp_prueba.h"
#include "paneles_prueba.h"
#include "platform/sound/sound.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"

class EntornoPintados : public EntornoPaneles {
 protected:
  void SetUp() override {
    EntornoPaneles::SetUp();
    Instala_Catalogo_Comandos();
    Registra_Recursos_Shell();
  }
  void TearDown() override {
    Ventana_Dialogo_Actual = 0;
    plat::clear_dialog_templates();
    EntornoPaneles::TearDown();
  }
  // The headless screen (a new one replaces the old).
  void Pantalla(int ancho, int alto, int dpi) {
    enlace.reset();
    ws.reset();
    presenter = std::make_unique<plat::HeadlessPresenter>(plat::ScreenSettings{ancho, alto, dpi});
    ws = std::make_unique<plat::WindowSystem>(*presenter);
    ws->set_step_budget(200000);
    enlace = std::make_unique<TEnlaceVentanas>(*ws);
  }
  std::unique_ptr<plat::HeadlessPresenter> presenter;
  std::unique_ptr<plat::WindowSystem> ws;
  std::unique_ptr<TEnlaceVentanas> enlace;
  plat::RecordingSoundOutput sonido;
  plat::ScopedSoundOutput sonido_activo{sonido};
};
