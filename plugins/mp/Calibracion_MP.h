// The calibration an MP map answers: the program's IMP calibration text
// naming the map as a vector map in latitude and longitude, with the datum of
// its "[IMG ID]" block.
#pragma once

#include "base/core/DString.h"

class TFicheroJVQ;

// The Datum of the "[IMG ID]" block within the first 1000 logical lines of an
// open text file; "WGS84" when there is none.
DString Lee_Datum_MP(TFicheroJVQ& fichero);

// The 19 lines of the calibration text, each ended by CR LF.
DString Texto_Calibracion_MP(const DString& mapa, const DString& datum);
