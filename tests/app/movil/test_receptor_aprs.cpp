// APRS stations received on a pseudo-terminal become the fleet's named
// moving objects, one per call sign, through the fleet receiver.
#include <gtest/gtest.h>

#include "app/lector_prueba.h"
#include "app/movil/TReceptorAPRSFlota.h"
#include "app/movil_prueba.h"
#include "base/utiles/TMonitorProc.h"
#include "devemu.h"
#include "gps/TPuertoCom.h"

TEST_F(EntornoMovil, AprsStationsBecomeNamedObjects) {
  devemu::PseudoTerminal pty(44);
  ASSERT_TRUE(pty.ok());
  TPuertoCom puerto;
  TErrorPr error;
  ASSERT_TRUE(puerto.Abre(4800, 44, 0, error, TConfigPuerto()));
  NotificadorPrueba notificador;
  TProtocolo_APRS aprs;
  TReceptorAPRSFlota receptor(doc.Flota, 2, &notificador);
  aprs.Receptor = &receptor;
  ASSERT_TRUE(pty.write("EA1AA>APRS:!4903.50N/07201.75W-\nEA2BB>APRS:!4803.50N/07101.75W-\n"
                        "EA1AA>APRS:!4904.50N/07201.75W-\nEA3CC>APRS:!4903.50N|07201.75W-\n"));
  VectorP<TDatosGPSActual> fixes;
  TMonitorProc monitor;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(aprs.Pregunta_Datos_Actual(fixes, puerto, &monitor, true, error, nullptr));
  // The own object and the two stations; the line without a position made none.
  ASSERT_EQ(doc.Flota.Numero_Moviles(), 3);
  int con_nombre = 0;
  for (int i = 0; i < doc.Flota.Numero_Moviles(); ++i) {
    const DString& nombre = doc.Flota.Movil(i)->Nombre;
    if (nombre.Compara("EA1AA") == 0 || nombre.Compara("EA2BB") == 0) ++con_nombre;
  }
  EXPECT_EQ(con_nombre, 2);
  EXPECT_STREQ(doc.Flota.Dato_Actual().Nombre.Cadena(), "EA1AA");
  EXPECT_NEAR(doc.Flota.Dato_Actual().Posicion.y, 49 + 4.5 / 60, 1e-9);
  EXPECT_EQ(notificador.datos.load(), 3);
}
