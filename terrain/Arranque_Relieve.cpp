/*
 * Plugs the terrain builders into the hooks of the lower libraries as plain function pointers;
 * null on removal brings back each library's default.
 */
#include "terrain/Arranque_Relieve.h"

#include "maps/raster/mapa/TInterfazVectorial.h"
#include "terrain/Imagen_Dem.h"
#include "terrain/TRelieve.h"
#include "terrain/Tdem.h"

namespace {

TMapa* Crea_TRelieve(TElementoGPS* padre) { return new TRelieve(padre); }

}  // namespace

void Instala_Piezas_Relieve() {
  Pon_Creador_Imagen_Dem(Crea_Imagen_Dem);
  Pon_Creador_Relieve_Mapa(Crea_TRelieve);
}

void Quita_Piezas_Relieve() {
  Pon_Creador_Relieve_Mapa(nullptr);
  Pon_Creador_Imagen_Dem(nullptr);
}
