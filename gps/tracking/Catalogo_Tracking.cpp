// The catalogue's live-tracking entries (stand-ins until their classes are built).
#include "gps/Catalogo_Protocolos.h"
#include "gps/TProtocoloSustituto.h"

TProtocolo* Crea_Protocolo_ZRK() { return Crea_Sustituto(19); }

TProtocolo* Crea_Protocolo_ZRK_Broadcast() { return Crea_Sustituto(20); }
