// The catalogue's APRS entry.
#include "gps/Catalogo_Protocolos.h"
#include "gps/protocols/aprs/TProtocolo_APRS.h"

TProtocolo* Crea_Protocolo_APRS() { return new TProtocolo_APRS(); }
