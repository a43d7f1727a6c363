// The transport of the external interface: framing, the queue pairs by
// version, the packet files with their event, the replies and the refusals.
#include <fcntl.h>
#include <mqueue.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/registro_memoria.h"
#include "cliente_prueba.h"
#include "platform/dialogs/ui.h"
#include "platform/entorno_api.h"
#include "platform/files/paths.h"
#include "platform/ipc/api_ipc.h"
#include "shell/api/TTransporteApi.h"

namespace {

using Reloj = std::chrono::steady_clock;

long Ms_Desde(Reloj::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - t).count());
}

bool Cola_Existe(const EntornoApi&, const std::string& nombre) {
  const mqd_t q = mq_open(plat::api_system_name(nombre).c_str(), O_RDONLY);
  if (q == static_cast<mqd_t>(-1)) return false;
  mq_close(q);
  return true;
}

class TransporteTest : public ::testing::Test {
 protected:
  TransporteTest() : carpeta_antes(plat::program_folder()) { plat::set_program_folder(api.carpeta.ruta()); }
  ~TransporteTest() override { plat::set_program_folder(carpeta_antes); }

  void Cliente(int n) { cliente.Abre(n); }
  void Envia_Cliente(const std::string& m) { cliente.Pide(m); }
  std::string Respuesta() { return cliente.Respuesta(); }

  EntornoApi api;
  std::string carpeta_antes;
  TRegistroMemoria registro;
  TTransporteApi transporte;
  ClientePrueba cliente;
};

TEST_F(TransporteTest, RequestsAreFramedAtTheFirstBarAndLineFeed) {
  Cliente(1);
  const std::string doscientos = "A|" + std::string(198, 'p');
  const struct Caso {
    std::string mensaje;
    bool leida;
    const char* codigo;
    std::string parametro;
    const char* error;
  } casos[] = {
      {"A|", true, "A", "", ""},
      {"A|x|y", true, "A", "x|y", ""},
      {"A", false, "", "", "Error in TX format"},
      {"", false, "", "", "Error in TX format"},
      {"A|p\r\n", true, "A", "p\r", ""},
      {"A|p\nB|q", true, "A", "p", ""},
      {"A\n|p", false, "", "", "Error in TX format"},
      {"|x", true, "", "x", ""},
      {"F|3,7", true, "F", "3,7", ""},
      {doscientos, true, "A", std::string(198, 'p'), ""},
      // A whole queue message: an open request with a long path.
      {"D|" + std::string(1022, 'q'), true, "D", std::string(1022, 'q'), ""},
  };
  for (const Caso& c : casos) {
    Envia_Cliente(c.mensaje);
    DString codigo, parametro, error;
    EXPECT_EQ(transporte.Lee_Peticion(4, codigo, parametro, error), c.leida) << c.mensaje;
    EXPECT_STREQ(error.Cadena(), c.error) << c.mensaje;
    if (!c.leida) continue;
    EXPECT_STREQ(codigo.Cadena(), c.codigo) << c.mensaje;
    EXPECT_EQ(std::string(parametro.Cadena()), c.parametro) << c.mensaje;
  }
  // Nothing was logged by the transport: every read succeeded.
  EXPECT_TRUE(registro.Entradas().empty());
}

TEST_F(TransporteTest, NoMessageFailsBothReadsAndLeavesNoReply) {
  Cliente(1);
  DString codigo, parametro, error;
  const auto t = Reloj::now();
  // Nothing waiting at all: the error after two waits, logged.
  EXPECT_FALSE(transporte.Lee_Peticion(4, codigo, parametro, error));
  EXPECT_GE(Ms_Desde(t), 90);
  EXPECT_LT(Ms_Desde(t), 2000);
  EXPECT_STREQ(error.Cadena(), "Err ReadMsgQueue 110");
  EXPECT_TRUE(registro.Contiene("Err ReadMsgQueue 110"));
  EXPECT_EQ(Respuesta(), "<none>");
}

TEST_F(TransporteTest, VersionChoosesThePairAtEveryRequest) {
  const struct {
    int version;
    int par;
  } casos[] = {{3, 0}, {4, 1}, {9, 6}, {5, 2}};
  for (const auto& c : casos) {
    DString codigo, parametro, error;
    transporte.Lee_Peticion(c.version, codigo, parametro, error);
    EXPECT_TRUE(Cola_Existe(api, "LurmaApiMsgQ" + std::to_string(c.par) + "_tx")) << c.version;
    EXPECT_TRUE(Cola_Existe(api, "LurmaApiMsgQ" + std::to_string(c.par) + "_rx")) << c.version;
    EXPECT_TRUE(transporte.Cola_Lectura.is_open());
  }
  EXPECT_EQ(TTransporteApi::Nombre_Cola(1, "_tx"), "LurmaApiMsgQ1_tx");
  // A reply goes to the pair of the last request (version 5: pair 2).
  Cliente(2);
  EXPECT_TRUE(transporte.Responde_Texto(DString("x"), 5));
  EXPECT_EQ(Respuesta(), "G|x");
}

// Between two requests the pair is kept only while opening it again would
// find the same queues: a client that removed its pair and made it anew is
// read from the new one and answered there, and a queue opened to others
// is refused at the next request.
TEST_F(TransporteTest, APairRemovedAndMadeAnewIsFollowedAtTheNextRequest) {
  Cliente(1);
  DString codigo, parametro, error;
  Envia_Cliente("F|0");
  ASSERT_TRUE(transporte.Lee_Peticion(4, codigo, parametro, error)) << error.Cadena();
  ASSERT_TRUE(transporte.Responde_OK(4));
  EXPECT_EQ(Respuesta(), "A|");

  // The client goes, removing the queues it made, and a new one comes.
  cliente.tx.close();
  cliente.rx.close();
  ASSERT_TRUE(plat::api_unlink_queue("LurmaApiMsgQ1_tx"));
  ASSERT_TRUE(plat::api_unlink_queue("LurmaApiMsgQ1_rx"));
  Cliente(1);
  Envia_Cliente("F|1");
  ASSERT_TRUE(transporte.Lee_Peticion(4, codigo, parametro, error)) << error.Cadena();
  EXPECT_STREQ(parametro.Cadena(), "1");
  ASSERT_TRUE(transporte.Responde_OK(4));
  EXPECT_EQ(Respuesta(), "A|");

  // The same pair, still under its names: read again, as before.
  Envia_Cliente("F|2");
  ASSERT_TRUE(transporte.Lee_Peticion(4, codigo, parametro, error)) << error.Cadena();
  EXPECT_STREQ(parametro.Cadena(), "2");

  // Opened to others: never read again; the pair moves to a new key, where
  // the client finds it at its next open.
  ASSERT_EQ(fchmod(cliente.tx.descriptor(), 0666), 0);
  const std::string abierta = cliente.tx.system_name();
  Envia_Cliente("F|3");
  EXPECT_FALSE(transporte.Lee_Peticion(4, codigo, parametro, error));
  EXPECT_STREQ(error.Cadena(), "Err ReadMsgQueue 110");
  EXPECT_NE(transporte.Cola_Lectura.system_name(), abierta);
  Cliente(1);
  EXPECT_EQ(cliente.tx.system_name(), transporte.Cola_Lectura.system_name());
  Envia_Cliente("F|4");
  ASSERT_TRUE(transporte.Lee_Peticion(4, codigo, parametro, error)) << error.Cadena();
  EXPECT_STREQ(parametro.Cadena(), "4");
  plat::api_remove_queue(abierta);
}

TEST_F(TransporteTest, ThreeReplyFormsWithoutTerminatingZero) {
  Cliente(1);
  DString error;
  ASSERT_TRUE(transporte.Abre(1, error));
  EXPECT_TRUE(transporte.Responde_Texto(DString("hello world!"), 4));
  EXPECT_TRUE(transporte.Responde_OK(4));
  EXPECT_TRUE(transporte.Responde_Error(13, 4));
  EXPECT_TRUE(transporte.Responde_Texto(DString(""), 4));
  EXPECT_EQ(Respuesta(), "G|hello world!");
  EXPECT_EQ(Respuesta(), "A|");
  EXPECT_EQ(Respuesta(), "B|13");
  EXPECT_EQ(Respuesta(), "G|");
  // Over 1024 bytes: not sent.
  EXPECT_FALSE(transporte.Envia(DString(std::string(1025, 'x').c_str()), 4));
  EXPECT_EQ(Respuesta(), "<none>");
}

TEST_F(TransporteTest, FullReplyQueueFailsInAboutFiftyMilliseconds) {
  Cliente(1);
  DString error;
  ASSERT_TRUE(transporte.Abre(1, error));
  for (long i = 0; i < plat::api_queue_depth(); ++i) ASSERT_TRUE(transporte.Responde_OK(4));
  const auto t = Reloj::now();
  EXPECT_FALSE(transporte.Responde_OK(4));
  EXPECT_GE(Ms_Desde(t), 45);
  EXPECT_LT(Ms_Desde(t), 1000);
}

// A queue of the pair's name open to others is never used: the pair moves
// to a new key and the client, by the same rule, meets it there.
TEST_F(TransporteTest, QueueOpenToOthersIsRefused) {
  const std::string abierta = plat::api_system_name("LurmaApiMsgQ1_tx");
  const mode_t antes = umask(0);
  mq_attr attr{};
  attr.mq_maxmsg = plat::api_queue_depth();
  attr.mq_msgsize = plat::kApiQueueMessageSize;
  const mqd_t q = mq_open(abierta.c_str(), O_CREAT | O_RDWR, 0666, &attr);
  umask(antes);
  ASSERT_NE(q, static_cast<mqd_t>(-1));
  mq_close(q);
  DString codigo, parametro, error;
  EXPECT_FALSE(transporte.Lee_Peticion(4, codigo, parametro, error));
  EXPECT_STREQ(error.Cadena(), "Err ReadMsgQueue 110");
  ASSERT_TRUE(transporte.Cola_Lectura.is_open());
  EXPECT_NE(transporte.Cola_Lectura.system_name(), abierta);
  Cliente(1);
  Envia_Cliente("F|0");
  ASSERT_TRUE(transporte.Lee_Peticion(4, codigo, parametro, error)) << error.Cadena();
  ASSERT_TRUE(transporte.Responde_OK(4));
  EXPECT_EQ(Respuesta(), "A|");
  plat::api_remove_queue(abierta);
  // Without a runtime folder there is no pair at all.
  transporte.Cierra();
  mkdir(api.privada().c_str(), 0700);
  ASSERT_EQ(chmod(api.privada().c_str(), 0755), 0);
  ASSERT_EQ(chmod(api.runtime().c_str(), 0755), 0);
  plat::set_api_runtime_folder(api.runtime());
  EXPECT_FALSE(transporte.Lee_Peticion(4, codigo, parametro, error));
  EXPECT_STREQ(error.Cadena(), "Error CreateMsgQueue 13");
  EXPECT_FALSE(transporte.Cola_Lectura.is_open());
  chmod(api.runtime().c_str(), 0700);
}

TEST_F(TransporteTest, QueuesMadeByTheTransportGoWithIt) {
  Cliente(2);  // pair 2 made by the client
  {
    TTransporteApi propio;
    DString error;
    ASSERT_TRUE(propio.Abre(1, error));
    ASSERT_TRUE(propio.Abre(1, error));  // open already: nothing done
    propio.Cierra();
    ASSERT_TRUE(propio.Abre(2, error));
  }
  EXPECT_FALSE(Cola_Existe(api, "LurmaApiMsgQ1_tx"));
  EXPECT_FALSE(Cola_Existe(api, "LurmaApiMsgQ1_rx"));
  EXPECT_TRUE(Cola_Existe(api, "LurmaApiMsgQ2_tx"));
  EXPECT_TRUE(Cola_Existe(api, "LurmaApiMsgQ2_rx"));
}

TEST_F(TransporteTest, PacketFilesBelowVersionThree) {
  DString codigo, parametro, error;
  // No request file: no request and no error.
  EXPECT_FALSE(transporte.Lee_Peticion(2, codigo, parametro, error));
  EXPECT_STREQ(error.Cadena(), "");
  api.carpeta.escribe("PACKETTX.DAT", "F|0\r\nrest");
  ASSERT_TRUE(transporte.Lee_Peticion(2, codigo, parametro, error));
  EXPECT_STREQ(codigo.Cadena(), "F");
  EXPECT_STREQ(parametro.Cadena(), "0\r");
  // Read again: the file is left as it is.
  EXPECT_TRUE(transporte.Lee_Peticion(1, codigo, parametro, error));
  EXPECT_EQ(api.carpeta.lee("PACKETTX.DAT"), "F|0\r\nrest");
  // Only the first 4098 bytes count: an open request with the longest path.
  api.carpeta.escribe("PACKETTX.DAT", "D|" + std::string(4200, 'z'));
  ASSERT_TRUE(transporte.Lee_Peticion(2, codigo, parametro, error));
  EXPECT_EQ(parametro.Longitud(), 4096);

  plat::ApiEvent evento;
  ASSERT_EQ(evento.open(TTransporteApi::kNombreEvento), 0);
  EXPECT_TRUE(transporte.Responde_Texto(DString("a much longer first reply"), 2));
  EXPECT_EQ(api.carpeta.lee("PACKETRX.DAT"), "G|a much longer first reply");
  EXPECT_EQ(evento.value(), 1);
  EXPECT_TRUE(evento.wait(0));
  EXPECT_TRUE(transporte.Responde_OK(2));
  EXPECT_EQ(api.carpeta.lee("PACKETRX.DAT"), "A|");  // replaced, not overwritten in place
  EXPECT_EQ(evento.value(), 1);
  EXPECT_TRUE(transporte.Responde_Error(13, 2));
  EXPECT_EQ(evento.value(), 1);  // signalled, not counted
  EXPECT_FALSE(api.carpeta.existe("PACKETRX.DAT.tmp"));
}

TEST_F(TransporteTest, ReplyFileThatCannotBeWrittenShowsItsPath) {
  plat::set_program_folder(api.carpeta.en("missing"));
  plat::headless_ui().clear();
  EXPECT_FALSE(transporte.Responde_OK(2));
  const auto cajas = plat::headless_ui().message_boxes();
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].caption, u"Falla abriendo...");
  EXPECT_NE(cajas[0].text.find(u"PACKETRX.DAT"), std::u16string::npos);
}

}  // namespace

namespace {

// The program's transport is a global: its queues go when the program ends.
TEST(TransporteGlobal, QueuesAreRemovedAtExit) {
  EntornoApi api;
  const pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    DString error;
    const bool abierto = Transporte_Api.Abre(5, error);
    std::exit(abierto && Cola_Existe(api, "LurmaApiMsgQ5_tx") ? 0 : 3);
  }
  int estado = 0;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_NE(WEXITSTATUS(estado), 3);
  EXPECT_FALSE(Cola_Existe(api, "LurmaApiMsgQ5_tx"));
  EXPECT_FALSE(Cola_Existe(api, "LurmaApiMsgQ5_rx"));
}

}  // namespace
