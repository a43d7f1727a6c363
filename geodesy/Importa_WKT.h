// The well-known-text (WKT 1) form of a projection file, as GDAL and most
// GIS tools write a .prj today: PROJCS[...] or GEOGCS[...], in OGC or ESRI
// flavour. It is read into the projections the program has, where they can
// express it: geographic coordinates, UTM (a Transverse Mercator with UTM's
// parameters), any other Transverse Mercator, and a two-parallel Lambert
// conic whose latitude of origin lies midway between its parallels. The
// datum is looked up by its name (ESRI prefixes such as "D_" dropped).
//
// Anything else is refused with the reason in words: another projection,
// lengths not in metres, angles not in degrees, a prime meridian other than
// Greenwich, a datum the table lacks, or text that is not WKT.
#pragma once
#include "base/core/DString.h"

class TProyeccion;

// True with the projection held and the datum index set; false with the
// reason in `motivo` (the holder is then empty).
bool Lee_Proyeccion_WKT(TProyeccion& proyeccion, const DString& texto, DString& motivo, int& datum);
