/*
 * Keeps one sound player and one terrain profile function for the whole program and passes calls
 * on to them. Without a player sounds are dropped; without a function Perfil_Terreno returns false
 * and leaves `puntos` alone.
 */
#include "app/movil/Servicios_Navegacion.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<TReproductorSonidos*> reproductor{nullptr};
// The profile and its context change together.
std::mutex cerrojo_perfil;
TPerfilTerreno perfil_terreno = nullptr;
void* contexto_perfil = nullptr;
}  // namespace

TReproductorSonidos* Pon_Reproductor_Sonidos(TReproductorSonidos* nuevo) { return reproductor.exchange(nuevo); }

TReproductorSonidos* Reproductor_Sonidos() { return reproductor.load(); }

void Encola_Sonidos(const TColaSonidos& sonidos) {
  if (TReproductorSonidos* r = reproductor.load()) r->Encola(sonidos);
}

TPerfilTerreno Pon_Perfil_Terreno(TPerfilTerreno nuevo, void* contexto) {
  std::lock_guard<std::mutex> l(cerrojo_perfil);
  const TPerfilTerreno antes = perfil_terreno;
  perfil_terreno = nuevo;
  contexto_perfil = contexto;
  return antes;
}

void Quita_Perfil_Terreno(void* contexto) {
  std::lock_guard<std::mutex> l(cerrojo_perfil);
  // An owner that has already been replaced must not remove its successor's profile.
  if (contexto_perfil != contexto) return;
  perfil_terreno = nullptr;
  contexto_perfil = nullptr;
}

bool Perfil_Terreno(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& puntos, double paso,
                    bool techo) {
  TPerfilTerreno f;
  void* contexto;
  {
    // Function and context are copied as a pair and called after unlocking. A call may therefore
    // still be running when Quita_Perfil_Terreno returns, so the context must outlive it.
    std::lock_guard<std::mutex> l(cerrojo_perfil);
    f = perfil_terreno;
    contexto = contexto_perfil;
  }
  if (!f) return false;
  f(contexto, desde, hasta, puntos, paso, techo);
  return true;
}
