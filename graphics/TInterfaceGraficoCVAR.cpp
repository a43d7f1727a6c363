/*
 * Converts points between world and device coordinates with a 3x3 matrix and its inverse. The
 * variants for 3D, float and pixel points end in Mundo_a_Pantalla or Pantalla_a_Mundo, while
 * Pixel_a_Mundo3D and the integer route of MundoI_a_Pixel do their own arithmetic. Pushing,
 * popping or assigning a transform recomputes the inverse at once. The integer coefficients change
 * only in Calcula_Transformacion_Entera, so it has to run again after a transform change and
 * before MundoI_a_Pixel is used.
 */
#include "graphics/TInterfaceGraficoCVAR.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kLimiteEntero = 1073741824.0;  // 2^30

// The range is symmetric, so INT32_MIN does not come out and a result can be negated without
// overflow.
int32_t Limita_Int32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < -INT32_MAX) return -INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t Trunca_Pixel(double v) {
  // NaN compares false with both limits and would reach the cast, which is undefined for NaN and
  // for values out of range, so all the tests come first.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483647.0) return -INT32_MAX;
  return static_cast<int32_t>(v);
}

// For example 2.5 gives 3, -0.7 gives 0 and -1.7 gives -1, because the truncation goes toward
// zero.
int32_t Redondea_Pixel(double v) { return Trunca_Pixel(v + 0.5); }

TInterfaceGraficoCVAR::TInterfaceGraficoCVAR() : pila(5, 5, true) {}

TInterfaceGraficoCVAR::~TInterfaceGraficoCVAR() {}

// ---- conversions

bool TInterfaceGraficoCVAR::Mundo_a_Pantalla(const vector2D& mundo, vector2D& pantalla) {
  if (!perspectiva) {
    pantalla = transformacion * mundo;
    return true;
  }
  const vector3D h = transformacion * vector3D(mundo.x, mundo.y, 1.0);
  // On the horizon h.z is 0 and the quotients become infinite or NaN; Trunca_Pixel still makes
  // valid integers of them, and the result is false.
  pantalla.x = h.x / h.z;
  pantalla.y = h.y / h.z;
  return h.z > 0;
}

bool TInterfaceGraficoCVAR::Mundo_a_Pixel(const vector2D& mundo, TPuntoIG& pixel) {
  vector2D p(0, 0);
  const bool r = Mundo_a_Pantalla(mundo, p);
  pixel.x = Redondea_Pixel(p.x);
  pixel.y = Redondea_Pixel(p.y);
  return r;
}

bool TInterfaceGraficoCVAR::Mundo3D_a_Pantalla(const vector3D& mundo, vector2D& pantalla) {
  return Mundo_a_Pantalla(vector2D(mundo.x, mundo.y), pantalla);
}

bool TInterfaceGraficoCVAR::Mundo3D_a_Pixel(const vector3D& mundo, TPuntoIG& pixel) {
  return Mundo_a_Pixel(vector2D(mundo.x, mundo.y), pixel);
}

bool TInterfaceGraficoCVAR::MundoF_a_Pantalla(float x, float y, vector2D& pantalla) {
  return Mundo_a_Pantalla(vector2D(x, y), pantalla);
}

bool TInterfaceGraficoCVAR::MundoF_a_Pixel(float x, float y, TPuntoIG& pixel) {
  return Mundo_a_Pixel(vector2D(x, y), pixel);
}

// The products are taken in 64 bits: the copy is sized for coordinates up
// to about 4080, and larger ones would overflow 32 bits.
bool TInterfaceGraficoCVAR::MundoI_a_Pixel(const TPuntoIG& mundo, TPuntoIG& pixel, int32_t limite) {
  const int64_t x = mundo.x, y = mundo.y;
  const int32_t* c = coef_entero;
  if (!perspectiva) {
    if (!entero_valido) return Mundo_a_Pixel(vector2D(mundo.x, mundo.y), pixel);
    pixel.x = Limita_Int32((c[0] * x + c[1] * y + c[2]) >> bits_entero);
    pixel.y = Limita_Int32((c[3] * x + c[4] * y + c[5]) >> bits_entero);
    return true;
  }
  // X, Y and W carry the same power-of-two factor, so the division cancels it and no shift by
  // bits_entero is needed.
  if (entero_valido && 3 < x && x < limite && 3 < y && y < limite) {
    const int64_t X = c[0] * x + c[1] * y + c[2];
    const int64_t Y = c[3] * x + c[4] * y + c[5];
    const int64_t W = c[6] * x + c[7] * y + c[8];
    if (W == 0) return false;
    pixel.x = Limita_Int32(X / W);
    pixel.y = Limita_Int32(Y / W);
    return W >= 1;
  }
  return Mundo_a_Pixel(vector2D(mundo.x, mundo.y), pixel);
}

bool TInterfaceGraficoCVAR::Pantalla_a_Mundo(const vector2D& pantalla, vector2D& mundo) {
  if (!perspectiva) {
    mundo = inversa * pantalla;
    return true;
  }
  const vector3D h = inversa * vector3D(pantalla.x, pantalla.y, 1.0);
  mundo.x = h.x / h.z;
  mundo.y = h.y / h.z;
  return true;
}

bool TInterfaceGraficoCVAR::Pixel_a_Mundo3D(const TPuntoIG& pixel, vector3D& mundo) {
  const double px = pixel.x, py = pixel.y;
  if (!perspectiva) {
    const vector2D m = inversa * vector2D(px, py);
    mundo = vector3D(m.x, m.y, 0.0);
    return true;
  }
  // Scaling the input by k beforehand makes the third coordinate of the product come out as 1,
  // since the product is linear, so no division follows.
  const double k = 1.0 / (inversa[2][0] * px + inversa[2][1] * py + inversa[2][2]);
  mundo = inversa * vector3D(px * k, py * k, k);
  return true;
}

bool TInterfaceGraficoCVAR::Pixel_a_Mundo(const TPuntoIG& pixel, vector2D& mundo) {
  return Pantalla_a_Mundo(vector2D(pixel.x, pixel.y), mundo);
}

void TInterfaceGraficoCVAR::Mundo_a_Homogeneo(const vector2D& mundo, vector3D& homogeneo) const {
  if (perspectiva) {
    homogeneo = transformacion * vector3D(mundo.x, mundo.y, 1.0);
    return;
  }
  const vector2D p = transformacion * mundo;
  homogeneo = vector3D(p.x, p.y, 1.0);
}

// ---- transform stack and state

void TInterfaceGraficoCVAR::Recalcula_Inversa() { transformacion.Inversa(inversa); }

void TInterfaceGraficoCVAR::Multiplica_Transformacion(const TMatriz3& a, int orden, bool compone) {
  // The stack owns this copy. The push happens whatever compone says, so each call needs its own
  // Recupera_Transformacion.
  pila.Anyade(new TMatriz3(transformacion));
  if (!compone)
    transformacion = a;
  else if (orden == 0)
    transformacion = transformacion * a;
  else
    transformacion = a * transformacion;
  Recalcula_Inversa();
}

void TInterfaceGraficoCVAR::Recupera_Transformacion() {
  const int ultimo = pila.Numero() - 1;
  // The copy has to come first, because the stack owns the element that Borra_Elem removes.
  transformacion = pila[ultimo];
  pila.Borra_Elem(ultimo);
  Recalcula_Inversa();
}

void TInterfaceGraficoCVAR::Asigna_Estado(const TVistaIDC& vista) {
  // The inverse is taken as given, not recomputed, so both matrices of vista must belong together.
  transformacion = vista.transformacion;
  inversa = vista.inversa;
}

void TInterfaceGraficoCVAR::Retorna_Estado(TVistaIDC& vista) {
  vista.transformacion = transformacion;
  vista.inversa = inversa;
}

void TInterfaceGraficoCVAR::Asigna_Transformacion(const double valores[9]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) transformacion[i][j] = valores[i * 3 + j];
  Recalcula_Inversa();
}

// The largest number of fraction bits (22 down to 17) for which every
// coefficient, and the linear part applied to coordinates of up to 4080,
// stays within 2^30.
void TInterfaceGraficoCVAR::Calcula_Transformacion_Entera() {
  double s[9] = {};
  bool cabe = false;
  int bits = 22;
  // With a plain scale of 0.5, 20 bits give 0.5 x 2^20 x 4080, about 2.1e9 and over the limit,
  // while 19 bits give about 1.07e9 and fit. A scale of 3 or a translation of 9000 does not fit
  // even at 17 bits.
  for (; bits >= 17; --bits) {
    const double f = std::ldexp(1.0, bits);
    double mayor = 0;
    for (int k = 0; k < 9; ++k) {
      s[k] = transformacion[k / 3][k % 3] * f;
      mayor = std::fmax(mayor, std::fabs(s[k]));
    }
    const double t00 = std::fabs(s[0] * COORD_MAXIMA_ENTERA), t01 = std::fabs(s[1] * COORD_MAXIMA_ENTERA);
    const double t10 = std::fabs(s[3] * COORD_MAXIMA_ENTERA), t11 = std::fabs(s[4] * COORD_MAXIMA_ENTERA);
    cabe = mayor <= kLimiteEntero && t00 <= kLimiteEntero && t01 <= kLimiteEntero && t10 <= kLimiteEntero &&
           t11 <= kLimiteEntero && t00 + t01 <= kLimiteEntero && t10 + t11 <= kLimiteEntero;
    if (cabe) break;
  }
  // When nothing fits, the old coefficients stay in place and entero_valido sends MundoI_a_Pixel
  // through the floating-point route.
  entero_valido = cabe;
  bits_entero = cabe ? bits : 16;
  if (cabe)
    for (int k = 0; k < 9; ++k) coef_entero[k] = static_cast<int32_t>(s[k] + 0.5);
}
