#include "gps/Semana_GPS.h"

#include <cmath>

#include "base/utiles/TTemps.h"
#include "platform/system/clock.h"

int64_t Semana_GPS_Por_Reloj(uint32_t semana) {
  const plat::CivilTime ahora = plat::clock().utc_now();
  const TTemps hoy(ahora.year, ahora.month, ahora.day, ahora.hour, ahora.minute, ahora.second);
  const int64_t semana_hoy =
      static_cast<int64_t>(std::floor((hoy.Segundos_Desde_1970() - kInicioGPS1970) / kSegundosSemanaGPS));
  const int64_t w = semana & 1023;
  const int64_t completa = semana_hoy - ((semana_hoy - w) % 1024 + 1024) % 1024;
  return completa < 0 ? w : completa;
}

double Coloca_En_Periodo_Actual(double segundos_1970) {
  const double semanas = std::floor((segundos_1970 - kInicioGPS1970) / kSegundosSemanaGPS);
  // A time before the GPS epoch, or none at all (not a number, or beyond any
  // receiver's week count), is left as it is.
  if (!(semanas >= 0 && semanas < 1e9)) return segundos_1970;
  const int64_t semana = static_cast<int64_t>(semanas);
  const int64_t completa = Semana_GPS_Por_Reloj(static_cast<uint32_t>(semana & 1023));
  return segundos_1970 + static_cast<double>(completa - semana) * kSegundosSemanaGPS;
}
