// The client tool against the test host: the host holds the instance lock
// and the doorbell, and its interface loop hands every 0x4522 to the
// dispatcher, as the main window does; the client runs as its own process.
#include <mqueue.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "anfitrion_prueba.h"
#include "platform/otro_usuario.h"
#include "platform/files/paths.h"
#include "platform/windows/ui_queue.h"
#include "shell/api/Timbre_Api.h"
#include "tests/platform/ventanas_prueba.h"

extern char** environ;

namespace {

struct Resultado {
  int estado = -1;
  std::string salida;
};

class ClienteApiTest : public EntornoPeticiones {
 protected:
  void SetUp() override {
    EntornoPeticiones::SetUp();
    ASSERT_EQ(timbre.Inicia([this](uint32_t m, uintptr_t w, intptr_t l) { cola.post({0, m, w, l, nullptr, 0}); }),
              0);
  }
  void TearDown() override {
    timbre.Para();
    EntornoPeticiones::TearDown();
  }

  // Runs the client with the test's names and these arguments, serving the
  // doorbell on this thread until the client ends.
  Resultado Cliente(const std::vector<std::string>& argumentos) {
    std::vector<std::string> a = {LURMA_API_CLIENT, "-p", api.prefijo, "-r", api.runtime(), "-s", api.privada()};
    a.insert(a.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    int tubo[2];
    Resultado r;
    if (pipe(tubo) != 0) return r;
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    pid_t hijo = 0;
    const int e = posix_spawn(&hijo, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    if (e != 0) {
      close(tubo[0]);
      return r;
    }
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int estado = 0;
    while (waitpid(hijo, &estado, WNOHANG) == 0 && std::chrono::steady_clock::now() < fin) {
      plat::UiMessage m;
      if (cola.wait_take(m, 5) && m.number == kMensajeApi) {
        ++timbrazos;
        Atiende_Api(*visor, anfitrion, m.wparam, m.lparam, transporte);
      }
    }
    char b[2048];
    for (ssize_t n; (n = read(tubo[0], b, sizeof b)) > 0;) r.salida.append(b, static_cast<size_t>(n));
    close(tubo[0]);
    r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return r;
  }

  plat::UiQueue cola;
  TTimbreApi timbre;
  int timbrazos = 0;
};

TEST_F(ClienteApiTest, RequestsThroughTheClientTool) {
  const struct Caso {
    const char* version;
    const char* peticion;
    int estado;
    const char* salida;
  } casos[] = {
      {"4", "F|0", 0, "G|hello world!\n"},
      {"9", "F|0", 0, "G|hello world!\n"},
      {"3", "F|1", 0, "G|Comanda NO Implementada!\n"},
      {"4", "F|3,7", 0, "G|Error:No existe el movil\n"},
      {"4", "F|9x", 0, "G|Error: command unknown:9x\n"},
      {"4", "F|6,5.5,45.25,120,WP1", 0, "G|ok\n"},
      {"4", "F|4", 0, "G|1\n"},
      {"4", "F|7,WP1", 0, "G|ok\n"},
      {"4", "M|WP2,d,6,46,300", 0, "A|\n"},
      {"4", "P|WP2,6.5,46.5,300", 0, "A|\n"},
      {"4", "N|WP2", 0, "A|\n"},
      {"4", "T|x|Text|Caption|64|0", 0, "A|\n"},
      {"4", "I|201", 0, "A|\n"},
      {"4", "D|x.exe", 0, "A|\n"},
      {"4", "H|", 2, ""},
      {"4", "X|", 2, ""},
      {"4", "Y|", 2, ""},
      {"4", "A", 2, ""},
      {"2", "F|0", 0, "G|hello world!\n"},
      {"1", "S|", 0, "A|\n"},
  };
  const std::string carpeta = plat::program_folder();
  for (const Caso& c : casos) {
    const Resultado r = Cliente({"-v", c.version, "-t", "300", "-d", carpeta, c.peticion});
    EXPECT_EQ(r.estado, c.estado) << c.version << " " << c.peticion;
    EXPECT_EQ(r.salida, c.salida) << c.version << " " << c.peticion;
  }
  EXPECT_EQ(timbrazos, static_cast<int>(std::size(casos)));
  EXPECT_EQ(anfitrion.comandos, std::vector<int>{201});
  EXPECT_TRUE(Recientes().empty());
  EXPECT_EQ(doc.Retorna_Balizas_Activas()->Numero(), 0);
}

TEST_F(ClienteApiTest, SentenceRefusedAndQuitCancelled) {
  visor->Acepta_Sentencias = false;
  EXPECT_EQ(Cliente({"-v", "4", "E|$GPGGA,1"}).salida, "B|13\n");
  visor->acepta_cierre = false;
  const Resultado r = Cliente({"-v", "4", "R|"});
  EXPECT_EQ(r.salida, "B|31\n");
  EXPECT_EQ(anfitrion.destruida, 0);
  EXPECT_EQ(visor->cierres, 1);
}

// Takes every message the doorbell handed on so far.
std::vector<plat::UiMessage> Toma_Todos(plat::UiQueue& cola) {
  std::vector<plat::UiMessage> r;
  plat::UiMessage m;
  while (cola.wait_take(m, 0)) r.push_back(std::move(m));
  return r;
}

bool Entregados(const TTimbreApi& timbre, uint64_t n) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (timbre.Timbre()->handed() < n && std::chrono::steady_clock::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return timbre.Timbre()->handed() >= n;
}

// A flood of rings before the interface takes one costs it one read; the
// requests behind merged rings are all answered, each by its own turn.
TEST_F(ClienteApiTest, RingsWhileOneWaitsAreOneRing) {
  const uint64_t juntados = Timbres_Api().Juntados();
  plat::ApiBellSender timbrazo;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(timbrazo.ring({kMensajeApi, 15, 4}), 0);
  ASSERT_EQ(timbrazo.ring({kMensajeApi, 15, 9}), 0);  // another version: a ring of its own
  ASSERT_TRUE(Entregados(timbre, 1001));
  std::vector<plat::UiMessage> m = Toma_Todos(cola);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(Timbres_Api().Juntados() - juntados, 999u);
  // Taken with nothing in the queue: no reply, and the next ring counts again.
  Atiende_Api(*visor, anfitrion, m[0].wparam, m[0].lparam, transporte);
  Atiende_Api(*visor, anfitrion, m[1].wparam, m[1].lparam, transporte);
  EXPECT_TRUE(Toma_Todos(cola).empty());

  Abre_Cliente(1);
  for (const char* p : {"F|0", "F|1", "F|9"}) {
    Pide(p);
    ASSERT_EQ(timbrazo.ring({kMensajeApi, 15, 4}), 0);
  }
  ASSERT_TRUE(Entregados(timbre, 1004));
  int vueltas = 0;
  for (m = Toma_Todos(cola); !m.empty(); m = Toma_Todos(cola))
    for (const plat::UiMessage& x : m) {
      ++vueltas;
      Atiende_Api(*visor, anfitrion, x.wparam, x.lparam, transporte);
    }
  EXPECT_EQ(vueltas, 3);
  EXPECT_EQ(Respuesta(), "G|hello world!");
  EXPECT_EQ(Respuesta(), "G|Comanda NO Implementada!");
  EXPECT_EQ(Respuesta(), "G|Error: command unknown:9");
  EXPECT_EQ(Respuesta(), "<none>");
}

// While the program starts, rings wait; once it is ready they go on.
TEST_F(ClienteApiTest, RingsWaitUntilTheProgramIsReady) {
  Timbres_Api().Retiene();
  ASSERT_EQ(plat::ring_api_doorbell({kMensajeApi, 15, 4}), 0);
  ASSERT_EQ(plat::ring_api_doorbell({kMensajeApi, 15, 4}), 0);
  ASSERT_TRUE(Entregados(timbre, 2));
  EXPECT_TRUE(Toma_Todos(cola).empty());
  Timbres_Api().Abre();
  const std::vector<plat::UiMessage> m = Toma_Todos(cola);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].number, kMensajeApi);
  EXPECT_EQ(m[0].lparam, 4);
}

TEST_F(ClienteApiTest, SecondCopyFindsTheLockTakenAndNoProgramMeansFailure) {
  TTimbreApi segundo;
  EXPECT_EQ(segundo.Inicia(nullptr), EWOULDBLOCK);
  EXPECT_FALSE(segundo.Activo());
  timbre.Para();
  const Resultado r = Cliente({"-v", "4", "F|0"});
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.salida, "");
  EXPECT_EQ(Cliente({"-v", "x", "F|0"}).estado, 1);
  EXPECT_EQ(Cliente({"F|0"}).estado, 1);
}

// Another local user makes our pair first (open to all, and his alone) and
// takes the runtime folder the program would use: the program and the
// client still meet, in a folder of their own, under a new key.
TEST_F(ClienteApiTest, AnotherUserCannotLockTheOwnerOut) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  const std::string tx = plat::api_system_name("LurmaApiMsgQ1_tx");
  const std::string rx = plat::api_system_name("LurmaApiMsgQ1_rx");
  struct Limpia {
    std::string tx, rx;
    ~Limpia() { mq_unlink(tx.c_str()), mq_unlink(rx.c_str()); }
  } limpia{tx, rx};
  ASSERT_TRUE(Colas_De_Otro_Usuario({{tx, 0666}, {rx, 0600}}));
  EXPECT_EQ(Cliente({"-v", "4", "-t", "1000", "F|0"}).salida, "G|hello world!\n");

  // The runtime folder, as another user's (0777) before the program starts.
  timbre.Para();
  const std::string tomada = api.carpeta.en("tomada");
  ASSERT_EQ(mkdir(tomada.c_str(), 0700), 0);
  ASSERT_EQ(chown(tomada.c_str(), kOtroUsuario, kOtroUsuario), 0);
  ASSERT_EQ(chmod(tomada.c_str(), 0777), 0);
  plat::set_api_runtime_folder(tomada);
  ASSERT_EQ(timbre.Inicia([this](uint32_t m, uintptr_t w, intptr_t l) { cola.post({0, m, w, l, nullptr, 0}); }), 0);
  EXPECT_EQ(timbre.Timbre()->path().rfind(tomada + "-", 0), 0u) << timbre.Timbre()->path();
  std::vector<std::string> a = {"-r", tomada, "-v", "4", "-t", "1000", "F|0"};
  EXPECT_EQ(Cliente(a).salida, "G|hello world!\n");
}

// The program's form of the hand-on: a post to the main window.
class TimbreVentanaTest : public PantallaPrueba {
 protected:
  EntornoApi api;
};

TEST_F(TimbreVentanaTest, AllowedMessagesArePostedToTheMainWindow) {
  const plat::Hwnd principal = make(0, 0, 240, 320);
  TTimbreApi timbre;
  ASSERT_EQ(timbre.Inicia(TTimbreApi::Publica_En_Ventana(ws, principal)), 0);
  ASSERT_EQ(plat::ring_api_doorbell({kMensajeApi, 15, 4}), 0);
  ASSERT_EQ(plat::ring_api_doorbell({plat::kWmCommand, 201, 0}), 0);
  // A second copy: with "/reloadmenu" the menus are reloaded, otherwise the
  // running copy comes to the front.
  ASSERT_EQ(Avisa_Copia_En_Marcha("/reloadmenu"), 0);
  ASSERT_EQ(Avisa_Copia_En_Marcha(nullptr), 0);
  ASSERT_EQ(Avisa_Copia_En_Marcha("C:\\maps\\a.imp"), 0);
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (timbre.Timbre()->handed() + timbre.Timbre()->refused() < 5 && std::chrono::steady_clock::now() < fin) {
  }
  ws.pump_until_idle();
  ASSERT_EQ(of(kMensajeApi).size(), 1u);
  EXPECT_EQ(of(kMensajeApi)[0].window, principal);
  EXPECT_EQ(of(kMensajeApi)[0].wparam, 15u);
  EXPECT_EQ(of(kMensajeApi)[0].lparam, 4);
  EXPECT_EQ(of(kMensajeRecargaMenus).size(), 1u);
  EXPECT_EQ(of(kMensajeAlFrente).size(), 2u);
  EXPECT_TRUE(of(plat::kWmCommand).empty());
}

}  // namespace
