// The catalogue's Garmin entry.
#include "gps/Catalogo_Protocolos.h"
#include "gps/protocols/garmin/TProtocoloGarmin.h"

TProtocolo* Crea_Protocolo_Garmin() { return new TProtocoloGarmin(); }
