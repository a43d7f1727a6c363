// An image filter that a bitmap runs over itself (TDibIG::Aplica_Filtro):
// the relief renderer of the terrain models is one. The bitmap asks Acepta
// first and, on a non-zero answer, has Aplica render it into a new bitmap
// that then replaces its contents.
#pragma once

class TDibIG;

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
};
