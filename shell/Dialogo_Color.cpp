/*
 * Keeps one replaceable chooser for the process and runs it on copies, so a cancelled choice
 * leaves the caller's values untouched.
 */
#include "shell/Dialogo_Color.h"

#include <utility>

#include "shell/TRecursosShell.h"

namespace {
TElectorColor& Elector() {
  static TElectorColor elector;
  return elector;
}
}  // namespace

TElectorColor Pon_Elector_Color(TElectorColor elector) { return std::exchange(Elector(), std::move(elector)); }

bool Dialogo_Color(uint32_t& color, bool* automatico) {
  TElectorColor& elector = Elector();
  if (!elector) return false;
  TGuardaDialogoActual guarda;  // the chooser may run dialogs of its own
  uint32_t c = color;
  bool a = automatico ? *automatico : false;
  // The chooser receives null when the caller has no automatic flag.
  if (!elector(c, automatico ? &a : nullptr)) return false;
  color = c;
  if (automatico) *automatico = a;
  return true;
}
