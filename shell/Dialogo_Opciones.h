// The options property sheet: eleven pages in their tab order, or the
// communications page alone. Every page writes a setting as soon as its
// control changes (pages with edit fields when they are left), so Cancel
// undoes nothing.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/dialogs.h"

class TIndiceMapas;

// Template numbers of the pages, in the tab order.
constexpr int32_t kPaginasOpciones[11] = {148, 153, 123, 122, 142, 151, 121, 168, 154, 182, 164};
constexpr int32_t PLANTILLA_CARPETAS = 151;

// The folders page comes from the file dialogs: its procedure and where it
// takes the document's map index (for its refresh job). While empty the tab
// stands in its place and cannot be shown.
struct TPaginaCarpetas {
  plat::DialogProc Procedimiento;
  std::function<void(TIndiceMapas*)> Publica_Indice;
};
extern TPaginaCarpetas Pagina_Carpetas_Opciones;

// Mode 0: all eleven pages; 1: the communications page; other modes an
// empty sheet. The sheet is maximised, captioned "Opciones" text 0.
void Dialogo_Opciones(TIndiceMapas* indice, int modo);
