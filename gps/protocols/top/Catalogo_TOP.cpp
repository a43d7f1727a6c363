// The catalogue's TOP and Aircotec entries (stand-ins until their classes are built).
#include "gps/Catalogo_Protocolos.h"
#include "gps/TProtocoloSustituto.h"

TProtocolo* Crea_Protocolo_TOP() { return Crea_Sustituto(8); }

TProtocolo* Crea_Protocolo_TOP_Rapido() { return Crea_Sustituto(9); }

TProtocolo* Crea_Protocolo_Aircotec_XC_MXP() { return Crea_Sustituto(10); }
