// Files that hold nothing the element readers take: an empty file (or one of
// blanks and line ends only), or another program's file under one of our
// extensions (Magellan's "$PMGN" sentences in a .trk, .rte or .wpt file).
// The readers of those extensions would read them as their own format and
// give an element without points and no word; they ask here first.
#pragma once
#include "base/core/DString.h"

// True, with the error text set ("walk.trk is empty: nothing was read",
// "walk.trk is a Magellan file: nothing was read"), when the file at `ruta`
// holds nothing to read; false when it has content or cannot be opened
// (the reader then says so itself).
bool Fichero_Sin_Datos(const DString& ruta, DString& error);
