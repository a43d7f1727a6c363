/*
 * Converts between CH-1903 degrees and Swiss grid metres with two separate fixed polynomials, one
 * for each direction. Each first shifts its input to the origin at Bern and scales it, so the
 * powers stay small. Neither tests its range or writes the third coordinate, and both return true
 * for any input, so keeping points inside the area is up to the caller.
 */
#include "geodesy/TProyeccionSuiza.h"

#include "geodesy/TRectCoord.h"

TProyeccionSuiza::TProyeccionSuiza() : TProyeccionVirtual(PROY_SUIZA) {
  datum_preferido_ = Indice_Datum_Por_Nombre("CH-1903");
}

bool TProyeccionSuiza::Grados_a_Plano(const vector3D& geo, vector3D& plano, int) const {
  // Units of 10 000 arc seconds from the origin at Bern.
  const double p = geo.y * 3600 * 0.0001 - 16.902866;
  // Longitude 7.4395833 gives l = 0; with latitude 46.9524056, where p = 0, the result is 600000,
  // 200000.
  const double l = geo.x * 3600 * 0.0001 - 2.67825;
  const double p2 = p * p, p3 = p2 * p, p5 = p3 * p2;
  const double l2 = l * l, l3 = l2 * l, l4 = l2 * l2, l5 = l4 * l;
  plano.y = 200000 + 1e6 * (0.3087707463 * p + 0.0037454089 * l2 + 7.5028e-5 * p2 +
                            0.000120435 * p3 - 0.0001937927 * l2 * p + 4.34e-6 * l2 * p2 -
                            3.76e-7 * l2 * p3 - 7.346e-7 * l4 + 1.444e-7 * l4 * p + 7e-8 * p5);
  plano.x = 600000 + 1e6 * (0.2114285339 * l - 0.010939608 * l * p - 2.658e-6 * l * p2 -
                            8.53e-6 * l * p3 - 4.42327e-5 * l3 + 4.291e-6 * l3 * p -
                            3.09e-7 * l3 * p2 + 1.97e-8 * l5);
  return true;
}

bool TProyeccionSuiza::Plano_a_Grados(const vector3D& plano, vector3D& geo, int) const {
  const double q = (plano.y - 200000) * 1e-6;
  const double r = (plano.x - 600000) * 1e-6;
  const double q2 = q * q, q3 = q2 * q, q4 = q2 * q2;
  const double r2 = r * r, r3 = r2 * r, r4 = r2 * r2, r5 = r4 * r;
  // The factor 2.7777777777777777 is 10000 / 3600 and turns units of 10 000 arc seconds into
  // degrees: 2.67825 becomes 7.4395833.
  geo.x = 2.7777777777777777 * (2.67825 + (4.72973056 + 0.7925714 * q + 0.132812 * q2 + 0.0255 * q3) * r -
                                0.04427 * r3 - 0.0255 * r3 * q - 0.0096 * r3 * q2 - 0.00096 * r5);
  geo.y = 2.7777777777777777 *
          (16.902866 + 3.23864877 * q - 0.0025486 * q2 - 0.013245 * q3 + 4.8e-5 * q4 -
           0.27135379 * r2 - 0.0450442 * r2 * q - 0.007553 * r2 * q2 - 0.00146 * r2 * q3 +
           (0.002442 + 0.00132 * q) * r4);
  return true;
}

void TProyeccionSuiza::Retorna_Area_Valida(TRectCoord& rectangulo) const {
  rectangulo.Limita_Longitudes(-38, 53);
  rectangulo.Limita_Latitudes(35, 90);
}
