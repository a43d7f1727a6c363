/*
 * Ties the wait cursor to a scope: the constructor shows it on request, the destructor sets none.
 */
#include "base/utiles/TCursorEspera.h"

TCursorEspera::TCursorEspera(bool mostrar) {
  if (mostrar) previo_ = Pon_Cursor_Espera();
}

TCursorEspera::~TCursorEspera() { Quita_Cursor(); }

plat::Cursor TCursorEspera::Pon_Cursor_Espera() { return plat::ui().set_wait_cursor(); }

void TCursorEspera::Quita_Cursor() { plat::ui().set_cursor(nullptr); }
