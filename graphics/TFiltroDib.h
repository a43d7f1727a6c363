// An image filter that a bitmap runs over itself (TDibIG::Aplica_Filtro):
// the relief renderer of the terrain models is one. The bitmap asks Acepta
// first and, on a non-zero answer, has Aplica render it into a new bitmap
// that then replaces its contents.
#pragma once

class TDibIG;
class TMonitorProc;

class TFiltroDib {
 public:
  virtual ~TFiltroDib() = default;
  // Whether the filter draws contour lines; the base answers 0.
  virtual int Curvas_Nivel() { return 0; }
  // Renders the filtered picture of `origen` into `destino`; non-zero on
  // success. The bitmap code passes 0, 1.0 and 0 for the three numbers.
  virtual int Aplica(TDibIG& origen, TDibIG& destino, int vecinos, double escala, int argumento) = 0;
  // Non-zero when the filter can run over the bitmap.
  virtual int Acepta(TDibIG& dib) = 0;

  // Raster cells: whether the filter needs the four neighbour cells; 0 here.
  virtual int Pide_Vecinas() { return 0; }
  // Renders one cell of a tiled raster into `destino` with its neighbours
  // (above, below, left, right; null when not loaded), the layer's factor
  // (full-resolution pixels per cell pixel) and a monitor. Here: Aplica.
  virtual int Aplica_Celda(TDibIG& origen, TDibIG& destino, TDibIG* const vecinas[4], double factor,
                           TMonitorProc* monitor) {
    (void)vecinas, (void)monitor;
    return Aplica(origen, destino, 0, factor, 0);
  }
  // Depth of the filtered bitmap; 0 when it keeps the source's.
  virtual int Bits_Resultado() { return 0; }
};
