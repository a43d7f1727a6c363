// What the external-interface tests share: a name prefix of their own for
// queues and semaphores (so parallel runs never meet), a runtime folder and
// a private folder, all put back afterwards; the queues and the event of the prefix
// are removed.
#pragma once
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/carpeta_temporal.h"
#include "platform/ipc/api_ipc.h"

class EntornoApi {
 public:
  EntornoApi() {
    static std::atomic<int> cuenta{0};
    prefijo = "lurmatest" + std::to_string(getpid()) + "_" + std::to_string(cuenta++) + "_";
    plat::set_api_name_prefix(prefijo);
    plat::set_api_runtime_folder(carpeta.en("rt"));
    plat::set_api_private_folder(carpeta.en("privada"));
  }
  ~EntornoApi() {
    for (int n = 0; n < 8; ++n)
      for (const char* s : {"_tx", "_rx"}) plat::api_unlink_queue("LurmaApiMsgQ" + std::to_string(n) + s);
    for (const std::string& q : colas) plat::api_unlink_queue(q);
    plat::api_unlink_event("EventLurmaAPI");
    plat::set_api_name_prefix("");
    plat::set_api_runtime_folder("");
    plat::set_api_private_folder("");
  }
  EntornoApi(const EntornoApi&) = delete;
  EntornoApi& operator=(const EntornoApi&) = delete;

  std::string runtime() const { return carpeta.en("rt"); }
  std::string privada() const { return carpeta.en("privada"); }

  CarpetaTemporal carpeta;
  std::string prefijo;
  std::vector<std::string> colas;  // further queue names to remove
};
