// The fleet of moving objects: the own GPS (the object without a name,
// channel 0) and the devices of the live-tracking channels (1 friends, 2
// broadcast), with a real-time reader per channel. Readers hand fixes to
// Nuevo_Punto_Canal, which finds or makes the object of the device's name
// and passes the fix to its intake; the interface thread draws, selects and
// reads values.
//
// Threads: every change of the object list (readers) and every walk of it
// (interface) holds Cerrojo. An object that a reader replaces is taken out
// under the lock and freed later on the interface thread (Libera_Retirados,
// also run by Geocodifica_Pendientes), once no reader still uses it; the
// intake itself runs outside the fleet lock. The newest fix is copied in
// and out under Cerrojo_Dato. Readers are started and stopped on the
// interface thread.
#pragma once
#include <atomic>
#include <vector>

#include "app/movil/TDatosMovilMovingMap.h"
#include "app/movil/TLectorTiempoReal.h"
#include "base/core/TSeccionCritica.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "graphics/values/TRectIG.h"

class TBaliza;
class TDatos_LurmaGPS;
class TRectCoord;
class TValCampo;
class IDC_LurmaGPS;

// The panel's status drawing (the shell installs it; either entry may stay null).
struct TPintorEstado {
  void (*Pinta_Estado_GPS)(IDC_LurmaGPS* vista, const TRectIG& rect, const TDatosGPSActual& fix, int estilo) = nullptr;
  void (*Pinta_Texto_Estado)(IDC_LurmaGPS* vista, const TRectIG& rect, const DString& texto) = nullptr;
};
TPintorEstado Pon_Pintor_Estado(const TPintorEstado& pintor);

class TControlFlota : public TElementoGPS {
 public:
  explicit TControlFlota(TDatos_LurmaGPS* documento);
  ~TControlFlota() override;

  // ---- element operations
  void Vacia() override;
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override;
  int Icono(int& icono, DString& nombre) override;
  // An object, its recorded track or one of its waypoints.
  int Contiene(TElementoGPS* elemento) override;

  // ---- the document's questions
  // Any object with a position, or any reader (Hay_Actividad).
  bool Activo() { return Hay_Actividad(); }
  // The moving object that is the element or records it; null when none.
  TElementoGPS* Busca_Movil(TElementoGPS* elemento);
  // The recorded track of the moving object `movil`, null when none.
  TElementoGPS* Track_De(TElementoGPS* movil);

  // ---- readers
  void Inicia_Tiempo_Real(int canal, TEventoGPS* notificador);
  void Inicia_Canal(int canal);
  void Para_Tiempo_Real(int canal);
  void Para_Canal(int canal);
  void Vacia_Flota();
  // Every object's recorded track saved now (stop the readers first).
  void Guarda_Grabaciones();
  // From a reader: the newest fix (and the last fix of a lone object).
  void Pon_Dato_Actual(const TDatosGPSActual& fix);
  TDatosGPSActual Dato_Actual();
  // The time of the last data is now (positions that do not come from a reader).
  void Marca_Hora_Dato();
  // From a reader: the fix to the object of its device name (made when
  // missing); the intake's answer, false when no object could be had.
  bool Nuevo_Punto_Canal(int canal, const TDatosGPSActual& fix);
  // The index of the object for the name on the channel, found or made.
  int Busca_o_Crea_Movil(int canal, const DString& nombre);
  int Crea_Movil(int canal, const DString& nombre);
  void Pon_Track_Grabacion_Movil(int canal, TDatosMovilMovingMap& movil);

  // ---- interface thread: addresses asked by the intake, and the objects
  // replaced by readers, freed once unused. Called by the handler of 5202.
  void Geocodifica_Pendientes();
  // The notices of failed track saves waiting to be told (each once).
  std::vector<DString> Toma_Avisos_Guardado();
  void Libera_Retirados();

  // ---- simulation
  int Inicia_Simulacion();
  void Para_Simulacion();

  // ---- selection (interface thread)
  TDatosMovilMovingMap* Retorna_Movil_Actual();
  int Indice_Movil_Actual();
  void Selecciona_Movil(TDatosMovilMovingMap* movil);
  int Selecciona_Primer_Activo();
  TDatosMovilMovingMap* Movil_Propio();
  TDatosMovilMovingMap* Movil(int i);
  int Numero_Moviles();
  TPuntoCoord Posicion_Movil_Actual();
  int Indice_Movil_En_Pantalla(IDC_LurmaGPS* vista, const TPuntoIG& punto, int tolerancia);
  int Indice_Movil_Con_Track(TElementoGPS* track);
  int Indice_Movil_A_Repintar();
  // Every reference the objects hold to an element about to go.
  void Quita_Referencias(TElementoGPS* elemento);

  // ---- per-object commands on the selected object
  void Divide_Tramo_Actual();
  void Borra_Tramo_Actual();
  void Reinicia_Navegacion();
  void Cambia_Color_Tramo();
  void Cambia_Grosor_Tramo();
  void Reinicia_Odometro(int k);
  bool Lee_Odometro(int k, float& valor, bool& descontando);
  void Pon_Odometro(int k, float valor, bool descontando);
  void Reinicia_Altitud_Maxima();
  void Reinicia_Velocidad_Maxima();
  // Navigation requests go to the own object, else the selected one.
  void Pon_Ruta_a_Seguir(TElementoGPS* elemento, int inicio, int flag);
  void Pon_Baliza_Destino(TBaliza* baliza);

  // ---- activity
  bool Hay_Actividad();
  bool Canal_Activo(int canal);
  bool Hay_Movil_Con_Posicion();
  bool GPS_Real_Activo();
  bool Canal_Broadcast_Activo() { return Canal_Activo(2); }
  bool Simulacion_Activa();
  bool Grabando();
  bool Estado_Comando_Flota(int comando);
  // Whether a data field's alarm applies now: never while the fleet is
  // idle; fields 48 and 49 always; others need a current object with a
  // position, ids 300 to 399 also a followed route or track.
  bool Alarma_Aplicable(int32_t campo);

  // ---- drawing and the external interface
  void Pinta(IDC_LurmaGPS* vista, int pasada = 0, int64_t seleccion = -1) override;
  void Pinta_Estado(IDC_LurmaGPS* vista, const TRectIG& rect);
  void Comando_API(const DString& peticion, DString& respuesta);

  TDatos_LurmaGPS* Documento;
  // Guards the object list and the selection.
  TSeccionCritica Cerrojo;
  VectorP<TDatosMovilMovingMap> Moviles{0, 10, true};
  std::atomic<bool> Pintado_Suspendido{false};
  std::atomic<int> Simulado{-1};
  // The view stays where the user put it: moving objects only update
  // their own display state.
  std::atomic<bool> Vista_Libre{false};
  // The readers that exist (a channel is active while its reader exists).
  std::atomic<int> Lectores_Activos{0};

 private:
  void Asegura_Movil_Propio();
  int Busca_o_Crea_Bloqueado(int canal, const DString& nombre);
  int Movil_Mas_Reciente();
  int Primer_Activo();
  TDatosMovilMovingMap* Objeto_Navegacion();
  template <class F>
  void En_Actual(F f);

  TSeccionCritica Cerrojo_Dato;
  TDatosGPSActual Dato;
  TTempsUTC Hora_Ultimo_Paquete;  // under Cerrojo_Dato
  int Seleccionado = -1;           // under Cerrojo
  TEventoGPS* Notificador = nullptr;
  int Ultimo_Canal = -1;
  TLectorTiempoReal* Lectores[3] = {nullptr, nullptr, nullptr};
  std::vector<TDatosMovilMovingMap*> Retirados;  // under Cerrojo
};
