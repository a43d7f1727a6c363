// Dialog 103, the splash at start-up and the About box: the picture
// "autopistas.bmp" (else "air.bmp") of symbols\internal stretched over the
// client area, the version text drawn over it in bold Arial (height 17 s at
// (80 s, 50 s), s the screen's dots per inch over 96), the version, the
// program's title and the system's release in three labels. The splash is
// modeless and without owner; the About box is modal under its owner. A
// tap, OK or Cancel ends it.
#pragma once
#include <cstdint>

#include "platform/dialogs/dialogs.h"
#include "platform/windows/windows.h"

constexpr int32_t ID_DIALOGO_ACERCA_DE = 103;
constexpr int32_t ID_ACERCA_VERSION = 1015, ID_ACERCA_TITULO = 1107, ID_ACERCA_SISTEMA = 1145;

// Template 103 (registered with the program's other templates).
plat::DialogTemplate Plantilla_Acerca_De();

void Muestra_Splash(plat::Hwnd& splash);
void Cierra_Splash(plat::Hwnd& splash);
void Muestra_Acerca_De(plat::Hwnd padre);
