// The exception object of the device protocols. Building one (other than
// the empty one) writes "COMM Error: " + message + " " + context to the
// program's communication log.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TErrorPr {
 public:
  // A communication failure (no answer, a short, malformed or unexpected
  // message): the real-time reader reconnects.
  static constexpr uint8_t kComunicacion = 1;
  // Any other failure: the real-time reader ends.
  static constexpr uint8_t kOtro = 0;

  TErrorPr() = default;
  // The context becomes context + " " + extra when an extra text is given.
  TErrorPr(uint8_t codigo, const char* mensaje, const char* contexto, const char* extra = nullptr);
  TErrorPr(const TErrorPr& otro) = default;
  TErrorPr& operator=(const TErrorPr& otro) = default;

  // Throws a copy.
  [[noreturn]] void Lanza() const;

  DString mensaje;
  DString contexto;
  uint8_t codigo = 0;
  bool marca = false;
};

// Builds the error (so it is logged) and throws it.
[[noreturn]] void Lanza_TErrorPr(uint8_t codigo, const char* mensaje, const char* contexto,
                                 const char* extra = nullptr);
