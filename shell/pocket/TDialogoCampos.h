// The field chooser (dialog 114): the user picks and orders the data
// fields of a field-id list setting. Selected fields come first, in their
// order, marked "[X] "; the others follow sorted, marked "[  ] ". The last
// selected field cannot be deselected; up and down move a selected field
// within the selection.
//
// Interface thread only. One global object, Dialogo_Campos.
#pragma once
#include <cstdint>
#include <vector>

#include "base/ajustes/TvarConfig.h"
#include "platform/windows/windows.h"

class TDialogoCampos {
 public:
  static constexpr int32_t kPlantilla = 114;
  static constexpr int32_t kLista = 1011, kBajar = 1013, kMarcar = 1014, kSubir = 1196;
  // The field an empty selection becomes.
  static constexpr int32_t kCampoDefecto = 3;

  // Runs the chooser on the setting; true when the user chose OK (the
  // setting then holds the new list).
  bool Elige(TstringConfig& ajuste);

  intptr_t Mensaje(plat::Hwnd dialogo, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);

  // ---- fields
  plat::Hwnd Dialogo = 0;
  plat::Hwnd Lista = 0;
  std::vector<int32_t> Disponibles;
  std::vector<int32_t> Seleccionados;
  std::vector<int32_t> Orden;

  // ---- the list's logic, apart from the window
  // Selected ids in order, then the others sorted by the catalogue.
  void Construye_Orden();
  // Toggles row `fila`; the row that stays current.
  int Conmuta(int fila);
  // Moves row `fila` by `paso` (+1, -1) within the selection; the new row,
  // or -1 when it cannot move.
  int Mueve(int fila, int paso);

 private:
  void Llena(int fila);
  void Inicia();
  void Coloca();
  void Dibuja_Boton(const void* dibujo);
};

extern TDialogoCampos Dialogo_Campos;
