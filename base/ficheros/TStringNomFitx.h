// A file name held as a text: a copyable DString that holds one path, so
// that lists of files (the sound queue of voice prompts) hold copies by value.
#pragma once
#include "base/core/DString.h"

class TStringNomFitx : public DString {
 public:
  TStringNomFitx() = default;
  TStringNomFitx(const char* ruta) : DString(ruta) {}
  TStringNomFitx(const DString& ruta) : DString(ruta) {}
  TStringNomFitx(const TStringNomFitx&) = default;
  TStringNomFitx& operator=(const TStringNomFitx&) = default;
  TStringNomFitx& operator=(const DString& ruta) {
    DString::operator=(ruta);
    return *this;
  }
  TStringNomFitx& operator=(const char* ruta) {
    DString::operator=(ruta);
    return *this;
  }
};
