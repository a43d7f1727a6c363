// The UTM zone record and the UTM point.
#pragma once
#include <cstdint>

#include "graphics/values/vector2D.h"

class DString;
class TFicheroJVQ;

// Zone number (1 to 60, signed byte) and latitude band letter; 0/0 means
// no zone.
struct TZonaUTM {
  int8_t numero = 0;
  char letra = 0;

  TZonaUTM() = default;
  TZonaUTM(int numero_zona, char letra_zona) : numero(static_cast<int8_t>(numero_zona)), letra(letra_zona) {}
};

// Letter in 'A'..'Z'.
bool Zona_Valida(const TZonaUTM& z);
// Letter in 'A'..'M': a southern band.
bool Zona_Sur(const TZonaUTM& z);
bool Zona_Este(const TZonaUTM& z);
// The numbers alone are compared.
bool Zonas_Iguales(const TZonaUTM& a, const TZonaUTM& b);
bool Zonas_Distintas(const TZonaUTM& a, const TZonaUTM& b);
// Boundary meridians of the zone, degrees.
double Meridiano_Oeste(const TZonaUTM& z);
double Meridiano_Este(const TZonaUTM& z);
// 'S' for letters A..M, else 'N'.
char Letra_Hemisferio(const TZonaUTM& z);
// 'W' for zones below 31, else 'E'.
char Letra_Este_Oeste(const TZonaUTM& z);
// 'T' for 'N' or 'n', else 'G'.
void Pon_Hemisferio(TZonaUTM& z, char hemisferio);
// The false northing of the zone's band: 10 000 000 m for A..M, else 0.
double Falso_Norte_Zona(const TZonaUTM& z);

class TPuntoUTM : public vector2D {
 public:
  // The largest northing (from the band's false northing) that is
  // converted or kept.
  static constexpr double kNorteMaximo = 9886785;

  TZonaUTM zona;
  float altitud;

  // A work value: x = y = 0, no zone, altitude -9999.
  TPuntoUTM() : vector2D(0, 0), altitud(-9999) {}
  TPuntoUTM(double este, double norte, TZonaUTM z, float alt = -9999) : vector2D(este, norte), zona(z), altitud(alt) {}
  TPuntoUTM(const TPuntoUTM&) = default;
  TPuntoUTM& operator=(const TPuntoUTM&) = default;
  ~TPuntoUTM() override {}

  // The UTM point record (22 bytes: easting, northing as doubles, altitude
  // as a float, zone number, letter) in a binary file; text items in a text file.
  void Lee(TFicheroJVQ& f);
  void Guarda(TFicheroJVQ& f) const;

  char Letra_Hemisferio() const { return ::Letra_Hemisferio(zona); }
  char Letra_Este_Oeste() const { return ::Letra_Este_Oeste(zona); }

  // By zone number first, then by x: -1, 0, 1.
  static int Compara_X(const TPuntoUTM& a, const TPuntoUTM& b);
  static int Compara_Y(const TPuntoUTM& a, const TPuntoUTM& b);
  // x, y and zone number equal (the letter is not compared).
  static bool Igual(const TPuntoUTM& a, const TPuntoUTM& b);
  static bool Distinto(const TPuntoUTM& a, const TPuntoUTM& b) { return !Igual(a, b); }
  // A copy of a whose x and zone are b's when b orders before (after) it.
  static TPuntoUTM Menor_X(const TPuntoUTM& a, const TPuntoUTM& b);
  static TPuntoUTM Mayor_X(const TPuntoUTM& a, const TPuntoUTM& b);
  // Bounding box of n points: smallest / greatest x (with its zone) and y.
  static void Caja(const TPuntoUTM* puntos, int n, TPuntoUTM& minimo, TPuntoUTM& maximo);

  void Suma_Vector3D(const vector3D& v);
  // x and y; altitude 0, zone untouched.
  void Asigna_XY(const vector2D& v);
  // Keeps the northing within kNorteMaximo of the band's false northing.
  void Limita_Y();
  // A southern band's point gets the northern form: y - 10 000 000, letter 'T'.
  void Normaliza_Sur();

  // Re-expresses the point in another zone (through geographic coordinates
  // on the configured datum); the same zone number changes nothing.
  bool Cambia_Zona(const TZonaUTM& nueva, DString& error);
  // Cambia_Zona when the zone numbers differ; its error text is dropped.
  bool Pon_Zona(const TZonaUTM& nueva);
  // Re-expresses the point on another datum; the zone follows the new longitude.
  bool Cambia_Datum(int desde, int hacia, DString& error);

  // Plane distance in the same zone or neighbouring zones (b moved into a's
  // zone), the sphere for zones more than 2 apart; -1 on failure.
  static double Distancia_UTM(const TPuntoUTM& a, const TPuntoUTM& b);
  // b - a in a's zone; false (and (0, 0)) when b cannot be moved there.
  static bool Vector_UTM(const TPuntoUTM& a, const TPuntoUTM& b, vector2D& salida);
  // Direction from a to b in a's zone, degrees counter-clockwise from east;
  // false when b cannot be moved there.
  static bool Angulo_UTM(const TPuntoUTM& a, const TPuntoUTM& b, double& grados);
};
