// The field operations of the element base: selectable values, unit kinds
// and the drawing of graphic values (colours and symbols) in list cells.
#include <memory>

#include "elements/Campos.h"
#include "elements/TElementoGPS.h"
#include "graphics/IDC.h"
#include "graphics/Simbolos.h"
#include "graphics/values/TRectIG.h"

namespace {

// The whole cell in one colour: the outline too.
void Rellena_Celda(IDC& dc, const TRectIG& celda, TColorIG color) {
  dc.Asigna_Lapiz(color);
  dc.Asigna_Brocha(color);
  dc.Pinta_Rectangulo(celda);
}

// The negated test also catches NaN, which fails every comparison. Negative values, NaN and
// anything above 4294967295 give the default colour, because casting them to uint32_t would be
// undefined.
TColorIG Color_De_Valor(double v) {
  if (!(v >= 0) || v > 4294967295.0) return TColorIG();
  return TColorIG(static_cast<uint32_t>(v));
}

}  // namespace

// The unit kind, asked through the virtual Unidad_Campo, decides the choice: 14 appends the whole
// palette and 13 leaves the list to Escalas_Vista, which gets the current value of the field.
// Other kinds append nothing and answer 0.
int TElementoGPS::Valores_Campo(TElementoGPS* /*contexto*/, int32_t campo, VectorP<TValCampo>& valores) {
  switch (Unidad_Campo(campo)) {
    case 14: {
      for (int i = 0; i < TColorIG::Numero_Paleta(); ++i)
        valores.Anyade(new TValCampo(static_cast<double>(TColorIG::Color_Paleta(i).Valor()), "", campo));
      return 1;
    }
    case 13: {
      TValCampo actual;
      Retorna_Val_Campo_Global(campo, actual, 1, 0);
      return Escalas_Vista(this, actual.valor, valores);
    }
    default:
      return 0;
  }
}

// Builds the real list and throws it away, so the answer cannot disagree with Valores_Campo. An
// override of Valores_Campo must therefore accept a null context.
int TElementoGPS::Tiene_Valores_Campo(int32_t campo) {
  VectorP<TValCampo> valores(10, 10, true);
  return Valores_Campo(nullptr, campo, valores);
}

// The leading :: reaches the free function; without it the method would call itself without end.
int32_t TElementoGPS::Unidad_Campo(int32_t campo) { return ::Unidad_Campo(campo); }

int TElementoGPS::Campo_Grafico(int32_t campo) {
  const int32_t tipo = Unidad_Campo(campo);
  return (tipo == 14 || tipo == 19) ? 1 : 0;
}

// Answers 0 with nothing drawn for a null dc or a field that is not graphic. A colour fills the
// whole cell; a symbol is drawn at the left with its name after it.
int TElementoGPS::Pinta_Val_Campo(IDC* dc, const TRectIG& celda, TColorIG fondo, int32_t campo, TValCampo* valor) {
  if (!dc || Campo_Grafico(campo) != 1) return 0;
  TValCampo propio;
  if (!valor) {
    Retorna_Val_Campo_Global(campo, propio, 0, 1);
    valor = &propio;
  }
  if (Unidad_Campo(campo) == 14) {
    Rellena_Celda(*dc, celda, Color_De_Valor(valor->valor));
    return 1;
  }
  Rellena_Celda(*dc, celda, fondo);
  TRectIG texto = celda;
  if (TSimboloIG* simbolo = Busca_Simbolo_Campo(valor->texto)) {
    const int32_t ancho = simbolo->Retorna_Ancho();
    const int32_t alto = simbolo->Retorna_Alto();
    const TRectIG origen(0, 0, ancho, alto);
    if (ancho > 0 && alto > 0) {
      if (celda.Alto() >= alto) {
        TRectIG destino(celda.left + 1, celda.top + 1, celda.left + 1 + ancho, celda.top + 1 + alto);
        dc->Pinta_Simbolo(destino, origen, *simbolo);
        texto.left = destino.right + 3;
      } else {
        // A symbol taller than the cell is shrunk to the cell's height in proportion. Multiplying
        // first keeps the integer division useful: 48 x 32 in a cell 16 high gives 48 * 16 / 32 =
        // 24, while 16 / 32 would already be 0.
        const int32_t ancho_escalado = ancho * celda.Alto() / alto;
        TRectIG destino(celda.left, celda.top, celda.left + ancho_escalado, celda.bottom);
        dc->Pinta_Simbolo(destino, origen, *simbolo);
        texto.left = destino.right + 3;
      }
    }
  }
  // The symbol's file name without its extension.
  DString nombre(valor->texto);
  // A dot counts only after the last backslash: "casa.bmp" becomes "casa", but "iconos.v2\casa"
  // stays whole because its dot belongs to a folder.
  int punto = nombre.Busca_Ultimo('.');
  int barra = nombre.Busca_Ultimo('\\');
  if (punto > barra && punto >= 0) nombre = nombre.Subcadena(0, punto);
  texto.top = celda.top + 1;
  texto.bottom = celda.bottom - 1;
  dc->Pinta_Texto_Rect(nombre.Cadena(), -1, texto, 8);
  return 1;
}
