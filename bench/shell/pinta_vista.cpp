// One frame of the map view: Pinta_Vista of a 480 x 640 view over a raster
// map with a track of 2000 points, a waypoint file of 50 waypoints and the
// own moving object, through the view's off-screen picture onto a window of
// the headless screen, beside a memcpy of the frame's 16-bit pixels in the
// same run (counter "ratio": our time over the copy's). Goal: a frame
// within 1 ms; measured 0.46-0.53 ms on one core, about 12 times the copy.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../entorno_bench.h"
#include "../junto_a_copia.h"
#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "app/movil/TControlFlota.h"
#include "app/movil/TDatosMovilMovingMap.h"
#include "base/ajustes/TConfig.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoUTM.h"
#include "gps/TDatosGPSActual.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/files/secret_store.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "tracks/TVolGPS.h"
#include "vista_bench.h"

namespace {


constexpr int kAncho = 480, kAlto = 640;
const TZonaUTM& kZona = kZonaBench;
TPuntoCoord UTM(double este, double norte) { return UTM_Bench(este, norte); }

// A map whose 2000 x 2000 picture of 5 m pixels covers the 10 km square
// north-west of (495000, 4985000), in stripes of two colours.
TMapa* Mapa_Raster() {
  auto* m = new TMapa();
  m->Ruta = "bench.imp";
  m->Proyeccion.Crea_Proyeccion(0);
  m->Proyeccion.Asigna_Zona(kZona);
  const int n = 2000;
  m->Ancho = m->Alto = n;
  m->Nombre_Imagen = "bench.bmp";
  for (int i = 0; i < 2; ++i) {
    TPuntoUnion& p = m->Puntos.Punto(i);
    p.Pixel = vector2D(n * i, n * i);
    p.Coordenada.Asigna_UTM(TPuntoUTM(495000 + 10000.0 * i, 4985000 - 10000.0 * i, kZona, 0));
  }
  DString error;
  m->Proyecta_Calibracion(error);
  m->Calcula_Transformacion();
  m->Poligono_Por_Defecto();
  m->Actualiza_Flags();
  auto* dib = new TDibIGformat;
  dib->Crea(n, -n, 24);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) dib->Pon_Color_Pixel(x, y, ((x / 16 + y / 16) & 1) ? TColorIG(0xC0D0E0u) : TColorIG(0x80A060u));
  m->Imagen = m->Imagen_Rotada = dib;
  return m;
}

// Settings in memory, a temporary program folder and the datum table.
class Entorno : public EntornoBench {
 public:
  Entorno() : EntornoBench("vista") {
    DString error;
    Lista_Datums.Vacia();
    datums_ = Lista_Datums.Lee_Fichero((std::string(LURMA_SOURCE_DIR) + "/geodesy/data/datumsb.dat").c_str(), error);
  }
  bool Valido() const { return EntornoBench::Valido() && datums_; }

 private:
  bool datums_ = false;
};

void BM_PintaVista(benchmark::State& state) {
  Entorno entorno;
  if (!entorno.Valido()) return state.SkipWithError("no temporary folder or datum table");
  plat::HeadlessPresenter presenter(plat::ScreenSettings{kAncho, kAlto, 96});
  plat::WindowSystem ws(presenter);
  plat::WindowSystem* anterior = plat::set_window_system(&ws);
  {
    TEnlaceVentanas enlace(ws);
    ws.register_class("vista_bench", [](plat::Hwnd, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
    plat::CreateWindowArgs a;
    a.class_name = "vista_bench";
    a.style = plat::kWsVisible;
    a.width = kAncho;
    a.height = kAlto;
    const plat::Hwnd ventana = ws.create_window(a);

    TDatos_LurmaGPS_Pocket doc;
    TVisor_LurmaGPSPocket visor;
    visor.Asigna_Datos(&doc);
    visor.Asigna_Ventana(ventana);
    IDC_VidavaVOR& v = visor.Vista;
    Prepara_Vista_Bench(v);

    doc.Cjto_Mapas.Anyade_Mapa(Mapa_Raster());
    Anyade_Track_Bench(doc);
    auto* balizas = new TBalizas(&doc.Ficheros_Balizas);
    balizas->Ruta = "bench.wpt";
    for (int i = 0; i < 50; ++i) {
      auto* b = new TBaliza(balizas);
      b->Posicion_Baliza = UTM(499200 + 40 * i, 4980500 - 20 * i);
      b->Nombre_Baliza.Formatea("WP%02d", i);
      balizas->Anyade(b);
    }
    doc.Anyade_Balizas(balizas);
    TDatosGPSActual fix;
    fix.Posicion = UTM(500000, 4980000);
    fix.Posicion_Valida = 1;
    fix.Tiempo.Ahora();
    fix.Velocidad = 10;
    fix.Rumbo = 1;
    doc.Flota.Pon_Dato_Actual(fix);
    doc.Flota.Nuevo_Punto_Canal(0, fix);
    if (TDatosMovilMovingMap* m = doc.Flota.Movil_Propio()) m->Activa_Posicion();

    plat::DeviceContext* dc = ws.get_dc(ventana);
    auto frame = [&] {
      v.Empieza_Pintado(dc);
      visor.Pinta_Vista(&v);
      v.Termina_Buffer_Propio();
    };
    frame();  // the map's picture and the caches are ready from here
    JuntoACopia medida(static_cast<size_t>(kAncho) * kAlto * 2);
    for (auto _ : state) medida.Mide(state, frame);
    state.counters["ratio"] = medida.Ratio();
    ws.release_dc(ventana, dc);
    doc.Flota.Para_Tiempo_Real(-1);
    doc.Aplicacion = nullptr;
  }
  plat::set_window_system(anterior);
}

}  // namespace

BENCHMARK(BM_PintaVista)->UseManualTime()->Unit(benchmark::kMillisecond);
