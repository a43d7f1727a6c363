/*
 * Handles the lifetime, emptiness test and value copy of a segment's own settings.
 */
#include "tracks/TDatosTramoTrack.h"

#include "elements/TFitxCont.h"

TDatosTramoTrack::~TDatosTramoTrack() { delete Ficheros; }

bool TDatosTramoTrack::Es_Vacio() const {
  // A null file list counts the same as an empty one.
  return Es_Defecto() && Nombre.Es_Vacia() && (!Ficheros || Ficheros->Numero() == 0);
}

void TDatosTramoTrack::Copia_Valores(const TDatosTramoTrack& otro) {
  Color = otro.Color;
  Nombre = otro.Nombre;
  Ancho = otro.Ancho;
  Ancho_Metros = otro.Ancho_Metros;
  Estilo = otro.Estilo;
}
