// The platform's fake clock installed at one universal time for a test, so
// that "the current time" of the readers is known.
#pragma once
#include "platform/system/clock.h"

class RelojFijo {
 public:
  RelojFijo(int anyo, int mes, int dia, int hora, int minuto, int segundo)
      : reloj_(plat::CivilTime{anyo, mes, dia, hora, minuto, segundo, 0}), activo_(reloj_) {}

 private:
  plat::FakeClock reloj_;
  plat::ScopedClock activo_;
};
