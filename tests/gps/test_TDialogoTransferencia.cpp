// The transfer dialog: progress and its time estimate, the end of a command
// and its message box, Cancel, the satellites button, calls the thread needs
// on the interface thread, and no thread outliving the dialog; the
// track-name question.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apoyo_transferencia.h"
#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBalizas.h"
#include "gps/Comandos_GPS.h"
#include "gps/TDialogoTransferencia.h"
#include "gps/TListaProtocolos.h"
#include "gps/TThreadComm.h"
#include "platform/dialogs/ui.h"
#include "platform/system/clock.h"
#include "tracks/TVolGPS.h"

namespace {

// Drives TDialogoTransferencia without a real window: a headless view records what the dialog
// shows and a scripted protocol stands in for the receiver. Some tests hand messages straight to
// Procesa and look at the view and the result; others call Ejecuta, where a worker thread sends
// the messages and hooks on the view press buttons at chosen moments. Message texts travel as
// pointers to heap DStrings inside an integer argument, which Heap makes. The closing tests cover
// the track-name question and Login_GPS, whose replaceable handlers are put back to null at the
// end.
uintptr_t Heap(const char* texto) { return reinterpret_cast<uintptr_t>(new DString(texto)); }

class DialogoTransferencia : public EntornoComando {
 protected:
  // The base environment has to be ready before the text is set. The ampersand marks a menu
  // shortcut and is dropped when the text becomes the dialog's title and box caption.
  void SetUp() override {
    EntornoComando::SetUp();
    textos.Pon(Idioma_Menu, {{39, "&Transfer"}});
  }
  // Without data of its own, a command gets the fixture's waypoints. The dialogs draw on the
  // fixture's one view, so what a test reads there stays available after the dialog is gone, and
  // counts carry on if it makes several.
  std::unique_ptr<TDialogoTransferencia> Dialogo(int comando = 1, void* datos = nullptr) {
    return std::make_unique<TDialogoTransferencia>(nullptr, comando, datos ? datos : &balizas, 0, vista, &lista);
  }
  std::vector<std::string> Cajas() const {
    std::vector<std::string> t;
    // The boxes hold 16-bit text, so it goes through DString to be compared with plain strings.
    for (auto& c : plat::headless_ui().message_boxes()) t.push_back(DString(c.text.c_str()).Cadena());
    return t;
  }
  TVistaTransferenciaHeadless vista;
};

// Whole transfers whose thread meets the dialog only through the queue and
// the 5702 record, also run under ThreadSanitizer.
class TransferenciaRace : public DialogoTransferencia {};

TEST_F(DialogoTransferencia, EstimateFromThe26thStepNeverGrowing) {
  plat::FakeClock reloj;
  // The fake clock is put in place before the dialog is made, so the elapsed time depends only on
  // the advances below.
  plat::ScopedClock activo(reloj);
  auto d = Dialogo();
  d->Procesa(kMensajeTotal, 100, 0);
  int32_t anterior = -1;
  for (int paso = 1; paso <= 100; ++paso) {
    reloj.advance_ms(1000);
    d->Procesa(kMensajePaso, 2, paso);
    SCOPED_TRACE(paso);
    if (paso < 26) {
      EXPECT_EQ(vista.texto(kControlEstimacion), "");
      EXPECT_EQ(d->Estimacion(), -1);
    } else {
      EXPECT_NE(vista.texto(kControlEstimacion), "");
      if (anterior >= 0) {
        EXPECT_LE(d->Estimacion(), anterior);
      }
      anterior = d->Estimacion();
    }
    if (paso == 26) {
      // At step 26 the remaining time is 74 * 27 / 26 = 76.8 s, shown as 1 min 16 s with the
      // fraction dropped.
      EXPECT_EQ(vista.texto(kControlEstimacion), "Left 1 min 16 s");  // 74 steps at 26 in 27 s
    }
  }
  EXPECT_EQ(vista.texto(kControlEstado), "Step 100 of 100");
  EXPECT_EQ(vista.posicion, 100);
  EXPECT_EQ(vista.total, 100);
}

TEST_F(DialogoTransferencia, StepsCountWithOrWithoutARefresh) {
  auto d = Dialogo();
  d->Procesa(kMensajeTotal, 10, 0);
  // Taken after the total message, so that only a refresh caused by the step can change it.
  const int refrescos = vista.refrescos;
  d->Procesa(kMensajePaso, 0, 3);  // counted, not shown
  EXPECT_EQ(vista.refrescos, refrescos);
  EXPECT_EQ(vista.inactividad, 1);
  d->Procesa(kMensajePaso, 2, -1);  // one more, shown
  EXPECT_EQ(vista.texto(kControlEstado), "Step 4 of 10");
  d->Procesa(kMensajePaso, 2, 12);  // beyond the total: the total follows
  EXPECT_EQ(vista.texto(kControlEstado), "Step 12 of 12");
  d->Procesa(kMensajeTotal, 0, 0);  // no total: packets are counted
  d->Procesa(kMensajePaso, 2, 5);
  EXPECT_EQ(vista.texto(kControlEstado), "Paquete 5 ");
  EXPECT_EQ(vista.texto(kControlEstimacion), "");
  // Each of the four step messages counts as activity, even the one that was not shown; the two
  // total messages do not.
  EXPECT_EQ(vista.inactividad, 4);
}

TEST_F(DialogoTransferencia, TheEndMessageDecidesTheResultAndTheBox) {
  struct Caso {
    uint32_t mensaje;
    uintptr_t exito;
    const char* texto;
    intptr_t resultado;
    const char* caja;  // nullptr: none
    uint32_t estilo;
  };
  const Caso casos[] = {
      {kMensajeFin, 1, "", 1, nullptr, 0},
      {kMensajeFin, 1, "Sent 3", 1, "Sent 3", 0},
      {kMensajeFin, 0, "Refused", 2, "Refused", plat::kMbIconStop},
      {kMensajeError, 0, "Lost", 2, "Lost", plat::kMbIconStop},
  };
  for (const Caso& c : casos) {
    plat::headless_ui().clear();
    auto d = Dialogo();
    // The end message carries success first and the text second, whereas the error message has the
    // text in the first place and no success value.
    if (c.mensaje == kMensajeFin) d->Procesa(c.mensaje, c.exito, static_cast<intptr_t>(Heap(c.texto)));
    else d->Procesa(c.mensaje, Heap(c.texto), 0);
    EXPECT_TRUE(d->Terminado());
    EXPECT_EQ(d->Resultado(), c.resultado);
    auto cajas = plat::headless_ui().message_boxes();
    // Success with an empty text opens no box; with a text it opens one without an icon, while the
    // failures use the stop icon.
    ASSERT_EQ(cajas.size(), c.caja ? 1u : 0u) << c.texto;
    if (c.caja) {
      EXPECT_EQ(Cajas()[0], c.caja);
      EXPECT_EQ(cajas[0].caption, u"Transfer");
      EXPECT_EQ(cajas[0].style, c.estilo);
    }
  }
}

TEST_F(TransferenciaRace, OpeningFillsTheControls) {
  textos.Pon(Idioma_Comm, {{0, "Connecting"}});
  textos.Pon(Idioma_Menu, {{35, "&Send waypoints"}});
  auto d = Dialogo();
  vista.al_mensaje = [](TDialogoTransferencia&, uint32_t) {};
  EXPECT_EQ(d->Ejecuta(), 1);
  EXPECT_EQ(vista.titulo, "Transfer");
  EXPECT_EQ(vista.texto(kControlOperacion), "Send waypoints");
  EXPECT_EQ(vista.texto(kControlDispositivo), "Model T");
  EXPECT_FALSE(vista.visibles[kControlSatelites]);
  EXPECT_TRUE(vista.habilitados[kControlCancelar]);
}

TEST_F(DialogoTransferencia, CancelTwiceThenTheFinalMessageCloses) {
  Guion().trabajo = GuionPrueba::Espera_Cancelacion;
  auto d = Dialogo();
  vista.al_mensaje = [](TDialogoTransferencia& dialogo, uint32_t numero) {
    // The hook is called for other messages too; waiting for the connected one makes sure that the
    // thread is running when Cancel is pressed.
    if (numero != kMensajeConectado) return;
    dialogo.Pulsa(kControlCancelar);
    dialogo.Pulsa(kControlCancelar);
    // Pressing Cancel only sets the thread's flag, and a second press changes nothing. The dialog
    // stays open until the thread's own final message arrives, which is why a single box is
    // expected below.
    EXPECT_FALSE(dialogo.Terminado());
    EXPECT_EQ(dialogo.Hilo()->Cancela, 1);
  };
  EXPECT_EQ(d->Ejecuta(), 2);
  EXPECT_FALSE(vista.habilitados[kControlCancelar]);
  EXPECT_EQ(Cajas(), std::vector<std::string>{"Cancelled"});
  EXPECT_EQ(d->Hilo()->Esta_Activo(), 0);
}

// A transfer cancelled while connecting, working or waiting for the track
// chooser ends with its own message, and its thread has ended when the
// dialog returns.
class SinEleccion : public TVistaTransferenciaHeadless {
 public:
  // Answers at once that no track was chosen.
  int32_t Elige_Track(const TVectorTracksDisp&) override { return kSinEleccion; }
};

TEST_F(DialogoTransferencia, CancelledAtAnyStageEndsWithItsMessage) {
  TVecVuelos tracks;
  TDatosDescargaTracks datos{&tracks, 0};
  struct Caso {
    const char* etapa;
    int comando;
    const char* caja;
  };
  for (const Caso& c : {Caso{"connecting", 1, "Cancelled"}, Caso{"working", 1, "Cancelled"},
                        Caso{"choosing", 2, "Cancelled"}}) {
    SCOPED_TRACE(c.etapa);
    // The script and the recorded boxes are shared by the cases, so both are cleared before each
    // one.
    Reinicia_Guion();
    plat::headless_ui().clear();
    const std::string etapa = c.etapa;
    Guion().conecta_espera_cancelacion = etapa == "connecting";
    Guion().trabajo = GuionPrueba::Espera_Cancelacion;
    Guion().tracks = 2;
    SinEleccion vista_propia;
    int esperas = 0;
    vista_propia.al_esperar = [&](TDialogoTransferencia& d) {
      // Cancel is pressed once, on the fifth wait, which leaves the thread some turns to reach the
      // stage under test. Comparing with == keeps later waits from pressing it again.
      if (++esperas == 5) d.Pulsa(kControlCancelar);
    };
    // Command 2 needs the download data instead of waypoints. The view is declared before the
    // dialog, so it outlives it.
    TDialogoTransferencia d(nullptr, c.comando, c.comando == 2 ? static_cast<void*>(&datos) : &balizas, 0,
                            vista_propia, &lista);
    EXPECT_EQ(d.Ejecuta(), 2);
    EXPECT_EQ(Cajas(), std::vector<std::string>{c.caja});
    EXPECT_EQ(d.Hilo()->Esta_Activo(), 0);
  }
}

TEST_F(TransferenciaRace, ConnectOnlyCommandClosesOnCancelAfterItsThread) {
  auto d = Dialogo(26);
  vista.al_esperar = [](TDialogoTransferencia& dialogo) {
    // This command only connects, so the end of its thread does not close the dialog; it takes a
    // Cancel, pressed here once the thread has stopped. The result is then 2, but without a
    // message box.
    if (!dialogo.Hilo()->Esta_Activo()) dialogo.Pulsa(kControlCancelar);
  };
  EXPECT_EQ(d->Ejecuta(), 2);
  EXPECT_EQ(vista.texto(kControlDispositivo), "Model T");
  EXPECT_TRUE(Cajas().empty());
}

TEST_F(DialogoTransferencia, SatelliteTextsShowTheButtonOrGoToTheirDialog) {
  auto d = Dialogo();
  d->Procesa(kMensajeSatelites, Heap("$GPGSV,1"), 0);
  EXPECT_TRUE(vista.visibles[kControlSatelites]);
  EXPECT_TRUE(vista.satelites.empty());
  d->Pulsa(kControlSatelites);
  // Only texts that arrive after the button was pressed reach the satellites dialog: the first one
  // just made the button visible and is not passed on later.
  d->Procesa(kMensajeSatelites, Heap("$GPGSV,2"), 2);
  EXPECT_EQ(vista.satelites, std::vector<std::string>{"$GPGSV,2"});
}

// A satellite dialog that closes when the user says so.
class SatelitesAbiertos : public TVistaTransferenciaHeadless {
 public:
  // Counts the request without closing anything, so the satellites dialog stays open until the
  // test reports it closed.
  void Cierra_Satelites(TDialogoTransferencia&) override { ++peticiones; }
  int peticiones = 0;
};

TEST_F(DialogoTransferencia, EndingWhileTheSatellitesAreOpenWaitsForThem) {
  SatelitesAbiertos propia;
  TDialogoTransferencia d(nullptr, 1, &balizas, 0, propia, &lista);
  d.Pulsa(kControlSatelites);
  d.Procesa(kMensajeFin, 1, static_cast<intptr_t>(Heap("")));
  EXPECT_EQ(propia.peticiones, 1);
  EXPECT_FALSE(d.Terminado());
  // The success of the end message has to be kept while the dialog waits: reporting the closure
  // gives no result of its own, yet 1 is expected afterwards.
  d.Satelites_Cerrado();
  EXPECT_TRUE(d.Terminado());
  EXPECT_EQ(d.Resultado(), 1);
}

// A global, because the scripted function is a plain pointer with one argument, and that argument
// already carries the mark.
std::thread::id Hilo_Funcion;
void Anota_Hilo(void* marca) {
  Hilo_Funcion = std::this_thread::get_id();
  *static_cast<int*>(marca) = 7;
}

TEST_F(TransferenciaRace, FunctionsRunOnTheDialogsThread) {
  int marca = 0;
  Guion().trabajo = GuionPrueba::En_Interfaz;
  Guion().funcion = Anota_Hilo;
  Guion().argumento = &marca;
  auto d = Dialogo();
  EXPECT_EQ(d->Ejecuta(), 1);
  EXPECT_TRUE(Guion().ejecutada);
  EXPECT_EQ(marca, 7);
  // Ejecuta runs on the test's thread, so equal ids prove that the worker handed the call over
  // instead of making it itself.
  EXPECT_EQ(Hilo_Funcion, std::this_thread::get_id());
}

TEST_F(DialogoTransferencia, TrackNameOwnOrActiveLog) {
  textos.Pon(Idioma_Vuelos, {{218, "How?"}, {219, "Active log"}, {220, "Own name"}});
  TVolGPS track;
  track.Ruta = "\\tracks\\flight 12.trk";
  DString nombre;
  // Before a question is installed here, the name is the file name without folder or extension.
  ASSERT_TRUE(Pide_Nombre_Track(track, nombre));
  EXPECT_STREQ(nombre.Cadena(), "flight 12");
  std::string pregunta;
  // The handler gets the texts to show and returns its choice in the same structure: setting
  // Activo selects the fixed name ACTIVE LOG, whatever the track's file is called. Returning false
  // means that the question was cancelled, and the call then fails.
  Pon_Pregunta_Nombre_Track([&](TPreguntaNombreTrack& p) {
    pregunta = std::string(p.Pregunta.Cadena()) + "|" + p.Texto_Activo.Cadena() + "|" + p.Texto_Propio.Cadena();
    p.Activo = true;
    return true;
  });
  ASSERT_TRUE(Pide_Nombre_Track(track, nombre));
  EXPECT_STREQ(nombre.Cadena(), "ACTIVE LOG");
  EXPECT_EQ(pregunta, "How?|Active log|Own name");
  Pon_Pregunta_Nombre_Track([](TPreguntaNombreTrack&) { return false; });
  EXPECT_FALSE(Pide_Nombre_Track(track, nombre));
  Pon_Pregunta_Nombre_Track(nullptr);
}

TEST_F(DialogoTransferencia, LoginNeedsNoDialogForChannelsWithoutOne) {
  Lista_Protocolos.Crea_Lista_Protocolos();
  TConfigPuerto p(&config);
  p.Nombre_Protocolo = "Lurma-Friends";
  config.Puertos.Pon_Puerto_Unico(p);
  int dialogos = 0;
  // The factory runs when a dialog needs a view, so its count tells whether the login went through
  // a dialog.
  Pon_Vista_Transferencia([&] {
    ++dialogos;
    return std::make_unique<TVistaTransferenciaHeadless>();
  });
  EXPECT_TRUE(Login_GPS(nullptr, 0));
  EXPECT_EQ(dialogos, 0);
  // Through the dialog: the stand-in fails its connection.
  p.Nombre_Protocolo = "Garmin";
  p.Puerto = kPuertoUSB;
  // The changed port has to be installed again before the second login can use it.
  config.Puertos.Pon_Puerto_Unico(p);
  EXPECT_FALSE(Login_GPS(nullptr, 0));
  EXPECT_EQ(dialogos, 1);
  // The factory refers to a local counter, so it must be removed before the test returns.
  Pon_Vista_Transferencia(nullptr);
}

}  // namespace
