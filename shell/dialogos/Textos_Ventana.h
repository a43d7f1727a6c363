// Texts between the program's 8-bit code page and the windows' wide texts.
#pragma once
#include <string>

#include "base/core/DString.h"
#include "base/texto/TCadenaW.h"
#include "platform/dialogs/dialogs.h"

inline std::u16string Texto_Ancho(const char* texto) { return std::u16string(TCadenaW(texto ? texto : "").Cadena()); }
inline std::u16string Texto_Ancho(const DString& texto) { return Texto_Ancho(texto.Cadena()); }
inline DString Texto_Estrecho(const std::u16string& texto) { return DString(texto.c_str()); }
// Sets a control's text from an 8-bit text.
inline void Pon_Texto_Control(plat::Hwnd dialogo, int32_t id, const DString& texto) {
  plat::set_item_text(dialogo, id, Texto_Ancho(texto));
}
