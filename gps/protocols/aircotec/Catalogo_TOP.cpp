// The catalogue's TOP and Aircotec entries.
#include "gps/Catalogo_Protocolos.h"
#include "gps/protocols/aircotec/TProtocoloTOP.h"

// Builds the three Aircotec protocols on the heap, a new object per call, returned as plain
// TProtocolo pointers.
TProtocolo* Crea_Protocolo_TOP() { return new TProtocoloTOP(); }

TProtocolo* Crea_Protocolo_TOP_Rapido() { return new TProtocoloTOP_Rapido(); }

TProtocolo* Crea_Protocolo_Aircotec_XC_MXP() { return new TProtocoloAircotec_XC_MXP(); }
