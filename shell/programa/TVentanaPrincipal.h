// The main window as start-up needs it: the top-level window of class
// "LURMAPOCKETMAINW" with the map view child, handing a client's requests
// (0x4522) to the dispatcher, a second copy's 6050 and raise, the deferred
// start-up work (6030), the GPS notices (5202) and the close to the
// application object.
#pragma once
#include <cstdint>
#include <string>

#include "platform/windows.h"
#include "shell/pocket/TVentanaMapa.h"

class TArranquePocket;
class TDatos_LurmaGPS_Pocket;
class TVisor_LurmaGPSPocket;

class TVentanaPrincipal {
 public:
  static constexpr const char* kClase = "LURMAPOCKETMAINW";
  static constexpr uint32_t kTimerPanel = 4;
  static constexpr uint32_t kPeriodoTimerPanel = 10000;

  explicit TVentanaPrincipal(TArranquePocket* arranque);
  ~TVentanaPrincipal();
  TVentanaPrincipal(const TVentanaPrincipal&) = delete;
  TVentanaPrincipal& operator=(const TVentanaPrincipal&) = delete;

  // Start-up's creation of the windows (the start-up code).
  bool InitInstance(int mostrar, const char16_t* linea);
  // Registers the class and creates the window, visible, titled LurmaPocket.
  bool Crea_Ventana(void* recursos, int mostrar);
  void Actualiza_Barras();
  intptr_t Mensaje(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);

  plat::Hwnd hWnd = 0;
  TVisor_LurmaGPSPocket* Aplicacion = nullptr;
  TDatos_LurmaGPS_Pocket* Datos = nullptr;
  TArranquePocket* Arranque = nullptr;
  TVentanaMapa Mapa;
  std::u16string Linea_Comandos;
  // Command lists reloaded on 6050.
  int Recargas_Menus = 0;
};

// The object the window procedure serves; null while none exists.
extern TVentanaPrincipal* Ventana_Principal_Objeto;
