// GPS commands on their thread: the messages of a command and their order,
// the clock command, the track chooser, the login loop, the texts of the
// failures, and the detection of a receiver on the serial ports
// (pseudo-terminals standing in for COM0 to COM10).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apoyo_transferencia.h"
#include "base/TConfig.h"
#include "base/entorno_config.h"
#include "devemu.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBalizas.h"
#include "gps/TListaProtocolos.h"
#include "gps/TThreadComm.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace {

using Numeros = std::vector<uint32_t>;

// Each TEST_F builds a new fixture, so registro starts empty in every test, but inside one test it
// keeps gathering messages from run to run.
class ComandoGPS : public EntornoComando {
 protected:
  // The base set-up has to come first; text 50 is then fixed as "Waiting", which the login test
  // expects back in every kMensajeEstado.
  void SetUp() override {
    EntornoComando::SetUp();
    textos.Pon(Idioma_Comm, {{50, "Waiting"}});
  }
  // Runs the command to its end on its thread.
  void Ejecuta(int comando, void* datos = nullptr, TEventoGPS* notificador = nullptr) {
    // A test that runs several commands passes a fresh notifier for the later ones, since the
    // checks compare the whole list of messages and those of an earlier run would spoil it.
    TThreadComm hilo(notificador ? notificador : &registro, comando, datos, 0, &lista);
    // ASSERT_TRUE returns from this helper only; the calling test goes on to its own checks even
    // if the thread did not start.
    ASSERT_TRUE(hilo.Start());
    // The thread must be over before hilo leaves scope and before the caller reads the messages.
    hilo.Espera_Fin();
  }
  // The end message: success and its text.
  std::pair<intptr_t, std::string> Fin() const {
    // Searches the fixture's own registro only, so a run given another notifier must be checked
    // through that one. It stops at the first end message.
    for (auto& m : registro.mensajes())
      if (m.numero == kMensajeFin) return {m.wparam, m.texto};
    // The value -1 cannot be taken for the 0 or 1 of a real end message, so a missing one fails
    // any comparison.
    return {-1, "<none>"};
  }
  NotificadorRegistro registro;
};

TEST_F(ComandoGPS, MessagesOfACommandInOrder) {
  Ejecuta(1, &balizas);
  EXPECT_EQ(registro.numeros(), (Numeros{kMensajeConectado, 5687, 5688, 5688, kMensajeFin}));
  EXPECT_EQ(registro.textos(kMensajeConectado), std::vector<std::string>{"Model T"});
  EXPECT_EQ(Fin(), (std::pair<intptr_t, std::string>{1, ""}));
}

TEST_F(ComandoGPS, FailedConnectionPostsOnlyTheError) {
  Guion().conecta = false;
  Ejecuta(1, &balizas);
  EXPECT_EQ(registro.numeros(), Numeros{kMensajeError});
  EXPECT_EQ(registro.textos(kMensajeError), std::vector<std::string>{"Device asleep"});
  EXPECT_TRUE(Guion().prioridad_alta);

  NotificadorRegistro puerto;
  // conecta is still false from the run above, yet the text expected is that of the exception: the
  // throw decides the outcome before the plain refusal does.
  Guion().conecta_lanza_puerto = true;
  Ejecuta(1, &balizas, &puerto);
  DString texto;
  // The same exception is built here and asked for its description, so that only the prefix of the
  // text is fixed by the test and the wording of the system error is not.
  TXErrorRScom(RSCOM_ERROR_SISTEMA, 9, "SetCommState").Descripcion(texto);
  EXPECT_EQ(puerto.numeros(), Numeros{kMensajeError});
  EXPECT_EQ(puerto.textos(kMensajeError),
            std::vector<std::string>{std::string("Error TXErrorRScom 1 in TThreadComm::Run ()") + texto.Cadena()});
}

TEST_F(ComandoGPS, ConnectOnlyCommandPostsOnlyTheConnection) {
  Ejecuta(26);
  EXPECT_EQ(registro.numeros(), Numeros{kMensajeConectado});
}

TEST_F(ComandoGPS, UnknownCommandFailsAndSaysSo) {
  // The connection is made before the number is found to be unknown, hence kMensajeConectado ahead
  // of the failed end message. The same text also goes to the user in a message box.
  Ejecuta(17);
  EXPECT_EQ(registro.numeros(), (Numeros{kMensajeConectado, kMensajeFin}));
  EXPECT_EQ(Fin(), (std::pair<intptr_t, std::string>{0, "mensaje no tratado"}));
  auto cajas = plat::headless_ui().message_boxes();
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].text, u"mensaje no tratado");
  EXPECT_EQ(cajas[0].caption, u"Run");
}

TEST_F(ComandoGPS, CommandWithoutItsDataIsRefused) {
  Ejecuta(1);
  EXPECT_EQ(Fin(), (std::pair<intptr_t, std::string>{0, "NOP"}));
  // This time the pointer is not null, but the structure is default-built with no track list put
  // in it, and the refusal is the same "NOP".
  TDatosDescargaTracks sin_lista;
  NotificadorRegistro otro;
  Ejecuta(2, &sin_lista, &otro);
  EXPECT_EQ(otro.textos(kMensajeFin), std::vector<std::string>{"NOP"});
}

TEST_F(ComandoGPS, FailuresOfTheWorkBecomeTheResultText) {
  DString puerto;
  // The arguments must match those of the scripted port error, because its description becomes
  // part of the expected end text.
  TXErrorRScom(RSCOM_ERROR_RECEPCION, 5, "line down").Descripcion(puerto);
  // Each row pairs what the scripted work throws with the text it must become. As the connection
  // has already succeeded, the failure travels in kMensajeFin and not in kMensajeError, unlike a
  // failure while connecting.
  const std::pair<GuionPrueba::Trabajo, std::string> casos[] = {
      {GuionPrueba::Lanza_Puerto, std::string("TXErrorRScom error:") + puerto.Cadena()},
      {GuionPrueba::Lanza_Vector, "Error vectores_dg, id=7"},
      {GuionPrueba::Lanza_Cadena, "TThreadComm::Run () (2),=boom"},
      {GuionPrueba::Lanza_Entero, "Error indeterminado 2 (...) "},
  };
  for (auto& [trabajo, texto] : casos) {
    NotificadorRegistro otro;
    Guion().trabajo = trabajo;
    Ejecuta(1, &balizas, &otro);
    EXPECT_EQ(otro.numeros(), (Numeros{kMensajeConectado, kMensajeFin}));
    EXPECT_EQ(otro.textos(kMensajeFin), std::vector<std::string>{texto});
  }
}

TEST_F(ComandoGPS, ClockIsSetOnlyFromAValidFix) {
  plat::FakeClock reloj;
  // The fake clock takes the platform clock's place while activo lives, so the command sets this
  // one and the test can count the settings.
  plat::ScopedClock activo(reloj);
  Guion().con_fix = false;
  Ejecuta(9);
  EXPECT_EQ(Fin(), (std::pair<intptr_t, std::string>{0, "No fix"}));
  EXPECT_EQ(reloj.set_count(), 0);

  NotificadorRegistro con_fix;
  Guion().con_fix = true;
  Ejecuta(9, nullptr, &con_fix);
  EXPECT_EQ(con_fix.textos(kMensajeFin), std::vector<std::string>{"Clock set"});
  // The end message is the last one posted, so back() holds the result of this run.
  EXPECT_EQ(con_fix.mensajes().back().wparam, 1);
  ASSERT_EQ(reloj.set_count(), 1);
  plat::CivilTime t = reloj.last_set_utc();
  EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
            std::vector<int>({2024, 5, 17, 10, 20, 30}));

  NotificadorRegistro rechazo;
  reloj.refuse_setting(true);
  Ejecuta(9, nullptr, &rechazo);
  EXPECT_EQ(rechazo.mensajes().back().wparam, 0);
  // The count is still the 1 of the run before: a refused setting adds nothing, and the command
  // ends with result 0.
  EXPECT_EQ(reloj.set_count(), 1);
}

// Answers the track chooser with track 1.
class EligeUno : public NotificadorRegistro {
 public:
  // The chooser message carries two addresses: lparam is the list of tracks and wparam the atomic
  // on which the command waits. Storing an index there ends the wait. The message is recorded
  // first, so numeros() shows it as well.
  void Postea(uint32_t numero, intptr_t wparam, intptr_t lparam) override {
    NotificadorRegistro::Postea(numero, wparam, lparam);
    if (numero == kMensajeEligeTrack) {
      EXPECT_EQ(reinterpret_cast<TVectorTracksDisp*>(lparam)->Numero(), 3);
      reinterpret_cast<std::atomic<int32_t>*>(wparam)->store(1);
    }
  }
};

TEST_F(ComandoGPS, TrackChooserAnsweredOrNot) {
  TVecVuelos tracks;
  TDatosDescargaTracks datos{&tracks, 0};
  Ejecuta(2, &datos);  // the device lists no track: all of them, without asking
  // -1 stands for all the tracks, which is what the device gets when no choice was offered.
  EXPECT_EQ(Guion().track_elegido.load(), -1);
  EXPECT_EQ(registro.numeros(), (Numeros{kMensajeConectado, kMensajePuerto, kMensajeFin}));
  EXPECT_EQ(registro.textos(kMensajePuerto), std::vector<std::string>{"Reading tracks"});

  Guion().tracks = 3;
  EligeUno elige;
  Ejecuta(20, &datos, &elige);
  EXPECT_EQ(Guion().track_elegido.load(), 1);
  EXPECT_EQ(elige.numeros(), (Numeros{kMensajeConectado, kMensajePuerto, kMensajeEligeTrack, kMensajeFin}));

  // Nobody answers: the thread waits until the user cancels.
  NotificadorRegistro mudo;
  // A value that is neither -1 (all) nor a track index: if it is still there at the end, the
  // device was never given a track.
  Guion().track_elegido = -99;
  // Ejecuta cannot be used here, because it would wait for the end of a command that ends only
  // when cancelled.
  TThreadComm hilo(&mudo, 2, &datos, 0, &lista);
  ASSERT_TRUE(hilo.Start());
  // Leaves the command time to reach the chooser and then to go on by itself if it were going to;
  // the list checked next must not hold kMensajeFin.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(mudo.numeros(), (Numeros{kMensajeConectado, kMensajePuerto, kMensajeEligeTrack}));
  hilo.Cancela_Transferencia();
  hilo.Espera_Fin();
  EXPECT_EQ(mudo.textos(kMensajeFin), std::vector<std::string>{"Cancelled"});
  EXPECT_EQ(Guion().track_elegido.load(), -99);
}

TEST_F(ComandoGPS, LoginWaitsForAFixShowingTheSatellites) {
  // Two fixes without a position give two rounds of state and satellites; the third round posts
  // its state, gets the position and ends. That makes three kMensajeEstado and two
  // kMensajeSatelites.
  Guion().fixes_sin_posicion = 2;
  Ejecuta(14);
  EXPECT_EQ(registro.numeros(), (Numeros{kMensajeConectado, kMensajeEstado, kMensajeSatelites, kMensajeEstado,
                                         kMensajeSatelites, kMensajeEstado, kMensajeFin}));
  EXPECT_EQ(registro.textos(kMensajeEstado), (std::vector<std::string>(3, "Waiting")));
  EXPECT_EQ(Fin().first, 1);
}

TEST_F(ComandoGPS, OperationTitlesHaveNoAmpersand) {
  // The titles come from three text tables: commands 1 and 15 share menu text 35, 4 takes 37 and
  // 21 takes 122, 9 takes text 27 of Idioma_Comm and 6 text 4 of Idioma_Rutas. The ampersand is
  // dropped inside a text too, not just at its start.
  textos.Pon(Idioma_Menu, {{35, "&Send waypoints"}, {37, "&Identify"}, {122, "Delete &waypoints"}});
  textos.Pon(Idioma_Comm, {{27, "Set the &clock"}});
  textos.Pon(Idioma_Rutas, {{4, "Send &route"}});
  const std::pair<int, const char*> casos[] = {{1, "Send waypoints"}, {15, "Send waypoints"}, {4, "Identify"},
                                               {9, "Set the clock"},  {6, "Send route"},      {21, "Delete waypoints"},
                                               {25, ""},              {99, ""}};
  for (auto& [comando, titulo] : casos) EXPECT_STREQ(Titulo_Operacion(comando, nullptr).Cadena(), titulo) << comando;
}

// Command 25 over pseudo-terminals at COM0 to COM10.
class Deteccion : public ComandoGPS {
 protected:
  // Writes the bytes of a rate once each time the program sets the port to
  // that rate (a little later, so that the opening's purge is over).
  void Emite(devemu::PseudoTerminal& pty, std::map<uint32_t, std::string> bytes) {
    // The map is captured by copy because the parameter ends with Emite, while the terminal is
    // captured by reference and must outlive the thread.
    emisor_ = std::thread([this, &pty, bytes] {
      uint32_t antes = 0;
      while (!parar_) {
        const uint32_t ahora = pty.rate();
        auto i = bytes.find(ahora);
        // Only a change of rate triggers a write, so one opening gets the bytes once, however
        // often the loop sees the same rate.
        if (ahora != antes && i != bytes.end()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(30));
          pty.write(i->second);
        }
        // Updated for rates without bytes too; a later return to a rate, as in a second pass,
        // therefore counts as a change and is answered again.
        antes = ahora;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  void TearDown() override {
    parar_ = true;
    // Not joinable when Emite was never called or the test has joined already. Destroying a
    // std::thread that is still joinable would end the program.
    if (emisor_.joinable()) emisor_.join();
  }
  TDatosDeteccion Detecta(uint32_t primera, uint32_t segunda, int32_t* lecturas = nullptr) {
    TDatosDeteccion datos;
    TThreadComm hilo(&registro, 25, &datos, 0, &lista);
    // Both timeouts are set before Start, so the thread finds them in place; the reading count is
    // taken only after Espera_Fin, when nothing writes it any more.
    hilo.Timeouts_Deteccion[0] = primera;
    hilo.Timeouts_Deteccion[1] = segunda;
    EXPECT_TRUE(hilo.Start());
    hilo.Espera_Fin();
    if (lecturas) *lecturas = hilo.Lecturas_Deteccion;
    return datos;
  }
  std::atomic<bool> parar_{false};
  std::thread emisor_;
};

// COM0 is tried too, but no device can stand behind that name here: it is
// announced once a pass and never opens; COM1 to COM10 take three rates each.
TEST_F(Deteccion, NothingAnsweringTriesElevenPortsThreeRatesTwice) {
  std::vector<std::unique_ptr<devemu::PseudoTerminal>> ptys;
  // Terminal n stands for COM(n+1), so 0 to 9 cover COM1 to COM10.
  for (int n = 0; n <= 9; ++n) ptys.push_back(std::make_unique<devemu::PseudoTerminal>(n));
  int32_t lecturas = 0;
  TDatosDeteccion datos = Detecta(20, 40, &lecturas);
  EXPECT_EQ(datos.Encontrado, 0);
  // Two passes over ten ports at three rates are 60 readings; COM0 never opens and adds none.
  EXPECT_EQ(lecturas, 2 * 10 * 3);
  std::vector<std::string> intentos = registro.textos(kMensajePuerto);
  ASSERT_EQ(intentos.size(), 2u * (1 + 10 * 3));
  EXPECT_EQ(std::vector<std::string>(intentos.begin(), intentos.begin() + 5),
            (std::vector<std::string>{"Trying COM0  4800", "Trying COM1  4800", "Trying COM1  9600",
                                      "Trying COM1  19200", "Trying COM2  4800"}));
  // One pass takes 31 texts, at indexes 0 to 30: COM0 at 0, COM1 at 1 to 3, and so on up to COM10
  // at 28 to 30. The second pass starts at 31.
  EXPECT_EQ(intentos[30], "Trying COM10  19200");
  EXPECT_EQ(intentos[31], "Trying COM0  4800");
  EXPECT_EQ(intentos.back(), "Trying COM10  19200");
  EXPECT_EQ(registro.numeros().back(), kMensajeFin);
  EXPECT_EQ(Fin(), (std::pair<intptr_t, std::string>{0, "Nothing found"}));
  EXPECT_STREQ(datos.Texto.Cadena(), "Nothing found");
}

TEST_F(Deteccion, ReceiverFoundByItsBytes) {
  const std::string nmea40 = "$GPGGA,123519,4807.038,N,01131.000,E,1\r\n";
  const std::string nmea30 = "$GPGSA,A,3,04,05,,09,12,1,23\r\n";
  // The length 6 is given because the bytes include a zero, at which a plain C string would end.
  // With the 14 letters the block has 20 bytes.
  const std::string sirf20 = std::string("\xA0\xA2\x00\x10\x81\x82", 6).append(14, 'a');
  struct Caso {
    std::map<uint32_t, std::string> bytes;
    const char* protocolo;
    int32_t velocidad;
    int32_t lecturas;
  };
  const Caso casos[] = {
      {{{9600, nmea40}}, "NMEA", 9600, 2},                   // the second rate of the first pass
      {{{4800, nmea30}, {9600, nmea40}}, "NMEA", 9600, 2},  // 30 bytes are too few at 4800
      {{{4800, sirf20}}, "Sirf", 4800, 1},
  };
  // The second case depends on this exact length, so an edit of the sentence is caught here.
  ASSERT_EQ(nmea30.size(), 30u);
  for (const Caso& c : casos) {
    devemu::PseudoTerminal com1(0);
    ASSERT_TRUE(com1.ok());
    // Must be cleared before Emite, or the new thread would leave its loop at once.
    parar_ = false;
    Emite(com1, c.bytes);
    int32_t lecturas = 0;
    TDatosDeteccion datos = Detecta(400, 800, &lecturas);
    parar_ = true;
    // The join comes before com1 is destroyed, as the thread uses it, and before the next Emite,
    // since assigning to a std::thread that is still joinable ends the program.
    emisor_.join();
    EXPECT_EQ(datos.Encontrado, 1) << c.protocolo;
    // Ports are counted from zero here: 0 is COM1.
    EXPECT_EQ(datos.Puerto, 0);
    EXPECT_STREQ(datos.Protocolo.Cadena(), c.protocolo);
    EXPECT_EQ(datos.Velocidad, c.velocidad);
    EXPECT_EQ(lecturas, c.lecturas);
  }
}

}  // namespace
