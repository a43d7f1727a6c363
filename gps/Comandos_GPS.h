// The application's entry to the GPS commands: one function per command,
// each running the command's transfer dialog (Ejecuta_Comando_GPS) on a
// port profile (0 unless one is given); true when the command succeeded.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "gps/TEventoGPS.h"

class TBalizas;
class TVecVuelos;
class TRuta;
class TVecRutas;

bool Envia_Balizas_GPS(TEventoGPS* llamante, TBalizas& balizas, int32_t perfil = 0);
// A new track is added to an empty list first.
bool Descarga_Tracks_GPS(TEventoGPS* llamante, TVecVuelos& tracks, bool solo_uno);
bool Envia_Track_GPS(TEventoGPS* llamante, TVecVuelos& tracks);
bool Identifica_GPS(TEventoGPS* llamante, DString& modelo, DString& version, DString& serie, DString& extra);
bool Descarga_Balizas_GPS(TEventoGPS* llamante, TBalizas& balizas);
// One route per command.
bool Envia_Rutas_GPS(TEventoGPS* llamante, TRuta& ruta);
bool Descarga_Rutas_GPS(TEventoGPS* llamante, TVecRutas& rutas);
// Sets the system clock from the receiver's time.
bool Hora_GPS(TEventoGPS* llamante);
// True at once when the profile's protocol needs no login.
bool Login_GPS(TEventoGPS* llamante, int32_t perfil);
// Finds a receiver on the serial ports: its port, protocol name and rate.
bool Autodetecta_GPS(TEventoGPS* llamante, int32_t& puerto, DString& protocolo, int32_t& velocidad, DString& texto);
// The same, and on success the profile takes the port, the rate and the
// protocol name (all profiles saved); the text names the port found.
bool Autodetecta_Y_Guarda(TEventoGPS* llamante, int32_t perfil, DString& texto);
bool Conecta_GPS(TEventoGPS* llamante, int32_t perfil);

// The two device texts of port profile 0's last identification.
DString Texto_Dispositivo1_GPS();
DString Texto_Dispositivo2_GPS();
