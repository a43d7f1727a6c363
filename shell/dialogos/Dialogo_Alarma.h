// The alarm range of one data field (template 147): an upper and a lower
// limit, each with its own enable box, in the user's unit of the field's
// kind, and an optional sound file played while the value is out of range.
//
// The dialog works on a copy of the range: the caller's range changes only
// on OK, when the copy is written back and stored in the settings under the
// field id. Cancel leaves the range as it was, whatever was clicked.
#pragma once
#include <cstdint>

#include "elements/TRangoValores.h"

// Controls of template 147.
constexpr int32_t ID_ALARMA_NOMBRE = 1068, ID_ALARMA_MAXIMO_ACTIVO = 1066, ID_ALARMA_MINIMO_ACTIVO = 1067;
constexpr int32_t ID_ALARMA_MAXIMO = 1070, ID_ALARMA_MINIMO = 1071;
constexpr int32_t ID_ALARMA_UNIDAD_MAXIMO = 1072, ID_ALARMA_UNIDAD_MINIMO = 1073;
constexpr int32_t ID_ALARMA_SONIDO = 1077, ID_ALARMA_ELIGE_SONIDO = 1012, ID_ALARMA_FICHERO = 1069;

// File kind of the sound-file chooser.
constexpr int ID_TIPO_FICHERO_SONIDO = 39;

// Runs dialog 147 on the range of field `campo`: 1 on OK (the range then
// holds the dialog's values and is stored), 2 on Cancel (the range as it
// was). An enabled limit left empty is stored as 0; a limit text that is not
// a number keeps the dialog open on that edit with nothing stored.
int Dialogo_Alarma_Campo(TRangoValores& rango, int32_t campo);
