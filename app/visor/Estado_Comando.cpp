// The state of a command number now: kind, checked, available, enabled.
#include <atomic>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "app/visor/Catalogo_Comandos.h"
#include "app/visor/TValoresAplicacion.h"
#include "base/ajustes/TConfig.h"
#include "elements/TBalizas.h"
#include "gps/TListaProtocolos.h"

namespace {

std::atomic<TLectorNavegacionMovil> Lector_Navegacion{nullptr};

// What a moving object follows, from its own members (until the navigation
// work installs its reader).
void Navegacion_Por_Defecto(TDatosMovilMovingMap& movil, TEstadoNavegacionMovil& estado) {
  if (TElementoGPS* e = movil.Elemento_Seguido) {
    estado.Sigue_Ruta = e->Tipo == ELEMENTO_RUTA;
    estado.Sigue_Track = e->Tipo == ELEMENTO_TRACK;
  }
}

// The values one evaluation reads, each asked at most once.
class TContexto {
 public:
  TContexto(const TValoresAplicacion* aplicacion, TDatos_LurmaGPS* documento)
      : app_(aplicacion ? aplicacion : &fijos_), doc_(documento) {}

  const TValoresAplicacion& App() const { return *app_; }
  TDatos_LurmaGPS* Doc() const { return doc_; }

  bool Actividad() { return doc_ && doc_->Flota.Hay_Actividad(); }
  bool Movil_Con_Posicion() { return doc_ && doc_->Flota.Hay_Movil_Con_Posicion(); }
  bool GPS_Real() { return doc_ && doc_->Flota.GPS_Real_Activo(); }
  bool Canal(int n) { return doc_ && doc_->Flota.Canal_Activo(n); }
  int Mapas() { return doc_ ? doc_->Cjto_Mapas.Num_Mapas() : 0; }
  int Mapas_Dibujo() { return doc_ ? doc_->Cjto_Mapas.Lista_Dibujo.Numero() : 0; }
  // V: the view is ready and shows something.
  bool V() { return app_->Vista_Preparada() && (Actividad() || Mapas() > 0); }
  // W: no selection, or one without flag bit value 16.
  bool W() {
    TElementoGPS* s = app_->Elemento_Seleccionado();
    return !s || (s->Flags & 16u) == 0;
  }
  bool SF() { return Config_Global && Config_Global->AutoOpen_Simple_File_Mode.Valor(); }
  // The document's map mode: only the handheld document has one.
  int32_t Modo_Mapa_Documento() {
    auto* pocket = dynamic_cast<TDatos_LurmaGPS_Pocket*>(doc_);
    return pocket ? pocket->Modo_Mapa : 0;
  }
  int Mapas_Visibles() { return doc_ ? doc_->Cjto_Mapas.Num_Mapas_Visibles() : 0; }
  bool Hay_Mapa_Vectorial() { return doc_ && doc_->Cjto_Mapas.Hay_Mapa_Vectorial(); }
  bool Hay_Marca_Fuente_Vectorial() { return doc_ && !doc_->Cjto_Mapas.Todos_Sin_Marca(); }
  int Tracks() {
    if (!doc_) return 0;
    TBloqueo bloqueo(doc_->Cerrojo_Listas);
    return doc_->Vuelos.Tracks.Numero();
  }
  int Rutas() { return doc_ ? doc_->Rutas.Rutas.Numero() : 0; }
  // The active waypoint file has a name or a waypoint.
  bool Balizas_Activas_Con_Datos() {
    if (!doc_) return false;
    TBalizas* f = doc_->Retorna_Balizas_Activas();
    return f && (!f->Ruta.Es_Vacia() || f->Balizas.Numero() > 0);
  }
  bool Primer_Fichero_Con_Balizas() {
    if (!doc_ || doc_->Ficheros_Balizas.Ficheros.Numero() == 0) return false;
    TBalizas* f = doc_->Ficheros_Balizas.Ficheros.Puntero(0);
    return f && f->Balizas.Numero() > 0;
  }
  // The protocol of port profile 0 (P); null when there is none.
  TProtocolo* P() {
    if (!p_leido_) {
      p_leido_ = true;
      p_ = Lista_Protocolos.Numero() > 0 ? Lista_Protocolos.Retorna_Protocolo_Puerto(0) : nullptr;
    }
    return p_;
  }
  bool Perfil_1_Con_Posicion() {
    if (!Config_Global || !Config_Global->Puertos.Existe_Puerto(1) || Lista_Protocolos.Numero() == 0) return false;
    TProtocolo* p = Lista_Protocolos.Retorna_Protocolo_Puerto(1);
    return p && p->Puede_Posicion_Actual();
  }
  // The navigation of the fleet's selected moving object; false without one.
  bool Navegacion(TEstadoNavegacionMovil& estado) {
    if (!doc_) return false;
    TDatosMovilMovingMap* m = doc_->Flota.Retorna_Movil_Actual();
    if (!m) return false;
    TLectorNavegacionMovil lector = Lector_Navegacion.load();
    (lector ? lector : &Navegacion_Por_Defecto)(*m, estado);
    return true;
  }

 private:
  TValoresAplicacionFijos fijos_;
  const TValoresAplicacion* app_;
  TDatos_LurmaGPS* doc_;
  TProtocolo* p_ = nullptr;
  bool p_leido_ = false;
};

TConfig& Config() { return *Config_Global; }

}  // namespace

TLectorNavegacionMovil Pon_Lector_Navegacion_Movil(TLectorNavegacionMovil lector) {
  return Lector_Navegacion.exchange(lector);
}

void Estado_Comando(int32_t comando, int32_t& tipo, bool& marcado, bool& disponible, bool& habilitado,
                    const TValoresAplicacion* aplicacion, TDatos_LurmaGPS* documento, int32_t) {
  tipo = 1;
  marcado = false;
  disponible = true;
  habilitado = true;
  TContexto c(aplicacion, documento);
  const TValoresAplicacion& app = c.App();
  // Settings read without a configuration object keep the defaults.
  const bool config = Config_Global != nullptr;
  auto protocolo = [&](auto pregunta) {
    if (TProtocolo* p = c.P()) disponible = pregunta(*p);
  };
  TEstadoNavegacionMovil nav;

  switch (comando) {
    case 101: case 102: case 111: case 116: case 504: case 505: case 550:
      tipo = 0;
      habilitado = c.V();
      break;
    case 104: case 105: case 110: case 138: case 142: case 144: {
      static constexpr struct { int32_t comando, modo; } kModos[] = {{104, 0}, {105, 1}, {110, 3},
                                                                     {138, 4}, {142, 5}, {144, 6}};
      for (const auto& m : kModos)
        if (m.comando == comando) marcado = app.Modo_Vista() == m.modo;
      habilitado = c.V();
      break;
    }
    case 106:
      tipo = 2;
      habilitado = c.V();
      break;
    case 107:
      if (config) marcado = Config().Windows_Ver_Hints_Mapa.Valor();
      break;
    case 108:
      if (config) marcado = Config().Vistas_Ver_Vista_Lupa.Valor();
      habilitado = c.V();
      break;
    case 109:
      if (config) marcado = Config().Vistas_Ver_Mapa_Miniatura.Valor();
      habilitado = c.V();
      break;
    case 117:
      if (config) marcado = Config().Mapa_Pintar_mapas_halftone.Valor();
      break;
    case 119: case 120: case 121: case 122: case 124:
      habilitado = c.V();
      break;
    case 128:
      marcado = app.Interruptor(128);
      break;
    case 129:
      if (config) marcado = Config().Windows_Vision_Nocturna.Valor();
      break;
    case 143: case 343:
      marcado = app.Interruptor(comando);
      break;
    case 152: case 1502: case 1507:
      disponible = false;
      break;
    case 201: case 237:
      marcado = c.Canal(0);
      if (TProtocolo* p = c.P()) habilitado = p->Puede_Posicion_Actual();
      break;
    case 242:
      marcado = c.Canal(1);
      habilitado = c.Perfil_1_Con_Posicion();
      break;
    case 202:
      if (documento) marcado = documento->Flota.Grabando();
      habilitado = c.Actividad();
      break;
    case 203: case 205: case 209: case 210: case 229: case 266:
      tipo = 0;
      habilitado = c.Movil_Con_Posicion();
      break;
    case 206: case 231:
      if (config) marcado = Config().TiempoReal_CambioMapa_MovingMap.Valor() == (comando == 206 ? 1 : 2);
      break;
    case 211: case 212: case 213: case 226:
      if (config) {
        TConfig& k = Config();
        marcado = comando == 211   ? k.TiempoReal_Usar_Anillo_Variable.Valor()
                  : comando == 212 ? k.TiempoReal_Usar_Anillo_Fijo.Valor()
                  : comando == 213 ? k.TiempoReal_Mostrar_Vectores_Vel_Accel.Valor()
                                   : k.TiempoReal_Elastic_Line.Valor();
      }
      habilitado = c.Actividad();
      break;
    case 216: case 217: case 218: case 219:
      if (config) marcado = Config().TiempoReal_CenterMode_MovingMap.Valor() == 219 - comando;
      break;
    case 220:
      if (config) marcado = Config().TiempoReal_Mostrar_Radio_Giro.Valor();
      break;
    case 221:
      if (config) marcado = Config().TiempoReal_TrackUp_MovingMap.Valor();
      break;
    case 222:
      if (config) marcado = Config().TiempoReal_Usar_Linea_Proa.Valor();
      break;
    case 223:
      marcado = true;
      break;
    case 224:
      tipo = 0;
      if (c.Navegacion(nav)) {
        disponible = nav.Sigue_Ruta || nav.Sigue_Track;
        habilitado = nav.Sigue_Ruta && nav.Progreso >= 0.0;
      } else {
        disponible = habilitado = false;
      }
      break;
    case 225:
      if (c.Navegacion(nav)) {
        disponible = nav.Sigue_Ruta || nav.Sigue_Track;
        habilitado = nav.Sigue_Ruta && nav.Antes_Ultimo_Tramo;
      } else {
        disponible = habilitado = false;
      }
      break;
    case 227: case 228: case 271: case 272: case 273: case 274: case 275: case 325: case 2508:
      tipo = 0;
      break;
    case 233:
      if (config) marcado = Config().Registra_NMEA.load();
      break;
    case 235: case 277: case 2514:
      tipo = 0;
      habilitado = c.Navegacion(nav) && (nav.Sigue_Ruta || nav.Sigue_Track);
      break;
    case 251: case 252: case 258:
      marcado = c.Canal(2);
      break;
    case 253:
      habilitado = !c.Canal(2);
      break;
    case 260:
      if (config) marcado = Config().GPRS_GPRS_Sending_Enabled.Valor();
      break;
    case 263:
      tipo = 0;
      habilitado = c.Actividad();
      break;
    case 265: case 267:
      if (c.Navegacion(nav)) marcado = comando == 265 ? nav.Interruptor_265 : nav.Interruptor_267;
      habilitado = c.Movil_Con_Posicion();
      break;
    case 269: {
      const double a = app.Angulo_Vista();
      marcado = a > 0.0001 || (a >= -0.0001 && app.Interruptor(269));
      break;
    }
    case 270:
      if (config) marcado = Config().TiempoReal_Autozoom_MovingMap.Valor();
      break;
    case 276:
      if (config) marcado = Config().TiempoReal_XX_OffRoadOnRoadMode.Valor() != 0;
      break;
    case 302: case 304: case 354:
      tipo = 0;
      habilitado = c.Mapas() > 0;
      break;
    case 307: case 317:
      habilitado = c.Mapas() > 0;
      break;
    case 314: case 321: case 323: case 327: case 330: case 331: case 803:
      habilitado = c.V();
      break;
    case 316:
      disponible = habilitado = false;
      break;
    case 318: case 362:
      marcado = app.Valor_Capas_Vectoriales() != 0;
      habilitado = c.Hay_Mapa_Vectorial();
      break;
    case 322: case 364:
      tipo = 0;
      disponible = c.Modo_Mapa_Documento() != 16;
      habilitado = c.Hay_Mapa_Vectorial();
      break;
    case 329:
      if (config) marcado = Config().Mapa_Pintar_RecuadrosMapas.Valor();
      break;
    case 339:
      if (config) disponible = Config().Mapa_Pintar_RecuadrosMapas.Valor();
      break;
    case 333: case 334: case 335: case 357: case 358:
      habilitado = c.Mapas_Dibujo() > 1;
      break;
    case 355:
      habilitado = c.Mapas() > 1;
      break;
    case 356: case 363:
      habilitado = c.Mapas_Visibles() > 1;
      break;
    case 359: case 365:
      habilitado = c.Mapas() > 0 && c.W();
      break;
    case 401:
      if (config) marcado = Config().Ignora_Escalas.load();
      break;
    case 402: case 701: case 720: case 750: case 752: case 753: case 759: case 786:
      disponible = !c.SF();
      break;
    case 403: case 404: case 406: case 407: case 410: case 412:
      disponible = !c.SF();
      habilitado = c.Balizas_Activas_Con_Datos();
      break;
    case 413:
      disponible = config && Config().Balizas_Multiples_WaypointFiles.Valor() && !c.SF();
      break;
    case 414:
      disponible = config && Config().Balizas_Multiples_WaypointFiles.Valor() && !c.SF();
      habilitado = c.Primer_Fichero_Con_Balizas();
      break;
    case 502: case 503:
      tipo = 0;
      disponible = !c.SF();
      habilitado = documento && !documento->Documento_Vacio();
      break;
    case 510: case 511: case 512: case 513: case 514: case 515: case 516: case 517: case 518: case 519:
      disponible = config && Config().Ficheros_Recientes.Existe(comando - 510);
      break;
    case 551:
      tipo = 0;
      disponible = false;
      habilitado = c.V();
      break;
    case 652:
      if (config) marcado = Config().DEM_Pintar_Grid_Todo__DEM.Valor();
      break;
    case 658: case 659: case 661:
      habilitado = c.W();
      break;
    case 706: case 707: case 708: case 714: case 715: {
      const int32_t modo = comando == 714 ? 4 : comando == 715 ? 5 : comando - 705;
      marcado = app.Modo_Operacion() == modo;
      disponible = !c.GPS_Real();
      habilitado = c.Tracks() > 0;
      break;
    }
    case 716: case 717:
      tipo = 0;
      disponible = !c.GPS_Real();
      habilitado = c.Tracks() > 0;
      break;
    case 709:
      disponible = !c.SF();
      habilitado = c.Tracks() > 0;
      break;
    case 710:
      if (config) marcado = Config().Tracks_Ignore_Error_Points2.Valor();
      habilitado = c.Tracks() > 0;
      break;
    case 756: {
      TProtocolo* p = c.P();
      habilitado = p && p->Puede_Enviar_Track();
      break;
    }
    case 761:
      habilitado = !c.GPS_Real();
      break;
    case 805:
      disponible = app.Herramienta_Ruta();
      break;
    case 806:
      habilitado = c.Rutas() > 0;
      break;
    case 1001: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Descargar_Tracks(); }); break;
    case 1002: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Descargar_Balizas(); }); break;
    case 1003: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Descargar_Rutas(); }); break;
    case 1005: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Enviar_Balizas(); }); break;
    case 1006: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Enviar_Rutas(); }); break;
    case 1010: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Identificar(); }); break;
    case 1011: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Comando_1011(0); }); break;
    case 1012: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Pedir_Posicion(); }); break;
    case 1014: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Enviar_Track(); }); break;
    case 1015: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Borrar_Tracks(); }); break;
    case 1016: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Borrar_Balizas(); }); break;
    case 1017: tipo = 0; protocolo([](TProtocolo& p) { return p.Puede_Borrar_Rutas(); }); break;
    case 1018: protocolo([](TProtocolo& p) { return p.Puede_Poner_Nombre(); }); break;
    case 1020: protocolo([](TProtocolo& p) { return p.Puede_Comando_1020(); }); break;
    case 1806:
      marcado = c.Modo_Mapa_Documento() == 15;
      habilitado = c.V() && !c.Hay_Marca_Fuente_Vectorial();
      break;
    case 1807:
      habilitado = c.V() && c.Modo_Mapa_Documento() == 15;
      break;
    case 1904:
      marcado = c.Modo_Mapa_Documento() == 1;
      habilitado = c.V();
      break;
    case 1906: case 1907:
      habilitado = app.Elemento_Seleccionado() != nullptr;
      break;
    case 2101: case 2102:
      if (config) marcado = Config().Graficas_ParamX_Graficas.Valor() == (comando == 2101 ? 1 : 0);
      break;
    case 2501: case 2502:
      if (config) marcado = Config().Rutas_Algorithm_Shortest_Route.Valor() == comando - 2501;
      break;
    case 2503: case 2504: case 2505: case 2506: case 2507: {
      static constexpr int32_t kBits[] = {1, 2, 16, 8, 64};
      if (config) marcado = (Config().Rutas_Params_Shortest_Route.Valor() & kBits[comando - 2503]) != 0;
      break;
    }
    case 2510: case 2511:
      if (config) marcado = Config().TiempoReal_Vehicle_Type.Valor() == comando - 2509;
      break;
    case 2512:
      disponible = app.Opcion_Recentrar() && c.Actividad();
      break;
    case 2516: case 2517: case 2518:
      if (c.Navegacion(nav)) marcado = nav.Lista[comando - 2516];
      break;
    // Known, with every default.
    case 247: case 366: case 369: case 603: case 604: case 605: case 763: case 862: case 1007: case 1008:
    case 1009: case 1801: case 1802: case 1803: case 1804: case 1805: case 1808: case 1809: case 1908:
    case 1510: case 2301: case 2302: case 2303: case 2304: case 2351: case 2357:
      break;
    default:
      tipo = 0;
      break;
  }
}
