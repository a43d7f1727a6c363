// The catalogue's auto-detect entry (a stand-in until its class is built).
#include "gps/Catalogo_Protocolos.h"
#include "gps/TProtocoloSustituto.h"

TProtocolo* Crea_Protocolo_Auto() { return Crea_Sustituto(0); }
