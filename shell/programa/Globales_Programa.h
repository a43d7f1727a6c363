// The globals that the libraries leave to the program, built before main in
// their rows of the construction table (base/core/Orden_Globales.h): the
// configuration object (row 18, on the heap, never destroyed: no destructor
// saves the settings) and the program log "lurmagps_log.txt" (row 34,
// opened on first use and closed at exit, after the windows and the
// external interface and before the language sections go).
#pragma once

class TConfig;
class TRegistraGPS;

// Both also published through Config_Global and Registro_GPS.
TConfig& Configuracion_Programa();
TRegistraGPS& Registro_Programa();
