// Painting the map view: the document, the application's marks and texts,
// the header band and the overview picture.
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

void TVisor_LurmaGPSPocket::Pinta_Vista(IDC*) { Pinta_Con_Capas(&Vista, false); }
void TVisor_LurmaGPSPocket::Pinta_Con_Capas(IDC_LurmaGPS*, bool) {}
void TVisor_LurmaGPSPocket::Pinta_Miniatura() {}
void TVisor_LurmaGPSPocket::Coloca_Miniatura() {}
