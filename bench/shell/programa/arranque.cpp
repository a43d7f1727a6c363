// Start-up to the first frame: each iteration forks a child that runs the
// whole start-up on the headless screen (the demonstration folder with its
// set opened as the default set) and reports when the first frame after the
// main window is shown; beside it, posix_spawn of /bin/true to its end in
// the same run. Counter "ratio": our time over the spawn's.
//
// Goal: the first frame within 1 s.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/ipc/api_ipc.h"
#include "shell/programa/Arranque_Pocket.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Carpeta {
  Carpeta() {
    char plantilla[] = "/tmp/lurma-arranque-XXXXXX";
    ruta = mkdtemp(plantilla);
    programa = ruta + "/programa";
    fs::copy(fs::path(LURMA_PROGRAM_FOLDER) / "demo", programa, fs::copy_options::recursive);
    fs::copy_file(fs::path(LURMA_PROGRAM_FOLDER) / "LurmaPlugIn_PNG.so", programa + "/LurmaPlugIn_PNG.so");
    fs::create_directories(ruta + "/rt");
    fs::permissions(ruta + "/rt", fs::perms::owner_all);
  }
  ~Carpeta() {
    std::error_code e;
    fs::remove_all(ruta, e);
  }
  // The demonstration set as the default set, with full paths.
  void Conjunto() const {
    std::ifstream f(programa + "/demo.cjt", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string cjt = s.str(), salida;
    std::istringstream lineas(cjt);
    for (std::string l; std::getline(lineas, l);) {
      std::string nombre = l;
      if (!nombre.empty() && nombre.back() == '\r') nombre.pop_back();
      if (nombre == "demo.trk" || nombre == "demo.imp")
        l = plat::system_path(programa + "/" + nombre) + (l.back() == '\r' ? "\r" : "");
      salida += l + "\n";
    }
    std::ofstream(programa + "/default.cjt", std::ios::binary) << salida;
  }
  std::string ruta, programa;
};

void Arranque_Hasta_Primer_Marco(benchmark::State& state) {
  Carpeta c;
  double nuestro = 0;
  for (auto _ : state) {
    c.Conjunto();
    int tubo[2];
    if (pipe(tubo) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      close(tubo[0]);
      plat::set_program_folder(c.programa);
      plat::set_documents_folder(c.ruta);
      plat::set_api_runtime_folder(c.ruta + "/rt");
      plat::set_api_name_prefix("bench" + std::to_string(getpid()) + "_");
      static plat::MemoryRegistryStore registro;
      plat::install_registry(&registro);
      Opciones_Programa().Sin_Pantalla = true;
      Opciones_Programa().Primer_Marco = [fd = tubo[1]] {
        const char b = 1;
        [[maybe_unused]] ssize_t n = write(fd, &b, 1);
        _exit(0);
      };
      WinMain(nullptr, nullptr, u"", 1);
      _exit(1);
    }
    close(tubo[1]);
    char b = 0;
    const ssize_t n = read(tubo[0], &b, 1);
    const auto fin = std::chrono::steady_clock::now();
    close(tubo[0]);
    waitpid(pid, nullptr, 0);
    if (n != 1) {
      state.SkipWithError("no first frame");
      return;
    }
    nuestro += std::chrono::duration<double>(fin - inicio).count();
  }
  // The peer in the same run: spawning /bin/true to its end.
  double par = 0;
  const int64_t veces = state.iterations();
  for (int64_t i = 0; i < veces; ++i) {
    char programa[] = "/bin/true";
    char* argv[] = {programa, nullptr};
    const auto inicio = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, programa, nullptr, nullptr, argv, environ) != 0) break;
    waitpid(pid, nullptr, 0);
    par += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  state.counters["first_frame_ms"] = 1000.0 * nuestro / static_cast<double>(veces);
  state.counters["true_spawn_ms"] = 1000.0 * par / static_cast<double>(veces);
  if (par > 0) state.counters["ratio"] = nuestro / par;
}
BENCHMARK(Arranque_Hasta_Primer_Marco)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
