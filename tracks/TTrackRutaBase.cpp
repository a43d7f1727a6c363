/*
 * Starts with the element as its own point owner; without owner or waypoints the last index is -1.
 */
#include "tracks/TTrackRutaBase.h"

TTrackRutaBase::TTrackRutaBase(TElementoGPS* padre, uint8_t tipo) : TBalizasBase(tipo, padre), Duenyo_Puntos(this) {}

TTrackRutaBase::~TTrackRutaBase() = default;

int32_t TTrackRutaBase::Ultima_Baliza() const { return (Duenyo_Puntos ? Duenyo_Puntos->Numero() : 0) - 1; }
