// The reader of the language definition file: items of the definition
// grammar, one line pushed back, and the count of items read for messages.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQ.h"

class TFicheroIdioma : public TFicheroJVQ {
 public:
  // Most characters an item keeps; the rest of a longer item is dropped.
  static constexpr int kMaximoItem = 1999;
  // Texts an entry may hold (one per language).
  static constexpr int kMaximoIdiomas = 33;

  TFicheroIdioma();
  ~TFicheroIdioma() override;

  // The next item: blanks and line ends skipped ("@" keeps the character
  // after it), up to CR, LF, NUL or ";" (a comment to the end of the line),
  // empty lines skipped, trailing blanks removed, "VOID" read as empty.
  // At the end of the file the item is empty.
  void Lee_Linea(DString& item);
  // The pushed-back line when there is one, else Lee_Linea.
  void Lee_Item(DString& item);
  // The next Lee_Item returns this line.
  void Devuelve_Linea(const DString& linea);
  // Reads the texts of an entry up to "FINIDIOMA" and keeps language
  // `idioma`'s, or language 0's when that one is missing or empty.
  void Lee_Idiomas(int idioma, DString& texto);

  // Items read so far.
  int32_t Lineas_Leidas() const { return lineas_; }
  // True once reading reached the end of the file.
  bool Fin() const { return fin_; }

 private:
  DString devuelta_;
  bool hay_devuelta_ = false;
  int32_t lineas_ = 0;
  bool fin_ = false;
};
