// The sentences that carry waypoints: readers and writers.
#include <cmath>
#include <cstring>

#include "base/TConfig.h"
#include "base/TErrorPr.h"
#include "elements/TBaliza.h"
#include "elements/TGarminIcon.h"
#include "gps/TMensajeNMEA.h"

namespace {

[[noreturn]] void Falla(const char* mensaje, const DString& crudo) {
  Lanza_TErrorPr(TErrorPr::kComunicacion, mensaje, crudo.Cadena());
}

// Whole metres of an altitude (0 for what is not a number within range).
int Metros(double altitud) {
  if (!(std::fabs(altitud) < 2e9)) return 0;
  return static_cast<int>(altitud);
}

// The text padded with blanks and cut to n characters.
DString Ajusta(const DString& texto, int n) {
  DString r = texto;
  while (r.Longitud() < n) r += ' ';
  if (r.Longitud() > n) r[n] = 0;
  return r;
}

int Modo_Nombres() { return Config_Global ? Config_Global->Balizas_Mode_Sending_Names.Valor() : 0; }

}  // namespace

void TMensajeNMEA::Lee_PMGNWPL(TBaliza& baliza) const {
  const int n = Numero_Campos();
  if (n < 8) Falla("NMEA-Mag: Error en el mensaje WPL", Crudo);
  if (!Lee_Posicion(baliza.Posicion_Baliza, Campo(1), Campo(2), Campo(3), Campo(4), 0))
    Falla("NMEA-Mag: Position syntax Error", Crudo);
  double altitud = Real(5);
  if (Campo(6)[0] == 'F' || Campo(6)[0] == 'f') altitud *= 0.3048;
  baliza.Posicion_Baliza.altitud = static_cast<float>(altitud);
  baliza.Nombre_Baliza = Campo(7);
  baliza.Comentario = Campo(8);
  if (n > 9) {
    const char* simbolo = Nombre_Icono_Magellan(Campo(9));
    if (simbolo[0]) baliza.Pon_Simbolo(simbolo);
  }
}

void TMensajeNMEA::Lee_GPWPL_MLR(TBaliza& baliza) const {
  if (Numero_Campos() < 6) Falla("NMEA-MLR: Error en el mensaje WPL", Crudo);
  if (!Lee_Posicion(baliza.Posicion_Baliza, Campo(1), Campo(2), Campo(3), Campo(4), -1))
    Falla("NMEA-MLR: Position syntax Error", Crudo);
  const char* texto = Campo(5);
  if (std::strlen(texto) < 10) Falla("NMEA-MLR: Error en el mensaje WPL: ultima palabra corta", Crudo);
  baliza.Nombre_Baliza.Copia_N(texto, 6);
  baliza.Nombre_Baliza.Quita_Espacios();
  baliza.Pon_Simbolo(Nombre_Icono_MLR(static_cast<unsigned char>(texto[6])));
  baliza.Comentario = texto + 7;
  while (baliza.Comentario.Longitud() > 0 && baliza.Comentario.Ultimo() == '-') baliza.Comentario.Ultimo() = 0;
}

void TMensajeNMEA::Lee_PBRWPR(TBaliza& baliza) const {
  const int n = Numero_Campos();
  if (n < 6) Falla("NMEA-Compeo: Error in message WPR", Crudo);
  if (!Lee_Posicion(baliza.Posicion_Baliza, Campo(1), Campo(2), Campo(3), Campo(4), 0))
    Falla("NMEA-Compeo: Position syntax Error", Crudo);
  baliza.Nombre_Baliza = Campo(5);
  if (n > 6) baliza.Comentario = Campo(6);
  baliza.Posicion_Baliza.altitud = n > 7 ? static_cast<float>(Entero(7)) : -9999.0f;
}

void TMensajeNMEA::Escribe_PMGNWPL(const TBaliza& baliza) {
  Tipo = "GNWPL";
  salida_.Vacia();
  Anyade_Campo("PMGNWPL");
  Anyade_Posicion(baliza.Posicion_Baliza, 0);
  const int metros = baliza.Posicion_Baliza.altitud < -200 ? 0 : Metros(baliza.Posicion_Baliza.altitud);
  Inserta_Nuevo() += metros;
  Anyade_Campo("M");
  baliza.Nombre_GPS(Inserta_Nuevo());
  baliza.Comentario_GPS(Inserta_Nuevo());
  Anyade_Campo(Codigo_Icono_Magellan(baliza.Nombre_Simbolo.Cadena()));
}

void TMensajeNMEA::Escribe_GPWPL(const TBaliza& baliza) {
  Tipo = "WPL";
  salida_.Vacia();
  Anyade_Campo("GPWPL");
  Anyade_Posicion(baliza.Posicion_Baliza, -1);
  baliza.Nombre_GPS(Inserta_Nuevo());
}

void TMensajeNMEA::Escribe_GPWPL_MLR(const TBaliza& baliza) {
  Tipo = "WPL";
  salida_.Vacia();
  Anyade_Campo("GPWPL");
  Anyade_Posicion(baliza.Posicion_Baliza, -1);
  DString nombre, comentario;
  DString& campo = Inserta_Nuevo();
  campo = Ajusta(baliza.Nombre_GPS(nombre), 6);
  campo += static_cast<char>(Caracter_Icono_MLR(baliza.Nombre_Simbolo.Cadena()));
  campo += baliza.Comentario_GPS(comentario);
}

void TMensajeNMEA::Escribe_PBRWPR(const TBaliza& baliza) {
  Tipo = "WPR";
  salida_.Vacia();
  Anyade_Campo("PBRWPR");
  Anyade_Posicion(baliza.Posicion_Baliza, 0);
  Anyade_Campo("");
  DString nombre, comentario, texto;
  switch (Modo_Nombres()) {
    case 1:
      texto = baliza.Nombre_GPS(nombre);
      break;
    case 2:
      texto = baliza.Comentario_GPS(comentario);
      break;
    default:
      texto = baliza.Nombre_GPS(nombre);
      texto += " ";
      texto += baliza.Comentario_GPS(comentario);
      break;
  }
  Inserta_Nuevo() = Ajusta(texto, 17);
  const int metros = baliza.Posicion_Baliza.altitud < 0 ? 0 : Metros(baliza.Posicion_Baliza.altitud);
  Inserta_Nuevo().Formatea("%04d", metros);
}
