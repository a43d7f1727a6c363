// The options property sheet: eleven pages in their tab order, or the
// communications page alone. Every page writes a setting as soon as its
// control changes (pages with edit fields when they are left), so Cancel
// undoes nothing.
#pragma once
#include <cstdint>

#include "platform/dialogs/dialogs.h"

class TIndiceMapas;

// Template numbers of the pages, in the tab order.
constexpr int32_t kPaginasOpciones[11] = {148, 153, 123, 122, 142, 151, 121, 168, 154, 182, 164};
constexpr int32_t PLANTILLA_CARPETAS = 151;

// Mode 0: all eleven pages; 1: the communications page; other modes an
// empty sheet. The sheet is maximised, captioned "Opciones" text 0. The map
// index is handed to the folders page first (for its refresh job).
void Dialogo_Opciones(TIndiceMapas* indice, int modo);
