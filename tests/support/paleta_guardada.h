// The colour palette saved on construction and defined again on destruction
// (its entries; the cursor starts over), for tests that define their own.
#pragma once
#include <cstdio>
#include <string>

#include "graphics/values/TColorIG.h"

class PaletaGuardada {
 public:
  PaletaGuardada() {
    for (int i = 0; i < TColorIG::Numero_Paleta(); ++i) {
      char t[16];
      std::snprintf(t, sizeof t, "%s0x%06X", i ? "," : "", static_cast<unsigned>(TColorIG::Color_Paleta(i).Valor()));
      texto_ += t;
    }
  }
  ~PaletaGuardada() { TColorIG::Define_Paleta(texto_.c_str()); }
  PaletaGuardada(const PaletaGuardada&) = delete;
  PaletaGuardada& operator=(const PaletaGuardada&) = delete;

 private:
  std::string texto_;
};
