// The position sender's cost: 10,000 records framed (at most 72 a frame)
// and sent to a loopback sink that answers each frame and closes, one
// connection per frame as the sender does, against a bare socket write of
// the same frames in the same run. Ratio = bare time / sender time.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "gps/tracking/TThreadEnvioPuntosMLP.h"
#include "platform/comms/socket.h"
#include "platform/files/registry_store.h"

namespace {

// At 72 records a frame this makes 139 frames, so 139 connections per pass on each side: 138 full
// ones (9,936 records) and a last one with 64.
constexpr int kRegistros = 10000;

// Answers each connection once a whole frame arrived, then closes it.
class Sumidero {
 public:
  Sumidero() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int uno = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
    // The zeroed address leaves the port at 0, so the kernel picks a free one; getsockname then
    // reads it back for Puerto.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 64);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    puerto_ = ntohs(a.sin_port);
    // The thread starts last, when fd_ is already listening and the port is known; connections
    // made before its first accept wait in the backlog.
    hilo_ = std::thread([this] { Sirve(); });
  }
  // The flag goes up first, the join waits about one 20 ms poll at most when idle, and only then
  // is fd_ closed, so Sirve does not poll a descriptor that is gone.
  ~Sumidero() {
    fin_ = true;
    hilo_.join();
    ::close(fd_);
  }
  int Puerto() const { return puerto_; }

 private:
  void Sirve() {
    while (!fin_) {
      pollfd p{fd_, POLLIN, 0};
      // The timeout lets the loop look at fin_ again when no client comes; a blocking accept would
      // hang the destructor's join.
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      uint8_t buf[2048];
      size_t tengo = 0, total = 3;
      while (tengo < total) {
        ssize_t k = ::recv(c, buf + tengo, sizeof buf - tengo, 0);
        if (k <= 0) break;
        tengo += static_cast<size_t>(k);
        // Bytes 1 and 2 hold a big-endian length that leaves out 5 bytes of the frame; until they
        // arrive total stays 3. For a frame of 1018 bytes they are 3 and 245: 5 + 768 + 245 =
        // 1018.
        if (tengo >= 3) total = 5 + ((buf[1] << 8) | buf[2]);
      }
      ::send(c, "OK", 2, MSG_NOSIGNAL);
      ::close(c);
    }
  }
  int fd_ = -1;
  int puerto_ = 0;
  std::atomic<bool> fin_{false};
  std::thread hilo_;
};

std::vector<TMLP_data> Registros() {
  std::vector<TMLP_data> r(kRegistros);
  for (int i = 0; i < kRegistros; ++i) {
    r[i].Tiempo = 500000000u + static_cast<uint32_t>(i);
    r[i].Latitud = 4150000 + i;
    r[i].Longitud = -225000 - i;
    r[i].Altitud = static_cast<int16_t>(i % 900);
  }
  return r;
}

// One connection per frame: connect, send, read until the peer closes.
bool Envio_Directo(int puerto, const uint8_t* trama, int n) {
  int s = plat::tcp_socket();
  if (s < 0) return false;
  bool bien = plat::connect_ipv4(s, htonl(INADDR_LOOPBACK), static_cast<uint16_t>(puerto)) &&
              plat::send_all(s, trama, static_cast<size_t>(n));
  char buf[64];
  long k;
  // Draining until the close puts the sink's reply inside the measured time.
  while (bien && (k = plat::receive(s, buf, sizeof buf)) > 0) {
  }
  plat::shutdown_close(s);
  return bien;
}

void BM_Envio_Tramas_MLP(benchmark::State& state) {
  plat::MemoryRegistryStore almacen;
  plat::ScopedRegistry registro(almacen);
  TConfig config;
  Sumidero sumidero;
  config.Servidor_Tracking_TCP = ("127.0.0.1:" + std::to_string(sumidero.Puerto())).c_str();
  const std::vector<TMLP_data> r = Registros();
  // The same frames for the bare writes.
  std::vector<std::vector<uint8_t>> tramas;
  for (int i = 0; i < kRegistros; i += kMaximoRegistrosMLP) {
    int n = std::min(kMaximoRegistrosMLP, kRegistros - i);
    std::vector<uint8_t> t(kMaximoTramaMLP);
    // The buffer starts at the largest size and shrinks to the length the writer returns, so
    // t.size() is what goes on the wire.
    t.resize(static_cast<size_t>(Escribe_Trama_MLP(r.data() + i, n, 4242, t.data(), kMensajeMLP_Posicion)));
    tramas.push_back(std::move(t));
  }
  TThreadEnvioPuntosMLP enviador;
  double t_enviador = 0, t_directo = 0;
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    for (int i = 0; i < kRegistros; i += kMaximoRegistrosMLP) {
      DString error;
      int n = std::min(kMaximoRegistrosMLP, kRegistros - i);
      if (!enviador.genera_trama_MLP(r.data() + i, n, 4242, error)) state.SkipWithError(error.Cadena());
    }
    // This instant ends the sender's time and starts the bare one, so both are measured in each
    // iteration against the same sink.
    auto b = std::chrono::steady_clock::now();
    for (const auto& t : tramas)
      if (!Envio_Directo(sumidero.Puerto(), t.data(), static_cast<int>(t.size()))) state.SkipWithError("bare send");
    auto c = std::chrono::steady_clock::now();
    t_enviador += std::chrono::duration<double>(b - a).count();
    t_directo += std::chrono::duration<double>(c - b).count();
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(kRegistros) * state.iterations() / t_enviador);
  state.counters["bare_records/s"] =
      benchmark::Counter(static_cast<double>(kRegistros) * state.iterations() / t_directo);
  // Below 1 when the sender is slower: 0.20 s bare against 0.25 s gives 0.8.
  state.counters["ratio"] = t_directo / t_enviador;
}
BENCHMARK(BM_Envio_Tramas_MLP)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
