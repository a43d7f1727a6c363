// The catalogue's auto-detect entry.
#include "gps/Catalogo_Protocolos.h"
#include "gps/TProtocoloGlobal.h"

TProtocolo* Crea_Protocolo_Auto() { return new TProtocoloGlobal(); }
