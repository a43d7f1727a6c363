// The controller's command table: the display switches of the moving map,
// zoom and rotation steps, the moving-object commands, the recent files and
// the transfers to and from the receiver. Every number of the table answers
// true, also those that do nothing; any other number answers false and
// changes nothing, so the caller may try it elsewhere.
#include <cmath>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/Comandos.h"
#include "graphics/IDC_LurmaGPS.h"

namespace {

// A twelfth of pi, 15 degrees in radians: six steps make a quarter turn and 24 a full one.
constexpr double kPaso_Giro = 3.14159265358979323846 / 12;
// The rotation of north up: not 0, so the view is rebuilt turned.
constexpr double kGiro_Norte = 0.01;

// A boolean setting stored with the opposite value.
template <class S>
void Conmuta(S& ajuste) {
  ajuste.Asigna(!ajuste.Valor());
}

// An integer setting: `modo` becomes `otro`, any other value becomes `modo`
// (206: 1 becomes 0, else 1; 216: 3 becomes 0, else 3).
template <class S>
void Alterna(S& ajuste, int modo, int otro) {
  // Commands that share a setting behave like buttons that release one another. With modes 3 and 2
  // and `otro` 0, a value of 2 becomes 3 on the first use of mode 3 and 0 on the second.
  ajuste.Asigna(ajuste.Valor() == modo ? otro : modo);
}

}  // namespace

// Runs the transfer once, before returning, so callers may capture their locals by reference. The
// moving map is resumed only if this call stopped it; one that was idle stays idle.
void TVisor_LurmaGPS_Comun::En_Pausa(const std::function<void()>& transferencia) {
  const bool activo = Para_Moving_Map();
  transferencia();
  if (activo) Reanuda_Moving_Map();
}

bool TVisor_LurmaGPS_Comun::Ejecuta_Comando(int comando) {
  // The view table is tried first, then the moving-object one, and the first that knows the number
  // ends the search. The switch below sees just the numbers both have refused, so a number added
  // to two tables would act in the earlier one.
  if (Ejecuta_Comando_Vista(comando) || Ejecuta_Comando_Movil(comando)) return true;
  switch (comando) {
    case Command_Mapas_Cierra_Todos: Cierra_Mapas(); return true;
    case Command_Mapas_Abre_Mapa_Pantalla: Abre_Mapa_Pantalla(); return true;
    case Command_Mapas_Abre_Mejor_Centro: Abre_Mapa_Centro(3); return true;
    case Command_Mapas_Abre_Mejor_Centro_Solo: Abre_Mapa_Centro(4); return true;
    case Command_Waypoints_Cierra: Cierra_Balizas(nullptr); return true;
    case Command_Waypoints_Guarda: Guarda_Balizas(); return true;
    case Command_Waypoints_Guarda_Como: Guarda_Balizas_Como(); return true;
    case Command_Waypoints_Alturas_Relieves: Alturas_De_Relieves(); return true;
    case Command_Waypoints_Nuevo_Fichero: Nuevas_Balizas(); return true;
    case Command_Waypoints_Cierra_Todos: Cierra_Todas_Balizas(); return true;
    // The answer of the question is not needed, since nothing is closed afterwards.
    case Command_Archivo_Guarda_Cambios: Pregunta_Guardar_Todo(true); return true;
    case Command_Vuelos_Cierra_Todos: Cierra_Vuelos(); return true;
    case Command_Rutas_Cierra_Todas: Cierra_Rutas(); return true;
    case Command_GPS_Envia_Balizas:
      // The test is made outside the lambda, which uses Datos directly. Without a document the
      // moving map is not touched and the command still counts as handled.
      if (Datos) En_Pausa([this] { Datos->Envia_Balizas_Dispositivo(); });
      return true;
    case Command_GPS_Envia_Rutas:
      if (Datos) En_Pausa([this] { Datos->Envia_Rutas_Dispositivo(); });
      return true;
    case Command_GPS_Identifica:
      if (Datos) En_Pausa([this] { Datos->Muestra_Identificacion(); });
      return true;
    case Command_GPS_Ajusta_Reloj: Ajusta_Reloj_GPS(); return true;
    case Command_GPS_Envia_Track:
      if (Datos) En_Pausa([this] { Datos->Envia_Tracks_Dispositivo(); });
      return true;
    default:
      // The ten recent-file commands must keep consecutive numbers: the subtraction turns the
      // first into 1 and the last into 10, the position Abre_Reciente is given.
      if (comando >= Command_Archivo_Reciente_1 && comando <= Command_Archivo_Reciente_10) {
        Abre_Reciente(comando - Command_Archivo_Reciente_1 + 1);
        return true;
      }
      return false;
  }
}

bool TVisor_LurmaGPS_Comun::Ejecuta_Comando_Vista(int comando) {
  // Bound before the command is examined, so Interfaz_Vista must exist for any command that goes
  // through Ejecuta_Comando, even one that has nothing to do with the view.
  IDC_LurmaGPS& vista = *Interfaz_Vista;
  // May be null. The switches then change no setting, but the command still answers true and the
  // refresh or repaint that follows still runs.
  TConfig* c = Config_Global;
  switch (comando) {
    case Command_Vistas_Zoom_Mas:
    case Command_Vistas_Zoom_Menos: Zoom_Comando(comando); return true;
    case Command_Vistas_Vista_Completa: Vista_Completa(); return true;
    case Command_Vistas_Hints_Mapa:
      if (c) Conmuta(c->Windows_Ver_Hints_Mapa);
      Refresca_Ventana();
      return true;
    case Command_Vistas_Mapas_Halftone:
      if (c) Conmuta(c->Mapa_Pintar_mapas_halftone);
      // This setting affects how the maps are drawn, so the view is repainted as well; the hints
      // switch above just refreshes the window.
      Repinta_Vista();
      Refresca_Ventana();
      return true;
    case Command_Vistas_Zoom_200: Zoom_Mapa(2.0); return true;
    case Command_Vistas_Zoom_100: Zoom_Mapa(1.0); return true;
    case Command_Vistas_Zoom_50: Zoom_Mapa(0.5); return true;
    case Command_Vistas_Zoom_25: Zoom_Mapa(0.25); return true;
    case Command_Vistas_Zoom_75: Zoom_Mapa(0.75); return true;
    case Command_Vistas_Ventana_Resumen: return true;
    case Command_Vistas_Vision_Nocturna: Conmuta_Vision_Nocturna(); return true;
    case Command_Vistas_Cursor_Teclas: Conmuta_Cursor(); return true;
    case Command_Vistas_Gira_Izquierda:
    case Command_Vistas_Gira_Derecha:
      // Left adds and right subtracts, so one of each cancels out. The angle is not brought back
      // into a range here: 24 steps to the left leave it a full turn higher.
      vista.rotacion += comando == Command_Vistas_Gira_Izquierda ? kPaso_Giro : -kPaso_Giro;
      // A factor of 1 keeps the scale; the call is there to have the view rebuilt with the new
      // angle.
      vista.Zoom(1.0, nullptr);
      return true;
    case Command_Vistas_Perspectiva: Cambia_Perspectiva(); return true;
    case Command_Mapas_Pinta_Recuadros:
      if (c) Conmuta(c->Mapa_Pintar_RecuadrosMapas);
      Repinta_Vista();
      return true;
    case Command_Mapas_Rota_Orden:
      if (Datos) {
        // With fewer than two maps there is no order to rotate, but the view is adjusted all the
        // same.
        if (Datos->Cjto_Mapas.Num_Mapas() >= 2) Datos->Cjto_Mapas.Rota_Lista_Dibujo();
        Ajusta_Vista_Documento(true, 0);
      }
      return true;
    case Command_Mapas_Transparencia: Conmuta_Transparencia(); return true;
    case Command_Relieves_Rejilla:
      if (c) Conmuta(c->DEM_Pintar_Grid_Todo__DEM);
      Repinta_Vista();
      return true;
    default: return false;
  }
}

bool TVisor_LurmaGPS_Comun::Ejecuta_Comando_Movil(int comando) {
  TConfig* c = Config_Global;
  // Null without a document, and `actual` is then null too. The cases that use the fleet without
  // going through en_actual have to test it themselves.
  TControlFlota* flota = Datos ? &Datos->Flota : nullptr;
  // The commands on the fleet's selected object do nothing without one.
  TDatosMovilMovingMap* actual = flota ? flota->Retorna_Movil_Actual() : nullptr;
  // Hands the fleet, not the object, to the function: the fleet's methods act on its own
  // selection. A non-null `actual` implies a non-null `flota`, so the dereference needs no second
  // test.
  auto en_actual = [&](auto f) {
    if (actual) f(*flota);
  };
  switch (comando) {
    case Command_MovingMap_Graba_Track: Conmuta_Grabacion(); return true;
    case Command_MovingMap_Nuevo_Tramo:
    case Command_MovingMap_Borra_Tramo:
    case Command_MovingMap_Color_Tramo:
    case Command_MovingMap_Grosor_Tramo:
      // The four segment commands share this body, and exactly one of the tests matches. The
      // repaint after it runs even if no object is selected.
      en_actual([comando](TControlFlota& f) {
        if (comando == Command_MovingMap_Nuevo_Tramo) f.Divide_Tramo_Actual();
        if (comando == Command_MovingMap_Borra_Tramo) f.Borra_Tramo_Actual();
        if (comando == Command_MovingMap_Color_Tramo) f.Cambia_Color_Tramo();
        if (comando == Command_MovingMap_Grosor_Tramo) f.Cambia_Grosor_Tramo();
      });
      Repinta_Vista();
      return true;
    case Command_MovingMap_Marca_Baliza_Y_Guarda: Marca_Baliza_Y_Guarda(); return true;
    case Command_MovingMap_Cambio_Mapa_Auto:
    case Command_MovingMap_Cambio_Mapa_Posicion:
      // Both commands write the same setting, Auto as 1 and Posicion as 2, so choosing one
      // replaces the other. From 1, Posicion gives 2, and Posicion again gives 0.
      if (c) Alterna(c->TiempoReal_CambioMapa_MovingMap, comando == Command_MovingMap_Cambio_Mapa_Auto ? 1 : 2, 0);
      Refresca_Ventana();
      return true;
    case Command_MovingMap_Vectores_Vel_Accel:
    case Command_MovingMap_Radio_Giro:
    case Command_MovingMap_Linea_Proa:
      // The nested choice yields a reference to one of the three settings, which Conmuta then
      // changes in place. They must all be of the same type, or the expression would give no
      // setting that can be bound to its parameter.
      if (c)
        Conmuta(comando == Command_MovingMap_Vectores_Vel_Accel ? c->TiempoReal_Mostrar_Vectores_Vel_Accel
                : comando == Command_MovingMap_Radio_Giro       ? c->TiempoReal_Mostrar_Radio_Giro
                                                                : c->TiempoReal_Usar_Linea_Proa);
      Repinta_Vista();
      Refresca_Ventana();
      return true;
    case Command_MovingMap_Baliza_En_GPS:
      // Asks for activity in the fleet rather than for a selected object. If there is no active
      // waypoint list nothing is created, though the repaint still follows.
      if (flota && flota->Hay_Actividad()) {
        if (TBalizas* activas = Datos->Retorna_Balizas_Activas())
          activas->Crea_Baliza(Interfaz_Vista, flota->Posicion_Movil_Actual(), nullptr);
        Repinta_Vista();
      }
      return true;
    case Command_MovingMap_Centro_GPS_Abajo:
    case Command_MovingMap_Centro_GPS_Delante:
      if (c) Alterna(c->TiempoReal_CenterMode_MovingMap, comando == Command_MovingMap_Centro_GPS_Abajo ? 3 : 2, 0);
      Refresca_Ventana();
      return true;
    case Command_MovingMap_Centro_GPS:
    case Command_MovingMap_Mapa_Libre:
      // Assigns a fixed mode instead of alternating, so repeating the command changes nothing.
      // Mapa_Libre stores 0, the same value the two commands above return to.
      if (c) c->TiempoReal_CenterMode_MovingMap.Asigna(comando == Command_MovingMap_Centro_GPS ? 1 : 0);
      Refresca_Ventana();
      return true;
    case Command_MovingMap_Track_Arriba:
      if (c) {
        Conmuta(c->TiempoReal_TrackUp_MovingMap);
        // Tests the value after the switch, so this is the case of track up just turned off: the
        // view goes back to north at once. Turning it on does not rotate anything here.
        if (!c->TiempoReal_TrackUp_MovingMap.Valor()) {
          Interfaz_Vista->rotacion = kGiro_Norte;
          Interfaz_Vista->Zoom(1.0, nullptr);
        }
      }
      return true;
    case Command_MovingMap_Baliza_Anterior:
      // Acts on the selected object, while Siguiente_Baliza goes through Movil_Actual and also
      // checks for the last waypoint.
      if (actual && actual->Siguiendo_Ruta()) actual->Avanza_Baliza(-1);
      return true;
    case Command_MovingMap_Baliza_Siguiente: Siguiente_Baliza(); return true;
    case Command_MovingMap_Linea_Elastica:
      if (c) Conmuta(c->TiempoReal_Elastic_Line);
      Refresca_Ventana();
      return true;
    case Command_MovingMap_Para_Navegacion: Para_Navegacion(); return true;
    case Command_MovingMap_Recalcula_Corte_DEM: Relieve_Posicion_Movil(); return true;
    // Trip meter 1 and 2 are the totals kept in the settings, 3 the trip.
    case Command_MovingMap_Reinicia_Odometro_1:
      en_actual([](TControlFlota& f) { f.Reinicia_Odometro(1); });
      return true;
    case Command_MovingMap_Reinicia_Odometro_2:
      en_actual([](TControlFlota& f) { f.Reinicia_Odometro(2); });
      return true;
    case Command_MovingMap_Reinicia_Odometro_3:
      // The command's number and the argument differ for this one: meter 3 is index 0 in the
      // fleet, while 1 and 2 keep their numbers.
      en_actual([](TControlFlota& f) { f.Reinicia_Odometro(0); });
      return true;
    case Command_MovingMap_Reinicia_Altitud_Maxima:
      en_actual([](TControlFlota& f) { f.Reinicia_Altitud_Maxima(); });
      return true;
    case Command_MovingMap_Reinicia_Velocidad_Maxima:
      en_actual([](TControlFlota& f) { f.Reinicia_Velocidad_Maxima(); });
      return true;
    case Command_MovingMap_Envia_Posiciones:
      // Changes just the stored setting. Comprueba_Envio_Posiciones sets the same one to false
      // when the sender has failed.
      if (c) Conmuta(c->GPRS_GPRS_Sending_Enabled);
      return true;
    case Command_MovingMap_Marca_Casa: Marca_Casa(); return true;
    case Command_MovingMap_Graba_Lineal:
    case Command_MovingMap_Graba_Puntual:
    case Command_MovingMap_Graba_Carretera:
    case Command_MovingMap_Movil_Anterior:
    case Command_MovingMap_Continua_Ruta: return true;
    case Command_MovingMap_Autozoom: Conmuta_Autozoom(); return true;
    case Command_MovingMap_Modo_Carretera: Pon_Modo_Carretera(); return true;
    case Command_Navegacion_Ruta_Corta:
    case Command_Navegacion_Ruta_Rapida:
    case Command_Navegacion_Evita_Autopistas:
    case Command_Navegacion_Evita_Peajes:
    case Command_Navegacion_Evita_Sin_Asfaltar:
    case Command_Navegacion_Evita_Ferries:
    case Command_Navegacion_Evita_Tuneles:
    case Command_Navegacion_Coche:
    case Command_Navegacion_A_Pie: return true;
    case Command_MovingMap_Recentra:
      // Needs the fleet but no selected object, and asks for no repaint itself.
      if (flota) flota->Vista_Libre = false;
      return true;
    case Command_Navegacion_Repite:
      if (actual && actual->Siguiendo_Ruta()) actual->Avisa_Siguiente_Baliza(true);
      return true;
    // Lets Ejecuta_Comando go on to its own switch with this number.
    default: return false;
  }
}
