// Fonts of the device layer: the platform font maker behind TFontIG and
// the three shared standard fonts. The IDC's font and text operations are
// declared in graphics/IDC.h.
#pragma once
#include "graphics/values/TFontIG.h"
#include "platform/windows/draw.h"

// Installs the maker through which every TFontIG creates its platform font
// (the drawing services' fonts); done once, also by the first IDC that
// selects a font.
void Instala_Fuentes_Plataforma();

// The font record as the drawing services take it.
plat::FontRecord Registro_Plataforma(const LOGFONTW& registro);

// Shared standard font n (1: "Arial" 11, the multiplier does not enlarge
// it; 2: "Arial" 11 at scale 0.5; 3: "Arial" 14 bold), or null for another n.
TFontIG* Font_Estandar(int n);
