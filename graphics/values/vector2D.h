// Fixed-size vectors of doubles and the small geometric routines on them.
// Angles are radians unless a routine says degrees.
#pragma once
#include <cmath>
#include <stdexcept>

// A point or direction in the plane. Polymorphic so that the point types
// derived from it can be told apart at run time; assignment copies the
// coordinates only and keeps the target's own type.
class vector2D {
 public:
  double x, y;

  vector2D() {}  // coordinates left unset
  // Floats passed here are widened to double.
  vector2D(double vx, double vy) : x(vx), y(vy) {}
  vector2D(const vector2D&) = default;
  vector2D& operator=(const vector2D&) = default;
  virtual ~vector2D() {}

  vector2D& operator+=(const vector2D& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  vector2D operator+(const vector2D& o) const { return vector2D(x + o.x, y + o.y); }
  vector2D operator-(const vector2D& o) const { return vector2D(x - o.x, y - o.y); }
  vector2D operator-() const { return vector2D(-x, -y); }
  vector2D operator*(double f) const { return vector2D(x * f, y * f); }
  vector2D operator/(double f) const {
    const double r = 1.0 / f;
    return vector2D(x * r, y * r);
  }

  double Modulo() const { return std::sqrt(x * x + y * y); }
  double Modulo2() const { return x * x + y * y; }
  // A quarter turn clockwise in a y-up frame.
  vector2D Perpendicular() const { return vector2D(y, -x); }
  // Direction angle in (-pi, pi].
  double Angulo() const { return std::atan2(y, x); }
  void Fija_Polar(double r, double angulo) {
    x = r * std::cos(angulo);
    y = r * std::sin(angulo);
  }
  // Length and direction; both 0 for a vector within 1e-5 of the origin.
  void A_Polar(double& r, double& angulo) const;
  // Turns about the origin (counter-clockwise for a positive angle in a
  // y-up frame); vectors shorter than 1e-7 are left alone.
  void Gira(double angulo);
  // Scales to length 1 and returns 1; returns 0 and leaves the vector as it
  // was when it is shorter than 1e-9.
  int Normaliza();
};

// A point in space; polymorphic like vector2D.
class vector3D {
 public:
  double x, y, z;

  vector3D() {}  // coordinates left unset
  vector3D(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
  vector3D(const vector3D&) = default;
  vector3D& operator=(const vector3D&) = default;
  virtual ~vector3D() {}

  vector3D operator+(const vector3D& o) const { return vector3D(x + o.x, y + o.y, z + o.z); }
  vector3D operator-(const vector3D& o) const { return vector3D(x - o.x, y - o.y, z - o.z); }
  vector3D operator-() const { return vector3D(-x, -y, -z); }
  vector3D operator*(double f) const { return vector3D(x * f, y * f, z * f); }
  vector3D operator/(double f) const {
    const double r = 1.0 / f;
    return vector3D(x * r, y * r, z * r);
  }

  double Modulo() const { return std::sqrt(x * x + y * y + z * z); }
  double Modulo2() const { return x * x + y * y + z * z; }
  // Same rule and threshold as vector2D::Normaliza.
  int Normaliza();
  // A vector at right angles to this one (not normalised); (0, 0, 0) for a
  // vector too short to tell.
  vector3D Perpendicular() const;
  // r, azimuth a and elevation e: (r cos e cos a, r cos e sin a, r sin e).
  void Fija_Esfericas(double r, double azimut, double elevacion);
};

// Four doubles: rows and columns of TMatriz4.
struct vector4D {
  double v[4];

  vector4D() {}  // elements left unset
  vector4D(double a, double b, double c, double d) : v{a, b, c, d} {}
  double& operator[](int i) { return v[i]; }
  double operator[](int i) const { return v[i]; }
  double Modulo() const;
};

// Five doubles: rows and columns of TMatriz5.
struct vector5D {
  double v[5];

  vector5D() {}  // elements left unset
  vector5D(double a, double b, double c, double d, double e) : v{a, b, c, d, e} {}
  double& operator[](int i) { return v[i]; }
  double operator[](int i) const { return v[i]; }
};

inline double Producto_Escalar(const vector2D& a, const vector2D& b) { return a.x * b.x + a.y * b.y; }
// Summed in the order z, y, x.
inline double Producto_Escalar(const vector3D& a, const vector3D& b) { return a.z * b.z + a.y * b.y + a.x * b.x; }
double Producto_Escalar(const vector4D& a, const vector4D& b);
double Producto_Escalar(const vector5D& a, const vector5D& b);

// The z component of the cross product.
inline double Producto_Vectorial(const vector2D& a, const vector2D& b) { return a.x * b.y - a.y * b.x; }
inline vector3D Producto_Vectorial(const vector3D& a, const vector3D& b) {
  return vector3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline double Distancia2(const vector2D& a, const vector2D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}
inline double Distancia(const vector2D& a, const vector2D& b) { return std::sqrt(Distancia2(a, b)); }
inline double Distancia(const vector3D& a, const vector3D& b) { return (a - b).Modulo(); }

// Direction from a to b in degrees, (-180, 180], counter-clockwise from the
// x axis; 0 when the two points are within 0.001 (sum of |dx| and |dy|).
double Angulo_Grados(const vector2D& a, const vector2D& b);

// punto := centro + (punto - centro) turned by the angle.
void Gira_Alrededor(vector2D& punto, const vector2D& centro, double angulo);

// The nearer of floor(v) and ceil(v); ties go to floor (2.5 -> 2, -2.5 -> -3).
double Redondea(double v);

// Into [-pi, pi]; both ends stay as they are.
void Normaliza_Angulo(double& angulo);
// Into [0, 2 pi]; 2 pi itself stays 2 pi.
void Normaliza_Angulo_2PI(double& angulo);

// The angle at b between the arms a - b and c - b: 1 when b lies between a
// and c (obtuse), 0 when acute, 2 when right-angled within tolerance or when
// an arm is too short. A tolerance <= 0 keeps the default arm tolerance.
int Clasifica_Angulo(const vector2D& a, const vector2D& b, const vector2D& c, double tolerancia);

// Distance from p to the segment s-e, or -1 when the perpendicular from p
// does not meet the inside of the segment. The foot point is written to
// cercano (when given) in the cases where it is known.
double Distancia_Punto_Segmento(const vector2D& p, const vector2D& s, const vector2D& e,
                                vector2D* cercano = nullptr);

// The exception of a failed maths routine.
class TErrorMatematico : public std::runtime_error {
 public:
  explicit TErrorMatematico(const char* texto) : std::runtime_error(texto) {}
};

[[noreturn]] void Error_Matematico();
