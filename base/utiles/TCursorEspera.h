// The busy cursor around blocking work on the user-interface thread.
#pragma once
#include "platform/dialogs/ui.h"

class TCursorEspera {
 public:
  // With `mostrar`, shows the wait cursor and remembers the previous one.
  explicit TCursorEspera(bool mostrar = true);
  // Sets no cursor (the previous one is not restored).
  ~TCursorEspera();
  TCursorEspera(const TCursorEspera&) = delete;
  TCursorEspera& operator=(const TCursorEspera&) = delete;

  // Shows the wait cursor; the previous cursor.
  plat::Cursor Pon_Cursor_Espera();
  // Sets no cursor.
  void Quita_Cursor();
  plat::Cursor Previo() const { return previo_; }

 private:
  plat::Cursor previo_ = nullptr;
};
