// lurma-api-client: a client of the program's external interface.
//
//   lurma-api-client -v VERSION [-t MILLISECONDS] [-d PROGRAM_FOLDER] 'CODE|PARAM'
//                    [-p NAME_PREFIX] [-r RUNTIME_FOLDER] [-s PRIVATE_FOLDER]   (test runs)
//
// Writes the request (version 3 and above: into the queue "LurmaApiMsgQ<n>_tx",
// n = VERSION - 3, with the user's id and key as the program names it,
// ".<uid>.<key>", found in the same runtime folder, platform/ipc/api_runtime.h;
// below 3: into PACKETTX.DAT of the program folder), rings
// the running program's doorbell with 0x4522 (wParam 15, lParam VERSION) and
// prints the reply, waiting at most -t milliseconds (1000 by default).
// Exit status: 0 a reply was printed, 2 no reply came, 1 any other failure.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ipc/api_ipc.h"
#include "shell/api/TTransporteApi.h"
#include "shell/api/Timbre_Api.h"

namespace {

int Uso() {
  std::fprintf(stderr, "usage: lurma-api-client -v VERSION [-t MILLISECONDS] [-d PROGRAM_FOLDER] 'CODE|PARAM'\n");
  return 1;
}

int Falla(const char* que, int error) {
  std::fprintf(stderr, "lurma-api-client: %s: %s\n", que, std::strerror(error));
  return 1;
}

int Timbre(int version) {
  plat::ApiBell b;
  b.message = kMensajeApi;
  b.wparam = 15;
  b.lparam = version;
  if (const int e = plat::ring_api_doorbell(b); e != 0) return Falla("no program answers the doorbell", e);
  return 0;
}

int Por_Colas(int version, const std::string& peticion, uint32_t espera) {
  const int n = version - 3;
  plat::ApiQueue tx, rx;
  // The same names and the same move to a new key as the program's.
  std::vector<std::string> creadas;
  if (const int e = plat::open_api_queue_pair({{tx, TTransporteApi::Nombre_Cola(n, "_tx"), plat::ApiQueue::Access::write},
                                               {rx, TTransporteApi::Nombre_Cola(n, "_rx"), plat::ApiQueue::Access::read}},
                                              &creadas)) {
    for (const std::string& c : creadas) plat::api_remove_queue(c);
    return Falla(tx.is_open() ? "reply queue" : "request queue", e);
  }
  char respuesta[plat::kApiQueueMessageSize];
  int fallo = 0;
  // A late reply to an earlier request would be taken for this one's.
  while (rx.receive(respuesta, sizeof respuesta, 0, fallo) >= 0) {
  }
  if (!tx.send(peticion.data(), peticion.size(), 1000, fallo)) return Falla("sending the request", fallo);
  int resultado = Timbre(version);
  if (resultado == 0) {
    const long r = rx.receive(respuesta, sizeof respuesta, espera, fallo);
    if (r >= 0) {
      std::fwrite(respuesta, 1, static_cast<size_t>(r), stdout);
      std::fputc('\n', stdout);
    } else {
      resultado = 2;
    }
  }
  for (const std::string& c : creadas) plat::api_remove_queue(c);
  return resultado;
}

int Por_Ficheros(int version, const std::string& carpeta, const std::string& peticion, uint32_t espera) {
  plat::ApiEvent evento;
  if (const int e = evento.open(TTransporteApi::kNombreEvento)) return Falla("event", e);
  while (evento.wait(0)) {
  }
  const std::string tx = carpeta + "/PACKETTX.DAT", rx = carpeta + "/PACKETRX.DAT";
  FILE* f = std::fopen(tx.c_str(), "wb");
  if (!f) return Falla(tx.c_str(), errno);
  const bool escrito = std::fwrite(peticion.data(), 1, peticion.size(), f) == peticion.size();
  if (std::fclose(f) != 0 || !escrito) return Falla(tx.c_str(), errno);
  if (const int r = Timbre(version)) return r;
  if (!evento.wait(espera)) return 2;
  f = std::fopen(rx.c_str(), "rb");
  if (!f) return Falla(rx.c_str(), errno);
  char respuesta[plat::kApiQueueMessageSize];
  const size_t r = std::fread(respuesta, 1, sizeof respuesta, f);
  std::fclose(f);
  std::fwrite(respuesta, 1, r, stdout);
  std::fputc('\n', stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int version = -1;
  long espera = 1000;
  std::string carpeta = ".";
  const char* peticion = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "-v" || a == "-t" || a == "-d" || a == "-p" || a == "-r" || a == "-s") && i + 1 < argc) {
      const char* valor = argv[++i];
      char* fin = nullptr;
      if (a == "-d") {
        carpeta = valor;
        continue;
      }
      // Test runs: a name prefix, a runtime and a private folder of their own.
      if (a == "-p" || a == "-r" || a == "-s") {
        (a == "-p" ? plat::set_api_name_prefix : a == "-r" ? plat::set_api_runtime_folder : plat::set_api_private_folder)(valor);
        continue;
      }
      const long v = std::strtol(valor, &fin, 10);
      if (fin == valor || *fin || v < 0 || v > 1000000) return Uso();
      if (a == "-v")
        version = static_cast<int>(v);
      else
        espera = v;
    } else if (!peticion && a.size() && a[0] != '-') {
      peticion = argv[i];
    } else {
      return Uso();
    }
  }
  if (version < 0 || !peticion) return Uso();
  const std::string texto = peticion;
  // A queue message holds at most 1024 bytes; a packet file the program
  // reads up to its own limit.
  const size_t limite = version >= 3 ? static_cast<size_t>(plat::kApiQueueMessageSize)
                                     : static_cast<size_t>(TTransporteApi::kMaximoPaquete);
  if (texto.size() > limite) return Falla("request", EMSGSIZE);
  return version >= 3 ? Por_Colas(version, texto, static_cast<uint32_t>(espera))
                      : Por_Ficheros(version, carpeta, texto, static_cast<uint32_t>(espera));
}
