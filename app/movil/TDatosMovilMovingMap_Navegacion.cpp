// The moving object's navigation: progress along the followed route or
// track, the target waypoint, distances and times to go, spoken waypoint
// announcements, the home waypoint, and the terrain clearance ahead.
//
// Calcula_Navegacion runs inside the intake on the reader thread; the
// interface sets targets and rebuilds the terrain profile. All of it holds
// Cerrojo_Navegacion; the followed element is read under its shared guard.
#include <cmath>

#include "app/movil/Servicios_Navegacion.h"
#include "app/movil/TDatosMovilMovingMap.h"
#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TFitxCont.h"
#include "elements/TThreadBlockElem.h"
#include "geodesy/Angulos.h"
#include "platform/system/clock.h"
#include "tracks/Instrucciones_Giro.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TRuta.h"
#include "tracks/TTrackRutaBase.h"

namespace {

constexpr double kLongitudPerfil = 12000.0;  // metres looked ahead
// Sample spacing asked of Perfil_Terreno. Calcula_Colision turns a sample index back into metres
// with it, so sample 10 lies 2400 m along the line.
constexpr double kPasoPerfil = 240.0;
constexpr double kGiroPerfil = 0.349;        // 20 degrees
constexpr double kEdadPerfil = 60.0;         // seconds
// A profile more than half of which lies behind is rebuilt after the same
// minute even in straight flight: the look-ahead would otherwise run out.
constexpr double kPerfilRecorrido = kLongitudPerfil / 2;
constexpr double kIntervaloColision = 10.0;  // seconds between checks
// Clearance in metres below which Calcula_Colision records Distancia_Bajo_300.
constexpr double kMargenSuelo = 300.0;
// Metres off the route from which approach announcements are withheld; Posicion_En_Ruta gives up
// beyond it too.
constexpr double kFueraRutaAviso = 20.0;
// A leg shorter than this gets the announcement of its far waypoint joined to the current one.
constexpr double kTramoCorto = 250.0;
constexpr double kAnticipoAviso = 5.0;       // seconds of speed taken off an announcement distance
// Compared after the anticipation is taken off: at 20 m/s, 200 m becomes 100 and is spoken, while
// 150 m becomes 50 and is left out.
constexpr double kDistanciaAnunciada = 55.0;

TTempsUTC Ahora_UTC() {
  TTempsUTC t;
  t.Ahora();
  return t;
}

// Seconds from a to b. A null start, or a subtraction that throws, gives a huge age, so a check or
// profile that was not made yet counts as overdue.
double Segundos_Entre(const TTemps& a, const TTemps& b) {
  if (a.Es_Nulo()) return 1e30;
  try {
    return (b - a).segundos;
  } catch (...) {
    return 1e30;
  }
}

// Reads one setting through f, or gives defecto while there is no configuration. The decltype
// makes the default take the type of the setting, so both branches agree.
template <class F>
auto Ajuste(F f, decltype(f(*Config_Global)) defecto) {
  return Config_Global ? f(*Config_Global) : defecto;
}

// Gives null for a null element, one without points, or an index out of range. Callers lean on
// this and pass "next" and "next + 1" unchecked.
TBaliza* Punto_De(TTrackRutaBase* e, int i) {
  TBalizasBase* w = e ? e->Duenyo_Puntos : nullptr;
  return w && i >= 0 && i < w->Numero() ? w->Baliza(i) : nullptr;
}

int Puntos_De(TTrackRutaBase* e) { return e && e->Duenyo_Puntos ? e->Duenyo_Puntos->Numero() : 0; }

// A turn instruction is a symbol number that has a voice sample or icon.
bool Tiene_Instruccion(const TBaliza& b) {
  // Just a place for the two lookups to write to; what matters is whether either of them succeeds.
  DString ruta;
  return b.Numero_Simbolo >= INSTRUCCION_RECTO &&
         (Sonido_Instruccion(b.Numero_Simbolo, ruta) || Icono_Instruccion(b.Numero_Simbolo, ruta));
}

DString Sonido_De(const TBaliza& b) {
  return b.Ficheros && b.Ficheros->Numero() > 0 ? b.Ficheros->Fichero_De_Tipo(3) : DString();
}

// The position `d` metres along the element (its leg paths when it has them).
bool Posicion_A_Distancia(TTrackRutaBase* e, double d, TPuntoCoord& salida) {
  // Finds the leg that holds d, then goes the rest of the way along it. With waypoints at 0, 100
  // and 300 m, d = 150 gives leg 1 and a rest of 50 m. The search stops at the last leg, so a d
  // past the end stays on that leg.
  const int n = Puntos_De(e);
  if (n < 2) return false;
  int i = 0;
  while (i < n - 2 && e->Distancia_Hasta(i + 1) <= d) ++i;
  // A negative d is taken as the start of the first leg.
  const double resto = std::max(0.0, d - e->Distancia_Hasta(i));
  double direccion = 0;
  // Without a leg path, or when Dato_Tramo fails, the straight line between the two waypoints
  // below is used.
  if (auto* r = dynamic_cast<TRuta*>(e); r && r->Tramo(i) && r->Dato_Tramo(i, resto, salida, direccion)) return true;
  const TPuntoCoord& a = Punto_De(e, i)->Posicion_Baliza;
  const TPuntoCoord& b = Punto_De(e, i + 1)->Posicion_Baliza;
  // The cap keeps the point from overshooting the leg: d = 400 in the example above leaves 300 m
  // on a 200 m leg and ends at its last waypoint.
  a.Desplaza_Rumbo(salida, a.Azimut(b), std::min(resto, a.Distancia(b, 1)));
  return true;
}

}  // namespace

// Null also when the followed element is neither a track nor a route, so a set Elemento_Seguido
// does not imply a usable result here.
TTrackRutaBase* TDatosMovilMovingMap::Seguido() { return dynamic_cast<TTrackRutaBase*>(Elemento_Seguido); }

// Calcula_Navegacion calls this with Cerrojo_Navegacion already held, so that lock has to be
// re-entrant.
void TDatosMovilMovingMap::Reinicia_Navegacion() {
  TBloqueo b(Cerrojo_Navegacion);
  Punto_Ajustado = TPuntoCoord();
  // Minus one stands for "no value" in the distances. In Progreso_Ruta it makes floor(progress) +
  // 1 equal 0, that is, the first waypoint comes next.
  Progreso_Ruta = Distancia_Recorrida = Distancia_Siguiente = Distancia_Final = -1;
  Tiempo_Siguiente = Tiempo_Final = Rumbo_Siguiente = -1;
  {
    // Cerrojo is taken inside Cerrojo_Navegacion here, as in Calcula_Colision and
    // Posicion_En_Ruta. Taking them in the opposite order elsewhere could deadlock the two
    // threads.
    TBloqueo c(Cerrojo);
    Velocidad_Media = -1;
  }
  Elemento_Seguido = nullptr;
  Baliza_Destino = Baliza_Destino_Anterior = nullptr;
}

void TDatosMovilMovingMap::Pon_Ruta_a_Seguir(TElementoGPS* elemento, int32_t inicio, uint8_t flag) {
  TBloqueo b(Cerrojo_Navegacion);
  Flag_Ruta = flag;
  // Choosing the same element again keeps its progress, and the object's own recording cannot be
  // followed. A null element with nothing followed also returns here, leaving a directly chosen
  // waypoint as the target.
  if (elemento == Elemento_Seguido || (elemento && elemento == Track())) return;
  if (!elemento) Baliza_Destino = Baliza_Destino_Anterior = nullptr;
  Elemento_Seguido = elemento;
  // The next waypoint is floor(progress) + 1, so inicio itself becomes the first target: inicio 3
  // stores 2.0, and 2 + 1 gives 3.
  Progreso_Ruta = inicio - 1.0;
}

// A waypoint of the followed element moves the progress so that it comes next: index 4 stores 3.0.
// Any other waypoint, or null, ends the following and leaves a direct target or none.
void TDatosMovilMovingMap::Pon_Baliza_Destino(TBaliza* baliza) {
  TBloqueo b(Cerrojo_Navegacion);
  Baliza_Destino = Baliza_Destino_Anterior = baliza;
  TTrackRutaBase* e = Seguido();
  if (!Elemento_Seguido) return;
  const int i = e && e->Duenyo_Puntos && baliza ? e->Duenyo_Puntos->Indice_Baliza(baliza) : -1;
  if (i >= 0)
    Progreso_Ruta = i - 1.0;
  else
    Elemento_Seguido = nullptr;
}

bool TDatosMovilMovingMap::Navegando() {
  TBloqueo b(Cerrojo_Navegacion);
  return Baliza_Destino || Elemento_Seguido;
}

// Progress below zero means that the first waypoint is still ahead, which does not count as
// following yet.
bool TDatosMovilMovingMap::Siguiendo_Ruta() {
  TBloqueo b(Cerrojo_Navegacion);
  return Elemento_Seguido && Progreso_Ruta >= 0;
}

// True while another waypoint comes after the target. With 5 points, progress 2.9 targets index 3
// and passes; 3.0 targets index 4, the last, and does not.
bool TDatosMovilMovingMap::Antes_De_Ultima_Baliza() {
  TBloqueo b(Cerrojo_Navegacion);
  return Elemento_Seguido && Progreso_Ruta < Puntos_De(Seguido()) - 2;
}

TBaliza* TDatosMovilMovingMap::Baliza_Tras_Destino() {
  TBloqueo b(Cerrojo_Navegacion);
  TTrackRutaBase* e = Seguido();
  if (!e || !Baliza_Destino) return nullptr;
  // Progress 2.4 has waypoint 3 as its target, so waypoint 4 is returned; at the end of the
  // element Punto_De gives null.
  const int siguiente = static_cast<int>(std::floor(Progreso_Ruta)) + 1;
  return Punto_De(e, siguiente + 1);
}

void TDatosMovilMovingMap::Marca_Casa() {
  TPuntVol ultimo;
  // Without a last point the home waypoint keeps the position it had, yet still becomes the
  // target.
  const bool hay = Ultimo_Punto(ultimo);
  {
    TBloqueo b(Cerrojo_Navegacion);
    if (!Baliza_Casa) Baliza_Casa = new TBaliza();
    if (hay) {
      Baliza_Casa->Posicion_Baliza = ultimo.Posicion;
      Baliza_Casa->Posicion_Baliza.altitud = ultimo.Altitud();
    }
    Baliza_Casa->Nombre_Baliza = "Home";
    Baliza_Casa->Nombre_Simbolo = "Residence 2";
    Baliza_Destino = Baliza_Destino_Anterior = Baliza_Casa;
    Elemento_Seguido = nullptr;
  }
  // Called after the block above has released the lock, since Calcula_Navegacion reads the window
  // before it takes Cerrojo_Navegacion.
  Calcula_Navegacion();
}

// One waypoint is created on first use and then reused, so a pointer handed out earlier sees the
// new position after each call. Its name is fixed at creation.
TBaliza* TDatosMovilMovingMap::Baliza_A_Seguir() {
  TPuntVol ultimo;
  const bool hay = Ultimo_Punto(ultimo);
  TBloqueo b(Cerrojo_Navegacion);
  if (!Baliza_Enlazada) {
    Baliza_Enlazada = new TBaliza();
    Baliza_Enlazada->Nombre_Baliza = Nombre.Es_Vacia() ? DString("MyGPS") : Nombre;
  }
  if (hay) Baliza_Enlazada->Posicion_Baliza = ultimo.Posicion;
  return Baliza_Enlazada;
}

void TDatosMovilMovingMap::Avanza_Baliza(int n) {
  {
    TBloqueo b(Cerrojo_Navegacion);
    if (!Elemento_Seguido) return;
    // A negative n steps back, at most to the state where the first waypoint is next. There is no
    // upper limit here: running past the last waypoint is handled by step 3d of
    // Calcula_Navegacion.
    Progreso_Ruta = std::max(-1.0, Progreso_Ruta + n);
  }
  Calcula_Navegacion();
}

void TDatosMovilMovingMap::Avisa_Siguiente_Baliza(bool ahora) {
  TBloqueo b(Cerrojo_Navegacion);
  TTrackRutaBase* e = Seguido();
  TBaliza* siguiente = Punto_De(e, static_cast<int>(std::floor(Progreso_Ruta)) + 1);
  if (siguiente && Distancia_Fuera_Ruta < kFueraRutaAviso && Progreso_Ruta > 0.001)
    Avisa_Baliza(siguiente, ahora, Distancia_Siguiente);
}

// With ahora set, the waypoint's sound is queued whatever the distance. Otherwise it is queued
// when Descarta_Tiempos reports entries dropped for the current distance, which keeps the same
// entry from speaking again at the next fix.
void TDatosMovilMovingMap::Avisa_Baliza(TBaliza* baliza, bool ahora, double distancia) {
  if (!baliza) return;
  TColaSonidos cola;
  // Fetched before Descarta_Tiempos changes the list it comes from.
  DString sonido = Sonido_De(*baliza);
  if (!ahora) {
    TListaFitxCont* ficheros = baliza->Ficheros.get();
    if (!ficheros || ficheros->Numero() == 0) return;
    double v;
    {
      TBloqueo b(Cerrojo);
      v = Velocidad;
    }
    // Speech takes time, so the test uses the distance expected a few seconds later: 300 m at 20
    // m/s is treated as 200 m.
    const double d = distancia - v * kAnticipoAviso;
    bool quitadas;
    {
      // The waypoint belongs to the document: its list changes only under
      // its exclusive guard.
      TThreadBlockElem g(baliza, true);
      quitadas = ficheros->Descarta_Tiempos(d) != 0;
    }
    if (!quitadas) return;
    // Goes into the queue first, so that the distance is heard before the waypoint's own sound.
    if (d > kDistanciaAnunciada) Anuncia_Distancia(d, cola);
  }
  if (sonido.Es_Vacia() && Ajuste([](TConfig& c) { return c.TiempoReal_Waypoint_Alarm.Valor(); }, false))
    sonido = Ajuste([](TConfig& c) { return c.TiempoReal_Nombre_Fitx_Alarma.Valor(); }, DString());
  // With neither a sound of its own nor the general alarm, nothing is played, and a distance
  // already in the local queue is dropped with it.
  if (sonido.Es_Vacia()) return;
  cola.Inserta(TStringNomFitx(sonido), -1);
  TBloqueo b(Cerrojo_Navegacion);
  TTrackRutaBase* e = Seguido();
  const int i = e && e->Duenyo_Puntos ? e->Duenyo_Puntos->Indice_Baliza(baliza) : -1;
  TBaliza* despues = i >= 0 ? Punto_De(e, i + 1) : nullptr;
  // On a short leg the next announcement could come too late, so "then" and the following
  // waypoint's instruction or sound are added to this one.
  if (despues && e->Distancia_Entre(i, i + 1) < kTramoCorto) {
    DString luego;
    Sonido_Instruccion(INSTRUCCION_LUEGO, luego);
    if (!Tiene_Instruccion(*despues)) {
      const DString otro = Sonido_De(*despues);
      if (!otro.Es_Vacia()) {
        cola.Inserta(TStringNomFitx(luego), -1);
        cola.Inserta(TStringNomFitx(otro), -1);
      }
    } else {
      // "then" only when the instruction gives a voice file.
      TColaSonidos instruccion;
      if (Anuncia_Instruccion(despues->Numero_Simbolo, instruccion)) {
        cola.Inserta(TStringNomFitx(luego), -1);
        for (int k = 0; k < instruccion.Numero(); ++k) cola.Inserta(instruccion[k], -1);
      }
    }
  }
  // The extension of the first waypoint's sound decides for the whole queue: with another format
  // nothing is played, the distance and the chained part included.
  if (Extension_Es(sonido, "WAV") || Extension_Es(sonido, "OGG")) Encola_Sonidos(cola);
}

// Updates the profile progress, then either the progress along the followed element or the
// distance to a single target, and last the common figures. It needs positions in the two newest
// window points; otherwise the earlier results stay.
void TDatosMovilMovingMap::Calcula_Navegacion() {
  TPuntoCoord posicion;
  {
    TThreadBlockElem g(&Ventana, false);
    const int n = Ventana.Puntos.Numero();
    if (n < 2 || !Ventana.Puntos[n - 2].Posicion.Tiene_Posicion() || !Ventana.Puntos[n - 1].Posicion.Tiene_Posicion())
      return;
    posicion = Ventana.Puntos[n - 1].Posicion;
  }
  TBloqueo bloqueo(Cerrojo_Navegacion);
  // Lets Calcula_Colision run once more; that method clears the flag.
  Punto_Nuevo_Colision = true;
  const TTemps ahora = Ahora_UTC();

  // 1. How far along the terrain profile the object is.
  if (Ruta_Perfil) {
    double progreso = 0, distancia = Distancia_Perfil;
    uint8_t encontrado = 0;
    TPuntoCoord cercano;
    Ruta_Perfil->Actualiza_Progreso(progreso, distancia, posicion, encontrado, cercano, &Proyeccion);
    if (!encontrado) {
      // Off the sampled line: measured along its bearing.
      const TPuntoCoord& inicio = Ruta_Perfil->Baliza(0)->Posicion_Baliza;
      // The cosine projects the offset onto the profile line: 1000 m away at 60 degrees from its
      // bearing counts as 500 m along it. Behind the start the result is negative.
      distancia = inicio.Distancia(posicion, 1) * std::cos(inicio.Azimut(posicion) - Rumbo_Perfil);
    }
    Distancia_Perfil = distancia;
  }

  TTrackRutaBase* e = Seguido();
  double restante = 0;
  TBaliza* objetivo = Baliza_Destino;
  bool proyectado = false;
  if (e) {
    TThreadBlockElem g(e, false);
    // 2. Following.
    Distancia_Fuera_Ruta = 0;
    uint8_t encontrado = 0;
    TPuntoCoord cercano;
    const bool pasada =
        e->Actualiza_Progreso(Progreso_Ruta, Distancia_Recorrida, posicion, encontrado, cercano, &Proyeccion);
    proyectado = encontrado != 0;
    // Time base from which Posicion_En_Ruta extrapolates between fixes.
    Tick_Ruta = plat::clock().tick_ms();
    {
      TThreadBlockElem v(&Ventana, true);
      Ventana.Puntos[Ventana.Puntos.Numero() - 1].Distancia_Ruta = static_cast<float>(Distancia_Recorrida);
    }
    const int n = Puntos_De(e);
    const int siguiente = static_cast<int>(std::floor(Progreso_Ruta)) + 1;
    // Length left after the next waypoint; step 5 adds it to the distance to that waypoint.
    restante = siguiente >= 0 && siguiente < n ? e->Distancia_Desde(siguiente) : 0;
    TBaliza* proxima = Punto_De(e, siguiente);
    // 3a.
    if (proxima) Baliza_Destino = proxima;
    if (!proyectado) {
      // 3b.
      if (Cuenta_Fuera_Ruta == 0) Hora_Fuera_Ruta = ahora;
      ++Cuenta_Fuera_Ruta;
    } else {
      // 3c. The on-road target: the nearest point, named as the next waypoint.
      Baliza_En_Ruta.Posicion_Baliza = cercano;
      if (proxima) {
        Baliza_En_Ruta.Nombre_Baliza = proxima->Nombre_Baliza;
        Baliza_En_Ruta.Comentario = proxima->Comentario;
        Baliza_En_Ruta.Nombre_Simbolo = proxima->Nombre_Simbolo;
        Baliza_En_Ruta.Numero_Simbolo = proxima->Numero_Simbolo;
        if (proxima->Ficheros) {
          const DString icono = proxima->Ficheros->Fichero_De_Tipo(10);
          if (!icono.Es_Vacia()) Baliza_En_Ruta.Nombre_Simbolo = icono;
        }
      }
      // The target shown becomes the nearest point of the route, while objetivo keeps the real
      // waypoint for the bearing in step 5.
      Baliza_Destino = &Baliza_En_Ruta;
      const double fuera = posicion.Distancia(cercano, 1);
      // Distance along the route plus the way back to it: a waypoint at 5000 m, 4200 m covered and
      // 30 m off the route give 830 m.
      Distancia_Siguiente = e->Distancia_Hasta(siguiente) - Distancia_Recorrida + fuera;
      Distancia_Fuera_Ruta = fuera;
      if (fuera < Ajuste([](TConfig& c) { return c.TiempoReal_Dist_To_Recalc_OnRoad.Valor(); }, 50)) {
        Cuenta_Fuera_Ruta = 0;
      } else {
        // The time is stored at the first fix off the route, so it marks when the deviation began.
        // Coming back within the limit zeroes the count.
        if (Cuenta_Fuera_Ruta == 0) Hora_Fuera_Ruta = ahora;
        ++Cuenta_Fuera_Ruta;
      }
    }
    if (siguiente >= n && n > 1) {
      // 3d. Past the last waypoint: announced once, then nothing is followed.
      if (pasada) Avisa_Baliza(Punto_De(e, n - 1), true, 0);
      Reinicia_Navegacion();
      return;
    }
    if (pasada) {
      // 3e.
      Avisa_Baliza(Punto_De(e, siguiente - 1), true, 0);
    } else if (proxima && Distancia_Fuera_Ruta < kFueraRutaAviso && Progreso_Ruta > 0.001) {
      // 3f. The distance of this fix, before step 5 stores it.
      const double d = proyectado ? Distancia_Siguiente : posicion.Distancia(proxima->Posicion_Baliza, 1);
      Avisa_Baliza(proxima, false, d);
    }
    objetivo = proxima;
  } else if (Baliza_Destino) {
    // 4. Going to a waypoint.
    Distancia_Siguiente = posicion.Distancia(Baliza_Destino->Posicion_Baliza, 1);
    TThreadBlockElem v(&Ventana, true);
    // Stored negative so that the value grows while approaching, as the distance along a followed
    // route does. Velocidad_Ruta can then serve both cases.
    Ventana.Puntos[Ventana.Puntos.Numero() - 1].Distancia_Ruta = static_cast<float>(-Distancia_Siguiente);
    Baliza_Destino_Anterior = Baliza_Destino;
  }

  // 5. Distances, bearing and times to the target.
  if (!objetivo) return;
  // When projected, step 3c has already set the distance along the route, and the straight line
  // must not replace it.
  if (!proyectado) Distancia_Siguiente = posicion.Distancia(objetivo->Posicion_Baliza, 1);
  Rumbo_Siguiente = posicion.Azimut(objetivo->Posicion_Baliza);
  Distancia_Final = Distancia_Siguiente + restante;
  double v;
  {
    TThreadBlockElem g(&Ventana, false);
    v = Ventana.Velocidad_Ruta(Ventana.Puntos.Numero() - 1);
  }
  // Guards the divisions: 830 m at 10 m/s gives 83 s, but a speed near zero has no useful time and
  // gives -1.
  if (std::fabs(v) >= 0.0001) {
    Tiempo_Siguiente = Distancia_Siguiente / v;
    Tiempo_Final = Distancia_Final / v;
  } else {
    Tiempo_Siguiente = Tiempo_Final = -1;
  }
}

// Moves the on-road point ahead between fixes at the current speed: 800 ms at 15 m/s adds 12 m to
// the distance covered at the last fix.
bool TDatosMovilMovingMap::Posicion_En_Ruta() {
  TBloqueo b(Cerrojo_Navegacion);
  TTrackRutaBase* e = Seguido();
  if (!Tick_Ruta || !e || Distancia_Fuera_Ruta > kFueraRutaAviso ||
      Ajuste([](TConfig& c) { return c.TiempoReal_XX_OffRoadOnRoadMode.Valor(); }, 0) == 0)
    return false;
  // Unsigned subtraction stays right when the tick counter wraps. After 2500 ms without an update
  // the estimate is given up.
  const uint32_t transcurrido = plat::clock().tick_ms() - Tick_Ruta;
  if (transcurrido >= 2501) return false;
  double v;
  {
    TBloqueo c(Cerrojo);
    v = Velocidad;
  }
  TThreadBlockElem g(e, false);
  TPuntoCoord p;
  if (!Posicion_A_Distancia(e, Distancia_Recorrida + v * transcurrido / 1000.0, p)) return false;
  Baliza_En_Ruta.Posicion_Baliza = p;
  return true;
}

// ---------------------------------------------------------------- terrain clearance

double TDatosMovilMovingMap::Retorna_Planeo() {
  double v;
  {
    TBloqueo b(Cerrojo);
    v = Velocidad;
  }
  TThreadBlockElem g(&Ventana, false);
  const double w = Ventana.Velocidad_Vertical(Ventana.Puntos.Numero() - 1, 1);
  if (std::fabs(w) < 0.01 || v < 0.5) return 0;
  // Metres forward per metre lost: speed 30 with vertical speed -2 gives 15. A climb gives a
  // negative value, and level or very slow movement gives 0 above.
  return -v / w;
}

void TDatosMovilMovingMap::Actualiza_Perfil_Delante() {
  if (!Colision_Pedida) return;
  double rumbo;
  {
    TBloqueo b(Cerrojo);
    // The heading changes throughout a turn, so a straight look-ahead is not rebuilt then.
    if (Direccion_Giro != 0) return;
    rumbo = Rumbo;
  }
  bool rehace;
  {
    TBloqueo b(Cerrojo_Navegacion);
    rehace = !Ruta_Perfil || (Segundos_Entre(Hora_Ultimo_Perfil, Ahora_UTC()) >= kEdadPerfil &&
                              (std::fabs(Diferencia_Angulos(rumbo, Rumbo_Perfil)) >= kGiroPerfil ||
                               Distancia_Perfil > kPerfilRecorrido));
  }
  if (rehace) Calcula_Perfil_Delante();
}

// Builds the new profile in local objects and swaps it in at the end under the lock, so other
// methods see either the old profile or the complete new one.
void TDatosMovilMovingMap::Calcula_Perfil_Delante() {
  TPuntVol ultimo;
  if (!Ultimo_Punto(ultimo) || !ultimo.Posicion.Tiene_Posicion()) return;
  double rumbo;
  {
    TBloqueo b(Cerrojo);
    rumbo = Rumbo;
  }
  TPuntoCoord desde = ultimo.Posicion, hasta;
  // The ends hold ground height, not flying height; the sampled values replace these zeros below.
  desde.altitud = 0;
  desde.Desplaza_Rumbo(hasta, rumbo, kLongitudPerfil);
  hasta.altitud = 0;
  // Sampled outside the lock: the elevation models may take a while.
  auto ruta = std::make_unique<TRuta>();
  ruta->Anyade_Punto(desde, "");
  ruta->Anyade_Punto(hasta, "");
  auto perfil = std::make_unique<TPolilineaCoords>();
  VectorP<TPuntoCoord> muestras(0, 64, true);
  Perfil_Terreno(desde, hasta, muestras, kPasoPerfil);
  for (int i = 0; i < muestras.Numero(); ++i)
    if (const TPuntoCoord* p = muestras.Puntero(i)) perfil->Anyade_Punto(*p);
  if (perfil->Num_Puntos() > 2) {
    ruta->Baliza(0)->Posicion_Baliza.altitud = perfil->Puntos[0].altitud;
    ruta->Baliza(1)->Posicion_Baliza = perfil->Puntos[perfil->Num_Puntos() - 1];
    // release() hands the polyline over to the route, so the local pointer must not be used
    // afterwards.
    ruta->Pon_Tramo(perfil.release(), 0);
  }
  TBloqueo b(Cerrojo_Navegacion);
  Ruta_Perfil = std::move(ruta);
  // Spacing, bearing and progress describe this one profile, so they change under the same lock as
  // Ruta_Perfil.
  Paso_Perfil = kPasoPerfil;
  Rumbo_Perfil = rumbo;
  Distancia_Perfil = 0;
  Hora_Ultimo_Perfil = Ahora_UTC();
}

void TDatosMovilMovingMap::Calcula_Colision() {
  TBloqueo b(Cerrojo_Navegacion);
  const TTempsUTC ahora = Ahora_UTC();
  if (!Punto_Nuevo_Colision || Segundos_Entre(Hora_Ultima_Comprobacion, ahora) < kIntervaloColision) return;
  Hora_Ultima_Comprobacion = ahora;
  Punto_Nuevo_Colision = false;
  // Cleared before the exits below, so that an earlier warning does not outlast a turn or a
  // missing profile.
  Aviso_Colision = false;
  int32_t giro;
  {
    TBloqueo c(Cerrojo);
    giro = Direccion_Giro;
  }
  if (!Ruta_Perfil || !Colision_Pedida || giro != 0) return;
  double planeo = Retorna_Planeo();
  // Climbing and level flight are checked as a nearly flat descent: at ratio 100 the line loses
  // 120 m over 12000 m.
  if (planeo < 0 || std::fabs(planeo) < 0.01) planeo = 100;
  Planeo_Colision = planeo;
  Distancia_Aviso = Distancia_Contacto = Distancia_Bajo_300 = -1;
  const TPolilineaCoords* perfil = Ruta_Perfil->Tramo(0);
  TPuntVol ultimo;
  if (!perfil || !Ultimo_Punto(ultimo)) return;
  const double altitud = ultimo.Altitud();
  const int n = perfil->Num_Puntos();
  for (int k = 1; k < n; ++k) {
    const double s = k * Paso_Perfil - Distancia_Perfil;
    // Samples behind the object are passed terrain, not a warning.
    if (s <= 0) continue;
    // Height of the descent line above the ground. At 1500 m with ratio 15, 3000 m ahead the line
    // is at 1300 m; over ground at 1100 m the margin is 200 m, low but not a contact.
    const double margen = altitud - s / planeo - perfil->Puntos[k].altitud;
    if (margen < kMargenSuelo && Distancia_Bajo_300 < 0) Distancia_Bajo_300 = s;
    if (margen < 0 && Distancia_Contacto < 0) {
      Distancia_Contacto = Distancia_Aviso = s;
      ultimo.Posicion.Desplaza_Rumbo(Punto_Colision, Rumbo_Perfil, s);
    }
    if (k == n - 1) {
      if (Distancia_Bajo_300 < 0) Distancia_Bajo_300 = s;
      if (Distancia_Contacto < 0) Distancia_Aviso = k * Paso_Perfil;
    }
  }
  Distancia_Aviso = std::max(Distancia_Aviso, Distancia_Bajo_300);
  Aviso_Colision = Distancia_Aviso > 100;
}

// The check is refreshed first, though its interval may leave the previous result in place. On
// false the three outputs are not written.
bool TDatosMovilMovingMap::Retorna_Colision(double& planeo, double& bajo_300, double& aviso) {
  Calcula_Colision();
  TBloqueo b(Cerrojo_Navegacion);
  if (!Aviso_Colision) return false;
  planeo = Planeo_Colision;
  bajo_300 = Distancia_Bajo_300;
  aviso = Distancia_Aviso;
  return true;
}
