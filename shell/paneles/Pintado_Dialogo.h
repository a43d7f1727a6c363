// The paint of a painted dialog: an IDCdir over the paint's context and the
// client area below the caption bar, handed to the dialog's drawing.
#pragma once
#include "graphics/values/TRectIG.h"
#include "platform/dialogs/dialogs.h"
#include "shell/paneles/TFramePoliv.h"

// The dialog's client area below its caption bar (empty for a dead window).
inline TRectIG Area_Dialogo(plat::Hwnd h) {
  plat::Rect r;
  if (!plat::dialog_client_rect(h, r)) return TRectIG();
  return TRectIG(r.left, r.top, r.right, r.bottom);
}

// Runs WM_PAINT's begin and end around `pinta(idc, area)`.
template <class F>
void Pinta_Dialogo(plat::Hwnd h, F&& pinta) {
  plat::WindowSystem* ws = plat::window_system();
  plat::PaintInfo p;
  if (plat::DeviceContext* dc = ws->begin_paint(h, p)) {
    IDCdir idc;
    idc.Empuja_DC(dc);
    pinta(static_cast<IDC&>(idc), Area_Dialogo(h));
    idc.Recupera_DC();
  }
  ws->end_paint(h, p);
}
