#include "shell/pocket/Recursos_Pocket.h"

#include "shell/dialogos/TRecursosShell.h"

void Registra_Recursos_Pocket() {
  Registra_Recursos_Shell();
  // The program's own templates, one line each.
}
