// The position sender against a loopback login service and a frame sink:
// the login, the device number in every frame, the send timing and its
// status text, failed sends kept for the next one, the queue's limit, long
// queues in several frames, and the text form over HTTP.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/registro_memoria.h"
#include "gps/tracking/TThreadEnvioPuntosMLP.h"
#include "platform/system/clock.h"
#include "servidor_seguimiento.h"

namespace {

// The times run from primero in steps of one, so a list of times is enough to tell which records
// arrived and in what order. Records 0, 7, 14 and so on have a negative altitude.
std::vector<TMLP_data> Registros(int n, uint32_t primero) {
  std::vector<TMLP_data> r(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    r[i].Tiempo = primero + static_cast<uint32_t>(i);
    r[i].Latitud = 4150000 + i;
    r[i].Longitud = -225000;
    r[i].Altitud = static_cast<int16_t>(i % 7 == 0 ? -12 : 800);
  }
  return r;
}

// Waits (at most 10 s) until the condition holds.
bool Espera(const std::function<bool()>& condicion) {
  // Uses the steady clock and not the platform's, which these tests replace by a fake one that
  // moves only when told to; with that one the limit would never come.
  auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condicion()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Undoes percent escapes: "%7C" gives 0x7C, the '|', and the index then skips the two digits. A
// '%' without two characters after it is copied as it stands, and so is a '+'.
std::string Decodifica(const std::string& t) {
  std::string r;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '%' && i + 2 < t.size()) {
      r += static_cast<char>(std::stoi(t.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      r += t[i];
    }
  }
  return r;
}

class EnvioMLP : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings point at the two loopback servers before the sender is built, so nothing goes
    // to an outside service.
    config.Servidor_Tracking_Broadcast = web.Base().c_str();
    config.Servidor_Tracking_Importa = web.Base().c_str();
    config.Servidor_Tracking_TCP = ("127.0.0.1:" + std::to_string(sumidero.Puerto())).c_str();
    config.GPRS_GPRS_Sending_Enabled.Asigna(true);
    web.Responde("/loginbroad.php", {"id=1&login=x&imei=4242"});
    enviador = std::make_unique<TThreadEnvioPuntosMLP>();
    // Far below the 10 s of Espera, so that a send to a peer that gives no answer can fail within
    // the wait of a test.
    enviador->Tiempo_Espera_ms = 300;
  }
  void Envia(int n, uint32_t primero) {
    auto r = Registros(n, primero);
    enviador->Envia(r.data(), n);
  }
  // The sender is back waiting after its last wake-up.
  bool En_Reposo() {
    // Both conditions are needed: a new sender is ready and says "Off", and one that has just
    // tried is not ready and says "Ok" or "Err". "Log Err." does not begin with "Err", so a failed
    // login never counts as rest and has to be awaited in another way.
    return Espera([&] {
      DString e = enviador->Retorna_Estado();
      return !enviador->Listo_Para_Enviar() && (e.Compara_N("Ok", 2) == 0 || e.Compara_N("Err", 3) == 0);
    });
  }
  // The times of the valid frames received from the i-th on.
  std::vector<uint32_t> Tiempos(size_t desde = 0) {
    // Frames that are not valid are skipped, so their records show up as missing in the
    // comparisons.
    std::vector<uint32_t> t;
    auto tramas = sumidero.Tramas();
    for (size_t i = desde; i < tramas.size(); ++i)
      if (tramas[i].valida) t.insert(t.end(), tramas[i].tiempos.begin(), tramas[i].tiempos.end());
    return t;
  }

  EntornoConfig entorno;
  TConfig config;
  TRegistroMemoria registro;
  plat::FakeClock reloj{plat::CivilTime{2016, 1, 1, 0, 0, 0, 0}};
  plat::ScopedClock reloj_activo{reloj};
  ServidorGuion web;
  SumideroTramas sumidero;
  // Members are destroyed in reverse order of declaration; being the last, the sender ends while
  // the servers, the clock and the settings it uses still exist.
  std::unique_ptr<TThreadEnvioPuntosMLP> enviador;  // goes first
};

TEST_F(EnvioMLP, FirstBatchLogsInThenSendsFramesWithTheDeviceNumber) {
  EXPECT_STREQ(enviador->Retorna_Estado().Cadena(), "Off");
  EXPECT_TRUE(enviador->Listo_Para_Enviar());
  // Holding back the login answer keeps the sender in its "Log.." state long enough to be seen,
  // and shows that no frame leaves before the device number is known.
  web.Retiene("/loginbroad.php");
  Envia(3, 1000);
  ASSERT_TRUE(Espera([&] { return enviador->Retorna_Estado().Compara("Log..") == 0; }));
  EXPECT_TRUE(sumidero.Tramas().empty());
  web.Suelta();
  ASSERT_TRUE(En_Reposo());
  EXPECT_EQ(enviador->Dispositivo(), 4242u);
  auto tramas = sumidero.Tramas();
  ASSERT_EQ(tramas.size(), 1u);
  EXPECT_TRUE(tramas[0].valida);
  EXPECT_EQ(tramas[0].tipo, 2);
  EXPECT_EQ(tramas[0].dispositivo, 4242u);
  EXPECT_EQ(tramas[0].tiempos, (std::vector<uint32_t>{1000, 1001, 1002}));
  EXPECT_EQ(enviador->Encolados(), 0);
  // The identifier sent is the stored random one, not anything of the machine.
  auto login = web.Lineas("/loginbroad.php");
  ASSERT_EQ(login.size(), 1u);
  const DString id = config.GPRS_Identificador_Dispositivo.Valor();
  EXPECT_EQ(id.Longitud(), 32);
  // The blank after the identifier is the one that ends the request's address, so the match also
  // proves that nothing follows the identifier.
  EXPECT_NE(login[0].find(std::string("/loginbroad.php?id=") + id.Cadena() + " "), std::string::npos) << login[0];
  EXPECT_STREQ(Identificador_Dispositivo_MLP().Cadena(), id.Cadena());
}

TEST_F(EnvioMLP, LoginFailuresSwitchSendingOff) {
  struct Caso {
    const char* respuesta;
    const char* error;
  };
  // The first answer has an id and an imei, yet its ERROR text wins; the second holds nothing that
  // can be read as a login.
  const Caso casos[] = {{"id=1&imei=5&ERROR=cuenta cerrada", "MLP sending err: cuenta cerrada"},
                        {"nada", "MLP sending err: Error parsing LurmaGPS login."}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.respuesta);
    // Needed on each turn, because the failure of the turn before has switched the setting off, as
    // checked below.
    config.GPRS_GPRS_Sending_Enabled.Asigna(true);
    web.Responde("/loginbroad.php", {c.respuesta});
    // A failed login ends the sender's thread, so each case needs a new sender.
    enviador = std::make_unique<TThreadEnvioPuntosMLP>();
    Envia(2, 1000);
    ASSERT_TRUE(Espera([&] { return enviador->Fallo(); }));
    EXPECT_STREQ(enviador->Texto_Error().Cadena(), c.error);
    // The failure can be seen before the thread has ended, so its end is awaited separately.
    EXPECT_TRUE(Espera([&] { return enviador->Esta_Activo() == 0; }));
    EXPECT_STREQ(enviador->Retorna_Estado().Cadena(), "Log Err.");
    EXPECT_FALSE(config.GPRS_GPRS_Sending_Enabled.Valor());
    EXPECT_TRUE(registro.Contiene(c.error));
  }
  EXPECT_TRUE(sumidero.Tramas().empty());
}

TEST_F(EnvioMLP, ReadyThirtySecondsAfterTheLastSend) {
  config.GPRS_GPRS_Sending_Timing.Asigna(30);
  Envia(1, 1000);
  ASSERT_TRUE(En_Reposo());
  EXPECT_STREQ(enviador->Retorna_Estado().Cadena(), "Ok 30");
  // The state shows the seconds left: 30 - 18 = 12, then 12 - 11 = 1, still not ready, and one
  // second more makes it ready. Only the fake clock moves, so the limits are exact.
  reloj.advance_ms(18 * 1000);
  EXPECT_FALSE(enviador->Listo_Para_Enviar());
  EXPECT_STREQ(enviador->Retorna_Estado().Cadena(), "Ok 12");
  reloj.advance_ms(11 * 1000);
  EXPECT_FALSE(enviador->Listo_Para_Enviar());
  reloj.advance_ms(1000);
  EXPECT_TRUE(enviador->Listo_Para_Enviar());
}

TEST_F(EnvioMLP, AFailedSendKeepsTheBatchForTheNextOne) {
  // Both settings start above the values expected at the end, 70 and 1000, so the test sees them
  // brought down.
  config.GPRS_GPRS_Sending_PointsPerPacket.Asigna(100);
  config.GPRS_GPRS_Kbyte_reconnect.Asigna(2000);
  int fallos = 0;
  for (auto modo : {SumideroTramas::Modo::CierraSinRespuesta, SumideroTramas::Modo::NuncaCierra}) {
    sumidero.Pon_Modo(modo);
    // The fake clock stands still, so it is the new batch and not the passing of time that starts
    // the next attempt. Both batches have the times 1000 to 1002, which is why these appear twice
    // in the list expected below.
    Envia(3, 1000);
    ++fallos;
    ASSERT_TRUE(Espera([&] { return enviador->Fallos() == fallos; }));
    ASSERT_TRUE(En_Reposo());
  }
  EXPECT_EQ(enviador->Encolados(), 6);
  EXPECT_EQ(enviador->Fallos(), 2);
  EXPECT_TRUE(registro.Contiene("Tcp error: socket error: buf=0"));
  EXPECT_TRUE(registro.Contiene("Tcp error: Error recv: SOCKET_ERROR"));
  // The sink may hold frames of the failed attempts; counting them now leaves them out of the
  // comparison.
  size_t antes = sumidero.Tramas().size();
  sumidero.Pon_Modo(SumideroTramas::Modo::Responde);
  Envia(2, 2000);
  ASSERT_TRUE(Espera([&] { return enviador->Encolados() == 0; }));
  EXPECT_EQ(Tiempos(antes), (std::vector<uint32_t>{1000, 1001, 1002, 1000, 1001, 1002, 2000, 2001}));
  EXPECT_EQ(enviador->Fallos(), 0);
  EXPECT_EQ(config.GPRS_GPRS_Sending_PointsPerPacket.Valor(), 70);
  EXPECT_EQ(config.GPRS_GPRS_Kbyte_reconnect.Valor(), 1000);
}

TEST_F(EnvioMLP, TheQueueKeepsTheNewest999) {
  // With the login held, nothing leaves the queue while its length is checked.
  web.Retiene("/loginbroad.php");
  Envia(995, 0);
  // 995 + 5 = 1000 records, one more than fit, so the count stays at 999.
  Envia(5, 995);
  EXPECT_EQ(enviador->Encolados(), 999);
  Envia(1500, 5000);  // a batch longer than the queue: its newest 999
  EXPECT_EQ(enviador->Encolados(), 999);
  web.Suelta();
  ASSERT_TRUE(Espera([&] { return enviador->Encolados() == 0; }));
  auto t = Tiempos();
  ASSERT_EQ(t.size(), 999u);
  // The batch runs from 5000 to 6499; its newest 999 begin at 6499 - 998 = 5501, and nothing of
  // the earlier batches is left.
  EXPECT_EQ(t.front(), 5501u);
  EXPECT_EQ(t.back(), 6499u);
  for (const TramaRecibida& f : sumidero.Tramas()) EXPECT_LE(f.tiempos.size(), 72u);
}

TEST_F(EnvioMLP, RecordsQueuedDuringAnOutageAllArriveInFramesOfAtMost72) {
  // The login is done with this first record, so the outage that follows touches only the sending
  // of frames.
  Envia(1, 0);
  ASSERT_TRUE(En_Reposo());
  sumidero.Pon_Modo(SumideroTramas::Modo::CierraSinRespuesta);
  for (int i = 0; i < 4; ++i) {
    // The batches follow on from each other: 100 to 149, 150 to 199, 200 to 249 and 250 to 299.
    // Waiting for one more failure each time gives every batch its own failed attempt.
    Envia(50, 100 + 50 * i);
    ASSERT_TRUE(Espera([&] { return enviador->Fallos() == i + 1; }));
    ASSERT_TRUE(En_Reposo());
  }
  EXPECT_EQ(enviador->Encolados(), 200);
  size_t antes = sumidero.Tramas().size();
  sumidero.Pon_Modo(SumideroTramas::Modo::Responde);
  Envia(1, 300);
  ASSERT_TRUE(Espera([&] { return enviador->Encolados() == 0; }));
  auto t = Tiempos(antes);
  std::vector<uint32_t> esperado;
  for (uint32_t i = 100; i <= 300; ++i) esperado.push_back(i);
  EXPECT_EQ(t, esperado);
  auto tramas = sumidero.Tramas();
  // The 200 records kept and the new one make 201, which is 72 + 72 + 57: three frames.
  EXPECT_EQ(tramas.size() - antes, 3u);
  for (size_t i = antes; i < tramas.size(); ++i) EXPECT_LE(tramas[i].tiempos.size(), 72u);
}

TEST_F(EnvioMLP, TextFormOverHttp) {
  config.GPRS_GPRS_Envia_por_web.Asigna(1);
  web.Responde("/importtxt.php", {"OK"});
  Envia(2, 1000);
  ASSERT_TRUE(Espera([&] { return web.Lineas("/importtxt.php").size() == 1; }));
  ASSERT_TRUE(En_Reposo());
  std::string linea = web.Lineas("/importtxt.php")[0];
  // 5 is the length of "?dtp="; the value runs from there to the blank that ends the request's
  // address.
  size_t a = linea.find("?dtp=") + 5;
  std::string valor = linea.substr(a, linea.find(' ', a) - a);
  auto r = Registros(2, 1000);
  DString esperado;
  Texto_Puntos_MLP(r.data(), 2, 4242, esperado, kMensajeMLP_Posicion);
  EXPECT_EQ("dtp=" + Decodifica(valor), esperado.Cadena());
  // Looked for in the raw value, before decoding, to prove that the separators travel escaped. The
  // two records give two of them.
  EXPECT_NE(valor.find("%7C"), std::string::npos);  // the records' separators
  EXPECT_EQ(std::count(esperado.Cadena(), esperado.Cadena() + esperado.Longitud(), '|'), 2);
  EXPECT_TRUE(sumidero.Tramas().empty());
  EXPECT_EQ(enviador->Encolados(), 0);
}

}  // namespace

namespace {

// The sender against the loopback login service and frame sink while two
// threads queue batches and a third reads its state, as the fleet's
// readers and the interface do.
class EnvioMLPRace : public EnvioMLP {};

TEST_F(EnvioMLPRace, BatchesFromTwoThreadsWhileTheSenderSends) {
  std::atomic<bool> fin{false};
  // The results are thrown away: what counts is that these calls run at the same time as the
  // queueing and the sending.
  std::thread lector([&] {
    while (!fin.load()) {
      enviador->Retorna_Estado();
      enviador->Listo_Para_Enviar();
      enviador->Encolados();
      enviador->Fallos();
      enviador->Dispositivo();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  // Batch i starts at primero + 10 * i with five records, so the first thread gives 1000 to 1004,
  // 1010 to 1014 and so on up to 1194. The second starts at 5000, so no time is repeated. The 200
  // records in all stay below the queue's limit and none is dropped.
  auto lotes = [&](uint32_t primero) {
    for (int i = 0; i < 20; ++i) {
      Envia(5, primero + 10 * static_cast<uint32_t>(i));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  std::thread a(lotes, 1000), b(lotes, 5000);
  a.join();
  b.join();
  // Only stored here and asserted after the join: an ASSERT that returned while lector was still
  // running would destroy a joinable thread and end the program.
  const bool vaciado = Espera([&] { return enviador->Encolados() == 0; });
  fin = true;
  lector.join();
  ASSERT_TRUE(vaciado);
  ASSERT_TRUE(En_Reposo());
  std::vector<uint32_t> t = Tiempos();
  // The order in which two threads queue their batches varies, so the times are sorted; a lost or
  // repeated record still makes the lists differ.
  std::sort(t.begin(), t.end());
  std::vector<uint32_t> esperado;
  for (uint32_t base : {1000u, 5000u})
    for (uint32_t i = 0; i < 20; ++i)
      for (uint32_t k = 0; k < 5; ++k) esperado.push_back(base + 10 * i + k);
  EXPECT_EQ(t, esperado);
  EXPECT_EQ(enviador->Dispositivo(), 4242u);
}

}  // namespace
