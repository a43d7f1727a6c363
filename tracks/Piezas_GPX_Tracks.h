// Installs the track and route pieces of the GPX and KML exchange layer
// (elements/Intercambio_GPX_KML.h). The track and route readers and writers
// install them themselves; the application installs them at start-up so
// that whole GPX and KML files open with their tracks and routes.
#pragma once

void Instala_GPX_Tracks();
