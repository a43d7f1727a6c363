// One position of the moving map end to end: a fix handed to the fleet as
// a reader hands it, then the controller's new-data notice (5202 kind 4),
// which keeps the followed position in view (north up, look-ahead centring)
// and repaints the 480 x 640 memory view (its map, the recorded track and
// the moving object). Beside it, a memcpy of the 480 x 640 x 2 frame; the
// counter `ratio_memcpy` is our time a position over the copy's.
// Goal: a position within 20 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "../../tests/graphics/vista_memoria.h"
#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "geodesy/TListaDatums.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"

namespace {

constexpr int kAncho = 480, kAlto = 640;
constexpr double kPi = 3.14159265358979323846;

class Aplicacion : public TAplicacionDocumento {
 public:
  void Ajusta_Vista_Documento(int, int) override {}
  void Repinta_Vista() override {}
  bool Vista_Vacia() override { return false; }
  double Escala_Vista() override { return 1.0; }
  double Factor_Zoom() override { return 1.0; }
};

class Documento : public TDatos_LurmaGPS_Pocket {
 public:
  Documento() { Aplicacion = &aplicacion; }
  ::Aplicacion aplicacion;
};

class Visor;
// The memory view repaints at once through the controller.
class Vista : public VistaMemoria {
 public:
  Vista() : VistaMemoria(kAncho, kAlto, TZonaUTM(31, 'T')) {}
  void Repinta(const TPeticionRepintado*) override;
  Visor* visor = nullptr;
  int64_t pintados = 0;
};

class Visor : public TVisor_LurmaGPS_Comun {
 public:
  explicit Visor(IDC_LurmaGPS* v) : TVisor_LurmaGPS_Comun(v) {}
  bool Cierra_Elemento(TElementoGPS*) override { return true; }
  void Refresca_Ventana() override {}
  void Pinta_Vista(IDC*) override {
    Interfaz_Vista->Borra(TColorIG::Blanco());
    Datos->Pinta_Documento(Interfaz_Vista, false);
    Datos->Flota.Pinta(Interfaz_Vista);
  }
};

void Vista::Repinta(const TPeticionRepintado*) {
  if (visor) visor->Pinta_Vista(this);
  ++pintados;
}

TDatosGPSActual Fix(const TPuntoCoord& p, double segundos) {
  TDatosGPSActual f;
  f.Posicion = p;
  f.Tiempo.Ahora();
  f.Tiempo += segundos;
  f.Posicion_Valida = 1;
  f.Estado_Enlace = 1;
  f.Velocidad = 15;
  f.Rumbo = static_cast<float>(kPi / 3);
  f.Sentencia = "GPGGA,";
  return f;
}

void BM_Posicion_Moving_Map(benchmark::State& estado) {
  DString error;
  if (!Lista_Datums.Lee_Fichero(LURMA_DATUMS, error)) return estado.SkipWithError("no datum table");
  plat::MemoryRegistryStore almacen;
  plat::ScopedRegistry registro(almacen);
  const auto programa = std::filesystem::temp_directory_path() / "lurma-bench-moving-map";
  std::filesystem::remove_all(programa);
  std::filesystem::create_directories(programa);
  const std::string programa_antes = plat::program_folder();
  plat::set_program_folder(programa.string());
  {
    TConfig config;
    config.TiempoReal_CenterMode_MovingMap.Asigna(2);
    config.TiempoReal_TrackUp_MovingMap.Asigna(false);
    config.TiempoReal_CambioMapa_MovingMap.Asigna(0);
    config.TiempoReal_GravarTrack_MovingMap.Asigna(false);
    config.Directorios_Vuelos_moving_map.Asigna(programa.string().c_str());
    Documento doc;
    Vista vista;
    Visor visor(&vista);
    visor.Datos = &doc;
    // A blank map of 40 km around the start, at 10 m a pixel.
    TPuntoCoord inicio = vista.Punto_UTM(500000, 4980000);
    auto* mapa = new TMapa(&doc.Cjto_Mapas);
    TProyeccion utm;
    utm.Crea_Proyeccion(0);
    utm.Asigna_Zona(TZonaUTM(31, 'T'));
    TRectCoord r(vista.Punto_UTM(480000, 5000000), vista.Punto_UTM(520000, 4960000));
    r.Normaliza();
    if (!mapa->Calibra_Desde_Rectangulo(r, 4000, 4000, &utm) || !doc.Cjto_Mapas.Anyade_Mapa(mapa))
      return estado.SkipWithError("no map");
    vista.Centra(inicio, 0.2);
    vista.visor = &visor;
    std::vector<uint8_t> origen(kAncho * kAlto * 2, 0x5A), destino(kAncho * kAlto * 2);
    double copia = 0, posicion = 0;
    int64_t i = 0;
    for (auto _ : estado) {
      // 15 m a second towards the north-east.
      TPuntoCoord p = vista.Punto_UTM(500000 + 13.0 * i, 4980000 + 7.5 * i);
      const TDatosGPSActual f = Fix(p, static_cast<double>(i++));
      const auto t = std::chrono::steady_clock::now();
      doc.Flota.Pon_Dato_Actual(f);
      doc.Flota.Nuevo_Punto_Canal(0, f);
      benchmark::DoNotOptimize(visor.MsgTiempoReal(4, 0));
      posicion += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
      estado.PauseTiming();
      const auto t0 = std::chrono::steady_clock::now();
      std::memcpy(destino.data(), origen.data(), origen.size());
      benchmark::DoNotOptimize(destino.data());
      copia += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      estado.ResumeTiming();
    }
    if (vista.pintados < static_cast<int64_t>(estado.iterations())) estado.SkipWithError("a position was not painted");
    estado.counters["memcpy_us"] = copia / static_cast<double>(estado.iterations()) * 1e6;
    estado.counters["ratio_memcpy"] = copia > 0 ? posicion / copia : 0;
    vista.visor = nullptr;
  }
  plat::set_program_folder(programa_antes);
  std::filesystem::remove_all(programa);
}
BENCHMARK(BM_Posicion_Moving_Map)->Unit(benchmark::kMillisecond);

}  // namespace
