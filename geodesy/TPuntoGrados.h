// The geographic working point of the datum and projection arithmetic:
// longitude x and latitude y (degrees, vector2D) and a double altitude.
#pragma once
#include "graphics/values/vector2D.h"

class TFicheroJVQ;

class TPuntoGrados : public vector2D {
 public:
  double altitud;

  // Only the altitude is set (0); the creator fills x and y.
  TPuntoGrados() : altitud(0) {}
  TPuntoGrados(double lon, double lat, double alt = 0) : vector2D(lon, lat), altitud(alt) {}
  TPuntoGrados(const TPuntoGrados&) = default;
  TPuntoGrados& operator=(const TPuntoGrados&) = default;
  ~TPuntoGrados() override {}

  // The point as a vector3D with z = altitude, where one is expected.
  vector3D A_Vector3D() const { return vector3D(x, y, altitud); }
  operator vector3D() const { return A_Vector3D(); }
  void Asigna_Vector3D(const vector3D& v) {
    x = v.x;
    y = v.y;
    altitud = v.z;
  }

  // The geographic point record (24 bytes: longitude, latitude, altitude as
  // doubles) in a binary file; three text items in a text file.
  void Lee(TFicheroJVQ& f);
  void Guarda(TFicheroJVQ& f) const;

  // False beyond 182 degrees of longitude or 92 of latitude, and for the
  // point (0, 0), which counts as not set.
  bool Es_Valido() const;

  // Distance in metres by a method: 1 or 2 great circle on a 6371 km
  // sphere, 3 ellipsoidal (Bowring) on datum 0, 4 flat, 5 fast estimate;
  // any other method gives 0.
  static double Distancia(const TPuntoGrados& a, const TPuntoGrados& b, int metodo);
  // Azimuth from a to b on the configured datum's ellipsoid, radians
  // clockwise from north in (0, 2 pi] (due north is 2 pi); -1 on failure.
  static double Azimut(const TPuntoGrados& a, const TPuntoGrados& b);
};
