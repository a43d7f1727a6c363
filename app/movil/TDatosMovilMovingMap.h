// One position moving over the map: the device's own GPS (no name, shown as
// "MyGPS") or another device of the fleet (named after the device). Each fix
// handed over by the fleet goes through Anyade: the jump filter, the window
// of the last 8 accepted points (speed, bearing and turn values come from
// it), the distance counters, the live-tracking queue and the recording of
// the track with its saving rule (the file is written when the recording
// rule first adds a point, then at most once a minute).
//
// Threads: Anyade runs on the thread that delivers the fix (a real-time
// reader, or the interface thread for the simulator). The interface thread
// reads the window under its shared element guard (Posicion_Actual,
// Ultimo_Punto) and the values below under Cerrojo (Lee_Valores); the
// recorded track is written under its exclusive guard and saved under its
// shared guard. Geocoding never runs on the reader: the intake marks the
// object and the fleet geocodes on the interface thread.
//
// Cost (bench/app/intake.cpp, release, loaded machine): 2 to 3 us a fix
// with the jump filter and recording on (330,000 to 500,000 fixes a second
// over 100,000 fixes of the gpsd captures).
// Drawing (bench/app/pinta_moviles.cpp, release): a 480 x 640 frame of 50
// objects with every aid on in 1.8 to 1.9 ms, 97 to 100 times a memcpy of
// the frame's pixels.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"
#include "base/utiles/TTemps.h"
#include "elements/TBaliza.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoCoord.h"
#include "gps/TDatosGPSActual.h"
#include "graphics/TDibIG.h"
#include "graphics/values/TRectIG.h"
#include "graphics/values/vector2D.h"
#include "tracks/TVolGPS.h"

class TDatos_LurmaGPS;
class TRuta;
class TSimboloIG;
class TTrackRutaBase;
class TEstimaViento;
class TGeoCode;
class IDC;
class IDC_LurmaGPS;
class TDatosMovilMovingMap;

// A distance counter: kind 0 trip, 1 total A, 2 total B (both stored).
class TOdometro {
 public:
  void Inicializa(int tipo);
  // Adds (or, counting down, takes away) d metres; never below 0; stored
  // when it moved more than 5000 m from the value last stored.
  void Anyade_Distancia(double d);
  // Kind 1 writes TiempoReal/Total_Odometer, kind 2 TiempoReal/Total_Odometro_B.
  void Guarda();
  // Back to 0, counting up, stored.
  void Reinicia();

  int32_t Tipo = 0;
  float Valor = 0;  // metres
  float Valor_Guardado = 0;
  bool Descontando = false;
};

// Replacements of the moving object's own navigation, field-command, home,
// field-value and drawing work (tests install them); a null entry leaves
// the object's own operation in place.
struct TServiciosMovil {
  // After every accepted fix, on the intake's thread.
  void (*Calcula_Navegacion)(TDatosMovilMovingMap& movil) = nullptr;
  // A field command "field=value" carried by a fix.
  void (*Aplica_Comando_Campo)(TDatosMovilMovingMap& movil, const DString& texto) = nullptr;
  // The home waypoint at the current position.
  void (*Marca_Casa)(TDatosMovilMovingMap& movil) = nullptr;
  // The object's field values; false for an unknown field.
  bool (*Retorna_Val_Campo)(TDatosMovilMovingMap& movil, int32_t campo, TValCampo& valor) = nullptr;
  // The full drawing of the object.
  void (*Pinta)(TDatosMovilMovingMap& movil, IDC_LurmaGPS* vista, bool seleccionado, bool varios) = nullptr;
};
// Installs the services (copied); returns the previous ones.
TServiciosMovil Pon_Servicios_Movil(const TServiciosMovil& servicios);
const TServiciosMovil& Servicios_Movil();

// The values the interface reads, copied under the object's lock.
struct TValoresMovil {
  double Velocidad = 0, Rumbo = 0, Rumbo_Brujula = -1, Velocidad_Media = 0;
  double Velocidad_Viento = 0, Direccion_Viento = 0;
  bool Parado = true;
  float Distancia_Total = 0, Altitud_Maxima = -1000, Velocidad_Maxima = 0;
  float Odometros[3] = {0, 0, 0};
  int32_t Direccion_Giro = 0;
  DString Nombre, Etiqueta;
};

// Its members are defined by theme in:
//   TDatosMovilMovingMap.cpp             positions, odometers, the recorded track, the intake
//   TDatosMovilMovingMap_Campos.cpp      field values, field lists, name and menu
//   TDatosMovilMovingMap_Navegacion.cpp  route progress, target, announcements, terrain ahead
//   TDatosMovilMovingMap_Pinta.cpp       drawing the object and the moving map's aids
class TDatosMovilMovingMap : public TElementoGPS {
 public:
  TDatosMovilMovingMap(TDatos_LurmaGPS* documento, TElementoGPS* duenyo);
  ~TDatosMovilMovingMap() override;

  // ---- element operations
  void Nombre_Fichero(DString& texto) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  int Icono(int& icono, DString& nombre) override;
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Consulta_44() override { return 1; }

  // ---- intake
  // True when the window received a new point (the caller repaints).
  bool Anyade(bool fuerza, const TDatosGPSActual& fix);
  // Ready to take fixes again on a channel, recording into `track` (null: none).
  void Reinicia(int canal, TVolGPS* track);
  void Pon_Track_Grabacion(TVolGPS* track);
  // The file the object records to: the own object a free default track
  // name, a named one "TrackMovingMap- <name>-YYYY-MM-DD.trk", both in the
  // folder of Directorios/Vuelos_moving_map.
  DString Nombre_Track_Grabacion();
  void Quita_Posicion();
  // The simulator drives the object: it counts as having a position.
  void Activa_Posicion() { Con_Posicion = true; }
  bool Hay_Posicion() const { return Con_Posicion.load(); }
  bool Tiene_Primer_Punto() const { return Primer_Punto.load(); }
  bool Es_Propio() const { return Nombre.Es_Vacia(); }

  // ---- reading (interface thread)
  TPuntoCoord Posicion_Actual();
  // A copy of the last window point; false when the window is empty.
  bool Ultimo_Punto(TPuntVol& punto);
  TPuntoCoord Posicion_Extrapolada(double d);
  double Rumbo_Icono();
  bool Admite_Vuelo() const { return true; }
  // Seconds since the last window point (0 when it has no time).
  double Edad_Ultimo_Punto();
  bool Hay_Punto_Nuevo();
  // Marks the window's last point as drawn.
  void Marca_Pintado();
  TValoresMovil Lee_Valores();
  // Sets the heading (radians) and the circling direction directly, as a
  // replay of recorded values does.
  void Pon_Rumbo_Giro(double rumbo, int32_t giro);
  TDatosGPSActual Ultimo_Fix();
  void Pon_Ultimo_Fix(const TDatosGPSActual& fix);
  // The recorded track (null when not recording).
  TVolGPS* Track() const { return Track_Grabacion.load(); }
  void Suelta_Track() { Track_Grabacion = nullptr; }
  // Saves the recorded track now as the minute's save does (nothing
  // without one, or without points); the readers are stopped first.
  void Guarda_Grabacion();
  // The full drawing through the installed services.
  void Pinta_Movil(IDC_LurmaGPS* vista, bool seleccionado, bool varios);

  // ---- segments of the recorded track
  void Nuevo_Tramo();
  void Divide_Tramo_Actual();
  void Borra_Tramo(int32_t i);
  void Borra_Tramo_Actual();
  void Cambia_Color_Tramo();
  void Cambia_Grosor_Tramo();

  // ---- counters and maxima (the fleet's per-object commands)
  float Valor_Odometro(int k);
  bool Odometro_Descontando(int k);
  void Pon_Odometro(int k, float valor, bool descontando);
  void Reinicia_Odometro(int k);
  void Reinicia_Altitud_Maxima();
  void Reinicia_Velocidad_Maxima();
  // ---- navigation (TDatosMovilMovingMap_Navegacion.cpp)
  // The update after each accepted fix: progress along the followed route
  // or track, the target, distances and times to go, announcements.
  void Calcula_Navegacion();
  // Follows the element from waypoint `inicio` (null: nothing followed and
  // no target); the object's own recorded track is refused.
  void Pon_Ruta_a_Seguir(TElementoGPS* elemento, int32_t inicio, uint8_t flag);
  // Aims at the waypoint; a followed element that does not hold it is dropped.
  void Pon_Baliza_Destino(TBaliza* baliza);
  // Navigation values back to -1, nothing followed, no target.
  void Reinicia_Navegacion();
  bool Navegando();
  bool Siguiendo_Ruta();
  bool Antes_De_Ultima_Baliza();
  // The home waypoint ("Home", symbol "Residence 2") at the current position
  // becomes the target.
  void Marca_Casa();
  // The waypoint that follows this object (made on first use), at its
  // current position: another object's navigation target.
  TBaliza* Baliza_A_Seguir();
  // Moves the progress by n waypoints (not below -1).
  void Avanza_Baliza(int n);
  void Avisa_Siguiente_Baliza(bool ahora);
  // The waypoint's sound (with the distance before it and a near next
  // waypoint after it) queued on the sound player.
  void Avisa_Baliza(TBaliza* baliza, bool ahora, double distancia);
  // The position on the followed element animated since the last fix, into
  // the on-road target; whether it was made.
  bool Posicion_En_Ruta();
  // ---- terrain clearance
  void Actualiza_Perfil_Delante();
  void Calcula_Perfil_Delante();
  void Calcula_Colision();
  // Runs the check; with the warning on gives its glide ratio and distances.
  bool Retorna_Colision(double& planeo, double& bajo_300, double& aviso);
  // Glide ratio over the window's last point; 0 when not gliding.
  double Retorna_Planeo();
  // The waypoint that follows the target in the followed element, or null.
  TBaliza* Baliza_Tras_Destino();
  // The followed element as a route or track (null when none).
  TTrackRutaBase* Seguido();

  // ---- field values, fields and commands (TDatosMovilMovingMap_Campos.cpp)
  // Retorna_Val_Campo_Global's answer (true: answered).
  bool Valor_Campo(int32_t campo, TValCampo& valor, int bruto, int unidad);
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Campo_Modificable(int32_t campo) override;
  int Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) override;
  int Comandos_Menu(TVectorComandas& lista, int argumento, int flag, int64_t indice = -1) override;
  void Aplica_Comando_Campo(const DString& texto);
  // The icon file (field 903), read under Cerrojo.
  DString Icono_Configurado();
  // The stored text of field 611, 612, 905 or 907 (under Cerrojo).
  DString& Texto_Campo(int32_t campo);
  // How many objects the fleet of the document holds (1 without one).
  int Moviles_En_Flota();

  // ---- drawing (TDatosMovilMovingMap_Pinta.cpp)
  bool Pinta(IDC_LurmaGPS* vista, bool seleccionado, bool varios);
  // The object's icon centred at the point, turned by the heading (radians
  // clockwise from north), its sides multiplied by the scale; false when it
  // has no icon.
  bool Pinta_Simbolo(IDC& idc, const TPuntoIG& punto, double rumbo, double escala);
  void Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion = -1) override;
  void Pinta_Nuevo_Punto(IDC_LurmaGPS* vista, bool seleccionado, bool varios);
  void Carga_Icono();
  void Calcula_Bitmap_Girado(double rumbo_pantalla);
  void Pinta_Tramo_Actual(IDC_LurmaGPS* vista);

  // ---- geocoding, on the interface thread
  // Whether an accepted fix asked for an address since the last call; the
  // mark is cleared.
  bool Toma_Geocodificacion() { return Geocodificacion_Pendiente.exchange(false); }
  // The notice of a failed save of the recorded track (its file and the
  // system's reason), taken once by the interface thread: false when there
  // is none. A run of failed saves gives one notice; a save that works
  // again makes the next failure give another.
  bool Toma_Aviso_Guardado(DString& texto);
  TGeoCode* Geocodificador();

  // ---- data
  std::atomic<int32_t> Canal{0};
  std::atomic<TVolGPS*> Track_Grabacion{nullptr};
  TVolGPS* Track_Secundario = nullptr;  // not owned
  DString Nombre;          // empty for the own object; set before the object is shared
  DString Etiqueta;        // under Cerrojo
  DString Fichero_Icono;  // under Cerrojo once shared (field commands set it)
  TVolGPS Ventana;         // the last 8 accepted points
  TPuntoCoord Punto_Ajustado;
  TPuntoCoord Punto_Referencia;
  TOdometro Odometros[3];
  // Navigation: what the object follows and aims at (not owned), and the
  // waypoints it owns (the one that follows it and the home waypoint).
  TElementoGPS* Elemento_Seguido = nullptr;  // under Cerrojo_Navegacion
  TBaliza* Baliza_Destino = nullptr;          // under Cerrojo_Navegacion
  TBaliza* Baliza_Enlazada = nullptr;
  TBaliza* Baliza_Casa = nullptr;
  TDatos_LurmaGPS* Documento;
  TProyeccion Proyeccion;

  // Navigation state, under Cerrojo_Navegacion (the intake writes it on the
  // reader thread, the interface reads and sets it).
  TSeccionCritica Cerrojo_Navegacion;
  TBaliza* Baliza_Destino_Anterior = nullptr;
  TBaliza Baliza_En_Ruta;  // the nearest point of the followed leg, named as the next waypoint
  uint8_t Flag_Ruta = 0;
  double Progreso_Ruta = -1;
  double Distancia_Recorrida = -1;  // along the followed element
  int32_t Cuenta_Fuera_Ruta = 0;
  TTemps Hora_Fuera_Ruta;
  double Distancia_Fuera_Ruta = -1;
  double Distancia_Siguiente = -1, Distancia_Final = -1;
  double Tiempo_Siguiente = -1, Tiempo_Final = -1;  // seconds
  double Rumbo_Siguiente = -1;                       // radians
  uint32_t Tick_Ruta = 0;
  // Terrain clearance.
  std::unique_ptr<TRuta> Ruta_Perfil;
  double Paso_Perfil = 100, Rumbo_Perfil = -1, Distancia_Perfil = -1;
  double Planeo_Colision = 100, Distancia_Aviso = -1, Distancia_Contacto = -1, Distancia_Bajo_300 = -1;
  bool Aviso_Colision = false;
  bool Punto_Nuevo_Colision = false;
  std::atomic<bool> Colision_Pedida{false};  // set by the route-profile panel
  TPuntoCoord Punto_Colision;
  TTempsUTC Hora_Ultima_Comprobacion, Hora_Ultimo_Perfil;

  // Field texts and pictures.
  DString Texto_Canal, Texto_Flota, Apodo, Matricula, Correo;  // 611, 612, 904, 905, 907
  DString Fichero_Imagen;                                       // 87
  std::unique_ptr<TDibIG> Imagen;
  int32_t Tiempo_Proceso = 0;  // 73
  TElementoGPS* Campos_Extra = nullptr;  // not owned; none is set by the program

  // Drawing state (interface thread).
  TPuntoIG Punto_Pantalla;
  vector3D Punto_Pantalla_3D{0, 0, 0};
  DString Fichero_Icono_Cargado;
  TSimboloIG* Simbolo_Icono = nullptr;  // the icon cache's
  bool Gira_Icono = true;
  double Angulo_Girado = 0;
  // The view rotation the map set last gave for this object (course up).
  double Estado_Rotacion = 0;
  TSimboloIG* Simbolo_Colision = nullptr;  // the icon cache's
  bool Icono_Cargado = false;
  TPuntoIG Punto_Elastico;
  TTemps Hora_Pintado;
  // Guards the values of TValoresMovil, the label and the last fix.
  TSeccionCritica Cerrojo;
  // Uses by reader threads in progress (the fleet frees a replaced object
  // only when none is left).
  std::atomic<int> Usos{0};

 private:
  bool Acepta_Punto(const TPuntVol& punto, const TDatosGPSActual& fix);
  void Envia_Puntos_Seguimiento(const TPuntVol& punto);
  void Actualiza_Distancias();
  // Records the point (taken over); true when the track is due to be saved.
  bool Graba_Punto(TVolGPS& track, TPuntVol* punto, bool& geocodifica);
  bool Grabando_Track() const;
  void Guarda_Track(TVolGPS& track);

  std::atomic<bool> Con_Posicion{false};
  std::atomic<bool> Primer_Punto{false};
  std::atomic<bool> Geocodificacion_Pendiente{false};
  double Velocidad = 0;
  bool Parado = true;
  double Rumbo = 0;
  double Rumbo_Brujula = -1;
  bool Valores_Vuelo = true;
  double Radios_Giro[3] = {0, 0, 0};
  int32_t Direccion_Giro = 0;
  double Aceleracion_Longitudinal = 0, Aceleracion_Lateral = 0;
  double Direccion_Viento = 0, Velocidad_Viento = 0;
  double Velocidad_Media = 0;
  float Distancia_Total = 0;
  float Altitud_Maxima = -1000, Velocidad_Maxima = 0;
  int32_t Minuto_Guardado = -1;
  TDatosGPSActual Fix;
  std::unique_ptr<TGeoCode> Geocodigo;
  TTempsUTC Hora_Ultimo_Envio;
  TTempsUTC Hora_Ultimo_Rumbo;
  TTemps Hora_Ultimo_Pintado;
  TTempsUTC Hora_Ultimo_Guardado;
  DString Aviso_Guardado;          // under Cerrojo; empty: nothing to tell
  bool Fallo_Avisado = false;      // under Cerrojo: this run of failures was told
  std::unique_ptr<TEstimaViento> Estimador_Viento;
  bool Con_Retenido = false;
  TPuntVol Retenido;
  bool Tramo_Pendiente = true;
  int Paso = 0;
};

// The bare name a device name gives a file name: separators, "..", control
// characters and the characters file names refuse become "_"; at most 64
// characters.
DString Nombre_Fichero_Seguro(const DString& nombre);
