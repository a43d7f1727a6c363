// The abstract device protocol: every position source and transfer partner
// is reached through these operations. Failures are TErrorPr values (kind 1
// communication, kind 0 anything else).
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/red/TErrorPr.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TEventoGPS.h"
#include "platform/system/sync.h"

class TPuertoCom;
class TMonitorProc;
class TBaliza;
class TConfigPuerto;
class TBalizas;
class TVecVuelos;
class TVectorTracksDisp;
class TRuta;
class TVecRutas;

// A function run on the user-interface thread by Ejecuta_En_Interfaz.
typedef void (*TFuncionInterfaz)(void* argumento);

// The record posted with message 5702, on the heap and shared by the
// protocol thread and the interface thread; each side releases it once and
// the last release frees it. Whoever claims it first decides: the interface
// runs the function only after claiming it, the protocol thread gives up
// only after claiming it itself, so a late interface never runs a function
// whose caller has returned.
class TPeticionInterfaz {
 public:
  // The interface side (message 5702): runs the function when the record is
  // still unclaimed, signals the protocol thread and releases the record.
  // False when the protocol thread had given up.
  bool Ejecuta();
  // The interface side dropping the record unread once the protocol thread
  // has returned (a dialog closing with the message still queued): releases
  // it without running the function.
  void Descarta() {
    Reclama();
    Libera();
  }

 private:
  friend class TProtocolo;
  TPeticionInterfaz(TFuncionInterfaz funcion, void* argumento) : funcion_(funcion), argumento_(argumento) {}
  bool Reclama() { return !reclamada_.exchange(true); }
  void Libera() {
    if (referencias_.fetch_sub(1) == 1) delete this;
  }

  TFuncionInterfaz funcion_;
  void* argumento_;
  std::atomic<bool> reclamada_{false};
  std::atomic<int> referencias_{2};
  plat::AutoResetEvent hecha_;
};

class TProtocolo {
 public:
  // A null code becomes "XXX".
  TProtocolo(const char* nombre, const char* codigo);
  virtual ~TProtocolo();
  TProtocolo(const TProtocolo&) = delete;
  TProtocolo& operator=(const TProtocolo&) = delete;

  // Identification loop: Identifica_Dispositivo until it names a model,
  // cancel is set or the wait flag is off; kind 1 errors retried, five tries in all.
  virtual bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                        int32_t comando, bool espera, TErrorPr& error);
  virtual void Cierra_Conexion(TPuertoCom&) {}
  // Sets the model text ("" = not identified).
  virtual void Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                                      std::atomic<uint8_t>* cancela, bool rapido, int32_t comando);
  virtual void Descarga_Tracks(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*, bool, int32_t);
  virtual void Envia_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) {}
  virtual void Envia_Track(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*) {}
  virtual void Descarga_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) {}
  virtual void Envia_Rutas(TEventoGPS*, TRuta&, TPuertoCom&, std::atomic<uint8_t>*) {}
  virtual void Descarga_Rutas(TEventoGPS*, TVecRutas&, TPuertoCom&, std::atomic<uint8_t>*) {}
  // Reads the current fix into the last fix of the list.
  virtual bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto, TMonitorProc* monitor,
                                     bool espera, TErrorPr& error, TEventoGPS* notificador);
  virtual void Apaga_Dispositivo(TPuertoCom&) {}
  virtual void Pon_Nombre_Dispositivo(const DString&, TPuertoCom&) {}
  virtual void Borra_Tracks(TPuertoCom&) {}
  virtual void Borra_Balizas(TPuertoCom&) {}
  virtual void Borra_Rutas(TPuertoCom&) {}
  virtual void Envia_Baliza(TPuertoCom&, const TBaliza&);
  virtual bool Envia_Punto(TPuertoCom&, const TDatosGPSActual&) { return false; }
  virtual void Lista_Tracks(TPuertoCom&, TVectorTracksDisp&) {}
  // Whether the profile's datum choice and geoid correction apply.
  virtual void Usa_Datum_Geoide(uint8_t& datum, uint8_t& geoide) { datum = geoide = 0; }
  // Preferred rate for a command; -1 = the profile's.
  virtual int32_t Velocidad_Preferida(TPuertoCom& puerto, int32_t comando) = 0;
  virtual bool Usa_Puerto_Serie() { return true; }
  virtual bool Puede_Identificar() { return false; }
  virtual bool Puede_Posicion_Actual() { return false; }
  virtual bool Puede_Descargar_Tracks() { return false; }
  virtual bool Puede_Enviar_Track() { return false; }
  virtual bool Puede_Enviar_Balizas() { return false; }
  virtual bool Puede_Descargar_Balizas() { return false; }
  virtual bool Puede_Borrar_Tracks() { return false; }
  virtual bool Puede_Borrar_Balizas() { return false; }
  virtual bool Puede_Borrar_Rutas() { return false; }
  virtual bool Puede_Poner_Nombre() { return false; }
  virtual bool Puede_Comando_1011(int32_t) { return false; }
  virtual bool Puede_Enviar_Rutas() { return false; }
  virtual bool Puede_Descargar_Rutas() { return false; }
  virtual bool Puede_Apagar() { return false; }
  virtual bool Puede_Comando_1020() { return false; }
  virtual bool Puede_Pedir_Posicion() { return Puede_Posicion_Actual(); }
  virtual bool Requiere_Login() { return true; }
  // Whether a route is sent with a number the user gives (1 to 20).
  virtual bool Pide_Numero_Ruta() { return true; }
  // The rates the device accepts and its default one; the base leaves them.
  virtual void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
    (void)velocidades;
    (void)defecto;
  }
  virtual bool Descarga_Balizas_Con_Tracks() = 0;
  virtual bool Admite_Operacion(int32_t) { return false; }
  virtual void Retorna_Nombre(DString& salida) { salida = Nombre; }
  virtual void Retorna_Codigo(DString& salida) { salida = Codigo; }
  virtual bool Admite_USB() { return false; }
  // Real-time reading: whether a failed read may be tried again at once
  // (every device; a network service is paced instead), the text shown as
  // the connected source, and the end of the reading (nothing to do).
  virtual bool Reintento_Inmediato() { return true; }
  virtual void Nombre_Conectado(DString& salida) { Retorna_Codigo(salida); }
  virtual void Fin_Lectura(TPuertoCom&) {}
  virtual void Retorna_Identificador(DString& salida) { salida = Codigo; }

  // After an upload: downloads the device's waypoints (Descarga_Balizas)
  // and checks that every sent one is there by name (letter case ignored)
  // and within 10 m; kind 0 errors otherwise.
  void Verifica_Balizas(const TBalizas& enviadas, TPuertoCom& puerto, TEventoGPS* notificador,
                        std::atomic<uint8_t>* cancela);

  // Runs a function on the interface thread through message 5702 and waits
  // up to 5000 ms for the interface to take it; true when it ran.
  static bool Ejecuta_En_Interfaz(TEventoGPS* notificador, TFuncionInterfaz funcion, void* argumento,
                                  uint32_t espera_ms = 5000);

  DString Nombre;
  DString Codigo;
  DString Texto_Dispositivo1;
  DString Texto_Dispositivo2;
};

// Text n of the language section "Comunicaciones".
DString Texto_Comm(int n);
