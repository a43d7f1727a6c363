// Saves of tracks and routes onto a full and onto a read-only disk: each
// fails, keeps the old file and names the file, the step that failed and
// the system's reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/disco_prueba.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"
#include "tracks/fabrica_tracks.h"

namespace {

class GuardadoFallido : public EntornoTracks {};

// Pairs a file name, whose extension picks the format, with the function that saves to it; guarda
// returns 1 on success and 0 on failure.
struct Guardado {
  const char* nombre;
  std::function<int(const DString&, DString&)> guarda;
};

// Builds a new track on each call, so the save onto the failing disk inherits no path or state
// from the good one before it.
int Guarda_Track(const DString& ruta, DString& error) {
  TVolGPS t;
  Llena_Track(t, {{2.0, 46.5, 1000, 0}, {2.1, 46.6, 1010, 5}});
  return t.Guarda_Como(ruta, error, nullptr);
}

int Guarda_Ruta(const DString& ruta, DString& error) {
  TRuta r;
  r.Anyade_Punto(TPuntoCoord(2.25, 41.5, 100), "START");
  r.Anyade_Punto(TPuntoCoord(-3.5, -40.25, 200), "END");
  return r.Guarda_Como(ruta, error, nullptr);
}

TEST_F(GuardadoFallido, EveryFailedSaveSaysWhichFileWhichStepAndWhy) {
  const Guardado guardados[] = {
      {"a.trk", Guarda_Track}, {"a.IGC", Guarda_Track}, {"a.gpx", Guarda_Track}, {"a.rte", Guarda_Ruta}};
  // A new disk for each kind of failure, so the fault set by Falla ends with its own pass of the
  // loop.
  for (const DiscoQueFalla& d : kDiscosQueFallan) {
    DiscoPrueba disco(entorno.documentos.en("disco"));
    // The skip returns from the whole test, not just from this pass, when the disk reports a
    // reason.
    if (!disco.Motivo().empty()) GTEST_SKIP() << disco.Motivo();
    DString error;
    // Saves while the disk still works, which proves the savers good and leaves the old files that
    // the failed saves must keep.
    for (const Guardado& g : guardados)
      ASSERT_EQ(g.guarda(DString(entorno.documentos.sistema(std::string("disco/") + g.nombre).c_str()), error), 1)
          << g.nombre << ": " << error.Cadena();
    ASSERT_TRUE(disco.Falla(d));
    for (const Guardado& g : guardados) {
      SCOPED_TRACE(std::string(g.nombre) + d.por_que);
      // The message is expected to show the native path, although the save is given the sistema()
      // form.
      const std::string nativa = entorno.documentos.en(std::string("disco/") + g.nombre);
      // Read after the fault is set but before the save, so a difference afterwards can only come
      // from that save.
      const std::string antes = entorno.documentos.lee(std::string("disco/") + g.nombre);
      DString error_guardado;
      EXPECT_EQ(g.guarda(DString(entorno.documentos.sistema(std::string("disco/") + g.nombre).c_str()), error_guardado),
                0);
      // por_que supplies the rest of the sentence after the path, both the step and the system's
      // reason, so the text is matched in full.
      EXPECT_EQ(std::string(error_guardado.Cadena()), "Cannot save " + nativa + d.por_que);
      EXPECT_EQ(entorno.documentos.lee(std::string("disco/") + g.nombre), antes);
    }
  }
}

}  // namespace
