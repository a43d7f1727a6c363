// The data document as the program creates it: its view operations go to
// the application object, and it creates the main window's notifier.
#pragma once
#include <cstdint>
#include <memory>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/documento/TEventoGPShWin.h"

// What the document asks of the application object.
class TAplicacionDocumento {
 public:
  virtual ~TAplicacionDocumento() = default;
  // Fits the map view to the whole document and applies it.
  virtual void Ajusta_Vista_Documento(int a, int b) = 0;
  virtual void Repinta_Vista() = 0;
  // The view is not ready, or no moving object is active and no map loaded.
  virtual bool Vista_Vacia() = 0;
  // The map view's scale value and the application's zoom factor.
  virtual double Escala_Vista() = 0;
  virtual double Factor_Zoom() = 0;
};

class TDatos_LurmaGPS_Pocket : public TDatos_LurmaGPS {
 public:
  explicit TDatos_LurmaGPS_Pocket(TElementoGPS* aplicacion = nullptr) : TDatos_LurmaGPS(aplicacion) {}

  // Stores both windows and creates the notifier for the main window on
  // `cola` (the window system's queue).
  void Pon_Ventanas(uint32_t principal, uintptr_t segunda, plat::UiQueue& cola);

  void Ajusta_Vista(int a, int b) override;
  void Repinta() override;
  void Repinta_2() override { Repinta(); }
  // The view's scale over the metres per pixel of the last map; 0 while the
  // view shows nothing.
  double Retorna_Escala() override;
  // v = metres per pixel of the last map x zoom: 1/v above 1e-5, else v;
  // 0 while the view shows nothing.
  double Retorna_Inversa_Escala() override;
  void Aviso() {}

  uint32_t Ventana_Principal = 0;
  uintptr_t Segunda_Ventana = 0;
  TAplicacionDocumento* Aplicacion = nullptr;
  int32_t Modo_Mapa = 0;
};
