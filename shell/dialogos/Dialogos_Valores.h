// Small choice dialogs that editors of elements and settings share: the
// choice from a list of texts (dialog 187) and the combo-box helpers for
// symbol names.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "platform/windows/windows.h"

constexpr int32_t ID_LISTA_ETIQUETA = 1039, ID_LISTA_COMBO = 1017;

// Dialog 187: the texts in order in a combo box, `inicial` selected when it
// is 0 or more. The index chosen on OK (an OK with nothing chosen keeps the
// dialog open); -1 on Cancel.
int Dialogo_Lista(const char* titulo, const char* etiqueta, const Vector<DString>& textos, int inicial);

// The text of the combo box's selected entry (its first 100 characters);
// empty when none is selected.
void Texto_Combo(plat::Hwnd dialogo, int32_t combo, DString& texto);

// Fills a combo box with the symbol names of a symbol set (`carpeta`, as the
// symbol library names sets), after the no-symbol text when `con_ninguno`;
// the entry equal to `actual` cut at its first "." is selected.
void Llena_Combo_Simbolos(plat::Hwnd dialogo, int32_t combo, const DString& carpeta, const DString& actual,
                          bool con_ninguno);
