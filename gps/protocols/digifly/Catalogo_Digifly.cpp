// The catalogue's Digifly entry.
#include "gps/Catalogo_Protocolos.h"
#include "gps/protocols/digifly/TProtocoloGraviter.h"

TProtocolo* Crea_Protocolo_Graviter() { return new TProtocoloGraviter(); }
