// The catalogue's live-tracking entries: the friends and broadcast channels.
#include "gps/Catalogo_Protocolos.h"
#include "gps/TListaProtocolos.h"
#include "gps/tracking/TProtocolo_ZRK.h"

TProtocolo* Crea_Protocolo_ZRK() { return new TProtocolo_ZRK(); }

// Each connection follows the channel that the application gave the
// catalogue's entry (Pon_Canal); the readers start after it is set.
TProtocolo* Crea_Protocolo_ZRK_Broadcast() {
  auto* protocolo = new TProtocolo_ZRK_Broadcast();
  if (auto* entrada = dynamic_cast<TProtocolo_ZRK*>(Lista_Protocolos.Broadcast)) protocolo->Canal = entrada->Canal;
  return protocolo;
}
