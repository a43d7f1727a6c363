// One of the main window's three tool bars: a command bar of the shell
// whose buttons come from an editable command list (separators, one combo
// box, command buttons with the command catalogue's images and labels as
// tool tips), and whose button states follow the command states.
//
// Interface thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/utiles/TVectorComandas.h"
#include "platform/windows/windows.h"

class TVentanaPrincipal;

class TBarraHerramientas {
 public:
  // The window id of the combo box that command Command_Vistas_Combo puts in a bar.
  static constexpr int32_t kIdCombo = 43690;
  static constexpr int32_t kAnchoCombo = 50;
  // The tool-bar resource of the extra bars and the command images.
  static constexpr int32_t kRecursoBarra = 128;
  static constexpr int32_t kBitmapComandos = 139;

  explicit TBarraHerramientas(TVentanaPrincipal* propietario = nullptr) : Propietario(propietario) {}
  TBarraHerramientas(const TBarraHerramientas&) = delete;
  TBarraHerramientas& operator=(const TBarraHerramientas&) = delete;

  // Makes the bar on the main window and fills it from the list; false
  // (and no bar) when the shell cannot make one.
  bool Crea(plat::Hwnd principal, const TVectorComandas& lista);
  // Rebuilds every button from the list; nothing without a bar.
  void Llena(const TVectorComandas& lista);
  // Checks and enables the buttons of the list's commands as their states
  // say now.
  void Actualiza_Estados(plat::Hwnd barra, const TVectorComandas& lista);

  // ---- fields
  plat::Hwnd Ventana = 0;
  TVentanaPrincipal* Propietario = nullptr;  // not owned
  int Base_Imagenes = 0;
  std::vector<std::u16string> Tool_Tips;
  // Buttons and combo boxes (separators not counted).
  int Numero_Botones = 0;
};
