// What the panel-frame tests share: field values given by the moving
// object's value service, a memory canvas with an IDCdir over it, colours
// as the 16-bit surfaces hold them, and a small panel host on the headless
// screen that paints its frames in a window's paint.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "app/navegacion_prueba.h"
#include "graphics/idc_memoria.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"
#include "shell/paneles/TFramePoliv.h"

// A 0x00BBGGRR colour as a 16-bit (565) surface gives it back.
inline plat::ColorRef En565(uint32_t c) {
  const uint32_t r = (c & 0xFF) >> 3 << 3, g = ((c >> 8) & 0xFF) >> 2 << 2, b = ((c >> 16) & 0xFF) >> 3 << 3;
  return r | g << 8 | b << 16;
}

// An IDCdir drawing on a memory window of its own.
class Lienzo {
 public:
  Lienzo(int ancho, int alto, int multiplicador = 1) : ventana(ancho, alto) {
    idc.Empuja_DC(ventana.dc());
    idc.Multiplicador = multiplicador;
  }
  ~Lienzo() { idc.Recupera_DC(); }
  plat::ColorRef pixel(int x, int y) const { return ventana.pixel(x, y); }
  int cuenta(uint32_t color, int l, int t, int r, int b) const { return ventana.cuenta(En565(color), l, t, r, b); }
  VentanaMemoria ventana;
  IDCdir idc;
};

// Field values of the current moving object by id (value, text).
struct ValoresCampos {
  static inline std::map<int, std::pair<double, std::string>> tabla;
  static bool Valor(TDatosMovilMovingMap&, int32_t campo, TValCampo& valor) {
    auto it = tabla.find(campo);
    if (it == tabla.end()) return false;
    valor.valor = it->second.first;
    valor.texto = it->second.second.c_str();
    return true;
  }
};

class EntornoPaneles : public EntornoMovil {
 protected:
  void SetUp() override {
    EntornoMovil::SetUp();
    ValoresCampos::tabla.clear();
    TServiciosMovil s;
    s.Retorna_Val_Campo = ValoresCampos::Valor;
    Pon_Servicios_Movil(s);
  }
  // The own moving object, with a position so that the fleet counts as active.
  TDatosMovilMovingMap& Movil() {
    TDatosMovilMovingMap* m = doc.Flota.Movil_Propio();
    if (!m) m = doc.Flota.Movil(doc.Flota.Crea_Movil(0, DString()));
    m->Activa_Posicion();
    return *m;
  }
};

// The panel window's part the frames see: a window on the headless screen
// whose paint runs the panel's current frame over the client rectangle.
class PantallaPanel {
 public:
  PantallaPanel(int ancho, int alto, int dpi)
      : presenter(plat::ScreenSettings{ancho, alto, dpi}), ws(presenter), ancho_(ancho), alto_(alto), dpi_(dpi) {
    anterior_ = plat::set_window_system(&ws);
    ws.set_step_budget(100000);
    ws.register_class("panel", [this](plat::Hwnd h, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
      if (m != plat::kWmPaint) return 0;
      plat::PaintInfo paint;
      IDCdir idc;
      idc.Empuja_DC(ws.begin_paint(h, paint));
      if (panel) panel->Pinta(idc, TRectIG(0, 0, ancho_, alto_), 1, dpi_);
      idc.Recupera_DC();
      ws.end_paint(h, paint);
      return 0;
    });
    plat::CreateWindowArgs a;
    a.class_name = "panel";
    a.style = plat::kWsVisible;
    a.width = ancho;
    a.height = alto;
    ventana = ws.create_window(a);
  }
  ~PantallaPanel() { plat::set_window_system(anterior_); }
  void Pinta(TFramesPanel& p) {
    panel = &p;
    ws.invalidate(ventana, nullptr);
    ws.pump_until_idle();
  }
  // A pixel of the screen's 16-bit surface, as a colour.
  plat::ColorRef pixel(int x, int y) {
    plat::Surface& s = presenter.screen();
    if (x < 0 || y < 0 || x >= ancho_ || y >= alto_) return plat::kInvalidColor;
    const uint8_t* fila = s.bits() + static_cast<size_t>(y) * static_cast<size_t>(s.stride());
    const uint16_t v = static_cast<uint16_t>(fila[2 * x] | fila[2 * x + 1] << 8);
    return ((v >> 11) & 0x1F) << 3 | (((v >> 5) & 0x3F) << 2) << 8 | ((v & 0x1F) << 3) << 16;
  }
  plat::HeadlessPresenter presenter;
  plat::WindowSystem ws;
  plat::Hwnd ventana = 0;
  TFramesPanel* panel = nullptr;

 private:
  plat::WindowSystem* anterior_ = nullptr;
  int ancho_, alto_, dpi_;
};
