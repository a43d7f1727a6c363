// The main window on the headless screen: the pocket environment's
// application object and document handed to a real TVentanaPrincipal made
// as start-up makes it (InitInstance), with the shipped command lists in
// the test's program folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "entorno_pocket.h"
#include "platform/command_bar.h"
#include "platform/ui.h"
#include "shell/TLibreriasShell.h"
#include "shell/pocket/TVentanaMapaTotal.h"
#include "shell/pocket/TVentanaPrincipal.h"

class EntornoPrincipal : public EntornoPocket {
 protected:
  void SetUp() override {
    EntornoPocket::SetUp();
    // The global lists keep the path of their first load: this test's folder.
    for (const char* nombre : {"MenuPPC", "ButtonsPPC", "Buttons2PPC", "Buttons3PPC", "KeysPPC"}) {
      const std::string lgd = std::string(nombre) + ".lgd";
      std::filesystem::copy_file(std::string(LURMA_PROGRAM_FOLDER "/") + lgd, entorno.programa.en(lgd),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    Comandas_MenuPPC.Fichero = "MenuPPC.lgp";
    Comandas_ButtonsPPC.Fichero = "ButtonsPPC.lgp";
    Comandas_Buttons2PPC.Fichero = "Buttons2PPC.lgp";
    Comandas_Buttons3PPC.Fichero = "Buttons3PPC.lgp";
    Comandas_KeysPPC.Fichero = "KeysPPC.lgp";
    Antes_De_Crear();
    plat::headless_ui().clear();
    // The real map view replaces the fixture's recording one.
    ws->destroy_window(ventana_vista);
    Crea();
    ventana_vista = ventana->Mapa.Ventana;
  }
  void TearDown() override {
    if (ventana && ws->is_window(ventana->Ventana)) ws->destroy_window(ventana->Ventana);
    ventana.reset();
    Ventana_Mapa_Total.Cierra();
    Ventana_Mapa_Total.Aplicacion = nullptr;
    if (visor) {
      visor->Ganchos = TGanchosPocket{};
      visor->Ganchos_Comandos = TVisor_LurmaGPSPocket::TGanchosComandos{};
    }
    EntornoPocket::TearDown();
  }
  // What a test changes before the window is made.
  virtual void Antes_De_Crear() {}

  void Crea() {
    ventana = std::make_unique<TVentanaPrincipal>();
    ventana->Pon_Aplicacion(visor.get(), &doc);
    ventana->Etapa_Dos = [this](TVentanaPrincipal& p) {
      visor->Asigna_Ventana(p.Mapa.Ventana);
      doc.Pon_Ventanas(p.Ventana, 0, ws->queue());
    };
    ASSERT_TRUE(ventana->InitInstance(1, u""));
    if (bombea) ws->pump_until_idle();
  }

  // Client rectangle of a child of the main window, in its coordinates.
  plat::Rect Rect(plat::Hwnd h) const {
    plat::Rect r;
    ws->window_rect(h, r);
    return r;
  }
  int Alto(plat::Hwnd h) const {
    const plat::Rect r = Rect(h);
    return r.bottom - r.top;
  }
  void Comando(uintptr_t id) {
    ws->send(ventana->Ventana, plat::kWmCommand, id, 0);
    ws->pump_until_idle();
  }
  void Envia(uint32_t mensaje, uintptr_t w = 0, intptr_t l = 0) {
    ws->send(ventana->Ventana, mensaje, w, l);
    ws->pump_until_idle();
  }
  // A tool-bar notification of a menu-bar button (pressed or released).
  void Notifica(int32_t boton, uint32_t codigo) {
    plat::NotifyToolbar n;
    n.header.from = ventana->Barra_Menu;
    n.header.code = codigo;
    n.item = boton;
    ws->send(ventana->Ventana, plat::kWmNotify, 0, reinterpret_cast<intptr_t>(&n));
  }
  // Writes a user list (".lgp") into the program folder.
  void Escribe_Lista(const char* fichero, TVectorComandas& lista) {
    ASSERT_TRUE(lista.Guarda(entorno.programa.en(fichero).c_str()));
  }
  std::vector<int32_t> Comandos_Barra(plat::Hwnd barra) const {
    std::vector<int32_t> r;
    for (int i = 0; i < plat::bar_button_count(barra); ++i) {
      plat::ToolbarButton b;
      plat::bar_button(barra, i, b);
      if (!(b.style & plat::kTbStyleSep)) r.push_back(b.command);
    }
    return r;
  }

  std::unique_ptr<TVentanaPrincipal> ventana;
  // Whether Crea dispatches what creation posted (a test of the loop's end
  // leaves it to the loop).
  bool bombea = true;
};
