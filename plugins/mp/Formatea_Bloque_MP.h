// The MP text block of one object, as the writing entry appends it to a map:
// the header by kind, "Type=" in hexadecimal, the label and direction when
// set, the points as "(latitude,longitude)" with 5 decimals, "[END]" and an
// empty line, every line ended by CR LF.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "plugins/include/lurma_plugin.h"

// Appends the block to `texto`. The kind is the record's Clase (1 polygon,
// 3 point, anything else a polyline), the type its Id_Capa.
void Formatea_Bloque_MP(const TObjetoVectorialPlugIn& objeto, int32_t n, const TPuntoVectorialPlugIn* puntos,
                        DString& texto);
