/*
 * Renders 16-bit altitude samples as an RGB565 picture. Both Aplica and Aplica_Celda end in
 * Pinta_Relieve, which colours and shades row by row, on several threads for a large picture. If
 * contours are on, that pass also fills a grid of banded altitudes, and a second pass compares
 * neighbouring cells of it to draw the lines. The lock on the shared colour tables is taken before
 * they are prepared and held until the rendering returns.
 */
#include "terrain/TFiltroDibDem.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "graphics/TColorVariableParams.h"
#include "graphics/TDibIG.h"

namespace {

struct Ajustes {
  int16_t paso = 0;
  bool sombreado = true;
  bool curvas = false;
};

Ajustes Lee_Ajustes() {
  Ajustes a;
  if (!Config_Global) return a;
  a.paso = static_cast<int16_t>(static_cast<int32_t>(Config_Global->DEM_Salto_Color_Todo_DEM.Valor()));
  a.sombreado = Config_Global->DEM_Sombreado_Todo_DEM.Valor();
  // Must agree with the threshold in Curvas_Nivel (paso > 5): that answer decides whether
  // neighbour tiles are asked for, this one whether they are used.
  a.curvas = Config_Global->DEM_Pintar_Curvas_Nivel_DEM.Valor() && a.paso >= 6;
  return a;
}

// Rows of 16-bit samples in the filter's byte order; < -9998 reads -1.
struct Muestras {
  const uint8_t* bits;
  int32_t bytes_linea;
  bool little;
  int32_t operator()(int x, int y) const {
    // The offset is computed in 64 bits, since row times row length can pass the 32-bit range in a
    // large grid.
    const uint8_t* p = bits + static_cast<int64_t>(y) * bytes_linea + 2 * static_cast<int64_t>(x);
    // Bytes 2C 01 give 300 when little-endian and 11265 when big-endian.
    const int16_t v = static_cast<int16_t>(little ? (p[0] | p[1] << 8) : (p[0] << 8 | p[1]));
    return v < -9998 ? -1 : v;
  }
};

bool Es_Muestras(const TDibIG& dib) { return !dib.Esta_Vacio() && dib.Retorna_Bits() && dib.Retorna_Bits_Pixel() == 16; }

// Bands of rows for a w x h picture: one below a million pixels (a map
// tile), else one per core up to 8, each of at least 256 rows.
int Bandas_Para(int w, int h) {
  if (static_cast<int64_t>(w) * h < 1000000) return 1;
  // hardware_concurrency may return 0, which the last line lifts to 1. A 2000 x 600 picture gets
  // at most 2 bands, because 600 / 256 is 2.
  int n = static_cast<int>(std::thread::hardware_concurrency());
  if (n > 8) n = 8;
  if (n > h / 256) n = h / 256;
  return n < 1 ? 1 : n;
}

// f is a factor in 256ths: 200 at 230 gives 179, and 230 at 300 gives 269, cut to 255.
inline int Canal(int c, int f) {
  const int v = (c * f) >> 8;
  return v > 255 ? 255 : v;
}

}  // namespace

int TFiltroDibDem::Curvas_Nivel() {
  if (!Config_Global || !Config_Global->DEM_Pintar_Curvas_Nivel_DEM.Valor()) return 0;
  const int16_t paso = static_cast<int16_t>(static_cast<int32_t>(Config_Global->DEM_Salto_Color_Todo_DEM.Valor()));
  return paso > 5 ? 1 : 0;
}

// With paso 100, 257 gives 200, while 57 truncates to 0, is lifted to 1 and ends as 2, which keeps
// low land apart from 0. Nodata becomes -1 and so falls into band 0 at that step.
int16_t TFiltroDibDem::Cuantiza(int32_t v, int16_t paso, int32_t nodata) {
  if (v == nodata) v = -1;
  int16_t q = static_cast<int16_t>(v);
  if (paso >= 2) {
    q = static_cast<int16_t>((v / paso) * paso);
    if (v > 0 && q < 1) q = 1;
  }
  return q == 1 ? 2 : q;
}

int TFiltroDibDem::Desplazamiento(int32_t doble_celda, double escala) {
  const double producto = std::trunc(doble_celda * escala);
  // Written as a negated comparison so that NaN is caught too, before the cast to an integer that
  // could not hold it.
  if (!(std::fabs(producto) < 2147483647.0)) return 31 - 8;
  // A product of 50 has 6 significant bits and gives -2, so in Brillo a north-south difference of
  // 10 becomes 40 and the brightness 192. Larger cells shift further right and flatten the
  // shading.
  const uint32_t n = static_cast<uint32_t>(std::abs(static_cast<int64_t>(producto)));
  return n == 0 ? -8 : static_cast<int>(std::bit_width(n)) - 8;
}

int TFiltroDibDem::Aplica(TDibIG& origen, TDibIG& destino, int, double escala, int) {
  // Without neighbours, contours stop one pixel short of the picture's edge.
  return Pinta_Relieve(origen, destino, nullptr, escala) ? 1 : 0;
}

int TFiltroDibDem::Aplica_Celda(TDibIG& origen, TDibIG& destino, TDibIG* const vecinas[4], double factor,
                                TMonitorProc*) {
  return Pinta_Relieve(origen, destino, vecinas, factor) ? 1 : 0;
}

bool TFiltroDibDem::Pinta_Relieve(const TDibIG& origen, TDibIG& destino, TDibIG* const vecinas[4],
                                  double escala) const {
  if (!Es_Muestras(origen)) return false;
  TColorVariableHipsometrico& colores = Colores_Hipsometricos;
  TSeccionCritica* bloqueo = colores.Bloqueo();
  bloqueo->Entra();
  // Releases the lock on every way out, including the early return when the destination cannot be
  // made.
  struct Libera {
    TSeccionCritica* b;
    ~Libera() { b->Sale(); }
  } libera{bloqueo};
  colores.Prepara_Tablas();

  const int w = origen.Retorna_Ancho();
  const int32_t alto = origen.Retorna_Alto();
  // The height can be negative; the loops use its magnitude, while destino is created with the
  // signed value to keep the same row order.
  const int h = alto < 0 ? -alto : alto;
  const int desplazamiento = Desplazamiento(Doble_Celda, escala);
  if (w <= 0 || h <= 0 || !destino.Crea(w, alto, 16) || !destino.Retorna_Bits()) return false;

  const Ajustes a = Lee_Ajustes();
  const Muestras m{origen.Retorna_Bits(), origen.Retorna_Bytes_Linea(), Little_Endian != 0};
  uint8_t* salida = destino.Retorna_Bits();
  const int32_t bytes_salida = destino.Retorna_Bytes_Linea();
  // Cell (x + 1, y + 1) is pixel (x, y); the border holds the neighbours' edges.
  const int ancho_rejilla = w + 2;
  std::vector<int16_t> rejilla;
  // Allocated only for contours, so celda must not be called when they are off.
  if (a.curvas) rejilla.assign(static_cast<size_t>(ancho_rejilla) * (h + 2), 0);
  auto celda = [&](int x, int y) -> int16_t& { return rejilla[static_cast<size_t>(y + 1) * ancho_rejilla + (x + 1)]; };

  auto filas = [&](int desde, int hasta) {
    for (int y = desde; y < hasta; ++y) {
      int arriba = y - 1, abajo = y + 1, d_fila = desplazamiento;
      if (a.sombreado) {
        // An edge row is compared with itself on the missing side, so the difference spans one
        // cell instead of two; one shift less doubles it to match. Without shading, the rows
        // outside the picture are never read.
        if (y == 0) arriba = y, d_fila = desplazamiento - 1;
        if (y == h - 1) abajo = y, d_fila = desplazamiento - 1;
      }
      uint16_t* fila = reinterpret_cast<uint16_t*>(salida + static_cast<int64_t>(y) * bytes_salida);
      // Neighbouring pixels mostly share a band: its colour is asked for once.
      int16_t q_anterior = 0;
      TColorIG c = colores.Retorna_Color_Rapido(q_anterior);
      for (int x = 0; x < w; ++x) {
        const int16_t q = Cuantiza(m(x, y), a.paso, Nodata);
        if (q != q_anterior) {
          c = colores.Retorna_Color_Rapido(q);
          q_anterior = q;
        }
        // The fixed brightness used without shading, close to the 232 that Brillo gives level
        // ground.
        int f = 230;
        if (a.sombreado) f = Brillo(m(x, arriba), m(x, abajo), d_fila);
        // Each thread writes only the cells of its own rows, so the grid needs no lock.
        if (a.curvas) celda(x, y) = q;
        const int r = Canal(c.Retorna_Rojo(), f), g = Canal(c.Retorna_Verde(), f), b = Canal(c.Retorna_Azul(), f);
        fila[x] = static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
      }
    }
  };
  // Each row depends on the samples alone: a large picture is split into
  // bands of rows, one per thread (the colour tables are only read, under
  // the lock this thread holds).
  const int bandas = Bandas_Para(w, h);
  if (bandas <= 1) {
    filas(0, h);
  } else {
    std::vector<std::thread> hilos;
    hilos.reserve(static_cast<size_t>(bandas - 1));
    // A band's end uses the same formula as the next one's start, so no row is missed or done
    // twice: 1000 rows in 3 bands split at 333 and 666. This thread paints the first band itself.
    for (int k = 1; k < bandas; ++k)
      hilos.emplace_back(filas, static_cast<int>(static_cast<int64_t>(h) * k / bandas),
                         static_cast<int>(static_cast<int64_t>(h) * (k + 1) / bandas));
    filas(0, static_cast<int>(h / bandas));
    // The contour pass reads cells across band limits, so all bands must be finished first.
    for (std::thread& t : hilos) t.join();
  }
  if (!a.curvas) return true;

  // Neighbour edges into the border, when a neighbour is there and has the same size.
  bool usa[4] = {false, false, false, false};
  for (int i = 0; vecinas && i < 4; ++i) {
    const TDibIG* v = vecinas[i];
    if (!v || !Es_Muestras(*v) || v->Retorna_Ancho() != w || v->Retorna_Alto() != alto) continue;
    usa[i] = true;
    const Muestras mv{v->Retorna_Bits(), v->Retorna_Bytes_Linea(), Little_Endian != 0};
    if (i < 2) {
      // The tile above lends its last row to border row -1, the one below its first row to row h;
      // left and right do the same with columns.
      const int yv = i == 0 ? h - 1 : 0, yr = i == 0 ? -1 : h;
      for (int x = 0; x < w; ++x) celda(x, yr) = Cuantiza(mv(x, yv), a.paso, Nodata);
    } else {
      const int xv = i == 2 ? w - 1 : 0, xr = i == 2 ? -1 : w;
      for (int y = 0; y < h; ++y) celda(xr, y) = Cuantiza(mv(xv, y), a.paso, Nodata);
    }
  }
  // A side without a usable neighbour has only zeros in its border, which would draw a false line
  // along the edge, so its outermost row or column is left out.
  const int y0 = usa[0] ? 0 : 1, y1 = usa[1] ? h - 1 : h - 2;
  const int x0 = usa[2] ? 0 : 1, x1 = usa[3] ? w - 1 : w - 2;
  for (int y = y0; y <= y1; ++y) {
    uint16_t* fila = reinterpret_cast<uint16_t*>(salida + static_cast<int64_t>(y) * bytes_salida);
    for (int x = x0; x <= x1; ++x) {
      if ((x == 0 || x == x1) && (y == 0 || y == y1)) continue;
      const int16_t q = celda(x, y);
      // Only the higher side of a step turns black, which keeps the line thin: between cells of
      // 200 and 100, the 200 is painted.
      if (q > celda(x, y - 1) || q > celda(x, y + 1) || q > celda(x - 1, y) || q > celda(x + 1, y)) fila[x] = 0;
    }
  }
  return true;
}
