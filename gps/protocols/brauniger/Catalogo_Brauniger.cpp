// The catalogue's Brauniger-family entries (stand-ins until their classes are built).
#include "gps/Catalogo_Protocolos.h"
#include "gps/TProtocoloSustituto.h"

TProtocolo* Crea_Protocolo_Galileo() { return Crea_Sustituto(13); }

TProtocolo* Crea_Protocolo_Flytech5030() { return Crea_Sustituto(14); }
