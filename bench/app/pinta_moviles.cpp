// A full frame of the moving map: 50 moving objects, each with its icon,
// label and every aid on (variable and fixed rings, heading line with
// parallels, turning circle, line to the target, speed and acceleration
// vectors, wind arrow), drawn into a 480 x 640 memory view as the interface
// draws it after each fix. Beside it, a memcpy of the 480 x 640 x 2 frame;
// the counter `ratio_memcpy` is our frame time over the copy's.
// Goal: at most 20 ms a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "../../tests/graphics/vista_memoria.h"
#include "app/movil/TDatosMovilMovingMap.h"
#include "base/ajustes/TConfig.h"
#include "geodesy/TListaDatums.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"

namespace {

constexpr int kAncho = 480, kAlto = 640, kMoviles = 50;
constexpr double kPi = 3.14159265358979323846;

TDatosGPSActual Fix(double norte, double este, double segundos) {
  TDatosGPSActual f;
  constexpr double kMetrosGrado = 6371000.0 * kPi / 180;
  f.Posicion = TPuntoCoord(3.0 + este / (kMetrosGrado * std::cos(45 * kPi / 180)), 45.0 + norte / kMetrosGrado, 500);
  f.Tiempo.Ahora();
  f.Tiempo += segundos;
  f.Posicion_Valida = 1;
  f.Estado_Enlace = 1;
  f.Velocidad = 15;
  f.Sentencia = "GPGGA,";
  f.Validos[kValidoViento] = 1;
  f.Velocidad_Viento = 6;
  f.Direccion_Viento = 1;
  return f;
}

void BM_Frame_50_Moviles(benchmark::State& estado) {
  DString error;
  if (!Lista_Datums.Lee_Fichero(LURMA_DATUMS, error)) return estado.SkipWithError("no datum table");
  plat::MemoryRegistryStore almacen;
  plat::ScopedRegistry registro(almacen);
  // The icons come from a copy of the test pictures (their archive is
  // extracted under the program folder).
  const auto programa = std::filesystem::temp_directory_path() / "lurma-bench-moviles";
  std::filesystem::remove_all(programa);
  std::filesystem::create_directories(programa);
  std::filesystem::copy(std::filesystem::path(LURMA_TEST_DATA) / "app" / "symbols", programa / "symbols",
                        std::filesystem::copy_options::recursive);
  const std::string programa_antes = plat::program_folder();
  plat::set_program_folder(programa.string());
  {
    TConfig config;
    config.TiempoReal_Usar_Anillo_Variable.Asigna(true);
    config.TiempoReal_Numero_Anillos_Variable.Asigna(3);
    config.TiempoReal_Radio_Anillo_Variable.Asigna(500.0);
    config.TiempoReal_Radio_Anillo_Fijo.Asigna(2000.0);
    config.TiempoReal_Mostrar_Radio_Giro.Asigna(true);
    config.TiempoReal_Mostrar_Vectores_Vel_Accel.Asigna(true);
    config.TiempoReal_Elastic_Line.Asigna(true);
    config.TiempoReal_GravarTrack_MovingMap.Asigna(false);
    // Objects on circles of 300 m spread over 10 x 5 km, each aiming at a waypoint.
    std::vector<std::unique_ptr<TDatosMovilMovingMap>> moviles;
    std::vector<std::unique_ptr<TBaliza>> destinos;
    for (int k = 0; k < kMoviles; ++k) {
      auto m = std::make_unique<TDatosMovilMovingMap>(nullptr, nullptr);
      if (k > 0) m->Nombre = ("movil " + std::to_string(k)).c_str();
      const double n0 = (k / 10) * 1000.0 - 2000, e0 = (k % 10) * 500.0 - 2500;
      for (int i = 0; i < 12; ++i) {
        const double a = i * 0.05;
        m->Anyade(true, Fix(n0 + 300 * std::sin(a), e0 + 300 * (1 - std::cos(a)), i));
      }
      auto d = std::make_unique<TBaliza>();
      d->Posicion_Baliza = Fix(n0 + 800, e0 + 200, 0).Posicion;
      m->Pon_Baliza_Destino(d.get());
      m->Calcula_Navegacion();
      moviles.push_back(std::move(m));
      destinos.push_back(std::move(d));
    }
    VistaMemoria vista(kAncho, kAlto, TZonaUTM(31, 'T'));
    vista.Centra(Fix(0, 0, 0).Posicion, 0.05);
    std::vector<uint8_t> origen(kAncho * kAlto * 2, 0x5A), destino(kAncho * kAlto * 2);
    double copia = 0, marco = 0;
    int64_t dibujados = 0;
    for (auto _ : estado) {
      const auto t = std::chrono::steady_clock::now();
      vista.Borra(TColorIG::Blanco());
      for (int k = 0; k < kMoviles; ++k) dibujados += moviles[k]->Pinta(&vista, k == 0, true);
      marco += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
      estado.PauseTiming();
      const auto t0 = std::chrono::steady_clock::now();
      std::memcpy(destino.data(), origen.data(), origen.size());
      benchmark::DoNotOptimize(destino.data());
      copia += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      estado.ResumeTiming();
    }
    if (dibujados != static_cast<int64_t>(estado.iterations()) * kMoviles) estado.SkipWithError("an object did not draw");
    estado.counters["memcpy_us"] = copia / static_cast<double>(estado.iterations()) * 1e6;
    estado.counters["ratio_memcpy"] = copia > 0 ? marco / copia : 0;
  }
  plat::set_program_folder(programa_antes);
  std::filesystem::remove_all(programa);
}
BENCHMARK(BM_Frame_50_Moviles)->Unit(benchmark::kMillisecond);

}  // namespace
