// Language texts for the element tests: text n of a section reads
// "<section>:<n>" (for instance "Balizas:26"), put back afterwards.
#pragma once
#include <string>
#include <vector>

#include "base/TIdiomaDef.h"
#include "base/TIdiomaDefGPS.h"

// Fills three language sections with 200 predictable texts each while an object lives, so that
// tests can expect exact strings without loading a language. The constructor overwrites the lines
// a section already has and adds the rest; the destructor removes the added ones from the end.
// Copying is disabled because two objects would both trim the same shared sections.
class IdiomaPrueba {
 public:
  IdiomaPrueba() {
    for (TIdiomaSeccion* s : {static_cast<TIdiomaSeccion*>(&Idioma_Balizas), static_cast<TIdiomaSeccion*>(&Idioma_GPS),
                              static_cast<TIdiomaSeccion*>(&Idioma_Menu)})
      Rellena(*s, 200);
  }
  ~IdiomaPrueba() {
    for (auto& [seccion, antes] : guardadas_) {
      while (seccion->Lineas.Numero() > antes) seccion->Lineas.Borra_Elem(seccion->Lineas.Numero() - 1);
    }
  }
  IdiomaPrueba(const IdiomaPrueba&) = delete;
  IdiomaPrueba& operator=(const IdiomaPrueba&) = delete;

  static std::string Texto(const TIdiomaSeccion& s, int n) { return std::string(s.Nombre()) + ":" + std::to_string(n); }

 private:
  void Rellena(TIdiomaSeccion& s, int n) {
    // The count has to be saved before the loop, which makes the section longer.
    guardadas_.push_back({&s, s.Lineas.Numero()});
    for (int i = 0; i < n; ++i) {
      if (i < s.Lineas.Numero()) {
        s.Pon_Texto(i, Texto(s, i).c_str());
      } else {
        new TIdiomaLinea(Texto(s, i).c_str(), &s);
      }
    }
  }
  std::vector<std::pair<TIdiomaSeccion*, int>> guardadas_;
};
