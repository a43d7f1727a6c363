// The serial port, the terminal and the NMEA protocol through pseudo-terminal
// devices: lines and sentences, fixes, uploads and their verification.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TMonitorProc.h"
#include "devemu.h"
#include "elements/Listas_Documentos.h"
#include "geodesy/TPuntoCoord.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"
#include "platform/files/registry_store.h"
#include "tracks/TVolGPS.h"

namespace {

// "$" + body + "*" + checksum + CR LF.
std::string S(const std::string& body) {
  // The XOR runs over the body alone, without "$" or "*". Each character goes through unsigned
  // char, so a negative char can't set the high bits of x, and the result fits the two hex digits
  // of %02X.
  unsigned x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  // The text is "*", two digits, CR, LF and the terminating null: six of the eight bytes.
  char sum[8];
  std::snprintf(sum, sizeof sum, "*%02X\r\n", x);
  return "$" + body + sum;
}

// Several tests compare against these fields: 4807.038,N is 48 + 7.038/60 = 48.1173 degrees, and
// the altitude is 545.4. Changing the sentence means changing those expectations too.
const std::string kGGA = S("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
// Its latitude, 49 + 16.45/60 = 49.274166, differs from that of kGGA, so a test can tell from the
// position alone which sentence was used.
const std::string kGLL = S("GPGLL,4916.45,N,12311.12,W,225444,A");
const std::string kGSV = S("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
const std::string kGSA = S("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
const std::string kRMC = S("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The value -2 stands for no auxiliary port, so Perfil() opens the main port alone and Perfil(25)
// adds just an input.
TConfigPuerto Perfil(int aux_in = -2, int aux_out = -2) {
  TConfigPuerto p;
  p.Puerto_Aux1 = aux_in;
  p.Puerto_Aux2 = aux_out;
  return p;
}

// Opens a fresh port on pseudo-terminal 20 for each test. Members are destroyed in reverse order,
// so the port goes before the device it is attached to; keep pty declared first.
class PuertoPty : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so the tests can take an open port at
  // 4800 for granted.
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    TErrorPr error;
    ASSERT_TRUE(puerto.Abre(4800, pty.port(), 0, error, Perfil()));
  }
  bool Lee(VectorP<TDatosGPSActual>& fixes, TErrorPr& error, TMonitorProc* monitor = nullptr) {
    return nmea.Pregunta_Datos_Actual(fixes, puerto, monitor, true, error, nullptr);
  }
  devemu::PseudoTerminal pty{20};
  TPuertoCom puerto;
  TProtocoloNMEA nmea;
};

// Sums the milliseconds asked for through the hook. Nothing sets it back to zero, so an expected
// value covers every wait recorded so far.
std::atomic<uint32_t> Espera_Pedida{0};
void Anota_Espera(uint32_t ms) { Espera_Pedida += ms; }

}  // namespace

TEST_F(PuertoPty, RatesSetByTheProtocolReachTheDevice) {
  // The list is asked of the protocol rather than repeated here, so each rate it offers is also
  // tried on the device.
  std::vector<int32_t> rates;
  int32_t defecto = 0;
  nmea.Velocidades_Admitidas(rates, defecto);
  EXPECT_EQ(defecto, 4800);
  ASSERT_EQ(rates.size(), 6u);
  EXPECT_EQ(pty.rate(), 4800u);
  for (int32_t r : rates) {
    ASSERT_TRUE(puerto.Reabre(static_cast<uint32_t>(r), false));
    EXPECT_EQ(pty.rate(), static_cast<uint32_t>(r));
  }
}

TEST_F(PuertoPty, ReopeningKeepsWhatThePeerSentMeanwhileAndWaitsOnlyBefore4800) {
  // The hook must be in place before the first Reabre, or its wait would not be counted. It is
  // taken out again at the end because it is global and would otherwise stay for later tests.
  Pon_Espera_Puerto(Anota_Espera);
  puerto.Purga(false);
  TRscombase& base = puerto;
  base.Cierra();  // the peer goes on talking while the port is closed
  ASSERT_TRUE(pty.write(kGGA));
  ASSERT_TRUE(puerto.Reabre(9600, false));
  // Reopening at 9600 asks for no wait. The later total of 300 therefore comes entirely from the
  // change to 4800.
  EXPECT_EQ(Espera_Pedida.load(), 0u);
  ASSERT_TRUE(pty.write(kRMC));
  DString leido;
  int32_t estres = 0;
  TErrorPr error;
  // kGGA was written while the port was closed and kRMC after it reopened. Reading them in that
  // order shows that reopening neither discards nor reorders pending input.
  ASSERT_GE(nmea.Lee_Mensaje(puerto, leido, true, estres, error), 0) << error.mensaje.Cadena();
  EXPECT_EQ(std::string(leido.Cadena()), kGGA);
  ASSERT_GE(nmea.Lee_Mensaje(puerto, leido, true, estres, error), 0);
  EXPECT_EQ(std::string(leido.Cadena()), kRMC);

  ASSERT_TRUE(puerto.Reabre(4800, false));
  EXPECT_EQ(Espera_Pedida.load(), 300u);
  Pon_Espera_Puerto(nullptr);
}

TEST(PuertoCom, SpecialPortsAndProfiles) {
  TErrorPr error;
  TPuertoCom usb;
  // For the USB port number Abre reports success without opening a serial device, so a true result
  // alone does not mean that Esta_Abierto is true.
  EXPECT_TRUE(usb.Abre(4800, TPuertoCom::Puerto_USB, 7, error, Perfil()));
  EXPECT_FALSE(usb.Esta_Abierto());

  devemu::PseudoTerminal pty(21);
  ASSERT_TRUE(pty.ok());
  TPuertoCom puerto;
  TConfigPuerto primero = Perfil();
  primero.Opcion = 3;
  ASSERT_TRUE(puerto.Abre(4800, 21, 0, error, primero));
  TConfigPuerto segundo = Perfil();
  segundo.Opcion = 9;
  // Opening a port that is already open succeeds. It takes the new Valor_Apertura, 5, but keeps
  // Opcion 3 from the first profile instead of 9.
  EXPECT_TRUE(puerto.Abre(9600, 21, 5, error, segundo));
  EXPECT_EQ(puerto.Perfil.Opcion, 3);  // the first opening's profile stays
  EXPECT_EQ(puerto.Valor_Apertura, 5);
  EXPECT_EQ(puerto.Aux_Entrada, nullptr);  // auxiliary ports -2: none
  EXPECT_EQ(puerto.Aux_Salida, nullptr);

  // An auxiliary input that cannot be opened fails the opening; an output
  // that cannot be opened is left out.
  plat::set_serial_device_path(25, "/nonexistent/tty");
  // The main port has a working device, so the failure expected below can come only from auxiliary
  // input 25.
  devemu::PseudoTerminal otro(26);
  TPuertoCom con_aux;
  EXPECT_THROW(
      {
        try {
          // The inner try checks the message and code, then throws again, because EXPECT_THROW
          // checks only the type and needs the exception to reach it.
          con_aux.Abre(4800, 26, 0, error, Perfil(25));
        } catch (const TErrorPr& e) {
          EXPECT_STREQ(e.mensaje.Cadena(), "Error opening auxiliar IN COM port");
          EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
          throw;
        }
      },
      TErrorPr);
  plat::set_serial_device_path(25, "");
}

TEST(PuertoCom, AuxiliaryInputIsReadAndAuxiliaryOutputEchoes) {
  // Port 22 is the main line, 23 the auxiliary input and 24 the auxiliary output, matching the
  // numbers given to Abre and Perfil below.
  devemu::PseudoTerminal main_pty(22), in_pty(23), out_pty(24);
  ASSERT_TRUE(main_pty.ok() && in_pty.ok() && out_pty.ok());
  TErrorPr error;
  TPuertoCom puerto;
  ASSERT_TRUE(puerto.Abre(4800, 22, 0, error, Perfil(23, 24)));
  ASSERT_NE(puerto.Aux_Entrada, nullptr);
  ASSERT_NE(puerto.Aux_Salida, nullptr);
  TProtocoloNMEA nmea;
  // The main port sends satellites only; the position comes on the auxiliary input.
  ASSERT_TRUE(in_pty.write(kGGA));
  // Written after the auxiliary sentence, so the position is already waiting when the main port's
  // satellites are read.
  ASSERT_TRUE(main_pty.write(kGSA));
  VectorP<TDatosGPSActual> fixes;
  fixes.Anyade(new TDatosGPSActual);
  ASSERT_TRUE(nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr)) << error.mensaje.Cadena();
  EXPECT_EQ(fixes.Ultimo().Posicion_Valida, 1);
  EXPECT_NEAR(fixes.Ultimo().Posicion.altitud, 545.4, 0.01);
  // The output carries what came on the main port. An exact match also shows that kGGA, which came
  // on the auxiliary input, is not echoed.
  EXPECT_EQ(out_pty.read(1000), kGSA);
}

// A sentence that reaches the auxiliary input in two pieces, with a failed
// read between them, is kept in pieces and read whole after the second.
TEST(PuertoCom, AuxiliaryInputKeepsASentenceThatComesInPieces) {
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry activo(registro);
  // Created after the scoped registry, so the timeout set through it goes to the in-memory store
  // and not to the user's settings.
  TConfig config;
  // The first read below is expected to fail through silence, and this limit decides how long that
  // takes.
  config.Com_Comm_NNEA_Timeout.Asigna(300);
  devemu::PseudoTerminal main_pty(33), in_pty(34);
  ASSERT_TRUE(main_pty.ok() && in_pty.ok());
  TErrorPr error;
  TPuertoCom puerto;
  ASSERT_TRUE(puerto.Abre(4800, 33, 0, error, Perfil(34)));
  TProtocoloNMEA nmea;
  // kGGA has 67 characters, so the cut falls at 33, inside the longitude: the first piece ends in
  // "01131.00" and cannot pass for a whole sentence.
  const size_t mitad = kGGA.size() / 2;
  ASSERT_TRUE(in_pty.write(kGGA.substr(0, mitad)));
  ASSERT_TRUE(main_pty.write(kGSA));
  // The list starts empty here, unlike in the test above. The checks on Ultimo below rely on the
  // call itself having left a record in it.
  VectorP<TDatosGPSActual> fixes;
  EXPECT_FALSE(nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr));  // the main port falls silent
  // The failed call must leave the half sentence in the auxiliary port's receive text. If it were
  // cleared, the second half would arrive without its beginning and give no position.
  EXPECT_EQ(std::string(puerto.Aux_Entrada->Texto_Recibido().Cadena()), kGGA.substr(0, mitad));
  ASSERT_TRUE(in_pty.write(kGGA.substr(mitad)));
  ASSERT_TRUE(main_pty.write(kGSA));
  ASSERT_TRUE(nmea.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr)) << error.mensaje.Cadena();
  EXPECT_EQ(fixes.Ultimo().Posicion_Valida, 1);
  // The tight tolerance would show any digit lost or doubled where the two pieces were joined.
  EXPECT_NEAR(fixes.Ultimo().Posicion.y, 48.1173, 1e-9);
}

namespace {

// Identification that fails with a communication error a number of times.
class ProtocoloPrueba : public TProtocolo {
 public:
  ProtocoloPrueba() : TProtocolo("Prueba", nullptr) {}
  // Counts the attempt before anything can fail, so intentos includes the attempts that throw. The
  // port is not touched, which lets the tests pass one that was never opened.
  void Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom&, std::atomic<uint8_t>*, bool,
                              int32_t) override {
    ++intentos;
    if (falla_tipo >= 0) Lanza_TErrorPr(static_cast<uint8_t>(falla_tipo), "fallo", "prueba");
    if (intentos >= nombra_en) modelo = "M";
  }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Descarga_Balizas_Con_Tracks() override { return false; }
  int intentos = 0;
  // A negative value means no failure; zero or more is the error code to throw.
  int falla_tipo = -1;
  // Attempt number from which the model is named. The default is far above the number of tries the
  // tests expect, so the name stays unset unless a test lowers it.
  int nombra_en = 1000;
};

}  // namespace

TEST(Protocolo, ConnectionTriesIdentification) {
  TPuertoCom puerto;
  DString modelo;
  TErrorPr error;
  ProtocoloPrueba p;
  EXPECT_STREQ(p.Codigo.Cadena(), "XXX");
  EXPECT_TRUE(p.ConectaP(nullptr, puerto, modelo, nullptr, 9, false, error));  // wait off: once
  EXPECT_EQ(p.intentos, 1);

  ProtocoloPrueba comunicacion;
  comunicacion.falla_tipo = TErrorPr::kComunicacion;
  // A communication error is worth another try, so ConectaP repeats up to five times and then
  // returns false with the last error. An error of kind kOtro, in the next case, ends it at the
  // first attempt.
  EXPECT_FALSE(comunicacion.ConectaP(nullptr, puerto, modelo, nullptr, 9, true, error));
  EXPECT_EQ(comunicacion.intentos, 5);
  EXPECT_EQ(error.codigo, TErrorPr::kComunicacion);

  ProtocoloPrueba otro;
  otro.falla_tipo = TErrorPr::kOtro;
  EXPECT_FALSE(otro.ConectaP(nullptr, puerto, modelo, nullptr, 9, true, error));
  EXPECT_EQ(otro.intentos, 1);

  ProtocoloPrueba nombra;
  nombra.nombra_en = 3;
  // With waiting on, an attempt that does not throw but leaves the model empty is repeated. Here
  // attempts 1 and 2 name nothing and the third gives "M".
  EXPECT_TRUE(nombra.ConectaP(nullptr, puerto, modelo, nullptr, 9, true, error));
  EXPECT_EQ(nombra.intentos, 3);
  EXPECT_STREQ(modelo.Cadena(), "M");

  std::atomic<uint8_t> cancela{1};
  ProtocoloPrueba cancelado;
  EXPECT_FALSE(cancelado.ConectaP(nullptr, puerto, modelo, &cancela, 9, true, error));
  EXPECT_EQ(error.codigo, TErrorPr::kOtro);
}

namespace {

// An interface thread that takes the posted record after a delay.
class InterfazLenta : public TEventoGPS {
 public:
  explicit InterfazLenta(int retraso_ms) : retraso_ms_(retraso_ms) {}
  ~InterfazLenta() override {
    // Destroying a joinable std::thread ends the program. Joining also keeps ejecutada and
    // retraso_ms_ alive until the thread has finished with them.
    if (hilo_.joinable()) hilo_.join();
  }
  void Postea(uint32_t mensaje, intptr_t, intptr_t lparam) override {
    ASSERT_EQ(mensaje, kMensajeEnInterfaz);
    auto* peticion = reinterpret_cast<TPeticionInterfaz*>(lparam);
    // One object can take only one posted message: assigning over a thread that is still joinable
    // would end the program. The pointer is captured by value because lparam is gone once Postea
    // returns.
    hilo_ = std::thread([this, peticion] {
      std::this_thread::sleep_for(std::chrono::milliseconds(retraso_ms_));
      // With the long delay this runs after Ejecuta_En_Interfaz has given up and returned, so the
      // record has to outlive that call. Ejecuta then must not run the function.
      ejecutada = peticion->Ejecuta();
    });
  }
  std::atomic<bool> ejecutada{false};

 private:
  int retraso_ms_;
  std::thread hilo_;
};

// Adds one instead of setting a flag, so running twice would show as 2.
void Marca(void* p) { *static_cast<int*>(p) += 1; }

}  // namespace

TEST(InterfazRace, RecordTakenBeforeTheCallerGivesUpRunsAfterItNever) {
  struct Caso {
    int retraso_ms;
    bool corre;
  };
  // A second on each side of the 5 s limit, so a loaded machine keeps the verdict.
  for (Caso c : {Caso{4000, true}, Caso{6000, false}}) {
    // Lives outside the inner block so that it can be read after the interface thread is joined,
    // and is deleted only then; a late run would otherwise write to freed memory.
    auto* contador = new int(0);
    bool resultado;
    {
      InterfazLenta interfaz(c.retraso_ms);
      resultado = TProtocolo::Ejecuta_En_Interfaz(&interfaz, Marca, contador);
      EXPECT_EQ(resultado, c.corre) << c.retraso_ms;
      if (c.corre) {
        // Checked before the join: when the call returns true, the function has already run, not
        // merely been accepted.
        EXPECT_EQ(*contador, 1);
      }
    }  // joins the interface thread
    // After the join nothing can run any more, so a zero here proves that the record taken at 6 s
    // was really dropped.
    EXPECT_EQ(*contador, c.corre ? 1 : 0) << c.retraso_ms;
    delete contador;
  }
}

// Streams of sentences into Pregunta_Datos_Actual, one read per case.
TEST_F(PuertoPty, SentenceStreamsGiveFixesOrTheirErrors) {
  struct Caso {
    const char* nombre;
    std::string flujo;
    bool ok;
    int valida;       // expected position valid of the fix (ok cases)
    int enlace;       // expected link state
    const char* error;
  };
  // In the first case eleven GSA sentences bring the foreign count to 11, and the GSV that follows
  // then completes a fix with no position. The third case reaches the same count, because the GGA
  // without checksum adds nothing to it.
  const Caso casos[] = {
      {"satellites only: a fix without position after ten foreign",
       repeat(kGSA, 11) + kGSV, true, 0, 1, nullptr},
      {"fifty foreign sentences", repeat(S("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), 50), false, 0, 0,
       "No se reciben mensajes NMEA de posicion"},
      {"GGA without checksum is ignored, not counted",
       "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\r\n" + repeat(kGSA, 11) + kGSV,
       true, 0, 1, nullptr},
      {"a position", kGSA + kGGA, true, 1, 1, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Drops whatever the previous case left unread, which would otherwise be read as the start of
    // this stream.
    puerto.Texto_Recibido().Vacia();
    // The protocol object remembers state between reads, such as Acepta_GLL, so each case needs a
    // new one.
    TProtocoloNMEA fresco;
    ASSERT_TRUE(pty.write(c.flujo));
    VectorP<TDatosGPSActual> fixes;
    fixes.Anyade(new TDatosGPSActual);
    TErrorPr error;
    bool ok = fresco.Pregunta_Datos_Actual(fixes, puerto, nullptr, true, error, nullptr);
    EXPECT_EQ(ok, c.ok) << error.mensaje.Cadena();
    EXPECT_EQ(fixes.Ultimo().Estado_Enlace, c.enlace);
    EXPECT_STREQ(fixes.Ultimo().Codigo_Protocolo.Cadena(), "NMEA");
    if (c.ok) {
      EXPECT_EQ(fixes.Ultimo().Posicion_Valida, c.valida);
    }
    if (c.error) {
      EXPECT_STREQ(error.mensaje.Cadena(), c.error);
      EXPECT_EQ(fresco.Acepta_GLL, 1);
    }
    pty.read(0);
  }
}

// Each sentence type read alone: whether it completes a fix, and whether
// it is counted as foreign, with all its fields and with too few.
TEST(Protocolo, EachSentenceTypeCompletesACountsOrNeither) {
  // Twelve numbered fields, which with the address in front make thirteen.
  const std::string d13 = ",1,2,3,4,5,6,7,8,9,10,11,12";
  // The count before matters for GSV: at 10 it becomes 11 and completes nothing, while at 11 the
  // sentence completes the fix and the count stays. GSA at 11 just goes on to 12.
  struct Caso {
    std::string sentencia;
    int32_t extranyos;  // count before
    uint8_t acepta_wpl;
    bool completa;
    int32_t despues;  // count after
  } casos[] = {
      {kGGA, 0, 0, true, 0},
      {S("GPGGA,123519,4807.038,N"), 0, 0, false, 0},  // too few fields: not counted
      {kRMC, 0, 0, true, 0},
      {kGLL, 0, 0, true, 0},
      {S("GPGLL,4916.45,N"), 0, 0, false, 0},
      {S("GPGGAM,1,2,3"), 0, 0, false, 0},
      {S("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), 0, 0, false, 1},
      {S("GPVTG,054.7"), 0, 0, false, 1},
      {S("SDDBT,12,f,3.6,M,2.0,F"), 0, 0, false, 1},
      {S("GPHDT,12,T"), 0, 0, false, 1},
      {S("GPWPL,4807.038,N,01131.000,E,WPT"), 0, 0, false, 1},  // not taken: foreign
      {S("GPWPL,4807.038,N,01131.000,E,WPT"), 0, 1, true, 0},
      {kGSV, 10, 0, false, 11},
      {kGSV, 11, 0, true, 11},
      {kGSA, 11, 0, false, 12},
      {S("D" + d13), 0, 0, true, 0},
      {S("D,1,2"), 0, 0, false, 0},  // too few fields: not counted
      {S("d,5"), 0, 0, true, 0},
      {S("d,"), 0, 0, false, 1},
      {S("XXVABD" + d13), 0, 0, true, 0},
      {S("GPTMC,1,2,3"), 0, 0, false, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sentencia);
    TProtocoloNMEA nmea;
    // The same GPWPL sentence is foreign with 0 here and completes the reading with 1.
    nmea.Acepta_WPL = c.acepta_wpl;
    TDatosGPSActual fix;
    int32_t extranyos = c.extranyos;
    DString anterior;
    TErrorPr error;
    EXPECT_EQ(nmea.Interpreta_Mensaje(DString(c.sentencia.c_str()), fix, extranyos, anterior, TConfigPuerto(), error),
              c.completa);
    EXPECT_EQ(extranyos, c.despues);
  }
}

TEST_F(PuertoPty, GllIsUsedUntilAGgaComesAndADepthReplacesAltitudes) {
  VectorP<TDatosGPSActual> fixes;
  fixes.Anyade(new TDatosGPSActual);
  TErrorPr error;
  ASSERT_TRUE(pty.write(kGLL));
  ASSERT_TRUE(Lee(fixes, error)) << error.mensaje.Cadena();
  EXPECT_NEAR(fixes.Ultimo().Posicion.y, 49.274166, 1e-5);

  // The first reading stops at the leading GGA, which turns Acepta_GLL off. The other three
  // sentences stay for the second reading.
  ASSERT_TRUE(pty.write(kGGA + kGLL + S("SDDBT,12,f,3.6,M,2.0,F") + kGGA));
  ASSERT_TRUE(Lee(fixes, error));
  EXPECT_EQ(nmea.Acepta_GLL, 0);
  EXPECT_NEAR(fixes.Ultimo().Posicion.altitud, 545.4, 0.01);
  ASSERT_TRUE(Lee(fixes, error));  // the GLL is skipped, the DBT counted, the GGA read
  // The latitude is that of the GGA, not the 49.27 of the GLL, which shows that the GLL was passed
  // over.
  EXPECT_NEAR(fixes.Ultimo().Posicion.y, 48.1173, 1e-4);
  // The depth of 12 feet gives 12 * 0.3048 = 3.6576 m. It takes the place of the 545.4 in the GGA,
  // and the sentence's own rounded 3.6 m is not what is used.
  EXPECT_NEAR(fixes.Ultimo().Posicion.altitud, 3.6576, 1e-4);
}

TEST_F(PuertoPty, ChosenPositionSentenceMakesTheOthersForeign) {
  plat::MemoryRegistryStore registro;  // the settings stay in this test
  plat::ScopedRegistry activo(registro);
  TConfig config;
  config.TiempoReal_Comanda_NMEA_MovingMap.Asigna("RMC");
  // Lowers the limit of foreign sentences to 3, so the three GGA below are enough to give the
  // error. A single GGA before the RMC stays under it.
  config.TiempoReal_Num_Mensajes_NMEA_Error.Asigna(3);
  VectorP<TDatosGPSActual> fixes;
  fixes.Anyade(new TDatosGPSActual);
  TErrorPr error;
  ASSERT_TRUE(pty.write(repeat(kGGA, 3)));
  EXPECT_FALSE(Lee(fixes, error));
  EXPECT_STREQ(error.mensaje.Cadena(), "No se reciben mensajes NMEA de posicion");
  ASSERT_TRUE(pty.write(kGGA + kRMC));
  EXPECT_TRUE(Lee(fixes, error));
}

TEST_F(PuertoPty, WaitingForBytes) {
  DString modelo;
  TErrorPr error;
  // Uploads need no bytes.
  EXPECT_TRUE(nmea.ConectaP(nullptr, puerto, modelo, nullptr, 1, true, error));
  // 120 bytes without "$".
  ASSERT_TRUE(pty.write(std::string(120, 'x')));
  // The 120 bytes end the wait with an error of kind kOtro, which is not one that ConectaP tries
  // again.
  EXPECT_FALSE(nmea.ConectaP(nullptr, puerto, modelo, nullptr, 9, true, error));
  EXPECT_EQ(error.codigo, TErrorPr::kOtro);
  EXPECT_NE(std::string(error.mensaje.Cadena()).find("no-nmea bytes"), std::string::npos);
  // Bytes before "$" are dropped.
  ASSERT_TRUE(pty.write("junk" + kGGA));
  EXPECT_TRUE(nmea.ConectaP(nullptr, puerto, modelo, nullptr, 9, true, error));
  // The four bytes of "junk" are gone but the sentence itself is still in the receive text, ready
  // for the next reader.
  EXPECT_EQ(puerto.Texto_Recibido().Caracter(0), '$');
}

namespace {
struct Mensajes : TEventoGPS {
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t) override {
    if (mensaje == kMensajeDatosGPS && wparam == 4) ++sin_datos;
  }
  std::atomic<int> sin_datos{0};
};
}  // namespace

TEST_F(PuertoPty, SilenceTellsTheOwnerOnceNoDataArrives) {
  Mensajes notificador;
  int32_t marca = 1;
  puerto.Marca_Propietario = &marca;
  DString modelo;
  TErrorPr error;
  // ConectaP blocks while it waits, so the bytes that end the silence have to come from another
  // thread. Six seconds is long enough for the notice to be posted first.
  std::thread emisor([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    pty.write(kGGA);
  });
  EXPECT_TRUE(nmea.ConectaP(&notificador, puerto, modelo, nullptr, 9, true, error));
  emisor.join();
  // One notice for the whole silence, not one for each empty read. The int behind
  // Marca_Propietario is set to 0 as well.
  EXPECT_EQ(notificador.sin_datos.load(), 1);
  EXPECT_EQ(marca, 0);
}

TEST_F(PuertoPty, DetectionNeedsAPositionOrSatellites) {
  DString modelo;
  std::atomic<uint8_t> cancela{0};
  // Detection purges the port first: the receiver talks after that.
  auto habla_luego = [this](std::string bytes) {
    // The text is captured by value because the thread uses it 200 ms later, when the lambda's
    // parameter no longer exists. The caller must join the returned thread.
    return std::thread([this, bytes] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      pty.write(bytes);
    });
  };
  std::thread t1 = habla_luego(kGSA + kGSV);
  // Satellite sentences alone are enough to name the model; no position is needed.
  nmea.Identifica_Dispositivo(nullptr, modelo, puerto, &cancela, false, 4);
  t1.join();
  EXPECT_STREQ(modelo.Cadena(), "NMEA");

  nmea.Identifica_Dispositivo(nullptr, modelo, puerto, &cancela, true, 4);  // quick: no reading
  EXPECT_STREQ(modelo.Cadena(), "NMEA");

  // A cycle that opens with five or more other sentences: its position
  // sentence is waited for.
  std::thread t2 = habla_luego(repeat(kGSA, 5) + kGGA);
  modelo.Vacia();
  nmea.Identifica_Dispositivo(nullptr, modelo, puerto, &cancela, false, 4);
  t2.join();
  EXPECT_STREQ(modelo.Cadena(), "NMEA");

  // Sentences whose checksums are all wrong are not NMEA.
  std::string malo = kGGA;
  // Changes the first checksum digit to one that is sure to differ: "0" becomes "1" and anything
  // else becomes "0". The sentence stays well formed, so only the checksum can reject it.
  malo[malo.find('*') + 1] = malo[malo.find('*') + 1] == '0' ? '1' : '0';
  std::thread t3 = habla_luego(repeat(malo, 5));
  modelo.Vacia();
  try {
    nmea.Identifica_Dispositivo(nullptr, modelo, puerto, &cancela, false, 4);
    // Reached only when no exception was thrown, which a bare try block would let pass unnoticed.
    ADD_FAILURE() << "detected";
  } catch (const TErrorPr& e) {
    EXPECT_STREQ(e.mensaje.Cadena(), "Error in NMEA sentence received");
    EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
  }
  t3.join();
}

TEST_F(PuertoPty, PositionUploadIsAGgaSentence) {
  TDatosGPSActual fix;
  fix.Posicion = TPuntoCoord(11.5, 48.1173, 500);
  fix.Posicion_Valida = 1;
  ASSERT_TRUE(nmea.Envia_Punto(puerto, fix));
  std::string enviado = pty.read(1000);
  // rfind with position 0 tests only the start of the text. The comma in the prefix matters:
  // without it "$GPGGAM" would match too.
  EXPECT_EQ(enviado.rfind("$GPGGA,", 0), 0u) << enviado;
  // A name on the fix changes the address from GPGGA to GPGGAM.
  fix.Nombre = "Casa";
  ASSERT_TRUE(nmea.Envia_Punto(puerto, fix));
  enviado = pty.read(1000);
  EXPECT_EQ(enviado.rfind("$GPGGAM,", 0), 0u) << enviado;
}

TEST_F(PuertoPty, LinesAreCutAtTheEndCharacterAndTheRestIsKept) {
  // Keeps the cases that wait through silence short.
  nmea.Timeout_Lectura = 50;
  // guardado is what the port already holds, flujo what the device sends, and vacias the limit
  // passed to Lee_Linea. leidas and completas are how much the protocol's two line counters must
  // grow.
  struct Caso {
    const char* nombre;
    std::string guardado, flujo;
    int32_t vacias;
    int32_t resultado;
    std::string linea, resto;
    int leidas, completas;
  };
  // The LF is removed but the CR stays: "$GP" kept plus "GGA,1\\r\\nnext" read gives
  // "$GPGGA,1\\r", nine characters, and leaves "next". A result of -1 means that nothing was kept
  // and nothing came.
  const Caso casos[] = {
      {"a whole line kept: no read", "A\r\nB", "", 3, 2, "A\r", "B", 0, 0},
      {"completed by a read", "$GP", "GGA,1\r\nnext", 3, 9, "$GPGGA,1\r", "next", 1, 1},
      {"no end character: everything", "", "partial", 3, 7, "partial", "", 1, 0},
      {"nothing came", "", "", 2, -1, "", "", 1, 0},
      {"nothing came to a kept piece", "old", "", 1, 3, "old", "", 1, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    puerto.Texto_Recibido() = c.guardado.c_str();
    if (!c.flujo.empty()) {
      ASSERT_TRUE(pty.write(c.flujo));
    }
    // The counters go on growing across cases because all share one protocol object, so only the
    // differences are compared.
    const int leidas = nmea.Lineas_Leidas, completas = nmea.Lineas_Completas;
    DString linea;
    EXPECT_EQ(nmea.Lee_Linea(puerto, linea, false, c.vacias), c.resultado);
    EXPECT_EQ(std::string(linea.Cadena()), c.linea);
    EXPECT_EQ(std::string(puerto.Texto_Recibido().Cadena()), c.resto);
    EXPECT_EQ(nmea.Lineas_Leidas - leidas, c.leidas);
    EXPECT_EQ(nmea.Lineas_Completas - completas, c.completas);
  }

  // Nothing at all, with the throw flag.
  puerto.Texto_Recibido().Vacia();
  DString linea;
  try {
    // The same silence that gave -1 in the table is thrown as a communication error when the flag
    // is true.
    nmea.Lee_Linea(puerto, linea, true, 2);
    ADD_FAILURE() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(e.codigo, TErrorPr::kComunicacion);
    EXPECT_STREQ(e.contexto.Cadena(), " Se han dejado de recibir paquetes");
  }

  // NMEA lines: a line without "$" is followed by another when asked.
  for (bool reintenta : {true, false}) {
    // With reintenta false the second line is never read, so the text is emptied on each round to
    // keep rounds independent.
    puerto.Texto_Recibido().Vacia();
    ASSERT_TRUE(pty.write("junk\n$GPGGA,x\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(nmea.Lee_Linea_NMEA(puerto, linea, reintenta, false, 2), 0);
    EXPECT_STREQ(linea.Cadena(), reintenta ? "$GPGGA,x" : "junk");
  }
}

TEST(PuertoCom, TakenTextIsDroppedBeforeTheReceiveTextIsHandedOut) {
  struct Caso {
    const char* nombre;
    const char* texto;
    // Characters taken from the front, one call each: {2, 2} on "a\\nb\\nc" removes four and
    // leaves "c". Taking 10 from three empties the text, and 0 or -1 takes nothing.
    std::vector<int32_t> tomas;
    const char* sin_tomar;
  };
  const Caso casos[] = {
      {"one line of two", "abc\ndef", {4}, "def"},
      {"two lines of three", "a\nb\nc", {2, 2}, "c"},
      {"all of it", "abc\n", {4}, ""},
      {"more than there is", "abc", {10}, ""},
      {"nothing", "abc", {0, -1}, "abc"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TPuertoCom puerto;
    puerto.Texto_Recibido() = c.texto;
    for (int32_t n : c.tomas) puerto.Toma_Recibido(n);
    EXPECT_STREQ(puerto.Recibido_Sin_Tomar(), c.sin_tomar);
    EXPECT_STREQ(puerto.Texto_Recibido().Cadena(), c.sin_tomar);
    // Asked again after Texto_Recibido to show that the taken part is dropped once; a second drop
    // would eat into the text that remains.
    EXPECT_STREQ(puerto.Recibido_Sin_Tomar(), c.sin_tomar);
  }
}

TEST_F(PuertoPty, SentencesOfABurstComeOneByOneAndAPartialOneIsCompletedLater) {
  // The first 20 characters, "$GPRMC,123519,A,4807", which break off inside the latitude.
  const std::string resto = kRMC.substr(0, 20);
  ASSERT_TRUE(pty.write(kGGA + kGSA + kGLL + resto));
  DString leido;
  int32_t estres = 0;
  TErrorPr error;
  for (const std::string* s : {&kGGA, &kGSA}) {
    // The count is one less than the text: leido holds the whole sentence with CR LF, but the LF
    // is not counted. For kGGA that is 66 for 67 characters.
    ASSERT_EQ(nmea.Lee_Mensaje(puerto, leido, true, estres, error), static_cast<int32_t>(s->size()) - 1)
        << error.mensaje.Cadena();
    EXPECT_EQ(std::string(leido.Cadena()), *s);
  }
  // What is left is the receive text for every other reader of the port.
  EXPECT_EQ(std::string(puerto.Texto_Recibido().Cadena()), kGLL + resto);
  ASSERT_GE(nmea.Lee_Mensaje(puerto, leido, true, estres, error), 0);
  EXPECT_EQ(std::string(leido.Cadena()), kGLL);
  // The piece left waits for the rest of its sentence, which the next read brings.
  ASSERT_TRUE(pty.write(kRMC.substr(20) + kGGA));
  ASSERT_GE(nmea.Lee_Mensaje(puerto, leido, true, estres, error), 0) << error.mensaje.Cadena();
  EXPECT_EQ(std::string(leido.Cadena()), kRMC);
  ASSERT_GE(nmea.Lee_Mensaje(puerto, leido, true, estres, error), 0);
  EXPECT_EQ(std::string(leido.Cadena()), kGGA);
  EXPECT_STREQ(puerto.Texto_Recibido().Cadena(), "");
}

TEST(PuertoCom, AFailedSystemReadOfALineThrowsThePortError) {
  // Held by pointer so that the device can be destroyed while the port is still open.
  auto pty = std::make_unique<devemu::PseudoTerminal>(27);
  ASSERT_TRUE(pty->ok());
  TErrorPr error;
  TPuertoCom puerto;
  ASSERT_TRUE(puerto.Abre(4800, 27, 0, error, Perfil()));
  pty.reset();  // the device is gone
  TProtocoloNMEA nmea;
  DString linea;
  // The throw flag is false, yet this throws: the flag governs silence only, not a read that the
  // system refuses.
  EXPECT_THROW(nmea.Lee_Linea(puerto, linea, false, 1), TXErrorRScom);
}

namespace {

// What the program writes, one entry per completed line with its arrival time.
class Captura : public devemu::ScriptedPeer {
 public:
  using Reloj = std::chrono::steady_clock;
  using ScriptedPeer::ScriptedPeer;
  // Stops the peer while m_, parcial_ and lineas_ still exist. The base destructor would run after
  // they are gone, and answer uses them.
  ~Captura() override { stop(); }
  // Returns a copy made under the lock, so a test can go through it while more lines arrive.
  std::vector<std::pair<Reloj::time_point, std::string>> Lineas() {
    std::lock_guard<std::mutex> l(m_);
    return lineas_;
  }

 protected:
  std::string answer(const std::string& bytes) override {
    std::lock_guard<std::mutex> l(m_);
    // Bytes may come in pieces of any size, so an unfinished line waits in parcial_ for the next
    // call. The time stored is that of the piece containing the LF.
    for (char c : bytes) {
      parcial_ += c;
      if (c == '\n') {
        lineas_.emplace_back(Reloj::now(), parcial_);
        parcial_.clear();
      }
    }
    return "";
  }

 private:
  std::mutex m_;
  std::string parcial_;
  std::vector<std::pair<Reloj::time_point, std::string>> lineas_;
};

// The messages a conversation posts.
struct Avisos : TEventoGPS {
  struct Aviso {
    uint32_t mensaje;
    intptr_t w, l;
    // Needed to compare whole lists of messages with EXPECT_EQ, order included.
    bool operator==(const Aviso&) const = default;
  };
  void Postea(uint32_t mensaje, intptr_t w, intptr_t l) override {
    std::lock_guard<std::mutex> g(m);
    lista.push_back({mensaje, w, l});
  }
  std::mutex m;
  std::vector<Aviso> lista;
};

// Keeps each wait apart, unlike the sum in Espera_Pedida, so a test can check how many there were.
// A test has to clear it first.
std::vector<uint32_t> Esperas;
void Anota_Esperas(uint32_t ms) { Esperas.push_back(ms); }

TBaliza* Nueva_Baliza(const char* nombre, double lat, double lon) {
  auto* b = new TBaliza;
  b->Nombre_Baliza = nombre;
  // The parameters come as latitude, longitude, but TPuntoCoord takes the longitude first.
  b->Posicion_Baliza = TPuntoCoord(lon, lat, 0);
  return b;
}

// Builds the expected line with the program's own composer, so the upload test checks which
// waypoints are sent and in what order, not the GPWPL format itself.
std::string Linea_GPWPL(const TBaliza& b) {
  TMensajeNMEA m;
  m.Escribe_GPWPL(b);
  DString texto;
  m.Compone(texto);
  return texto.Cadena();
}

}  // namespace

TEST_F(PuertoPty, WaypointUploadIsOneGpwplEveryHalfSecond) {
  EntornoConfig entorno;
  TBalizas fichero;
  fichero.Anyade(Nueva_Baliza("Uno", 48.1173, 11.5));
  fichero.Anyade(Nueva_Baliza("Dos", -33.5, 151.25));
  fichero.Anyade(Nueva_Baliza("Tres", 0.5, -0.25));
  Captura peer(pty);
  peer.start();
  Avisos avisos;
  std::atomic<uint8_t> cancela{0};
  nmea.Envia_Balizas(&avisos, fichero, puerto, &cancela);
  // Gives the last line time to reach the peer, since Envia_Balizas may return before it has been
  // read.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto lineas = peer.Lineas();
  ASSERT_EQ(lineas.size(), 3u);
  for (size_t i = 0; i < lineas.size(); ++i) {
    EXPECT_EQ(lineas[i].second, Linea_GPWPL(*fichero.Baliza(static_cast<int>(i))));
    if (i > 0) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(lineas[i].first - lineas[i - 1].first);
      // The lower limit sits a little under the half second to allow for timer error; the upper
      // one is wide so that a loaded machine does not fail the test.
      EXPECT_GE(ms.count(), 450) << i;
      EXPECT_LT(ms.count(), 1500) << i;
    }
  }
  // The total comes first, then one step for each waypoint.
  const std::vector<Avisos::Aviso> esperados = {
      {kMensajeTotal, 3, 0}, {kMensajePaso, 2, -1}, {kMensajePaso, 2, -1}, {kMensajePaso, 2, -1}};
  EXPECT_EQ(avisos.lista, esperados);

  // Cancel after the first waypoint: kind 0, the rest not sent.
  cancela = 1;
  try {
    nmea.Envia_Balizas(nullptr, fichero, puerto, &cancela);
    ADD_FAILURE() << "not cancelled";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(e.codigo, TErrorPr::kOtro);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Three lines from the full upload plus one: the flag was already set before the call, but it is
  // looked at only after the first waypoint is sent.
  EXPECT_EQ(peer.Lineas().size(), 4u);
}

TEST_F(PuertoPty, TrackUploadIsOneGpggaAPoint) {
  EntornoConfig entorno;
  TVecVuelos tracks;
  const double lats[] = {48.1173, 48.2, -10.25};
  int k = 0;
  // Two tracks, of two points and one. k runs on across both, so the points get longitudes 11.5,
  // 12.5, 13.5 and seconds 20, 21, 22, and line i can be checked from i alone.
  for (int puntos : {2, 1}) {
    auto* track = new TVolGPS;
    for (int i = 0; i < puntos; ++i, ++k) {
      auto* p = new TPuntVol;
      p->Posicion = TPuntoCoord(11.5 + k, lats[k], 100.0f * k);
      p->Hora = TTemps(2020, 3, 18, 13, 28, 20 + k);
      track->Anyade_Punto(p);
    }
    tracks.Anyade(track);
  }
  Captura peer(pty);
  peer.start();
  Avisos avisos;
  Esperas.clear();
  Pon_Espera_Puerto(Anota_Esperas);
  std::atomic<uint8_t> cancela{0};
  nmea.Envia_Track(&avisos, tracks, puerto, &cancela);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto lineas = peer.Lineas();
  ASSERT_EQ(lineas.size(), 3u);
  TConfigPuerto perfil;
  perfil.Opcion = -1;
  perfil.Interruptor = false;
  for (size_t i = 0; i < lineas.size(); ++i) {
    SCOPED_TRACE(lineas[i].second);
    TMensajeNMEA m;
    TErrorPr error;
    ASSERT_TRUE(m.Separa(lineas[i].second.c_str(), error));
    EXPECT_STREQ(m.Direccion.Cadena(), "GPGGA");
    EXPECT_EQ(m.Checksum_Valido, 1);
    TDatosGPSActual fix;
    ASSERT_TRUE(m.Lee_GGA(fix, perfil));
    // Half a thousandth of a minute, in degrees: the rounding error of minutes written with three
    // decimals.
    EXPECT_NEAR(fix.Posicion.y, lats[i], 0.0005 / 60);
    EXPECT_NEAR(fix.Posicion.x, 11.5 + static_cast<double>(i), 0.0005 / 60);
    EXPECT_EQ(fix.Tiempo.segundos, 20 + static_cast<int>(i));
  }
  // One wait of 2000 ms for each point, the last one included.
  EXPECT_EQ(Esperas, (std::vector<uint32_t>{2000, 2000, 2000}));
  // Each track announces its own total and its steps count again from 0, so the second track gives
  // a total of 1 and step 0.
  const std::vector<Avisos::Aviso> esperados = {{kMensajeTotal, 2, 0}, {kMensajePaso, 2, 0}, {kMensajePaso, 2, 1},
                                                {kMensajeTotal, 1, 0}, {kMensajePaso, 2, 0}};
  EXPECT_EQ(avisos.lista, esperados);

  // Cancel ends it at once, without an error.
  cancela = 1;
  EXPECT_NO_THROW(nmea.Envia_Track(nullptr, tracks, puerto, &cancela));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Unlike the waypoint upload, a flag set beforehand stops this one before its first point, so
  // the count stays at 3.
  EXPECT_EQ(peer.Lineas().size(), 3u);
  Pon_Espera_Puerto(nullptr);
}

namespace {

// A device whose waypoints are copies of a list.
class ProtocoloEco : public ProtocoloPrueba {
 public:
  void Descarga_Balizas(TEventoGPS*, TBalizas& lista, TPuertoCom&, std::atomic<uint8_t>*) override {
    for (int i = 0; i < dispositivo.Numero(); ++i) {
      auto* b = new TBaliza;
      // A copy, so the downloaded list and dispositivo never share a waypoint object.
      b->Copia(*dispositivo.Baliza(i));
      lista.Anyade(b);
    }
  }
  TBalizas dispositivo;
};

// Gives the section "Comunicaciones" its texts 33 and 43 for a test.
class ConTextosComm : public ::testing::Test {
 protected:
  void SetUp() override {
    // The number of lines is remembered before padding. Text 43 needs at least 44 lines to exist,
    // as the numbering starts at 0.
    antes_ = Idioma_Comm.Numero_Lineas();
    while (Idioma_Comm.Numero_Lineas() < 44) new TIdiomaLinea("", &Idioma_Comm);
    Idioma_Comm.Pon_Texto(33, "Moved");
    Idioma_Comm.Pon_Texto(43, "Missing %s");
  }
  void TearDown() override {
    // Empties the section only if it had no lines at the start, so texts loaded earlier are not
    // deleted.
    if (antes_ == 0) Idioma_Comm.Lineas.Vacia();
  }
  int antes_ = 0;
};

}  // namespace

TEST_F(ConTextosComm, SentWaypointsAreVerifiedByNameAndWithinTenMetres) {
  struct Caso {
    const char* nombre_dispositivo;
    double metros;  // north of the sent position
    const char* error;
  };
  // 9.9 m passes and 10.5 m fails, one on each side of the limit, and the message gives the
  // distance to one decimal. In the last case no name matches, so the position is never the
  // reason.
  const Caso casos[] = {
      {"ALTO", 9.9, nullptr},  // names compared without letter case
      {"Alto", 10.5, "Moved\r\n(Alto:err=10.5m)"},
      {"Bajo", 0, "Missing Alto"},
  };
  const double lat = 46.5, lon = 7.25;
  // Degrees of latitude to a metre here, by the distance the check uses.
  const double grado = 1e-3 / TPuntoCoord(lon, lat, 0).Distancia(TPuntoCoord(lon, lat + 1e-3, 0), 1);
  TPuertoCom puerto;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.metros);
    TBalizas enviadas;
    enviadas.Anyade(Nueva_Baliza("Alto", lat, lon));
    ProtocoloEco eco;
    // A waypoint with another name and a distant position comes first, so the check has to search
    // by name and not compare the lists index by index.
    eco.dispositivo.Anyade(Nueva_Baliza("Otro", 0, 0));
    eco.dispositivo.Anyade(Nueva_Baliza(c.nombre_dispositivo, lat + c.metros * grado, lon));
    try {
      eco.Verifica_Balizas(enviadas, puerto, nullptr, nullptr);
      // Reached only when nothing was thrown, so a case that expects an error fails here if none
      // came.
      EXPECT_EQ(c.error, nullptr);
    } catch (const TErrorPr& e) {
      ASSERT_NE(c.error, nullptr) << e.mensaje.Cadena();
      EXPECT_STREQ(e.mensaje.Cadena(), c.error);
      EXPECT_EQ(e.codigo, TErrorPr::kOtro);
    }
  }
}
