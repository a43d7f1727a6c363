// The catalogue's NMEA entries.
#include "gps/Catalogo_Protocolos.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"

// Each factory returns a newly allocated protocol through a pointer to the base class.
TProtocolo* Crea_Protocolo_NMEA() { return new TProtocoloNMEA(); }

TProtocolo* Crea_Protocolo_Kenwood_Nmea() { return new TProtocolo_Kenwood_Nmea(); }
