#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/red/TErrorPr.h"
#include "base/utiles/TRegistra.h"
#include "platform/carpeta_temporal.h"
#include "platform/disco_prueba.h"
#include "platform/files/paths.h"

namespace {

size_t Cuenta(const std::string& texto, const std::string& que) {
  size_t n = 0;
  for (size_t p = texto.find(que); p != std::string::npos; p = texto.find(que, p + 1)) ++n;
  return n;
}

class Registros : public ::testing::Test {
 protected:
  void SetUp() override {
    antes_ = plat::program_folder();
    global_ = Registro_Global.exchange(nullptr);
    Fija_Directorio_Programa(t_.sistema().c_str());
  }
  void TearDown() override {
    Registro_Global.store(global_);
    plat::set_program_folder(antes_);
  }
  CarpetaTemporal t_;
  std::string antes_;
  TRegistraBase* global_ = nullptr;
};

const char* kSello = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d";

TEST_F(Registros, FileFormatAndGlobalRegistration) {
  {
    TRegistra log(DString("\\otra\\carpeta\\prueba.log"));
    EXPECT_EQ(Registro_Global.load(), &log);
    EXPECT_STREQ(log.Ruta().Cadena(), t_.sistema("prueba.log").c_str());
    EXPECT_FALSE(log.Abierto());  // the header holds line feeds
    log.Escribe("hola");
    EXPECT_TRUE(log.Abierto());
    log.Escribe(DString("con hora"), true);
    log.Escribe('c').Escribe(-12);
    Registra_Global("global");
    TRegistra segundo(DString("otro.log"));
    EXPECT_EQ(Registro_Global.load(), &log);  // only when there was none
  }
  EXPECT_EQ(Registro_Global.load(), nullptr);
  std::string texto = t_.lee("prueba.log");
  std::regex forma(std::string("\r\n\\*{5}\r\n\\*{64}\r\n") + kSello + " Start\r\n\r\nhola\r\n" + kSello +
                   "  con hora\r\nc\r\n-12\r\nglobal\r\n" + kSello + "  fin\r\n");
  EXPECT_TRUE(std::regex_match(texto, forma)) << texto;
  EXPECT_TRUE(t_.existe("otro.log"));
}

TEST_F(Registros, EveryOpeningMarksTheStartOfTheFile) {
  t_.escribe("a.log", "0123456789abc");
  {
    TRegistra log(DString("a.log"));
    log.Escribe("x\n");  // closed right after: no "fin"
  }
  std::string texto = t_.lee("a.log");
  EXPECT_EQ(texto.substr(0, 13), "\r\n*****789abc");
  EXPECT_EQ(texto.substr(texto.size() - 4), "\r\nx\n");

  // A file that can be neither opened nor made drops the entries quietly.
  std::filesystem::create_directory(t_.en("carpeta.log"));
  TRegistra imposible(DString("carpeta.log"));
  imposible.Escribe("nada");
  EXPECT_FALSE(imposible.Abierto());
}

// The log holds positions and names: its owner's only, when it is made,
// when an older one readable by all is opened again, and after a roll-over.
TEST_F(Registros, TheLogIsTheOwnersOnly) {
  const mode_t antes = umask(022);
  t_.escribe("viejo.log", "\r\n*****");
  ASSERT_EQ(chmod(t_.en("viejo.log").c_str(), 0644), 0);
  {
    TRegistra nuevo(DString("nuevo.log"));
    TRegistra viejo(DString("viejo.log"));
    nuevo.Escribe("a");
    viejo.Escribe("b");
  }
  EXPECT_EQ(Permisos(t_.en("nuevo.log")), 0600);
  EXPECT_EQ(Permisos(t_.en("viejo.log")), 0600);
  t_.escribe("lleno.log", "\r\n*****" + std::string(static_cast<size_t>(TRegistra::kTamanyoMaximo), 'x'));
  {
    TRegistra lleno(DString("lleno.log"));
    lleno.Escribe("cruza");
  }
  EXPECT_TRUE(t_.existe("lleno.OLD"));
  EXPECT_EQ(Permisos(t_.en("lleno.log")), 0600);
  umask(antes);
}

TEST_F(Registros, RollOverAtTheSizeLimit) {
  // The header entry's length, from a first log.
  int64_t cabecera = 0;
  {
    TRegistra medida(DString("medida.log"));
    cabecera = static_cast<int64_t>(t_.lee("medida.log").size()) - 7;
  }
  // After the header and "abc" the file is one byte short of the limit.
  const int64_t inicial = TRegistra::kTamanyoMaximo - 1 - cabecera - 5;
  t_.escribe("r.log", "\r\n*****" + std::string(static_cast<size_t>(inicial - 7), 'x'));
  t_.escribe("r.OLD", "generacion anterior");
  TRegistra log(DString("r.log"));
  log.Escribe("abc");
  EXPECT_EQ(static_cast<int64_t>(t_.lee("r.log").size()), TRegistra::kTamanyoMaximo - 1);
  EXPECT_EQ(t_.lee("r.OLD"), "generacion anterior");

  log.Escribe("la que cruza");
  EXPECT_FALSE(log.Abierto());
  std::string viejo = t_.lee("r.OLD");
  EXPECT_EQ(viejo.substr(viejo.size() - 14), "\r\nla que cruza");
  EXPECT_EQ(Cuenta(viejo, "generacion anterior"), 0u);
  EXPECT_EQ(t_.lee("r.log"), " ");

  log.Escribe("siguiente");
  EXPECT_EQ(t_.lee("r.log"), "\r\n*****\r\nsiguiente");
}

TEST_F(Registros, FailedRollOverIsNotFatal) {
  int64_t cabecera = 0;
  {
    TRegistra medida(DString("medida.log"));
    cabecera = static_cast<int64_t>(t_.lee("medida.log").size()) - 7;
  }
  const int64_t inicial = TRegistra::kTamanyoMaximo - 1 - cabecera - 5;
  t_.escribe("r.log", "\r\n*****" + std::string(static_cast<size_t>(inicial - 7), 'x'));
  // The roll-over file is a folder with something in it: it can be neither
  // deleted nor replaced by the log.
  t_.escribe("r.OLD/dentro", "no tocar");
  TRegistra log(DString("r.log"));
  log.Escribe("abc");
  EXPECT_NO_THROW(log.Escribe("la que cruza"));
  EXPECT_EQ(t_.lee("r.OLD/dentro"), "no tocar");
  // The log stays bounded and goes on taking entries.
  EXPECT_LT(static_cast<int64_t>(t_.lee("r.log").size()), TRegistra::kTamanyoMaximo);
  EXPECT_NO_THROW(log.Escribe("siguiente"));
  std::string texto = t_.lee("r.log");
  EXPECT_EQ(texto.substr(texto.size() - 11), "\r\nsiguiente");
}

TEST_F(Registros, CommunicationErrorsAreFilteredAndCounted) {
  {
    TRegistraGPS gps;
    EXPECT_EQ(Registro_Global.load(), &gps);
    EXPECT_EQ(Registro_GPS.load(), &gps);
    gps.Registra_Error("Timeout", "NMEA");
    gps.Registra_Error("Timeout", "NMEA");  // the same as the previous: dropped
    TErrorPr e(TErrorPr::kComunicacion, "Timeout", "Garmin", "pid 12");
    EXPECT_STREQ(e.contexto.Cadena(), "Garmin pid 12");
    gps.Registra_Error("Timeout", "NMEA");  // after a different one: written again
    try {
      Lanza_TErrorPr(TErrorPr::kOtro, "Not supported", "Magellan");
    } catch (const TErrorPr& capturado) {
      EXPECT_EQ(capturado.codigo, TErrorPr::kOtro);
      EXPECT_STREQ(capturado.mensaje.Cadena(), "Not supported");
    }
    for (int i = 0; i < 30; ++i) {
      DString m("m");
      m += i;
      gps.Registra_Error(m, "x");
    }
    EXPECT_EQ(gps.Numero_Errores(), 35);
  }
  EXPECT_EQ(Registro_GPS.load(), nullptr);
  std::string texto = t_.lee("lurmagps_log.txt");
  EXPECT_EQ(Cuenta(texto, "\r\nCOMM Error: Timeout NMEA"), 2u);
  EXPECT_EQ(Cuenta(texto, "\r\nCOMM Error: Timeout Garmin pid 12"), 1u);
  EXPECT_EQ(Cuenta(texto, "\r\nCOMM Error: Not supported Magellan"), 1u);
  // Reports 1 to 19 are considered: 5 above (one of them a repeat), then m0..m13.
  EXPECT_EQ(Cuenta(texto, "COMM Error: "), 18u);
  EXPECT_EQ(Cuenta(texto, "COMM Error: m13 x"), 1u);
  EXPECT_EQ(Cuenta(texto, "COMM Error: m14 x"), 0u);
}

TEST_F(Registros, EntriesFromSeveralThreadsStayWhole) {
  {
    TRegistra log(DString("hilos.log"));
    std::vector<std::thread> hilos;
    for (int h = 0; h < 4; ++h)
      hilos.emplace_back([&log, h] {
        for (int i = 0; i < 200; ++i) {
          DString e("hilo ");
          e += h;
          e += " entrada ";
          e += i;
          log.Escribe(e);
        }
      });
    for (auto& h : hilos) h.join();
  }
  std::string texto = t_.lee("hilos.log");
  std::regex entrada("\r\nhilo \\d entrada \\d+(?=\r\n)");
  EXPECT_EQ(std::distance(std::sregex_iterator(texto.begin(), texto.end(), entrada), std::sregex_iterator()), 800);
}

// At program exit worker threads still log while the global log goes: a
// writer that got the log keeps it until its entry is written, and later
// writes are dropped.
TEST_F(Registros, GlobalLogDestroyedWhileThreadsWrite) {
  std::atomic<bool> fin{false};
  std::vector<std::thread> hilos;
  for (int h = 0; h < 4; ++h)
    hilos.emplace_back([&fin] {
      while (!fin.load()) Registra_Global("entrada de un hilo");
    });
  for (int vuelta = 0; vuelta < 300; ++vuelta) {
    TRegistra log(DString("global.log"));
    EXPECT_EQ(Registro_Global.load(), &log);
  }
  {
    // On a busy machine the threads may not have run yet: a last log waits
    // for their first entry.
    TRegistra log(DString("global.log"));
    for (int i = 0; i < 1000 && Cuenta(t_.lee("global.log"), "entrada de un hilo") == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fin = true;
  for (auto& h : hilos) h.join();
  EXPECT_EQ(Registro_Global.load(), nullptr);
  EXPECT_GT(Cuenta(t_.lee("global.log"), "entrada de un hilo"), 0u);
}

}  // namespace
