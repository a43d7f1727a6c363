// The controller's side of the moving map, on the interface thread: the
// reader's notices (message 5202), the followed object's new positions
// (map choice, rotation, keeping the position in view, DEMs around it,
// waypoint announcements) and NMEA sentences handed over as text.
#include <atomic>
#include <cmath>

#include "app/documento/Ganchos_Shell.h"
#include "app/documento/Procesos_Lentos.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/movil/TThreadPitidos.h"
#include "app/movil/TThreadTiempoReal.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/TFitxCont.h"
#include "gps/TMensajeNMEA.h"
#include "graphics/IDC_LurmaGPS.h"
#include "platform/dialogs/ui.h"
#include "platform/sound/sound.h"

namespace {

// True while MsgTiempoReal runs. It only reports: a nested entry is logged and then handled like
// any other.
std::atomic<bool> Reentrada_Tiempo_Real{false};

constexpr double kSegundosParadaDesconexion = 180.0;
constexpr double kPi = 3.14159265358979323846;

// Reads a setting through f, or gives the default while there is no global configuration. The
// default takes the type that f returns, and the decltype evaluates nothing, so the null pointer
// is not followed there.
template <class F>
auto Ajuste(F f, decltype(f(*Config_Global)) defecto) {
  return Config_Global ? f(*Config_Global) : defecto;
}

// The step number is the last value of the caller's paso before the exception, so the log tells
// which stretch failed: "... Nuevo_Punto_Moving_Map 2" means that it happened while the fix was
// being added to the moving object.
void Registra_Fallo(const char* donde, int paso) {
  DString linea = "catch(...) en TVisor_LurmaGPS_Comun::";
  linea += donde;
  linea += " ";
  linea += paso;
  Registra_Global(linea);
  plat::sound_output().beep();
}

// The sentence type of a sentence text ("$GPGSV,..." -> "GSV").
DString Tipo_Sentencia(const DString& texto) {
  const char* s = texto.Cadena();
  const char* inicio = strchr(s, '$');
  // At least five characters must follow the '$': two for the talker and three for the type, which
  // stand at offsets 3 to 5. Text before the '$' is skipped; a shorter sentence gives an empty
  // type.
  if (!inicio || strlen(inicio) < 6) return DString();
  DString tipo;
  for (int i = 3; i < 6; ++i) tipo += inicio[i];
  return tipo;
}

// Applies one parsed sentence to the fix; true when the fix changed.
bool Aplica_Sentencia(const TMensajeNMEA& m, TDatosGPSActual& fix, const DString& anterior) {
  // The text comes from no configured port, so the readers that want a port profile share one
  // default profile, built on the first call.
  static const TConfigPuerto perfil;
  const DString& tipo = m.Tipo;
  if (tipo.Compara("GGA") == 0) return m.Lee_GGA(fix, perfil);
  if (tipo.Compara("RMC") == 0) return m.Lee_RMC(fix, perfil);
  if (tipo.Compara("GLL") == 0) return m.Lee_GLL(fix, perfil);
  if (tipo.Compara("GGAM") == 0) return m.Lee_GGAM(fix, perfil);
  if (tipo.Compara("VTG") == 0) return m.Lee_VTG(fix);
  if (tipo.Compara("HDT") == 0) return m.Lee_HDT(fix);
  if (tipo.Compara("DBT") == 0) return m.Lee_DBT(fix);
  if (tipo.Compara("MTW") == 0) return m.Lee_MTW(fix);
  if (tipo.Compara("VHW") == 0) return m.Lee_VHW(fix);
  if (tipo.Compara("VWR") == 0) return m.Lee_VWR(fix);
  if (tipo.Compara("VWT") == 0) return m.Lee_VWT(fix);
  // GSV and GSA can come as several sentences in a row, so their readers are told whether the
  // previous sentence had the same type. Both count as a change whatever was read.
  if (tipo.Compara("GSV") == 0) {
    m.Lee_GSV(fix, anterior.Compara("GSV") == 0);
    return true;
  }
  if (tipo.Compara("GSA") == 0) {
    m.Lee_GSA(fix, anterior.Compara("GSA") == 0);
    return true;
  }
  // For an unhandled type the caller still stores the fix, but no moving object is touched.
  return false;
}

}  // namespace

// Type 4 handles new positions and type 1 a receiver error; any other type only gets the check of
// position sending. The result can be 1 only for type 4 in the foreground. Exceptions end here,
// with a log line and result 0.
int TVisor_LurmaGPS_Comun::MsgTiempoReal(int tipo, intptr_t datos) {
  if (Reentrada_Tiempo_Real.exchange(true)) Registra_Global("Reentra en TVisor_LurmaGPS_Comun::MsgTiempoReal");
  int resultado = 0;
  int paso = 0;
  try {
    paso = 1;
    Comprueba_Envio_Posiciones();
    if (tipo == 4) {
      // The fleet marks positions to geocode on the reader threads; the
      // addresses are asked here, whatever the window's state.
      paso = 2;
      if (Datos) Datos->Flota.Geocodifica_Pendientes();
      // A recorded track that could not be saved: told once, on this thread.
      if (Datos)
        for (const DString& aviso : Datos->Flota.Toma_Avisos_Guardado())
          Datos->Muestra_Mensaje(aviso.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbIconStop);
      paso = 3;
      if (En_Primer_Plano()) resultado = Procesa_Punto_Seguido() ? 1 : 0;
    } else if (tipo == 1) {
      paso = 4;
      // The reader's record is read as a copy under its lock; any other
      // record is the caller's own.
      TErrorTiempoReal error;
      // datos is either the address of the reader's shared record, which another thread may be
      // writing, or a pointer to a TErrorTiempoReal. With 0 the default-built record is used.
      if (datos == Direccion_Error_Tiempo_Real())
        error = Copia_Error_Tiempo_Real();
      else if (datos)
        error = *reinterpret_cast<const TErrorTiempoReal*>(datos);
      DString texto;
      // Profiles count from 0 but are shown from 1: profile 1 gives "GPS #2 " before the error
      // text, while profile 0 gets no prefix.
      if (error.Perfil != 0) {
        texto = "GPS #";
        texto += error.Perfil + 1;
        texto += " ";
      }
      if (error.Perfil >= 0 && error.Perfil <= 9) texto += error.Texto;
      paso = 5;
      // The channel is stopped before the repaint and the message, so both come when it has
      // already been told to stop.
      if (Datos) Datos->Flota.Para_Canal(error.Perfil);
      Refresca_Ventana();
      Repinta_Vista();
      Pitidos().Sonido_Estado_GPS(5);
      if (!texto.Es_Vacia() && Datos)
        Datos->Muestra_Mensaje(texto.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbIconStop);
    }
  } catch (...) {
    DString linea = "catch(...) en  TVisor_LurmaGPSPocket::MsgTiempoReal ";
    // The type is logged as an unsigned 32-bit number: -1 would appear as 4294967295.
    linea += static_cast<int64_t>(static_cast<uint32_t>(tipo));
    linea += " ";
    linea += static_cast<int64_t>(datos);
    linea += " ";
    linea += paso;
    Registra_Global(linea);
    plat::sound_output().beep();
    resultado = 0;
  }
  // Stands after the catch so that a failed message also clears the flag.
  Reentrada_Tiempo_Real = false;
  return resultado;
}

bool TVisor_LurmaGPS_Comun::Procesa_Punto_Seguido() {
  if (!Datos) return false;
  // A negative index means that no moving object is waiting for a repaint; the view is then
  // repainted as a whole, unless the fix is valid and Vista_Vacia says there is nothing to show.
  const int indice = Datos->Flota.Indice_Movil_A_Repintar();
  if (indice >= 0) {
    Repaint_Nuevo_Punto_Moving_Map(indice, true, true);
    return true;
  }
  if (Datos->Flota.Dato_Actual().Posicion_Valida && Vista_Vacia()) return false;
  Repinta_Vista();
  return true;
}

bool TVisor_LurmaGPS_Comun::Nuevo_Punto_Moving_Map(int indice, uint32_t /*palabra*/, bool actualiza, bool repinta) {
  int paso = 0;
  try {
    if (!Datos) return false;
    paso = 1;
    Datos->Flota.Marca_Hora_Dato();
    TDatosMovilMovingMap* movil = Datos->Flota.Movil(indice);
    if (!movil) return false;
    paso = 2;
    // The fix is added even when no repaint is wanted; repinta only decides whether the change
    // counts in the result.
    bool cambia = movil->Anyade(actualiza, Datos->Flota.Dato_Actual());
    if (!repinta) cambia = false;
    paso = 3;
    if (Repaint_Nuevo_Punto_Moving_Map(indice, repinta, repinta) != 0) return true;
    return cambia;
  } catch (...) {
    Registra_Fallo("Nuevo_Punto_Moving_Map", paso);
    return false;
  }
}

// Returns 1 when it stops early because a point is being marked or the object is not the one the
// view follows, and 0 otherwise, also after the full treatment. Its steps start at 5, above those
// of Nuevo_Punto_Moving_Map.
int TVisor_LurmaGPS_Comun::Repaint_Nuevo_Punto_Moving_Map(int indice, bool repinta, bool fuerza_repintado,
                                                         uint8_t /*byte*/) {
  int paso = 5;
  try {
    if (Marcando_Punto()) return 1;
    if (!Datos) return 0;
    TControlFlota& flota = Datos->Flota;
    TDatosMovilMovingMap* movil = flota.Movil(indice);
    if (!movil) return 0;
    const TPuntoCoord posicion = movil->Posicion_Actual();
    const TValoresMovil valores = movil->Lee_Valores();

    // Automatic disconnection after 180 s stopped on battery (own receiver only).
    paso = 6;
    if (indice == 0) {
      // The stop time is noted at the first stopped fix and kept until the object moves. Time
      // spent on mains power counts too: after four minutes stopped, unplugging leads to
      // disconnection at the next fix.
      if (!valores.Parado) {
        Parada_Conocida = false;
      } else if (!Parada_Conocida) {
        Hora_Parada.Ahora();
        Parada_Conocida = true;
      }
      if (valores.Parado && Parada_Conocida && Ajuste([](TConfig& c) { return c.TiempoReal_DisconectGPSwhenStop.Valor(); }, false) &&
          flota.GPS_Real_Activo()) {
        bool en_red = true;
        int32_t porcentaje = 0;
        TTempsUTC ahora;
        ahora.Ahora();
        if (Estado_Bateria(Estado_Bateria_Global, en_red, porcentaje) && !en_red &&
            ahora.Segundos_Desde_1970() - Hora_Parada.Segundos_Desde_1970() > kSegundosParadaDesconexion) {
          // Forgetting the stop makes the count start afresh; otherwise each further stopped fix
          // would ask for the disconnection again.
          Parada_Conocida = false;
          GPS_Desconectado();
          return 0;
        }
      }
    }

    paso = 7;
    TCjtoCharts& mapas = Datos->Cjto_Mapas;
    // Noted before the fit, which may give the view a blank map of its own.
    const bool vacio = mapas.Num_Mapas() == 0;
    if (vacio) {
      Ajusta_Vista_Documento(true, 0);
      Refresca_Ventana();
    }

    paso = 8;
    // Map choice, rotation, centring and waypoint announcements belong to the followed object
    // alone. Other objects, or a view the user has freed, get at most a repaint.
    if (indice != flota.Indice_Movil_Actual() || flota.Vista_Libre.load()) {
      if (repinta) Repinta_Vista();
      return 1;
    }

    paso = 9;
    if (Datos->Indice_Mapas && Datos->Indice_Mapas->Num_DEMs() > 0) Carga_Relieve_Posicion(posicion);

    // Rotation: track up only in the centring modes 2 and 3.
    paso = 10;
    IDC_LurmaGPS& vista = *Interfaz_Vista;
    const int modo = Ajuste([](TConfig& c) { return c.TiempoReal_CenterMode_MovingMap.Valor(); }, 2);
    const bool arriba_rumbo =
        Ajuste([](TConfig& c) { return c.TiempoReal_TrackUp_MovingMap.Valor(); }, true) && (modo == 2 || modo == 3);
    bool cambiada = false;
    if (mapas.Num_Mapas() > 0) {
      // Headings are in radians. fmod keeps the sign, so -π/2 stays negative and the next line
      // turns it into 3π/2; the heading handed on is never negative. Without track up it is 0.
      double rumbo = arriba_rumbo ? std::fmod(valores.Rumbo, 2 * kPi) : 0.0;
      if (rumbo < 0) rumbo += 2 * kPi;
      double rotacion = 0;
      if (mapas.Rotacion_Vista(rumbo, movil->Estado_Rotacion, vista, rotacion)) {
        vista.rotacion = rotacion;
        vista.Zoom(1.0, nullptr);
        cambiada = true;
      }
    }

    paso = 11;
    const TRectIG rect = vista.Retorna_Rect();
    TPuntoIG s;
    // Taken after the rotation, which changes where the position falls on the screen.
    vista.Coord_a_Pixel(posicion, s);
    if (modo == 2 && !arriba_rumbo) {
      const TPuntoIG c = rect.Centro();
      TPuntoCoord centro, derecha, arriba;
      if (vista.Pixel_a_Coord(c, centro) && vista.Pixel_a_Coord(TPuntoIG(rect.right, c.y), derecha) &&
          vista.Pixel_a_Coord(TPuntoIG(c.x, rect.top), arriba)) {
        // Looks ahead by three quarters of the shorter way from the centre to an edge: with 400 to
        // the right edge and 240 to the top, d is 180. The point to keep centred is then the
        // extrapolated position; if a pixel does not convert, it stays the real one.
        const double d = 0.75 * std::min(centro.Distancia(derecha, 0), centro.Distancia(arriba, 0));
        vista.Coord_a_Pixel(movil->Posicion_Extrapolada(d), s);
      }
    }

    // Automatic map change.
    paso = 12;
    const int cambio = Ajuste([](TConfig& c) { return c.TiempoReal_CambioMapa_MovingMap.Valor(); }, 1);
    // With no maps open a map is sought even if automatic change is off or a slow job is running;
    // otherwise both conditions must allow it.
    if (vacio || (cambio != 0 && !Hay_Proceso_Lento())) {
      // Measured before the new map changes the view. It is 0 without a projection, which skips
      // the rescaling below.
      const double metros_antes = vista.Retorna_Proyeccion() ? Metros_Pixel_Vista() : 0;
      if (Elige_Mapa_Automatico(posicion, 2, 1, nullptr, cambio)) {
        vista.rotacion = 0;
        if (vacio) {
          // The opened map keeps the scale the view had.
          const double ahora = Metros_Pixel_Vista();
          // A view at 10 metres per pixel whose new map opens at 5 is zoomed by a factor of 2.
          if (metros_antes > 0 && ahora > 0) vista.Zoom_Factor(metros_antes / ahora, nullptr, true);
        } else if (cambio == 1) {
          // Between 0.5 and 2 the new map's scale is left alone. A ratio of 3 leads to
          // Zoom_Mapa(2.0), one of 0.3 to Zoom_Mapa(0.5), and 0 or less to no zoom.
          const double relacion = Relacion_Escala();
          if (relacion > 2.0)
            Zoom_Mapa(2.0);
          else if (relacion > 0 && relacion < 0.5)
            Zoom_Mapa(0.5);
        }
        cambiada = true;
        // The earlier pixel was computed with the view as it was before the map change.
        vista.Coord_a_Pixel(posicion, s);
      }
    }

    // Keeping the position in view.
    paso = 13;
    bool recentra = false;
    TPuntoIG c = rect.Centro();
    if (mapas.Num_Mapas() > 0) {
      const bool perspectiva = vista.perspectiva != 0;
      // f is the margin cut from each side. In a view of 480 x 320, 0.15 leaves a box from 72 to
      // 408 across and 48 to 272 down; 0.4999 leaves about two pixels around the centre, so nearly
      // any movement recentres.
      const double f = (modo == 2 || modo == 3) ? 0.4999 : 0.15;
      const int32_t w = rect.Ancho(), h = rect.Alto();
      TRectIG caja(rect.left + static_cast<int32_t>(f * w), rect.top + static_cast<int32_t>(f * h),
                   rect.right - static_cast<int32_t>(f * w), rect.bottom - static_cast<int32_t>(f * h));
      // With track up in mode 2 the position sits low in the view, leaving more map ahead: at row
      // 240 of 320, or row 266 in perspective.
      const int32_t vertical = rect.top + (perspectiva ? h * 5 / 6 : h * 3 / 4);
      if (modo == 2 && arriba_rumbo) {
        c = TPuntoIG(rect.left + w / 2, vertical);
        caja = TRectIG(c.x - 1, c.y - 1, c.x + 2, c.y + 2);
      }
      // Mode 0 does not follow the position by itself: it recentres only after a change of map or
      // rotation, or in perspective.
      recentra = modo == 0 ? (cambiada || perspectiva) : !caja.Contiene(s);
    }

    paso = 14;
    if (repinta) {
      if (recentra) {
        if (vista.perspectiva != 0) {
          vista.Centra_En_Coord(posicion, vista.escala);
          Repinta_Vista();
        } else {
          TRectIG r = rect;
          // Moves the view rectangle so that s lands on c: with s at (300, 100) and c at (240,
          // 160) it shifts by (60, -60).
          r.Desplaza(TPuntoIG(s.x - c.x, s.y - c.y));
          vista.Zoom_A_Rect(r, false, false, nullptr, true);
        }
      } else if (fuerza_repintado) {
        Repinta_Vista();
      }
    }

    // Waypoint announcements: once on entering a waypoint's alarm distance.
    paso = 15;
    TBaliza* cercana = Datos->Ficheros_Balizas.Baliza_Proxima(posicion);
    // Baliza_Alarma holds the waypoint already announced, so staying within its distance does not
    // repeat the notice. It is updated last: if the announcement throws, the next fix tries again.
    if (cercana != Baliza_Alarma) {
      if (cercana)
        Anuncia_Baliza(cercana);
      else
        Borra_Aviso();
      Baliza_Alarma = cercana;
    }
    paso = 16;
    return 0;
  } catch (...) {
    Registra_Fallo("Repaint_Nuevo_Punto_Moving_Map", paso);
    return 0;
  }
}

// Needs a non-null waypoint. Linked files take precedence and are opened even when the alarm
// setting is off; the alarm sound is for waypoints without any.
void TVisor_LurmaGPS_Comun::Anuncia_Baliza(TBaliza* baliza) {
  TListaFitxCont* ficheros = baliza->Lista_Fitx();
  if (ficheros && ficheros->Numero() > 0) {
    // The waypoint's own files: its sound, its pictures that exist.
    Abre_Fichero_Asociado(baliza, ficheros, FITX_IMAGEN, -1);
    return;
  }
  if (!Ajuste([](TConfig& c) { return c.TiempoReal_Waypoint_Alarm.Valor(); }, false)) return;
  const DString alarma = Ajuste([](TConfig& c) { return c.TiempoReal_Nombre_Fitx_Alarma.Valor(); }, DString());
  if (Extension_Es(alarma, "WAV")) Pitidos().Reproduce(alarma, false);
}

// True means that a relief is loaded there or that the index had a candidate, even one that failed
// to open.
bool TVisor_LurmaGPS_Comun::Carga_Relieve_Posicion(const TPuntoCoord& posicion) {
  if (!Datos) return false;
  if (Datos->Relieve_En_Punto(posicion)) return true;
  if (!Datos->Indice_Mapas) return false;
  const int k = Datos->Indice_Mapas->Mejor_DEM_Punto(posicion);
  TDemIndice* entrada = k < 0 ? nullptr : Datos->Indice_Mapas->Dem(k);
  if (!entrada) return false;
  const DString ruta = entrada->Ruta;
  // A DEM that fails to open leaves the index, or it could be tried again at every new position.
  if (Abre_Relieve(ruta, false))
    Anyade_Reciente_Shell(ruta);
  else
    Datos->Indice_Mapas->Quita_DEM(entrada);
  return true;
}

void TVisor_LurmaGPS_Comun::Procesa_Sentencia_NMEA(const DString& texto) {
  if (!Datos) return;
  TControlFlota& flota = Datos->Flota;
  // Works on a copy of the current fix, which goes back whole. A sentence that cannot be split
  // changes only the protocol code and is not remembered as the last one.
  TDatosGPSActual fix = flota.Dato_Actual();
  fix.Codigo_Protocolo = "NMEA";
  TMensajeNMEA mensaje;
  TErrorPr error;
  if (!mensaje.Separa(texto, error)) {
    flota.Pon_Dato_Actual(fix);
    return;
  }
  // Ultima_Sentencia must still hold the previous sentence here, so it is replaced only
  // afterwards.
  const bool cambiado = Aplica_Sentencia(mensaje, fix, Tipo_Sentencia(Ultima_Sentencia));
  Ultima_Sentencia = texto;
  // Must come before Nuevo_Punto_Moving_Map, which takes the fix from the fleet and not from this
  // copy.
  flota.Pon_Dato_Actual(fix);
  if (!cambiado) return;
  const int indice = flota.Busca_o_Crea_Movil(0, fix.Nombre);
  // Without a valid position the object only keeps the fix as its latest; no point is added, but
  // the view is repainted to show the other data.
  if (!fix.Posicion_Valida) {
    if (TDatosMovilMovingMap* movil = flota.Movil(indice)) movil->Pon_Ultimo_Fix(fix);
    Repinta_Vista();
    return;
  }
  // Only a Posicion_Valida of exactly 1 passes actualiza as true; other non-zero values still
  // reach the object, with false.
  if (indice >= 0) Nuevo_Punto_Moving_Map(indice, 0, fix.Posicion_Valida == 1, true);
}
