#include "gps/TDatosGPSActual.h"

TDatosGPSActual::TDatosGPSActual() {
  Posicion.altitud = 0;
  Posicion.x = 200.0;
  Posicion.y = 0;
}

void TDatosGPSActual::Empieza_Texto_Satelites() {
  Sentencia_Estado_Satelites.Vacia();
  Sentencias_Satelites = kSentenciaSatelitesBinaria;
  Sentencias_Satelites += ",0,12,";
}

void TDatosGPSActual::Anyade_Satelite(int prn, float elevacion, float azimut, float senyal, bool usado) {
  char texto[200];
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
