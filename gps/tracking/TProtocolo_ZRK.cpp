/*
 * Polls the live-tracking server over HTTP and turns its line-based replies into fixes. ConectaP
 * logs in or reuses a recent session; Sondea then waits out the interval, asks for the state when
 * needed and for positions, and both replies pass through Consulta_Servidor and
 * Interpreta_Respuesta. Tiempo_Servidor links the calls: the F line of one reply sets it and the
 * next position query starts from it. The session is shared by the objects of one kind, friends or
 * broadcast, under its own mutex, and polling needs a login first.
 */
#include "gps/tracking/TProtocolo_ZRK.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/red/TClienteHTTP.h"
#include "base/utiles/TMonitorProc.h"
#include "base/utiles/TVectorComandas.h"
#include "gps/tracking/Servicio_Seguimiento.h"
#include "gps/tracking/TMLP.h"
#include "platform/system/thread.h"
#include "platform/windows/surface.h"

// Shared by the objects of both kinds, so the tenth-query rule in Sondea counts their polls
// together.
std::atomic<uint32_t> TProtocolo_ZRK::Contador_Consultas{0};

namespace {

TSesionZRK& Sesion_Amigos() {
  static TSesionZRK s;
  return s;
}
TSesionZRK& Sesion_Broadcast() {
  static TSesionZRK s;
  return s;
}

int32_t Valor_Entero(TintConfig TConfig::*miembro, int32_t defecto) {
  return Config_Global ? (Config_Global->*miembro).Valor() : defecto;
}

// A decimal number filling the whole range [a, b) of the text.
bool Decimal(const char* t, int a, int b, int64_t& valor) {
  // An empty range is no number. The text must reach b: the caller checks its length first, and
  // its widest field, 10 digits, cannot overflow 64 bits.
  if (a >= b) return false;
  valor = 0;
  for (int i = a; i < b; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    valor = valor * 10 + (t[i] - '0');
  }
  return true;
}

// The number of an F, G or U line, with or without its "=".
const char* Numero_Linea(const char* resto) { return *resto == '=' ? resto + 1 : resto; }

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

DString Texto_Error_Servidor(int codigo) {
  switch (codigo) {
    case 404: return "404 NO SE HA PODIDO INTRODUCIR LA SESSION O ESTA REPETIDO";
    case 405: return "405 EL CLIENTE NO ESTA EN LA BASE DE DATOS";
    // C3 93 is the UTF-8 form of Ó; the escape ends by itself because N is not a hexadecimal
    // digit.
    case 406: return "406 LA AUTENTICACI\xC3\x93N NO ES CORRECTA";
    case 407: return "407 ERROR NO SE PUDO ACTUALIZAR EL DESLOGUEO";
    case 408: return "408 ERROR no se entraron todos los datos de entrada para desloguear";
    case 409: return "409 NO SE PUSO SESSION_ID que este abierta";
    case 411: return "411 NO SE HA PODIDO ELIMINAR SESIONES ANTERIORES";
    case 420: return "420 SESION FINALIZADA POR FALTA DE PETICIONES";
    case 500: return "500 Internal server error";
    default: {
      DString t = "Unknown error: ";
      t += codigo;
      return t;
    }
  }
}

// Reads the record form that Texto_Puntos_MLP writes, by fixed columns: time at 10, N or S at 20,
// latitude at 21, E or W at 28, longitude at 29, altitude at 37. The device number in columns 0-9
// is not checked. The fix is written only after the tests pass, so a refused text leaves it as it
// was.
bool Lee_Posicion_Texto(const char* t, TDatosGPSActual& fix) {
  const int n = static_cast<int>(std::strlen(t));
  // The shortest form has an altitude such as "-050": 37 characters and 4 more.
  if (n < 41) return false;
  int64_t tiempo, lat, lon;
  if (!Decimal(t, 10, 20, tiempo) || !Decimal(t, 21, 28, lat) || !Decimal(t, 29, 37, lon)) return false;
  if (t[20] != 'N' && t[20] != 'S') return false;
  if (t[28] != 'E' && t[28] != 'W') return false;
  // The altitude: a sign and digits within characters 38-42, as far as the text goes.
  const int fin = n < 42 ? n : 42;
  int i = 37;
  bool negativa = false;
  if (t[i] == '+' || t[i] == '-') negativa = t[i++] == '-';
  int64_t alt = 0;
  int cifras = 0;
  for (; i < fin && t[i] >= '0' && t[i] <= '9'; ++i, ++cifras) alt = alt * 10 + (t[i] - '0');
  if (cifras == 0) return false;
  TTempsUTC cuando;
  cuando.Fija_Segundos_Desde_1970(static_cast<double>(tiempo) + kSegundos_1970_2000);
  if (!cuando.Es_Valido()) return false;
  TPuntoCoord p(static_cast<double>(lon) / 100000.0 * (t[28] == 'W' ? -1 : 1),
                static_cast<double>(lat) / 100000.0 * (t[20] == 'S' ? -1 : 1),
                static_cast<float>(negativa ? -alt : alt));
  if (std::fabs(p.y) > 90 || std::fabs(p.x) > 180) return false;
  p.Cambia_Datum(0, -1);
  fix.Posicion = p;
  fix.Tiempo = cuando;
  return true;
}

// Splits "PRMLP:X907=hola" into 907 and "hola". At most 9 digits are taken, which keeps the number
// within an int; a tenth digit stands where "=" is required and the message is refused. Both
// outputs are written only on success.
bool Descompone_PRMLP(const DString& mensaje, int& numero, DString& valor) {
  const char* t = mensaje.Cadena();
  if (std::strncmp(t, "PRMLP:X", 7) != 0) return false;
  int i = 7;
  int64_t n = 0;
  int cifras = 0;
  for (; t[i] >= '0' && t[i] <= '9' && cifras < 9; ++i, ++cifras) n = n * 10 + (t[i] - '0');
  if (cifras == 0 || t[i] != '=') return false;
  numero = static_cast<int>(n);
  valor = t + i + 1;
  return true;
}

// Returns 0 with the session id, 1 when the server answered ERROR, 2 when the reply cannot be read
// or has no id. "STATUS=OK&SESSION_ID=ab12" gives 0 and "ab12". An ERROR line wins even after an
// id, and the last of several ids counts.
int Lee_Respuesta_Login(const std::string& respuesta, DString& id, DString& error) {
  id.Vacia();
  for (const std::string& bruta : Divide_Lineas_Servicio(respuesta)) {
    std::string linea = Recorta(bruta), clave, valor;
    if (!Clave_Valor(linea, clave, valor)) {
      id.Vacia();
      error = "Error parseando respuesta de login";
      return 2;
    }
    clave = Recorta(clave);
    valor = Recorta(valor);
    if (clave == "ERROR") {
      id.Vacia();
      error = Texto_Error_Servidor(std::atoi(valor.c_str()));
      return 1;
    }
    if (clave == "SESSION_ID") id = valor.c_str();
  }
  if (id.Es_Vacia()) {
    error = "No se ha recibido session_id";
    return 2;
  }
  return 0;
}

TProtocolo_ZRK::TProtocolo_ZRK() : TProtocolo_ZRK("Lurma-Friends", "Friends", Sesion_Amigos()) {}

TProtocolo_ZRK::TProtocolo_ZRK(const char* nombre, const char* codigo, TSesionZRK& sesion)
    : TProtocolo(nombre, codigo), sesion_(sesion) {
  Duerme = [](int ms) { plat::sleep_ms(static_cast<uint32_t>(ms)); };
  // The floor for the G line of a reply: with 30 here, "G=10" gives an interval of 30 and "G=45"
  // one of 45.
  Intervalo_Minimo = Valor_Entero(&TConfig::GPRS_GPRS_Sending_Timing, 30);
  Intervalo = Intervalo_Minimo;
}

TProtocolo_ZRK::~TProtocolo_ZRK() = default;

// Forgets both sessions here without telling the server; the next ConectaP of either kind has to
// log in again.
void TProtocolo_ZRK::Cierra_Sesiones() {
  for (TSesionZRK* s : {&Sesion_Amigos(), &Sesion_Broadcast()}) {
    std::lock_guard<std::mutex> l(s->bloqueo);
    s->id.Vacia();
    s->login = TTempsUTC();
  }
}

TProtocolo_ZRK_Broadcast::TProtocolo_ZRK_Broadcast()
    : TProtocolo_ZRK("Lurma-Broadcast", "Brod", Sesion_Broadcast()) {}

std::string TProtocolo_ZRK::Texto_Login() {
  std::string nombre = Config_Global ? Config_Global->GPRS_GPRS_User_Name.Valor().Cadena() : "";
  return "?login=" + Codifica_URL(nombre);
}

DString TProtocolo_ZRK::Sesion() {
  std::lock_guard<std::mutex> l(sesion_.bloqueo);
  return sesion_.id;
}

void TProtocolo_ZRK::Pon_Sesion(const DString& id, bool con_hora) {
  std::lock_guard<std::mutex> l(sesion_.bloqueo);
  sesion_.id = id;
  if (con_hora) sesion_.login.Ahora();
}

TClienteHTTP& TProtocolo_ZRK::Cliente() {
  if (!cliente_) {
    // The password answers only a secure server's request for it.
    const DString host = Config_Global ? Config_Global->Servidor_Tracking_Web : DString(kServidorTrackingPorDefecto);
    const DString url = URL_Servicio(host, "/");
    DString usuario, clave;
    if (Config_Global && url.Compara_N("https://", 8) == 0 && Usa_Clave()) {
      usuario = Config_Global->GPRS_GPRS_User_Name.Valor();
      clave = Config_Global->GPRS_GPRS_User_Password.Valor();
    }
    cliente_ = std::make_unique<TClienteHTTP>(usuario.Es_Vacia() || clave.Es_Vacia() ? nullptr : usuario.Cadena(),
                                              clave.Es_Vacia() ? nullptr : clave.Cadena());
  }
  return *cliente_;
}

// Callers pass 1001 for a login the server refused, 1003 for a login whose request failed and 1004
// for a query that failed on its last attempt. The texts are masked, since addresses carry the
// session id.
void TProtocolo_ZRK::Registra_Error_MLP(int codigo, const std::string& peticion, const std::string& respuesta,
                                        const DString& texto) {
  std::string e = "MLPErr:errcode=" + std::to_string(codigo) + " tx=" + Oculta_Sesion(peticion) +
                  "  rx=" + Oculta_Sesion(respuesta) + "  descr=" + Oculta_Sesion(texto.Cadena());
  Registra_Global(e.c_str());
}

bool TProtocolo_ZRK::Conecta_Servidor(DString& error) {
  const DString host = Config_Global ? Config_Global->Servidor_Tracking_Web : DString(kServidorTrackingPorDefecto);
  const std::string ruta =
      "/login.php" + Texto_Login() + "&version=" + std::to_string(Retorna_Version_Programa());
  const DString url = URL_Servicio(host, ruta);
  DString respuesta, error_cliente;
  if (!Cliente().Get(url, respuesta, error_cliente)) {
    Registra_Error_MLP(1003, url.Cadena(), respuesta.Cadena(), error_cliente);
    error = Idioma_Mapas.Texto(35);
    return false;
  }
  // The old id goes once a reply has arrived, so an unreadable reply leaves no session, while a
  // failed request above keeps the earlier one. The zero time makes the next poll start with a
  // state query.
  Pon_Sesion("", false);
  Tiempo_Servidor = 0;
  DString id;
  int leido = Lee_Respuesta_Login(respuesta.Cadena(), id, error);
  if (leido == 1) Registra_Error_MLP(1001, url.Cadena(), respuesta.Cadena(), error);
  if (leido != 0) return false;
  Pon_Sesion(id, true);
  return true;
}

// Sends one query and checks the reply's first line; the rest is left to Interpreta_Respuesta.
// Failed requests and empty replies are tried up to three times without a pause, and `respuesta`
// holds the last raw text.
bool TProtocolo_ZRK::Consulta_Servidor(const std::string& ruta, std::string& respuesta,
                                       std::vector<std::string>& lineas, DString& error) {
  const DString host = Config_Global ? Config_Global->Servidor_Tracking_Web : DString(kServidorTrackingPorDefecto);
  const DString url = URL_Servicio(host, ruta);
  for (int intento = 1; intento <= 3; ++intento) {
    DString texto, error_cliente;
    bool bien = Cliente().Get(url, texto, error_cliente);
    respuesta = texto.Cadena();
    if (bien && respuesta.empty()) {
      bien = false;
      error_cliente = "rx vacio";
    }
    if (!bien) {
      if (intento < 3) continue;
      Registra_Error_MLP(1004, url.Cadena(), respuesta, error_cliente);
      error = "Error de Conexion con ZRK: ";
      error += error_cliente;
      return false;
    }
    lineas = Divide_Lineas_Servicio(respuesta);
    std::string primera = lineas.empty() ? std::string() : Recorta(lineas[0]);
    std::string clave, valor;
    // A first line without "=" counts as a key with an empty value, so a bare STATUS is refused.
    if (!Clave_Valor(primera, clave, valor)) clave = primera;
    clave = Recorta(clave);
    valor = Recorta(valor);
    if (clave == "ERROR") {
      int codigo = std::atoi(valor.c_str());
      if (codigo == 420 && intento < 3) {
        // The session ended for lack of requests: a new login answers this request.
        Pon_Sesion("", false);
        return Conecta_Servidor(error);
      }
      error = Texto_Error_Servidor(codigo);
      return false;
    }
    if (clave == "STATUS") {
      if (valor == "OK") return true;
      error = primera.c_str();
      return false;
    }
    if (intento < 3) return true;
    error = primera.c_str();
    return false;
  }
  return false;
}

TDatosGPSActual& TProtocolo_ZRK::Nuevo_Fix(VectorP<TDatosGPSActual>& fixes, const DString& nombre) {
  TDatosGPSActual* fix = nullptr;
  // The placeholder that Sondea leaves in the list is reused for the first fix; later ones are
  // appended. Its name is what tells a list without data from one with a single fix.
  if (fixes.Numero() == 1 && fixes[0].Nombre.Compara(kSinDatosZRK) == 0) {
    fix = &fixes[0];
    *fix = TDatosGPSActual();
  } else {
    fix = new TDatosGPSActual();
    fixes.Anyade(fix);
  }
  fix->Codigo_Protocolo = Codigo;
  fix->Nombre = nombre;
  fix->Posicion_Valida = 1;
  fix->Estado_Enlace = 1;
  return *fix;
}

// A line's first letter picks its meaning, and A sets the name that the following lines use.
// Values are applied as the lines are read, so a reply without F returns false after possibly
// changing `fixes`, Intervalo and Valor_U.
bool TProtocolo_ZRK::Interpreta_Respuesta(const std::vector<std::string>& lineas, VectorP<TDatosGPSActual>& fixes,
                                          DString& error, bool nombres) {
  bool fin = false;
  DString nombre;
  for (size_t k = 1; k < lineas.size(); ++k) {
    const std::string& l = lineas[k];
    if (l.empty()) continue;
    const char* resto = l.c_str() + 1;
    switch (l[0]) {
      case 'A':
        nombre = resto;
        if (nombres) {
          TDatosGPSActual& f = Nuevo_Fix(fixes, nombre);
          f.Posicion_Valida = 0;
          f.Estado_Enlace = 0;
        }
        break;
      case 'B': {
        // Read into a local first, so a malformed position adds no fix.
        TDatosGPSActual leido;
        if (Lee_Posicion_Texto(resto, leido)) {
          TDatosGPSActual& f = Nuevo_Fix(fixes, nombre);
          f.Posicion = leido.Posicion;
          f.Tiempo = leido.Tiempo;
        }
        break;
      }
      case 'C': {
        TDatosGPSActual& f = Nuevo_Fix(fixes, nombre);
        f.Entrada_Posicion = 0;
        // Gives the text the form that Descompone_PRMLP splits: "Chola" becomes "PRMLP:X907=hola".
        f.Mensaje = "PRMLP:X907=";
        f.Mensaje += resto;
        break;
      }
      case 'D':
        if (l.size() >= 7 && fixes.Numero() > 0) {
          int a = Hex(l[1]), b = Hex(l[2]);
          if (a < 0 || b < 0) break;
          // In "D0100FF" class 01 and value 00FF give "MvnMapZRK::Puerta=255", attached to the
          // last fix in the list.
          int clase = a * 16 + b;
          if (clase != 0 && clase != 1) break;
          uint64_t v = 0;
          // Stops at 15 digits, 60 bits, so the value cannot overflow.
          for (size_t i = 3; i < l.size() && i < 3 + 15 && Hex(l[i]) >= 0; ++i) v = v * 16 + Hex(l[i]);
          DString& evento = fixes.Ultimo().Texto_Evento;
          evento = clase == 0 ? "MvnMapZRK::Panic=" : "MvnMapZRK::Puerta=";
          evento += std::to_string(v).c_str();
        }
        break;
      case 'F':
        Tiempo_Servidor = static_cast<uint32_t>(std::strtoul(Numero_Linea(resto), nullptr, 10));
        fin = true;
        break;
      case 'G': {
        int g = std::atoi(Numero_Linea(resto));
        Intervalo = g < Intervalo_Minimo ? Intervalo_Minimo : g;
        break;
      }
      case 'M': {
        TDatosGPSActual& f = Nuevo_Fix(fixes, nombre);
        f.Entrada_Posicion = 0;
        f.Texto_Extra1 = resto;
        break;
      }
      case 'U': Valor_U = std::atoi(Numero_Linea(resto)); break;
      case 'X':
      case 'Y': {
        TDatosGPSActual& f = Nuevo_Fix(fixes, nombre);
        f.Entrada_Posicion = 0;
        f.Mensaje = "PRMLP:";
        f.Mensaje += l.c_str();
        break;
      }
      default: break;
    }
  }
  if (!fin) error = "Error: Mensaje incompleto. Falta F.";
  return fin;
}

bool TProtocolo_ZRK::Consulta_Estado(VectorP<TDatosGPSActual>& fixes, TMonitorProc*, DString& error,
                                     bool nombres) {
  const bool canal = !Canal.Es_Vacia();
  std::string ruta = std::string("/") + (canal ? "getstatebroad.php" : "getstatee.php") +
                     "?sid=" + Codifica_URL(Sesion()) + "&channel=" + Codifica_URL(Canal);
  std::string respuesta;
  std::vector<std::string> lineas;
  if (!Consulta_Servidor(ruta, respuesta, lineas, error)) return false;
  Registra_Consulta("getstatee", ruta, respuesta);
  return Interpreta_Respuesta(lineas, fixes, error, nombres);
}

// A negative `inicio` means from Tiempo_Servidor; a `fin` of 0 or less and a negative
// `dispositivo` leave their parameter out. A failure of the request or of reading the reply is
// reported through Informa_Error.
bool TProtocolo_ZRK::Consulta_Posiciones(VectorP<TDatosGPSActual>& fixes, TMonitorProc*, DString& error,
                                         int64_t inicio, int64_t fin, int64_t dispositivo, bool gps) {
  const bool canal = !Canal.Es_Vacia();
  std::string ruta = std::string("/") + (canal ? "getbroad.php" : "gete.php") + "?sid=" +
                     Codifica_URL(Sesion()) + "&fecha=" +
                     std::to_string(inicio >= 0 ? inicio : static_cast<int64_t>(Tiempo_Servidor));
  if (fin > 0) ruta += "&fechaf=" + std::to_string(fin);
  if (dispositivo >= 0) ruta += "&imei=" + std::to_string(dispositivo);
  ruta += "&channel=" + Codifica_URL(Canal);
  if (gps) ruta += "&fgps=1";
  std::string respuesta;
  std::vector<std::string> lineas;
  bool bien = Consulta_Servidor(ruta, respuesta, lineas, error);
  if (bien) {
    Registra_Consulta("gete", ruta, respuesta);
    bien = Interpreta_Respuesta(lineas, fixes, error, false);
  }
  if (!bien) Informa_Error(ruta, error, respuesta.size());
  return bien;
}

// Masks before encoding: afterwards "sid=" would read "sid%3D" and Oculta_Sesion would not find
// it. The report goes straight to the client and its result is ignored, so a failed report does
// not trigger another.
void TProtocolo_ZRK::Informa_Error(const std::string& peticion, const DString& error, size_t longitud) {
  const DString host = Config_Global ? Config_Global->Servidor_Tracking_Web : DString(kServidorTrackingPorDefecto);
  // The failed request travels without its session id: the report carries its own.
  std::string ruta = "/regerror.php?sid=" + Codifica_URL(Sesion()) + "&urlerr=" +
                     Codifica_URL(Oculta_Sesion(peticion)) + "&err=" +
                     Codifica_URL(Oculta_Sesion(error.Cadena())) + "&rxlen=" + std::to_string(longitud);
  DString respuesta, error_cliente;
  Cliente().Get(URL_Servicio(host, ruta), respuesta, error_cliente);
  Registra_Global(Oculta_Sesion(ruta).c_str());
  Registra_Global(Oculta_Sesion(error.Cadena()).c_str());
}

void TProtocolo_ZRK::Pon_Canal(const DString& nombre) {
  if (nombre.Es_Vacia()) {
    Canal.Vacia();
  } else {
    // Canal holds the whole parameter text, "X611=club" for "club"; being non-empty is what sends
    // both queries to the broadcast pages.
    Canal = "X611=";
    Canal += nombre;
  }
}

bool TProtocolo_ZRK::ConectaP(TEventoGPS*, TPuertoCom&, DString& modelo, std::atomic<uint8_t>*, int32_t, bool,
                              TErrorPr& error) {
  // Zero makes the first poll ask for the state, even with a reused session, and skips its wait.
  Tiempo_Servidor = 0;
  {
    // The lock ends with this block: Conecta_Servidor takes the same mutex in Pon_Sesion and would
    // block on it.
    std::lock_guard<std::mutex> l(sesion_.bloqueo);
    if (!sesion_.id.Es_Vacia() && !sesion_.login.Es_Nulo()) {
      TTempsUTC ahora;
      ahora.Ahora();
      double edad = ahora.Segundos_Desde_1970() - sesion_.login.Segundos_Desde_1970();
      // A login 59 seconds old is reused, one of 60 is not; a negative age, from a clock set back,
      // also leads to a new login.
      if (edad >= 0 && edad < 60) {
        modelo = "LurmaGPS ZRK";
        return true;
      }
    }
  }
  Ultima_Consulta = TTempsUTC();
  DString texto;
  if (!Conecta_Servidor(texto)) {
    error = TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), "TProtocolo_ZRK::ConectaP");
    return false;
  }
  Duerme(1000);
  modelo = "LurmaGPS ZRK";
  return true;
}

bool TProtocolo_ZRK::Envia_Punto(TPuertoCom&, const TDatosGPSActual&) {
  Lanza_TErrorPr(TErrorPr::kOtro, " TProtocolo_ZRK::Envia_Punto no debug!", "TProtocolo_ZRK::Envia_Punto");
}

// Repeats the queries until the placeholder gives way to a fix, the monitor cancels or a query
// fails. With `espera` it only marks the last fix valid, adding one to an empty list, and contacts
// no server.
bool TProtocolo_ZRK::Sondea(VectorP<TDatosGPSActual>& fixes, TMonitorProc* monitor, bool espera,
                            TErrorPr& error) {
  auto falla = [&](const DString& texto) {
    error = TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), "TProtocolo_ZRK::Pregunta_Datos_Actual");
    return false;
  };
  auto cancelado = [&] { return monitor && monitor->Es_Valido() && monitor->Cancelado(); };
  if (fixes.Numero() == 0) fixes.Anyade(new TDatosGPSActual());
  fixes.Ultimo().Codigo_Protocolo = Codigo;
  if (espera) {
    fixes.Ultimo().Posicion_Valida = 1;
    return true;
  }
  if (Sesion().Es_Vacia()) return falla("Error , no hay login");
  while (fixes.Numero() > 1) fixes.Borra_Elem(fixes.Numero() - 1);
  fixes[0].Nombre = kSinDatosZRK;
  do {
    // Right after a login there is no wait; later the one-second steps let a cancel take effect
    // before the interval is over.
    if (Tiempo_Servidor >= 2 && !Ultima_Consulta.Es_Nulo()) {
      for (;;) {
        TTempsUTC ahora;
        ahora.Ahora();
        if (ahora.Segundos_Desde_1970() - Ultima_Consulta.Segundos_Desde_1970() >= Intervalo) break;
        if (cancelado()) return falla("Error orden STOP");
        Duerme(1000);
      }
    }
    uint32_t cuenta = ++Contador_Consultas;
    DString texto;
    if (Tiempo_Servidor == 0 || cuenta % 10 == 0) {
      if (!Consulta_Estado(fixes, monitor, texto, false)) return falla(texto);
      uint32_t ultimo = static_cast<uint32_t>(Valor_Entero(&TConfig::GPRS_GPRS_Last_Time, 0));
      uint32_t hace_una_hora = Tiempo_Servidor > 3600 ? Tiempo_Servidor - 3600 : 0;
      // Starts from the stored time but at most an hour back: with server time 10000, a stored
      // 2000 gives 6400, 9000 stays, and 12000 is cut to 10000.
      uint32_t inicio = ultimo > hace_una_hora ? ultimo : hace_una_hora;
      Tiempo_Servidor = inicio < Tiempo_Servidor ? inicio : Tiempo_Servidor;
    }
    if (!Consulta_Posiciones(fixes, monitor, texto, Tiempo_Servidor, -1, -1, false)) return falla(texto);
    // The F line of the position reply has set Tiempo_Servidor anew; stored, it is where a later
    // state query resumes, within the hour.
    if (Config_Global) Config_Global->GPRS_GPRS_Last_Time.Asigna(static_cast<int32_t>(Tiempo_Servidor));
    Ultima_Consulta.Ahora();
  } while (fixes.Numero() < 2 && fixes[0].Nombre.Compara(kSinDatosZRK) == 0 && !cancelado());
  if (cancelado()) return falla("Error orden STOP");
  if (fixes.Numero() == 0) return falla("Error, no hay puntos tras el get");
  Ultima_Consulta.Ahora();
  plat::message_beep(0);
  return true;
}

bool TProtocolo_ZRK::Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom&, TMonitorProc* monitor,
                                           bool espera, TErrorPr& error, TEventoGPS*) {
  try {
    return Sondea(fixes, monitor, espera, error);
  } catch (const TErrorPr& e) {
    error = e;
    // The text stays but the kind becomes a communication error, as for the other failures of a
    // poll.
    error.codigo = TErrorPr::kComunicacion;
  } catch (...) {
    error = TErrorPr(TErrorPr::kComunicacion, "Exception in TProtocolo_ZRK::Pregunta_Datos_Actual",
                     "TProtocolo_ZRK::Pregunta_Datos_Actual");
  }
  return false;
}

bool TProtocolo_ZRK_Broadcast::Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom&,
                                                     TMonitorProc* monitor, bool espera, TErrorPr& error,
                                                     TEventoGPS*) {
  try {
    if (!Sondea(fixes, monitor, espera, error)) return false;
    if (espera) return true;
    TTempsUTC ahora;
    ahora.Ahora();
    const double limite = ahora.Segundos_Desde_1970() - 3600;
    // Old fixes leave the list; an old message of a name still listed is kept at the end.
    std::vector<std::unique_ptr<TDatosGPSActual>> viejos;
    // Goes backwards so that a removal does not shift the indexes still to visit, and stops at one
    // fix so that the list never becomes empty.
    for (int i = fixes.Numero() - 1; i >= 0 && fixes.Numero() > 1; --i) {
      if (fixes[i].Tiempo.Segundos_Desde_1970() < limite) {
        TDatosGPSActual* f = &fixes[i];
        fixes.Quita(f);
        // Ownership passes from the list to `viejos`, which deletes whatever is not released back
        // below.
        viejos.emplace_back(f);
      }
    }
    for (auto& viejo : viejos) {
      TDatosGPSActual* f = viejo.get();
      bool guarda = false;
      if (!f->Mensaje.Es_Vacia() || !f->Texto_Extra1.Es_Vacia())
        for (int i = 0; i < fixes.Numero() && !guarda; ++i) guarda = fixes[i].Nombre.Compara(f->Nombre) == 0;
      if (guarda) fixes.Anyade(viejo.release());
    }
    if (monitor && monitor->Es_Valido() && monitor->Cancelado()) {
      error = TErrorPr(TErrorPr::kComunicacion, "Error orden STOP", "TProtocolo_ZRK_Broadcast::Pregunta_Datos_Actual");
      return false;
    }
    return true;
  } catch (...) {
    error = TErrorPr(TErrorPr::kComunicacion, "Exception in TProtocolo_ZRK_Broadcast::Pregunta_Datos_Actual",
                     "TProtocolo_ZRK_Broadcast::Pregunta_Datos_Actual");
  }
  return false;
}
