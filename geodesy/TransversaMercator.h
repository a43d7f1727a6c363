// The ellipsoidal Transverse Mercator projection in both directions on any
// datum of the table, and the UTM zone system built on it. Series to e^6
// for the meridian arc, to the 5th and 6th powers of the longitude
// difference forward, and through the footpoint latitude inverse; no
// iteration.
//
// Accuracy (tests UTM.IdaYVueltaComoLaReferenciaEnCadaBanda and UTM.TransversaMercatorComoLaExacta): UTM on
// WGS 84 within 1 mm of GeoConvert both ways, latitudes -79.5 to 83.9 and up to 2.99 degrees from the central
// meridian; within 1 mm (forward) and 1.5 mm (inverse) of the exact Transverse Mercator up to 3.5 degrees from
// the central meridian, latitudes -80 to 84.
#pragma once
#include "geodesy/TPuntoUTM.h"
#include "graphics/values/vector2D.h"

class DString;
class TDatum;
class TPuntoGrados;

// Transverse Mercator parameters.
struct TParamTM {
  double meridiano_central = 0;  // degrees
  double latitud_origen = 0;     // degrees
  double falso_norte = 0;        // metres
  double falso_este = 0;         // metres
  double escala = 1;             // scale factor on the central meridian
};

// Meridian arc from the equator to latitude phi (radians), metres.
double Arco_Meridiano(double phi, int datum);
double Arco_Meridiano(double phi, const TDatum& d);
// Radius of curvature in the prime vertical; false when 1 - e2 sin^2 phi < 0.
bool Radio_Primer_Vertical(double phi, double& N, int datum);
bool Radio_Primer_Vertical(double phi, double& N, const TDatum& d);
// Rectifying latitude for an arc length.
double Mu_Desde_Arco(double M, int datum);
double Mu_Desde_Arco(double M, const TDatum& d);
// Footpoint latitude for a rectifying latitude (radians).
double Latitud_Pie(double mu, int datum);
double Latitud_Pie(double mu, const TDatum& d);

// Geographic (x longitude, y latitude, degrees) to plane (x easting, y
// northing); the altitude is not touched.
bool TM_Directa(const vector2D& geo, vector2D& plano, int datum, const TParamTM& p);
bool TM_Directa(const vector2D& geo, vector2D& plano, const TDatum& d, const TParamTM& p);
// Plane to geographic.
bool TM_Inversa(const vector2D& plano, vector2D& geo, int datum, const TParamTM& p);
bool TM_Inversa(const vector2D& plano, vector2D& geo, const TDatum& d, const TParamTM& p);

// The constants of a UTM zone.
void Parametros_Zona_UTM(TParamTM& p, const TZonaUTM& zona);
// The zone number of a longitude (1 to 60).
int Zona_Por_Longitud(double longitud);

// Geographic to UTM, with a datum change when the two datums differ; the
// zone from the longitude, or the one given.
bool Grados_a_UTM(const TPuntoGrados& punto, TPuntoUTM& salida, int datum_punto, int datum_salida, DString& error,
                  const TZonaUTM* zona = nullptr);
// UTM to geographic, with a datum change when the two datums differ.
bool TM_a_Grados(const TPuntoUTM& punto, TPuntoGrados& salida, int datum_punto, int datum_salida, DString& error);

// The band letter of a latitude (degrees).
void Letra_Por_Latitud(TZonaUTM& zona, double latitud);
// The band letter of a northing in a hemisphere.
void Letra_Por_Norte(TZonaUTM& zona, double norte, bool norte_hemisferio);
