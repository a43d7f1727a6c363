// The catalogue's SiRF entry.
#include "gps/Catalogo_Protocolos.h"
#include "gps/protocols/sirf/TProtocolo_Sirf.h"

TProtocolo* Crea_Protocolo_Sirf() { return new TProtocolo_Sirf(); }
