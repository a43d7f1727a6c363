// The font chooser (template 186): the face name among the installed font
// families, the size in points, bold, italic, underline and ClearType, with
// a preview in the chosen font.
//
// Sizes convert at the screen's dpi in integer arithmetic, rounding half up:
// points = height x 72 / dpi (+1 when the remainder is at least dpi / 2),
// height = points x dpi / 72 (+1 when the remainder is above 35); at 96 dpi
// height 16 is 12 points and back, height 15 is 11 points.
#pragma once
#include <cstdint>

#include "graphics/values/TFontIG.h"

constexpr int32_t ID_FUENTE_CARA = 1019, ID_FUENTE_TAMANYO = 1018, ID_FUENTE_NEGRITA = 1141;
constexpr int32_t ID_FUENTE_CURSIVA = 1188, ID_FUENTE_SUBRAYADO = 1187, ID_FUENTE_CLEARTYPE = 1189;
constexpr int32_t ID_FUENTE_MUESTRA = 1192;

int32_t Puntos_De_Altura(int32_t altura, int32_t dpi);
int32_t Altura_De_Puntos(int32_t puntos, int32_t dpi);

// Edits the record in place (also when cancelled: callers pass a copy and
// store it only on true). The style boxes write into the record at once:
// weight 700 or 400, italic and underline 1 or 0, quality 5 (ClearType) or
// 0. True when the dialog ended with OK.
bool Dialogo_Fuente(LOGFONTW& registro);
