// A map view bound to a window of the handheld program: its size is the
// window's client area, and it throttles repaint requests.
//
// What the view needs of the window system, the display and the window's
// owner comes through two small interfaces that the shell fills in:
// TServiciosVista (installed globally) and TPropietarioVista (the owner
// object given with the window).
#pragma once
#include <cstdint>

#include "base/utiles/TTemps.h"
#include "graphics/IDC_LurmaGPS.h"

// The window system and the display as the view sees them. Without an
// installed one the display is on, windows have no client area, and
// invalidating or updating them does nothing.
class TServiciosVista {
 public:
  virtual ~TServiciosVista() = default;
  // Whether the display is switched on.
  virtual bool Pantalla_Encendida() { return true; }
  // The size of the window's client area; false when it cannot be told.
  virtual bool Area_Cliente(void* /*ventana*/, int32_t& /*ancho*/, int32_t& /*alto*/) { return false; }
  // Marks the whole window for repainting.
  virtual void Invalida(void* /*ventana*/, bool /*borra_fondo*/) {}
  // Paints what is marked at once.
  virtual void Actualiza(void* /*ventana*/) {}
};

// The installed services (the defaults above when none); Pon_Servicios_Vista
// returns the previous one installed (null for the defaults).
TServiciosVista& Servicios_Vista();
TServiciosVista* Pon_Servicios_Vista(TServiciosVista* servicios);

// The owner object of a map window, told of the view's changes.
class TPropietarioVista {
 public:
  virtual ~TPropietarioVista() = default;
  // The zoom rectangle changed during a drag.
  virtual void Notifica_Rect_Zoom() {}
  // The scroll bars changed: the overview picture follows.
  virtual void Actualiza_Miniatura() {}
};

// Paints the view itself instead of invalidating its window.
using TRepintadoVista = void (*)(void* contexto, bool sincrono);

class IDC_VidavaVOR : public IDC_LurmaGPS {
 public:
  // Size of the view while it has no window.
  static constexpr int32_t LADO_SIN_VENTANA = 100;

  IDC_VidavaVOR();
  ~IDC_VidavaVOR() override;

  // The window's client area; 100 x 100 without a window.
  void Retorna_Tamanyo(int& ancho, int& alto) const override;
  double Retorna_Escala() override { return escala * multiplicador_escala; }
  void Asigna_Escala(double /*e*/) override {}

  // Binds the view to a window and its owner, in pan mode.
  void Asigna_Ventana_Vista(void* ventana, TPropietarioVista* propietario);
  void Pon_Repintado(TRepintadoVista funcion, void* contexto) {
    repintado_ = funcion;
    contexto_repintado_ = contexto;
  }

  // The repaint throttle: a synchronous request within a second of the last
  // synchronous repaint paints now, one between one and two seconds later is
  // dropped, and a later one is queued like an asynchronous request.
  void Repinta(const TPeticionRepintado* peticion) override;
  void Repinta_Con(bool sincrono, bool omite) override;
  void Envia_Mensaje(uint32_t mensaje, uintptr_t parametro) override;

  void Rect_Zoom_Cambiado(const TRectIG& rect, bool suficiente) override;
  void Asigna_Scroll_Vertical(double posicion, double proporcion) override;

  void* ventana = nullptr;
  TPropietarioVista* propietario = nullptr;  // not owned
  TTempsUTC ultimo_repintado_sincrono;

 private:
  TRepintadoVista repintado_ = nullptr;
  void* contexto_repintado_ = nullptr;
};
