// What the moving object's navigation asks of its neighbours: the sound
// player that speaks waypoint announcements, and the terrain profile that the
// clearance check walks. The player is installed at start-up, the profile by
// the document over its DEM list when the document is built; until then
// announcements are dropped and no profile is made.
//
// Threads: installation swaps an atomic pointer; the installed objects must
// outlive every caller (they are program-wide and never removed while
// readers run). Encola is called from real-time reader threads and must only
// queue; the profile is asked on the interface thread.
#pragma once
#include "base/core/Vector.h"
#include "geodesy/TPuntoCoord.h"
#include "tracks/Instrucciones_Giro.h"

// The program-wide sound player: plays queued lists of sound files (WAV, or
// OGG decoded first) one list after another, starting on first use.
class TReproductorSonidos {
 public:
  virtual ~TReproductorSonidos() = default;
  // Queues the files, played in this order; returns at once.
  virtual void Encola(const TColaSonidos& sonidos) = 0;
};

// Installs the player (not owned; null removes it); returns the previous one.
TReproductorSonidos* Pon_Reproductor_Sonidos(TReproductorSonidos* reproductor);
TReproductorSonidos* Reproductor_Sonidos();
// Queues on the installed player; nothing when none is installed.
void Encola_Sonidos(const TColaSonidos& sonidos);

// The terrain between two positions sampled every `paso` metres by the
// document's elevation models, as the DEM list's Perfil gives it: `puntos`
// receives the samples from `desde` to `hasta`, each point's altitude the
// terrain's (metres; `techo`: the highest of the cells crossed). Nothing is
// added where no model answers. `contexto` is the one given at installation
// (the DEM list).
using TPerfilTerreno = void (*)(void* contexto, const TPuntoCoord& desde, const TPuntoCoord& hasta,
                                VectorP<TPuntoCoord>& puntos, double paso, bool techo);
// Installs the profile with its context (null removes it); returns the previous one.
TPerfilTerreno Pon_Perfil_Terreno(TPerfilTerreno perfil, void* contexto = nullptr);
// Removes the profile when it was installed with this context (the document
// that installed its DEM list goes); another one stays.
void Quita_Perfil_Terreno(void* contexto);
// Asks the installed profile; false (nothing added) without one.
bool Perfil_Terreno(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& puntos, double paso,
                    bool techo = false);
