// The state of a command number now: kind, checked, available, enabled.
#include <atomic>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "app/visor/Catalogo_Comandos.h"
#include "app/visor/TValoresAplicacion.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/Comandos.h"
#include "elements/TBalizas.h"
#include "gps/TListaProtocolos.h"

namespace {

// The installed reader, or null for Navegacion_Por_Defecto. It is atomic so that it can be
// exchanged while another thread evaluates a command.
std::atomic<TLectorNavegacionMovil> Lector_Navegacion{nullptr};

// What a moving object follows, from its own members (until the navigation
// work installs its reader).
void Navegacion_Por_Defecto(TDatosMovilMovingMap& movil, TEstadoNavegacionMovil& estado) {
  // With nothing followed the state keeps its initial values. The progress stays at 0.0 and
  // Antes_Ultimo_Tramo at false, so under this reader a followed route enables the
  // previous-waypoint command but not the next-waypoint one.
  if (TElementoGPS* e = movil.Elemento_Seguido) {
    estado.Sigue_Ruta = e->Tipo == ELEMENTO_RUTA;
    estado.Sigue_Track = e->Tipo == ELEMENTO_TRACK;
  }
}

// The values one evaluation reads, each asked at most once.
class TContexto {
 public:
  // A null application is replaced by the context's own fijos_, so the queries need no null test.
  // The pointer then aims inside this object, and a copied context would still point into the
  // first one; keep it a local of one evaluation.
  TContexto(const TValoresAplicacion* aplicacion, TDatos_LurmaGPS* documento)
      : app_(aplicacion ? aplicacion : &fijos_), doc_(documento) {}

  const TValoresAplicacion& App() const { return *app_; }
  TDatos_LurmaGPS* Doc() const { return doc_; }

  // Like the other document queries here, answers false or 0 without a document, so the cases of
  // the switch can call it untested.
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
    // With no selection the answer is true. Flags of 18 (16 + 2) give false, flags of 15 give
    // true.
    TElementoGPS* s = app_->Elemento_Seleccionado();
    return !s || (s->Flags & 16u) == 0;
  }
  // Without a configuration the simple-file mode counts as off, which leaves the file commands
  // available.
  bool SF() { return Config_Global && Config_Global->AutoOpen_Simple_File_Mode.Valor(); }
  // The document's map mode: only the handheld document has one.
  int32_t Modo_Mapa_Documento() {
    // The cast gives null both for a null document and for one of another type. The 0 returned
    // then matches none of the modes the switch compares with (1, 15 and 16).
    auto* pocket = dynamic_cast<TDatos_LurmaGPS_Pocket*>(doc_);
    return pocket ? pocket->Modo_Mapa : 0;
  }
  int Mapas_Visibles() { return doc_ ? doc_->Cjto_Mapas.Num_Mapas_Visibles() : 0; }
  bool Hay_Mapa_Vectorial() { return doc_ && doc_->Cjto_Mapas.Hay_Mapa_Vectorial(); }
  // True as soon as one map carries the mark, because it negates "all without mark"; the null test
  // stays outside the negation so that no document means no mark.
  bool Hay_Marca_Fuente_Vectorial() { return doc_ && !doc_->Cjto_Mapas.Todos_Sin_Marca(); }
  int Tracks() {
    if (!doc_) return 0;
    // The count is read under the document's list lock, which is released on return; the result
    // may be out of date by the time the caller uses it.
    TBloqueo bloqueo(doc_->Cerrojo_Listas);
    return doc_->Vuelos.Tracks.Numero();
  }
  int Rutas() { return doc_ ? doc_->Rutas.Rutas.Numero() : 0; }
  // The active waypoint file has a name or a waypoint.
  bool Balizas_Activas_Con_Datos() {
    if (!doc_) return false;
    TBalizas* f = doc_->Retorna_Balizas_Activas();
    // A named file counts even with no waypoints, and so does an unnamed one that has some.
    return f && (!f->Ruta.Es_Vacia() || f->Balizas.Numero() > 0);
  }
  bool Primer_Fichero_Con_Balizas() {
    // The list must be known to hold a file before element 0 is asked for. Later files are not
    // looked at, so an empty first file gives false whatever follows it.
    if (!doc_ || doc_->Ficheros_Balizas.Ficheros.Numero() == 0) return false;
    TBalizas* f = doc_->Ficheros_Balizas.Ficheros.Puntero(0);
    return f && f->Balizas.Numero() > 0;
  }
  // The protocol of port profile 0 (P); null when there is none.
  TProtocolo* P() {
    // A separate mark is needed because null is a valid answer: testing p_ alone would ask the
    // list again each time there is no protocol. It is set before the question, so the list is
    // asked once per context.
    if (!p_leido_) {
      p_leido_ = true;
      p_ = Lista_Protocolos.Numero() > 0 ? Lista_Protocolos.Retorna_Protocolo_Puerto(0) : nullptr;
    }
    return p_;
  }
  bool Perfil_1_Con_Posicion() {
    // The order matters: the configuration is tested before its ports are read, and the profile
    // must exist and the list hold something before a protocol is asked for.
    if (!Config_Global || !Config_Global->Puertos.Existe_Puerto(1) || Lista_Protocolos.Numero() == 0) return false;
    TProtocolo* p = Lista_Protocolos.Retorna_Protocolo_Puerto(1);
    return p && p->Puede_Posicion_Actual();
  }
  // The navigation of the fleet's selected moving object; false without one.
  bool Navegacion(TEstadoNavegacionMovil& estado) {
    if (!doc_) return false;
    TDatosMovilMovingMap* m = doc_->Flota.Retorna_Movil_Actual();
    if (!m) return false;
    // The pointer is loaded once into a local, so the null test and the call use the same reader
    // even if another is installed in between. On the false returns above, the caller's state is
    // left as it was.
    TLectorNavegacionMovil lector = Lector_Navegacion.load();
    (lector ? lector : &Navegacion_Por_Defecto)(*m, estado);
    return true;
  }

 private:
  // Declared before app_, which may take its address in the constructor.
  TValoresAplicacionFijos fijos_;
  const TValoresAplicacion* app_;
  TDatos_LurmaGPS* doc_;
  TProtocolo* p_ = nullptr;
  // Tells "not asked yet" from "asked, and there is none"; see P.
  bool p_leido_ = false;
};

// Callers must have tested the configuration first, which Estado_Comando does through its config
// flag.
TConfig& Config() { return *Config_Global; }

// Numbers that element popups list but that nothing here runs (or, for the
// message to a moving object, that sends nothing): never available, so the
// popups, which leave unavailable commands out, show no item that does
// nothing.
constexpr int32_t kSinEfecto[] = {Command_Popup_Zoom_Flota,
                                  Command_Popup_Envia_SMS,
                                  Command_Mapas_Informacion,
                                  Command_Mapas_338,
                                  Command_Mapas_367,
                                  Command_Waypoints_Edita,
                                  Command_Waypoints_Create_Database,
                                  Command_Waypoints_Vista_3D,
                                  Command_Popup_Abre_Enlace,
                                  Command_Relieves_Colores,
                                  Command_Rutas_Inserta_Baliza,
                                  Command_Rutas_Despegue_Meta,
                                  Command_Popup_Rutas_Tools_Cancular_Combustible,
                                  Command_Windows_Ventanas,
                                  Command_Windows_Quita};

// A plain scan is enough for so short a list, and it lets the rows stand in no particular order.
bool Sin_Efecto(int32_t comando) {
  for (int32_t c : kSinEfecto)
    if (c == comando) return true;
  return false;
}

}  // namespace

// The exchange installs and returns in one step, so a caller can put the previous reader back
// later without losing one installed meanwhile.
TLectorNavegacionMovil Pon_Lector_Navegacion_Movil(TLectorNavegacionMovil lector) {
  return Lector_Navegacion.exchange(lector);
}

// Sets the four outputs to defaults, lets the command's case change those it has a rule for, and
// finally withdraws the commands in kSinEfecto. A case that leaves an output alone therefore
// relies on the default, and the caller's earlier values never show through.
void Estado_Comando(int32_t comando, int32_t& tipo, bool& marcado, bool& disponible, bool& habilitado,
                    const TValoresAplicacion* aplicacion, TDatos_LurmaGPS* documento, int32_t) {
  // The defaults describe a plain item: kind 1, unchecked, available and enabled. They must be
  // written before the switch, as many cases change just one of them.
  tipo = 1;
  marcado = false;
  disponible = true;
  habilitado = true;
  // Lives for this call, so the protocol it remembers is not carried over to the next evaluation.
  TContexto c(aplicacion, documento);
  const TValoresAplicacion& app = c.App();
  // Settings read without a configuration object keep the defaults.
  const bool config = Config_Global != nullptr;
  // Turns a protocol's capability into availability. With no protocol for profile 0 nothing is
  // written and the command stays available. The parameter is generic so that each case can pass
  // its own lambda.
  auto protocolo = [&](auto pregunta) {
    if (TProtocolo* p = c.P()) disponible = pregunta(*p);
  };
  // Declared outside the switch because several cases share it and a jump to a later label may not
  // cross its initialisation. It starts with everything off, which is what a failed Navegacion
  // leaves.
  TEstadoNavegacionMovil nav;

  switch (comando) {
    case Command_Vistas_Zoom_Mas:
    case Command_Vistas_Zoom_Menos:
    case Command_Vistas_Combo:
    case Command_Vistas_Pide_Rotacion:
    case Command_Archivo_Imprime_Mapa:
    case Command_Archivo_Imprime:
    case Command_Mapa3D_Vista_DEM:
      // These commands are known and still get kind 0, so kind 0 alone does not tell an unknown
      // number from a known one.
      tipo = 0;
      habilitado = c.V();
      break;
    case Command_Vistas_Modo_Seleccion:
    case Command_Vistas_Modo_Desplaza:
    case Command_Vistas_Modo_Mide:
    case Command_Vistas_Pincel_DEMS:
    case Command_Vistas_Modo_Gira:
    case Command_Vistas_Giro2D_MouseX: {
      // The view modes are paired by hand because they do not run on without a gap: 1 is followed
      // by 3. If the view is in mode 2, none of the six commands is checked.
      static constexpr struct {
        int32_t comando, modo;
      } kModos[] = {{Command_Vistas_Modo_Seleccion, 0}, {Command_Vistas_Modo_Desplaza, 1},
                    {Command_Vistas_Modo_Mide, 3},      {Command_Vistas_Pincel_DEMS, 4},
                    {Command_Vistas_Modo_Gira, 5},      {Command_Vistas_Giro2D_MouseX, 6}};
      for (const auto& m : kModos)
        if (m.comando == comando) marcado = app.Modo_Vista() == m.modo;
      habilitado = c.V();
      break;
    }
    case Command_Vistas_Vista_Completa:
      // The one command with kind 2.
      tipo = 2;
      habilitado = c.V();
      break;
    case Command_Vistas_Hints_Mapa:
      if (config) marcado = Config().Windows_Ver_Hints_Mapa.Valor();
      break;
    case Command_Vistas_Lupa:
      // The mark shows the saved setting even while the view is not ready; only the enabled state
      // follows the view.
      if (config) marcado = Config().Vistas_Ver_Vista_Lupa.Valor();
      habilitado = c.V();
      break;
    case Command_Vistas_Miniatura:
      if (config) marcado = Config().Vistas_Ver_Mapa_Miniatura.Valor();
      habilitado = c.V();
      break;
    case Command_Vistas_Mapas_Halftone:
      if (config) marcado = Config().Mapa_Pintar_mapas_halftone.Valor();
      break;
    case Command_Vistas_Zoom_200:
    case Command_Vistas_Zoom_100:
    case Command_Vistas_Zoom_50:
    case Command_Vistas_Zoom_25:
    case Command_Vistas_Zoom_75: habilitado = c.V(); break;
    case Command_Vistas_Pantalla_Completa: marcado = app.Interruptor(128); break;
    case Command_Vistas_Vision_Nocturna:
      if (config) marcado = Config().Windows_Vision_Nocturna.Valor();
      break;
    case Command_Vistas_Menu_Siguiente_Toque:
    // The command's own number is the key of its switch, so the two cases share one line.
    case Command_Mapas_Todos_Alterna: marcado = app.Interruptor(comando); break;
    case Command_Ayuda_Envia_Informe:
    case Command_LibroVuelo_Opciones:
    // Only availability is withdrawn: the enabled output keeps its default of true, so a caller
    // must look at both.
    case Command_Ayuda_Competicion: disponible = false; break;
    case Command_MovingMap_Activa_GPS:
    case Command_MovingMap_Activa_GPS_Silencio:
      marcado = c.Canal(0);
      // Without a protocol the command stays enabled, unlike the channel 1 command below, which
      // Perfil_1_Con_Posicion disables in that case.
      if (TProtocolo* p = c.P()) habilitado = p->Puede_Posicion_Actual();
      break;
    case Command_MovingMap_Activa_Amigos:
      marcado = c.Canal(1);
      habilitado = c.Perfil_1_Con_Posicion();
      break;
    case Command_MovingMap_Graba_Track:
      // The mark and the enabled state are independent: recording can show as checked while the
      // fleet has no activity and the command is disabled.
      if (documento) marcado = documento->Flota.Grabando();
      habilitado = c.Actividad();
      break;
    case Command_MovingMap_Nuevo_Tramo:
    case Command_MovingMap_Marca_Baliza_Y_Guarda:
    case Command_MovingMap_Color_Tramo:
    case Command_MovingMap_Grosor_Tramo:
    case Command_MovingMap_Baliza_En_Posicion:
    case Command_MovingMap_Graba_Puntual:
      tipo = 0;
      habilitado = c.Movil_Con_Posicion();
      break;
    case Command_MovingMap_Cambio_Mapa_Auto:
    case Command_MovingMap_Cambio_Mapa_Posicion:
      if (config)
        marcado =
            Config().TiempoReal_CambioMapa_MovingMap.Valor() == (comando == Command_MovingMap_Cambio_Mapa_Auto ? 1 : 2);
      break;
    case Command_MovingMap_Anillo_Variable:
    case Command_MovingMap_Anillo_Fijo:
    case Command_MovingMap_Vectores_Vel_Accel:
    case Command_MovingMap_Linea_Elastica:
      if (config) {
        TConfig& k = Config();
        // The last arm takes whatever the first three did not match. A command added to this group
        // needs an arm of its own, or it would show the elastic line's setting.
        marcado = comando == Command_MovingMap_Anillo_Variable      ? k.TiempoReal_Usar_Anillo_Variable.Valor()
                  : comando == Command_MovingMap_Anillo_Fijo        ? k.TiempoReal_Usar_Anillo_Fijo.Valor()
                  : comando == Command_MovingMap_Vectores_Vel_Accel ? k.TiempoReal_Mostrar_Vectores_Vel_Accel.Valor()
                                                                    : k.TiempoReal_Elastic_Line.Valor();
      }
      habilitado = c.Actividad();
      break;
    case Command_MovingMap_Centro_GPS_Abajo:
    case Command_MovingMap_Centro_GPS_Delante:
    case Command_MovingMap_Centro_GPS:
    case Command_MovingMap_Mapa_Libre:
      // The mode is the distance below Command_MovingMap_Mapa_Libre: that command stands for mode
      // 0 and the one numbered just below it for mode 1. Renumbering one of the four would change
      // which mode it shows.
      if (config) marcado = Config().TiempoReal_CenterMode_MovingMap.Valor() == Command_MovingMap_Mapa_Libre - comando;
      break;
    case Command_MovingMap_Radio_Giro:
      if (config) marcado = Config().TiempoReal_Mostrar_Radio_Giro.Valor();
      break;
    case Command_MovingMap_Track_Arriba:
      if (config) marcado = Config().TiempoReal_TrackUp_MovingMap.Valor();
      break;
    case Command_MovingMap_Linea_Proa:
      if (config) marcado = Config().TiempoReal_Usar_Linea_Proa.Valor();
      break;
    // Checked whatever the settings or the document hold.
    case Command_MovingMap_Panel_Datos: marcado = true; break;
    case Command_MovingMap_Baliza_Anterior:
      tipo = 0;
      // Following a track is enough to show the command, but enabling it needs a route whose
      // progress has started. A progress of 0.0 counts as started, a negative one does not.
      if (c.Navegacion(nav)) {
        disponible = nav.Sigue_Ruta || nav.Sigue_Track;
        habilitado = nav.Sigue_Ruta && nav.Progreso >= 0.0;
      } else {
        disponible = habilitado = false;
      }
      break;
    case Command_MovingMap_Baliza_Siguiente:
      // The same rule with another limit: on the last leg there is no next waypoint to go to, so
      // the command is shown but disabled. The kind stays 1 here, while the previous-waypoint case
      // sets 0.
      if (c.Navegacion(nav)) {
        disponible = nav.Sigue_Ruta || nav.Sigue_Track;
        habilitado = nav.Sigue_Ruta && nav.Antes_Ultimo_Tramo;
      } else {
        disponible = habilitado = false;
      }
      break;
    case Command_MovingMap_Ir_A_Baliza:
    case Command_MovingMap_Sigue_Ruta:
    case Command_MovingMap_Movil_Anterior:
    case Command_MovingMap_Carrera:
    case Command_MovingMap_Propiedades_Movil:
    case Command_MovingMap_Track_Movil:
    case Command_MovingMap_Ruta_Hasta_Aqui:
    case Command_Mapas_325:
    case Command_Navegacion_Navegacion: tipo = 0; break;
    case Command_MovingMap_Log_NMEA:
      if (config) marcado = Config().Registra_NMEA.load();
      break;
    case Command_MovingMap_Para_Navegacion:
    case Command_MovingMap_Continua_Ruta:
    case Command_Navegacion_Repite:
      tipo = 0;
      // Navegacion must stand first: it fills nav, and without a moving object the rest is not
      // evaluated and the command is disabled.
      habilitado = c.Navegacion(nav) && (nav.Sigue_Ruta || nav.Sigue_Track);
      break;
    case Command_MovingMap_Alterna_Difusion:
    case Command_MovingMap_Sistema_ZRK:
    case Command_MovingMap_Elige_Canal_Difusion: marcado = c.Canal(2); break;
    // The opposite of the mark above: broadcasting can be started only while channel 2 is not
    // active.
    case Command_MovingMap_Empieza_Difusion: habilitado = !c.Canal(2); break;
    case Command_MovingMap_Envia_Posiciones:
      if (config) marcado = Config().GPRS_GPRS_Sending_Enabled.Valor();
      break;
    case Command_MovingMap_Marca_Casa:
      tipo = 0;
      habilitado = c.Actividad();
      break;
    case Command_MovingMap_Graba_Lineal:
    case Command_MovingMap_Graba_Carretera:
      // The mark comes from the selected object's switches, so without one it stays false.
      // Enabling asks a different question, whether the fleet has an object with a position.
      if (c.Navegacion(nav))
        marcado = comando == Command_MovingMap_Graba_Lineal ? nav.Interruptor_265 : nav.Interruptor_267;
      habilitado = c.Movil_Con_Posicion();
      break;
    case Command_Vistas_Perspectiva: {
      const double a = app.Angulo_Vista();
      // Angles within 0.0001 of zero count as flat, and then switch 269 decides. An angle of 0.5
      // is checked at once; 0.00005 is checked only with the switch on; -0.5 is unchecked even
      // with it on.
      marcado = a > 0.0001 || (a >= -0.0001 && app.Interruptor(269));
      break;
    }
    case Command_MovingMap_Autozoom:
      if (config) marcado = Config().TiempoReal_Autozoom_MovingMap.Valor();
      break;
    case Command_MovingMap_Modo_Carretera:
      // The setting is a number, and a value other than 0 sets the mark.
      if (config) marcado = Config().TiempoReal_XX_OffRoadOnRoadMode.Valor() != 0;
      break;
    case Command_Mapas_Cierra_Todos:
    case Command_Mapas_Propiedades:
    case Command_Mapas_Propiedades_Mapa:
      tipo = 0;
      habilitado = c.Mapas() > 0;
      break;
    case Command_Mapas_307:
    case Command_Mapas_317: habilitado = c.Mapas() > 0; break;
    case Command_Mapas_314:
    case Command_Mapas_321:
    case Command_Mapas_Abre_Mapa_Pantalla:
    case Command_Mapas_Abre_Indice_Centro:
    case Command_Mapas_Abre_Mejor_Centro:
    case Command_Mapas_Abre_Mejor_Centro_Solo:
    case Command_Rutas_Nueva: habilitado = c.V(); break;
    case Command_Mapas_Recarga: disponible = habilitado = false; break;
    case Command_Mapas_318:
    case Command_Mapas_Capas_Vectoriales_Menu:
      // The mark comes from the application's value and the enabled state from the document's
      // maps, so the command can be checked and disabled together.
      marcado = app.Valor_Capas_Vectoriales() != 0;
      habilitado = c.Hay_Mapa_Vectorial();
      break;
    case Command_Mapas_Capas_Vectoriales:
    case Command_Mapas_Capas_Vectoriales_Mapa:
      tipo = 0;
      // Map mode 16 exists only in the handheld document; with another document the mode reads as
      // 0 and the command stays available.
      disponible = c.Modo_Mapa_Documento() != 16;
      habilitado = c.Hay_Mapa_Vectorial();
      break;
    case Command_Mapas_Pinta_Recuadros:
      if (config) marcado = Config().Mapa_Pintar_RecuadrosMapas.Valor();
      break;
    case Command_Mapas_339:
      // Tied to the setting that Command_Mapas_Pinta_Recuadros shows: switching the frames off
      // hides this command instead of disabling it. Without a configuration it stays available.
      if (config) disponible = Config().Mapa_Pintar_RecuadrosMapas.Valor();
      break;
    case Command_Mapas_Rota_Orden:
    case Command_Mapas_334:
    case Command_Mapas_Transparencia:
    case Command_Mapas_Al_Final:
    // Reordering needs at least two maps in the drawing list. The next two groups also ask for
    // two, but count the open maps and the visible maps.
    case Command_Mapas_Al_Principio: habilitado = c.Mapas_Dibujo() > 1; break;
    case Command_Mapas_Muestra_Mapa: habilitado = c.Mapas() > 1; break;
    case Command_Mapas_Factor_Escala:
    case Command_Mapas_Transparentes: habilitado = c.Mapas_Visibles() > 1; break;
    case Command_Mapas_Mueve:
    // Two conditions at once: a map must be open, and the selection must be absent or lack the
    // flag bit that W tests.
    case Command_Mapas_Desplaza: habilitado = c.Mapas() > 0 && c.W(); break;
    case Command_Waypoints_Nivel_Zoom:
      if (config) marcado = Config().Ignora_Escalas.load();
      break;
    case Command_Waypoints_Abre:
    case Command_Vuelos_Abre:
    case Command_Vuelos_Importa:
    case Command_Vuelos_Cierra:
    case Command_Vuelos_Guarda:
    case Command_Vuelos_Guarda_Como:
    case Command_Vuelos_Renombra:
    // In simple-file mode these commands are withdrawn, not just disabled.
    case Command_Vuelos_Cierra_Otros: disponible = !c.SF(); break;
    case Command_Waypoints_Cierra:
    case Command_Waypoints_Edita:
    case Command_Waypoints_Guarda:
    case Command_Waypoints_Guarda_Como:
    case Command_Waypoints_Envia_PC:
    case Command_Waypoints_Alturas_Relieves:
      // For Command_Waypoints_Edita this result does not last: it is also in kSinEfecto, so the
      // test after the switch makes it unavailable.
      disponible = !c.SF();
      habilitado = c.Balizas_Activas_Con_Datos();
      break;
    case Command_Waypoints_Nuevo_Fichero:
      // The configuration test leads because the setting is read through it. Here a missing
      // configuration makes the command unavailable, where most settings just leave the default.
      disponible = config && Config().Balizas_Multiples_WaypointFiles.Valor() && !c.SF();
      break;
    case Command_Waypoints_Cierra_Todos:
      disponible = config && Config().Balizas_Multiples_WaypointFiles.Valor() && !c.SF();
      // Judged by the first file alone: if that one is empty the command is disabled, even when a
      // later file holds waypoints.
      habilitado = c.Primer_Fichero_Con_Balizas();
      break;
    case Command_Archivo_Guarda_Cambios:
    case Command_Archivo_Cierra_Todo:
      tipo = 0;
      disponible = !c.SF();
      // The null test must come first; with no document there is nothing to save or close, and the
      // command is disabled.
      habilitado = documento && !documento->Documento_Vacio();
      break;
    case Command_Archivo_Reciente_1:
    case Command_Archivo_Reciente_2:
    case Command_Archivo_Reciente_3:
    case Command_Archivo_Reciente_4:
    case Command_Archivo_Reciente_5:
    case Command_Archivo_Reciente_6:
    case Command_Archivo_Reciente_7:
    case Command_Archivo_Reciente_8:
    case Command_Archivo_Reciente_9:
    case Command_Archivo_Reciente_10:
      // The list counts from 0, so Reciente_1 asks for entry 0. The ten command numbers must stay
      // consecutive for Reciente_10 to reach entry 9.
      disponible = config && Config().Ficheros_Recientes.Existe(comando - Command_Archivo_Reciente_1);
      break;
    case Command_Mapa3D_Panomir:
      tipo = 0;
      disponible = false;
      habilitado = c.V();
      break;
    case Command_Relieves_Rejilla:
      if (config) marcado = Config().DEM_Pintar_Grid_Todo__DEM.Valor();
      break;
    case Command_Relieves_Altitud_Aqui:
    case Command_Relieves_Corta:
    case Command_Relieves_Crea_Curvas: habilitado = c.W(); break;
    case Command_Vuelos_Reproduce:
    case Command_Vuelos_Pausa:
    case Command_Vuelos_Para:
    case Command_Vuelos_Retrocede:
    case Command_Vuelos_Avance_Rapido: {
      // The playback modes are 1 to 5. Rewind and fast forward are set by hand to 4 and 5; the
      // rest count from Command_Vuelos_Reproduce, which gives 1, and the number after it 2.
      const int32_t modo = comando == Command_Vuelos_Retrocede       ? 4
                           : comando == Command_Vuelos_Avance_Rapido ? 5
                                                                     : comando - Command_Vuelos_Reproduce + 1;
      marcado = app.Modo_Operacion() == modo;
      // Replay is hidden while a real GPS is active, and with no tracks it is shown but disabled.
      disponible = !c.GPS_Real();
      habilitado = c.Tracks() > 0;
      break;
    }
    case Command_Vuelos_Reproduce_Atras:
    case Command_Vuelos_Para_Reproduccion:
      tipo = 0;
      disponible = !c.GPS_Real();
      habilitado = c.Tracks() > 0;
      break;
    case Command_Vuelos_Cierra_Todos:
      disponible = !c.SF();
      habilitado = c.Tracks() > 0;
      break;
    case Command_Vuelos_Puntos_Error:
      if (config) marcado = Config().Tracks_Ignore_Error_Points2.Valor();
      habilitado = c.Tracks() > 0;
      break;
    case Command_Vuelos_Envia_GPS: {
      TProtocolo* p = c.P();
      // Without a protocol this command is disabled. Command_GPS_Envia_Track asks the same
      // capability but changes availability instead, and stays available without a protocol.
      habilitado = p && p->Puede_Enviar_Track();
      break;
    }
    case Command_Vuelos_Reproduce_Desde_Punto: habilitado = !c.GPS_Real(); break;
    case Command_Rutas_Herramienta: disponible = app.Herramienta_Ruta(); break;
    case Command_Rutas_Cierra_Todas: habilitado = c.Rutas() > 0; break;
    case Command_GPS_Descarga_Tracks:
      tipo = 0;
      // The capability decides whether the command is shown; the enabled state is not touched in
      // this group.
      protocolo([](TProtocolo& p) { return p.Puede_Descargar_Tracks(); });
      break;
    case Command_GPS_Descarga_Balizas:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Descargar_Balizas(); });
      break;
    case Command_GPS_Descarga_Rutas:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Descargar_Rutas(); });
      break;
    case Command_GPS_Envia_Balizas:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Enviar_Balizas(); });
      break;
    case Command_GPS_Envia_Rutas:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Enviar_Rutas(); });
      break;
    case Command_GPS_Identifica:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Identificar(); });
      break;
    case Command_GPS_Apaga:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Comando_1011(0); });
      break;
    case Command_GPS_Ajusta_Reloj:
      tipo = 0;
      // Setting the clock depends on whether the protocol can be asked for a position, not on a
      // capability of its own.
      protocolo([](TProtocolo& p) { return p.Puede_Pedir_Posicion(); });
      break;
    case Command_GPS_Envia_Track:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Enviar_Track(); });
      break;
    case Command_GPS_Borra_Tracks:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Borrar_Tracks(); });
      break;
    case Command_GPS_Borra_Balizas:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Borrar_Balizas(); });
      break;
    case Command_GPS_Borra_Rutas:
      tipo = 0;
      protocolo([](TProtocolo& p) { return p.Puede_Borrar_Rutas(); });
      break;
    case Command_GPS_Pon_Nombre: protocolo([](TProtocolo& p) { return p.Puede_Poner_Nombre(); }); break;
    case Command_GPS_Ajustes: protocolo([](TProtocolo& p) { return p.Puede_Comando_1020(); }); break;
    case Command_Listas_1806:
      marcado = c.Modo_Mapa_Documento() == 15;
      // The view must be ready, and a single map with the vector source mark is enough to disable
      // the command.
      habilitado = c.V() && !c.Hay_Marca_Fuente_Vectorial();
      break;
    // Needs the mode that the command above shows as checked, so it is disabled with a document
    // that is not the handheld one.
    case Command_Listas_1807: habilitado = c.V() && c.Modo_Mapa_Documento() == 15; break;
    case Command_Lapiz_Crea_Balizas:
      marcado = c.Modo_Mapa_Documento() == 1;
      habilitado = c.V();
      break;
    case Command_Edicion_Corta:
    case Command_Edicion_Pega: habilitado = app.Elemento_Seleccionado() != nullptr; break;
    case Command_Graficas_Eje_X_Distancia:
    case Command_Graficas_Eje_X_Tiempo:
      if (config)
        marcado = Config().Graficas_ParamX_Graficas.Valor() == (comando == Command_Graficas_Eje_X_Distancia ? 1 : 0);
      break;
    case Command_Navegacion_Ruta_Corta:
    case Command_Navegacion_Ruta_Rapida:
      // The offset from the first command is the setting's value: the shortest route is 0, and the
      // fastest is 1 while its number comes next.
      if (config) marcado = Config().Rutas_Algorithm_Shortest_Route.Valor() == comando - Command_Navegacion_Ruta_Corta;
      break;
    case Command_Navegacion_Evita_Autopistas:
    case Command_Navegacion_Evita_Peajes:
    case Command_Navegacion_Evita_Sin_Asfaltar:
    case Command_Navegacion_Evita_Ferries:
    case Command_Navegacion_Evita_Tuneles: {
      // The option bit of each command, indexed by its distance from
      // Command_Navegacion_Evita_Autopistas, so the five numbers must stay within 0 to 4 of it.
      // The bits are not in ascending order: offset 2 tests 16 and offset 3 tests 8. A setting of
      // 18 (16 + 2) checks offsets 1 and 2.
      static constexpr int32_t kBits[] = {1, 2, 16, 8, 64};
      if (config)
        marcado =
            (Config().Rutas_Params_Shortest_Route.Valor() & kBits[comando - Command_Navegacion_Evita_Autopistas]) != 0;
      break;
    }
    case Command_Navegacion_Coche:
    case Command_Navegacion_A_Pie:
      // The vehicle type counts from 1, hence the addition: the car is 1, and the number after it
      // 2.
      if (config) marcado = Config().TiempoReal_Vehicle_Type.Valor() == comando - Command_Navegacion_Coche + 1;
      break;
    // Both must hold, the application's option and activity in the fleet; otherwise the command is
    // left out, not disabled.
    case Command_MovingMap_Recentra: disponible = app.Opcion_Recentrar() && c.Actividad(); break;
    case Command_MovingMap_Lista_1:
    case Command_MovingMap_Lista_2:
    case Command_MovingMap_Lista_3:
      // The index must stay within 0 to 2, so the three numbers have to be consecutive from
      // Command_MovingMap_Lista_1.
      if (c.Navegacion(nav)) marcado = nav.Lista[comando - Command_MovingMap_Lista_1];
      break;
    // Known, with every default.
    case Command_MovingMap_Amigos_En_Mapa:
    case Command_Mapas_Refresca_Indice:
    case Command_Mapas_Busca_Aqui:
    case Command_Relieves_Altitud_Terreno:
    case Command_Relieves_Altura_Sobre_Terreno:
    case Command_Relieves_Colores:
    case Command_Vuelos_Opciones:
    case Command_Rutas_Despegue_Meta:
    case Command_GPS_Descarga_Almanaque:
    case Command_GPS_Envia_Almanaque:
    case Command_GPS_Envia_Fecha:
    case Command_Listas_1801:
    case Command_Listas_1802:
    case Command_Listas_1803:
    case Command_Listas_1804:
    case Command_Listas_1805:
    case Command_Listas_1808:
    case Command_Listas_1809:
    case Command_Edicion_Selecciona_Todo:
    case Command_LibroVuelo_Estadisticas:
    case Command_Fotos_Enlaza:
    case Command_Fotos_Fotos:
    case Command_Fotos_Siguiente:
    case Command_Fotos_Anterior:
    case Command_Fotos_Lista:
    // These labels do nothing except keep their numbers away from the default branch, which would
    // give them kind 0 instead of 1.
    case Command_Video_Graba: break;
    default:
      // An unknown number still comes out available and enabled; the kind is the one output that
      // changes.
      tipo = 0;
      break;
  }
  // Must follow the switch, because cases such as Command_Waypoints_Edita write the availability
  // themselves. The kind, the mark and the enabled state stay as the case left them.
  if (Sin_Efecto(comando)) disponible = false;
}
