/*
 * Fetches web content over HTTP or HTTPS into a text or a file, on a network connection that
 * clients share through a use count. Get and Descarga both run through Peticion, which opens the
 * session, sends, answers requests for credentials, checks the status and has Lee_Respuesta read
 * the body. When a plain http request cannot connect, Get_Directo repeats it over a bare socket
 * and parses the header and a chunked body itself. Downloads go to a separate file that is
 * confirmed only after a complete body. A progress monitor cancels by closing the session through
 * a callback.
 */
#include "base/red/TClienteHTTP.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/red/TSocketTCP.h"
#include "base/utiles/TMonitorProc.h"
#include "platform/comms/connmgr.h"
#include "platform/comms/http.h"
#include "platform/files/files.h"
#include "platform/system/codepage.h"

TConexionRed Conexion_Red;

namespace {

// Connection-manager request: the user is waiting for it.
constexpr uint32_t kPrioridadInteractiva = 0x8000;
constexpr uint32_t kEsperaConexion = 20000;
constexpr size_t kTrozoLectura = 65536;
constexpr int32_t kTrozoCabecera = 400;
constexpr int32_t kTrozoCuerpo = 65535;
// Tested after a piece has been added without finding the header's end, so the buffer can pass
// this by up to one piece.
constexpr size_t kMaximoCabecera = 64 * 1024;
// Counts header lines from the status line on; both Content-Length and Transfer-Encoding are
// looked for within them.
constexpr int kLineasContentLength = 40;

// Folds ASCII letters only, so the result does not depend on the locale.
char Minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool Empieza_Sin_Mayusculas(std::string_view texto, std::string_view prefijo) {
  if (texto.size() < prefijo.size()) return false;
  for (size_t i = 0; i < prefijo.size(); ++i) {
    if (Minuscula(texto[i]) != Minuscula(prefijo[i])) return false;
  }
  return true;
}

// Returns a position in the whole text, not one relative to desde, or npos; an empty search string
// counts as not found.
size_t Busca_Sin_Mayusculas(std::string_view texto, std::string_view buscado, size_t desde = 0) {
  if (buscado.empty() || texto.size() < buscado.size()) return std::string_view::npos;
  for (size_t i = desde; i + buscado.size() <= texto.size(); ++i) {
    if (Empieza_Sin_Mayusculas(texto.substr(i), buscado)) return i;
  }
  return std::string_view::npos;
}

// Line ends are cut at the back only, which is where a header or chunk-size line still carries its
// '\r'.
std::string_view Recorta(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool Es_Segura(const DString& url) { return Empieza_Sin_Mayusculas(url.Cadena(), "https"); }

std::string A_UTF8(const DString& texto) { return plat::to_utf8(texto.Cadena(), Pagina_Codigos_Actual); }

// One Kb is 1000 bytes here: 1500000 of 3000000 bytes reads "1500 Kb / 3000 Kb". A total of 0,
// used for an unknown length, is shown as 0.
DString Texto_Progreso(int64_t hechos, int64_t total) {
  DString texto;
  texto.Formatea("%d Kb / %d Kb transferred", static_cast<int>(hechos / 1000), static_cast<int>(total / 1000));
  return texto;
}

// The monitor counts in 32 bits; a larger value stays at the maximum instead of wrapping to a
// negative one.
int32_t A_32(int64_t v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(v); }

// Starts a monitor's count without losing a cancel that came before.
void Inicia_Monitor(TMonitorProc* monitor, int64_t total) {
  bool cancelado = monitor->Cancelado_Propio();
  monitor->Inicia(A_32(total));
  if (cancelado) monitor->Cancela();
}

// Has the form of the monitor's cancel callback. It closes the session but does not destroy it,
// because a request may still be using the object; Cierra_Sesion_Si_Cancelada drops it later.
void Cierra_Sesion(void* sesion) { static_cast<plat::HttpSession*>(sesion)->close(); }

// Where a body goes: a text or a file being written.
class TDestino {
 public:
  TDestino(DString& texto, TFicheroJVQ* fichero) : texto_(texto), fichero_(fichero) {}
  // The text branch keeps its own length, so pieces that contain zero bytes are still appended at
  // the right place. Writing starts at position 0, so the caller empties the text beforehand.
  bool Escribe(const char* bytes, size_t n) {
    if (n == 0) return true;
    if (fichero_) return fichero_->Escribe_Bloque(bytes, static_cast<int64_t>(n));
    texto_.Copia_Bloque(longitud_, bytes, static_cast<int>(n));
    longitud_ += static_cast<int>(n);
    texto_[longitud_] = 0;
    return true;
  }

 private:
  DString& texto_;
  TFicheroJVQ* fichero_;
  int longitud_ = 0;
};

// A download goes to a new file beside the target (created exclusively,
// under a name no one can guess), which replaces the target only once the
// whole body arrived.
class TFicheroDescarga {
 public:
  explicit TFicheroDescarga(const DString& ruta) : ruta_(ruta) { fichero_.Pon_Copia_BAK(false); }
  ~TFicheroDescarga() { Descarta(); }

  bool Crea() { return fichero_.Abre(ruta_, FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO); }
  TFicheroJVQ* Fichero() { return &fichero_; }
  // The error state is read after closing, so a failure that appears only at the close counts too.
  // Until this returns true, the destructor abandons the file.
  bool Confirma() {
    fichero_.Cierra();
    confirmado_ = !fichero_.Hay_Error();
    return confirmado_;
  }
  // Has no effect after a successful Confirma, which is why the destructor can call it on every
  // path.
  void Descarta() {
    if (!confirmado_) fichero_.Abandona();
  }

 private:
  DString ruta_;
  TFicheroJVQ fichero_;
  bool confirmado_ = false;
};

void Error_Fichero_Local(DString& error, const char* que, const DString& ruta) {
  error = que;
  error += '"';
  error += Ruta_Para_Usuario(ruta);
  error += '"';
}

// Decodes a chunked body as it arrives.
class TDecodificadorTrozos {
 public:
  // False on a malformed stream.
  bool Anyade(const char* p, size_t n, std::string& salida) {
    for (size_t i = 0; i < n && estado_ != Estado::Fin;) {
      char c = p[i];
      switch (estado_) {
        case Estado::Tamanyo:
        case Estado::FinDatos:
        case Estado::Cola:
          ++i;
          if (c != '\n') {
            // Bounds the memory a stream without line ends could take.
            if (linea_.size() > 1024) return false;
            linea_ += c;
            break;
          }
          if (!Fin_Linea(salida)) return false;
          break;
        case Estado::Datos: {
          // Copies up to the end of the chunk or of the piece, whichever comes first: with 100
          // bytes due and 30 at hand it takes 30 and stays in Datos with 70 left.
          size_t k = std::min<uint64_t>(resto_, n - i);
          salida.append(p + i, k);
          i += k;
          resto_ -= k;
          if (resto_ == 0) estado_ = Estado::FinDatos;
          break;
        }
        case Estado::Fin:
          break;
      }
    }
    return true;
  }
  bool Terminado() const { return estado_ == Estado::Fin; }

 private:
  enum class Estado { Tamanyo, Datos, FinDatos, Cola, Fin };

  // Handles one complete line, without its '\n', according to the state, and empties linea_ for
  // the next. A false return ends the decoding, so the early returns need not clear it.
  bool Fin_Linea(std::string&) {
    std::string_view linea = Recorta(linea_);
    bool ok = true;
    switch (estado_) {
      case Estado::Tamanyo: {
        // A size line may carry extensions after a semicolon; they are dropped.
        linea = linea.substr(0, linea.find(';'));
        linea = Recorta(linea);
        // Fifteen hex digits are 60 bits, so the sum below cannot overflow its 64 bits.
        if (linea.empty() || linea.size() > 15) return false;
        uint64_t v = 0;
        for (char c : linea) {
          int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                   : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
          if (d < 0) return false;
          // For "1A" this gives 1 and then 1 * 16 + 10 = 26.
          v = v * 16 + static_cast<uint64_t>(d);
        }
        resto_ = v;
        // A chunk of size 0 closes the data; trailer lines may follow until an empty one.
        estado_ = v == 0 ? Estado::Cola : Estado::Datos;
        break;
      }
      case Estado::FinDatos:
        // Only the line end may stand between a chunk's data and the next size; anything else
        // means the sizes do not match the stream.
        ok = linea.empty();
        estado_ = Estado::Tamanyo;
        break;
      case Estado::Cola:
        if (linea.empty()) estado_ = Estado::Fin;
        break;
      default:
        break;
    }
    linea_.clear();
    return ok;
  }

  Estado estado_ = Estado::Tamanyo;
  std::string linea_;
  // Bytes of the current chunk still to come.
  uint64_t resto_ = 0;
};

}  // namespace

// ---- suggested names and types

DString Nombre_Sugerido_HTTP(const DString& cabeceras) {
  std::string_view todo(cabeceras.Cadena());
  size_t p = Busca_Sin_Mayusculas(todo, "filename=");
  if (p == std::string_view::npos) return DString();
  std::string_view resto = todo.substr(p + 9);
  std::string_view valor;
  if (!resto.empty() && resto.front() == '"') {
    resto.remove_prefix(1);
    valor = resto.substr(0, resto.find('"'));
  } else {
    valor = resto.substr(0, resto.find_first_of(";\r\n"));
  }
  // Only the bare name: what a server says must not choose a folder.
  size_t corte = valor.find_last_of("/\\:");
  if (corte != std::string_view::npos) valor.remove_prefix(corte + 1);
  std::string nombre;
  for (char c : valor) {
    unsigned char u = static_cast<unsigned char>(c);
    // Control characters are dropped; bytes from 0x80 up stay, as they may be letters in the
    // server's encoding.
    if (u >= 0x20 && u != 0x7F) nombre += c;
  }
  std::string_view limpio = Recorta(nombre);
  // These two name folders, not files.
  if (limpio == "." || limpio == "..") return DString();
  return DString(std::string(limpio).c_str());
}

// Returns the value of the first such header with its parameters, for instance "text/html;
// charset=utf-8", or an empty text.
DString Tipo_Contenido_HTTP(const DString& cabeceras) {
  std::string_view todo(cabeceras.Cadena());
  for (size_t p = 0; (p = Busca_Sin_Mayusculas(todo, "Content-Type:", p)) != std::string_view::npos; ++p) {
    // Passes over a match inside another header's name, such as "X-Content-Type:"; the search then
    // goes on one character further.
    if (p != 0 && todo[p - 1] != '\n') continue;  // only at the start of a line
    std::string_view resto = todo.substr(p + 13);
    return DString(std::string(Recorta(resto.substr(0, resto.find_first_of("\r\n")))).c_str());
  }
  return DString();
}

// ---- the shared data connection

TConexionRed::TConexionRed() = default;

// Gives the connection back whatever the use count says, since no client can use it after this.
TConexionRed::~TConexionRed() {
  TBloqueo bloqueo(seccion_);
  if (gestor_ && conexion_ != -1) gestor_->release(conexion_, false);
  conexion_ = -1;
  usos_ = 0;
}

// Tries to load the manager once and remembers a failure. Establece_Conexion calls it with
// seccion_ held, which protects the flags.
bool TConexionRed::Carga() {
  if (!cargado_) {
    cargado_ = true;
    gestor_ = plat::load_connection_manager();
    no_disponible_ = gestor_ == nullptr;
  }
  return !no_disponible_;
}

bool TConexionRed::Establece_Conexion(DString& error) {
  TBloqueo bloqueo(seccion_);
  // Without a connection manager there is nothing to establish, so the caller goes on as
  // connected. The use is not counted, and Libera_Conexion skips it likewise.
  if (!Carga()) return true;
  // Only the first use establishes. With two clients the count goes 1, 2, and the connection is
  // released when it comes back to 0.
  if (usos_ >= 1) {
    ++usos_;
    return true;
  }
  intptr_t conexion = -1;
  if (!gestor_->establish(kPrioridadInteractiva, false, kEsperaConexion, conexion)) {
    error = "Error In Establish Connection";
    // The count stays at 0 after a failure, so the next call tries again.
    return false;
  }
  conexion_ = conexion;
  usos_ = 1;
  return true;
}

// Must be paired with a successful Establece_Conexion; an extra call would take away another
// client's use.
void TConexionRed::Libera_Conexion() {
  TBloqueo bloqueo(seccion_);
  if (no_disponible_ || !cargado_) return;
  --usos_;
  if (usos_ < 1 && conexion_ != -1) {
    gestor_->release(conexion_, true);
    conexion_ = -1;
    usos_ = 0;
  }
}

int32_t TConexionRed::Usos() const {
  TBloqueo bloqueo(seccion_);
  return usos_;
}

bool TConexionRed::No_Disponible() const {
  TBloqueo bloqueo(seccion_);
  return no_disponible_;
}

// ---- the client

TClienteHTTP::TClienteHTTP(const char* usuario, const char* clave, void* ventana)
    : agente_(Agente_Defecto), ventana_(ventana), usuario_(usuario), clave_(clave) {}

// The session goes first, while the connection it runs on is still held.
TClienteHTTP::~TClienteHTTP() {
  sesion_.reset();
  Libera_Red();
}

// Does nothing while a session is open. The connection is taken once per client: a session
// reopened after a cancel reuses it, so the shared count does not grow.
bool TClienteHTTP::Abre_Internet(DString& error) {
  if (sesion_) return true;
  if (!conexion_tomada_) {
    if (!Conexion_Red.Establece_Conexion(error)) return false;
    conexion_tomada_ = true;
  }
  sesion_ = std::make_unique<plat::HttpSession>(A_UTF8(agente_));
  return true;
}

void TClienteHTTP::Libera_Red() {
  if (!conexion_tomada_) return;
  // Cleared before releasing, so one client gives back its use once however often this is called.
  conexion_tomada_ = false;
  Conexion_Red.Libera_Conexion();
}

// Needs an open session, because the callback receives its raw pointer; Abre_Internet therefore
// comes first. The total of 1 is provisional until Lee_Respuesta knows the length.
void TClienteHTTP::Conecta_Monitor(TMonitorProc* monitor) {
  if (!monitor) return;
  {
    TBloqueo bloqueo(Bloqueo_Progreso);
    monitor->Pon_Callback_Cancelacion(&Cierra_Sesion, sesion_.get());
  }
  monitor->Pon_Hechos(0);
  Inicia_Monitor(monitor, 1);
}

// Must run before the session is destroyed, or the monitor would keep a pointer to a dead object.
void TClienteHTTP::Desconecta_Monitor(TMonitorProc* monitor) {
  if (!monitor) return;
  TBloqueo bloqueo(Bloqueo_Progreso);
  monitor->Pon_Callback_Cancelacion(nullptr, nullptr);
}

void TClienteHTTP::Cierra_Sesion_Si_Cancelada() {
  // A session closed by a cancel cannot serve again; the next request opens another.
  if (sesion_ && sesion_->closed()) sesion_.reset();
}

bool TClienteHTTP::Get(const DString& url, DString& texto, DString& error, TMonitorProc* monitor) {
  return Peticion(url, false, texto, DString(), error, monitor, nullptr, nullptr);
}

bool TClienteHTTP::Descarga(const DString& url, const DString& fichero, DString& error, TMonitorProc* monitor,
                            DString* nombre, DString* tipo) {
  DString sin_texto;
  // Emptied at the start, so a failed request leaves no name or type from an earlier one.
  if (nombre) nombre->Vacia();
  if (tipo) tipo->Vacia();
  return Peticion(url, true, sin_texto, fichero, error, monitor, nombre, tipo);
}

bool TClienteHTTP::Peticion(const DString& url, bool a_fichero, DString& texto, const DString& ruta,
                            DString& error, TMonitorProc* monitor, DString* nombre, DString* tipo) {
  const bool segura = Es_Segura(url);
  // The plain GET never stands in for a secure request.
  if (modo_directo_ && !segura) return Get_Directo(url, a_fichero, texto, ruta, error);
  if (!Abre_Internet(error)) return false;

  if (monitor && !monitor->Es_Valido()) monitor = nullptr;
  // A cancel made before the start ends the request here, before anything is sent or a file
  // created.
  if (monitor && monitor->Cancelado()) {
    error = "Operation Canceled";
    return false;
  }
  // Its destructor runs on every return below and takes the callback off before a closed session
  // is dropped. It is declared ahead of peticion so that it is destroyed after it: the request
  // refers to the session.
  struct TEnlaceMonitor {
    TClienteHTTP* cliente;
    TMonitorProc* monitor;
    ~TEnlaceMonitor() {
      cliente->Desconecta_Monitor(monitor);
      cliente->Cierra_Sesion_Si_Cancelada();
    }
  } enlace{this, monitor};
  Conecta_Monitor(monitor);

  std::unique_ptr<TFicheroDescarga> descarga;
  if (a_fichero) {
    // Created before sending, so a local path that cannot be written fails without any network
    // traffic. On each early return its destructor abandons the unfinished file.
    descarga = std::make_unique<TFicheroDescarga>(ruta);
    if (!descarga->Crea()) {
      Error_Fichero_Local(error, "Error opening the local file for HTTP download: ", ruta);
      return false;
    }
  } else {
    texto.Vacia();
  }

  plat::HttpRequest peticion(*sesion_, A_UTF8(url));
  auto inicio = std::chrono::steady_clock::now();
  uint32_t fallo = peticion.send();
  if (fallo) {
    auto tardado = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
    error = "Error opening URL ";
    error += fallo;
    if (fallo == plat::http_error::kCannotConnect) {
      if (!segura) {
        // Abandoned first because Get_Directo creates its own file for the same target.
        if (descarga) descarga->Descarta();
        DString error_directo;
        if (Get_Directo(url, a_fichero, texto, ruta, error_directo)) {
          modo_directo_ = true;
          // The direct answer counts as full success. If it fails too, error_directo is dropped
          // and the first error is reported.
          error.Vacia();
          return true;
        }
      }
      error += " ";
      error += "Verify your PC Internet connection.";
    } else if (fallo == plat::http_error::kTimeout) {
      error += " TimeOUT Error ";
      error += " tout=";
      error += static_cast<int>(tardado.count());
    } else if (fallo == plat::http_error::kNameNotResolved) {
      error += " The server name could not be resolved";
    } else if (fallo == plat::http_error::kCancelled && monitor && monitor->Cancelado()) {
      // Replaces the text built so far: a cancel by the user is not shown as a URL error with a
      // number.
      error = "Operation Canceled";
    }
    return false;
  }

  // Servers and proxies that ask for credentials get this client's. Without a
  // user name there is nobody to ask here, and the answer stands as it is.
  if (!usuario_.Es_Vacia()) {
    for (int respuestas = 1;; ++respuestas) {
      int estado = peticion.status();
      if (estado != 401 && estado != 407) break;
      // Credentials are sent after the first, second and third refusal; the fourth ends the
      // request, so a wrong password cannot loop for ever.
      if (respuestas >= 4) {
        error = "Error autentification ";
        error += estado;
        return false;
      }
      // 401 comes from the server and 407 from a proxy, each with its own credentials; the same
      // request is then sent again.
      if (estado == 401)
        peticion.set_credentials(A_UTF8(usuario_), A_UTF8(clave_));
      else
        peticion.set_proxy_credentials(A_UTF8(usuario_), A_UTF8(clave_));
      fallo = peticion.send();
      if (fallo) {
        error = "Error opening URL ";
        error += fallo;
        return false;
      }
    }
  }

  // An error page is not the content that was asked for.
  int estado = peticion.status();
  // A status of 0 is let through. A 401 or 407 ends up here when there is no user name.
  if (estado != 0 && (estado < 200 || estado > 299)) {
    error = "Error HTTP status ";
    error += estado;
    return false;
  }

  if (!Lee_Respuesta(peticion, texto, descarga ? descarga->Fichero() : nullptr, error, monitor, nombre, tipo))
    return false;
  // Reached only after a whole body.
  if (descarga && !descarga->Confirma()) {
    Error_Fichero_Local(error, "Error writing the local file for HTTP download: ", ruta);
    return false;
  }
  return true;
}

// Reads the body in pieces into the text or, when fichero is not null, into the file, and reports
// progress. The name and type are taken from the headers first, so they may be filled even when
// the body fails later.
bool TClienteHTTP::Lee_Respuesta(plat::HttpRequest& peticion, DString& texto, TFicheroJVQ* fichero, DString& error,
                                 TMonitorProc* monitor, DString* nombre, DString* tipo) {
  int64_t longitud = std::atoll(peticion.header("Content-Length").c_str());
  // From here on 0 means an unknown length: progress shows a total of 0 and the completeness check
  // at the end is off.
  if (longitud < 0) longitud = 0;
  if (nombre || tipo) {
    DString cabeceras(peticion.raw_headers().c_str());
    if (nombre) *nombre = Nombre_Sugerido_HTTP(cabeceras);
    if (tipo) *tipo = Tipo_Contenido_HTTP(cabeceras);
  }
  if (monitor) {
    Inicia_Monitor(monitor, longitud);
    monitor->Pon_Texto(Texto_Progreso(0, longitud));
  }

  TDestino destino(texto, fichero);
  std::vector<char> trozo;
  int64_t recibidos = 0;
  for (bool primera = true;; primera = false) {
    size_t disponibles = 0;
    size_t leidos = 0;
    uint32_t fallo = peticion.query_available(disponibles);
    if (!fallo) {
      // One more than available, so the buffer is never empty: with 0 available it still asks for
      // 1 byte, and a read that returns 0 marks the end. Large amounts are capped, so 100000
      // available gives 65536.
      trozo.resize(std::min(disponibles + 1, kTrozoLectura));
      fallo = peticion.read(trozo.data(), trozo.size(), leidos);
    }
    if (fallo) {
      // A cancel closes the session under the read, which may show up as some other failure, so
      // the monitor is asked as well.
      if (fallo == plat::http_error::kCancelled || (monitor && monitor->Cancelado())) {
        error = "Operation Canceled";
      } else {
        error = "Error reading HTTP ";
        error += fallo;
      }
      return false;
    }
    if (leidos == 0) {
      // Nothing at all on the first read is an error; after that, an empty read is the normal end.
      if (primera) {
        error = "Error reading HTTP : no response";
        return false;
      }
      break;
    }
    if (!destino.Escribe(trozo.data(), leidos)) {
      error = "Error writing the local file for HTTP download";
      return false;
    }
    recibidos += static_cast<int64_t>(leidos);
    if (monitor) {
      monitor->Pon_Hechos(A_32(recibidos));
      monitor->Pon_Texto(Texto_Progreso(recibidos, longitud));
      if (monitor->Cancelado()) {
        error = "Operation Canceled";
        return false;
      }
    }
  }
  // With 1000 bytes announced and 300 received, the end of the stream was a break and not the end
  // of the body.
  if (longitud > 0 && recibidos < longitud) {
    error = "Error reading HTTP : incomplete answer";
    return false;
  }
  return true;
}

// Makes a GET over a plain socket, without TLS, credentials or redirects: a 3xx answer is an error
// like any other status outside 2xx.
bool TClienteHTTP::Get_Directo(const DString& url, bool a_fichero, DString& texto, const DString& ruta,
                               DString& error) {
  std::string_view resto(url.Cadena());
  if (Empieza_Sin_Mayusculas(resto, "http://")) {
    resto.remove_prefix(7);
  } else if (resto.find("://") != std::string_view::npos) {
    error = "Error: the plain request serves only http URLs";
    return false;
  }
  size_t barra = resto.find('/');
  std::string anfitrion(resto.substr(0, barra));
  // An address with no slash after the host asks for the root.
  std::string camino = barra == std::string_view::npos ? "/" : std::string(resto.substr(barra));
  std::string nombre_host = anfitrion;
  int32_t puerto = 80;
  size_t dos_puntos = anfitrion.rfind(':');
  // A host part ending in ":8080" gives port 8080, and the name before the colon is used to
  // connect. The Host header keeps both.
  if (dos_puntos != std::string::npos) {
    nombre_host = anfitrion.substr(0, dos_puntos);
    puerto = std::atoi(anfitrion.c_str() + dos_puntos + 1);
  }

  // HTTP/1.1 requires the Host line. "Connection: close" makes the server end the stream after the
  // answer, which is the only end mark when it gives neither a length nor chunks.
  std::string solicitud = "GET " + camino + " HTTP/1.1\r\n" +
                          "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n" +
                          "Host: " + anfitrion + "\r\n" + "Connection: close\r\n" + "\r\n";

  TSocketTCP socket;
  socket.Host = nombre_host.c_str();
  socket.Puerto = puerto;
  if (!socket.Conecta(error)) return false;
  if (!socket.Envia(solicitud.data(), static_cast<int32_t>(solicitud.size()), error)) return false;

  // The header, in small pieces, up to its empty line.
  std::string recibido;
  DString pieza;
  size_t fin_cabecera = std::string::npos;
  while (fin_cabecera == std::string::npos) {
    // Goes in as the most to receive and comes back as the amount received; 0 means nothing more
    // is coming.
    int32_t n = kTrozoCabecera;
    if (!socket.Recibe(pieza, n, error)) return false;
    if (n == 0) break;
    recibido.append(pieza.Cadena(), static_cast<size_t>(n));
    // Searches everything received so far, because the four end bytes may be split between two
    // pieces.
    fin_cabecera = recibido.find("\r\n\r\n");
    if (fin_cabecera == std::string::npos && recibido.size() > kMaximoCabecera) break;
  }
  if (fin_cabecera == std::string::npos || fin_cabecera == 0) {
    error = "Error receiving http header";
    return false;
  }
  // Keeps the line end of the last header line and leaves out the empty one.
  std::string_view cabecera(recibido.data(), fin_cabecera + 2);

  // The status line: only a 2xx answer is the content asked for.
  int estado = 0;
  if (Empieza_Sin_Mayusculas(cabecera, "HTTP/")) {
    size_t blanco = cabecera.find(' ');
    // Takes the three characters after the first blank: "HTTP/1.1 200 OK" gives 200. Without a
    // number the status stays 0 and the answer is refused.
    if (blanco != std::string_view::npos) estado = std::atoi(std::string(cabecera.substr(blanco + 1, 3)).c_str());
  }
  if (estado == 0) {
    error = "Error receiving http header";
    return false;
  }
  if (estado < 200 || estado > 299) {
    error = "Error HTTP status ";
    error += estado;
    return false;
  }

  // Here -1 means unknown, while 0 is a real, empty body.
  int64_t longitud = -1;
  bool por_trozos = false;
  {
    std::string_view lineas = cabecera;
    for (int i = 0; i < kLineasContentLength && !lineas.empty(); ++i) {
      size_t fin = lineas.find("\r\n");
      std::string_view linea = lineas.substr(0, fin);
      lineas = fin == std::string_view::npos ? std::string_view() : lineas.substr(fin + 2);
      if (longitud < 0 && Empieza_Sin_Mayusculas(linea, "Content-Length:"))
        longitud = std::atoll(std::string(Recorta(linea.substr(15))).c_str());
      if (Empieza_Sin_Mayusculas(linea, "Transfer-Encoding:") &&
          Busca_Sin_Mayusculas(linea, "chunked") != std::string_view::npos)
        por_trozos = true;
    }
  }
  // When both are given, chunked coding decides where the body ends, as HTTP/1.1 prescribes.
  if (por_trozos) longitud = -1;

  std::unique_ptr<TFicheroDescarga> descarga;
  if (a_fichero) {
    // Created only after a 2xx header, so a refused request never touches the target's folder.
    descarga = std::make_unique<TFicheroDescarga>(ruta);
    if (!descarga->Crea()) {
      error = "Error creating file to download";
      return false;
    }
  } else {
    texto.Vacia();
  }
  TDestino destino(texto, descarga ? descarga->Fichero() : nullptr);
  TDecodificadorTrozos trozos;
  std::string decodificado;
  int64_t recibidos = 0;
  // Passes one received piece on, decoded if the body is chunked. The count is of bytes from the
  // socket, chunk sizes and line ends included, and is compared only with a known length.
  auto entrega = [&](const char* p, size_t n) {
    recibidos += static_cast<int64_t>(n);
    if (!por_trozos) return destino.Escribe(p, n);
    decodificado.clear();
    if (!trozos.Anyade(p, n, decodificado)) return false;
    return destino.Escribe(decodificado.data(), decodificado.size());
  };

  const size_t inicio_cuerpo = fin_cabecera + 4;
  // The last header piece usually brings the start of the body along; it must be delivered before
  // reading on. Bytes beyond a known length are cut off.
  size_t primeros = recibido.size() - inicio_cuerpo;
  if (longitud >= 0) primeros = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(primeros), longitud));
  if (!entrega(recibido.data() + inicio_cuerpo, primeros)) {
    error = "Error receiving http body";
    return false;
  }
  // Runs until the known length is reached, the last chunk is decoded or the server closes. A
  // length of 70000 with nothing received yet asks for at most 65535 and, if those all come, then
  // for 4465.
  while ((longitud < 0 || recibidos < longitud) && !(por_trozos && trozos.Terminado())) {
    int32_t n = kTrozoCuerpo;
    if (longitud >= 0) n = static_cast<int32_t>(std::min<int64_t>(n, longitud - recibidos));
    if (!socket.Recibe(pieza, n, error)) return false;
    // With neither length nor chunks this is the regular end; otherwise the check after the loop
    // decides.
    if (n == 0) break;
    if (!entrega(pieza.Cadena(), static_cast<size_t>(n))) {
      error = "Error receiving http body";
      return false;
    }
  }
  socket.Cierra();
  // A body cut short is not the file.
  if ((longitud >= 0 && recibidos < longitud) || (por_trozos && !trozos.Terminado())) {
    error = "Error receiving http body";
    return false;
  }
  if (descarga && !descarga->Confirma()) {
    Error_Fichero_Local(error, "Error writing the local file for HTTP download: ", ruta);
    return false;
  }
  return true;
}

// Sends cuerpo and reads the answer into texto. Unlike Peticion it has no direct fallback and does
// not answer requests for credentials, so a 401 is returned as an error.
bool TClienteHTTP::Post(const DString& url, const DString& cuerpo, DString& texto, DString& error,
                        TMonitorProc* monitor) {
  if (!Abre_Internet(error)) return false;
  std::string_view u(url.Cadena());
  // The scheme must be written out; an address without one is refused before the monitor is
  // attached.
  if (!Empieza_Sin_Mayusculas(u, "http://") && !Empieza_Sin_Mayusculas(u, "https://")) {
    error = "Error in HttpOpenRequest";
    return false;
  }
  if (monitor && !monitor->Es_Valido()) monitor = nullptr;
  struct TEnlaceMonitor {
    TClienteHTTP* cliente;
    TMonitorProc* monitor;
    ~TEnlaceMonitor() {
      cliente->Desconecta_Monitor(monitor);
      cliente->Cierra_Sesion_Si_Cancelada();
    }
  } enlace{this, monitor};
  Conecta_Monitor(monitor);

  texto.Vacia();
  // The body is taken as a zero-terminated string, so it ends at its first zero byte.
  plat::HttpRequest peticion(*sesion_, A_UTF8(url), "POST", std::string(cuerpo.Cadena()));
  uint32_t fallo = peticion.send();
  if (fallo) {
    error = "Unable to conect to the WEB server";
    return false;
  }
  int estado = peticion.status();
  if (estado != 0 && (estado < 200 || estado > 299)) {
    error = "Error HTTP status ";
    error += estado;
    return false;
  }
  // The null file sends the body to texto; the name and type are not asked for.
  return Lee_Respuesta(peticion, texto, nullptr, error, monitor, nullptr, nullptr);
}
