// What the file-dialog tests share: a headless screen with our templates,
// the settings in memory with the English language file, a strict script,
// and helpers that act on the chooser's list as its list view reports.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui_script.h"
#include "platform/dialogs/views.h"
#include "platform/ventanas_prueba.h"
#include "shell/dialogos/Explorador_Ficheros.h"
#include "shell/dialogos/TRecursosShell.h"

inline const std::filesystem::path kRaizFuentesFicheros =
    std::filesystem::path(LURMA_TEST_DATA).parent_path().parent_path();

class PruebaFicheros : public PantallaPrueba {
 protected:
  PruebaFicheros() {
    Registra_Recursos_Shell();
    std::filesystem::copy_file(kRaizFuentesFicheros / "shell" / "res" / "idioma.def",
                               entorno.programa.en("idioma.def"));
    DString error;
    EXPECT_TRUE(idioma.Inicializa(0, error)) << error.Cadena();
    main_window = make(0, 0, 240, 320);
    Ventana_Dialogo_Actual = main_window;
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  }
  ~PruebaFicheros() override {
    Ventana_Dialogo_Actual = 0;
    plat::clear_dialog_templates();
  }

  static plat::ListView& Lista(plat::Hwnd h) { return *plat::list_view(h, ID_EXPLORADOR_LISTA); }

  // The names of the chooser's rows, in order, joined with spaces.
  static std::string Filas(plat::Hwnd h) {
    std::string s;
    plat::ListView& l = Lista(h);
    for (int i = 0; i < l.count(); ++i) {
      if (i) s += ' ';
      for (char16_t c : l.item_text(i)) s += static_cast<char>(c);
    }
    return s;
  }
  static int Fila(plat::Hwnd h, const char16_t* nombre) {
    plat::ListView& l = Lista(h);
    for (int i = 0; i < l.count(); ++i)
      if (l.item_text(i) == nombre) return i;
    return -1;
  }
  // What the list view sends for a tap (click) or double tap on a row, or
  // a tap on a column header.
  void Notifica(plat::Hwnd h, uint32_t codigo, int fila, int columna = 0) {
    if (codigo != plat::kLvnColumnClick) Lista(h).set_selection(fila);
    plat::NotifyListView n;
    n.header.from = plat::dialog_item(h, ID_EXPLORADOR_LISTA);
    n.header.id = ID_EXPLORADOR_LISTA;
    n.header.code = codigo;
    n.item = codigo == plat::kLvnColumnClick ? -1 : fila;
    n.sub_item = columna;
    ws.send(h, plat::kWmNotify, ID_EXPLORADOR_LISTA, reinterpret_cast<intptr_t>(&n));
  }

  EntornoConfig entorno;
  TConfig config;
  TIdiomaDefGPS idioma;
  plat::Hwnd main_window = 0;
  ui::Script script{true};
};
