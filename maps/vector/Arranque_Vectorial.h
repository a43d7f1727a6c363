// What start-up installs of the vector maps: the creator of the fast vector
// map that a calibrated map carries for its "VectorMap" (TMapa holds it as a
// TInterfazVectorial and owns it), and the style a layer (TCapaPolilineas)
// gives the polylines that belong to it.
#pragma once

void Instala_Piezas_Vectoriales();
// Takes them out again (tests, shutdown).
void Quita_Piezas_Vectoriales();
