// Splitting of the texts plug-ins return: at every separator character,
// empty parts dropped (a leading or doubled separator gives no part).
#pragma once
#include "base/core/DString.h"
#include "base/core/Vector.h"

// Empties `partes` and appends the parts; answers their number.
int Separa_Partes(const DString& texto, const char* separadores, VectorP<DString>& partes);
