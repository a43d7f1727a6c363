// GPS weeks as receivers send them: a 10-bit week number (or a count that
// rolled over with it, 1999-08-22 and 2019-04-07) is placed in the 1024-week
// period that ends with the current week of the clock seam.
#pragma once
#include <cstdint>

// Seconds from 1970-01-01 to the GPS epoch, 1980-01-06 00:00 UTC.
constexpr double kInicioGPS1970 = 315964800.0;
constexpr double kSegundosSemanaGPS = 604800.0;

// The full GPS week of a week number, of which only its low 10 bits count:
// the latest week with those bits that is not after the current week.
int64_t Semana_GPS_Por_Reloj(uint32_t semana);

// A time in seconds since 1970 (on the GPS time scale or near it) moved by
// whole 1024-week periods into the period that ends this week.
double Coloca_En_Periodo_Actual(double segundos_1970);
