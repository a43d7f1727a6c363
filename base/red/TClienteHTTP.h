// The HTTP client: fetches a URL into a text, downloads it into a local
// file or posts a body, with progress and cancel through a TMonitorProc.
// When the HTTP library cannot connect to an http (never https) server it
// falls back to its own minimal HTTP/1.1 GET over a TSocketTCP. Before the
// first request it takes a use of the shared data connection.
#pragma once
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"

class TFicheroJVQ;
class TMonitorProc;
namespace plat {
class ConnectionManager;
class HttpSession;
class HttpRequest;
}  // namespace plat

// The device's data connection, shared by every client with a use count.
class TConexionRed {
 public:
  TConexionRed();
  ~TConexionRed();
  TConexionRed(const TConexionRed&) = delete;
  TConexionRed& operator=(const TConexionRed&) = delete;

  // Takes a use, bringing the connection up for the first one. True without
  // doing anything when there is no connection manager.
  bool Establece_Conexion(DString& error);
  // Gives a use back; the last one releases the connection.
  void Libera_Conexion();

  int32_t Usos() const;
  bool No_Disponible() const;

 private:
  bool Carga();

  int32_t usos_ = 0;
  intptr_t conexion_ = -1;
  mutable TSeccionCritica seccion_;
  plat::ConnectionManager* gestor_ = nullptr;  // stands for the library and its two functions
  bool cargado_ = false;
  bool no_disponible_ = false;
};

extern TConexionRed Conexion_Red;

class TClienteHTTP {
 public:
  // Credentials (possibly empty) answer servers and proxies that ask for them.
  TClienteHTTP(const char* usuario = nullptr, const char* clave = nullptr, void* ventana = nullptr);
  ~TClienteHTTP();
  TClienteHTTP(const TClienteHTTP&) = delete;
  TClienteHTTP& operator=(const TClienteHTTP&) = delete;

  // The body of the URL in the text.
  bool Get(const DString& url, DString& texto, DString& error, TMonitorProc* monitor = nullptr);
  // The body written to the local file (replaced only when the whole body
  // arrived); the optional outputs receive the bare file name the server
  // suggests and the content type.
  bool Descarga(const DString& url, const DString& fichero, DString& error, TMonitorProc* monitor = nullptr,
                DString* nombre = nullptr, DString* tipo = nullptr);
  // Posts the body and reads the answer into the text.
  bool Post(const DString& url, const DString& cuerpo, DString& texto, DString& error,
            TMonitorProc* monitor = nullptr);

  // Takes a use of the data connection and opens the session (once).
  bool Abre_Internet(DString& error);
  // Gives the data connection back when this client took it.
  void Libera_Red();

  // Set for good once a plain GET stood in for the library.
  bool Modo_Directo() const { return modo_directo_; }

  static constexpr const char* Agente_Defecto = "LurmaGPS";

 private:
  bool Peticion(const DString& url, bool a_fichero, DString& texto, const DString& ruta, DString& error,
                TMonitorProc* monitor, DString* nombre, DString* tipo);
  bool Lee_Respuesta(plat::HttpRequest& peticion, DString& texto, TFicheroJVQ* fichero, DString& error,
                     TMonitorProc* monitor, DString* nombre, DString* tipo);
  bool Get_Directo(const DString& url, bool a_fichero, DString& texto, const DString& ruta, DString& error);
  void Conecta_Monitor(TMonitorProc* monitor);
  void Desconecta_Monitor(TMonitorProc* monitor);
  void Cierra_Sesion_Si_Cancelada();

  bool modo_directo_ = false;
  DString agente_;
  std::unique_ptr<plat::HttpSession> sesion_;
  void* ventana_;
  DString usuario_;
  DString clave_;
  bool conexion_tomada_ = false;
};

// The bare file name in a "filename=" parameter of response headers: no
// folders, no "." or "..", no control characters; empty when there is none.
DString Nombre_Sugerido_HTTP(const DString& cabeceras);
// The value of the "Content-Type:" header, trimmed; empty when absent.
DString Tipo_Contenido_HTTP(const DString& cabeceras);
