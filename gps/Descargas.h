// What the device downloads share: the track a download fills, and routes
// that a receiver sends in several numbered parts.
#pragma once
#include <cstdint>
#include <memory>

class TRuta;
class TVecRutas;
class TVecVuelos;
class TVolGPS;

// The first track of the list, which the download fills (one is added to an
// empty list); kind 0 "NOP" when that entry is not a track.
TVolGPS& Track_De_Descarga(TVecVuelos& tracks);

// One part of a route: part 1 (or any part when the list holds no route
// yet) is appended as a new route; a later part gives its waypoints, in
// order, to the last route of the list.
void Anyade_Parte_Ruta(TVecRutas& rutas, std::unique_ptr<TRuta> parte, int32_t numero);
