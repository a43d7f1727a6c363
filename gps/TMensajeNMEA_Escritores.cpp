// The writers of the position sentences.
#include <cstring>

#include "geodesy/Textos_Coordenadas.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TMensajeNMEA.h"

namespace {

// A number with the decimals of the display-precision setting.
void Numero(DString& campo, double valor) {
  campo.Pon_Decimales(Precision_Display_Configurada());
  campo += valor;
}

}  // namespace

void TMensajeNMEA::Escribe_GGA(const TDatosGPSActual& fix, const char* identificador) {
  const bool extendido = std::strcmp(identificador, "GGAM") == 0;
  Tipo = identificador;
  salida_.Vacia();
  claves_.clear();
  Anyade_Campo(extendido ? "GPGGAM" : "GPGGA");
  Escribe_Hora(fix.Tiempo, Inserta_Nuevo());
  Anyade_Posicion(fix.Posicion, -1);
  Anyade_Campo("1");
  Anyade_Campo("5");
  Anyade_Campo("0");
  Numero(Inserta_Nuevo(), fix.Posicion.altitud);
  Anyade_Campo("M");
  Anyade_Campo("0");
  Anyade_Campo("M");
  Anyade_Campo("0");
  Anyade_Campo("0");
  if (!extendido) return;
  // Speeds travel in knots, the unit of the speed fields of these sentences.
  if (fix.Velocidad < 0)
    Anyade_Campo("-1");
  else
    Numero(Inserta_Nuevo(), fix.Velocidad / kMetrosSegundoPorNudo);
  if (fix.Rumbo < 0)
    Anyade_Campo("-1");
  else
    Numero(Inserta_Nuevo(), fix.Rumbo * 180.0 / 3.14159265358979323846);
  Anyade_Campo(fix.Nombre.Cadena());
}

void TMensajeNMEA::Escribe_WPL_Objetivo_MLR(const TPuntoCoord& punto, bool c) {
  Anyade_Posicion(punto, -1);
  Anyade_Campo(c ? "EEEEEEFC" : "EEEEEEFA");
}
