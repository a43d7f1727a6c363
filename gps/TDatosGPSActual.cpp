/*
 * Sets up a position record, converts it to a track point, writes satellite data as sentence text,
 * and manages the list that holds such records. Optional readings reach the track point only when
 * their flag in Validos is set, so a reader must set both value and flag. The satellite text is
 * built by one opening call followed by one call per satellite. List indexes start at base_, while
 * the slots beneath start at 0.
 */
#include "gps/TDatosGPSActual.h"

#include "tracks/TPuntVol.h"

TDatosGPSActual::TDatosGPSActual() {
  Posicion.altitud = 0;
  // 200 lies outside the longitude range of -180 to 180, so it can't be mistaken for a real
  // position.
  Posicion.x = 200.0;
  Posicion.y = 0;
}

void TDatosGPSActual::Copia_a_PuntVol(TPuntVol& punto) const {
  punto.Posicion.x = Posicion.x;
  punto.Posicion.y = Posicion.y;
  punto.Posicion.altitud = Posicion.altitud;
  punto.Hora = Tiempo;
  punto.Altitud_GPS = Posicion.altitud;
  // The point keeps satellites in a byte.
  punto.Satelites = static_cast<int8_t>(Satelites < -1 ? -1 : Satelites > 127 ? 127 : Satelites);
  punto.Velocidad = Velocidad;
  // An unknown course leaves the point's own value alone.
  if (Rumbo >= 0) punto.Rumbo = static_cast<float>(Rumbo * 180.0 / 3.14159265358979323846);
  punto.Altitud_Presion = -1000;
  if (Validos[kValidoAltitudPresion]) punto.Altitud_Presion = Altitud_Presion;
  if (Validos[kValidoVario]) punto.Velocidad_Vertical = Vario;
  if (Validos[kValidoVelocidadAire]) punto.Velocidad_Aire = Velocidad_Aire;
  if (Validos[kValidoTemperaturaAire]) punto.Temperatura = Temperatura_Aire;
}

void TDatosGPSActual::Empieza_Texto_Satelites() {
  Sentencia_Estado_Satelites.Vacia();
  Sentencias_Satelites = kSentenciaSatelitesBinaria;
  Sentencias_Satelites += ",0,12,";
}

void TDatosGPSActual::Anyade_Satelite(int prn, float elevacion, float azimut, float senyal, bool usado) {
  char texto[200];
  // PRN 5 at elevation 45, azimuth 120, signal 38 and in use appends "5,45.000,120.000,38.000,1,".
  std::snprintf(texto, sizeof texto, "%d,%.3f,%.3f,%.3f,%d,", prn, static_cast<double>(elevacion),
                static_cast<double>(azimut), static_cast<double>(senyal), usado ? 1 : 0);
  Sentencias_Satelites += texto;
}

VectorP<TDatosGPSActual>::VectorP() : VectorI<TDatosGPSActual>(20, 1000, true) { Anyade(new TDatosGPSActual); }

int VectorP<TDatosGPSActual>::Anyade(TDatosGPSActual* fix, int i) {
  if (!fix) Error_Vector(16);
  if (i >= 0 && i < base_) Error_Vector(14);
  return Coloca(fix, i < 0 ? -1 : i - base_);
}

// Takes the record out of the list without deleting it, so the caller owns it afterwards;
// Borra_Elem also deletes it when the list owns its elements.
bool VectorP<TDatosGPSActual>::Quita(const TDatosGPSActual* fix) {
  for (int s = 0; s < Numero(); ++s)
    if (slots_[s] == fix) {
      Cierra(s);
      return true;
    }
  return false;
}

void VectorP<TDatosGPSActual>::Borra_Elem(int i) {
  int s = i - base_;
  if (s < 0 || s >= Numero()) Error_Vector(7);
  if (propios_) delete slots_[s];
  Cierra(s);
}

TDatosGPSActual& VectorP<TDatosGPSActual>::Ultimo() const { return (*this)[base_ + Numero() - 1]; }
