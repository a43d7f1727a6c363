// A UTF-16 buffer through which 8-bit texts reach the platform.
#pragma once
#include <cstdint>

class TCadenaW {
 public:
  // Converts `longitud` characters (-1: to the terminator) from the code page
  // (0: the current one); capacity longitud + 20 characters.
  explicit TCadenaW(const char* texto, int longitud = -1, int pagina = 0);
  // An empty buffer of a capacity in characters.
  explicit TCadenaW(int capacidad);
  ~TCadenaW();
  TCadenaW(const TCadenaW&) = delete;
  TCadenaW& operator=(const TCadenaW&) = delete;

  // Converts into the existing buffer, cut to the capacity less one character.
  void Asigna(const char* texto);
  // Length in characters (0 without a buffer).
  int Longitud() const;
  int Capacidad() const { return capacidad_; }
  // The text (an empty text without a buffer).
  const char16_t* Cadena() const { return buffer_ ? buffer_ : u""; }
  operator const char16_t*() const { return Cadena(); }

 private:
  char16_t* buffer_ = nullptr;
  int capacidad_ = 0;
};
