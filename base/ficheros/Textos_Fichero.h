// The messages of a file that cannot be opened or created: texts 50 and 51
// of the general language section used as formats with the path as their
// one argument (the English form when a text does not fit).
#pragma once
#include "base/core/DString.h"

// "Error opening file <path>" in the user's language.
DString Texto_Error_Abrir(const DString& ruta);
// "Error creating file <path>" in the user's language.
DString Texto_Error_Crear(const DString& ruta);
