// The transport of the external application interface: how a client's
// request is taken in and how the reply goes back.
//
// Interface versions below 3 use packet files in the program folder
// ("PACKETTX.DAT" written by the client, "PACKETRX.DAT" by us, replaced
// whole) and the event "EventLurmaAPI", signalled after each reply. From
// version 3 on, a pair of message queues "LurmaApiMsgQ<n>_tx" (requests,
// read by us) and "LurmaApiMsgQ<n>_rx" (replies) with n = version - 3. At
// every request the pair is closed and opened again unless it is still the
// pair of that version, under both names, and ours alone (one fstat per
// queue): a client that changes its version moves to its pair at once, and
// one that removed its queues and made them anew is followed at once.
// Version 3 opens pair 0.
//
// A request is the code, "|", then the parameter: at most 1024 bytes (a
// packet file: 4098, an open request with the longest path), cut at
// the first line feed, split at the first "|" only. Replies: "G|" + text,
// "A|", "B|" + decimal code, without a terminating zero.
//
// Every queue and event name gets the user's numeric id and a key only this
// user can read on the system (".<uid>.<key>", added by
// platform/ipc/api_ipc.h on both sides, this program and the client), so
// each user has his own and no other can make them first; one that exists
// but belongs to another user is refused, and the pair (or the event) moves
// to a new key, which the other side follows at its next open. The queues
// this program created are removed when the transport goes.
//
// Cost (release build, 8 to 16 busy cores): a request and its reply through
// the version-4 queues and the doorbell take 45 to 65 us, 2.1 to 3.4 times
// a bare round trip between two threads over two queues and 0.8 to 1.4
// times the same with a doorbell hop to a third thread, which is what makes
// most of the difference (bench/shell/api_peticion.cpp). Opening the pair
// again costs about 15 us. Reads and writes wait at most 50 ms each.
#pragma once
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "platform/files/paths.h"
#include "platform/ipc/api_ipc.h"

class TTransporteApi {
 public:
  // The longest request read: a whole queue message, or from a packet file
  // an open request with a path of the system's longest; and the waits on
  // the queues.
  static constexpr int kMaximoPeticion = static_cast<int>(plat::kApiQueueMessageSize);
  static constexpr int kMaximoPaquete = static_cast<int>(plat::kPathMax) + 2;
  static constexpr uint32_t kEsperaMs = 50;

  TTransporteApi() = default;
  // Closes both queues and removes the ones this transport created.
  ~TTransporteApi();
  TTransporteApi(const TTransporteApi&) = delete;
  TTransporteApi& operator=(const TTransporteApi&) = delete;

  // Reads and splits one request of the client of interface `version`.
  // False when there is none or it cannot be read; `error` then holds the
  // reason ("" when there simply is no packet file).
  bool Lee_Peticion(int version, DString& codigo, DString& parametro, DString& error);
  // Whether further requests wait in the queue read last (version 3 and
  // above; packet files hold one request).
  bool Quedan_Peticiones(int version) const { return version >= 3 && Cola_Lectura.waiting() > 0; }
  // The framing alone: the bytes up to the first line feed, split at their
  // first "|"; false with "Error in TX format" without one.
  static bool Separa_Peticion(const char* bytes, size_t n, DString& codigo, DString& parametro, DString& error);
  bool Responde_Texto(const DString& texto, int version);
  bool Responde_OK(int version);
  bool Responde_Error(int codigo, int version);
  // Sends one reply text; false when it could not be written (the reply is
  // then dropped).
  bool Envia(const DString& texto, int version);
  // Creates or opens the pair n (nothing when a read queue is open).
  bool Abre(int n, DString& error);
  void Cierra();

  // "LurmaApiMsgQ" + n + suffix.
  static std::string Nombre_Cola(int n, const char* sufijo);
  // Native paths of the packet files in the program folder.
  static std::string Ruta_Paquete(const char* nombre);
  static constexpr const char* kNombreEvento = "EventLurmaAPI";

  plat::ApiQueue Cola_Lectura;
  plat::ApiQueue Cola_Escritura;

 private:
  bool Lee_Paquete(int version, std::string& texto, DString& error);
  bool Lee_Cola(int version, std::string& texto, DString& error);
  bool Envia_Paquete(const DString& texto);
  // Whether the open pair is pair n and both its queues are still the ones
  // their names open under the current key, and ours alone
  // (ApiQueue::current).
  bool Par_Vigente(int n) const;

  plat::ApiEvent evento_;
  // System names of the queues this transport made.
  std::vector<std::string> creadas_;
  // The pair the queues were opened for; -1 when closed.
  int par_ = -1;
};

// The program's one transport.
extern TTransporteApi Transporte_Api;
