// Fitting of a plane transform to pairs of control points (source points,
// e.g. pixels of a scanned map, and their target points, e.g. projected
// coordinates). The result is a TMatriz3 equal to the identity except for
// row 0 = (a, b, c) and row 1 = (d, e, f): x' = a x + b y + c and
// y' = d x + e y + f. On failure the output matrix is left as it was.
//
// The singularity thresholds are absolute (|determinant| below 1e-11 for
// the 4x4 systems of the two-point fits, below 1e-12 for the 3x3 ones), so
// they refuse point sets by their size in source units:
//  - similarity: two source points closer than about 3.2e-6 (det = d^2);
//  - per-axis scales: |dx dy| below 1e-11, e.g. a diagonal pair closer
//    than about 4.5e-6;
//  - exact affine: twice the source triangle's area below 1e-12, e.g. a
//    right triangle with legs shorter than 1e-6;
//  - least squares: n times the determinant of the centred scatter matrix
//    below 1e-12; four corners of a square of side s give 4 s^4, so squares
//    smaller than about 7.1e-4 are refused (about 80 m when the source is in
//    degrees). Pixel and metre coordinates are far from these limits.
// Large coordinates far from the origin (e.g. UTM metres) lose precision in
// the least-squares normal matrix; they are not refused by the thresholds.
#pragma once
#include "base/geometria/TMatriz3.h"
#include "graphics/values/vector2D.h"

// n = 2: the similarity (modo 0) or the per-axis scales (modo non-zero);
// n = 3: the exact affine, falling back to the two-point fit of the first
// two pairs; any other n: least squares (fails for fewer than 3 points).
bool Calcula_Matriz_Transformacion(int n, const vector2D* origen, const vector2D* destino, int modo, TMatriz3& out);

// The two-point fit chosen by modo, as in Calcula_Matriz_Transformacion.
bool Ajuste_Dos_Puntos(const vector2D* origen, const vector2D* destino, int modo, TMatriz3& out);

// Rotation, one scale and translation: x' = a x - b y + c, y' = b x + a y + d.
bool Ajuste_Semejanza(const vector2D* origen, const vector2D* destino, TMatriz3& out);
// Independent x and y scales with translation; falls back to the similarity
// when either pair lies along a common horizontal or vertical line.
bool Ajuste_Escalas(const vector2D* origen, const vector2D* destino, TMatriz3& out);
// The exact affine through three pairs.
bool Ajuste_Afin(const vector2D* origen, const vector2D* destino, TMatriz3& out);
// The least-squares affine through n pairs.
bool Ajuste_Minimos_Cuadrados(int n, const vector2D* origen, const vector2D* destino, TMatriz3& out);

// Whether three points make a triangle fit for the exact affine (relative
// tests: no side shorter than 0.1% of the longest, not flat).
bool Triangulo_Valido(const vector2D& p0, const vector2D& p1, const vector2D& p2);
// Whether two points lie within about 0.57 degrees of a common horizontal or
// vertical line (or coincide).
bool Par_Alineado_Ejes(const vector2D& p0, const vector2D& p1);
