// The client's side of one queue pair: requests in, replies out.
#pragma once
#include <gtest/gtest.h>
#include <mqueue.h>

#include <string>

#include "platform/ipc/api_ipc.h"
#include "shell/api/TTransporteApi.h"

struct ClientePrueba {
  // The pair n, by the same rule as the client tool's.
  void Abre(int n) {
    ASSERT_EQ(plat::open_api_queue_pair({{tx, TTransporteApi::Nombre_Cola(n, "_tx"), plat::ApiQueue::Access::write},
                                         {rx, TTransporteApi::Nombre_Cola(n, "_rx"), plat::ApiQueue::Access::read}},
                                        nullptr),
              0);
  }
  void Pide(const std::string& peticion) {
    int e = 0;
    ASSERT_TRUE(tx.send(peticion.data(), peticion.size(), 50, e)) << e;
  }
  // The reply waiting, "<none>" when there is none.
  std::string Respuesta() {
    char b[plat::kApiQueueMessageSize];
    int e = 0;
    const long n = rx.receive(b, sizeof b, 0, e);
    return n < 0 ? "<none>" : std::string(b, static_cast<size_t>(n));
  }
  // Replies waiting in the queue (-1 when it is not open).
  long Pendientes() {
    mq_attr a{};
    return rx.is_open() && mq_getattr(rx.descriptor(), &a) == 0 ? a.mq_curmsgs : -1;
  }
  plat::ApiQueue tx, rx;
};
