// Calendar date-times, time differences, the stopwatch and the device clock.
// Every clock reading goes through plat::clock() (platform/system/clock.h).
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TDifTemps;

// Which clock a date-time belongs to.
enum class TClaseReloj : uint8_t { Local, UTC };

// A broken-down date and time; the null value (all fields 0) means no time.
class TTemps {
 public:
  int32_t dia = 0;     // 1-31
  int32_t mes = 0;     // 1-12
  int32_t anyo = 0;    // four digits
  int32_t hora = 0;    // 0-23
  int32_t minuto = 0;  // 0-59
  float segundos = 0;  // with the fraction of a second; 0 to 60

  // The null value.
  TTemps() = default;
  // A year below 100 becomes 2000 + year below 50, else 1900 + year.
  TTemps(int anyo, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0);
  // A copy takes the class of the new object (local for TTemps) ...
  TTemps(const TTemps& otro);
  // ... an assignment copies the whole value, its clock included.
  TTemps& operator=(const TTemps& otro);
  virtual ~TTemps() = default;

  // The current time of the value's clock.
  void Ahora();
  // Copies only day, month and year.
  void Pon_Fecha(const TTemps& otro);

  // Sets the system's local or universal clock from the value; false (and a
  // log entry) when the clock could not be set.
  bool Fija_Reloj_Local() const;
  bool Fija_Reloj_UTC() const;

  // Seconds since 1970-01-01 00:00 of the fields. Fields beyond their ranges
  // count on (day 32 of January is 1 February, hour 24 the next day), so an
  // unnormalised value gives the instant of its normalised form.
  double Segundos_Desde_1970() const;
  TDifTemps Segundos() const;
  // The fields of an instant, to the millisecond; a value that is not a
  // finite number within a few hundred thousand years leaves them as they are.
  void Fija_Segundos_Desde_1970(double segundos_1970);

  TTemps& operator+=(double s);
  TTemps& operator-=(double s);
  TTemps operator+(const TDifTemps& d) const;
  TTemps operator-(const TDifTemps& d) const;

  // Carries overflowing seconds, minutes, hours and days upwards.
  void Normaliza();

  bool operator<(const TTemps& o) const;
  bool operator>(const TTemps& o) const;
  bool operator<=(const TTemps& o) const;
  bool operator>=(const TTemps& o) const;
  bool operator==(const TTemps& o) const;
  bool operator!=(const TTemps& o) const { return !(*this == o); }
  bool Mismo_Dia(const TTemps& o) const;

  bool Es_Nulo() const;
  bool Es_Valido() const;

  // Text forms; each replaces the target text and returns it.
  DString& Texto_Fecha(DString& texto) const;                                // 05-01-2007
  DString& Texto_Fecha_Corta(DString& texto, const char* separador = "/") const;  // 05/01/07
  DString& Texto_Fecha_Corta(DString& texto, char separador) const;
  DString& Texto_Fecha_Mes(DString& texto) const;                            // 05-JAN-07
  DString& Texto_Fecha_Mes_Larga(DString& texto) const;                      // 05-JAN-2007
  DString& Texto_Fecha_ISO(DString& texto) const;                            // 2007-01-05
  DString& Texto_Hora(DString& texto, bool horas = true, bool minutos = true, bool segs = true,
                      bool decimas = false) const;                           // 13:04:09[.5]
  DString& Texto_Fecha_Hora(DString& texto) const;                           // 05-JAN-07 13:04:09
  DString& Texto_Fecha_Hora_Larga(DString& texto) const;                     // 05-JAN-2007 13:04:09
  DString& Texto_Fecha_Hora_Numerica(DString& texto) const;                  // 05-01-2007   13:04:09
  DString& Texto_Fecha_Hora_Corta(DString& texto) const;                     // 05-01-07  13:04:09
  DString& Texto_Fecha_Hora_ISO(DString& texto) const;                       // 2007-01-05 13:04:09

  // Parsers; true on success. Fields read before a failure stay stored.
  bool Lee_Hora(const DString& texto);
  bool Lee_Fecha_Mes(const DString& texto);
  bool Lee_Fecha(const DString& texto);
  bool Lee_Fecha_ISO(const DString& texto);
  bool Lee_Fecha_Hora(const DString& texto, const char* separadores = "-/.: ");
  bool Lee_Fecha_Hora_Mes(const DString& texto);
  bool Lee_Fecha_Hora_Texto(const DString& texto);

 protected:
  TTemps(const TTemps& otro, TClaseReloj clase);
  explicit TTemps(TClaseReloj clase) : clase_(clase) {}

 private:
  // Appends the separator and the time of day (hh:mm:ss).
  DString& Anyade_Hora(DString& texto, const char* separador) const;
  TClaseReloj clase_ = TClaseReloj::Local;
};

// A date-time of the local clock.
class TTempsLocal : public TTemps {
 public:
  TTempsLocal() : TTemps(TClaseReloj::Local) {}
  TTempsLocal(const TTemps& otro) : TTemps(otro, TClaseReloj::Local) {}
  TTempsLocal(const TTempsLocal& otro) : TTemps(otro, TClaseReloj::Local) {}
  // The date-time minus the difference (a universal time and the zone's
  // seconds give the local time); a null date-time gives the null value.
  TTempsLocal(const TTemps& t, const TDifTemps& diferencia);
  TTempsLocal& operator=(const TTemps& otro) {
    TTemps::operator=(otro);
    return *this;
  }
  TTempsLocal& operator=(const TTempsLocal& otro) {
    TTemps::operator=(otro);
    return *this;
  }
  // The same as the constructor above, into this value.
  void Asigna(const TTemps& t, const TDifTemps& diferencia);

  TTempsLocal operator+(const TDifTemps& d) const;
};

// A date-time of the universal clock.
class TTempsUTC : public TTemps {
 public:
  TTempsUTC() : TTemps(TClaseReloj::UTC) {}
  TTempsUTC(const TTemps& otro) : TTemps(otro, TClaseReloj::UTC) {}
  TTempsUTC(const TTempsUTC& otro) : TTemps(otro, TClaseReloj::UTC) {}
  TTempsUTC& operator=(const TTemps& otro) {
    TTemps::operator=(otro);
    return *this;
  }
  TTempsUTC& operator=(const TTempsUTC& otro) {
    TTemps::operator=(otro);
    return *this;
  }

  TTempsUTC operator+(const TDifTemps& d) const;
};

// A signed time difference in seconds.
class TDifTemps {
 public:
  double segundos = 0;

  TDifTemps() = default;
  TDifTemps(double s) : segundos(s) {}

  void Pon_Minutos(double minutos) { segundos = minutos * 60; }
  void Suma_Minutos(int minutos) { segundos += minutos * 60.0; }
  TDifTemps& operator+=(double s) {
    segundos += s;
    return *this;
  }
  TDifTemps& operator-=(double s) {
    segundos -= s;
    return *this;
  }
  bool operator<(const TDifTemps& o) const { return segundos < o.segundos; }

  // [-]hh:mm:ss from the parts asked for; hours take as many digits as needed.
  DString& Texto(DString& texto, bool horas = true, bool minutos = true, bool segs = true) const;
  DString& Texto_Completo(DString& texto) const { return Texto(texto, true, true, true); }
  // [-]h:m:s; a field not ended by ":" is two characters and a separator.
  bool Lee_Texto(const DString& texto);
};

// Difference in seconds; 0 for two null values, +-268435455 when only one is null.
TDifTemps operator-(const TTemps& a, const TTemps& b);

// Elapsed time on the millisecond tick.
class TCronometro {
 public:
  uint32_t inicio = 0;

  TCronometro();
  void Inicia();
  TDifTemps Segundos() const;
};

// Universal time minus local time in seconds, set by Lee_Zona_Horaria at
// start-up before other threads run; read-only afterwards.
extern double Segundos_Zona_Horaria;
void Lee_Zona_Horaria();

// Days of a month (Gregorian leap years); -1 for a month outside 1-12.
int Dias_Mes(int mes, int anyo);

// "NUL", "JAN" ... "DEC", "XX1", "XX2", indexed by month number.
extern const char* const Abreviatura_Mes[15];
