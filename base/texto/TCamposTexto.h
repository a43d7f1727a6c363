// In-place field splitter: cuts a text at separator characters, replacing
// them by NUL, and keeps pointers to the fields. The split text must outlive
// the splitter and must not be changed meanwhile.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TCamposTexto {
 public:
  TCamposTexto() = default;
  TCamposTexto(DString& texto, const char* separadores, int maximo = 0, bool con_vacios = false);
  ~TCamposTexto();
  TCamposTexto(const TCamposTexto&) = delete;
  TCamposTexto& operator=(const TCamposTexto&) = delete;

  // Splits; `maximo` > 0 stops at that many fields (the last holds the rest).
  // Returns the number of fields.
  int Divide(DString& texto, const char* separadores, int maximo = 0, bool con_vacios = false);
  // Field i; the empty text when i is not below the count.
  const char* Campo(int i) const;
  const char* operator[](int i) const { return Campo(i); }
  // The number of fields; -1 before the first split.
  int Numero() const { return n_; }
  // Count 0, allocated table freed.
  void Vacia();

 private:
  static constexpr int kEnLinea = 50;
  int32_t n_ = -1;
  char* campos_[kEnLinea] = {};
  char** tabla_ = nullptr;  // used instead when there are more than 50 fields
};
