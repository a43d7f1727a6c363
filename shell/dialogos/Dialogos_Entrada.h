// Small input dialogs: one line of text (125), the offset of a map (159) and
// the colour, width and name of a track segment (165).
#pragma once
#include "base/core/DString.h"
#include "graphics/values/vector2D.h"

class TVolGPS;

// Ids of the controls the dialogs reach.
constexpr int32_t ID_PIDE_TEXTO_EDIT = 1038, ID_PIDE_TEXTO_PREGUNTA = 1039;
constexpr int32_t ID_DESPLAZAMIENTO_X = 1046, ID_DESPLAZAMIENTO_Y = 1053;
constexpr int32_t ID_TRAMO_ANCHO = 1046, ID_TRAMO_NOMBRE = 1042, ID_TRAMO_COLOR = 1138;
constexpr int32_t ID_TRAMO_ETIQUETA_ANCHO = 1139, ID_TRAMO_ETIQUETA_NOMBRE = 1044;

// Asks for one line of text; `texto` is the starting text and receives the
// result (its first 99 characters). An OK on an empty field keeps the dialog
// open. True when it ended with OK.
bool Dialogo_Pide_Texto(const char* pregunta, const char* titulo, DString& texto);

// Asks for the two components of a map's offset. The fields show them
// truncated to integers; a field the user did not edit keeps its exact
// value, an edited one is read as a real number. True on OK, when the
// vector has been replaced.
bool Dialogo_Desplazamiento(vector2D& desplazamiento);

// Edits the segment that holds point `punto`: the record of the last point at
// or before it that has one, or of point 0 (attached with its defaults when
// missing). A colour chosen with the colour button marks the track modified
// at once, and stays when the dialog is then cancelled. On OK a non-empty
// width is stored (clamped to 16 bits; an empty field keeps it) with the
// name, and the track is marked modified. False on Cancel and for a track
// without points.
bool Dialogo_Tramo_Track(TVolGPS* track, int32_t punto);
