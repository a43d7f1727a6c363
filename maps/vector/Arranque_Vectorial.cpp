#include "maps/vector/Arranque_Vectorial.h"

#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/vector/TMapaVectorialFast.h"

namespace {

TInterfazVectorial* Crea_Mapa_Vectorial_Fast(TMapa* mapa) { return new TMapaVectorialFast(mapa); }

}  // namespace

void Instala_Piezas_Vectoriales() { Pon_Creador_Vectorial(Crea_Mapa_Vectorial_Fast); }

void Quita_Piezas_Vectoriales() { Pon_Creador_Vectorial(nullptr); }
