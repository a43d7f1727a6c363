// The controller's command table: the display switches of the moving map,
// zoom and rotation steps, the moving-object commands, the recent files and
// the transfers to and from the receiver. Every number of the table answers
// true, also those that do nothing; any other number answers false and
// changes nothing, so the caller may try it elsewhere.
#include <cmath>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "graphics/IDC_LurmaGPS.h"

namespace {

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
  ajuste.Asigna(ajuste.Valor() == modo ? otro : modo);
}

}  // namespace

void TVisor_LurmaGPS_Comun::En_Pausa(const std::function<void()>& transferencia) {
  const bool activo = Para_Moving_Map();
  transferencia();
  if (activo) Reanuda_Moving_Map();
}

bool TVisor_LurmaGPS_Comun::Ejecuta_Comando(int comando) {
  if (Ejecuta_Comando_Vista(comando) || Ejecuta_Comando_Movil(comando)) return true;
  switch (comando) {
    case 302: Cierra_Mapas(); return true;
    case 323: Abre_Mapa_Pantalla(); return true;
    case 330: Abre_Mapa_Centro(3); return true;
    case 331: Abre_Mapa_Centro(4); return true;
    case 403: Cierra_Balizas(nullptr); return true;
    case 406: Guarda_Balizas(); return true;
    case 407: Guarda_Balizas_Como(); return true;
    case 412: Alturas_De_Relieves(); return true;
    case 413: Nuevas_Balizas(); return true;
    case 414: Cierra_Todas_Balizas(); return true;
    case 502: Pregunta_Guardar_Todo(true); return true;
    case 709: Cierra_Vuelos(); return true;
    case 806: Cierra_Rutas(); return true;
    case 1005:
      if (Datos) En_Pausa([this] { Datos->Envia_Balizas_Dispositivo(); });
      return true;
    case 1006:
      if (Datos) En_Pausa([this] { Datos->Envia_Rutas_Dispositivo(); });
      return true;
    case 1010:
      if (Datos) En_Pausa([this] { Datos->Muestra_Identificacion(); });
      return true;
    case 1012: Ajusta_Reloj_GPS(); return true;
    case 1014:
      if (Datos) En_Pausa([this] { Datos->Envia_Tracks_Dispositivo(); });
      return true;
    default:
      if (comando >= 510 && comando <= 519) {
        Abre_Reciente(comando - 509);
        return true;
      }
      return false;
  }
}

bool TVisor_LurmaGPS_Comun::Ejecuta_Comando_Vista(int comando) {
  IDC_LurmaGPS& vista = *Interfaz_Vista;
  TConfig* c = Config_Global;
  switch (comando) {
    case 101:
    case 102: Zoom_Comando(comando); return true;
    case 106: Vista_Completa(); return true;
    case 107:
      if (c) Conmuta(c->Windows_Ver_Hints_Mapa);
      Refresca_Ventana();
      return true;
    case 117:
      if (c) Conmuta(c->Mapa_Pintar_mapas_halftone);
      Repinta_Vista();
      Refresca_Ventana();
      return true;
    case 119: Zoom_Mapa(2.0); return true;
    case 120: Zoom_Mapa(1.0); return true;
    case 121: Zoom_Mapa(0.5); return true;
    case 122: Zoom_Mapa(0.25); return true;
    case 124: Zoom_Mapa(0.75); return true;
    case 127: return true;
    case 129: Conmuta_Vision_Nocturna(); return true;
    case 130: Conmuta_Cursor(); return true;
    case 145:
    case 146:
      vista.rotacion += comando == 145 ? kPaso_Giro : -kPaso_Giro;
      vista.Zoom(1.0, nullptr);
      return true;
    case 269: Cambia_Perspectiva(); return true;
    case 329:
      if (c) Conmuta(c->Mapa_Pintar_RecuadrosMapas);
      Repinta_Vista();
      return true;
    case 333:
      if (Datos) {
        if (Datos->Cjto_Mapas.Num_Mapas() >= 2) Datos->Cjto_Mapas.Rota_Lista_Dibujo();
        Ajusta_Vista_Documento(true, 0);
      }
      return true;
    case 335: Conmuta_Transparencia(); return true;
    case 652:
      if (c) Conmuta(c->DEM_Pintar_Grid_Todo__DEM);
      Repinta_Vista();
      return true;
    default: return false;
  }
}

bool TVisor_LurmaGPS_Comun::Ejecuta_Comando_Movil(int comando) {
  TConfig* c = Config_Global;
  TControlFlota* flota = Datos ? &Datos->Flota : nullptr;
  // The commands on the fleet's selected object do nothing without one.
  TDatosMovilMovingMap* actual = flota ? flota->Retorna_Movil_Actual() : nullptr;
  auto en_actual = [&](auto f) {
    if (actual) f(*flota);
  };
  switch (comando) {
    case 202: Conmuta_Grabacion(); return true;
    case 203:
    case 204:
    case 209:
    case 210:
      en_actual([comando](TControlFlota& f) {
        if (comando == 203) f.Divide_Tramo_Actual();
        if (comando == 204) f.Borra_Tramo_Actual();
        if (comando == 209) f.Cambia_Color_Tramo();
        if (comando == 210) f.Cambia_Grosor_Tramo();
      });
      Repinta_Vista();
      return true;
    case 205: Marca_Baliza_Y_Guarda(); return true;
    case 206:
    case 231:
      if (c) Alterna(c->TiempoReal_CambioMapa_MovingMap, comando == 206 ? 1 : 2, 0);
      Refresca_Ventana();
      return true;
    case 213:
    case 220:
    case 222:
      if (c) Conmuta(comando == 213 ? c->TiempoReal_Mostrar_Vectores_Vel_Accel
                                    : comando == 220 ? c->TiempoReal_Mostrar_Radio_Giro : c->TiempoReal_Usar_Linea_Proa);
      Repinta_Vista();
      Refresca_Ventana();
      return true;
    case 215:
      if (flota && flota->Hay_Actividad()) {
        if (TBalizas* activas = Datos->Retorna_Balizas_Activas())
          activas->Crea_Baliza(Interfaz_Vista, flota->Posicion_Movil_Actual(), nullptr);
        Repinta_Vista();
      }
      return true;
    case 216:
    case 217:
      if (c) Alterna(c->TiempoReal_CenterMode_MovingMap, comando == 216 ? 3 : 2, 0);
      Refresca_Ventana();
      return true;
    case 218:
    case 219:
      if (c) c->TiempoReal_CenterMode_MovingMap.Asigna(comando == 218 ? 1 : 0);
      Refresca_Ventana();
      return true;
    case 221:
      if (c) {
        Conmuta(c->TiempoReal_TrackUp_MovingMap);
        if (!c->TiempoReal_TrackUp_MovingMap.Valor()) {
          Interfaz_Vista->rotacion = kGiro_Norte;
          Interfaz_Vista->Zoom(1.0, nullptr);
        }
      }
      return true;
    case 224:
      if (actual && actual->Siguiendo_Ruta()) actual->Avanza_Baliza(-1);
      return true;
    case 225: Siguiente_Baliza(); return true;
    case 226:
      if (c) Conmuta(c->TiempoReal_Elastic_Line);
      Refresca_Ventana();
      return true;
    case 235: Para_Navegacion(); return true;
    case 236: Relieve_Posicion_Movil(); return true;
    // Trip meter 1 and 2 are the totals kept in the settings, 3 the trip.
    case 238: en_actual([](TControlFlota& f) { f.Reinicia_Odometro(1); }); return true;
    case 239: en_actual([](TControlFlota& f) { f.Reinicia_Odometro(2); }); return true;
    case 2515: en_actual([](TControlFlota& f) { f.Reinicia_Odometro(0); }); return true;
    case 245: en_actual([](TControlFlota& f) { f.Reinicia_Altitud_Maxima(); }); return true;
    case 246: en_actual([](TControlFlota& f) { f.Reinicia_Velocidad_Maxima(); }); return true;
    case 260:
      if (c) Conmuta(c->GPRS_GPRS_Sending_Enabled);
      return true;
    case 263: Marca_Casa(); return true;
    case 265: case 266: case 267: case 271: case 277: return true;
    case 270: Conmuta_Autozoom(); return true;
    case 276: Pon_Modo_Carretera(); return true;
    case 2501: case 2502: case 2503: case 2504: case 2505: case 2506: case 2507: case 2510: case 2511:
      return true;
    case 2512:
      if (flota) flota->Vista_Libre = false;
      return true;
    case 2514:
      if (actual && actual->Siguiendo_Ruta()) actual->Avisa_Siguiente_Baliza(true);
      return true;
    default: return false;
  }
}
