// libFuzzer entry for the NMEA sentences the external interface hands the
// controller as text (request letter E): the input is cut at line feeds and
// every line goes through Procesa_Sentencia_NMEA over a 240 x 320 memory
// view with a map, so the fleet, the own moving object and the view
// following run on whatever a client sends. The own object's position, when
// it has one, must lie on the globe.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../tests/graphics/vista_memoria.h"
#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "datums_fuzz.h"
#include "interfaz_muda.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/dialogs/ui.h"
#include "platform/files/registry_store.h"

namespace {

class Visor : public TVisor_LurmaGPS_Comun {
 public:
  explicit Visor(IDC_LurmaGPS* v) : TVisor_LurmaGPS_Comun(v) {}
  bool Cierra_Elemento(TElementoGPS*) override { return true; }
  void Refresca_Ventana() override {}
  void Pinta_Vista(IDC*) override {}
};

struct Entorno {
  Entorno() : ambito(registro), vista(240, 320, TZonaUTM(31, 'T')), visor(&vista) {
    plat::set_ui(&interfaz);
    config.TiempoReal_GravarTrack_MovingMap.Asigna(false);
    config.TiempoReal_CambioMapa_MovingMap.Asigna(0);
    visor.Datos = &documento;
    auto* mapa = new TMapa(&documento.Cjto_Mapas);
    TProyeccion geo;
    geo.Crea_Proyeccion(2);
    TRectCoord r(TPuntoCoord(-180, 85), TPuntoCoord(180, -85));
    r.Normaliza();
    if (mapa->Calibra_Desde_Rectangulo(r, 3600, 1700, &geo)) documento.Cjto_Mapas.Anyade_Mapa(mapa);
    vista.Centra(TPuntoCoord(3, 45), 0.01);
  }
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry ambito;
  InterfazMuda interfaz;
  TConfig config;
  TDatos_LurmaGPS_Pocket documento;
  VistaMemoria vista;
  Visor visor;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  Carga_Datums_Fuzz();
  static Entorno* e = new Entorno;
  size_t inicio = 0;
  for (size_t i = 0; i <= n; ++i) {
    if (i < n && datos[i] != '\n') continue;
    DString linea;
    linea.Copia_N(reinterpret_cast<const char*>(datos + inicio), static_cast<int>(i - inicio));
    e->visor.Procesa_Sentencia_NMEA(linea);
    inicio = i + 1;
  }
  if (TDatosMovilMovingMap* m = e->documento.Flota.Movil_Propio(); m && m->Tiene_Primer_Punto()) {
    const TPuntoCoord p = m->Posicion_Actual();
    if (p.Tiene_Posicion() && !(std::fabs(p.y) <= 90.0 && std::fabs(p.x) <= 360.0)) std::abort();
  }
  return 0;
}
