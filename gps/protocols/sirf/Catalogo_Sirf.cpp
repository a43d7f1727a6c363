// The catalogue's SiRF entry (a stand-in until its class is built).
#include "gps/Catalogo_Protocolos.h"
#include "gps/TProtocoloSustituto.h"

TProtocolo* Crea_Protocolo_Sirf() { return Crea_Sustituto(5); }
