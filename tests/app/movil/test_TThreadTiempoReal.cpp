// The real-time reader: a scripted protocol and a queueing notifier drive
// the failure rules, the batch dispatch and the status sounds; the NMEA
// protocol reads a real receiver's stream from a pseudo-terminal and from
// the simulated port.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/lector_guion.h"
#include "app/movil/TThreadPitidos.h"
#include "app/movil/TThreadTiempoReal.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "devemu.h"

namespace {

// A fix of the device itself at `segundos` after the start; without a
// position when `valida` is false.
TDatosGPSActual Fix_Tiempo(double segundos, bool valida = true, const char* nombre = "") {
  TDatosGPSActual f = Fix_En(10 * segundos, 0, segundos);
  f.Posicion_Valida = valida ? 1 : 0;
  f.Nombre = nombre;
  return f;
}

}  // namespace

class TiempoRealRace : public EntornoLector {};

// How reading ends, by the kind of failure: 20 communication failures of a
// device protocol (one error notice, a beep and a new-data notice beside
// failures 3 to 20); a failure of kind 0, returned or thrown, at once with
// its text; a port error with the port's description; anything else with
// the step the read had reached; thrown communication errors keep no text.
TEST_F(TiempoRealRace, FailuresEndTheReader) {
  struct Caso {
    const char* nombre;
    std::vector<PasoGuion> guion;
    int lecturas;
    std::string texto;
    int pitidos;
    bool sin_datos;  // the newest fix shows the failed read
  };
  std::vector<PasoGuion> veinte(20, Fallo(TErrorPr::kComunicacion, "no data"));
  std::vector<PasoGuion> veinte_lanzados(20, Fallo(TErrorPr::kComunicacion, "thrown", PasoGuion::Lanza_Pr));
  TXErrorRScom puerto(3, 0, "unplugged");
  DString descripcion;
  puerto.Descripcion(descripcion);
  const Caso casos[] = {
      {"twenty", veinte, 20, "no data", 18, true},
      {"thrown twenty", veinte_lanzados, 20, "", 18, true},
      {"kind 0", {Fallo(TErrorPr::kComunicacion, "x"), Fallo(TErrorPr::kOtro, "device refused")}, 2,
       "device refused", 0, true},
      {"thrown kind 0", {Fallo(TErrorPr::kOtro, "thrown refusal", PasoGuion::Lanza_Pr)}, 1, "thrown refusal", 0, true},
      {"port", {Fallo(0, "unplugged", PasoGuion::Lanza_Puerto)}, 1, descripcion.Cadena(), 0, false},
      {"other", {Fallo(0, "", PasoGuion::Lanza_Otro)}, 1, "Undefined error 1 in TThreadTiempoReal::Run tr=4", 0,
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Guion::Reinicia(c.guion);
    sonido.clear();
    NotificadorCola notificador;
    TThreadTiempoReal lector(0, &doc.Flota, &lista);
    ASSERT_TRUE(Corre(lector, notificador, true));
    lector.Parate();
    EXPECT_EQ(lector.Resultado(), 0);
    EXPECT_EQ(Guion::lecturas.load(), c.lecturas);
    EXPECT_FALSE(Guion::agotado.load());
    EXPECT_EQ(notificador.Cuenta(1), 1);
    const TErrorTiempoReal e = Copia_Error_Tiempo_Real();
    EXPECT_EQ(e.Texto.Cadena(), c.texto);
    EXPECT_EQ(e.Error, 1);
    EXPECT_EQ(e.Perfil, 0);
    EXPECT_EQ(notificador.avisos.back().dato, Direccion_Error_Tiempo_Real());
    EXPECT_EQ(sonido.beeps(), c.pitidos);
    // The connecting notice, then one beside every beep.
    EXPECT_EQ(notificador.Cuenta(4), 1 + c.pitidos);
    // Between failures the newest fix shows that nothing arrives; the
    // readers that ended by a throw still show the connecting state.
    EXPECT_EQ(lector.Dato_Actual().Estado_Enlace, c.sin_datos ? 0 : 2);
    EXPECT_EQ(doc.Flota.Dato_Actual().Estado_Enlace, c.sin_datos ? 0 : 2);
  }
}

// The simulated port is fed by the program's own replay, on the interface
// thread: however long that is late, the reader waits and goes on.
TEST_F(TiempoRealRace, TheSimulatedPortOutlastsAnyRunOfEmptyReads) {
  std::vector<PasoGuion> guion(45, Fallo(TErrorPr::kComunicacion, "no data"));
  guion.push_back(Lectura({Fix_Tiempo(1)}));
  Guion::Reinicia(guion);
  Perfil("Guion", TRscombase::Puerto_Simulado);
  NotificadorCola notificador;
  TThreadTiempoReal lector(0, &doc.Flota, &lista);
  ASSERT_TRUE(Corre(lector, notificador, false));
  EXPECT_FALSE(lector.Acabado());
  EXPECT_EQ(notificador.Cuenta(1), 0);
  EXPECT_EQ(Guion::lecturas.load(), 46);
  lector.Parate();
}

// A failing connection posts its text and closes; a stop while reads fail
// ends the reader without an error notice; a stop while reading well ends
// it normally, with the log lines of the run.
TEST_F(TiempoRealRace, ConnectingAndStopping) {
  {
    Guion::Reinicia({});
    Guion::conecta = false;
    Guion::error_conexion = "no device here";
    NotificadorCola notificador;
    TThreadTiempoReal lector(0, &doc.Flota, &lista);
    ASSERT_TRUE(Corre(lector, notificador, true));
    lector.Parate();
    EXPECT_EQ(lector.Resultado(), 0);
    EXPECT_EQ(notificador.Cuenta(1), 1);
    EXPECT_EQ(Copia_Error_Tiempo_Real().Texto.Cadena(), std::string("no device here"));
    // The connecting state was shown with the protocol's code first.
    EXPECT_EQ(notificador.avisos.front().tipo, 4);
  }
  {
    Guion::Reinicia(std::vector<PasoGuion>(5, Fallo(TErrorPr::kComunicacion, "no data")));
    NotificadorCola notificador;
    TThreadTiempoReal lector(0, &doc.Flota, &lista);
    ASSERT_TRUE(Corre(lector, notificador, false));
    lector.Parate();
    EXPECT_TRUE(lector.Acabado());
    EXPECT_EQ(lector.Resultado(), 0);
    EXPECT_EQ(notificador.Cuenta(1), 0);
  }
  {
    Guion::Reinicia({Lectura({Fix_Tiempo(1)}), Lectura({Fix_Tiempo(2)})});
    Guion::lee_al_parar = true;
    registro.entradas.clear();
    NotificadorCola notificador;
    TThreadTiempoReal lector(0, &doc.Flota, &lista);
    ASSERT_TRUE(Corre(lector, notificador, false));
    lector.Parate();
    EXPECT_EQ(lector.Resultado(), 1);
    EXPECT_EQ(notificador.Cuenta(1), 0);
    EXPECT_EQ(lector.Dato_Actual().Codigo_Protocolo.Cadena(), std::string("GUI"));
    for (const char* linea : {"Orden MovingMap thread Inicia", "MovingMap thread starts", "Thread Connected",
                              "Fin bucle ppal MovingMap thread", "EndThread3", "Orden MovingMap thread Parate"})
      EXPECT_EQ(registro.Con(linea).size(), 1u) << linea;
  }
  // A reader whose thread was never started stops at once.
  TThreadTiempoReal nunca(0, &doc.Flota, &lista);
  nunca.Parate();
  EXPECT_FALSE(nunca.Acabado());
}

// A batch whose fixes all lack a position hands nothing to the moving
// objects; the newest fix follows each read and a notice is posted only
// once more than 1.5 s of fix time has passed since the last one.
TEST_F(TiempoRealRace, FixesWithoutPositionArePostedEveryOneAndAHalfSeconds) {
  std::vector<PasoGuion> guion;
  for (double t : {0.0, 0.5, 1.0, 1.6, 2.0, 3.2}) guion.push_back(Lectura({Fix_Tiempo(t, false)}));
  Guion::Reinicia(guion);
  NotificadorCola notificador;
  const int moviles = doc.Flota.Numero_Moviles();
  TThreadTiempoReal lector(0, &doc.Flota, &lista);
  ASSERT_TRUE(Corre(lector, notificador, false));
  EXPECT_NEAR(Segundos_Desde_Inicio(lector.Dato_Actual().Tiempo), 3.2, 1e-3);
  EXPECT_EQ(lector.Dato_Actual().Estado_Enlace, 1);
  lector.Parate();
  // The connecting notice, then the reads at 0, 1.6 and 3.2 s.
  EXPECT_EQ(notificador.Cuenta(4), 4);
  EXPECT_EQ(doc.Flota.Numero_Moviles(), moviles);
  TDatosMovilMovingMap* propio = doc.Flota.Movil_Propio();
  if (propio) {
    TPuntVol p;
    EXPECT_FALSE(propio->Ultimo_Punto(p) && p.Hora.anyo == kInicio.year);
  }
}

// Valid fixes of a batch reach the fleet, others of the batch included;
// the newest fix is the batch's last.
TEST_F(TiempoRealRace, BatchesReachTheFleet) {
  Guion::Reinicia({Lectura({Fix_Tiempo(1), Fix_Tiempo(1, true, "EA1AA"), Fix_Tiempo(1, false, "EA2BB")})});
  NotificadorCola notificador;
  TThreadTiempoReal lector(0, &doc.Flota, &lista);
  ASSERT_TRUE(Corre(lector, notificador, false));
  EXPECT_EQ(lector.Dato_Actual().Nombre.Cadena(), std::string("EA2BB"));
  lector.Parate();
  std::set<std::string> nombres;
  for (int i = 0; i < doc.Flota.Numero_Moviles(); ++i) nombres.insert(doc.Flota.Movil(i)->Nombre.Cadena());
  EXPECT_EQ(nombres, (std::set<std::string>{"", "EA1AA"}));
}

// An error notice while the first still waits in the queue is not posted;
// the record holds the newer text (the latest error wins).
TEST_F(TiempoRealRace, ASecondErrorNoticeWaitsBehindTheFirst) {
  NotificadorCola notificador(NotificadorCola::Retiene_Errores);
  for (const char* texto : {"first", "second"}) {
    Guion::Reinicia({Fallo(TErrorPr::kOtro, texto)});
    TThreadTiempoReal lector(0, &doc.Flota, &lista);
    ASSERT_TRUE(Corre(lector, notificador, true));
  }
  // The second reader's connecting notice and its error notice stay out.
  EXPECT_EQ(notificador.Cuenta(1), 1);
  EXPECT_EQ(notificador.Rechazados(), 2);
  EXPECT_EQ(Copia_Error_Tiempo_Real().Texto.Cadena(), std::string("second"));
  EXPECT_TRUE(notificador.Toma());
}

// A protocol that asks for paced retries gets 200 attempts, 2 s apart (1 s
// after a thrown error), on the clock seam.
TEST_F(TiempoRealRace, ServiceProtocolsRetryTwoHundredTimesWithPauses) {
  struct Caso {
    PasoGuion::Tipo tipo;
    uint32_t pausa;
  };
  for (const Caso& c : {Caso{PasoGuion::Falla, 2000}, Caso{PasoGuion::Lanza_Pr, 1000}}) {
    Guion::Reinicia(std::vector<PasoGuion>(250, Fallo(TErrorPr::kComunicacion, "server down", c.tipo)));
    Guion::inmediato = false;
    NotificadorCola notificador;
    const uint32_t antes = reloj.tick_ms();
    TThreadTiempoReal lector(0, &doc.Flota, &lista);
    ASSERT_TRUE(Corre(lector, notificador, true));
    EXPECT_EQ(Guion::lecturas.load(), 200);
    EXPECT_EQ(reloj.tick_ms() - antes, 200 * c.pausa);
    EXPECT_EQ(notificador.Cuenta(1), 1);
    EXPECT_EQ(sonido.beeps(), 198);
    sonido.clear();
  }
}

// Newest-of-identifier marks: per identifier the fix with the latest time;
// of equal times the later in the batch; fixes that take no part are not
// marked and mark nothing.
TEST(TiempoReal, MarcaRecientes) {
  struct Fix {
    const char* nombre;
    double segundos;
    bool participa;
  };
  struct Caso {
    std::vector<Fix> lote;
    std::vector<int> marcas;
  };
  const Caso casos[] = {
      {{{"A", 1, true}, {"A", 1, true}}, {0, 1}},
      {{{"A", 2, true}, {"A", 1, true}}, {1, 0}},
      {{{"A", 1, true}, {"B", 1, true}, {"A", 3, true}, {"B", 0, true}}, {0, 1, 1, 0}},
      {{{"", 1, true}, {"", 5, false}}, {1, 0}},
      {{{"A", 1, true}, {"A", 2, true}, {"A", 2, true}, {"A", 1, true}}, {0, 0, 1, 0}},
  };
  for (const Caso& c : casos) {
    VectorP<TDatosGPSActual> lote;
    for (size_t i = 0; i < c.lote.size(); ++i) {
      TDatosGPSActual f = Fix_En(0, 0, c.lote[i].segundos);
      f.Nombre = c.lote[i].nombre;
      f.Entrada_Posicion = c.lote[i].participa;
      if (i == 0) lote.Ultimo() = f;
      else lote.Anyade(new TDatosGPSActual(f));
    }
    TThreadTiempoReal::Marca_Recientes(lote);
    std::vector<int> marcas;
    for (int i = 0; i < lote.Numero(); ++i) marcas.push_back(lote[i].Mas_Reciente);
    EXPECT_EQ(marcas, c.marcas);
  }
}

// The status sound of a dispatch by the previous and the newest fix (read
// state, position), for the device itself with the voice setting on.
TEST_F(TiempoRealRace, StatusSounds) {
  struct Caso {
    int estado_antes;
    bool valida_antes;
    int estado;
    bool valida;
    const char* nombre;
    bool voz;
    int sonido;  // 0: none
  };
  const Caso casos[] = {
      {2, false, 1, false, "", true, 2}, {0, false, 1, true, "", true, 2},  {1, false, 1, true, "", true, 1},
      {1, true, 0, false, "", true, 3},  {1, true, 0, true, "", true, 3},   {1, true, 1, false, "", true, 4},
      {1, true, 1, true, "", true, 0},   {0, false, 0, false, "", true, 0}, {2, false, 1, false, "EA1AA", true, 0},
      {2, false, 1, false, "", false, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.estado_antes << c.valida_antes << " -> " << c.estado << c.valida << " "
                                    << c.nombre << c.voz);
    config.TiempoReal_Voice_Message_GPS_Connect.Asigna(c.voz);
    TThreadTiempoReal lector(0, &doc.Flota, &lista);
    VectorP<TDatosGPSActual> lote;
    lote.Ultimo() = Fix_Tiempo(1, c.valida_antes, c.nombre);
    lote.Ultimo().Estado_Enlace = c.estado_antes;
    lector.Procesa_Datos(lote);
    Pitidos().Sonido_Estado_GPS(0);
    lote.Ultimo() = Fix_Tiempo(2, c.valida, c.nombre);
    lote.Ultimo().Estado_Enlace = c.estado;
    lector.Procesa_Datos(lote);
    EXPECT_EQ(Pitidos().Ultimo_Estado_GPS(), c.sonido);
  }
}

// The cycle's display saving gets the settings; the idle timer is reset.
TEST_F(TiempoRealRace, CycleKeepsTheDeviceAwake) {
  static std::atomic<int> reinicios, modo, segundos;
  reinicios = 0;
  modo = segundos = -1;
  TGanchosCiclo g;
  g.Reinicia_Inactividad = [] { ++reinicios; };
  g.Ahorro_Pantalla = [](int m, int s) {
    modo = m;
    segundos = s;
  };
  Pon_Ganchos_Ciclo(g);
  config.Windows_ScreenSaveBatsMode.Asigna(2);
  config.Windows_ScreenSaveBatsTimer.Asigna(60);
  TThreadTiempoReal lector(0, &doc.Flota, &lista);
  const uint32_t antes = reloj.tick_ms();
  lector.Espera_Ciclo(true);
  EXPECT_EQ(reloj.tick_ms(), antes);
  lector.Espera_Ciclo(false);
  EXPECT_EQ(reloj.tick_ms() - antes, 300u);
  EXPECT_EQ(reinicios.load(), 2);
  EXPECT_EQ(modo.load(), 2);
  EXPECT_EQ(segundos.load(), 60);
}

// ---------------------------------------------------------------- a real receiver

namespace {

struct TPV {
  double lat, lon;
};

// What each GGA and RMC sentence of a .chk file must give, by the
// sentence's time of day ("hh:mm:ss"): the position of the TPV record that
// gpsd reported after it (at the end of the sentence's cycle).
std::map<std::string, TPV> TPVs(const std::string& ruta) {
  std::map<std::string, TPV> r;
  std::vector<std::string> pendientes;
  std::ifstream f(ruta);
  for (std::string l; std::getline(f, l);) {
    if (l.rfind("$GPGGA,", 0) == 0 || l.rfind("$GPRMC,", 0) == 0) {
      const std::string h = l.substr(7, 6);
      if (h.size() == 6 && h[0] != ',') pendientes.push_back(h.substr(0, 2) + ":" + h.substr(2, 2) + ":" + h.substr(4, 2));
      continue;
    }
    if (l.find("\"class\":\"TPV\"") == std::string::npos || l.find("\"lat\":") == std::string::npos) continue;
    TPV p;
    p.lat = std::stod(l.substr(l.find("\"lat\":") + 6));
    p.lon = std::stod(l.substr(l.find("\"lon\":") + 6));
    for (const std::string& h : pendientes) r.emplace(h, p);
    pendientes.clear();
  }
  return r;
}

std::string Hora(const TTemps& t) {
  char s[16];
  std::snprintf(s, sizeof s, "%02d:%02d:%02d", t.hora, t.minuto, static_cast<int>(t.segundos));
  return s;
}

// The fixes the moving objects accept, as the intake sees them.
std::mutex cerrojo_recibidos;
std::vector<TPuntVol> recibidos;

void Recoge(TDatosMovilMovingMap& movil) {
  TPuntVol p;
  if (!movil.Ultimo_Punto(p)) return;
  std::lock_guard<std::mutex> l(cerrojo_recibidos);
  recibidos.push_back(p);
}

}  // namespace

// The capture replayed through a pseudo-terminal on port 0 into the NMEA
// protocol: every fix the fleet receives has the time of a position sentence
// and the position gpsd decoded for it (its TPV record), they all arrive,
// and message 5202 is never queued twice while the interface takes it.
TEST_F(TiempoRealRace, ARealReceiverThroughAPseudoTerminal) {
  const std::string log = std::string(LURMA_SHARED_FIXTURES) + "/gpsd/garmin48.log";
  if (!std::filesystem::exists(log)) GTEST_SKIP() << "no capture " << log;
  const std::map<std::string, TPV> tpv = TPVs(log + ".chk");
  ASSERT_GE(tpv.size(), 6u);
  devemu::PseudoTerminal pty(0);
  ASSERT_TRUE(pty.ok());
  TListaProtocolos catalogo;
  catalogo.Crea_Lista_Protocolos();
  Perfil("NMEA", 0, 4800);
  {
    std::lock_guard<std::mutex> l(cerrojo_recibidos);
    recibidos.clear();
  }
  // The moving objects take fixes of the clock's day.
  reloj.set_now_utc(plat::CivilTime{2001, 6, 6, 22, 53, 8, 0});
  TServiciosMovil servicios;
  servicios.Calcula_Navegacion = Recoge;
  const TServiciosMovil antes = Pon_Servicios_Movil(servicios);

  NotificadorCola notificador(NotificadorCola::Retiene_Todo);
  std::atomic<bool> fin{false};
  std::thread interfaz([&] {
    while (!fin) {
      notificador.Toma();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  struct Fin {
    std::atomic<bool>& fin;
    std::thread& hilo;
    ~Fin() {
      fin = true;
      if (hilo.joinable()) hilo.join();
    }
  } fin_interfaz{fin, interfaz};
  TThreadTiempoReal lector(0, &doc.Flota, &catalogo);
  ASSERT_TRUE(lector.Inicia(&notificador));
  // The stream starts once the protocol waits for its first bytes.
  ASSERT_TRUE(Espera([&] { return !registro.Con("TerminalProtocol: Waiting for bytes").empty() || lector.Acabado(); }));
  ASSERT_FALSE(lector.Acabado()) << Copia_Error_Tiempo_Real().Texto.Cadena();
  devemu::LogReplayer replay(devemu::LogReplayer::load(log));
  replay.set_pace(48000);
  replay.start(pty);
  replay.join();
  const std::string ultima = tpv.rbegin()->first;
  const bool llego = Espera([&] { return Hora(lector.Dato_Actual().Tiempo) == ultima; });
  lector.Parate();
  Pon_Servicios_Movil(antes);
  if (!llego)
    for (const std::string& e : registro.entradas) ADD_FAILURE() << e;
  ASSERT_TRUE(llego) << Hora(lector.Dato_Actual().Tiempo);

  std::lock_guard<std::mutex> l(cerrojo_recibidos);
  std::set<std::string> horas;
  for (const TPuntVol& p : recibidos) {
    // The own object's stored starting point is no fix of the stream.
    if (p.Hora.anyo != 2001) continue;
    const std::string h = Hora(p.Hora);
    SCOPED_TRACE(h);
    auto i = tpv.find(h);
    ASSERT_NE(i, tpv.end());
    EXPECT_NEAR(p.Posicion.y, i->second.lat, 1e-9);
    EXPECT_NEAR(p.Posicion.x, i->second.lon, 1e-9);
    horas.insert(h);
  }
  EXPECT_GE(horas.size() + 2, tpv.size());
  EXPECT_EQ(notificador.dobles, 0);
  EXPECT_GT(notificador.Rechazados() + notificador.Cuenta(4), 0);
  EXPECT_EQ(notificador.Cuenta(1), 0);
}

// The same stream on the simulated port, as the demonstrations feed it.
TEST_F(TiempoRealRace, TheSimulatedPort) {
  const std::string log = std::string(LURMA_SHARED_FIXTURES) + "/gpsd/garmin48.log";
  if (!std::filesystem::exists(log)) GTEST_SKIP() << "no capture " << log;
  const std::map<std::string, TPV> tpv = TPVs(log + ".chk");
  TListaProtocolos catalogo;
  catalogo.Crea_Lista_Protocolos();
  Perfil("NMEA", TRscombase::Puerto_Simulado, 4800);
  Pon_Datos_Simulados(DString(devemu::LogReplayer::load(log).c_str()));
  NotificadorCola notificador;
  TThreadTiempoReal lector(0, &doc.Flota, &catalogo);
  ASSERT_TRUE(lector.Inicia(&notificador));
  const std::string ultima = tpv.rbegin()->first;
  const bool llego = Espera([&] { return Hora(lector.Dato_Actual().Tiempo) == ultima; });
  lector.Parate();
  Pon_Datos_Simulados(DString());
  ASSERT_TRUE(llego) << Hora(lector.Dato_Actual().Tiempo);
  const TDatosGPSActual f = doc.Flota.Dato_Actual();
  EXPECT_NEAR(f.Posicion.y, tpv.rbegin()->second.lat, 1e-9);
  EXPECT_NEAR(f.Posicion.x, tpv.rbegin()->second.lon, 1e-9);
  // The stop cancels the read that waits for more: no error notice.
  EXPECT_EQ(notificador.Cuenta(1), 0);
}

// The fleet starts the installed reader for a channel and stops it.
TEST_F(TiempoRealRace, TheFleetRunsTheReader) {
  Guion::Reinicia({Lectura({Fix_Tiempo(1)})});
  // The fleet's readers use the program's catalogue: the scripted entry
  // goes in for this test only, and the reader's maker is put back, so
  // that later tests of this process find the catalogue as it was.
  struct Deshace {
    int anyadido = -1;
    TCreaLector previo = nullptr;
    ~Deshace() {
      Pon_Creador_Lector(previo);
      if (anyadido >= 0) Lista_Protocolos.Borra_Elem(anyadido);
    }
  } deshace;
  if (!Lista_Protocolos.Existe_Protocolo("Guion"))
    deshace.anyadido = Lista_Protocolos.Anyade_Entrada(new ProtocoloGuion(), &ProtocoloGuion::Crea);
  deshace.previo = Pon_Creador_Lector(nullptr);
  Instala_Lector_Tiempo_Real();
  NotificadorCola notificador;
  doc.Flota.Inicia_Tiempo_Real(0, &notificador);
  EXPECT_TRUE(doc.Flota.Canal_Activo(0));
  ASSERT_TRUE(Espera([] { return Guion::agotado.load(); }));
  doc.Flota.Para_Tiempo_Real(0);
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  EXPECT_GE(notificador.Cuenta(4), 2);
}
