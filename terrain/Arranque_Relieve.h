// What start-up installs of the terrain models: the builder of a grid's
// picture (Tdem::Crea_Imagen) and the creator of the DEM shown as a map that
// hyper maps make for their DEM layers (TRelieve).
#pragma once

void Instala_Piezas_Relieve();
// Takes them out again (tests, shutdown).
void Quita_Piezas_Relieve();
