#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "base/red/TRscombase.h"
#include "base/registro_memoria.h"

namespace {

// Exposes the device of a port for checks on its line settings.
class TPuertoPrueba : public TRscombase {
 public:
  int Fd() const { return puerto_ ? puerto_->fd() : -1; }
  bool Alto() const { return Puerto_Alto; }
};

struct Pty {
  int master = -1;
  std::string esclavo;
  Pty() {
    int s = -1;
    char nombre[256] = {};
    if (::openpty(&master, &s, nombre, nullptr, nullptr) == 0) {
      esclavo = nombre;
      ::close(s);
    }
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  std::string Lee(size_t n, int ms = 2000) {
    std::string r;
    auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (r.size() < n && std::chrono::steady_clock::now() < fin) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char b[256];
      ssize_t k = ::read(master, b, sizeof b);
      if (k <= 0) break;
      r.append(b, static_cast<size_t>(k));
    }
    return r;
  }
};

std::string Descripcion(const TXErrorRScom& e) {
  DString t;
  e.Descripcion(t);
  return t.Cadena();
}

TEST(TXErrorRScom, DescriptionsOfEveryKind) {
  struct Caso {
    TXErrorRScom error;
    const char* texto;
  } casos[] = {
      {TXErrorRScom(RSCOM_ERROR_SISTEMA, 5, "PurgeComm 3"),
       "Error de Windows: PurgeComm 3 lasterror= 5 (Input/output error)"},
      {TXErrorRScom(RSCOM_YA_CONECTADO), "Ya conectado"},
      {TXErrorRScom(RSCOM_ERROR_APERTURA, 2), "Error abriendo el puerto lasterror= 2 (No such file or directory)"},
      {TXErrorRScom(RSCOM_ERROR_RECEPCION, 0, "x"), "Error en la recepcion x"},
      {TXErrorRScom(RSCOM_PUERTO_CERRADO), "Error, puerto cerrado!"},
      {TXErrorRScom(RSCOM_ERROR_TRANSMISION, 11),
       "Error en la transmisi\xC3\xB3n lasterror= 11 (Resource temporarily unavailable)"},
      {TXErrorRScom(RSCOM_DESCONECTADO, 2, "/dev/ttyUSB0"), "The GPS receiver on /dev/ttyUSB0 was disconnected"},
      {TXErrorRScom(17), "Error default"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Descripcion(c.error), c.texto);
  TXErrorRScom copia(casos[0].error);
  EXPECT_EQ(Descripcion(copia), casos[0].texto);
}

TEST(TRscombase, SimulatedPortReadsTheSharedText) {
  Pon_Datos_Simulados("");
  TRscombase puerto;
  ASSERT_TRUE(puerto.Abre(TRscombase::Puerto_Simulado, 4800, true));
  EXPECT_FALSE(puerto.Esta_Abierto());  // no device behind it
  DString texto;

  // Nothing there: about three polls in 250 ms, then 0.
  EXPECT_EQ(puerto.Recibe(250, texto, -1, true), 0);
  EXPECT_EQ(puerto.Lecturas(), 3);
  EXPECT_TRUE(texto.Es_Vacia());

  // A sentence set meanwhile by the simulator comes back whole and is consumed.
  const char* frase = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
  std::thread simulador([&] {
    ::usleep(120 * 1000);
    Pon_Datos_Simulados(frase);
  });
  EXPECT_EQ(puerto.Recibe(2000, texto, -1, true), static_cast<int32_t>(strlen(frase)));
  simulador.join();
  EXPECT_STREQ(texto.Cadena(), frase);
  {
    TBloqueo b(Bloqueo_Puerto_Simulado);
    EXPECT_TRUE(Datos_Puerto_Simulado.Es_Vacia());
  }

  // A time-out of 0 returns at once and leaves the text for later.
  Pon_Datos_Simulados("$GPGLL\r\n");
  EXPECT_EQ(puerto.Recibe(0, texto, -1, true), 0);
  EXPECT_EQ(puerto.Recibe(100, texto, -1, true), 8);

  // Writing to it: the port is not open.
  try {
    puerto.Envia("x", 1, false);
    FAIL() << "no exception";
  } catch (const TXErrorRScom& e) {
    EXPECT_EQ(e.Tipo, RSCOM_PUERTO_CERRADO);
  }
  EXPECT_TRUE(TRscombase::Existe_Puerto(TRscombase::Puerto_Simulado));
}

TEST(TRscombase, NoPortOpensNothingAndReadsNothing) {
  TRscombase puerto;
  EXPECT_FALSE(puerto.Abre(TRscombase::Sin_Puerto, 4800, true));
  DString texto;
  EXPECT_EQ(puerto.Recibe(100, texto, -1, true), 0);
  EXPECT_FALSE(TRscombase::Existe_Puerto(TRscombase::Sin_Puerto));
}

TEST(TRscombase, MissingDeviceFailsOrThrowsKind1) {
  plat::set_serial_device_path(30, "/nonexistent/tty30");
  TRscombase puerto;
  EXPECT_FALSE(puerto.Abre(30, 9600, false));
  try {
    puerto.Abre(30, 9600, true);
    FAIL() << "no exception";
  } catch (const TXErrorRScom& e) {
    EXPECT_EQ(e.Tipo, RSCOM_ERROR_APERTURA);
    EXPECT_NE(e.Error, 0u);
    // What a user reads: the port, its device and the reason in words.
    EXPECT_EQ(Descripcion(e),
              "Error abriendo el puerto COM31: /nonexistent/tty30 lasterror= 2 (No such file or directory)");
  }
  EXPECT_FALSE(TRscombase::Existe_Puerto(30));
  // A closed device port refuses reads and writes.
  DString texto;
  EXPECT_THROW(puerto.Recibe(100, texto, -1, false), TXErrorRScom);
  EXPECT_THROW(puerto.Envia("x", 1, false), TXErrorRScom);
  plat::set_serial_device_path(30, "");
}

class TRscombasePty : public ::testing::Test {
 protected:
  static constexpr int32_t kPuerto = 7;  // "COM8:"
  void SetUp() override {
    ASSERT_GE(pty.master, 0);
    plat::set_serial_device_path(kPuerto, pty.esclavo);
    ASSERT_TRUE(puerto.Abre(kPuerto, 9600, true));
  }
  void TearDown() override { plat::set_serial_device_path(kPuerto, ""); }

  TRegistroMemoria registro;
  Pty pty;
  TPuertoPrueba puerto;
};

TEST_F(TRscombasePty, OpensTheMappedDeviceRaw8N1) {
  EXPECT_TRUE(puerto.Esta_Abierto());
  EXPECT_TRUE(puerto.Alto());
  termios t{};
  ASSERT_EQ(::tcgetattr(puerto.Fd(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
  const plat::SerialTimeouts& to = puerto.TimeOuts_Actuales();
  EXPECT_EQ(to.read_interval, 40u);
  EXPECT_EQ(to.write_total_constant, 1000u);
  // A pseudo-terminal has no modem lines: noted in the log, the open stands.
  EXPECT_TRUE(registro.Contiene("COM8: DTR/RTS lines not set"));
  EXPECT_TRUE(TRscombase::Existe_Puerto(kPuerto) == false);  // held exclusively by `puerto`
}

TEST_F(TRscombasePty, SecondOpenThrowsKind0EvenWithoutThrow) {
  try {
    puerto.Abre(kPuerto, 9600, false);
    FAIL() << "no exception";
  } catch (const TXErrorRScom& e) {
    EXPECT_EQ(e.Tipo, RSCOM_YA_CONECTADO);
  }
  EXPECT_TRUE(puerto.Esta_Abierto());
}

TEST_F(TRscombasePty, LinesTravelBothWays) {
  const char* salida = "$PGRMO,,3*\r\n";
  ASSERT_TRUE(puerto.Envia(salida, -1, true));
  EXPECT_EQ(pty.Lee(strlen(salida)), salida);

  const std::string entrada("$GPGGA,1\r\n\x10\x03\x00z", 14);
  ASSERT_EQ(::write(pty.master, entrada.data(), entrada.size()), static_cast<ssize_t>(entrada.size()));
  DString texto;
  int32_t n = puerto.Recibe(1000, texto, static_cast<int32_t>(entrada.size()), true);
  ASSERT_EQ(n, static_cast<int32_t>(entrada.size()));
  EXPECT_EQ(std::string(texto.Cadena(), static_cast<size_t>(n)), entrada);
}

TEST_F(TRscombasePty, ReadTimeOutsAndWantedCounts) {
  DString texto;
  auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(puerto.Recibe(300, texto, 10, false), 0);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_GE(ms, 290);
  EXPECT_LT(ms, 5000);
  EXPECT_EQ(puerto.TimeOuts_Actuales().read_total_constant, 300u);

  // A wanted count of 0: one platform read, at once.
  EXPECT_EQ(puerto.Recibe(300, texto, 0, true), 0);
  EXPECT_EQ(puerto.Lecturas(), 1);

  // Bytes that come in two bursts are gathered until the wanted count.
  std::thread emisor([&] {
    (void)!::write(pty.master, "abc", 3);
    ::usleep(150 * 1000);
    (void)!::write(pty.master, "defg", 4);
  });
  EXPECT_EQ(puerto.Recibe(2000, texto, 7, true), 7);
  emisor.join();
  EXPECT_STREQ(texto.Cadena(), "abcdefg");
  EXPECT_GE(puerto.Lecturas(), 2);
}

TEST_F(TRscombasePty, PurgeEmptiesTheInput) {
  ASSERT_EQ(::write(pty.master, "old data", 8), 8);
  ::usleep(50 * 1000);
  puerto.Purga(true);
  DString texto;
  EXPECT_EQ(puerto.Recibe(200, texto, -1, true), 0);

  // Envia_Recibe purges first, so only the answer to the request is read.
  ASSERT_EQ(::write(pty.master, "stale", 5), 5);
  ::usleep(50 * 1000);
  std::thread eco([&] {
    std::string pedido = pty.Lee(4);
    if (pedido == "PING") (void)!::write(pty.master, "PONG", 4);
  });
  EXPECT_EQ(puerto.Envia_Recibe("PING", texto, 2000, -1, 4), 4);
  eco.join();
  EXPECT_STREQ(texto.Cadena(), "PONG");
}

TEST_F(TRscombasePty, CloseAndLineFunctions) {
  EXPECT_FALSE(puerto.Funcion_Escape(plat::kSetDtr));  // refused by a pseudo-terminal
  EXPECT_TRUE(puerto.Funcion_Escape(plat::kSetBreak));
  EXPECT_TRUE(puerto.Funcion_Escape(plat::kClrBreak));
  puerto.Cierra();
  EXPECT_FALSE(puerto.Esta_Abierto());
  EXPECT_FALSE(puerto.Funcion_Escape(plat::kClrBreak));
  EXPECT_TRUE(TRscombase::Existe_Puerto(kPuerto));
  EXPECT_TRUE(puerto.Abre(kPuerto, 4800, true));  // opens again after closing
}

TEST_F(TRscombasePty, DeviceThatComesBackIsReopened) {
  // The device goes away and comes back under another node, as an adapter
  // that is plugged in again; the table follows it while the port waits.
  Pty nuevo;
  ASSERT_GE(nuevo.master, 0);
  ::close(pty.master);
  pty.master = -1;
  plat::set_serial_device_path(kPuerto, nuevo.esclavo);
  std::thread dispositivo([&] {
    // Written once the port has reopened (it waits 4 s); read at once after.
    ::usleep(4500 * 1000);
    (void)!::write(nuevo.master, "$GPZDA\r\n", 8);
  });
  DString texto;
  int32_t n = puerto.Recibe(3000, texto, 8, true);
  dispositivo.join();
  EXPECT_TRUE(puerto.Esta_Abierto());
  EXPECT_EQ(n, 8);
  EXPECT_STREQ(texto.Cadena(), "$GPZDA\r\n");
  bool con_hora = false;
  for (const auto& e : registro.Entradas())
    if (e.texto == "Reabre en TRscombase::SetTimeOuts_RX") con_hora = e.con_hora;
  EXPECT_TRUE(con_hora);
  EXPECT_FALSE(En_Error_Puerto);
}

}  // namespace
