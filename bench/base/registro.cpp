// The registry store: a burst of 1000 setting changes and its flush, beside
// one save of the same store (a single change and its flush).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/files/registry_store.h"

namespace {

// A store of 300 settings in a folder of its own, removed afterwards.
class Almacen {
 public:
  Almacen() {
    char plantilla[] = "/tmp/bench_registro_XXXXXX";
    carpeta_ = mkdtemp(plantilla);
    store_ = std::make_unique<plat::FileRegistryStore>(carpeta_ + "/registry.ini", std::chrono::hours(1));
    for (int i = 0; i < 300; ++i)
      store_->write("SOFTWARE\\LurmaGPS\\Seccion" + std::to_string(i % 12), "Clave_" + std::to_string(i),
                    "valor " + std::to_string(i));
    store_->flush();
  }
  ~Almacen() {
    store_.reset();
    std::filesystem::remove_all(carpeta_);
  }
  plat::FileRegistryStore& store() { return *store_; }

 private:
  std::string carpeta_;
  std::unique_ptr<plat::FileRegistryStore> store_;
};

void MilCambiosYUnFlush(benchmark::State& state) {
  Almacen a;
  int vuelta = 0;
  for (auto _ : state) {
    ++vuelta;
    for (int i = 0; i < 1000; ++i)
      a.store().write("SOFTWARE\\LurmaGPS\\Seccion" + std::to_string(i % 12), "Clave_" + std::to_string(i % 300),
                      std::to_string(vuelta * 1000 + i));
    a.store().flush();
  }
}
BENCHMARK(MilCambiosYUnFlush)->Unit(benchmark::kMillisecond);

void UnGuardado(benchmark::State& state) {
  Almacen a;
  int vuelta = 0;
  for (auto _ : state) {
    a.store().write("SOFTWARE\\LurmaGPS\\Seccion0", "Clave_0", std::to_string(++vuelta));
    a.store().flush();
  }
}
BENCHMARK(UnGuardado)->Unit(benchmark::kMillisecond);

}  // namespace
