// Compiled by a CTest test, not linked: a file that includes both headers
// of control texts sees one setter of a control's text.
#include "shell/dialogos/Textos_Control.h"
#include "shell/dialogos/Textos_Ventana.h"

void Pon(plat::Hwnd h) { Pon_Texto_Control(h, 1, DString("x")); }
