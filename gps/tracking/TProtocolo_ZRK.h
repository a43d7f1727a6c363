// The live-tracking channels as device protocols: the friends channel and
// the public broadcast channel. Each logs in to the service's web host,
// polls its state and position queries and turns the line-oriented
// replies into fixes, one per position, name or message reported.
//
// The session (id and login time) belongs to the channel, not to one
// connection: the catalogue makes an object per connection, and a login
// younger than 60 s is reused by the next one.
//
// The friends login names the user; the password goes only over https, in
// the Authorization header of a server that asks for it, never in a URL, a
// log or an error report. Every query value is percent-encoded, and the
// session id is shown as "sid=***" wherever a request is logged.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/utiles/TTemps.h"
#include "gps/TProtocolo.h"

class TClienteHTTP;

// The name a poll's first fix carries until some data arrived.
constexpr const char* kSinDatosZRK = "XXXXXXXXXXXXXXXXXXXX";

// The session a channel keeps across connections.
struct TSesionZRK {
  std::mutex bloqueo;
  DString id;
  TTempsUTC login;
};

// The text of a service error code.
DString Texto_Error_Servidor(int codigo);
// A position text (the record behind a "B"): true with the fix's position,
// altitude and time set; false for a short or malformed text.
bool Lee_Posicion_Texto(const char* texto, TDatosGPSActual& fix);
// The login reply: 0 with the session id; 1 for an ERROR line, 2 for a
// reply without a session id or with a line that is no "key=value", both
// with the error text.
int Lee_Respuesta_Login(const std::string& respuesta, DString& id, DString& error);
// "PRMLP:X<number>=<value>": the field number and its value.
bool Descompone_PRMLP(const DString& mensaje, int& numero, DString& valor);

class TProtocolo_ZRK : public TProtocolo {
 public:
  TProtocolo_ZRK();
  ~TProtocolo_ZRK() override;

  bool ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo, std::atomic<uint8_t>* cancela,
                int32_t comando, bool espera, TErrorPr& error) override;
  void Descarga_Tracks(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*, bool, int32_t) override {}
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto, TMonitorProc* monitor,
                             bool espera, TErrorPr& error, TEventoGPS* notificador) override;
  bool Envia_Punto(TPuertoCom&, const TDatosGPSActual&) override;
  void Lista_Tracks(TPuertoCom&, TVectorTracksDisp&) override {}
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  void Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t&) override { velocidades.clear(); }
  bool Usa_Puerto_Serie() override { return false; }
  bool Puede_Posicion_Actual() override { return true; }
  bool Puede_Descargar_Tracks() override { return false; }
  bool Requiere_Login() override { return false; }
  // A failed poll of the service is retried after a pause.
  bool Reintento_Inmediato() override { return false; }
  bool Descarga_Balizas_Con_Tracks() override { return true; }
  // The login query: "?login=" and the user name (or BROADCAST).
  virtual std::string Texto_Login();

  // The login; true when a session id was received.
  bool Conecta_Servidor(DString& error);
  // One request with up to three attempts and the status line checked.
  bool Consulta_Servidor(const std::string& ruta, std::string& respuesta, std::vector<std::string>& lineas,
                         DString& error);
  // Applies the data lines (all but the first); true when an "F" line came.
  bool Interpreta_Respuesta(const std::vector<std::string>& lineas, VectorP<TDatosGPSActual>& fixes,
                            DString& error, bool nombres);
  bool Consulta_Estado(VectorP<TDatosGPSActual>& fixes, TMonitorProc* monitor, DString& error, bool nombres);
  bool Consulta_Posiciones(VectorP<TDatosGPSActual>& fixes, TMonitorProc* monitor, DString& error,
                           int64_t inicio, int64_t fin, int64_t dispositivo, bool gps);
  // Sends the error report (its reply is not read) and logs it.
  void Informa_Error(const std::string& peticion, const DString& error, size_t longitud);
  // The channel picked by the user ("" for none).
  void Pon_Canal(const DString& nombre);

  // The session id of the channel ("" when not logged in).
  DString Sesion();

  // How the object waits (1-second steps of the poll, the pause after a
  // login); tests put a fake clock's advance here.
  std::function<void(int ms)> Duerme;

  DString Canal;
  uint32_t Tiempo_Servidor = 0;
  TTempsUTC Ultima_Consulta;
  int32_t Intervalo = 30;
  int32_t Intervalo_Minimo = 30;
  int32_t Valor_U = 0;

  // Forgets the sessions of both channels (the next connection logs in).
  static void Cierra_Sesiones();

  // The polls of all channels of the process (spaces the state queries).
  static std::atomic<uint32_t> Contador_Consultas;

 protected:
  TProtocolo_ZRK(const char* nombre, const char* codigo, TSesionZRK& sesion);
  // Whether the login answers with the user's password (friends only).
  virtual bool Usa_Clave() { return true; }
  bool Sondea(VectorP<TDatosGPSActual>& fixes, TMonitorProc* monitor, bool espera, TErrorPr& error);

 private:
  TClienteHTTP& Cliente();
  void Pon_Sesion(const DString& id, bool con_hora);
  void Registra_Error_MLP(int codigo, const std::string& peticion, const std::string& respuesta,
                          const DString& texto);
  // Replaces the placeholder fix or appends a new one.
  TDatosGPSActual& Nuevo_Fix(VectorP<TDatosGPSActual>& fixes, const DString& nombre);

  TSesionZRK& sesion_;
  std::unique_ptr<TClienteHTTP> cliente_;
};

class TProtocolo_ZRK_Broadcast : public TProtocolo_ZRK {
 public:
  TProtocolo_ZRK_Broadcast();
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto, TMonitorProc* monitor,
                             bool espera, TErrorPr& error, TEventoGPS* notificador) override;
  std::string Texto_Login() override { return "?login=BROADCAST"; }

 protected:
  bool Usa_Clave() override { return false; }
};
