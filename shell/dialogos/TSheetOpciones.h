// A multi-page dialog made of dialog templates: the options and the element
// property sheets. The pages are shown as one property sheet (a tab each) or,
// with Una_Tras_Otra, as modal dialogs one after another.
#pragma once
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "platform/dialogs/dialogs.h"

class TPageOpciones {
 public:
  TPageOpciones() = default;
  TPageOpciones(const TPageOpciones&) = default;
  TPageOpciones& operator=(const TPageOpciones&) = default;

  int32_t Plantilla = 0;  // dialog template number
  plat::DialogProc Procedimiento;
  DString Titulo{""};  // tab title, 8-bit text in the current language
  char16_t Titulo_Ancho[100] = {};  // the title as shown, made when the sheet is shown
  int32_t Parametro = 0;  // the page parameter of the page record
};

class TSheetOpciones {
 public:
  TSheetOpciones() = default;
  TSheetOpciones(const TSheetOpciones&) = delete;
  TSheetOpciones& operator=(const TSheetOpciones&) = delete;

  // A new default page at the end; the caller fills it.
  TPageOpciones& Anyade_Pagina();
  // Shows the sheet under the current dialog window (which is the same
  // afterwards): 1 for OK, 0 for Cancel, -1 when it could not be shown. One
  // after another: 1 after the last page, else the first result that is
  // neither 1 (next page) nor 123 (previous page).
  intptr_t Muestra();

  DString Titulo{""};
  bool Maximizada = false;
  bool Una_Tras_Otra = false;
  Vector<TPageOpciones> Paginas{10, 10, true};
};

// A tab title as shown: the first "&" removed and the first letter (after a
// leading "&") in upper case.
DString Titulo_Pestanya(const char* titulo);

// The result a page ends with to go back to the previous page when the pages
// are shown one after another.
constexpr intptr_t kPaginaAnterior = 123;
