// The document's own services (no shell installed): element loads on a
// worker thread, joined before the call returns.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/Servicios_Documento.h"
#include "base/TMonitorProc.h"
#include "entorno_app.h"
#include "platform/ui.h"
#include "tracks/TVolGPS.h"

namespace {

class ServiciosDocumentoRace : public EntornoApp {};

// Three threads load a track each on a worker while a fourth reads their
// progress, as the slow-process dialog does; a file that cannot be read
// gives its message.
TEST_F(ServiciosDocumentoRace, LoadsOnWorkersWhileTheirProgressIsRead) {
  TServiciosDocumento* antes = Pon_Servicios_Documento(nullptr);
  const DString ruta(LURMA_TEST_DATA "/tracks/golden.trk");
  TVolGPS tracks[3];
  TMonitorProc monitores[3];
  bool cargados[3] = {false, false, false};
  std::atomic<bool> fin{false};
  std::thread lector([&] {
    while (!fin.load())
      for (TMonitorProc& m : monitores) {
        m.Hechos();
        m.Total();
        m.Cancelado();
      }
  });
  std::vector<std::thread> hilos;
  for (int i = 0; i < 3; ++i)
    hilos.emplace_back([&, i] {
      cargados[i] = Servicios_Documento().Carga_Elemento(&tracks[i], ruta, 0, true, DString(), false, &monitores[i]);
    });
  for (std::thread& t : hilos) t.join();
  fin = true;
  lector.join();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(cargados[i]);
    EXPECT_GT(tracks[i].Puntos.Numero(), 1);
    EXPECT_EQ(tracks[i].Puntos.Numero(), tracks[0].Puntos.Numero());
  }
  plat::headless_ui().clear();
  TVolGPS falta;
  EXPECT_FALSE(Servicios_Documento().Carga_Elemento(&falta, DString("\\no\\such\\x.trk"), 0, true, DString(), true,
                                                    nullptr));
  EXPECT_EQ(plat::headless_ui().message_boxes().size(), 1u);
  Pon_Servicios_Documento(antes);
}

}  // namespace
