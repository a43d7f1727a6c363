// Segments and lines in the plane and in space, kept as a first point and a
// direction (second point minus first point).
#pragma once
#include "graphics/values/vector2D.h"

class TSegmento2D {
 public:
  vector2D origen;
  vector2D direccion;

  TSegmento2D() {}  // left unset
  TSegmento2D(const vector2D& o, const vector2D& d) : origen(o), direccion(d) {}

  void Fija(const vector2D& p1, const vector2D& p2) {
    origen = p1;
    direccion = p2 - p1;
  }
  // The difference is taken in single precision before it is widened.
  void Fija(float x1, float y1, float x2, float y2) {
    origen = vector2D(x1, y1);
    const float dx = x2 - x1, dy = y2 - y1;
    direccion = vector2D(dx, dy);
  }

  // Distance from the point to the segment, or -1 (see Distancia_Punto_Segmento).
  double Distancia_Punto(const vector2D& p, vector2D* cercano = nullptr) const {
    return Distancia_Punto_Segmento(p, origen, origen + direccion, cercano);
  }

  // 1 when p lies on the counter-clockwise side of the direction (y up);
  // 0 otherwise, on the line included.
  int Lado(const vector2D& p) const {
    return direccion.x * (p.y - origen.y) - direccion.y * (p.x - origen.x) > 1e-9 ? 1 : 0;
  }
};

class TSegmento3D {
 public:
  vector3D origen;
  vector3D direccion;

  TSegmento3D() {}  // left unset
  TSegmento3D(const vector3D& o, const vector3D& d) : origen(o), direccion(d) {}

  void Fija(const vector3D& p1, const vector3D& p2) {
    origen = p1;
    direccion = p2 - p1;
  }

  // Two planes n . X + d = 0 that both contain the line (unit normals).
  void Planos(vector3D& na, double& da, vector3D& nb, double& db) const;
  // The plane through origen at right angles to the line.
  void Plano_Perpendicular(vector3D& normal, double& d) const;

  // The point where the line through a and b crosses the plane through
  // origen at right angles to this line. Returns 0 and leaves the output
  // alone when there is no single such point.
  int Interseccion_Plano_Perpendicular(const vector3D& a, const vector3D& b, vector3D& punto) const;
  // Distance from q to this line.
  double Distancia_Punto(const vector3D& q) const;
};
