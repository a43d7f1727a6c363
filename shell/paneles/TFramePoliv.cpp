/*
 * Passes painting, refreshes, zoom and commands to the one frame at Indice. An Indice of -1 means
 * no current frame: the methods then do nothing, report a height of 0 or, for commands, turn to
 * the application. Pon_Propietario reaches all the frames, but Datos_Nuevos updates just the
 * current one, so a hidden frame gets no Actualiza call from here.
 */
#include "shell/paneles/TFramePoliv.h"

#include <cmath>

#include "base/utiles/Comandos.h"
#include "shell/paneles/TFrameCamposMovingMap.h"
#include "shell/paneles/TFrameCenterThermals.h"
#include "shell/paneles/TFrameGraficasInferior.h"

int Altura_Panel(int preferida, double escala) { return static_cast<int>(std::trunc(preferida * escala)); }

int Top_Panel(int alto_libre, int altura_panel) {
  const int top = alto_libre - altura_panel;
  return top < 0 ? 0 : top;
}

void TFramesPanel::Crea_Frames(TDatos_LurmaGPS* documento) {
  Anyade(new TFrameCamposMovingMap(0));
  Anyade(new TFrameCamposMovingMap(1));
  Anyade(new TFrameGraficasInferior_Ruta);
  Anyade(new TFrameGraficasInferior_Track);
  Anyade(new TFrameCenterThermals);
  // Runs after the five Anyade calls because it reaches only frames already in the list; Anyade
  // itself gives a frame no document.
  Pon_Propietario(documento);
  Indice = 0;
}

void TFramesPanel::Anyade(TFramePoliv* frame) {
  Frames.Anyade(frame);
  if (Indice < 0) Indice = 0;
}

void TFramesPanel::Pon_Propietario(TDatos_LurmaGPS* documento) {
  for (int i = 0; i < Frames.Numero(); ++i)
    if (TFramePoliv* f = Frames.Puntero(i)) f->Pon_Propietario(documento);
}

void TFramesPanel::Pinta(IDC& idc, const TRectIG& cliente, int full, int dpi) {
  TFramePoliv* f = Actual();
  if (!f) return;
  // Integer division gives 1 at 120 dpi and 2 at 192; below 96 it would give 0, hence the floor of
  // 1.
  idc.Multiplicador = dpi / 96 > 0 ? dpi / 96 : 1;
  f->Pinta(idc, cliente, full);
}

void TFramesPanel::Datos_Nuevos(IDC& idc, const TRectIG& cliente, int dpi, bool cambio) {
  TFramePoliv* f = Actual();
  if (!f) return;
  f->Actualiza();
  if (cambio) Pinta(idc, cliente, 0, dpi);
}

int TFramesPanel::Altura(double escala) const {
  TFramePoliv* f = Actual();
  return f ? Altura_Panel(f->Altura_Preferida(), escala) : 0;
}

bool TFramesPanel::Zoom(int comando) {
  TFramePoliv* f = Actual();
  if (!f) return false;
  if (comando == Command_Vistas_Zoom_Mas) return f->Incrementa();
  if (comando == Command_Vistas_Zoom_Menos) return f->Decrementa();
  return false;
}

TFramesPanel::TResultado TFramesPanel::Comando(int comando, const std::function<void(int)>& aplicacion) {
  // Enlarging the thermals changes the frame's preferred height, so that command asks for a new
  // layout and not just a repaint.
  if (TFramePoliv* f = Actual(); f && f->Ejecuta_Comando(comando))
    return comando == Command_MovingMap_Amplia_Termicas ? TResultado::Recoloca : TResultado::Repinta;
  if (aplicacion) aplicacion(comando);
  return TResultado::Aplicacion;
}

bool TFramesPanel::Menu(const TPuntoIG& punto, TVectorComandas& lista) {
  TFramePoliv* f = Actual();
  if (!f) return false;
  f->Menu_Contextual(punto, lista);
  return lista.Numero() > 0;
}

bool TFramesPanel::Pon_Actual(int i) {
  if (!Frames.Existe(i)) return false;
  Indice = i;
  return true;
}

void TFramesPanel::Siguiente(bool sin_vuelta) {
  if (!Frames.Existe(Indice)) {
    Indice = Frames.Numero() > 0 ? 0 : -1;
    return;
  }
  for (int i = Indice + 1; i < Frames.Numero(); ++i) {
    TFramePoliv* f = Frames.Puntero(i);
    if (f && f->Disponible()) {
      Indice = i;
      return;
    }
  }
  // From the last of five frames this gives index 0, or -1 with sin_vuelta; the call after that
  // starts again at 0.
  Indice = sin_vuelta ? -1 : 0;
}
