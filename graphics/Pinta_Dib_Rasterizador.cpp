// Blits of another rasteriser's 16-bit pixels: stretched onto a rectangle
// or through a 3 x 3 transform with a per-row perspective, optionally
// through a per-pixel transparency mask of premultiplied colours.
#include <algorithm>
#include <cmath>

#include "base/geometria/Calcula_Matriz_Transformacion.h"
#include "base/geometria/TMatriz3.h"
#include "graphics/Aritmetica_Raster.h"
#include "graphics/TPiramideIG.h"
#include "graphics/TRasterizadorIG.h"

using namespace raster_detalle;

namespace {

// Bounds of the 16.16 coefficients that keep every sum of the per-pixel
// loop inside 64 bits (coordinates are at most 2^31): the four linear
// ones and the weight's slope, and the translations and the weight.
constexpr int64_t kLimiteLineal = int64_t{1} << 30;
constexpr int64_t kLimiteTraslacion = int64_t{1} << 60;

bool Fijo(double v, int64_t limite, int64_t& salida) {
  if (!std::isfinite(v)) return false;
  const double f = std::trunc(v * 65536.0);
  if (std::fabs(f) > static_cast<double>(limite)) return false;
  salida = static_cast<int64_t>(f);
  return true;
}

// c * 65536 / w; false when the result leaves the limit.
bool Divide_Peso(int64_t c, int64_t w, int64_t limite, int64_t& salida) {
  const __int128 q = (static_cast<__int128>(c) * 65536) / w;
  if (q > limite || q < -limite) return false;
  salida = static_cast<int64_t>(q);
  return true;
}

int Exponente_Potencia_2(int v) {
  if (v <= 0 || (v & (v - 1))) return 0;
  int e = 0;
  while ((1 << e) < v) ++e;
  return e;
}

uint16_t Mezcla_Mascara(uint16_t fuente, uint16_t destino, int t) {
  const int r = std::min(((fuente >> 11) & 31) + ((((destino >> 11) & 31) * t) >> 8), 31);
  const int g = std::min(((fuente >> 5) & 63) + ((((destino >> 5) & 63) * t) >> 8), 63);
  const int b = std::min((fuente & 31) + (((destino & 31) * t) >> 8), 31);
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// a / b rounded down and up (b not 0).
int64_t Division_Abajo(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return a % b != 0 && ((a < 0) != (b < 0)) ? q - 1 : q;
}
int64_t Division_Arriba(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return a % b != 0 && ((a < 0) == (b < 0)) ? q + 1 : q;
}

// Narrows the steps [k0, k1] to those k with minimo <= base + paso x k <=
// maximo: a linear sequence is within bounds over one run of steps.
void Acota_Pasos(int64_t base, int64_t paso, int64_t minimo, int64_t maximo, int64_t& k0, int64_t& k1) {
  if (paso == 0) {
    if (base < minimo || base > maximo) k1 = k0 - 1;
  } else if (paso > 0) {
    k0 = std::max(k0, Division_Arriba(minimo - base, paso));
    k1 = std::min(k1, Division_Abajo(maximo - base, paso));
  } else {
    k0 = std::max(k0, Division_Arriba(maximo - base, paso));
    k1 = std::min(k1, Division_Abajo(minimo - base, paso));
  }
}

}  // namespace

uint16_t TRasterizadorIG::Muestra_Bilineal(int64_t u, int64_t v) const {
  int64_t x = u >> 8, y = v >> 8;
  const int fx = static_cast<int>(u & 255), fy = static_cast<int>(v & 255);
  // At the last column or row the last two are mixed, the position moved
  // back by one pixel.
  if (x >= ancho_ - 1) x = ancho_ - 2;
  if (y >= alto_ - 1) y = alto_ - 2;
  const uint16_t* p = bits_ + static_cast<size_t>(y) * paso_ + static_cast<size_t>(x);
  const uint16_t p00 = p[0], p10 = p[1], p01 = p[paso_], p11 = p[paso_ + 1];
  const int w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
  const auto canal = [&](int desplazamiento, int mascara) {
    const int s = ((p00 >> desplazamiento) & mascara) * w00 + ((p10 >> desplazamiento) & mascara) * w10 +
                  ((p01 >> desplazamiento) & mascara) * w01 + ((p11 >> desplazamiento) & mascara) * w11;
    return (s >> 16) & mascara;
  };
  return static_cast<uint16_t>(canal(11, 31) << 11 | canal(5, 63) << 5 | canal(0, 31));
}

int TRasterizadorIG::Pinta_Dib_Matriz(const TRectIG& destino, const TRectIG& origen, const TRasterizadorIG& fuente,
                                      const double* inversa, const uint8_t* mascara, TPiramideIG* piramide) {
  if (!bits_ || !fuente.bits_ || !inversa) return 0;
  // The destination's right and bottom are inclusive.
  const int64_t left = std::max(destino.left, recorte_.left), top = std::max(destino.top, recorte_.top);
  const int64_t right = std::min(destino.right, recorte_.right - 1);
  const int64_t bottom = std::min(destino.bottom, recorte_.bottom - 1);
  if (right <= left || bottom <= top) return 0;

  // The weight's dependence on x is only looked at for being non-zero.
  int64_t m[9];
  const bool m20 = std::isfinite(inversa[6]) ? std::trunc(inversa[6] * 65536.0) != 0 : true;
  for (int i = 0; i < 9; ++i) {
    if (i == 6) continue;
    const bool traslacion = i == 2 || i == 5 || i == 8;
    if (!Fijo(inversa[i], traslacion ? kLimiteTraslacion : kLimiteLineal, m[i])) return 0;
  }

  // The source rectangle grows by a pixel where the source has one, and is
  // held to the source bitmap.
  const int64_t fw = fuente.ancho_, fh = fuente.alto_;
  int64_t sl = origen.left, st = origen.top, sr = origen.right, sb = origen.bottom;
  if (st > 0) --st;
  if (sb < fh - 1) ++sb;
  if (sl > 0) --sl;
  if (sr < fw - 1) ++sr;
  sl = std::max<int64_t>(sl, 0);
  st = std::max<int64_t>(st, 0);
  sr = std::min(sr, fw);
  sb = std::min(sb, fh);
  if (sr <= sl || sb <= st) return 0;
  const int64_t min_x = sl << 16, max_x = (sr << 16) - 1, min_y = st << 16, max_y = (sb << 16) - 1;

  const int exponente = Exponente_Potencia_2(fuente.paso_);
  if (m20) return 1;

  const uint16_t* fbits = fuente.bits_;
  const size_t fpaso = static_cast<size_t>(fuente.paso_);
  const bool puede_suavizar = suavizado_ && !mascara && exponente != 0 && fw >= 2 && fh >= 2;
  const bool filtra = piramide && !mascara && fw >= 2 && fh >= 2;
  if (filtra) piramide->Prepara(fuente);
  for (int64_t y = top; y <= bottom; ++y) {
    const int64_t w = m[7] * y + m[8];
    if (w <= 0) continue;
    int64_t c00 = m[0], c01 = m[1], c02 = m[2], c10 = m[3], c11 = m[4], c12 = m[5];
    if (w != 65536) {
      // A perspective row: the coefficients divided by w / 65536. A row
      // whose coefficients would leave 64-bit arithmetic is not drawn.
      if (!Divide_Peso(m[0], w, kLimiteLineal, c00) || !Divide_Peso(m[1], w, kLimiteLineal, c01) ||
          !Divide_Peso(m[2], w, kLimiteTraslacion, c02) || !Divide_Peso(m[3], w, kLimiteLineal, c10) ||
          !Divide_Peso(m[4], w, kLimiteLineal, c11) || !Divide_Peso(m[5], w, kLimiteTraslacion, c12))
        continue;
    }
    int64_t u = c00 * (left - 1) + c01 * y + c02;
    int64_t v = c10 * (left - 1) + c11 * y + c12;
    if (w == 65536) {
      u += 127;
      v += 127;
    }
    const bool bilineal = puede_suavizar && std::abs(c00) < 32768 && std::abs(c10) < 32768;
    uint16_t* fila = bits_ + static_cast<size_t>(y) * paso_;
    // Pixel left - 1 + k samples (u + c00 k, v + c10 k): only the run of k
    // whose sample lies in the source rectangle is drawn.
    int64_t k0 = 1, k1 = right - left + 1;
    Acota_Pasos(u, c00, min_x, max_x, k0, k1);
    Acota_Pasos(v, c10, min_y, max_y, k0, k1);
    if (k0 > k1) continue;
    u += c00 * (k0 - 1);
    v += c10 * (k0 - 1);
    const int64_t primero = left - 1 + k0, ultimo = left - 1 + k1;
    // A shrunk row (turned or not) takes the pixels of the reduced copy
    // whose pixels are at least the row's step: each of them is shown, and
    // with it the thin lines it averages in.
    const double paso_fila = std::max(std::hypot(double(c00), double(c10)), std::hypot(double(c01), double(c11))) / 65536.0;
    const TRasterizadorIG* copia =
        filtra && paso_fila > 1.001 ? piramide->Nivel(static_cast<int>(std::ceil(std::log2(paso_fila) - 1e-9))) : nullptr;
    if (copia) {
      const int nivel = std::min(static_cast<int>(std::ceil(std::log2(paso_fila) - 1e-9)), piramide->Niveles_Hechos());
      const uint16_t* cbits = copia->Retorna_Bits();
      const size_t cpaso = static_cast<size_t>(copia->Retorna_Paso());
      const int64_t ultima_x = copia->Retorna_Ancho() - 1, ultima_y = copia->Retorna_Alto() - 1;
      for (int64_t x = primero; x <= ultimo; ++x) {
        u += c00;
        v += c10;
        const int64_t cx = std::min((u >> nivel) >> 16, ultima_x), cy = std::min((v >> nivel) >> 16, ultima_y);
        fila[x] = cbits[static_cast<size_t>(cy) * cpaso + static_cast<size_t>(cx)];
      }
      continue;
    }
    if (!bilineal && !mascara && c10 == 0) {
      // One source row: the common blit of a map that is not rotated.
      const uint16_t* fuente_fila = fbits + (exponente ? static_cast<size_t>(v >> 16) << exponente
                                                       : static_cast<size_t>(v >> 16) * fpaso);
      for (int64_t x = primero; x <= ultimo; ++x) {
        u += c00;
        fila[x] = fuente_fila[static_cast<size_t>(u >> 16)];
      }
      continue;
    }
    for (int64_t x = primero; x <= ultimo; ++x) {
      u += c00;
      v += c10;
      if (bilineal) {
        fila[x] = fuente.Muestra_Bilineal(u >> 8, v >> 8);
        continue;
      }
      const size_t fy = static_cast<size_t>(v >> 16), fx = static_cast<size_t>(u >> 16);
      const size_t indice = (exponente ? fy << exponente : fy * fpaso) + fx;
      if (!mascara) {
        fila[x] = fbits[indice];
      } else if (mascara[indice] != 255) {
        fila[x] = Mezcla_Mascara(fbits[indice], fila[x], mascara[indice]);
      }
    }
  }
  return 1;
}

int TRasterizadorIG::Pinta_Dib_Transformado(const TRectIG& /*destino: replaced by the image's box*/,
                                            const TRectIG& origen, const TRasterizadorIG& fuente,
                                            const TMatriz3& matriz, const uint8_t* mascara, TPiramideIG* piramide) {
  TMatriz3 inversa;
  if (!matriz.Inversa(inversa)) return 0;
  const double esquinas[4][2] = {{origen.left - 1.0, origen.top - 1.0},
                                 {origen.right + 1.0, origen.top - 1.0},
                                 {origen.left - 1.0, origen.bottom + 1.0},
                                 {origen.right + 1.0, origen.bottom + 1.0}};
  bool alguna = false;
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const auto& e : esquinas) {
    const vector3D q = matriz * vector3D(e[0], e[1], 1.0);
    if (!(q.z > 1e-6)) continue;
    const double px = q.x / q.z, py = q.y / q.z;
    const int64_t menor_x = Entero_Saturado(px), menor_y = Entero_Saturado(py);
    const int64_t mayor_x = Entero_Saturado(px + 0.5), mayor_y = Entero_Saturado(py + 0.5);
    if (!alguna) {
      x0 = menor_x, y0 = menor_y, x1 = mayor_x, y1 = mayor_y;
      alguna = true;
    } else {
      x0 = std::min(x0, menor_x);
      y0 = std::min(y0, menor_y);
      x1 = std::max(x1, mayor_x);
      y1 = std::max(y1, mayor_y);
    }
  }
  if (!alguna) return 0;
  const TRectIG caja(A_Int32(x0), A_Int32(y0), A_Int32(x1), A_Int32(y1));
  const double m[9] = {inversa[0][0], inversa[0][1], inversa[0][2], inversa[1][0], inversa[1][1],
                       inversa[1][2], inversa[2][0], inversa[2][1], inversa[2][2]};
  return Pinta_Dib_Matriz(caja, origen, fuente, m, mascara, piramide);
}

int TRasterizadorIG::Pinta_Dib_Rect(const TRectIG& destino, const TRectIG& origen, const TRasterizadorIG& fuente,
                                    const uint8_t* mascara) {
  const float ancho_fuente = static_cast<float>(int64_t{origen.right} - origen.left);
  const float alto_fuente = static_cast<float>(int64_t{origen.bottom} - origen.top);
  const int64_t ancho_destino = int64_t{destino.right} - destino.left;
  const int64_t alto_destino = int64_t{destino.bottom} - destino.top;
  if (ancho_fuente < 1 || alto_fuente < 1 || ancho_destino < 1 || alto_destino < 1) return 0;
  if (origen.left == 0 && origen.top == 0) {
    const float sx = static_cast<float>(ancho_destino) / ancho_fuente;
    const float sy = static_cast<float>(alto_destino) / alto_fuente;
    const double m[9] = {1.0 / sx, 0, -static_cast<double>(destino.left) / sx,
                         0,        1.0 / sy, -static_cast<double>(destino.top) / sy,
                         0,        0,        1};
    return Pinta_Dib_Matriz(destino, origen, fuente, m, mascara);
  }
  const vector2D fuentes[2] = {vector2D(origen.left, origen.top), vector2D(origen.right, origen.bottom)};
  const vector2D destinos[2] = {vector2D(destino.left, destino.top),
                                vector2D(destino.right + 0.5, destino.bottom + 0.5)};
  TMatriz3 matriz;
  if (!Calcula_Matriz_Transformacion(2, fuentes, destinos, 1, matriz)) return 0;
  return Pinta_Dib_Transformado(destino, origen, fuente, matriz, mascara);
}
