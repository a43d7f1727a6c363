// The catalogue's MLR-family entries (stand-ins until their classes are built).
#include "gps/Catalogo_Protocolos.h"
#include "gps/TProtocoloSustituto.h"

// The number passed is all that tells this entry from the other five, so each function must keep a
// number of its own.
TProtocolo* Crea_Protocolo_MLR() { return Crea_Sustituto(2); }

TProtocolo* Crea_Protocolo_MuzzyLogger() { return Crea_Sustituto(6); }

TProtocolo* Crea_Protocolo_Tracklogger() { return Crea_Sustituto(7); }

TProtocolo* Crea_Protocolo_Log_It() { return Crea_Sustituto(11); }

TProtocolo* Crea_Protocolo_Renschler() { return Crea_Sustituto(12); }

TProtocolo* Crea_Protocolo_MLR_Nmea() { return Crea_Sustituto(17); }
