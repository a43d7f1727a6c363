// The frames of the bottom panel: every view the panel can show (data
// fields, profile graphs, the thermal assistant) is a TFramePoliv, and the
// panel only talks to its current frame through these ten operations.
// IDCdir is the drawing surface over a device context supplied from outside
// (a window's, a paint's or an off-screen buffer's).
//
// TFramesPanel holds the panel's owning, ordered frame list and carries out
// what the panel window does with it (paint, refresh, layout height,
// zoom commands, command routing, the tap-and-hold menu, the next frame),
// apart from any window, so that the window only forwards its messages.
#pragma once
#include <cstdint>
#include <functional>

#include "base/core/Vector.h"
#include "base/utiles/TVectorComandas.h"
#include "graphics/IDC.h"
#include "graphics/values/TRectIG.h"

class TDatos_LurmaGPS;

class TFramePoliv {
 public:
  TFramePoliv() = default;
  // Releases nothing: frames are deleted by the panel's owning list.
  virtual ~TFramePoliv() = default;
  TFramePoliv(const TFramePoliv&) = delete;
  TFramePoliv& operator=(const TFramePoliv&) = delete;

  // Draws the frame inside `area` (panel client coordinates). `full` is 1
  // for a repaint caused by the window system or a change of frame, 0 for a
  // refresh after new data.
  virtual void Pinta(IDC& idc, const TRectIG& area, int full) = 0;
  // Takes new values from live data; draws nothing.
  virtual void Actualiza() = 0;
  // Stores the owner and (re)builds what the frame derives from settings;
  // may run any number of times.
  virtual void Pon_Propietario(TDatos_LurmaGPS* propietario) = 0;
  // Preferred height in pixels at 96 dpi; 1000 asks for the whole client area.
  virtual int Altura_Preferida() = 0;
  // The "more" and "less" actions; true when the frame changed.
  virtual bool Incrementa() { return false; }
  virtual bool Decrementa() { return false; }
  // Whether the frame has something to show now.
  virtual bool Disponible() { return true; }
  // Appends the commands a tap-and-hold at the point offers.
  virtual void Menu_Contextual(const TPuntoIG& /*punto*/, TVectorComandas& /*lista*/) {}
  // True when the frame handled the command.
  virtual bool Ejecuta_Comando(int /*comando*/) { return false; }

  TDatos_LurmaGPS* Propietario() const { return Propietario_; }

 protected:
  TDatos_LurmaGPS* Propietario_ = nullptr;  // not owned
};

// An IDC drawing on a device context attached from outside. Its nominal
// size is 100 x 100 and never changes; callers pass real areas explicitly.
class IDCdir : public IDC {
 public:
  IDCdir() = default;
  ~IDCdir() override { Libera(); }
  void Retorna_Tamanyo(int& ancho, int& alto) const override {
    ancho = static_cast<int>(Ancho);
    alto = static_cast<int>(Alto);
  }
  const double Ancho = 100.0;
  const double Alto = 100.0;
};

// The panel height for a frame's preferred height and the window's scale
// factor (dpi / 96), truncated; and the panel's top: the height left under
// the bars minus the panel height, never negative.
int Altura_Panel(int preferida, double escala);
int Top_Panel(int alto_libre, int altura_panel);

class TFramesPanel {
 public:
  // What a command routed to the panel led to.
  enum class TResultado { Aplicacion, Repinta, Recoloca };

  TFramesPanel() = default;
  TFramesPanel(const TFramesPanel&) = delete;
  TFramesPanel& operator=(const TFramesPanel&) = delete;

  // The panel's five frames in their order (data-field row, data-field
  // page, route profile, track profile, thermal assistant), each given the
  // document; the first becomes current.
  void Crea_Frames(TDatos_LurmaGPS* documento);
  // Appends a frame (taken over); the first appended becomes current.
  void Anyade(TFramePoliv* frame);
  void Pon_Propietario(TDatos_LurmaGPS* documento);

  TFramePoliv* Actual() const { return Frames.Puntero(Indice); }
  int Indice_Actual() const { return Frames.Existe(Indice) ? Indice : -1; }
  int Numero() const { return Frames.Numero(); }
  TFramePoliv* Frame(int i) const { return Frames.Puntero(i); }

  // The current frame draws into the client rectangle; the IDC's size
  // multiplier becomes trunc(dpi / 96). Nothing without a current frame.
  void Pinta(IDC& idc, const TRectIG& cliente, int full, int dpi);
  // New data: the current frame takes it, and when the application
  // reported a change the frame is refreshed with full = 0.
  void Datos_Nuevos(IDC& idc, const TRectIG& cliente, int dpi, bool cambio);
  // The panel height at the scale (dpi / 96), 0 without a current frame.
  int Altura(double escala) const;
  // Commands 101 and 102 (more, less): true when the current frame changed
  // (the panel repaints in full); false leaves the command to the map view.
  bool Zoom(int comando);
  // Any other command reaching the panel (not 223, the window's own):
  // the current frame first; what it declines runs in the application.
  TResultado Comando(int comando, const std::function<void(int comando)>& aplicacion);
  // A tap-and-hold: the commands the current frame offers there; false
  // (no menu) when it offers none.
  bool Menu(const TPuntoIG& punto, TVectorComandas& lista);
  // The next frame whose Disponible is true after the current one; past the
  // end the first frame (without asking it), or, with `sin_vuelta`
  // (command 40074), no frame. With no current frame, the first.
  void Siguiente(bool sin_vuelta = false);
  // Makes frame i current; false (nothing changed) when there is none.
  bool Pon_Actual(int i);

 private:
  VectorP<TFramePoliv> Frames{5, 10, true};
  int Indice = -1;
};
