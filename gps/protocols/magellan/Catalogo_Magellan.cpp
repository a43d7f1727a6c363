// The catalogue's Magellan entry (a stand-in until its class is built).
#include "gps/Catalogo_Protocolos.h"
#include "gps/TProtocoloSustituto.h"

TProtocolo* Crea_Protocolo_Magellan() { return Crea_Sustituto(3); }
