// The catalogue of device protocols: the 21 entries in menu order (the index
// is the protocol index of the port profiles), the protocol of a port
// profile, and Conecta_Puerto, which opens a profile's port and connects its
// protocol for the transfer thread and the real-time readers.
//
// The entries' objects answer names, codes, rates and capabilities; they
// hold no conversation. Every connection gets a protocol instance of its own
// (built as the entry is built), left in the port object (TPuertoCom::
// Protocolo), so a reader and a transfer on the same protocol never share
// one object's state. What is kept between connections is kept here, under
// a lock: the two device texts of each port profile's last identification.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "base/ajustes/TConfigPuerto.h"
#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/red/TErrorPr.h"
#include "gps/TEventoGPS.h"
#include "gps/TProtocolo.h"

class TPuertoCom;

// Makes a new protocol object configured as its entry.
typedef TProtocolo* (*TFabricaProtocolo)();

class TListaProtocolos : public VectorP<TProtocolo> {
 public:
  static constexpr int Numero_Entradas = 21;

  TListaProtocolos() : VectorP<TProtocolo>(5, 5, true) {}

  // Builds the 21 entries once (nothing when the list holds entries), keeps
  // the broadcast entry in Broadcast and installs the entries' names as the
  // port profiles' protocol names (Pon_Funcion_Nombre_Protocolo).
  void Crea_Lista_Protocolos();
  // Appends an entry: the object answering for it and the maker of its
  // connection instances. Its index.
  int Anyade_Entrada(TProtocolo* protocolo, TFabricaProtocolo fabrica);
  // Empties the list; the broadcast entry goes with the entries.
  void Vacia() {
    Broadcast = nullptr;
    VectorP<TProtocolo>::Vacia();
  }

  // The index of the first entry named so, letter case ignored; -1 when none.
  int Busca_Protocolo(const char* nombre) const;
  bool Existe_Protocolo(const char* nombre) const { return Busca_Protocolo(nombre) >= 0; }
  // The entry index of port profile i: its protocol name when not empty,
  // else its protocol index; Auto-Detect (0) for a missing profile, an
  // unknown name or an index outside the list; -1 for an empty list.
  int Indice_Protocolo_Puerto(int perfil) const;
  TProtocolo* Retorna_Protocolo_Puerto(int perfil) const;
  TProtocolo* Retorna_Protocolo_Actual() const { return Retorna_Protocolo_Puerto(0); }
  // A new instance of entry i for one connection; null outside the list.
  std::unique_ptr<TProtocolo> Crea_Instancia(int indice) const;

  // Opens port profile `perfil`'s port in `puerto` and, with `conecta`,
  // connects a new instance of its protocol (left in puerto.Protocolo). On
  // port -101 the serial ports are scanned from the profile's last found
  // port until one answers with an identification or the cancel byte is
  // set; the answering port is kept in the profile (Puerto_Leido) and the
  // profiles saved. Each port tried after the first is posted with 5697.
  // True when the port is open and, with `conecta`, the protocol connected;
  // `identificacion` gets what the device answered (also puerto.Nombre).
  bool Conecta_Puerto(TEventoGPS* notificador, DString& identificacion, std::atomic<uint8_t>* cancela, int32_t comando,
                      int32_t perfil, TPuertoCom& puerto, bool conecta, TErrorPr& error);
  // Opens the port at a rate; false with a kind 1 error ("Comunicaciones"
  // 5 with the COM number, and the port's own text in parentheses) when it
  // cannot; a port that fails by throwing throws that error.
  static bool Abre_Puerto_Protocolo(int32_t velocidad, int32_t numero, TPuertoCom& puerto,
                                    int32_t velocidad_perfil, TErrorPr& error, const TConfigPuerto& perfil);

  // The device texts of a profile's last identification.
  void Guarda_Textos_Dispositivo(int perfil, const TProtocolo& protocolo);
  void Textos_Dispositivo(int perfil, DString& texto1, DString& texto2) const;

  // The broadcast live-tracking entry (entry 20), read by the fleet.
  TProtocolo* Broadcast = nullptr;

 private:
  std::vector<TFabricaProtocolo> fabricas_;
  mutable std::mutex textos_mutex_;
  std::map<int, std::pair<DString, DString>> textos_;
};

// The program's one catalogue; empty until start-up builds it.
extern TListaProtocolos Lista_Protocolos;

// Copies of the profile (a default one when it does not exist).
TConfigPuerto Copia_Perfil_Puerto(int perfil, bool* existe = nullptr);
