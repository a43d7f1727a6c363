// The catalogue's Magellan entry.
#include "gps/Catalogo_Protocolos.h"
#include "gps/protocols/magellan/TProtocoloMagellan.h"

TProtocolo* Crea_Protocolo_Magellan() { return new TProtocoloMagellan(); }
