/*
 * Turns calendar date-times into seconds since 1970, into text and back, and reads or sets the
 * device clock with them. Arithmetic converts the fields to seconds, adds, converts back to the
 * nearest millisecond and normalises, while comparison works on the fields directly. The combined
 * text forms and parsers are built from a date part followed by a time part. A null value means no
 * time, so differences test for it before computing. The zone offset is shared state that stays 0
 * until Lee_Zona_Horaria has run.
 */
#include "base/utiles/TTemps.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/core/Registro.h"
#include "platform/system/clock.h"

double Segundos_Zona_Horaria = 0;

// Lee_Fecha_Mes looks only at entries 0 to 12, so the last two names can be written by the text
// forms but are not read back.
const char* const Abreviatura_Mes[15] = {"NUL", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL",
                                          "AUG", "SEP", "OCT", "NOV", "DEC", "XX1", "XX2"};

namespace {

// Difference reported when exactly one of two date-times is null.
constexpr double kDiferenciaConNulo = 268435455.0;

// Beyond this many milliseconds from 1970 an instant is not converted.
constexpr double kMaximoMs = 1.0e16;

// Completion of a two-digit year; `pivote` is the first year that stays in 1900s.
int Completa_Anyo(int anyo, int pivote) {
  // With pivot 50, year 49 becomes 2049 and 50 becomes 1950; the parsers pass 51, so there 50
  // becomes 2050. Year 0 becomes 2000, which is why the constructor with numbers cannot produce
  // the null value.
  if (anyo < 100) return anyo < pivote ? 2000 + anyo : 1900 + anyo;
  return anyo;
}

// Splits at any of the separators, dropping empty parts; a separator in the
// first position belongs to the first part.
std::vector<DString> Separa_Campos(const DString& texto, const char* separadores) {
  std::vector<DString> partes;
  const char* t = texto.Cadena();
  const int n = static_cast<int>(std::strlen(t));
  int inicio = 0;
  for (int i = 0; i < n; ++i) {
    // Keeping a separator in first position lets a leading minus survive: "-5-3-2001" splits into
    // "-5", "3" and "2001".
    if (i == 0 || std::strchr(separadores, t[i]) == nullptr) continue;
    if (i > inicio) {
      DString parte;
      parte.Copia_N(t + inicio, i - inicio);
      partes.push_back(parte);
    }
    inicio = i + 1;
  }
  if (n > inicio) partes.emplace_back(t + inicio);
  return partes;
}

int Entero(const DString& t) { return t.A_Entero(); }

// Integer of the characters [desde, desde + n) of a text; 0 when outside it.
int Entero_De(const DString& texto, int desde, int n) {
  const int longitud = texto.Longitud();
  // Callers may ask for more characters than the text has: the length is cut to what is left, and
  // a start past the end gives 0.
  if (desde < 0 || desde >= longitud || n <= 0) return 0;
  if (n > longitud - desde) n = longitud - desde;
  DString parte;
  parte.Copia_N(texto.Cadena() + desde, n);
  return parte.A_Entero();
}

plat::CivilTime A_Civil(const TTemps& t) {
  plat::CivilTime c;
  c.year = t.anyo;
  c.month = t.mes;
  c.day = t.dia;
  c.hour = t.hora;
  c.minute = t.minuto;
  c.second = static_cast<int32_t>(t.segundos);
  // Both casts truncate, so 9.5 seconds become second 9 and millisecond 500.
  c.millisecond = static_cast<int32_t>((t.segundos - static_cast<float>(c.second)) * 1000.0f);
  return c;
}

// The clock class of the target is left alone; only the six fields are replaced.
void De_Civil(TTemps& t, const plat::CivilTime& c) {
  t.anyo = c.year;
  t.mes = c.month;
  t.dia = c.day;
  t.hora = c.hour;
  t.minuto = c.minute;
  t.segundos = static_cast<float>(c.second + c.millisecond * 0.001);
}

// hh:mm:ss from the parts asked for.
void Escribe_Hora(DString& texto, long long h, int m, int s, bool horas, bool minutos, bool segs) {
  char buf[48];
  int n = 0;
  if (horas) n += std::snprintf(buf + n, sizeof buf - n, (minutos || segs) ? "%02lld:" : "%02lld", h);
  if (minutos) n += std::snprintf(buf + n, sizeof buf - n, segs ? "%02d:" : "%02d", m);
  if (segs) n += std::snprintf(buf + n, sizeof buf - n, "%02d", s);
  buf[n] = 0;
  texto += buf;
}

}  // namespace

// ---- construction and assignment

TTemps::TTemps(int anyo_, int mes_, int dia_, int hora_, int minuto_, int segundo_)
    : dia(dia_),
      mes(mes_),
      anyo(Completa_Anyo(anyo_, 50)),
      hora(hora_),
      minuto(minuto_),
      segundos(static_cast<float>(segundo_)) {}

// Only the fields are taken over, without converting between clocks: a plain copy of a universal
// value keeps its numbers, but Ahora on the copy reads the local clock.
TTemps::TTemps(const TTemps& otro) : TTemps(otro, TClaseReloj::Local) {}

TTemps::TTemps(const TTemps& otro, TClaseReloj clase)
    : dia(otro.dia),
      mes(otro.mes),
      anyo(otro.anyo),
      hora(otro.hora),
      minuto(otro.minuto),
      segundos(otro.segundos),
      clase_(clase) {}

TTemps& TTemps::operator=(const TTemps& otro) {
  dia = otro.dia;
  mes = otro.mes;
  anyo = otro.anyo;
  hora = otro.hora;
  minuto = otro.minuto;
  segundos = otro.segundos;
  clase_ = otro.clase_;
  return *this;
}

void TTemps::Pon_Fecha(const TTemps& otro) {
  dia = otro.dia;
  mes = otro.mes;
  anyo = otro.anyo;
}

TTempsLocal::TTempsLocal(const TTemps& t, const TDifTemps& diferencia) : TTemps(TClaseReloj::Local) {
  Asigna(t, diferencia);
}

// The work is done in a temporary, so `t` may be this same object. Universal 12:00 with a
// difference of -7200 seconds gives 14:00. A null input skips the subtraction, which would
// otherwise turn it into a real date.
void TTempsLocal::Asigna(const TTemps& t, const TDifTemps& diferencia) {
  TTempsLocal r;
  if (!t.Es_Nulo()) {
    r = t;
    r -= diferencia.segundos;
  }
  // The fields are copied one by one because the assignment to `r` also took the clock class of
  // `t`; this way the object keeps its own.
  dia = r.dia;
  mes = r.mes;
  anyo = r.anyo;
  hora = r.hora;
  minuto = r.minuto;
  segundos = r.segundos;
}

// ---- clocks

void TTemps::Ahora() {
  plat::Clock& reloj = plat::clock();
  De_Civil(*this, clase_ == TClaseReloj::UTC ? reloj.utc_now() : reloj.local_now());
}

// The fields are passed on as they stand: the value's own clock class is not consulted, so the
// caller must hold local time here and universal time for Fija_Reloj_UTC.
bool TTemps::Fija_Reloj_Local() const {
  if (plat::clock().set_local(A_Civil(*this))) return true;
  DString aviso;
  Registra_Global(DString("Fija_Reloj_Local: the local clock could not be set to ") + Texto_Fecha_Hora_ISO(aviso));
  return false;
}

bool TTemps::Fija_Reloj_UTC() const {
  if (plat::clock().set_utc(A_Civil(*this))) return true;
  DString aviso;
  Registra_Global(DString("Fija_Reloj_UTC: the universal clock could not be set to ") + Texto_Fecha_Hora_ISO(aviso));
  return false;
}

void Lee_Zona_Horaria() {
  const plat::TimeZoneInfo zona = plat::clock().time_zone();
  // Both biases are minutes to add to local time to reach universal time: a bias of -60 with a
  // daylight bias of -60 in force gives -7200 seconds.
  double s = zona.bias_minutes * 60.0;
  if (zona.daylight_in_force) s += zona.daylight_bias_minutes * 60.0;
  Segundos_Zona_Horaria = s;
}

TCronometro::TCronometro() : inicio(plat::clock().tick_ms()) {}

void TCronometro::Inicia() { inicio = plat::clock().tick_ms(); }

TDifTemps TCronometro::Segundos() const {
  // Unsigned subtraction stays right when the tick wraps: a start of 4294967000 and a reading of
  // 200 give 496 ms. Spans longer than 32 bits of milliseconds, about 49.7 days, start again from
  // 0.
  const uint32_t transcurrido = plat::clock().tick_ms() - inicio;
  return TDifTemps(transcurrido * 0.001);
}

// ---- seconds since 1970

double TTemps::Segundos_Desde_1970() const {
  // Days, hours, minutes and whole seconds are summed as 64-bit integers and the fraction is added
  // last, so large dates lose no precision on the way. 1970-01-02 00:01:30.5 gives 86400 + 60 + 30
  // + 0.5 = 86490.5.
  const int64_t dias = plat::days_from_civil(anyo, mes, dia);
  const int64_t enteros = static_cast<int32_t>(segundos);
  const double fraccion = static_cast<double>(segundos) - static_cast<double>(enteros);
  const int64_t total = dias * 86400 + static_cast<int64_t>(hora) * 3600 + static_cast<int64_t>(minuto) * 60 + enteros;
  return static_cast<double>(total) + fraccion;
}

TDifTemps TTemps::Segundos() const { return TDifTemps(Segundos_Desde_1970()); }

void TTemps::Fija_Segundos_Desde_1970(double segundos_1970) {
  const double ms = segundos_1970 * 1000.0;
  // The test comes before the rounding because llround has no defined result for a NaN or a number
  // outside its range. A refused value leaves the fields unchanged.
  if (!std::isfinite(ms) || std::fabs(ms) > kMaximoMs) return;
  // To the nearest millisecond: an instant computed in floating point lies a
  // hair below or above the millisecond it stands for.
  De_Civil(*this, plat::civil_from_unix_ms(std::llround(ms)));
}

// ---- arithmetic

TTemps& TTemps::operator+=(double s) {
  // Going through seconds lets a step cross any calendar boundary: 2006-12-31 23:59:30 plus 45
  // gives 2007-01-01 00:00:15. When the sum is refused the old fields remain, and Normaliza still
  // puts those in order.
  Fija_Segundos_Desde_1970(Segundos_Desde_1970() + s);
  Normaliza();
  return *this;
}

TTemps& TTemps::operator-=(double s) {
  Fija_Segundos_Desde_1970(Segundos_Desde_1970() - s);
  Normaliza();
  return *this;
}

TTemps TTemps::operator+(const TDifTemps& d) const {
  TTemps r(*this);
  r += d.segundos;
  return r;
}

TTemps TTemps::operator-(const TDifTemps& d) const {
  TTemps r(*this);
  r -= d.segundos;
  return r;
}

// The derived types have their own addition so that the result keeps its type and clock; the base
// version returns a plain TTemps on the local clock, as subtraction of a difference does.
TTempsLocal TTempsLocal::operator+(const TDifTemps& d) const {
  TTempsLocal r(*this);
  r += d.segundos;
  return r;
}

TTempsUTC TTempsUTC::operator+(const TDifTemps& d) const {
  TTempsUTC r(*this);
  r += d.segundos;
  return r;
}

TDifTemps operator-(const TTemps& a, const TTemps& b) {
  const bool nulo_a = a.Es_Nulo();
  const bool nulo_b = b.Es_Nulo();
  if (nulo_a && nulo_b) return TDifTemps(0);
  // The marker equals about 8.5 years, so a real difference can be larger; callers cannot treat it
  // as an upper bound.
  if (nulo_b) return TDifTemps(kDiferenciaConNulo);
  if (nulo_a) return TDifTemps(-kDiferenciaConNulo);
  return TDifTemps(a.Segundos_Desde_1970() - b.Segundos_Desde_1970());
}

int Dias_Mes(int mes, int anyo) {
  switch (mes) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      return 31;
    case 4: case 6: case 9: case 11:
      return 30;
    case 2:
      // By this rule 2024 and 2000 have 29 days in February, 1900 has 28.
      return ((anyo % 4 == 0 && anyo % 100 != 0) || anyo % 400 == 0) ? 29 : 28;
    default:
      return -1;
  }
}

// Works from the smallest unit up, since each carry can overflow the next. Negative seconds,
// minutes and hours are not borrowed from the unit above; only the day is.
void TTemps::Normaliza() {
  // Seconds beyond any calendar (a damaged time text) or not a number are
  // dropped rather than carried into minutes past the range of an int.
  if (!(segundos < 1e9f)) segundos = 0;
  if (segundos >= 60.0f) {
    // The factor is a sixtieth rounded slightly up, so exactly 60 seconds yields one minute. With
    // 125 seconds, two minutes are carried and 5 seconds remain.
    const int m = static_cast<int>(segundos * 0.016666668f);
    minuto += m;
    segundos -= static_cast<float>(m * 60);
  }
  if (minuto > 59) {
    hora += minuto / 60;
    minuto %= 60;
  }
  if (hora > 23) {
    dia += hora / 24;
    hora %= 24;
  }
  // The day steps need a month length; a month outside 1-12 (the null value
  // among them) is left to the month step instead of being invented.
  const int longitud = Dias_Mes(mes, anyo);
  if (longitud > 0) {
    if (dia > longitud) {
      // Counting days from zero makes day 32 of January carry 31 / 31 = 1 month and leave 31 % 31
      // + 1 = day 1.
      mes += (dia - 1) / longitud;
      dia = (dia - 1) % longitud + 1;
    } else if (dia < 1) {
      // The borrowed length is that of the month before, so it is looked up after stepping back:
      // day 0 of March 2024 becomes 29 February, and day 0 of January falls in December of the
      // previous year.
      if (--mes < 1) {
        mes = 12;
        --anyo;
      }
      dia += Dias_Mes(mes, anyo);
    }
  }
  // This step comes last because the day carry can push December to month 13. Month 24 gives 23 /
  // 12 = 1 year and 23 % 12 + 1 = month 12; without the shift by one it would end as month 0.
  if (mes > 12) {
    anyo += (mes - 1) / 12;
    mes = (mes - 1) % 12 + 1;
  }
}

// ---- comparison and validity

namespace {
// Compares from the year down, without normalising and without regard to the clock class. Hour 24
// of the 5th therefore sorts before hour 0 of the 6th, although both are the same instant.
int Compara(const TTemps& a, const TTemps& b) {
  const int32_t ca[5] = {a.anyo, a.mes, a.dia, a.hora, a.minuto};
  const int32_t cb[5] = {b.anyo, b.mes, b.dia, b.hora, b.minuto};
  for (int i = 0; i < 5; ++i)
    if (ca[i] != cb[i]) return ca[i] < cb[i] ? -1 : 1;
  if (a.segundos != b.segundos) return a.segundos < b.segundos ? -1 : 1;
  return 0;
}
}  // namespace

bool TTemps::operator<(const TTemps& o) const { return Compara(*this, o) < 0; }
bool TTemps::operator>(const TTemps& o) const { return Compara(*this, o) > 0; }
bool TTemps::operator<=(const TTemps& o) const { return Compara(*this, o) <= 0; }
bool TTemps::operator>=(const TTemps& o) const { return Compara(*this, o) >= 0; }
bool TTemps::operator==(const TTemps& o) const { return Compara(*this, o) == 0; }

bool TTemps::Mismo_Dia(const TTemps& o) const { return dia == o.dia && mes == o.mes && anyo == o.anyo; }

bool TTemps::Es_Nulo() const {
  // The seconds are a float, so anything under a millisecond counts as zero.
  return dia == 0 && mes == 0 && anyo == 0 && hora == 0 && minuto == 0 && std::fabs(segundos) < 0.001f;
}

// Each field is checked by itself and the length of the month is not considered; Dias_Mes gives
// that. Exactly 60 seconds is accepted.
bool TTemps::Es_Valido() const {
  return hora >= 0 && hora <= 23 && minuto >= 0 && minuto <= 59 && segundos >= 0.0f && segundos <= 60.0f &&
         dia >= 1 && dia <= 31 && mes >= 1 && mes <= 12 && anyo >= 1900;
}

// ---- text forms

namespace {
// The abbreviation of a month; out-of-range months read as "NUL".
const char* Abreviatura(int mes) { return (mes >= 0 && mes <= 14) ? Abreviatura_Mes[mes] : Abreviatura_Mes[0]; }
}  // namespace

DString& TTemps::Texto_Fecha(DString& texto) const {
  texto.Formatea("%02d-%02d-%d", dia, mes, anyo);
  return texto;
}

DString& TTemps::Texto_Fecha_Corta(DString& texto, const char* separador) const {
  texto.Formatea("%02d%s%02d%s%02d", dia, separador, mes, separador, anyo % 100);
  return texto;
}

DString& TTemps::Texto_Fecha_Corta(DString& texto, char separador) const {
  const char sep[2] = {separador, 0};
  return Texto_Fecha_Corta(texto, sep);
}

DString& TTemps::Texto_Fecha_Mes(DString& texto) const {
  // The century is lost here: read back by Lee_Fecha_Mes, 51 to 99 return as 1900s and 00 to 50 as
  // 2000s.
  texto.Formatea("%02d-%s-%02d", dia, Abreviatura(mes), anyo % 100);
  return texto;
}

DString& TTemps::Texto_Fecha_Mes_Larga(DString& texto) const {
  texto.Formatea("%02d-%s-%d", dia, Abreviatura(mes), anyo);
  return texto;
}

DString& TTemps::Texto_Fecha_ISO(DString& texto) const {
  texto.Formatea("%d-%02d-%02d", anyo, mes, dia);
  return texto;
}

DString& TTemps::Texto_Hora(DString& texto, bool horas, bool minutos, bool segs, bool decimas) const {
  texto.Limpia();
  // Whole seconds are truncated, so 59.7 shows as 59 and the minutes need no carry.
  const int enteros = static_cast<int>(segundos);
  Escribe_Hora(texto, hora, minuto, enteros, horas, minutos, segs);
  if (segs && decimas) {
    long digito = std::lround((segundos - static_cast<float>(enteros)) * 10.0f);
    // For the same reason the tenth stops at 9: 59.97 rounds to ten tenths but is written "59.9".
    if (digito > 9) digito = 9;
    if (digito < 0) digito = 0;
    char buf[4];
    std::snprintf(buf, sizeof buf, ".%01d", static_cast<int>(digito));
    texto += buf;
  }
  return texto;
}

// Texto_Hora clears its target, so the time goes through a text of its own to keep the date
// already in `texto`. Callers must write the date first.
DString& TTemps::Anyade_Hora(DString& texto, const char* separador) const {
  DString hora_texto;
  texto += separador;
  texto += Texto_Hora(hora_texto);
  return texto;
}

DString& TTemps::Texto_Fecha_Hora(DString& texto) const {
  Texto_Fecha_Mes(texto);
  return Anyade_Hora(texto, " ");
}

DString& TTemps::Texto_Fecha_Hora_Larga(DString& texto) const {
  Texto_Fecha_Mes_Larga(texto);
  return Anyade_Hora(texto, " ");
}

DString& TTemps::Texto_Fecha_Hora_Numerica(DString& texto) const {
  Texto_Fecha(texto);
  return Anyade_Hora(texto, "   ");
}

DString& TTemps::Texto_Fecha_Hora_Corta(DString& texto) const {
  Texto_Fecha_Corta(texto, "-");
  return Anyade_Hora(texto, "  ");
}

DString& TTemps::Texto_Fecha_Hora_ISO(DString& texto) const {
  Texto_Fecha_ISO(texto);
  return Anyade_Hora(texto, " ");
}

DString& TDifTemps::Texto(DString& texto, bool horas, bool minutos, bool segs) const {
  texto.Limpia();
  double magnitud = std::fabs(segundos);
  // Brings the value into the range of a 64-bit integer before the cast: NaN becomes 0 and
  // infinity the limit.
  if (!(magnitud < 9.0e18)) magnitud = std::isnan(magnitud) ? 0.0 : 9.0e18;
  const long long total = static_cast<long long>(magnitud);
  // The sign comes from the unrounded value and the fraction is dropped, so -0.5 reads "-00:00:00"
  // and -3725 reads "-01:02:05".
  if (segundos < 0) texto += "-";
  Escribe_Hora(texto, total / 3600, static_cast<int>(total % 3600 / 60), static_cast<int>(total % 60), horas,
               minutos, segs);
  return texto;
}

// ---- parsing

bool TDifTemps::Lee_Texto(const DString& texto) {
  const char* t = texto.Cadena();
  const int n = static_cast<int>(std::strlen(t));
  int p = 0;
  bool negativo = false;
  if (t[0] == '-') {
    negativo = true;
    p = 1;
  }
  int campos[2];
  // Reads hours and minutes; what follows is the seconds. "13.04.09" has no colon, so each field
  // takes two characters and skips one. "1:02" gives 1 hour and 2 minutes, and the missing seconds
  // count as 0.
  for (int& campo : campos) {
    const char* dos_puntos = std::strchr(t + p, ':');
    int longitud = 0;
    int siguiente = 0;
    if (dos_puntos) {
      longitud = static_cast<int>(dos_puntos - (t + p));
      siguiente = p + longitud + 1;
    } else {
      longitud = n - p < 2 ? n - p : 2;
      siguiente = p + 3 < n ? p + 3 : n;
    }
    campo = Entero_De(texto, p, longitud);
    p = siguiente;
  }
  const int s = Entero_De(texto, p, n - p);
  const double valor = campos[0] * 3600.0 + campos[1] * 60.0 + s;
  // The sign applies to the total, so "-0:30:00" gives -1800.
  segundos = negativo ? -valor : valor;
  return true;
}

bool TTemps::Lee_Hora(const DString& texto) {
  DString t(texto);
  t.Quita_Blancos();
  bool negativo = false;
  if (t.Caracter(0) == '-') {
    negativo = true;
    DString resto(t.Cadena() + 1);
    resto.Quita_Blancos();
    t = resto;
  }
  const std::vector<DString> campos = Separa_Campos(t, ":");
  if (campos.size() < 3) return false;
  hora = Entero(campos[0]);
  // Only the hour takes the sign, and the final check has upper limits only, so a negative hour is
  // accepted.
  if (negativo) hora = -hora;
  minuto = Entero(campos[1]);
  segundos = static_cast<float>(campos[2].A_Real());
  return hora < 24 && minuto < 60 && segundos < 60.0f;
}

// Works by position: day at 0, month name at 3, year from 7. "05-JAN-07" gives day 5, month 1 and
// year 2007.
bool TTemps::Lee_Fecha_Mes(const DString& texto) {
  dia = Entero_De(texto, 0, 2);
  mes = 0;
  DString abreviatura;
  const int longitud = texto.Longitud();
  if (longitud > 3) abreviatura.Copia_N(texto.Cadena() + 3, longitud - 3 < 3 ? longitud - 3 : 3);
  int encontrado = -1;
  // Starting at 0 makes "NUL" a valid month name, so the text of a null date can be read back.
  for (int i = 0; i <= 12 && encontrado < 0; ++i)
    if (abreviatura.Compara_Sin_Mayusculas(Abreviatura_Mes[i]) == 0) encontrado = i;
  if (encontrado < 0) return false;
  mes = encontrado;
  anyo = longitud > 7 ? DString(texto.Cadena() + 7).A_Entero() : 0;
  // A date without day or month keeps its year as read; otherwise "00-NUL-00" would become year
  // 2000 and no longer be null.
  if (dia >= 1 && mes >= 1) anyo = Completa_Anyo(anyo, 51);
  return true;
}

bool TTemps::Lee_Fecha(const DString& texto) {
  const std::vector<DString> campos = Separa_Campos(texto, "-/.");
  if (campos.size() < 3) return false;
  dia = Entero(campos[0]);
  mes = Entero(campos[1]);
  anyo = Entero(campos[2]);
  if (dia < 1 || mes < 1) return false;
  // A month that cannot be one is taken as month-first order: "01/25/2007" becomes 25 January,
  // while "01/02/2007" stays 1 February.
  if (mes >= 13 && dia <= 12) {
    const int32_t d = dia;
    dia = mes;
    mes = d;
  }
  anyo = Completa_Anyo(anyo, 51);
  return true;
}

bool TTemps::Lee_Fecha_ISO(const DString& texto) {
  const std::vector<DString> campos = Separa_Campos(texto, "-/.:");
  if (campos.size() < 3) return false;
  anyo = Entero(campos[0]);
  mes = Entero(campos[1]);
  dia = Entero(campos[2]);
  // A refused date leaves here before the century is added, so `anyo` then holds the number as
  // read.
  if (dia < 1 || dia > 31 || mes < 1 || mes > 12) return false;
  anyo = Completa_Anyo(anyo, 51);
  return true;
}

bool TTemps::Lee_Fecha_Hora(const DString& texto, const char* separadores) {
  // A null separator list selects the default one. Fields after the sixth are ignored.
  const std::vector<DString> campos = Separa_Campos(texto, separadores ? separadores : "-/.: ");
  if (campos.size() < 6) return false;
  anyo = Entero(campos[0]);
  mes = Entero(campos[1]);
  dia = Entero(campos[2]);
  hora = Entero(campos[3]);
  minuto = Entero(campos[4]);
  // The point is among the default separators, so "09.5" arrives as two fields and the seconds are
  // whole.
  segundos = static_cast<float>(Entero(campos[5]));
  if (dia < 1 || dia > 31 || mes < 1 || mes > 12) return false;
  anyo = Completa_Anyo(anyo, 51);
  return true;
}

bool TTemps::Lee_Fecha_Hora_Mes(const DString& texto) {
  // The date parser gets the whole text and takes its year from position 7 on, so it relies on the
  // integer reading stopping at the blank before the time.
  if (!Lee_Fecha_Mes(texto)) return false;
  const int blanco = texto.Busca_Caracter(' ');
  if (blanco < 0) return false;
  return Lee_Hora(DString(texto.Cadena() + blanco + 1));
}

bool TTemps::Lee_Fecha_Hora_Texto(const DString& texto) {
  if (!Lee_Fecha(texto)) return false;
  const int blanco = texto.Busca_Caracter(' ');
  // A date without a time fails, but its day, month and year are already stored.
  if (blanco < 0) return false;
  return Lee_Hora(DString(texto.Cadena() + blanco + 1));
}
