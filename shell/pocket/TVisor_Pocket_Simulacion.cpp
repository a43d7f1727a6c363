// Replay of the document's tracks (or timed routes) as live positions, and
// the animations driven by timer 1 of the map view: the tilt of the
// perspective view and the extrapolated position of the followed object.
//
// The replay clock moves with the tick count (20 times faster when
// rewinding or fast-forwarding), so a late tick advances it by the time
// really elapsed. A fix goes through the simulated port as a GGA sentence
// when port profile 0 is that port, else straight to the controller.
#include <cmath>

#include "app/movil/TControlFlota.h"
#include "app/movil/TDatosMovilMovingMap.h"
#include "base/ajustes/TConfig.h"
#include "base/red/TRscombase.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TMensajeNMEA.h"
#include "platform/system/clock.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "tracks/TTrackRutaBase.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr double kInclinacionMinima = 0.0001;  // below it the view is not tilting
constexpr double kVelocidadTope = 0.01;         // the tilt stops at its ends only above it
constexpr double kFactorRapido = 20.0;

bool Puerto_0_Simulado() {
  return Config_Global && Config_Global->Puertos.Existe_Puerto(0) &&
         Config_Global->Puertos.Retorna_Puerto(0).Puerto == kPuertoSimulado;
}

// A replay element has a start time and ends later than it starts.
bool Tiene_Horas(TTrackRutaBase& e) {
  const TTempsUTC inicio = e.Hora_Inicio(), fin = e.Hora_Final();
  return inicio.Es_Valido() && !inicio.Es_Nulo() && fin.Es_Valido() && fin > inicio;
}

}  // namespace

int TVisor_LurmaGPSPocket::Estado_Simulacion() {
  if (Timer_Activo == 0) return Reproduccion_Pausada ? SIM_PAUSADA : SIM_PARADA;
  if (std::fabs(Velocidad_Inclinacion) > kInclinacionMinima) return SIM_INCLINANDO;
  if (Avance_Rapido) return SIM_AVANCE_RAPIDO;
  if (Retroceso) return SIM_RETROCESO;
  return SIM_REPRODUCIENDO;
}

bool TVisor_LurmaGPSPocket::Inicia_Reproduccion() {
  if (!Datos || Datos->Vuelos.Tracks.Numero() == 0) return false;
  if (!Reproduccion_Pausada && Timer_Activo == 0) {
    TTemps inicio;
    Datos->Vuelos.Hora_Inicio_Minima(inicio);
    Reloj_Reproduccion = inicio;
  }
  if (Reloj_Reproduccion.Es_Nulo()) return false;
  Arranca_Reproduccion();
  return true;
}

void TVisor_LurmaGPSPocket::Arranca_Reproduccion() {
  if (!Datos) return;
  const bool activa = Datos->Flota.Hay_Actividad();
  Inicia_Timer();
  Reproduccion_Pausada = Retroceso = Avance_Rapido = false;
  // The reader of channel 0 then reads what the replay writes into the port.
  // The simulated port has no device behind it to log into.
  if (Puerto_0_Simulado() && !activa) Datos->Activa_Canal(0, true, 0, true, 0);
  Movil_Simulado = Datos->Flota.Inicia_Simulacion();
}

void TVisor_LurmaGPSPocket::Pausa_Reproduccion() {
  if (Estado_Simulacion() != SIM_REPRODUCIENDO) return;
  Reproduccion_Pausada = true;
  Retroceso = Avance_Rapido = false;
  Para_Timer();
}

void TVisor_LurmaGPSPocket::Para_Timer() {
  if (Timer_Activo != 0) {
    if (plat::WindowSystem* ws = plat::window_system()) ws->kill_timer(hWnd_Vista, TIMER_SIMULACION);
    Timer_Activo = 0;
  }
  if (!Reproduccion_Pausada && Datos && Datos->Flota.Simulado >= 0) {
    Datos->Flota.Para_Simulacion();
    Movil_Simulado = -1;
  }
}

void TVisor_LurmaGPSPocket::Reproduce_Desde_Punto() {
  double distancia = -1;
  int track = -1, punto = -1;
  if (!Datos) return;
  Busca_Punto_Vuelo(Punto_Lapiz, distancia, track, punto);
  auto* t = dynamic_cast<TTrackRutaBase*>(Datos->Vuelos.Tracks.Puntero(track));
  if (!t || punto < 0) return;
  Reloj_Reproduccion = t->Hora_Punto(punto);
  Arranca_Reproduccion();
}

bool TVisor_LurmaGPSPocket::Paso_Inclinacion() {
  double& velocidad = Velocidad_Inclinacion;
  if (std::fabs(velocidad) <= kInclinacionMinima) return false;
  Vista.inclinacion += velocidad;
  if (velocidad > kVelocidadTope && Vista.inclinacion > IDC_LurmaGPS::INCLINACION_MAXIMA) {
    Vista.inclinacion = IDC_LurmaGPS::INCLINACION_MAXIMA;
    velocidad = 0;
    Vista.dibujo_rapido = false;
  } else if (velocidad < -kVelocidadTope && Vista.inclinacion < 0.0) {
    Vista.inclinacion = 0;
    velocidad = 0;
    Vista.dibujo_rapido = false;
    Vista.perspectiva = 0;
  }
  Proyeccion_Ultimo_Mapa();
  Repinta_Vista();
  return velocidad != 0;
}

bool TVisor_LurmaGPSPocket::Paso_Extrapolacion() {
  if (!Animar_Extrapolacion || !Datos) return false;
  TDatosMovilMovingMap* movil = Datos->Flota.Retorna_Movil_Actual();
  if (!movil) return false;
  // The object moves on along its course by its speed times the age of its
  // last fix; it moved when that lands on another pixel.
  const double distancia = movil->Lee_Valores().Velocidad * movil->Edad_Ultimo_Punto();
  TPuntoIG pixel(-30000, -30000);
  Vista.Coord_a_Pixel(movil->Posicion_Extrapolada(distancia), pixel);
  if (pixel.x != Pixel_Extrapolado.x || pixel.y != Pixel_Extrapolado.y) {
    Pixel_Extrapolado = pixel;
    Repaint_Nuevo_Punto_Moving_Map(0, true, true);
    Proyeccion_Ultimo_Mapa();
    Repinta_Vista();
  }
  return true;
}

TTrackRutaBase* TVisor_LurmaGPSPocket::Elemento_Reproduccion() {
  if (!Datos) return nullptr;
  TTrackRutaBase* elegido = nullptr;
  VectorP<TElementoGPS>& tracks = Datos->Vuelos.Tracks;
  for (int i = 0; i < tracks.Numero() && !elegido; ++i) {
    auto* t = dynamic_cast<TTrackRutaBase*>(tracks.Puntero(i));
    if (t && Datos->Flota.Indice_Movil_Con_Track(t) < 0) elegido = t;
  }
  VectorP<TElementoGPS>& rutas = Datos->Rutas.Rutas;
  for (int i = 0; i < rutas.Numero() && !elegido; ++i) {
    auto* r = dynamic_cast<TTrackRutaBase*>(rutas.Puntero(i));
    if (r && r->Hora_Inicio().Es_Valido() && !r->Hora_Inicio().Es_Nulo()) elegido = r;
  }
  // An element without times, or with one point, has nothing to replay.
  return elegido && Tiene_Horas(*elegido) ? elegido : nullptr;
}

void TVisor_LurmaGPSPocket::Envia_Fix_Simulado(TDatosGPSActual& fix) {
  if (Puerto_0_Simulado()) {
    // The sentence carries the current time: whole seconds of the clock and
    // the tick's milliseconds as their fraction.
    const uint32_t tick = plat::clock().tick_ms();
    TTempsUTC ahora;
    ahora.Ahora();
    ahora.segundos = std::floor(ahora.segundos) + static_cast<float>(tick % 1000) / 1000.0f;
    fix.Tiempo = ahora;
    TMensajeNMEA gga;
    gga.Escribe_GGA(fix, "GGA");
    DString texto;
    gga.Compone(texto);
    Pon_Datos_Simulados(texto);
    return;
  }
  Datos->Flota.Pon_Dato_Actual(fix);
  Nuevo_Punto_Moving_Map(Movil_Simulado, 1, true, true);
}

bool TVisor_LurmaGPSPocket::Paso_Reproduccion(double dt) {
  if (!Datos) return false;
  TControlFlota& flota = Datos->Flota;
  TDatosMovilMovingMap* simulado = flota.Simulado >= 0 ? flota.Movil(flota.Simulado) : nullptr;
  if (!simulado || !simulado->Hay_Posicion()) return false;
  Reloj_Reproduccion += dt;
  TTrackRutaBase* elemento = Elemento_Reproduccion();
  if (!elemento) return false;
  TEstadoTrack estado;
  estado.Peticion = ESTADO_POSICION | ESTADO_VELOCIDAD;
  if (elemento->Estado_En_Hora(Reloj_Reproduccion, estado)) {
    TDatosGPSActual fix;
    fix.Posicion = estado.Posicion;
    fix.Tiempo = Reloj_Reproduccion;
    fix.Tiempo_Valido = 1;
    fix.Posicion_Valida = 1;
    fix.Velocidad = static_cast<float>(estado.Velocidad);
    fix.Rumbo = estado.Rumbo;
    Envia_Fix_Simulado(fix);
  }
  // Passing the end loops to the start; rewinding past the start does not.
  if (elemento->Hora_Final() < Reloj_Reproduccion) Reloj_Reproduccion = elemento->Hora_Inicio();
  return true;
}

void TVisor_LurmaGPSPocket::Tick_Simulacion() {
  bool sigue = Paso_Inclinacion();
  sigue = Paso_Extrapolacion() || sigue;
  const uint32_t ahora = plat::clock().tick_ms();
  double dt = static_cast<uint32_t>(ahora - Tick_Anterior) / 1000.0;
  Tick_Anterior = ahora;
  if (Retroceso || Avance_Rapido) dt *= kFactorRapido;
  if (Retroceso) dt = -dt;
  sigue = Paso_Reproduccion(dt) || sigue;
  if (sigue) return;
  Reproduccion_Pausada = Retroceso = Avance_Rapido = false;
  Para_Timer();
  Repinta_Vista(nullptr);
}
