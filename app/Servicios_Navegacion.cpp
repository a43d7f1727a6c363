/*
 * Keeps two process-wide hooks, a sound player and a terrain-profile function, each in an atomic
 * pointer whose setter hands back the previous value. With nothing installed, queued sounds are
 * dropped and a profile request answers false.
 */
#include "app/Servicios_Navegacion.h"

#include <atomic>

namespace {
std::atomic<TReproductorSonidos*> reproductor{nullptr};
std::atomic<TPerfilTerreno> perfil_terreno{nullptr};
}  // namespace

TReproductorSonidos* Pon_Reproductor_Sonidos(TReproductorSonidos* nuevo) { return reproductor.exchange(nuevo); }

TReproductorSonidos* Reproductor_Sonidos() { return reproductor.load(); }

void Encola_Sonidos(const TColaSonidos& sonidos) {
  if (TReproductorSonidos* r = reproductor.load()) r->Encola(sonidos);
}

TPerfilTerreno Pon_Perfil_Terreno(TPerfilTerreno nuevo) { return perfil_terreno.exchange(nuevo); }

bool Perfil_Terreno(TDatos_LurmaGPS* documento, const TPuntoCoord& desde, const TPuntoCoord& hasta, double paso,
                    TPolilineaCoords& perfil) {
  // Loaded once, so the test and the call use the same function.
  const TPerfilTerreno f = perfil_terreno.load();
  return f && f(documento, desde, hasta, paso, perfil);
}
