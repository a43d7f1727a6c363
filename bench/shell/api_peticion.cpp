// One external-interface request and its reply: the client writes "F|0"
// into the version-4 request queue and rings the doorbell; the program's
// interface thread takes the message, the dispatcher reads the request
// (checking that the pair is still the one its names open) and writes
// "G|hello world!" into the reply queue, which the client reads.
//
// Beside it, in the same run, the bare form of the same exchange: an
// mq_send / mq_receive pair on queues of the same size each way between the
// client and an echo thread. Counter "ratio": our round trip over the bare
// one (goal: at most 3). "ratio_same_thread": ours over one send and
// receive on one queue by one thread, for scale.
//
// The bare echo leaves out the doorbell: a request waits in its queue
// until the program is told of it, and the program's interface thread
// (not the thread that hears the doorbell) reads it, so every request wakes
// three threads in turn where the echo wakes two. Counter "ratio_bell":
// ours over the bare exchange with that hop (a datagram to a relay thread
// that wakes the echo thread through a condition variable); goal at most
// 1.5.
#include <benchmark/benchmark.h>

#include <mqueue.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <string>
#include <thread>

#include "base/ajustes/TConfig.h"
#include "platform/files/registry_store.h"
#include "platform/ipc/api_ipc.h"
#include "platform/windows/ui_queue.h"
#include "shell/api/Atiende_Api.h"
#include "shell/api/TTransporteApi.h"
#include "shell/api/Timbre_Api.h"
#include "tests/graphics/vista_memoria.h"
#include "tests/shell/api/visor_mudo.h"

namespace {

constexpr int kPeticiones = 2000;

double Segundos(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The program's side: the doorbell posts into the interface queue, whose
// thread runs the dispatcher.
struct Programa {
  Programa() : ambito(registro) {
    visor.Datos = nullptr;
    timbre.Inicia([this](uint32_t m, uintptr_t w, intptr_t l) { cola.post({0, m, w, l, nullptr, 0}); });
    hilo = std::thread([this] {
      plat::UiMessage m;
      while (!fin.load()) {
        if (cola.wait_take(m, 20) && m.number == kMensajeApi)
          Atiende_Api(visor, anfitrion, m.wparam, m.lparam, transporte);
      }
    });
  }
  ~Programa() {
    fin = true;
    hilo.join();
    timbre.Para();
  }
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry ambito;
  TConfig config;
  VistaMemoria vista{64, 64, TZonaUTM(31, 'T')};
  VisorMudo visor{&vista};
  AnfitrionMudo anfitrion;
  TTransporteApi transporte;
  plat::UiQueue cola;
  TTimbreApi timbre;
  std::atomic<bool> fin{false};
  std::thread hilo;
};

double Nuestro(int& respondidas) {
  plat::ApiQueue tx, rx;
  tx.open(TTransporteApi::Nombre_Cola(1, "_tx"), plat::ApiQueue::Access::write);
  rx.open(TTransporteApi::Nombre_Cola(1, "_rx"), plat::ApiQueue::Access::read);
  char b[plat::kApiQueueMessageSize];
  int e = 0;
  plat::ApiBellSender timbre;
  respondidas = 0;
  const auto t = std::chrono::steady_clock::now();
  for (int i = 0; i < kPeticiones; ++i) {
    tx.send("F|0", 3, 1000, e);
    timbre.ring({kMensajeApi, 15, 4});
    if (rx.receive(b, sizeof b, 1000, e) > 0) ++respondidas;
  }
  return Segundos(t);
}

// kPeticiones bare requests written to one queue, each answer read from the other.
double Ida_Y_Vuelta(plat::ApiQueue& ida, plat::ApiQueue& vuelta) {
  char b[plat::kApiQueueMessageSize];
  int e = 0;
  const auto t = std::chrono::steady_clock::now();
  for (int i = 0; i < kPeticiones; ++i) {
    ida.send("F|0", 3, 1000, e);
    vuelta.receive(b, sizeof b, 1000, e);
  }
  return Segundos(t);
}

double Desnudo_Eco() {
  plat::ApiQueue ida_w, ida_r, vuelta_w, vuelta_r;
  ida_w.open("banco_ida", plat::ApiQueue::Access::write);
  ida_r.open("banco_ida", plat::ApiQueue::Access::read);
  vuelta_w.open("banco_vuelta", plat::ApiQueue::Access::write);
  vuelta_r.open("banco_vuelta", plat::ApiQueue::Access::read);
  std::thread eco([&] {
    char b[plat::kApiQueueMessageSize];
    int e = 0;
    for (int i = 0; i < kPeticiones; ++i) {
      const long n = ida_r.receive(b, sizeof b, 1000, e);
      vuelta_w.send("G|hello world!", 14, 1000, e);
      (void)n;
    }
  });
  const double s = Ida_Y_Vuelta(ida_w, vuelta_r);
  eco.join();
  plat::api_unlink_queue("banco_ida");
  plat::api_unlink_queue("banco_vuelta");
  return s;
}

// The bare exchange with a doorbell: the client sends its request and a
// 20-byte datagram; a relay thread takes the datagram and wakes the echo
// thread, which reads the request and answers.
double Desnudo_Timbre() {
  plat::ApiQueue ida_w, ida_r, vuelta_w, vuelta_r;
  ida_w.open("banco_ida_t", plat::ApiQueue::Access::write);
  ida_r.open("banco_ida_t", plat::ApiQueue::Access::read);
  vuelta_w.open("banco_vuelta_t", plat::ApiQueue::Access::write);
  vuelta_r.open("banco_vuelta_t", plat::ApiQueue::Access::read);
  int par[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, par) != 0) return 0;
  std::mutex cerrojo;
  std::condition_variable aviso;
  int avisos = 0;
  std::thread relevo([&] {
    unsigned char d[plat::kApiBellSize];
    for (int i = 0; i < kPeticiones; ++i) {
      if (recv(par[1], d, sizeof d, 0) < 0) break;
      std::lock_guard<std::mutex> l(cerrojo);
      ++avisos;
      aviso.notify_one();
    }
  });
  std::thread eco([&] {
    char b[plat::kApiQueueMessageSize];
    int e = 0;
    for (int i = 0; i < kPeticiones; ++i) {
      {
        std::unique_lock<std::mutex> l(cerrojo);
        aviso.wait(l, [&] { return avisos > 0; });
        --avisos;
      }
      ida_r.receive(b, sizeof b, 1000, e);
      vuelta_w.send("G|hello world!", 14, 1000, e);
    }
  });
  char b[plat::kApiQueueMessageSize];
  unsigned char d[plat::kApiBellSize] = {};
  int e = 0;
  const auto t = std::chrono::steady_clock::now();
  for (int i = 0; i < kPeticiones; ++i) {
    ida_w.send("F|0", 3, 1000, e);
    if (send(par[0], d, sizeof d, MSG_NOSIGNAL) < 0) break;
    vuelta_r.receive(b, sizeof b, 1000, e);
  }
  const double s = Segundos(t);
  relevo.join();
  eco.join();
  close(par[0]);
  close(par[1]);
  plat::api_unlink_queue("banco_ida_t");
  plat::api_unlink_queue("banco_vuelta_t");
  return s;
}

double Desnudo_Mismo_Hilo() {
  plat::ApiQueue w, r;
  w.open("banco_solo", plat::ApiQueue::Access::write);
  r.open("banco_solo", plat::ApiQueue::Access::read);
  const double s = Ida_Y_Vuelta(w, r);
  plat::api_unlink_queue("banco_solo");
  return s;
}

// A part of ours, for the breakdown: closing and opening the pair, as a
// request does when its pair changed.
double Reapertura() {
  TTransporteApi t;
  DString error;
  const auto inicio = std::chrono::steady_clock::now();
  for (int i = 0; i < kPeticiones; ++i) {
    t.Cierra();
    t.Abre(1, error);
  }
  return Segundos(inicio);
}

void BM_PeticionApi(benchmark::State& state) {
  const std::string carpeta =
      (std::filesystem::temp_directory_path() / ("lurma-bench-api-" + std::to_string(getpid()))).string();
  plat::set_api_runtime_folder(carpeta);
  plat::set_api_name_prefix("lurmabench" + std::to_string(getpid()) + "_");
  double nuestro = 0, eco = 0, timbre = 0, solo = 0, reapertura = 0;
  int respondidas = 0;
  {
    Programa programa;
    for (auto _ : state) {
      const double t = Nuestro(respondidas);
      nuestro += t;
      eco += Desnudo_Eco();
      timbre += Desnudo_Timbre();
      solo += Desnudo_Mismo_Hilo();
      reapertura += Reapertura();
      state.SetIterationTime(t);
    }
  }
  plat::api_unlink_queue(TTransporteApi::Nombre_Cola(1, "_tx"));
  plat::api_unlink_queue(TTransporteApi::Nombre_Cola(1, "_rx"));
  std::error_code ec;
  std::filesystem::remove_all(carpeta, ec);
  plat::set_api_name_prefix("");
  plat::set_api_runtime_folder("");
  const double n = static_cast<double>(state.iterations()) * kPeticiones;
  state.counters["ratio"] = eco > 0 ? nuestro / eco : 0;
  state.counters["ratio_bell"] = timbre > 0 ? nuestro / timbre : 0;
  state.counters["us_bare_bell"] = timbre / n * 1e6;
  state.counters["ratio_same_thread"] = solo > 0 ? nuestro / solo : 0;
  state.counters["us_request"] = nuestro / n * 1e6;
  state.counters["us_bare_echo"] = eco / n * 1e6;
  state.counters["us_reopen"] = reapertura / n * 1e6;
  state.counters["answered"] = respondidas;
  state.SetItemsProcessed(static_cast<int64_t>(n));
}

}  // namespace

BENCHMARK(BM_PeticionApi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
