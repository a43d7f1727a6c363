// The catalogue's MLR-family entries.
#include "gps/Catalogo_Protocolos.h"
#include "gps/protocols/mlr/TProtocoloMLR.h"

TProtocolo* Crea_Protocolo_MLR() { return new TProtocoloMLR(); }

TProtocolo* Crea_Protocolo_MuzzyLogger() { return new TProtocolo_MuzzyLogger(); }

TProtocolo* Crea_Protocolo_Tracklogger() { return new TProtocolo_Tracklogger(); }

TProtocolo* Crea_Protocolo_Log_It() { return new TProtocolo_Log_It(); }

TProtocolo* Crea_Protocolo_Renschler() { return new TProtocolo_Renschler(); }

TProtocolo* Crea_Protocolo_MLR_Nmea() { return new TProtocolo_MLR_Nmea(); }
