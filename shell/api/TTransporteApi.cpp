/*
 * Carries one client request in and one reply out, through packet files for versions below 3 and
 * through a pair of queues otherwise. Lee_Peticion fetches the raw bytes by either route and
 * splits them into code and parameter; the Responde methods add the reply's prefix and pass
 * through Envia. On the queue route Envia opens nothing: it writes to the pair that the last
 * Lee_Peticion left open, so a request must be read before its reply is sent.
 */
#include "shell/api/TTransporteApi.h"
#include "base/core/Orden_Globales.h"

#include <cerrno>
#include <cstdio>

#include "base/core/Registro.h"
#include "base/texto/TCadenaW.h"
#include "platform/dialogs/ui.h"
#include "platform/files/files.h"
#include "platform/files/paths.h"

TTransporteApi Transporte_Api LURMA_ORDEN_GLOBAL(LURMA_FILA_TRANSPORTE);
static TTrazaGlobal Traza_Transporte LURMA_ORDEN_GLOBAL(LURMA_FILA_TRANSPORTE)("transporte");


TTransporteApi::~TTransporteApi() {
  Cierra();
  evento_.close();
  // Only names in creadas_ are removed, so queues that the client made outlive the transport.
  for (const std::string& nombre : creadas_) plat::api_remove_queue(nombre);
}

std::string TTransporteApi::Nombre_Cola(int n, const char* sufijo) {
  return "LurmaApiMsgQ" + std::to_string(n) + sufijo;
}

std::string TTransporteApi::Ruta_Paquete(const char* nombre) { return plat::program_folder() + "/" + nombre; }

bool TTransporteApi::Separa_Peticion(const char* bytes, size_t n, DString& codigo, DString& parametro,
                                     DString& error) {
  // For "F|2,a|b" followed by a line feed, fin is 7 and barra is 1, giving code "F" and parameter
  // "2,a|b"; an empty code or parameter is accepted.
  size_t fin = 0;
  while (fin < n && bytes[fin] != '\n') ++fin;
  size_t barra = 0;
  while (barra < fin && bytes[barra] != '|') ++barra;
  if (barra == fin) {
    error = "Error in TX format";
    return false;
  }
  codigo.Copia_N(bytes, static_cast<int>(barra));
  parametro.Copia_N(bytes + barra + 1, static_cast<int>(fin - barra - 1));
  return true;
}

bool TTransporteApi::Lee_Peticion(int version, DString& codigo, DString& parametro, DString& error) {
  error.Vacia();
  std::string texto;
  const bool leido = version < 3 ? Lee_Paquete(version, texto, error) : Lee_Cola(version, texto, error);
  return leido && Separa_Peticion(texto.data(), texto.size(), codigo, parametro, error);
}

bool TTransporteApi::Lee_Paquete(int version, std::string& texto, DString& error) {
  const std::string ruta = Ruta_Paquete("PACKETTX.DAT");
  // error stays empty here, which tells the caller that nothing was waiting rather than that a
  // read failed.
  if (!plat::file_exists(ruta)) return false;
  FILE* f = plat::open_stream(ruta, "rb");
  char buffer[kMaximoPaquete];
  const size_t n = f ? std::fread(buffer, 1, sizeof buffer, f) : 0;
  const bool fallo = !f || std::ferror(f);
  if (f) std::fclose(f);
  if (fallo) {
    error = "Cannot read file tx API ";
    error += "lp=";
    error += version;
    return false;
  }
  texto.assign(buffer, n);
  return true;
}

bool TTransporteApi::Par_Vigente(int n) const {
  return par_ == n && Cola_Lectura.current() && Cola_Escritura.current();
}

bool TTransporteApi::Lee_Cola(int version, std::string& texto, DString& error) {
  // Closing and opening the pair again would find the same two queues and
  // pass the same checks: it is done only when it would not.
  if (!Par_Vigente(version - 3)) {
    Cierra();
    if (!Abre(version - 3, error)) return false;
  }
  // A whole queue message (at most 1024 bytes) is one request.
  char buffer[plat::kApiQueueMessageSize];
  auto lee = [&](int& fallo) { return Cola_Lectura.receive(buffer, sizeof buffer, kEsperaMs, fallo); };
  int fallo = 0;
  long n = lee(fallo);
  // A failed first read is tried once more, so an empty queue can hold the caller for two waits of
  // kEsperaMs, 100 ms in all.
  if (n < 0) {
    if (fallo == EBADF && version > 6) {
      Cierra();
      if (!Abre(version - 3, error)) return false;
    }
    n = lee(fallo);
  }
  if (n < 0) {
    error = "Err ReadMsgQueue ";
    error += fallo;
    Registra_Global(error);
    return false;
  }
  texto.assign(buffer, static_cast<size_t>(n));
  return true;
}

bool TTransporteApi::Abre(int n, DString& error) {
  // An open read queue ends the call whatever n is, so callers that change pairs run Cierra first.
  if (Cola_Lectura.is_open()) return true;
  par_ = n;
  const int fallo = plat::open_api_queue_pair(
      {{Cola_Lectura, Nombre_Cola(n, "_tx"), plat::ApiQueue::Access::read},
       {Cola_Escritura, Nombre_Cola(n, "_rx"), plat::ApiQueue::Access::write}},
      &creadas_);
  if (Cola_Lectura.is_open() && Cola_Escritura.is_open()) return true;
  error = "Error CreateMsgQueue";
  error += " ";
  error += fallo;
  return false;
}

void TTransporteApi::Cierra() {
  // Queue versions give pairs from 0 up, so -1 matches none and the next request opens a pair
  // anew.
  par_ = -1;
  Cola_Lectura.close();
  Cola_Escritura.close();
}

bool TTransporteApi::Envia(const DString& texto, int version) {
  if (version < 3) return Envia_Paquete(texto);
  int fallo = 0;
  return Cola_Escritura.send(texto.Cadena(), static_cast<size_t>(texto.Longitud()), kEsperaMs, fallo);
}

bool TTransporteApi::Envia_Paquete(const DString& texto) {
  // Written beside and renamed over the old reply, so a client never reads
  // half a reply.
  const std::string ruta = Ruta_Paquete("PACKETRX.DAT");
  const std::string temporal = ruta + ".tmp";
  FILE* f = plat::open_stream(temporal, "wb");
  bool bien = f != nullptr;
  if (f) {
    const size_t n = static_cast<size_t>(texto.Longitud());
    bien = std::fwrite(texto.Cadena(), 1, n, f) == n;
    // fclose runs even after a short write, and its own failure counts too, because buffered bytes
    // may be written out only then.
    bien = std::fclose(f) == 0 && bien;
  }
  bien = bien && std::rename(plat::resolve_path(temporal).c_str(), plat::resolve_path(ruta).c_str()) == 0;
  if (!bien) {
    plat::delete_file(temporal);
    plat::ui().message_box(nullptr, TCadenaW(ruta.c_str()).Cadena(), u"Falla abriendo...", plat::kMbOk);
    return false;
  }
  // The event follows the names' key when a client moved it.
  if (!evento_.current() && evento_.open(kNombreEvento) != 0) {
    Registra_Global("API: event EventLurmaAPI refused");
    // The reply file is already in place, so a refused event does not turn it into a failure.
    return true;
  }
  // Signalled only after the rename, so a client that wakes finds the new reply.
  evento_.signal();
  return true;
}

bool TTransporteApi::Responde_Texto(const DString& texto, int version) {
  DString respuesta("G|");
  respuesta += texto;
  return Envia(respuesta, version);
}

bool TTransporteApi::Responde_OK(int version) { return Envia(DString("A|"), version); }

bool TTransporteApi::Responde_Error(int codigo, int version) {
  DString respuesta("B|");
  respuesta += codigo;
  return Envia(respuesta, version);
}
