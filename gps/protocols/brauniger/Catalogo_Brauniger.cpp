// The catalogue's Brauniger-family entries.
#include "gps/Catalogo_Protocolos.h"
#include "gps/protocols/brauniger/TProtocoloGalileo.h"

// Both factories return a new object; the two types differ only in name.
TProtocolo* Crea_Protocolo_Galileo() { return new TProtocoloGalileo(); }

TProtocolo* Crea_Protocolo_Flytech5030() { return new TProtocoloFlytech5030(); }
