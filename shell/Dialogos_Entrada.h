// Small input dialogs: one line of text (125) and the offset of a map (159).
#pragma once
#include "base/core/DString.h"
#include "base/vector2D.h"

// Ids of the controls the dialogs reach.
constexpr int32_t ID_PIDE_TEXTO_EDIT = 1038, ID_PIDE_TEXTO_PREGUNTA = 1039;
constexpr int32_t ID_DESPLAZAMIENTO_X = 1046, ID_DESPLAZAMIENTO_Y = 1053;

// Asks for one line of text; `texto` is the starting text and receives the
// result (its first 99 characters). An OK on an empty field keeps the dialog
// open. True when it ended with OK.
bool Dialogo_Pide_Texto(const char* pregunta, const char* titulo, DString& texto);

// Asks for the two components of a map's offset. The fields show them
// truncated to integers; a field the user did not edit keeps its exact
// value, an edited one is read as a real number. True on OK, when the
// vector has been replaced.
bool Dialogo_Desplazamiento(vector2D& desplazamiento);
