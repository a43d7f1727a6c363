// Reading of an MP (Polish format) text map into the host's callbacks.
//
// The map is read once, sequentially, block by block; every object, part and
// point goes to the host as soon as its line is read, so memory holds only one
// block's lines and the map's layer list. The layers and the levels 0 to 3
// are announced after the whole file; a failure announces none.
//
// Cost: about 1.3 times the bare reading of the same file's logical lines
// (a 50 MB map in about 1 s on the build machine; bench/plugins/lectura_mp).
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "plugins/include/lurma_plugin.h"

class TFicheroJVQ;
class TTablaCapas;

// Reads the rest of an open text file as an MP map. True when the whole file
// was read; otherwise false with the error text ("Error: Line with not [",
// "EOF not expected", "[END] expected in block " and the header, "Stop").
// The progress object may be null.
bool Lee_Mapa_MP(TFicheroJVQ& fichero, const TTablaCapas& tabla, TFuncionesMapaVectorial& host,
                 TMonitorProcessPlugIn* progreso, DString& error);

// A real number at the start of [inicio, fin): blanks and one "+" or "-"
// first, then digits with an optional fraction and exponent; what follows is
// ignored. 0 when no number stands there.
double Lee_Real_MP(const char* inicio, const char* fin);
