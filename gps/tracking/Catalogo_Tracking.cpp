// The catalogue's live-tracking entries: the friends and broadcast channels.
#include "gps/Catalogo_Protocolos.h"
#include "gps/tracking/TProtocolo_ZRK.h"

TProtocolo* Crea_Protocolo_ZRK() { return new TProtocolo_ZRK(); }

TProtocolo* Crea_Protocolo_ZRK_Broadcast() { return new TProtocolo_ZRK_Broadcast(); }
