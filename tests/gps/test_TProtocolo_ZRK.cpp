// The live-tracking channels against a scripted loopback service: login,
// retries and service errors, the data lines, the poll's waits and its
// state queries, the broadcast pruning, and what never leaves the program
// (the password, the session id, a name's "&").
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/registro_memoria.h"
#include "gps/TPuertoCom.h"
#include "gps/tracking/Servicio_Seguimiento.h"
#include "gps/tracking/TMLP.h"
#include "gps/tracking/TProtocolo_ZRK.h"
#include "platform/comms/http.h"
#include "platform/system/clock.h"
#include "servidor_seguimiento.h"

namespace {

// 2016-01-01 00:00:00 UTC in seconds since 2000.
constexpr uint32_t kAhora2000 = 504921600;

// The position text of one record, as the service lists it after "B".
std::string Texto_B(uint32_t tiempo, double lat, double lon, int alt) {
  TMLP_data r;
  r.Tiempo = tiempo;
  r.Latitud = Grados_a_MLP(lat);
  r.Longitud = Grados_a_MLP(lon);
  r.Altitud = static_cast<int16_t>(alt);
  DString t;
  Texto_Puntos_MLP(&r, 1, 7, t, kMensajeMLP_Posicion);
  return std::string(t.Cadena() + 4);
}

class ZRK : public ::testing::Test {
 protected:
  void SetUp() override {
    config.Servidor_Tracking_Web = servidor.Base().c_str();
    config.GPRS_GPRS_User_Name.Asigna("ana");
    config.GPRS_GPRS_User_Password.Asigna("s3cr3t-clave");
    config.GPRS_GPRS_Last_Time.Asigna(0);
    servidor.Responde("/login.php", {"STATUS=OK&SESSION_ID=ab12cd"});
    servidor.Responde("/getstatee.php", {"STATUS=OK&F=" + std::to_string(kAhora2000)});
    TProtocolo_ZRK::Contador_Consultas = 0;
    TProtocolo_ZRK::Cierra_Sesiones();
  }
  // A channel whose waits move the fake clock.
  template <class P = TProtocolo_ZRK>
  std::unique_ptr<P> Canal() {
    auto p = std::make_unique<P>();
    p->Duerme = [this](int ms) {
      ++suenyos;
      reloj.advance_ms(ms);
    };
    return p;
  }
  bool Conecta(TProtocolo_ZRK& p, TErrorPr& error) {
    DString modelo;
    return p.ConectaP(nullptr, puerto, modelo, nullptr, 0, false, error);
  }
  bool Sondea(TProtocolo_ZRK& p, VectorP<TDatosGPSActual>& fixes, TErrorPr& error) {
    return p.Pregunta_Datos_Actual(fixes, puerto, nullptr, false, error, nullptr);
  }
  // Every text the program wrote that the service's secrets must not reach.
  // A friend's position, polled once (which the service log records).
  void Sondea_Una_Posicion() {
    const std::string b = Texto_B(kAhora2000 - 10, 41.5, 2.0, 100);
    servidor.Responde("/gete.php", {"STATUS=OK&AJoe&B" + b + "&F=" + std::to_string(kAhora2000)});
    auto p = Canal();
    TErrorPr error;
    ASSERT_TRUE(Conecta(*p, error));
    VectorP<TDatosGPSActual> fixes;
    ASSERT_TRUE(Sondea(*p, fixes, error));
  }
  std::string Todo_Lo_Escrito() {
    std::string s;
    for (auto& e : registro.Entradas()) s += e.texto + "\n";
    std::ifstream f(entorno.programa.en("regInterMLP.log"), std::ios::binary);
    std::stringstream b;
    b << f.rdbuf();
    return s + b.str();
  }

  EntornoConfig entorno;
  TConfig config;
  TRegistroMemoria registro;
  plat::FakeClock reloj{plat::CivilTime{2016, 1, 1, 0, 0, 0, 0}};
  plat::ScopedClock reloj_activo{reloj};
  ServidorGuion servidor;
  TPuertoCom puerto;
  int suenyos = 0;
};

TEST_F(ZRK, LoginReplies) {
  struct Caso {
    const char* respuesta;
    bool bien;
    const char* error;
  };
  const Caso casos[] = {
      {"STATUS=OK&SESSION_ID=ab12cd", true, ""},
      {"SESSION_ID=ab12cd\r\nSTATUS=OK", true, ""},
      {"STATUS=OK", false, "No se ha recibido session_id"},
      {"ERROR=406", false, "406 LA AUTENTICACI\xC3\x93N NO ES CORRECTA"},
      {"ERROR=499", false, "Unknown error: 499"},
      {"STATUS=OK&basura", false, "Error parseando respuesta de login"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.respuesta);
    servidor.Responde("/login.php", {c.respuesta});
    auto p = Canal();
    DString error;
    EXPECT_EQ(p->Conecta_Servidor(error), c.bien);
    EXPECT_STREQ(error.Cadena(), c.error);
    if (c.bien) {
      EXPECT_STREQ(p->Sesion().Cadena(), "ab12cd");
    }
  }
  EXPECT_TRUE(registro.Contiene("MLPErr:errcode=1001"));
  auto lineas = servidor.Lineas("/login.php");
  ASSERT_FALSE(lineas.empty());
  EXPECT_NE(lineas[0].find("/login.php?login=ana&version="), std::string::npos) << lineas[0];
}

TEST_F(ZRK, TwoConnectsWithinAMinuteLogInOnce) {
  auto a = Canal();
  TErrorPr error;
  ASSERT_TRUE(Conecta(*a, error));
  EXPECT_EQ(suenyos, 1);  // the second after a login
  reloj.advance_ms(30 * 1000);
  auto b = Canal();  // the catalogue's next connection: a new object
  ASSERT_TRUE(Conecta(*b, error));
  EXPECT_EQ(servidor.Lineas("/login.php").size(), 1u);
  reloj.advance_ms(31 * 1000);
  ASSERT_TRUE(Conecta(*b, error));
  EXPECT_EQ(servidor.Lineas("/login.php").size(), 2u);
  servidor.Responde("/login.php", {"ERROR=405"});
  reloj.advance_ms(61 * 1000);
  EXPECT_FALSE(Conecta(*b, error));
  EXPECT_EQ(error.codigo, TErrorPr::kComunicacion);
  EXPECT_STREQ(error.mensaje.Cadena(), "405 EL CLIENTE NO ESTA EN LA BASE DE DATOS");
}

TEST_F(ZRK, RequestRetriesAndServiceErrors) {
  auto p = Canal();
  DString error;
  ASSERT_TRUE(p->Conecta_Servidor(error));
  std::string respuesta;
  std::vector<std::string> lineas;

  // 420 at the first attempt: a new login answers the request.
  servidor.Responde("/gete.php", {"ERROR=420"});
  EXPECT_TRUE(p->Consulta_Servidor("/gete.php?sid=x", respuesta, lineas, error));
  EXPECT_EQ(servidor.Lineas("/login.php").size(), 2u);
  EXPECT_EQ(servidor.Lineas("/gete.php").size(), 1u);

  // Two empty replies, then a 420 at the third attempt: its text.
  servidor.Responde("/gete.php", {"", "", "ERROR=420"});
  EXPECT_FALSE(p->Consulta_Servidor("/gete.php?sid=x", respuesta, lineas, error));
  EXPECT_STREQ(error.Cadena(), "420 SESION FINALIZADA POR FALTA DE PETICIONES");

  // Three empty replies.
  servidor.Responde("/gete.php", {""});
  EXPECT_FALSE(p->Consulta_Servidor("/gete.php?sid=x", respuesta, lineas, error));
  EXPECT_EQ(std::string(error.Cadena()).rfind("Error de Conexion con ZRK: ", 0), 0u) << error.Cadena();
  EXPECT_TRUE(registro.Contiene("MLPErr:errcode=1004"));

  struct Caso {
    const char* respuesta;
    bool bien;
    const char* error;
  };
  const Caso casos[] = {
      {"STATUS=OK&F=1", true, ""},
      {"STATUS=BUSY&F=1", false, "STATUS=BUSY"},
      {"ERROR=500", false, "500 Internal server error"},
      {"AJoe&F=1", true, ""},  // another first line at the first attempt
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.respuesta);
    servidor.Responde("/gete.php", {c.respuesta});
    error.Vacia();
    EXPECT_EQ(p->Consulta_Servidor("/gete.php?sid=x", respuesta, lineas, error), c.bien);
    EXPECT_STREQ(error.Cadena(), c.error);
  }
}

TEST_F(ZRK, DataLines) {
  auto p = Canal();
  const std::string b = Texto_B(kAhora2000 - 60, 41.5, -2.25, 812);
  struct Caso {
    std::vector<std::string> lineas;
    int fixes;
    bool fin;
  };
  const Caso casos[] = {
      {{"STATUS=OK", "AJoe", "B" + b, "F=9"}, 1, true},
      {{"STATUS=OK", "AJoe", "B" + b, "B" + b, "F=9"}, 2, true},
      {{"STATUS=OK", "AJoe", "B" + b}, 1, false},                              // no F
      {{"STATUS=OK", "AJoe", "B" + b.substr(0, 20) + "X" + b.substr(21), "F=9"}, 0, true},  // hemisphere X
      {{"STATUS=OK", "AJoe", "B" + b.substr(0, 40), "F=9"}, 0, true},          // 40 characters
      {{"STATUS=OK", "AJoe", "B" + b.substr(0, 37) + "-012", "F=9"}, 1, true},  // 37 + "-012" = 41
      {{"STATUS=OK", "AJoe", "Chola", "Mhi", "X12=3", "Y4=5", "E", "S", "Z", "F=9"}, 4, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lineas[2]);
    VectorP<TDatosGPSActual> fixes;  // holds its placeholder
    fixes[0].Nombre = kSinDatosZRK;
    DString error;
    EXPECT_EQ(p->Interpreta_Respuesta(c.lineas, fixes, error, false), c.fin);
    if (!c.fin) {
      EXPECT_STREQ(error.Cadena(), "Error: Mensaje incompleto. Falta F.");
    }
    int reales = fixes[0].Nombre.Compara(kSinDatosZRK) == 0 ? 0 : fixes.Numero();
    EXPECT_EQ(reales, c.fixes);
  }

  VectorP<TDatosGPSActual> fixes;
  fixes[0].Nombre = kSinDatosZRK;
  DString error;
  ASSERT_TRUE(p->Interpreta_Respuesta({"STATUS=OK", "AJoe", "B" + b, "D00002A", "Chola", "D01000F", "Mhi", "X12=3",
                                       "F=123"},
                                      fixes, error, false));
  ASSERT_EQ(fixes.Numero(), 4);
  EXPECT_STREQ(fixes[0].Nombre.Cadena(), "Joe");
  EXPECT_NEAR(fixes[0].Posicion.y, 41.5, 1e-9);
  EXPECT_NEAR(fixes[0].Posicion.x, -2.25, 1e-9);
  EXPECT_FLOAT_EQ(fixes[0].Posicion.altitud, 812);
  EXPECT_DOUBLE_EQ(fixes[0].Tiempo.Segundos_Desde_1970(), kAhora2000 - 60 + kSegundos_1970_2000);
  EXPECT_STREQ(fixes[0].Texto_Evento.Cadena(), "MvnMapZRK::Panic=42");
  EXPECT_EQ(fixes[0].Entrada_Posicion, 1);
  EXPECT_STREQ(fixes[1].Mensaje.Cadena(), "PRMLP:X907=hola");
  EXPECT_STREQ(fixes[1].Texto_Evento.Cadena(), "MvnMapZRK::Puerta=15");
  EXPECT_EQ(fixes[1].Entrada_Posicion, 0);
  EXPECT_STREQ(fixes[2].Texto_Extra1.Cadena(), "hi");
  EXPECT_STREQ(fixes[3].Mensaje.Cadena(), "PRMLP:X12=3");
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(fixes[i].Codigo_Protocolo.Cadena(), "Friends");
    EXPECT_EQ(fixes[i].Estado_Enlace, 1);
    EXPECT_EQ(fixes[i].Posicion_Valida, 1);
  }
  EXPECT_EQ(p->Tiempo_Servidor, 123u);

  // G below the setting leaves the setting; above it, its value.
  config.GPRS_GPRS_Sending_Timing.Asigna(30);
  auto q = Canal();
  q->Interpreta_Respuesta({"STATUS=OK", "G=5", "F=1"}, fixes, error, false);
  EXPECT_EQ(q->Intervalo, 30);
  q->Interpreta_Respuesta({"STATUS=OK", "G=45", "F=1"}, fixes, error, false);
  EXPECT_EQ(q->Intervalo, 45);
}

TEST_F(ZRK, FieldMessages) {
  struct Caso {
    const char* texto;
    bool bien;
    int numero;
    const char* valor;
  };
  const Caso casos[] = {{"PRMLP:X907=hola", true, 907, "hola"},
                        {"PRMLP:X12=", true, 12, ""},
                        {"PRMLP:X=3", false, 0, ""},
                        {"PRMLP:X12", false, 0, ""},
                        {"PRMLP:Y12=3", false, 0, ""}};
  for (const Caso& c : casos) {
    int n = 0;
    DString v;
    EXPECT_EQ(Descompone_PRMLP(c.texto, n, v), c.bien) << c.texto;
    if (c.bien) {
      EXPECT_EQ(n, c.numero);
      EXPECT_STREQ(v.Cadena(), c.valor);
    }
  }
}

TEST_F(ZRK, PollWaitsWhileThereIsNoDataAndStartsAtTheLargerTime) {
  config.GPRS_GPRS_Last_Time.Asigna(static_cast<int32_t>(kAhora2000 - 1000));
  const std::string b = Texto_B(kAhora2000 - 10, 41.5, 2.0, 100);
  servidor.Responde("/gete.php", {"STATUS=OK&F=" + std::to_string(kAhora2000),
                                  "STATUS=OK&AJoe&B" + b + "&F=" + std::to_string(kAhora2000 + 30)});
  auto p = Canal();
  TErrorPr error;
  ASSERT_TRUE(Conecta(*p, error));
  VectorP<TDatosGPSActual> fixes;
  ASSERT_TRUE(Sondea(*p, fixes, error)) << error.mensaje.Cadena();
  ASSERT_EQ(fixes.Numero(), 1);
  EXPECT_STREQ(fixes[0].Nombre.Cadena(), "Joe");
  auto gete = servidor.Lineas("/gete.php");
  ASSERT_EQ(gete.size(), 2u);
  EXPECT_NE(gete[0].find("fecha=" + std::to_string(kAhora2000 - 1000) + "&"), std::string::npos) << gete[0];
  // The poll slept its interval (30 s in 1-second steps) before asking again.
  EXPECT_EQ(suenyos, 1 + 30);
  EXPECT_EQ(config.GPRS_GPRS_Last_Time.Valor(), static_cast<int32_t>(kAhora2000 + 30));

  // A stored time older than an hour before the server's: the hour.
  config.GPRS_GPRS_Last_Time.Asigna(5);
  auto q = Canal();
  servidor.Responde("/gete.php", {"STATUS=OK&AJoe&B" + b + "&F=" + std::to_string(kAhora2000)});
  ASSERT_TRUE(Conecta(*q, error));
  ASSERT_TRUE(Sondea(*q, fixes, error));
  gete = servidor.Lineas("/gete.php");
  EXPECT_NE(gete.back().find("fecha=" + std::to_string(kAhora2000 - 3600) + "&"), std::string::npos)
      << gete.back();
}

TEST_F(ZRK, StateQueryAtTheFirstAndEveryTenthPoll) {
  const std::string b = Texto_B(kAhora2000 - 10, 41.5, 2.0, 100);
  servidor.Responde("/gete.php", {"STATUS=OK&AJoe&B" + b + "&F=" + std::to_string(kAhora2000)});
  auto p = Canal();
  TErrorPr error;
  ASSERT_TRUE(Conecta(*p, error));
  VectorP<TDatosGPSActual> fixes;
  std::vector<size_t> estados;
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(Sondea(*p, fixes, error)) << error.mensaje.Cadena();
    estados.push_back(servidor.Lineas("/getstatee.php").size());
  }
  EXPECT_EQ(estados, (std::vector<size_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
  EXPECT_EQ(servidor.Lineas("/gete.php").size(), 11u);
  EXPECT_EQ(servidor.Lineas("/getstatebroad.php").size(), 0u);
}

TEST_F(ZRK, PollFailures) {
  auto p = Canal();
  VectorP<TDatosGPSActual> fixes;
  TErrorPr error;
  EXPECT_FALSE(Sondea(*p, fixes, error));  // never logged in
  EXPECT_STREQ(error.mensaje.Cadena(), "Error , no hay login");
  EXPECT_EQ(error.codigo, TErrorPr::kComunicacion);

  ASSERT_TRUE(Conecta(*p, error));
  servidor.Responde("/gete.php", {"STATUS=OK&AJoe"});
  EXPECT_FALSE(Sondea(*p, fixes, error));
  EXPECT_STREQ(error.mensaje.Cadena(), "Error: Mensaje incompleto. Falta F.");
  EXPECT_EQ(error.codigo, TErrorPr::kComunicacion);
  // The failed positions query was reported to the service.
  auto informes = servidor.Lineas("/regerror.php");
  ASSERT_EQ(informes.size(), 1u);
  EXPECT_NE(informes[0].find("err=Error%3A%20Mensaje"), std::string::npos) << informes[0];
  EXPECT_NE(informes[0].find("urlerr=%2Fgete.php%3Fsid%3D%2A%2A%2A"), std::string::npos) << informes[0];

  EXPECT_THROW(p->Envia_Punto(puerto, TDatosGPSActual()), TErrorPr);
}

TEST_F(ZRK, BroadcastDropsOldFixesButKeepsMessagesOfListedNames) {
  config.Servidor_Tracking_Web = servidor.Base().c_str();
  const std::string viejo = Texto_B(kAhora2000 - 7200, 41.0, 2.0, 10);
  const std::string nuevo = Texto_B(kAhora2000 - 60, 41.5, 2.0, 10);
  servidor.Responde("/getbroad.php", {"STATUS=OK&AAna&B" + viejo + "&B" + nuevo + "&Chola&AOtro&Cadios&B" + viejo +
                                      "&F=" + std::to_string(kAhora2000)});
  servidor.Responde("/getstatebroad.php", {"STATUS=OK&F=" + std::to_string(kAhora2000)});
  auto p = Canal<TProtocolo_ZRK_Broadcast>();
  p->Pon_Canal("Sierra");
  EXPECT_STREQ(p->Canal.Cadena(), "X611=Sierra");
  TErrorPr error;
  ASSERT_TRUE(Conecta(*p, error));
  VectorP<TDatosGPSActual> fixes;
  ASSERT_TRUE(Sondea(*p, fixes, error)) << error.mensaje.Cadena();
  std::vector<std::string> quedan;
  for (int i = 0; i < fixes.Numero(); ++i)
    quedan.push_back(std::string(fixes[i].Nombre.Cadena()) + ":" + fixes[i].Mensaje.Cadena());
  EXPECT_EQ(quedan, (std::vector<std::string>{"Ana:", "Ana:PRMLP:X907=hola"}));
  EXPECT_NE(servidor.Lineas("/login.php")[0].find("login=BROADCAST"), std::string::npos);
  EXPECT_NE(servidor.Lineas("/getbroad.php")[0].find("channel=X611%3DSierra"), std::string::npos);
}

TEST_F(ZRK, SecretsStayInside) {
  config.GPRS_GPRS_User_Name.Asigna("a&b=c");
  servidor.Responde("/gete.php", {"STATUS=OK&AJoe", "STATUS=OK&AJoe"});
  auto p = Canal();
  TErrorPr error;
  ASSERT_TRUE(Conecta(*p, error));
  VectorP<TDatosGPSActual> fixes;
  EXPECT_FALSE(Sondea(*p, fixes, error));  // no F: logged, reported
  servidor.Responde("/gete.php", {""});
  EXPECT_FALSE(Sondea(*p, fixes, error));  // three empty replies: MLPErr 1004

  // The name arrives as one value.
  auto login = servidor.Lineas("/login.php");
  ASSERT_EQ(login.size(), 1u);
  EXPECT_NE(login[0].find("?login=a%26b%3Dc&version="), std::string::npos) << login[0];
  // Over http no request carries the password, in any form.
  for (const std::string& r : servidor.Peticiones()) {
    EXPECT_EQ(r.find("s3cr3t"), std::string::npos) << r;
    EXPECT_EQ(r.find("Authorization"), std::string::npos) << r;
  }
  // Nothing written holds the password or the session id.
  const std::string escrito = Todo_Lo_Escrito();
  EXPECT_NE(escrito.find("MLPErr:errcode=1004"), std::string::npos);
  EXPECT_NE(escrito.find("sid=***"), std::string::npos);
  EXPECT_EQ(escrito.find("s3cr3t"), std::string::npos);
  EXPECT_EQ(escrito.find("ab12cd"), std::string::npos) << escrito;
  EXPECT_EQ(std::string(error.mensaje.Cadena()).find("ab12cd"), std::string::npos);
  // The error report's copy of the failed request is masked too.
  for (const std::string& r : servidor.Lineas("/regerror.php")) {
    size_t urlerr = r.find("urlerr=");
    ASSERT_NE(urlerr, std::string::npos);
    EXPECT_EQ(r.find("ab12cd", urlerr), std::string::npos) << r;
  }
}

// Over https the password reaches the server only in the Authorization
// header of the login it asked credentials for; the broadcast login sends none.
TEST_F(ZRK, OverHttpsThePasswordTravelsOnlyInTheAuthorizationHeader) {
  ServidorGuion seguro(true);
  if (!seguro.Activo()) GTEST_SKIP() << "no TLS server here";
  struct ConfiaEn {
    explicit ConfiaEn(const std::string& ca) { plat::set_http_ca_file(ca); }
    ~ConfiaEn() { plat::set_http_ca_file(""); }
  } confia(seguro.Certificado());
  config.Servidor_Tracking_Web = seguro.Base().c_str();
  seguro.Responde("/login.php", {"401 STATUS=OK&SESSION_ID=zz99"});
  auto p = Canal();
  DString error;
  ASSERT_TRUE(p->Conecta_Servidor(error)) << error.Cadena();
  EXPECT_STREQ(p->Sesion().Cadena(), "zz99");
  auto peticiones = seguro.Peticiones();
  // Asked first without credentials; only the answer to the server's request carries them.
  ASSERT_GE(peticiones.size(), 2u);
  for (size_t i = 0; i + 1 < peticiones.size(); ++i)
    EXPECT_EQ(peticiones[i].find("Authorization"), std::string::npos);
  const std::string cabecera = "\r\nAuthorization: Basic YW5hOnMzY3IzdC1jbGF2ZQ==\r\n";
  EXPECT_NE(peticiones.back().find(cabecera), std::string::npos) << peticiones.back();
  for (const std::string& r : peticiones) {
    std::string sin_cabecera = r;
    size_t a = sin_cabecera.find(cabecera);
    if (a != std::string::npos) sin_cabecera.erase(a, cabecera.size());
    EXPECT_EQ(sin_cabecera.find("s3cr3t"), std::string::npos) << r;
    EXPECT_EQ(sin_cabecera.find("YW5hOnMzY3IzdC1jbGF2ZQ"), std::string::npos) << r;
  }
  EXPECT_EQ(Todo_Lo_Escrito().find("s3cr3t"), std::string::npos);

  // The broadcast login asks with no credentials to give: it fails, unanswered.
  seguro.Responde("/login.php", {"401 STATUS=OK&SESSION_ID=bb"});
  auto b = Canal<TProtocolo_ZRK_Broadcast>();
  EXPECT_FALSE(b->Conecta_Servidor(error));
  for (const std::string& r : seguro.Peticiones()) EXPECT_EQ(r.find("s3cr3t"), std::string::npos);
}

TEST_F(ZRK, TheServiceLogIsTheOwnersOnly) {
  Sondea_Una_Posicion();
  struct stat st {};
  ASSERT_EQ(::stat(entorno.programa.en("regInterMLP.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string log = Todo_Lo_Escrito();
  EXPECT_NE(log.find("getstatee: tx=/getstatee.php?sid=***&channel=\r\nrx=STATUS=OK"), std::string::npos) << log;
  EXPECT_NE(log.find("gete: tx=/gete.php?sid=***&fecha="), std::string::npos);
}

// A link at the service log's name is not followed: neither written nor
// made private through.
TEST_F(ZRK, TheServiceLogIsNeverWrittenThroughALink) {
  const std::string victima = entorno.programa.en("victima");
  { std::ofstream(victima) << "intacta"; }
  ASSERT_EQ(::chmod(victima.c_str(), 0644), 0);
  ASSERT_EQ(::symlink(victima.c_str(), entorno.programa.en("regInterMLP.log").c_str()), 0);
  Sondea_Una_Posicion();
  std::ifstream f(victima, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "intacta");
  struct stat st {};
  ASSERT_EQ(::stat(victima.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(ServicioSeguimiento, HostsAndTexts) {
  EXPECT_STREQ(URL_Servicio("web.example", "/a?b").Cadena(), "https://web.example/a?b");
  EXPECT_STREQ(URL_Servicio("http://127.0.0.1:81/", "/a").Cadena(), "http://127.0.0.1:81/a");
  struct Caso {
    const char* texto;
    const char* host;
    int puerto;
  };
  for (const Caso& c : {Caso{"tcp.example", "tcp.example", 8082}, Caso{"tcp://10.0.0.1:9000", "10.0.0.1", 9000},
                        Caso{"h:bad", "h", 8082}}) {
    DString h;
    int32_t p = 0;
    Host_Puerto_TCP(c.texto, 8082, h, p);
    EXPECT_STREQ(h.Cadena(), c.host);
    EXPECT_EQ(p, c.puerto);
  }
  EXPECT_EQ(Codifica_URL(std::string("a&b=c d+|~")), "a%26b%3Dc%20d%2B%7C~");
  EXPECT_EQ(Oculta_Sesion("/x?sid=abc&y=1 sid=zz\r\nsid=q"), "/x?sid=***&y=1 sid=***\r\nsid=***");
  EXPECT_EQ(Oculta_Sesion("/x?nosid=abc"), "/x?nosid=abc");
}

}  // namespace
