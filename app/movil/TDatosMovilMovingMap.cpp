/*
 * Carries each GPS fix of one moving object from arrival to the recorded track. Anyade copies the
 * fix, filters out jumps and appends the point to a short window, then derives speed, heading,
 * turn, distances and wind from that window before it runs navigation and records the point. The
 * window and the track are protected by their element guards, the derived values by Cerrojo, and
 * the accessors hand out copies, so the interface can read while a reader thread delivers. A track
 * has to be attached with Pon_Track_Grabacion or Reinicia before anything is recorded. A table of
 * services can take the place of the object's own navigation, command, home, field and drawing
 * work.
 */
#include "app/movil/TDatosMovilMovingMap.h"

#include <chrono>
#include <cmath>
#include <mutex>

#include "app/documento/TDatos_LurmaGPS.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "elements/Campos_Vuelo.h"
#include "elements/TBaliza.h"
#include "elements/TGeoCode.h"
#include "elements/TThreadBlockElem.h"
#include "geodesy/Angulos.h"
#include "geodesy/TRectCoord.h"
#include "geodesy/Textos_Coordenadas.h"
#include "gps/tracking/TEnviadorSeguimiento.h"
#include "platform/windows/surface.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TEstimaViento.h"
#include "tracks/TRuta.h"
#include "platform/system/codepage.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The constructor fills the window with this many points and Anyade drops the oldest after each
// append, so the calculations on point n - 1 do not test for an empty window.
constexpr int kPuntosVentana = 8;
// A fix older than this many seconds (93 days) is taken as received now.
constexpr double kEdadMaxima = 8035200.0;
constexpr double kSaltoMaximo = 100000.0;  // metres
constexpr double kVelocidadSalto = 500.0;  // m/s
constexpr double kIntervaloGuardado = 60.0;

// Users copy the table under this lock and call the functions from their copy after releasing it,
// so a service may itself install other services without blocking on the mutex.
std::mutex cerrojo_servicios;
TServiciosMovil servicios;
// Held over every change of a recorded track by an intake: a change marks
// the track and its list modified, and the list is shared by every reader.
std::mutex cerrojo_grabacion;

// Positive when b is the later time. A subtraction that throws counts as 0 seconds, so Es_Salto
// then judges by distance alone.
double Segundos(const TTemps& a, const TTemps& b) {
  try {
    return (b - a).segundos;
  } catch (...) {
    return 0;
  }
}

TTempsUTC Ahora_UTC() {
  TTempsUTC t;
  t.Ahora();
  return t;
}

// Reads a setting through f, or gives the default when there is no configuration. The default has
// the type f returns, so a literal such as 0 or 0.0 is converted to the setting's own type.
template <class F>
auto Ajuste(F f, decltype(f(*Config_Global)) defecto) {
  return Config_Global ? f(*Config_Global) : defecto;
}

// Jumps are judged by distance first, then by speed: 120 km is a jump at any time difference, 60
// km in 100 s (600 m/s) is one too, and 60 km in 200 s (300 m/s) is not. With equal or reversed
// times only the distance counts.
bool Es_Salto(const TPuntVol& a, const TPuntVol& b) {
  const double d = a.Posicion.Distancia(b.Posicion, 1);
  if (d > kSaltoMaximo) return true;
  const double t = Segundos(a.Hora, b.Hora);
  return t > 0 && d / t > kVelocidadSalto;
}

}  // namespace

TServiciosMovil Pon_Servicios_Movil(const TServiciosMovil& nuevos) {
  std::lock_guard<std::mutex> l(cerrojo_servicios);
  TServiciosMovil antes = servicios;
  servicios = nuevos;
  return antes;
}

const TServiciosMovil& Servicios_Movil() { return servicios; }

DString Nombre_Fichero_Seguro(const DString& nombre) {
  std::string s = nombre.Cadena();
  // Each pass shortens the string and searches again from the start, so the loop ends with no ".."
  // left: "...." becomes "_.." and then "__".
  for (size_t p; (p = s.find("..")) != std::string::npos;) s.replace(p, 2, 1, '_');
  for (char& c : s) {
    // Where char is signed, the bytes of a UTF-8 character above 127 would be negative, compare
    // below 32 and be replaced; the unsigned copy keeps them.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  if (s.size() > 64) s.resize(plat::utf8_fit(s, 64));  // never half a character
  return DString(s.c_str());
}

// ---------------------------------------------------------------- odometers

void TOdometro::Inicializa(int tipo) {
  Tipo = tipo;
  Descontando = false;
  Valor = 0;
  // Kinds 1 and 2 go on from their stored totals; kind 0 has no setting and starts at 0.
  if (tipo == 1) Valor = static_cast<float>(Ajuste([](TConfig& c) { return c.TiempoReal_Total_Odometer.Valor(); }, 0.0));
  if (tipo == 2)
    Valor = static_cast<float>(Ajuste([](TConfig& c) { return c.TiempoReal_Total_Odometro_B.Valor(); }, 0.0));
  Valor_Guardado = Valor;
}

void TOdometro::Anyade_Distancia(double d) {
  Valor = static_cast<float>(Descontando ? Valor - d : Valor + d);
  if (Valor < 0) Valor = 0;
  // The difference is cut to whole metres before the test, so 5000.9 m does not store yet and 5001
  // m does. The absolute value covers counting down as well as up.
  if (std::abs(static_cast<int>(Valor_Guardado - Valor)) > 5000) Guarda();
}

void TOdometro::Guarda() {
  // Set even when there is nothing to write to (kind 0, or no configuration), so that the 5000 m
  // count starts again and Guarda is not called on every fix.
  Valor_Guardado = Valor;
  if (!Config_Global) return;
  if (Tipo == 1) Config_Global->TiempoReal_Total_Odometer.Asigna(Valor);
  if (Tipo == 2) Config_Global->TiempoReal_Total_Odometro_B.Asigna(Valor);
}

void TOdometro::Reinicia() {
  Valor = 0;
  Descontando = false;
  Guarda();
}

// ---------------------------------------------------------------- life

TDatosMovilMovingMap::TDatosMovilMovingMap(TDatos_LurmaGPS* documento, TElementoGPS* duenyo)
    : TElementoGPS(ELEMENTO_MOVIL, duenyo), Ventana(nullptr), Documento(documento) {
  Flags |= FLAG_ELEM_VISIBLE;
  Flags &= ~(2u | 8u | 16u | FLAG_ELEM_MODIFICADO);
  Proyeccion.Crea_Proyeccion(2);
  Ventana.Proyeccion = Proyeccion;
  // These blank points make Ultimo_Punto succeed before a fix has arrived; Primer_Punto is the
  // flag that tells whether a real point was accepted.
  for (int i = 0; i < kPuntosVentana; ++i) {
    TPuntVol* p = new TPuntVol;
    p->Distancia_Inicio = 0;
    Ventana.Puntos.Anyade(p);
  }
  // The index doubles as the kind: 0 is the trip counter, 1 and 2 are the stored totals.
  for (int k = 0; k < 3; ++k) Odometros[k].Inicializa(k);
  Reinicia_Navegacion();
}

TDatosMovilMovingMap::~TDatosMovilMovingMap() {
  try {
    // Stores the metres added since the last automatic save, which can be up to 5000 m per
    // counter. An exception must not leave a destructor, hence the empty catch.
    for (TOdometro& o : Odometros) o.Guarda();
  } catch (...) {
  }
  delete Baliza_Enlazada;
  delete Baliza_Casa;
  // The track is not owned and may outlive this object, so its back pointer is cleared, but only
  // if no other object has taken the track over.
  if (TVolGPS* t = Track_Grabacion.load(); t && t->Movil == this) t->Movil = nullptr;
}

int TDatosMovilMovingMap::Anyade_a_Rectangulo(TRectCoord& rect, int) {
  // Both tests are needed: Reinicia and Activa_Posicion set Con_Posicion without a point having
  // arrived.
  if (!Hay_Posicion() || !Tiene_Primer_Punto()) return 0;
  const TPuntoCoord p = Posicion_Actual();
  if (!p.Tiene_Posicion()) return 0;
  rect.Anyade_Punto(p);
  return 1;
}

int TDatosMovilMovingMap::Icono(int& icono, DString& nombre) {
  icono = -1;
  nombre = Icono_Configurado();
  return 0;
}

// An installed service replaces Valor_Campo entirely: when it answers false there is no second try
// with the object's own fields, and bruto and unidad do not reach it.
int TDatosMovilMovingMap::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  TServiciosMovil s;
  {
    std::lock_guard<std::mutex> l(cerrojo_servicios);
    s = servicios;
  }
  if (s.Retorna_Val_Campo) return s.Retorna_Val_Campo(*this, campo, valor) ? 1 : 0;
  return Valor_Campo(campo, valor, bruto, unidad) ? 1 : 0;
}

// Clears the motion and wind values but keeps the window, the odometers, the maxima and the total
// distance. The old track is let go before a new one is attached, so a null track leaves the
// object running without recording.
void TDatosMovilMovingMap::Reinicia(int canal, TVolGPS* track) {
  {
    TBloqueo b(Cerrojo);
    Rumbo_Brujula = -1;
    Velocidad = Rumbo = 0;
    for (double& r : Radios_Giro) r = 0;
    Aceleracion_Longitudinal = Aceleracion_Lateral = 0;
    Direccion_Viento = Velocidad_Viento = 0;
    Valores_Vuelo = true;
  }
  Track_Grabacion = nullptr;
  Canal = canal;
  Con_Posicion = true;
  if (track) Pon_Track_Grabacion(track);
}

void TDatosMovilMovingMap::Pon_Track_Grabacion(TVolGPS* track) {
  if (!track) return;
  track->Color = TColorIG(static_cast<uint32_t>(
      Ajuste([](TConfig& c) { return c.TiempoReal_ColorInicial__Movingmap.Valor(); }, 255)));
  // Guarda_Track picks the writer from the extension of the path, so the path has to change here,
  // before the first save.
  if (Extension_Es(track->Ruta, "PLT")) Cambia_Extension(track->Ruta, "TRK");
  track->Flags &= ~1u;
  if (Es_Propio())
    track->Flags |= 2u;
  else
    track->Flags &= ~2u;
  track->Movil = this;
  track->Grabando = 1;
  // Published after the track's colour, flags and back pointer are set, because other threads pick
  // the track up through this atomic pointer.
  Track_Grabacion = track;
  // Makes the first point recorded into this track begin a segment instead of being joined to
  // points the track may already hold.
  Tramo_Pendiente = true;
}

DString TDatosMovilMovingMap::Nombre_Track_Grabacion() {
  const DString carpeta = Ajuste([](TConfig& c) { return c.Directorios_Vuelos_moving_map.Valor(); }, DString("."));
  DString ruta;
  if (Es_Propio()) {
    Nombre_IGC_Libre(ruta, carpeta);
    return ruta;
  }
  // The local day goes into the name, so calls on the same day for the same object give the same
  // path, unlike the free name looked for above.
  TTempsLocal hoy;
  hoy.Ahora();
  DString nombre("TrackMovingMap- ");
  nombre += Nombre_Fichero_Seguro(Nombre);
  DString fecha;
  fecha.Formatea("-%04d-%02d-%02d.trk", hoy.anyo, hoy.mes, hoy.dia);
  nombre += fecha;
  Une_Directorio(ruta, carpeta, nombre);
  return ruta;
}

void TDatosMovilMovingMap::Quita_Posicion() {
  Con_Posicion = false;
  TBloqueo b(Cerrojo);
  // Forgetting the drawn time lets Hay_Punto_Nuevo report the window's last point as new once
  // more.
  Hora_Ultimo_Pintado = TTemps();
}

// ---------------------------------------------------------------- reading

TPuntoCoord TDatosMovilMovingMap::Posicion_Actual() {
  TThreadBlockElem g(&Ventana, false);
  const int n = Ventana.Puntos.Numero();
  return n > 0 ? Ventana.Puntos[n - 1].Posicion : TPuntoCoord();
}

bool TDatosMovilMovingMap::Ultimo_Punto(TPuntVol& punto) {
  TThreadBlockElem g(&Ventana, false);
  const int n = Ventana.Puntos.Numero();
  if (n == 0) return false;
  // Copied while the guard is held, because an intake on another thread may merge or drop points
  // as soon as it is released.
  punto = Ventana.Puntos[n - 1];
  return true;
}

TPuntoCoord TDatosMovilMovingMap::Posicion_Extrapolada(double d) {
  TPuntoCoord p = Posicion_Actual();
  if (d <= 0.1 || !p.Tiene_Posicion()) return p;
  // The distance asked for is limited to 300 km; 0.1 m or less, or a speed of at most 0.1 m/s,
  // gives the current position unchanged.
  if (d > 300000) d = 300000;
  double v, rumbo;
  {
    TBloqueo b(Cerrojo);
    v = Velocidad;
    rumbo = Rumbo;
  }
  if (v <= 0.1) return p;
  TPuntoCoord movida = p;
  // The heading runs clockwise from north in radians, so the sine gives the east part and the
  // cosine the north part: heading pi/2 with d = 100 moves 100 m east and 0 north. If the
  // displacement fails, the unmoved position is returned.
  return movida.Desplaza_Vector(vector3D(std::sin(rumbo) * d, std::cos(rumbo) * d, 0)) ? movida : p;
}

double TDatosMovilMovingMap::Rumbo_Icono() {
  TBloqueo b(Cerrojo);
  // A compass heading takes precedence over the course of travel; -1 means that no compass value
  // has arrived.
  return Rumbo_Brujula >= 0 ? Rumbo_Brujula : Rumbo;
}

double TDatosMovilMovingMap::Edad_Ultimo_Punto() {
  TPuntVol p;
  if (!Ultimo_Punto(p) || p.Hora.Es_Nulo()) return 0;
  return Segundos(p.Hora, Ahora_UTC());
}

bool TDatosMovilMovingMap::Hay_Punto_Nuevo() {
  TPuntVol p;
  if (!Ultimo_Punto(p)) return false;
  TBloqueo b(Cerrojo);
  // Strictly later, so a point whose time Marca_Pintado has stored no longer counts as new.
  return p.Hora > Hora_Ultimo_Pintado;
}

void TDatosMovilMovingMap::Marca_Pintado() {
  TPuntVol p;
  if (!Ultimo_Punto(p)) return;
  TBloqueo b(Cerrojo);
  Hora_Ultimo_Pintado = p.Hora;
}

void TDatosMovilMovingMap::Pon_Rumbo_Giro(double rumbo, int32_t giro) {
  TBloqueo b(Cerrojo);
  Rumbo = rumbo;
  Direccion_Giro = giro;
}

TValoresMovil TDatosMovilMovingMap::Lee_Valores() {
  TBloqueo b(Cerrojo);
  TValoresMovil v;
  v.Velocidad = Velocidad;
  v.Rumbo = Rumbo;
  v.Rumbo_Brujula = Rumbo_Brujula;
  v.Velocidad_Media = Velocidad_Media;
  v.Velocidad_Viento = Velocidad_Viento;
  v.Direccion_Viento = Direccion_Viento;
  v.Parado = Parado;
  v.Distancia_Total = Distancia_Total;
  v.Altitud_Maxima = Altitud_Maxima;
  v.Velocidad_Maxima = Velocidad_Maxima;
  for (int k = 0; k < 3; ++k) v.Odometros[k] = Odometros[k].Valor;
  v.Direccion_Giro = Direccion_Giro;
  v.Nombre = Nombre;
  v.Etiqueta = Etiqueta;
  return v;
}

TDatosGPSActual TDatosMovilMovingMap::Ultimo_Fix() {
  TBloqueo b(Cerrojo);
  return Fix;
}

void TDatosMovilMovingMap::Pon_Ultimo_Fix(const TDatosGPSActual& fix) {
  TBloqueo b(Cerrojo);
  Fix = fix;
}

void TDatosMovilMovingMap::Pinta_Movil(IDC_LurmaGPS* vista, bool seleccionado, bool varios) {
  TServiciosMovil s;
  {
    std::lock_guard<std::mutex> l(cerrojo_servicios);
    s = servicios;
  }
  if (s.Pinta)
    s.Pinta(*this, vista, seleccionado, varios);
  else
    Pinta(vista, seleccionado, varios);
  Marca_Pintado();
}

TGeoCode* TDatosMovilMovingMap::Geocodificador() {
  // Made on first use and kept by this object. There is no lock here, so calls have to stay on the
  // interface thread.
  if (!Geocodigo) Geocodigo = std::make_unique<TGeoCode>();
  return Geocodigo.get();
}

// ---------------------------------------------------------------- counters

float TDatosMovilMovingMap::Valor_Odometro(int k) {
  TBloqueo b(Cerrojo);
  return k >= 0 && k < 3 ? Odometros[k].Valor : 0;
}

bool TDatosMovilMovingMap::Odometro_Descontando(int k) {
  TBloqueo b(Cerrojo);
  return k >= 0 && k < 3 && Odometros[k].Descontando;
}

// The new value is not written to the settings at once: that happens when Anyade_Distancia finds
// it more than 5000 m from the stored one, or at the latest in the destructor. Reinicia_Odometro,
// by contrast, stores straight away.
void TDatosMovilMovingMap::Pon_Odometro(int k, float valor, bool descontando) {
  if (k < 0 || k >= 3) return;
  TBloqueo b(Cerrojo);
  Odometros[k].Valor = valor < 0 ? 0 : valor;
  Odometros[k].Descontando = descontando;
}

void TDatosMovilMovingMap::Reinicia_Odometro(int k) {
  if (k < 0 || k >= 3) return;
  TBloqueo b(Cerrojo);
  Odometros[k].Reinicia();
}

void TDatosMovilMovingMap::Reinicia_Altitud_Maxima() {
  TBloqueo b(Cerrojo);
  // This start value lies below real altitudes, so the next point that has an altitude becomes the
  // maximum, while the values under -9998 that Anyade treats as missing do not.
  Altitud_Maxima = -1000;
}

void TDatosMovilMovingMap::Reinicia_Velocidad_Maxima() {
  TBloqueo b(Cerrojo);
  Velocidad_Maxima = 0;
}

// ---------------------------------------------------------------- segments

void TDatosMovilMovingMap::Nuevo_Tramo() {
  TVolGPS* track = Track();
  TPuntVol ultimo;
  if (!track || !Ultimo_Punto(ultimo)) return;
  // The track gets a point of its own, since the window will drop its one a few fixes later.
  TPuntVol* copia = new TPuntVol(ultimo);
  if (Ajuste([](TConfig& c) { return c.TiempoReal_GravarTrack_MovingMap.Valor(); }, true)) {
    // Unido 0 breaks the line before this point and makes it the first of a segment, which is
    // where the segment's colour and width are kept.
    copia->Unido = 0;
    copia->Crea_Datos_Tramo().Color = TColorIG::Siguiente_De_Paleta_No_Blanco().Valor();
  }
  track->Anyade_Punto(copia, 1);
}

void TDatosMovilMovingMap::Divide_Tramo_Actual() {
  if (TVolGPS* track = Track(); track && track->Puntos.Numero() > 0) track->Divide_Tramo(track->Puntos.Numero() - 1);
}

void TDatosMovilMovingMap::Borra_Tramo(int32_t i) {
  TVolGPS* track = Track();
  if (!track || !track->Puntos.Existe(i)) return;
  const int32_t n = track->Puntos.Numero();
  // Two points belong to the same segment when Inicio_Tramo gives the same start for both. A
  // segment that reaches the end of the track is still being recorded, so it is divided before the
  // deletion.
  if (track->Inicio_Tramo(i) == track->Inicio_Tramo(n - 1)) Divide_Tramo_Actual();
  track->Borra_Tramo(i);
}

void TDatosMovilMovingMap::Borra_Tramo_Actual() {
  if (TVolGPS* track = Track(); track && track->Puntos.Numero() > 0) Borra_Tramo(track->Puntos.Numero() - 1);
}

void TDatosMovilMovingMap::Cambia_Color_Tramo() {
  TVolGPS* track = Track();
  if (!track || track->Puntos.Numero() == 0) return;
  const TColorIG color = TColorIG::Siguiente_De_Paleta_No_Blanco();
  TThreadBlockElem g(track, true);
  const int32_t inicio = track->Inicio_Tramo(track->Puntos.Numero() - 1);
  TPuntVol& p = track->Puntos[inicio];
  if (!p.Datos_Tramo) {
    TDatosTramoTrack& d = p.Crea_Datos_Tramo();
    d.Color = 0xFFFFFFFFu;
    // A negative width stands for "not set"; Cambia_Grosor_Tramo goes from it to 1.
    d.Ancho = -1;
  }
  p.Datos_Tramo->Color = color.Valor();
  // The segment that starts at point 0 shares its colour with the track itself, so both are
  // changed together.
  if (inicio == 0) track->Color = color;
  track->Valor_Seleccionado = inicio;
}

void TDatosMovilMovingMap::Cambia_Grosor_Tramo() {
  TVolGPS* track = Track();
  if (!track || track->Puntos.Numero() == 0) return;
  TThreadBlockElem g(track, true);
  TPuntVol& p = track->Puntos[track->Inicio_Tramo(track->Puntos.Numero() - 1)];
  TDatosTramoTrack& d = p.Crea_Datos_Tramo();
  // Steps through 1 to 10 and round again: an unset width gives 1, 9 gives 10, and 10 gives 1.
  d.Ancho = d.Ancho < 0 ? 1 : static_cast<int16_t>(d.Ancho % 10 + 1);
}

// ---------------------------------------------------------------- intake

bool TDatosMovilMovingMap::Grabando_Track() const {
  // Mode 3 records nothing; modes 0, 1 and 2 are the time, distance and turn rules of Graba_Punto.
  // Without a configuration mode 0 applies.
  return Ajuste([](TConfig& c) { return c.TiempoReal_Modo_Intervalo_Grabacion.Valor(); }, 0) != 3;
}

// Filters single wild positions by asking for a second opinion. If a point lands 150 km away it is
// held and refused; if the next one lies near the held point it is accepted and the object moves
// there, and if the next one is back near the last accepted point the held one is forgotten.
bool TDatosMovilMovingMap::Acepta_Punto(const TPuntVol& punto, const TDatosGPSActual& fix) {
  if (!punto.Posicion.Es_Valida() || !fix.Entrada_Posicion) return false;
  if (!Tiene_Primer_Punto()) return true;
  TPuntVol ultimo;
  if (!Ultimo_Punto(ultimo)) return true;
  if (!Es_Salto(ultimo, punto)) {
    Con_Retenido = false;
    return true;
  }
  if (!Con_Retenido || Es_Salto(Retenido, punto)) {
    // Held back until a second point confirms it (or replaced by one that
    // jumps away again).
    Retenido = punto;
    Con_Retenido = true;
    return false;
  }
  // The held point has served as confirmation and is not added itself, so the window goes straight
  // from the old place to the confirming point.
  Con_Retenido = false;
  return true;
}

void TDatosMovilMovingMap::Envia_Puntos_Seguimiento(const TPuntVol& punto) {
  if (!Ajuste([](TConfig& c) { return c.GPRS_GPRS_Sending_Enabled.Valor(); }, false) || !Es_Propio() || Canal != 0)
    return;
  TEnviadorSeguimiento* enviador = Enviador_Seguimiento(true);
  if (!enviador || enviador->Fallo() || !enviador->Listo_Para_Enviar()) return;
  // At least 1, because the value divides the number of waiting points below.
  const int por_paquete =
      std::max<int32_t>(1, Ajuste([](TConfig& c) { return c.GPRS_GPRS_Sending_PointsPerPacket.Valor(); }, 4));
  auto registro = [](const TPuntVol& p) {
    TMLP_data r;
    r.Tiempo = static_cast<uint32_t>(p.Hora.Segundos_Desde_1970() - kSegundos_1970_2000);
    // The datum change works on a copy, so the point in the track keeps its own coordinates.
    TPuntoCoord g = p.Posicion;
    g.Cambia_Datum(-1, 0);
    r.Longitud = Grados_a_MLP(g.x);
    r.Latitud = Grados_a_MLP(g.y);
    r.Altitud = static_cast<int16_t>(p.Altitud());
    return r;
  };
  std::vector<TMLP_data> registros;
  TVolGPS* track = Track();
  {
    TThreadBlockElem g(track, false);
    const int32_t n = track ? track->Puntos.Numero() : 0;
    int32_t i0 = 0;
    while (i0 < n && !(track->Puntos[i0].Hora > Hora_Ultimo_Envio)) ++i0;
    // No recorded point after the last send (or no track): the new point alone.
    int32_t m = i0 < n ? n - i0 - 1 : 0;
    // Thins the waiting points evenly. With 21 recorded since the last send and 4 per packet, m is
    // 20 and the step 5, so points 0, 5, 10 and 15 of them go out, followed by the new point. With
    // m = 3 the step stays 1 and all three go.
    const int32_t paso = std::max<int32_t>(1, m / por_paquete);
    m = std::min(m, por_paquete);
    for (int32_t k = 0; k < m; ++k) registros.push_back(registro(track->Puntos[i0 + k * paso]));
    // Moves past the points that were skipped as well, so they are not sent later.
    Hora_Ultimo_Envio = i0 < n ? track->Puntos[n - 1].Hora : punto.Hora;
  }
  registros.push_back(registro(punto));
  enviador->Envia(registros.data(), static_cast<int>(registros.size()));
}

void TDatosMovilMovingMap::Actualiza_Distancias() {
  double d = -1;
  {
    TThreadBlockElem g(&Ventana, true);
    const int n = Ventana.Puntos.Numero();
    if (n < 2) return;
    TPuntVol &a = Ventana.Puntos[n - 2], &b = Ventana.Puntos[n - 1];
    // The blank points of a fresh window have no position: no leg is measured from them, and the
    // distance is carried over unchanged.
    if (!a.Posicion.Tiene_Posicion()) {
      b.Distancia_Inicio = a.Distancia_Inicio;
      return;
    }
    d = a.Posicion.Distancia(b.Posicion, 1);
    b.Distancia_Inicio = static_cast<float>(a.Distancia_Inicio + d);
  }
  TBloqueo b(Cerrojo);
  // Legs over 10 km and movement below 0.5 m/s stay out of the totals, so position drift while
  // standing does not run the counters up. Velocidad is still the value of the fix before, because
  // Anyade calculates the new one after this call.
  if (d <= 10000 && Velocidad >= 0.5) {
    Distancia_Total += static_cast<float>(d);
    for (TOdometro& o : Odometros) o.Anyade_Distancia(d);
  }
}

void TDatosMovilMovingMap::Guarda_Track(TVolGPS& track) {
  DString texto("Starts recording MovingMap track n=");
  texto += track.Puntos.Numero();
  texto += " ";
  texto += track.Ruta;
  Registra_Global(texto, true);
  const auto inicio = std::chrono::steady_clock::now();
  DString error;
  int bien = 0;
  // A writer that throws counts as a failed save, so the rest of the intake still runs. The guard
  // lives inside the try block and is released before the log and the notice below.
  try {
    // Shared: the interface may read the track meanwhile, not change it.
    TThreadBlockElem g(&track, false);
    // The writer of the path's own format: the path is read by other
    // readers looking for their track and stays untouched.
    if (Extension_Es(track.Ruta, "IGC"))
      bien = track.Guarda_Fichero_IGC(error, 1);
    else if (Extension_Es(track.Ruta, "TRK") || Extension_Es(track.Ruta, "PLE"))
      bien = track.Guarda_TRK(error, nullptr);
    else
      bien = track.Guarda(error, nullptr);
  } catch (...) {
    bien = 0;
    error = "Catch... vuelo->Gravate ";
    error += track.Ruta;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  texto = "Gravado Track MovingMap t=";
  texto += static_cast<int>(ms);
  texto += "ms, n=";
  texto += track.Puntos.Numero();
  if (!bien) {
    // The points stay in memory and the next save tries again.
    if (error.Es_Vacia()) error = Texto_Fallo_Guardado(track.Ruta, 0);
    texto += " error= ";
    texto += error;
  }
  Registra_Global(texto, true);
  TBloqueo b(Cerrojo);
  if (bien) {
    Fallo_Avisado = false;
  } else if (!Fallo_Avisado) {
    Fallo_Avisado = true;
    Aviso_Guardado = error;
  }
}

void TDatosMovilMovingMap::Guarda_Grabacion() {
  TVolGPS* track = Track();
  if (!track || track->Puntos.Numero() == 0) return;
  Guarda_Track(*track);
  // Restarts the 60 s count, so the intake does not save again right after a save made on request.
  Hora_Ultimo_Guardado = Ahora_UTC();
}

bool TDatosMovilMovingMap::Toma_Aviso_Guardado(DString& texto) {
  TBloqueo b(Cerrojo);
  if (Aviso_Guardado.Es_Vacia()) return false;
  texto = Aviso_Guardado;
  // Emptying the text is what hands it out once. Fallo_Avisado stays set, so later failures of the
  // same run do not fill it again.
  Aviso_Guardado.Vacia();
  return true;
}

// The track's last point is provisional and follows the object; the rules compare the new point
// with the one before it, which is fixed. With an interval of 2 s and a fix each second, times 0
// and 1 are added, 2 replaces 1, 3 is added, 4 replaces 3 and 5 is added, which leaves 0, 2, 4
// fixed and 5 moving.
bool TDatosMovilMovingMap::Graba_Punto(TVolGPS& track, TPuntVol* punto, bool& geocodifica) {
  punto->Unido = Tramo_Pendiente ? 0 : 1;
  Tramo_Pendiente = false;
  const int32_t n = track.Puntos.Numero();
  // An empty track takes the point without applying a rule, and no save is asked for yet.
  if (n < 1) {
    track.Anyade_Punto(punto);
    track.Estadisticas_Pendientes = 1;
    geocodifica = false;
    return false;
  }
  const int modo = Ajuste([](TConfig& c) { return c.TiempoReal_Modo_Intervalo_Grabacion.Valor(); }, 0);
  bool anyade = false;
  double hueco = 120;
  {
    TThreadBlockElem g(&track, false);
    const bool hay_penultimo = n >= 2;
    switch (modo) {
      case 0: {
        const int32_t intervalo = Ajuste([](TConfig& c) { return c.TiempoReal_Intervalo_Grabacion.Valor(); }, 2);
        // The gap handed to Anyade_Punto_Ordenado grows with the interval: 2 s gives 60 and 10 s
        // gives 300. The other modes keep 120.
        hueco = intervalo * 30.0;
        anyade = !hay_penultimo || std::fabs(Segundos(track.Puntos[n - 2].Hora, punto->Hora)) > intervalo;
        break;
      }
      case 1:
        anyade = !hay_penultimo ||
                 track.Puntos[n - 2].Posicion.Distancia(punto->Posicion, 1) >
                     Ajuste([](TConfig& c) { return c.TiempoReal_Intervalo_Grabacion_Dist.Valor(); }, 100.0);
        break;
      case 2: {
        // Compares the course of the last fixed leg with the present heading, which Anyade has
        // already updated for this fix; a turn of more than 7.5 degrees fixes a point. With fewer
        // than three points, north (0) stands in for the leg.
        const double azimut = n >= 3 ? track.Puntos[n - 3].Posicion.Azimut(track.Puntos[n - 2].Posicion) : 0;
        double rumbo;
        {
          TBloqueo b(Cerrojo);
          rumbo = Rumbo;
        }
        // Wrapped: on a northward course 359 and 1 degrees are 2 apart, not 358.
        anyade = std::fabs(Diferencia_Angulos(azimut, rumbo)) * 180 / kPi > 7.5;
        break;
      }
      default:
        break;
    }
  }
  if (anyade) {
    // Read now, because punto is deleted before the flag is needed.
    const bool inicia_tramo = punto->Unido == 0;
    const int32_t k = track.Anyade_Punto_Ordenado(*punto, hueco);
    delete punto;
    if (inicia_tramo && k >= 0) {
      // The joining gap must not join the first point after a pause.
      TThreadBlockElem g(&track, true);
      if (track.Puntos.Existe(k)) track.Puntos[k].Unido = 0;
    }
    track.Estadisticas_Pendientes = 1;
    // An address is wanted only when the point became the new end of the track; one inserted
    // earlier in time order does not ask for it.
    geocodifica = k >= 1 && k == track.Puntos.Numero() - 1;
    return k >= 0 && Segundos(Hora_Ultimo_Guardado, Ahora_UTC()) > kIntervaloGuardado;
  }
  geocodifica = false;
  TThreadBlockElem g(&track, true);
  const int32_t m = track.Puntos.Numero();
  // A point no later than the track's end is discarded. A last point with Unido 0 is kept rather
  // than replaced, since removing it would lose the start of its segment.
  if (m > 0 && punto->Hora > track.Puntos[m - 1].Hora) {
    // The moving end advances: the last point, when joined, is replaced.
    if (track.Puntos[m - 1].Unido) track.Puntos.Borra_Ultimo();
    track.Proyecta_Punto(*punto);
    track.Puntos.Anyade(punto);
    track.Estadisticas_Pendientes = 1;
  } else {
    delete punto;
  }
  return false;
}

bool TDatosMovilMovingMap::Anyade(bool fuerza, const TDatosGPSActual& entrada) {
  bool resultado = false;
  // Holds the number of the step last begun, which the catch at the end writes to the log.
  Paso = 0;
  try {
    // 1. The copy; an RMC without altitude keeps the one of the fix before.
    TDatosGPSActual fix(entrada);
    {
      TBloqueo b(Cerrojo);
      if (fix.Posicion.altitud < -1000 && Fix.Posicion.altitud > -1000 && fix.Sentencia.Compara_N("GPRMC", 5) == 0)
        fix.Posicion.altitud = Fix.Posicion.altitud;
    }
    // 2. The point; a time more than 93 days old is taken as now.
    Paso = 2;
    // Owned here so that the early returns free it; Graba_Punto takes it over in the recording
    // step.
    auto punto = std::make_unique<TPuntVol>();
    fix.Copia_a_PuntVol(*punto);
    punto->Hora.Normaliza();
    const TTempsUTC ahora = Ahora_UTC();
    if (Segundos(punto->Hora, ahora) > kEdadMaxima) punto->Hora = ahora;
    // 3. The last fix, its field command and its label.
    Paso = 3;
    {
      TBloqueo b(Cerrojo);
      // Stored before the acceptance test, so Ultimo_Fix also gives fixes that are refused
      // afterwards.
      Fix = fix;
      if (!fix.Texto_Extra1.Es_Vacia()) Etiqueta = fix.Texto_Extra1;
    }
    const TServiciosMovil s = [] {
      std::lock_guard<std::mutex> l(cerrojo_servicios);
      return servicios;
    }();
    // Commands are applied before acceptance, so a fix without a valid position can still carry
    // one.
    if (!fix.Mensaje.Es_Vacia()) {
      if (s.Aplica_Comando_Campo)
        s.Aplica_Comando_Campo(*this, fix.Mensaje);
      else
        Aplica_Comando_Campo(fix.Mensaje);
    }
    // 4. Acceptance.
    Paso = 4;
    if (!Acepta_Punto(*punto, fix)) return false;
    // 5. Live tracking.
    Paso = 5;
    Envia_Puntos_Seguimiento(*punto);
    // 6. The same time as the last window point: a merge.
    Paso = 6;
    bool duplicado;
    {
      TThreadBlockElem g(&Ventana, true);
      const int n = Ventana.Puntos.Numero();
      duplicado = n > 0 && Ventana.Puntos[n - 1].Hora == punto->Hora;
      if (duplicado) Ventana.Fusiona_Ultimo_Punto(*punto);
    }
    // 7.
    Primer_Punto = true;
    Con_Posicion = true;
    // Read once: the interface may let the track go meanwhile.
    TVolGPS* track = Track();
    // Decided once and used for the whole fix, so a setting changed meanwhile cannot make the
    // merge and the recording step disagree.
    const bool grabando =
        Ajuste([](TConfig& c) { return c.TiempoReal_GravarTrack_MovingMap.Valor(); }, true) && track && Grabando_Track();
    // 8.
    Paso = 8;
    if (!duplicado) {
      TPuntVol ultimo;
      const bool hay_ultimo = Ultimo_Punto(ultimo);
      // A missing altitude (below -9998) is filled from the previous point, provided that one was
      // above 0.
      if (hay_ultimo && ultimo.Altitud() > 0 && punto->Altitud() < -9998) {
        punto->Pon_Altitud(ultimo.Altitud());
        punto->Altitud_GPS = ultimo.Altitud();
      }
      // The own object's position goes to the settings when the minute of the fix changes, not on
      // every fix.
      if (Es_Propio() && punto->Hora.minuto != Minuto_Guardado && Config_Global) {
        Minuto_Guardado = punto->Hora.minuto;
        DString texto;
        Escribe_Texto(punto->Posicion, texto, ",", 1);
        Config_Global->TiempoReal_LastGPSPosition.Asigna(texto);
      }
      // The whole time difference: fixes whole minutes apart differ too.
      if (fuerza || !hay_ultimo || std::fabs(Segundos(ultimo.Hora, punto->Hora)) > 0.05) {
        // Projected before it is shared; appended and the oldest dropped
        // under one exclusive hold.
        TPuntVol* copia = new TPuntVol(*punto);
        vector3D plano(0, 0, 0);
        if (Proyeccion.Coord_a_Plano(copia->Posicion, plano, -1)) copia->Plano = plano;
        TThreadBlockElem g(&Ventana, true);
        Ventana.Puntos.Anyade(copia);
        if (Ventana.Puntos.Numero() > kPuntosVentana) Ventana.Puntos.Borra_Primeros(1);
        resultado = true;
      } else {
        // The point is within 0.05 s of the last one without having the same time: it is dropped
        // here, before navigation and recording, unless fuerza asks for it.
        return false;
      }
      Actualiza_Distancias();
      if (Baliza_Enlazada) {
        const TPuntoCoord p = Posicion_Actual();
        Baliza_Enlazada->Posicion_Baliza = p;
      }
      // Tried on each new point until Baliza_Casa is set.
      if (!Baliza_Casa && Ajuste([](TConfig& c) { return c.TiempoReal_Mark_Home_WPT.Valor(); }, false)) {
        if (s.Marca_Casa)
          s.Marca_Casa(*this);
        else
          Marca_Casa();
      }
    } else if (grabando) {
      std::lock_guard<std::mutex> l(cerrojo_grabacion);
      TThreadBlockElem g(track, true);
      track->Fusiona_Ultimo_Punto(*punto);
    }
    // 9.-14. Speed, bearing, maxima and turn values from the window.
    Paso = 9;
    {
      TThreadBlockElem g(&Ventana, false);
      const int n = Ventana.Puntos.Numero();
      const TPuntVol& l = Ventana.Puntos[n - 1];
      // The speed reported with the fix is preferred; without a positive one it is worked out from
      // the window.
      const double v = l.Velocidad > 0 ? l.Velocidad : Ventana.Velocidad_Punto(n - 1, 1);
      const bool en_carretera = Ajuste([](TConfig& c) { return c.TiempoReal_XX_OffRoadOnRoadMode.Valor(); }, 0) == 1 &&
                                Ajuste([](TConfig& c) { return c.TiempoReal_Vehicle_Type.Valor(); }, 2) > 1;
      // 1.3889 m/s is 5 km/h and 0.2 m/s is 0.72 km/h. Below the threshold the object counts as
      // standing.
      const double umbral = en_carretera ? 1.3889 : 0.2;
      double rumbo = -1;
      if (v >= umbral) {
        // Degrees slightly outside 0 to 360 are tolerated; other values count as no bearing, and
        // the azimuth between window points is used instead. The result is in radians, so 90
        // becomes 1.5708.
        if (Ajuste([](TConfig& c) { return c.TiempoReal_Use_GPS_bearing.Valor(); }, true) && l.Rumbo > -0.5f &&
            l.Rumbo < 360.1f)
          rumbo = l.Rumbo * kPi / 180;
        else
          rumbo = Ventana.Azimut_Punto(n - 1);
      }
      double radio = 0, longitudinal = 0, lateral = 0;
      if (Valores_Vuelo) Ventana.Aceleraciones_Giro(n - 1, true, radio, longitudinal, lateral);
      // Cerrojo is taken here inside the window's guard, and Graba_Punto likewise takes it inside
      // the track's. Code that needs both must keep this order, since the reverse could deadlock.
      TBloqueo b(Cerrojo);
      Velocidad = v;
      Parado = v < umbral;
      // While the object stands, Rumbo keeps its last value, so position noise does not turn it.
      if (!Parado) {
        Rumbo = rumbo;
        Hora_Ultimo_Rumbo = ahora;
      } else if (Hora_Ultimo_Rumbo.Es_Nulo()) {
        Hora_Ultimo_Rumbo = ahora;
      }
      if (fix.Validos[kValidoRumboVerdadero] && fix.Rumbo_Verdadero >= 0) Rumbo_Brujula = fix.Rumbo_Verdadero;
      if (v > Velocidad_Maxima) Velocidad_Maxima = static_cast<float>(v);
      if (punto->Altitud() > Altitud_Maxima) Altitud_Maxima = punto->Altitud();
      if (Valores_Vuelo) {
        Radios_Giro[2] = Radios_Giro[1];
        Radios_Giro[1] = Radios_Giro[0];
        Radios_Giro[0] = radio;
        Aceleracion_Longitudinal = longitudinal;
        Aceleracion_Lateral = lateral;
        bool grandes = true, positivos = true, negativos = true;
        for (double r : Radios_Giro) {
          grandes &= std::fabs(r) > 2000;
          positivos &= r > 0;
          negativos &= r < 0;
        }
        // Three fixes must agree before a turn is reported: radii 150, 180, 160 give -1, their
        // negatives give 1, and 150, -180, 160 give 0. Three radii beyond 2000 count as straight,
        // and so does a radius of 0 among them.
        Direccion_Giro = grandes ? 0 : positivos ? -1 : negativos ? 1 : 0;
      }
    }
    if (track) {
      // Standing time is taken out, so this is the average while moving; at 1 s or less there is
      // too little time to divide by.
      const double tiempo = track->Duracion().segundos - track->Est_Tiempo_Parado.segundos;
      if (tiempo > 1) {
        TBloqueo b(Cerrojo);
        Velocidad_Media = track->Distancia_Total() / tiempo;
      }
    }
    // 15. Wind, for the own object.
    Paso = 15;
    if (Es_Propio()) {
      // Without a measured wind it is estimated from speed and heading. The last estimate goes in
      // through vv and dv and comes back the same way, in local copies, so Cerrojo is not held
      // during the calculation.
      if (!fix.Validos[kValidoViento]) {
        if (!Estimador_Viento) Estimador_Viento = std::make_unique<TEstimaViento>();
        double vv, dv, v, r;
        {
          TBloqueo b(Cerrojo);
          vv = Velocidad_Viento;
          dv = Direccion_Viento;
          v = Velocidad;
          r = Rumbo;
        }
        Estimador_Viento->Anyade_Velocidad(v, r, vv, dv, punto->Hora);
        {
          TBloqueo b(Cerrojo);
          Velocidad_Viento = vv;
          Direccion_Viento = dv;
        }
        // Written into the point as well, so that the recorded copy carries the wind, with its
        // direction in whole degrees.
        punto->Velocidad_Viento = static_cast<float>(vv);
        punto->Direccion_Viento = static_cast<int32_t>(dv * 180 / kPi);
        if (track) {
          TThreadBlockElem g(track, true);
          Anyade_Columna(track->Campos_Extra, CAMPOVOL_Velocidad_Viento, 3);
          Anyade_Columna(track->Campos_Extra, CAMPOVOL_Direccion_Viento, 3);
        }
      } else {
        // The measured direction counts from the object's heading, so the heading is added to it.
        // Rumbo_Icono takes Cerrojo itself and is therefore called before the lock.
        const double r = Rumbo_Icono();
        TBloqueo b(Cerrojo);
        Velocidad_Viento = fix.Velocidad_Viento;
        Direccion_Viento = fix.Direccion_Viento + r;
      }
    }
    // 16.
    if (fix.Satelites > 0 && track) {
      TThreadBlockElem g(track, true);
      Anyade_Columna(track->Campos_Extra, CAMPOVOL_Satelites, 2);
    }
    // 17. Navigation.
    Paso = 17;
    // Runs ahead of the return for merged fixes, so navigation is updated for them too.
    if (s.Calcula_Navegacion)
      s.Calcula_Navegacion(*this);
    else
      Calcula_Navegacion();
    // 18.
    if (duplicado) return resultado;
    // 19.
    if (Track_Secundario) {
      std::lock_guard<std::mutex> l(cerrojo_grabacion);
      Track_Secundario->Anyade_Punto_Ordenado(*punto, 120);
    }
    // 20.-21. Recording.
    Paso = 20;
    // Stays true when nothing is being recorded; otherwise Graba_Punto decides.
    bool geocodifica = true;
    if (!grabando)
      Tramo_Pendiente = true;
    else {
      bool guarda;
      {
        std::lock_guard<std::mutex> l(cerrojo_grabacion);
        // Ownership passes to Graba_Punto, which may delete the point, so punto is null from here
        // on and must not be used below.
        guarda = Graba_Punto(*track, punto.release(), geocodifica);
      }
      // Saved outside the recording lock: other readers go on recording.
      if (guarda) {
        Guarda_Track(*track);
        // Set whether or not the save worked, so a failing disk is tried again after a minute
        // instead of on every fix.
        Hora_Ultimo_Guardado = Ahora_UTC();
      }
    }
    // 22. The address is looked up later, on the interface thread.
    Punto_Ajustado.y = 100;
    if (geocodifica && resultado && fix.Mas_Reciente) Geocodificacion_Pendiente = true;
  } catch (...) {
    // An exception ends this fix only. If the window had already taken the point, resultado is
    // still true and the caller repaints.
    DString texto("catch(...) => TDatosMovilMovingMap::Anyade =>");
    texto += Paso;
    Registra_Global(texto);
    plat::message_beep(0);
  }
  return resultado;
}
