// What the painted-dialog and touch-menu tests share: the panel tests'
// document and settings, a headless screen of a chosen size and dpi bound
// to the shell (so that memory contexts report the screen's dpi too), the
// command catalogue for labels and states, our templates, a recording sound
// output, and 24-bit BMP files written from a colour function.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/Catalogo_Comandos.h"
#include "paneles_prueba.h"
#include "platform/sound.h"
#include "shell/TEnlaceVentanas.h"
#include "shell/TRecursosShell.h"

// A 24-bit bottom-up BMP of w x h pixels; color(x, y) is 0x00BBGGRR, y from the top.
inline std::string Bmp24(int w, int h, const std::function<uint32_t(int, int)>& color) {
  std::string b = "BM";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
  };
  auto u16 = [&](uint16_t v) {
    b += static_cast<char>(v);
    b += static_cast<char>(v >> 8);
  };
  const int fila = (w * 3 + 3) / 4 * 4;
  u32(static_cast<uint32_t>(54 + fila * h));
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<uint32_t>(w));
  u32(static_cast<uint32_t>(h));
  u16(1);
  u16(24);
  for (int i = 0; i < 6; ++i) u32(0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = color(x, y);
      b += static_cast<char>(c >> 16);
      b += static_cast<char>(c >> 8);
      b += static_cast<char>(c);
    }
    b.append(static_cast<size_t>(fila - w * 3), '\0');
  }
  return b;
}

inline void Escribe_Fichero(const std::string& ruta, const std::string& datos) {
  std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
  std::ofstream(ruta, std::ios::binary) << datos;
}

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
