// Texts between the program's code page and the controls of a dialog.
#pragma once
#include <string>

#include "base/core/DString.h"
#include "base/texto/TCadenaW.h"
#include "platform/dialogs/dialogs.h"

// Plain ASCII is the same in every code page the program reads: it is
// widened as it is, without a conversion.
inline std::u16string Texto_UTF16(const char* texto) {
  if (!texto) return {};
  std::u16string ascii;
  for (const char* p = texto; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return std::u16string(TCadenaW(texto).Cadena());
    ascii.push_back(static_cast<char16_t>(*p));
  }
  return ascii;
}
inline std::u16string Texto_UTF16(const DString& texto) { return Texto_UTF16(texto.Cadena()); }

// The control's text, its first `maximo` characters, in the program's code page.
inline DString Lee_Texto_Control(plat::Hwnd h, int32_t id, size_t maximo) {
  std::u16string t = plat::item_text(h, id);
  if (t.size() > maximo) t.resize(maximo);
  return DString(t.c_str());
}

inline void Pon_Texto_Control(plat::Hwnd h, int32_t id, const DString& texto) {
  plat::set_item_text(h, id, Texto_UTF16(texto));
}
