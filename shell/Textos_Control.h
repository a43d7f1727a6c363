// Texts between the program's code page and the controls of a dialog.
#pragma once
#include <string>

#include "base/TCadenaW.h"
#include "base/core/DString.h"
#include "platform/dialogs.h"

inline std::u16string Texto_UTF16(const char* texto) { return std::u16string(TCadenaW(texto ? texto : "").Cadena()); }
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
