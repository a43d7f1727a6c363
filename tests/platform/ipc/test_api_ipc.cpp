// The same-user channels of the external interface: queues, the named
// event, the doorbell with its credential check and the instance lock.
#include <fcntl.h>
#include <mqueue.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/entorno_api.h"
#include "platform/ipc/api_ipc.h"
#include "platform/otro_usuario.h"

namespace {

using Reloj = std::chrono::steady_clock;

long Milisegundos_Desde(Reloj::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - t).count());
}

// Waits up to five seconds (a loaded machine is slow) for a condition that another thread makes true.
template <class F>
bool Espera(F condicion) {
  const auto t = Reloj::now();
  while (!condicion()) {
    if (Milisegundos_Desde(t) > 5000) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class ApiIpcTest : public ::testing::Test {
 protected:
  EntornoApi entorno;
};

// A queue left behind by a test (a killed program's, a renewed key's) is
// gone with its test program: the program's queues live in an IPC namespace
// of its own, not in the user's, whose limit of queue memory they would fill
// run after run.
TEST(EspacioIpc, ATestProgramsQueuesAreNotTheUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "a namespace of its own needs root";
  const auto espacio = [](const std::string& proceso) {
    std::error_code e;
    return std::filesystem::read_symlink("/proc/" + proceso + "/ns/ipc", e).string();
  };
  const std::string propio = espacio("self");
  ASSERT_FALSE(propio.empty());
  EXPECT_NE(propio, espacio(std::to_string(getppid())));
}

TEST_F(ApiIpcTest, QueueDepthIsTwentyOrTheSystemLimit) {
  const long depth = plat::api_queue_depth();
  EXPECT_GE(depth, 1);
  EXPECT_LE(depth, plat::kApiQueueDepthWanted);
  plat::ApiQueue q;
  bool created = false;
  ASSERT_EQ(q.open("cola", plat::ApiQueue::Access::read, &created), 0);
  EXPECT_TRUE(created);
  mq_attr attr{};
  ASSERT_EQ(mq_getattr(q.descriptor(), &attr), 0);
  EXPECT_EQ(attr.mq_maxmsg, depth);
  EXPECT_EQ(attr.mq_msgsize, plat::kApiQueueMessageSize);
  struct stat st {};
  ASSERT_EQ(fstat(q.descriptor(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  entorno.colas.push_back("cola");
}

TEST_F(ApiIpcTest, MessagesGoRoundAndWaitsEndInTheirTime) {
  entorno.colas.push_back("ida");
  plat::ApiQueue lee, escribe;
  ASSERT_EQ(lee.open("ida", plat::ApiQueue::Access::read), 0);
  bool created = true;
  ASSERT_EQ(escribe.open("ida", plat::ApiQueue::Access::write, &created), 0);
  EXPECT_FALSE(created);
  int error = 0;
  ASSERT_TRUE(escribe.send("F|0", 3, 50, error));
  char buffer[plat::kApiQueueMessageSize];
  ASSERT_EQ(lee.receive(buffer, sizeof buffer, 50, error), 3);
  EXPECT_EQ(std::string(buffer, 3), "F|0");

  auto t = Reloj::now();
  EXPECT_EQ(lee.receive(buffer, sizeof buffer, 50, error), -1);
  EXPECT_EQ(error, ETIMEDOUT);
  EXPECT_GE(Milisegundos_Desde(t), 45);
  EXPECT_LT(Milisegundos_Desde(t), 500);

  const std::string largo(1025, 'x');
  EXPECT_FALSE(escribe.send(largo.data(), largo.size(), 50, error));
  EXPECT_EQ(error, EMSGSIZE);

  for (long i = 0; i < plat::api_queue_depth(); ++i) ASSERT_TRUE(escribe.send("A|", 2, 50, error));
  t = Reloj::now();
  EXPECT_FALSE(escribe.send("A|", 2, 50, error));
  EXPECT_EQ(error, ETIMEDOUT);
  EXPECT_GE(Milisegundos_Desde(t), 45);
  EXPECT_LT(Milisegundos_Desde(t), 500);

  lee.close();
  EXPECT_EQ(lee.receive(buffer, sizeof buffer, 50, error), -1);
  EXPECT_EQ(error, EBADF);
}

TEST_F(ApiIpcTest, QueuesAndEventOpenToOthersAreRefused) {
  entorno.colas.push_back("abierta");
  const mode_t antes = umask(0);
  mq_attr attr{};
  attr.mq_maxmsg = plat::api_queue_depth();
  attr.mq_msgsize = plat::kApiQueueMessageSize;
  const std::string cola = plat::api_system_name("abierta");
  const mqd_t q = mq_open(cola.c_str(), O_CREAT | O_RDWR, 0666, &attr);
  const std::string evento = plat::api_system_name("EventLurmaAPI");
  sem_t* s = sem_open(evento.c_str(), O_CREAT, 0666, 0);
  umask(antes);
  ASSERT_NE(q, static_cast<mqd_t>(-1));
  ASSERT_NE(s, SEM_FAILED);
  mq_close(q);
  sem_close(s);

  plat::ApiQueue a;
  EXPECT_EQ(a.open("abierta", plat::ApiQueue::Access::read), EACCES);
  EXPECT_FALSE(a.is_open());
  // The event moves to a new key instead; the one open to others stays unused.
  plat::ApiEvent e;
  ASSERT_EQ(e.open("EventLurmaAPI"), 0);
  EXPECT_TRUE(e.current());
  EXPECT_NE(plat::api_system_name("EventLurmaAPI"), evento);
  sem_unlink(evento.c_str());
}

// A pair with a name refused moves to a new key as a whole: both queues
// under one key, the refused one left alone; the other side follows.
TEST_F(ApiIpcTest, APairWithANameRefusedMovesToANewKey) {
  int error = 0;
  const std::string clave = plat::api_name_key(error);
  ASSERT_EQ(clave.size(), 16u) << error;
  EXPECT_EQ(plat::api_name_key(error), clave);
  const std::string abierta = plat::api_system_name("par_rx");
  EXPECT_EQ(abierta, "/" + entorno.prefijo + "par_rx." + std::to_string(geteuid()) + "." + clave);
  const mode_t antes = umask(0);
  mq_attr attr{};
  attr.mq_maxmsg = 2;
  attr.mq_msgsize = plat::kApiQueueMessageSize;
  const mqd_t q = mq_open(abierta.c_str(), O_CREAT | O_RDWR, 0666, &attr);
  umask(antes);
  ASSERT_NE(q, static_cast<mqd_t>(-1));
  mq_close(q);
  plat::ApiQueue tx, rx, otra_tx, otra_rx;
  std::vector<std::string> hechas;
  ASSERT_EQ(plat::open_api_queue_pair({{tx, "par_tx", plat::ApiQueue::Access::read},
                                       {rx, "par_rx", plat::ApiQueue::Access::write}},
                                      &hechas),
            0);
  const std::string nueva = plat::api_name_key(error);
  EXPECT_NE(nueva, clave);
  EXPECT_EQ(tx.system_name(), plat::api_system_name("par_tx", nueva));
  EXPECT_EQ(rx.system_name(), plat::api_system_name("par_rx", nueva));
  EXPECT_TRUE(tx.current());
  // Made under the old key before the refusal, and removed again: both
  // under the new one are left.
  EXPECT_EQ(hechas.size(), 2u);
  EXPECT_FALSE(plat::api_remove_queue(plat::api_system_name("par_tx", clave)));
  ASSERT_EQ(plat::open_api_queue_pair({{otra_tx, "par_tx", plat::ApiQueue::Access::write},
                                       {otra_rx, "par_rx", plat::ApiQueue::Access::read}},
                                      &hechas),
            0);
  EXPECT_EQ(hechas.size(), 2u);
  int e = 0;
  ASSERT_TRUE(otra_tx.send("A|", 2, 50, e));
  char b[plat::kApiQueueMessageSize];
  EXPECT_EQ(tx.receive(b, sizeof b, 50, e), 2);
  // A key renewed elsewhere makes the open queues stale.
  EXPECT_NE(plat::api_renew_name_key(nueva, e), nueva);
  EXPECT_FALSE(tx.current());
  // Renewing a key already renewed keeps the new one.
  const std::string ultima = plat::api_name_key(e);
  EXPECT_EQ(plat::api_renew_name_key(nueva, e), ultima);
  for (const std::string& h : hechas) plat::api_remove_queue(h);
  mq_unlink(abierta.c_str());
}

// Another local user runs first and makes the queues and the semaphore:
// under his own names, and under ours (names he saw once they existed).
TEST_F(ApiIpcTest, AnotherUserCannotTakeOurNames) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  int error = 0;
  const std::string clave = plat::api_name_key(error);
  EXPECT_EQ(plat::api_system_name("LurmaApiMsgQ1_tx"), "/" + entorno.prefijo + "LurmaApiMsgQ1_tx.0." + clave);
  const std::string nuestra_tx = plat::api_system_name("LurmaApiMsgQ2_tx");
  const std::string nuestra_rx = plat::api_system_name("LurmaApiMsgQ2_rx");
  const std::string nuestro_evento = plat::api_system_name("EventLurmaAPI2");
  // His own runtime folder and private folder (ours are closed to him).
  CarpetaTemporal suya;
  ASSERT_EQ(chown(suya.ruta().c_str(), 65534, 65534), 0);
  struct Limpia {
    std::vector<std::string> colas, eventos;
    ~Limpia() {
      for (const auto& c : colas) mq_unlink(c.c_str());
      for (const auto& e : eventos) sem_unlink(e.c_str());
    }
  } limpia{{nuestra_tx, nuestra_rx}, {nuestro_evento}};
  const int estado = Como_Otro_Usuario([&] {
    plat::set_api_runtime_folder(suya.en("rt"));
    plat::set_api_private_folder(suya.en("privada"));
    mq_attr attr{};
    attr.mq_maxmsg = 2;
    attr.mq_msgsize = plat::kApiQueueMessageSize;
    // The other user's own pair, made by the same code under his uid.
    plat::ApiQueue propia;
    if (propia.open("LurmaApiMsgQ1_tx", plat::ApiQueue::Access::read) != 0) return 5;
    plat::ApiEvent su;
    if (su.open("EventLurmaAPI") != 0) return 6;
    // And ours, made in our place by hand (his, mode 0600 and 0666).
    umask(0);
    const mqd_t t = mq_open(nuestra_tx.c_str(), O_CREAT | O_RDWR, 0600, &attr);
    const mqd_t r = mq_open(nuestra_rx.c_str(), O_CREAT | O_RDWR, 0666, &attr);
    sem_t* s = sem_open(nuestro_evento.c_str(), O_CREAT, 0600, 0);
    return t == static_cast<mqd_t>(-1) || r == static_cast<mqd_t>(-1) || s == SEM_FAILED ? 7 : 0;
  });
  ASSERT_EQ(estado, 0);
  // His names carry his uid and a key of his own.
  const std::string su_clave = suya.lee("rt/key");
  EXPECT_EQ(su_clave.size(), 16u);
  EXPECT_NE(su_clave, clave);
  limpia.colas.push_back("/" + entorno.prefijo + "LurmaApiMsgQ1_tx.65534." + su_clave);
  limpia.eventos.push_back("/" + entorno.prefijo + "EventLurmaAPI.65534." + su_clave);

  // Ours open beside his.
  plat::ApiQueue tx;
  EXPECT_EQ(tx.open("LurmaApiMsgQ1_tx", plat::ApiQueue::Access::read), 0);
  plat::ApiEvent e;
  EXPECT_EQ(e.open("EventLurmaAPI"), 0);
  // His where ours should be: refused, never used; a pair and an event of
  // ours under a new key instead.
  plat::ApiQueue tomada;
  EXPECT_EQ(tomada.open("LurmaApiMsgQ2_tx", plat::ApiQueue::Access::read), EACCES);
  plat::ApiQueue ptx, prx;
  std::vector<std::string> hechas;
  EXPECT_EQ(plat::open_api_queue_pair({{ptx, "LurmaApiMsgQ2_tx", plat::ApiQueue::Access::read},
                                       {prx, "LurmaApiMsgQ2_rx", plat::ApiQueue::Access::write}},
                                      &hechas),
            0);
  EXPECT_NE(ptx.system_name(), nuestra_tx);
  EXPECT_NE(prx.system_name(), nuestra_rx);
  plat::ApiEvent evento;
  EXPECT_EQ(evento.open("EventLurmaAPI2"), 0);
  EXPECT_NE(plat::api_system_name("EventLurmaAPI2"), nuestro_evento);
  for (const std::string& h : hechas) plat::api_remove_queue(h);
  plat::api_unlink_event("EventLurmaAPI2");
}

TEST_F(ApiIpcTest, QueueOfLongerMessagesIsRefused) {
  entorno.colas.push_back("grande");
  mq_attr attr{};
  attr.mq_maxmsg = 2;
  attr.mq_msgsize = 2048;
  const std::string cola = plat::api_system_name("grande");
  const mqd_t q = mq_open(cola.c_str(), O_CREAT | O_RDWR, 0600, &attr);
  ASSERT_NE(q, static_cast<mqd_t>(-1));
  mq_close(q);
  plat::ApiQueue a;
  EXPECT_EQ(a.open("grande", plat::ApiQueue::Access::read), EINVAL);
}

// An open queue is current while opening it again would find it and accept
// it: a queue removed (even when one of its name was made since) or opened
// to others is not.
TEST_F(ApiIpcTest, AnOpenQueueIsCurrentWhileItsNameStillOpensIt) {
  entorno.colas.push_back("vigente");
  plat::ApiQueue q, otra;
  EXPECT_FALSE(q.current());
  ASSERT_EQ(q.open("vigente", plat::ApiQueue::Access::read), 0);
  EXPECT_TRUE(q.current());
  ASSERT_EQ(fchmod(q.descriptor(), 0660), 0);
  EXPECT_FALSE(q.current());
  ASSERT_EQ(fchmod(q.descriptor(), 0600), 0);
  EXPECT_TRUE(q.current());
  ASSERT_TRUE(plat::api_unlink_queue("vigente"));
  EXPECT_FALSE(q.current());
  ASSERT_EQ(otra.open("vigente", plat::ApiQueue::Access::write), 0);
  EXPECT_TRUE(otra.current());
  EXPECT_FALSE(q.current());
  q.close();
  EXPECT_FALSE(q.current());
}

TEST_F(ApiIpcTest, EventIsPostedOnlyWhileItIsZero) {
  plat::ApiEvent e;
  ASSERT_EQ(e.open("EventLurmaAPI"), 0);
  EXPECT_EQ(e.value(), 0);
  EXPECT_TRUE(e.signal());
  EXPECT_TRUE(e.signal());
  EXPECT_EQ(e.value(), 1);
  EXPECT_TRUE(e.wait(50));
  const auto t = Reloj::now();
  EXPECT_FALSE(e.wait(50));
  EXPECT_GE(Milisegundos_Desde(t), 45);
}

TEST(ApiBell, EncodesLittleEndianAndChecksItsSize) {
  const plat::ApiBell b{0x4522, 15, -7};
  unsigned char bytes[plat::kApiBellSize];
  plat::encode_bell(b, bytes);
  const unsigned char esperado[plat::kApiBellSize] = {0x22, 0x45, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0,
                                                      0xF9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(bytes, esperado, sizeof bytes), 0);
  plat::ApiBell d;
  ASSERT_TRUE(plat::decode_bell(bytes, sizeof bytes, d));
  EXPECT_EQ(d.message, b.message);
  EXPECT_EQ(d.wparam, b.wparam);
  EXPECT_EQ(d.lparam, b.lparam);
  EXPECT_FALSE(plat::decode_bell(bytes, sizeof bytes - 1, d));
  EXPECT_FALSE(plat::decode_bell(bytes, 0, d));
}

class DoorbellTest : public ApiIpcTest {
 protected:
  DoorbellTest()
      : timbre([](uint32_t m) { return m == 0x4522 || m == 6050; },
               [this](const plat::ApiBell& b) {
                 std::lock_guard<std::mutex> l(cerrojo);
                 recibidos.push_back(b);
               },
               [this](const std::string& motivo) {
                 std::lock_guard<std::mutex> l(cerrojo);
                 motivos.push_back(motivo);
               }) {}
  size_t Recibidos() {
    std::lock_guard<std::mutex> l(cerrojo);
    return recibidos.size();
  }
  std::mutex cerrojo;
  std::vector<plat::ApiBell> recibidos;
  std::vector<std::string> motivos;
  plat::ApiDoorbell timbre;
};

TEST_F(DoorbellTest, HandsOnAllowedMessagesOfThisUserOnly) {
  ASSERT_EQ(timbre.start(), 0);
  struct stat st {};
  ASSERT_EQ(stat(entorno.runtime().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(timbre.path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));

  EXPECT_EQ(plat::ring_api_doorbell({0x4522, 15, 4}), 0);
  EXPECT_EQ(plat::ring_api_doorbell({0x0111, 201, 0}), 0);  // WM_COMMAND is not a doorbell message
  EXPECT_EQ(plat::ring_api_doorbell({6050, 0, 0}), 0);
  // A datagram of the wrong size.
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, timbre.path().c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(sendto(fd, "xyz", 3, 0, reinterpret_cast<sockaddr*>(&a), sizeof a), 3);
  close(fd);

  ASSERT_TRUE(Espera([&] {
    std::lock_guard<std::mutex> l(cerrojo);
    return timbre.handed() + timbre.refused() == 4 && recibidos.size() + motivos.size() == 4;
  }));
  std::lock_guard<std::mutex> l(cerrojo);
  ASSERT_EQ(recibidos.size(), 2u);
  EXPECT_EQ(recibidos[0].message, 0x4522u);
  EXPECT_EQ(recibidos[0].wparam, 15u);
  EXPECT_EQ(recibidos[0].lparam, 4);
  EXPECT_EQ(recibidos[1].message, 6050u);
  ASSERT_EQ(motivos.size(), 2u);
  EXPECT_NE(motivos[0].find("message 273 not allowed"), std::string::npos);
  EXPECT_NE(motivos[1].find("3 bytes"), std::string::npos);
}

TEST_F(DoorbellTest, SenderOfAnotherUidIsIgnored) {
  if (geteuid() != 0) GTEST_SKIP() << "dropping to another uid needs root";
  ASSERT_EQ(timbre.start(), 0);
  unsigned char bytes[plat::kApiBellSize];
  plat::encode_bell({0x4522, 15, 4}, bytes);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, timbre.path().c_str(), sizeof a.sun_path - 1);
  const pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    // Connected while still root (the folder is closed to others), then
    // the credentials of the send are those of the other user.
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(3);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(4);
    _exit(send(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes) ? 0 : 5);
  }
  int estado = 0;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFEXITED(estado));
  ASSERT_EQ(WEXITSTATUS(estado), 0);
  // The count goes up before the reason is handed on: wait for both.
  ASSERT_TRUE(Espera([&] {
    std::lock_guard<std::mutex> l(cerrojo);
    return timbre.refused() == 1 && !motivos.empty();
  }));
  EXPECT_EQ(Recibidos(), 0u);
  std::lock_guard<std::mutex> l(cerrojo);
  ASSERT_EQ(motivos.size(), 1u);
  EXPECT_NE(motivos[0].find("uid 65534"), std::string::npos);
}

TEST_F(DoorbellTest, RingingWithoutAProgramFails) {
  EXPECT_EQ(plat::ring_api_doorbell({0x4522, 15, 4}), ENOENT);
  ASSERT_EQ(timbre.start(), 0);
  plat::ApiBellSender sender;
  EXPECT_EQ(sender.ring({0x4522, 15, 4}), 0);
  EXPECT_EQ(sender.ring({0x4522, 15, 5}), 0);
  ASSERT_TRUE(Espera([&] { return Recibidos() == 2; }));
  timbre.stop();
  EXPECT_FALSE(timbre.running());
  EXPECT_EQ(plat::ring_api_doorbell({0x4522, 15, 4}), ENOENT);
  EXPECT_NE(sender.ring({0x4522, 15, 6}), 0);
  // A new program: the sender connects again.
  ASSERT_EQ(timbre.start(), 0);
  EXPECT_EQ(sender.ring({0x4522, 15, 7}), 0);
  ASSERT_TRUE(Espera([&] { return Recibidos() == 3; }));
  std::lock_guard<std::mutex> l(cerrojo);
  EXPECT_EQ(recibidos.back().lparam, 7);
}

// A runtime folder that is not ours alone is never used: a folder of our
// own is made beside it with mkdtemp and published in the private folder,
// where the other side finds it; the doorbell and the lock work there.
TEST_F(ApiIpcTest, RuntimeFolderNotOursAloneGivesAFolderOfOurOwn) {
  const bool root = geteuid() == 0;
  const struct Caso {
    const char* que;
    std::function<bool(const std::string&)> toma;
    bool necesita_root;
  } casos[] = {
      {"open to others", [](const std::string& c) { return mkdir(c.c_str(), 0700) == 0 && chmod(c.c_str(), 0777) == 0; },
       false},
      {"another user's",
       [](const std::string& c) {
         return mkdir(c.c_str(), 0700) == 0 && chown(c.c_str(), 65534, 65534) == 0 && chmod(c.c_str(), 0777) == 0;
       },
       true},
      {"a link to a folder of ours",
       [this](const std::string& c) {
         return mkdir(entorno.carpeta.en("otra").c_str(), 0700) == 0 &&
                symlink(entorno.carpeta.en("otra").c_str(), c.c_str()) == 0;
       },
       false},
  };
  int n = 0;
  for (const Caso& caso : casos) {
    if (caso.necesita_root && !root) continue;
    SCOPED_TRACE(caso.que);
    const std::string predecible = entorno.carpeta.en("tomada" + std::to_string(n++));
    ASSERT_TRUE(caso.toma(predecible));
    plat::set_api_runtime_folder(predecible);
    int error = 0;
    const std::string propia = plat::api_runtime_folder(error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(propia.rfind(predecible + "-", 0), 0u) << propia;
    struct stat st {};
    ASSERT_EQ(lstat(propia.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(entorno.carpeta.lee("privada/runtime"), propia);
    ASSERT_EQ(stat(entorno.privada().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Found again (by another process too: through the published path).
    plat::set_api_runtime_folder(predecible);
    EXPECT_EQ(plat::api_runtime_folder(error), propia);
    plat::ApiDoorbell timbre([](uint32_t) { return true; }, nullptr, nullptr);
    ASSERT_EQ(timbre.start(), 0);
    EXPECT_EQ(timbre.path(), propia + "/doorbell");
    EXPECT_EQ(plat::ring_api_doorbell({0x4522, 15, 4}), 0);
    plat::InstanceLock cerrojo;
    EXPECT_EQ(cerrojo.acquire(), 0);
    ASSERT_TRUE(Espera([&] { return timbre.handed() == 1; }));
    // Nothing of ours went into the folder that was taken.
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(predecible + "/doorbell", ec));
  }
  if (!root) GTEST_SKIP() << "a folder of another user needs root (the other cases ran)";
}

// Without a private folder of ours, a taken runtime folder is refused.
TEST_F(ApiIpcTest, RuntimeFolderTakenWithoutAPrivateFolderIsRefused) {
  ASSERT_EQ(mkdir(entorno.privada().c_str(), 0755), 0);
  int error = 0;
  EXPECT_EQ(plat::api_runtime_folder(error), entorno.runtime());
  ASSERT_EQ(chmod(entorno.runtime().c_str(), 0755), 0);
  plat::set_api_runtime_folder(entorno.runtime());
  EXPECT_EQ(plat::api_runtime_folder(error), "");
  EXPECT_EQ(error, EACCES);
  plat::InstanceLock cerrojo;
  EXPECT_EQ(cerrojo.acquire(), EACCES);
  EXPECT_EQ(plat::ring_api_doorbell({0x4522, 15, 4}), EACCES);
}

TEST_F(ApiIpcTest, OneInstanceHoldsTheLock) {
  plat::InstanceLock primero, segundo;
  ASSERT_EQ(primero.acquire(), 0);
  EXPECT_TRUE(primero.held());
  EXPECT_EQ(segundo.acquire(), EWOULDBLOCK);
  EXPECT_FALSE(segundo.held());
  primero.release();
  EXPECT_EQ(segundo.acquire(), 0);
}

}  // namespace

namespace {

// Several clients ring at once while the doorbell's thread hands on: every
// ring arrives once, and stopping waits for the thread.
TEST(ApiDoorbellRace, ManySendersOneDoorbell) {
  EntornoApi entorno;
  std::atomic<int> recibidos{0};
  plat::ApiDoorbell timbre([](uint32_t m) { return m == 0x4522; },
                           [&](const plat::ApiBell&) { recibidos.fetch_add(1); }, nullptr);
  ASSERT_EQ(timbre.start(), 0);
  std::vector<std::thread> clientes;
  for (int c = 0; c < 4; ++c)
    clientes.emplace_back([c] {
      plat::ApiBellSender s;
      for (int i = 0; i < 50; ++i) s.ring({0x4522, 15, c});
    });
  for (std::thread& t : clientes) t.join();
  ASSERT_TRUE(Espera([&] { return recibidos.load() == 200; }));
  timbre.stop();
  EXPECT_EQ(timbre.handed(), 200u);
  EXPECT_EQ(timbre.refused(), 0u);
}

}  // namespace
