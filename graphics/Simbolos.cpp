// Symbols and icons, and the bitmap operations they rest on: turning a
// bitmap by any angle and building transparency masks.
#include "graphics/Simbolos.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TMonitorProc.h"

namespace {

// In radians, as the angles go to std::cos: about 1.15 degrees. It serves both as the smallest
// change that makes a new turned copy and as the limit below which a picture counts as unturned.
constexpr double kAnguloMinimo = 0.02;

// Size of the bitmap turned by the angle, and where its origin lies.
struct TMarcoRotado {
  // The minima start at 0 because the corner (0, 0) stays in place when turned, so they are never
  // positive.
  double c = 1, s = 0, min_x = 0, min_y = 0;
  double ancho = 0, alto = 0;

  // Turns the four corners by (x c - y s, x s + y c) and boxes them. For 100 x 50 at 30 degrees, x
  // runs from -25 to 86.6 and y from 0 to 93.3, giving 112 x 94 with min_x = -25.
  TMarcoRotado(int64_t w, int64_t h, double angulo) : c(std::cos(angulo)), s(std::sin(angulo)) {
    const double W = static_cast<double>(w), H = static_cast<double>(h);
    const double xs[4] = {0, W * c, -H * s, W * c - H * s};
    const double ys[4] = {0, W * s, H * c, W * s + H * c};
    double max_x = 0, max_y = 0;
    for (int i = 0; i < 4; ++i) {
      min_x = std::min(min_x, xs[i]);
      max_x = std::max(max_x, xs[i]);
      min_y = std::min(min_y, ys[i]);
      max_y = std::max(max_y, ys[i]);
    }
    ancho = std::ceil(max_x - min_x);
    alto = std::ceil(max_y - min_y);
  }
};

}  // namespace

// ---------------------------------------------------------------- bitmaps

int TDibIG::Rota(const TDibIG& fuente, double angulo, TColorIG fuera, bool pinta_fuera, TColorIG relleno,
                 TMonitorProc* progreso) {
  // Must come before Libera, which would release the pixels about to be read.
  if (&fuente == this) return 0;
  Libera();
  if (fuente.Esta_Vacio()) return 0;
  const uint32_t compresion = fuente.cabecera_.biCompression;
  // Pixels are fetched by position, which run-length compressed rows do not allow.
  if (compresion != plat::kBiRgb && compresion != plat::kBiBitfields) return 0;
  const int32_t W = fuente.Retorna_Ancho();
  const int32_t H = fuente.Alto_Abs();
  const int d = fuente.Retorna_Bits_Pixel();
  const bool arriba_abajo = fuente.cabecera_.biHeight < 0;
  // Top-down rows mirror the y axis, so the opposite angle gives the same visible turn.
  if (arriba_abajo) angulo = -angulo;
  const TMarcoRotado marco(W, H, angulo);
  // Checked as doubles, before the casts to int32_t. A NaN angle leaves the box at size 0 and is
  // refused here too.
  if (!(marco.ancho >= 1 && marco.alto >= 1 && marco.ancho <= INT32_MAX && marco.alto <= INT32_MAX)) return 0;
  const int32_t ancho = static_cast<int32_t>(marco.ancho);
  const int32_t alto = static_cast<int32_t>(marco.alto);
  if (progreso) progreso->Inicia(alto);

  if (!Crea(ancho, arriba_abajo ? -alto : alto, d, static_cast<int32_t>(fuente.cabecera_.biClrUsed),
            fuente.tabla_.empty() ? nullptr : fuente.tabla_.data()))
    return 0;
  const uint32_t indice_fuera =
      d <= 8 && pinta_fuera ? static_cast<uint32_t>(Busca_Color_Paleta(fuera, false)) : 0;
  // Done before the loop: with pinta_fuera false, the pixels outside the turned picture are not
  // written again and keep this colour.
  Rellena(relleno);
  const bool con_mascara = d == 16 && fuente.mascara_;
  if (con_mascara) Crea_Mascara();

  const int bpp = d / 8;
  const int64_t linea = Retorna_Bytes_Linea(), linea_fuente = fuente.Retorna_Bytes_Linea();
  for (int32_t y = 0; y < alto; ++y) {
    if (progreso) {
      progreso->Pon_Hechos(y);
      // Cancelling leaves this bitmap created but only drawn up to row y.
      if (progreso->Cancelado()) return 0;
    }
    // Works backwards from each destination pixel to its source pixel, so no holes appear. Adding
    // the minimum undoes the shift of the box: in the 100 x 50 example, pixel (25, 0) comes from
    // source (0, 0).
    const double yy = y + marco.min_y;
    for (int32_t x = 0; x < ancho; ++x) {
      const double xx = x + marco.min_x;
      const double fx = xx * marco.c + yy * marco.s;
      const double fy = yy * marco.c - xx * marco.s;
      // Values between -1 and 0 truncate to 0, so a rounding error such as -0.0001 still hits the
      // first column. Testing the range first also keeps the cast within int.
      const int sx = fx > -1 && fx < W ? static_cast<int>(fx) : -1;
      const int sy = fy > -1 && fy < H ? static_cast<int>(fy) : -1;
      if (sx >= 0 && sx < W && sy >= 0 && sy < H) {
        if (d >= 8) {
          const uint8_t* s = fuente.Direccion(sy * linea_fuente + static_cast<int64_t>(sx) * bpp, bpp);
          uint8_t* p = Direccion(y * linea + static_cast<int64_t>(x) * bpp, bpp);
          if (s && p) std::memcpy(p, s, static_cast<size_t>(bpp));
          if (con_mascara && mascara_) {
            // The mask holds one byte per 16-bit pixel, row padding included, so its index is the
            // byte offset halved. With 8-byte rows, pixel (1, 2) is entry (2 * 8 + 2) / 2 = 9.
            const int64_t is = (sy * linea_fuente + static_cast<int64_t>(sx) * 2) / 2;
            const int64_t id = (y * linea + static_cast<int64_t>(x) * 2) / 2;
            if (is < fuente.tamanyo_mascara_ && id < tamanyo_mascara_)
              mascara_[static_cast<size_t>(id)] = fuente.mascara_[static_cast<size_t>(is)];
          }
        } else {
          Pon_Indice_Pixel(x, y, fuente.Retorna_Indice_Pixel(sx, sy));
        }
      } else if (pinta_fuera) {
        if (d <= 8)
          Pon_Indice_Pixel(x, y, indice_fuera);
        else
          Pon_Color_Pixel(x, y, fuera, 255);
      }
    }
  }
  return 1;
}

// Uses the same box and angle sign as Rota. Row padding is not counted: 112 x 94 at 24 bits gives
// 31584 bytes. Without a header the result is -1.
int64_t TDibIG::Tamanyo_Rotado(double angulo) const {
  if (!tiene_cabecera_) return -1;
  if (cabecera_.biHeight < 0) angulo = -angulo;
  const TMarcoRotado marco(Retorna_Ancho(), Alto_Abs(), angulo);
  return static_cast<int64_t>(marco.ancho) * static_cast<int64_t>(marco.alto) * (Retorna_Bits_Pixel() / 8);
}

// Produces what Mezcla_Mascara expects: colours already multiplied by alpha, and a mask of 255 -
// alpha saying how much destination shows through. Alpha must be read before the conversion to 16
// bits drops it.
void TDibIG::Convierte_32_a_16_Mascara() {
  if (Retorna_Bits_Pixel() != 32 || !bits_) return;
  mascara_.reset();
  tamanyo_mascara_ = 0;
  const int32_t ancho = Retorna_Ancho(), filas = Alto_Abs();
  // The mask row is as long as a 16-bit pixel row, padding included, so one index serves both
  // arrays in Pinta_Dib_Matriz.
  const int64_t linea_mascara = Bytes_Linea(ancho, 16) / 2;
  const int64_t n = linea_mascara * filas;
  std::unique_ptr<uint8_t[]> mascara(new uint8_t[static_cast<size_t>(n > 0 ? n : 1)]());
  const int64_t linea = Bytes_Linea_Calculado();
  for (int32_t y = 0; y < filas; ++y) {
    uint8_t* p = Direccion(y * linea, static_cast<int64_t>(ancho) * 4);
    if (!p) break;
    for (int32_t x = 0; x < ancho; ++x, p += 4) {
      const unsigned a = p[3];
      // Opaque pixels are skipped because the shift divides by 256 and would darken them: 200 *
      // 255 >> 8 is 199. At alpha 128, 200 becomes 100 and the mask 127.
      if (a < 255)
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((p[i] * a) >> 8);
      mascara[static_cast<size_t>(y * linea_mascara + x)] = static_cast<uint8_t>(255 - a);
    }
  }
  Convierte_32_a_16(-1);
  // The mask is attached only if the conversion took place, since it is laid out for 16-bit
  // pixels.
  if (Retorna_Bits_Pixel() == 16) {
    mascara_ = std::move(mascara);
    tamanyo_mascara_ = n;
  }
}

// Takes 24- or 32-bit bitmaps and hands them to Convierte_32_a_16_Mascara. An opacidad of 255
// gives mask 0, fully opaque.
int TDibIG::Pon_Transparente(TColorIG color, int opacidad) {
  if (Retorna_Bits_Pixel() == 24) Convierte_24_a_32(0);
  if (Retorna_Bits_Pixel() != 32) return 0;
  const uint32_t clave = Color_a_Entrada(color);
  const int32_t ancho = Retorna_Ancho(), filas = Alto_Abs();
  const int64_t linea = Bytes_Linea_Calculado();
  for (int32_t y = 0; y < filas; ++y) {
    uint8_t* p = Direccion(y * linea, static_cast<int64_t>(ancho) * 4);
    if (!p) break;
    for (int32_t x = 0; x < ancho; ++x, p += 4) {
      const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
      // All four bytes are compared. A pixel equal to the key keeps its fourth byte, which the
      // conversion then reads as its alpha.
      if (v != clave) p[3] = static_cast<uint8_t>(opacidad);
    }
  }
  Convierte_32_a_16_Mascara();
  return 1;
}

// Alters fuente as well: each matching pixel becomes 1 here and black there, the others 0 and
// unchanged.
int TDibIG::Crea_Mascara_Color(TDibIG& fuente, TColorIG color) {
  if (&fuente == this || fuente.Esta_Vacio()) return 0;
  fuente.Anyade_Negro_Paleta();
  const uint32_t tabla[2] = {0x000000u, 0xFFFFFFu};
  Libera();
  // The height is passed with its sign, so the mask has the same row order as fuente.
  if (!Crea(fuente.Retorna_Ancho(), fuente.Retorna_Alto(), 1, 2, tabla)) return 0;
  const uint32_t buscado = color.Valor() & 0xFFFFFF;
  for (int32_t y = 0; y < fuente.Alto_Abs(); ++y)
    for (int32_t x = 0; x < fuente.Retorna_Ancho(); ++x) {
      if ((fuente.Retorna_Color(x, y).Valor() & 0xFFFFFF) == buscado) {
        Pon_Indice_Pixel(x, y, 1);
        fuente.Pon_Color_Pixel(x, y, TColorIG::Negro());
      } else {
        Pon_Indice_Pixel(x, y, 0);
      }
    }
  return 1;
}

// ---------------------------------------------------------------- symbols

TSimboloIG::TSimboloIG() = default;

TSimboloIG::~TSimboloIG() { Libera(); }

void TSimboloIG::Libera() {
  rotado_.reset();
  imagen_.Libera();
  mascara_.Libera();
}

int TSimboloIG::Lee(const DString& nombre, DString& error) {
  // A new picture: nothing of the old one (its turned copy included) stays.
  Libera();
  // Must be reset along with the turned copy: with the old angle kept, Rota to that same angle
  // would return early without making a copy.
  angulo_ = 0;
  nombre_ = nombre;
  if (Extension_Es(nombre, "ico")) return Lee_Icono(nombre, error);
  if (Extension_Es(nombre, "bmp") || Extension_Es(nombre, "MBM")) {
    if (!imagen_.Lee_BMP(nombre, error)) return 0;
    Calcula_Transparente();
    return 1;
  }
  return 0;
}

int TSimboloIG::Lee_Fichero(TFicheroJVQ& fichero) {
  DString error;
  if (!imagen_.Lee_BMP_Fichero(fichero, true, error, nullptr)) return 0;
  Calcula_Transparente();
  return 1;
}

int TSimboloIG::Lee_Icono(const DString& nombre, DString&) {
  TIconIG icono;
  if (!icono.Lee(nombre)) return 0;
  // Icon files give no pictures, so an icon symbol fails like a missing one.
  if (!icono.Tiene_Imagen()) return 0;
  return icono.Copia_A(imagen_, mascara_);
}

void TSimboloIG::Calcula_Transparente() {
  if (imagen_.Retorna_Bits_Pixel() == 32) return;
  const int32_t alto = imagen_.Retorna_Alto();
  // The key colour is the pixel in the last column and last row, so a picture must have its
  // background there.
  transparente_ = imagen_.Retorna_Color(imagen_.Retorna_Ancho() - 1, (alto < 0 ? -alto : alto) - 1);
  Prepara_Transparencia();
}

// Acts once per picture: Pon_Transparente leaves it at 16 bits with a mask, and a later call
// returns 0. Rows are oriented first because the mask follows their order in memory.
int TSimboloIG::Prepara_Transparencia() {
  if (imagen_.Retorna_Bits_Pixel() != 24) return 0;
  imagen_.Orienta_Filas(false);
  return imagen_.Pon_Transparente(transparente_, 255);
}

int TSimboloIG::Rota(double angulo) {
  // Compared with the angle of the last copy, not the last request, so small steps add up: after
  // 0.50, 0.515 keeps the copy and 0.525 replaces it.
  if (std::fabs(angulo - angulo_) < kAnguloMinimo) return 1;
  rotado_.reset();
  if (std::fabs(angulo) < kAnguloMinimo) {
    // Unturned again: the stored angle follows, so that turning back to the
    // previous heading makes a new copy.
    angulo_ = 0;
    return 1;
  }
  angulo_ = angulo;
  rotado_ = std::make_unique<TSimboloIG>();
  rotado_->transparente_ = transparente_;
  // Turned from the unturned picture each time, so resampling losses do not build up. Corners
  // outside it get the key colour. A 16-bit picture brings its mask along; Prepara_Transparencia
  // then acts only on a 24-bit copy.
  const int resultado = rotado_->imagen_.Rota(imagen_, angulo, transparente_, true, TColorIG::Negro(), nullptr);
  rotado_->Prepara_Transparencia();
  return resultado;
}

int32_t TSimboloIG::Retorna_Ancho() const { return Actual().imagen_.Retorna_Ancho(); }

int32_t TSimboloIG::Retorna_Alto() const {
  const int32_t h = Actual().imagen_.Retorna_Alto();
  return h < 0 ? -h : h;
}

// A negative height marks rows stored top-down.
int32_t TSimboloIG::Retorna_Alto_Con_Signo() const { return Actual().imagen_.Retorna_Alto(); }

// ---------------------------------------------------------------- icons

TIconIG::TIconIG() = default;

TIconIG::TIconIG(const DString& nombre) { (void)Existe_Fichero(nombre); }

TIconIG::~TIconIG() { Libera(); }

// Success means only that the file exists; the pictures stay empty, hence the Tiene_Imagen test in
// TSimboloIG::Lee_Icono.
bool TIconIG::Lee(const DString& nombre) {
  Libera();
  return Existe_Fichero(nombre);
}

void TIconIG::Libera() {
  imagen1_.reset();
  mascara1_.reset();
  imagen2_.reset();
  mascara2_.reset();
  ancho_ = alto_ = 0;
}

int TIconIG::Copia_A(TDibIG& imagen, TDibIG& mascara) const {
  // The second picture wins when present, and its mask goes with it: without mascara2_ the target
  // mask is freed, not taken from the first pair.
  const bool segunda = imagen2_ != nullptr;
  const TDibIG* i = segunda ? imagen2_.get() : imagen1_.get();
  const TDibIG* m = segunda ? mascara2_.get() : mascara1_.get();
  if (i)
    imagen.Copia(*i);
  else
    imagen.Libera();
  if (m)
    mascara.Copia(*m);
  else
    mascara.Libera();
  return 1;
}
