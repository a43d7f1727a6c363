#include "base/geometria/TSegmento2D.h"

#include "base/geometria/TMatriz3.h"

void TSegmento3D::Planos(vector3D& na, double& da, vector3D& nb, double& db) const {
  na = direccion.Perpendicular();
  nb = Producto_Vectorial(na, direccion);
  na.Normaliza();
  nb.Normaliza();
  da = -Producto_Escalar(origen, na);
  db = -Producto_Escalar(origen, nb);
}

void TSegmento3D::Plano_Perpendicular(vector3D& normal, double& d) const {
  normal = direccion;
  normal.Normaliza();
  d = -Producto_Escalar(origen, normal);
}

int TSegmento3D::Interseccion_Plano_Perpendicular(const vector3D& a, const vector3D& b, vector3D& punto) const {
  vector3D na, nb, nc;
  double da, db, dc;
  Plano_Perpendicular(na, da);
  TSegmento3D linea;
  linea.Fija(a, b);
  linea.Planos(nb, db, nc, dc);
  TMatriz3 m;
  m.SetFila(0, na);
  m.SetFila(1, nb);
  m.SetFila(2, nc);
  TMatriz3 inversa;
  if (!m.Inversa(inversa)) return 0;  // the line through a and b runs parallel to the plane
  punto = inversa * vector3D(-da, -db, -dc);
  return 1;
}

double TSegmento3D::Distancia_Punto(const vector3D& q) const {
  // The foot is taken on this line at the plane through q; should the
  // intersection fail (a zero direction) the distance to origen is given.
  vector3D pie = origen;
  TSegmento3D paralela(q, direccion);
  paralela.Interseccion_Plano_Perpendicular(origen, origen + direccion, pie);
  return Distancia(q, pie);
}
