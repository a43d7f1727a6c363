// Formatting with a format taken from a language text. Language texts can be
// edited by users, so a text is used as a printf format only when its
// conversions ask for exactly the arguments that the English literal (checked
// by the compiler) asks for; otherwise the literal is used.
#pragma once
#include <cstdarg>

#include "base/core/DString.h"

// True when `formato` takes the same arguments, in the same order, as
// `referencia` (flags, widths and precisions may differ; "%n" and positional
// arguments are never accepted in `formato`).
bool Formatos_Compatibles(const char* formato, const char* referencia);

// destino = the formatted text, with `formato` when it is compatible with
// `literal`, else with `literal`. Returns the formatted length.
int Formatea_Seguro(DString& destino, const char* formato, const char* literal, ...)
    __attribute__((format(printf, 3, 4)));
int Formatea_Seguro_V(DString& destino, const char* formato, const char* literal, va_list argumentos);
