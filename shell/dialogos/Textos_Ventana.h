// Texts between the program's 8-bit code page and the windows' wide texts.
#pragma once
#include <string>

#include "base/core/DString.h"
#include "base/texto/TCadenaW.h"
#include "platform/dialogs/dialogs.h"
#include "shell/dialogos/Textos_Control.h"

// A control's text is set by Pon_Texto_Control (Textos_Control.h).
inline std::u16string Texto_Ancho(const char* texto) { return std::u16string(TCadenaW(texto ? texto : "").Cadena()); }
inline std::u16string Texto_Ancho(const DString& texto) { return Texto_Ancho(texto.Cadena()); }
inline DString Texto_Estrecho(const std::u16string& texto) { return DString(texto.c_str()); }
