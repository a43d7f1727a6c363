// What start-up installs before the first document is built: the file kinds
// by extension, the elevation grids behind the DEM list, the route class
// behind the document's route hooks (creation, leg paths and path, track to
// route), the leg text of route lists, the fast vector maps that calibrated
// maps carry, the pictures and maps of elevation grids, and the drawing of
// the document's DEMs as a grid.
#pragma once

// The turning points a track keeps when it becomes a route.
constexpr double kPuntos_Track_a_Ruta = 50;

void Instala_Piezas_Documento();
// Takes them out again (tests, shutdown).
void Quita_Piezas_Documento();
