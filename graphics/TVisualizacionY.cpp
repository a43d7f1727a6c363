/*
 * Draws the vertical axis and the curves of one field for a set of graph elements. The range is
 * taken from the elements' values or fixed by the caller, and the axis is laid out from it, so it
 * has to be set before the axis is painted. Axis and curves turn values into heights through the
 * same V_Valor, which keeps ticks and points aligned. The functions at the end choose and round
 * time steps for axes that show hours.
 */
#include "graphics/TVisualizacionY.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/utiles/TEnumUnidades.h"
#include "graphics/IDCgraficas.h"
#include "graphics/TColorVariableParams.h"
#include "graphics/TElementoGrafica.h"
#include "graphics/TPanelGraficas.h"

namespace {

// The field whose value colours the points, or -1.
int32_t Campo_Colorear() { return Config_Global ? Config_Global->Campos_Colorear.Valor() : -1; }

// The label font of the graphs at the device's multiplier, rotated when asked.
void Pon_Font_Graficas(TFontIG& font, int multiplicador, bool rotado) {
  LOGFONTW registro{};
  if (Config_Global) {
    registro = Config_Global->Graficas_Fuente.Retorna_Font()->Registro();
  } else {
    TFontIG defecto;
    defecto.Define("Arial", 11, 0);
    registro = defecto.Registro();
  }
  // These angles are in tenths of a degree, so 900 is a quarter turn, with the text running
  // upwards.
  registro.lfEscapement = registro.lfOrientation = rotado ? 900 : 0;
  font.Define_Registro(registro, multiplicador);
}

DString Entero(double valor) {
  DString texto;
  texto.Asigna_Entero(static_cast<int>(valor));
  return texto;
}

// The long name of the field, " [", its unit's name and "]".
DString Titulo_Campo(int32_t campo) {
  DString titulo;
  Catalogo_Campos().Nombre_Campo(campo, titulo, 0);
  titulo += " [";
  titulo += Catalogo_Campos().Nombre_Unidad_Campo(campo);
  titulo += "]";
  return titulo;
}

}  // namespace

TVisualizacionY::TVisualizacionY(int32_t id, TConjuntoElementos& conjunto, TEjeX& eje)
    : campo(id), elementos(conjunto), eje_x(eje) {
  // paso is the multiple the range is rounded to and also the distance between ticks, except on
  // time axes; factor is the height in drawing units of one unit of value.
  switch (id) {
    case 3:
    case 4:
    case 8:
      factor = 20, paso = 1;
      break;
    case 9:
      factor = 15, paso = 15;
      break;
    case 10:
      factor = 40, paso = 1;
      break;
    case 11:
      factor = 70, paso = 10;
      break;
    case 29:
      factor = 70, paso = 1;
      break;
    case 30:
    case 78:
      factor = 30, paso = 10;
      break;
    case 31:
    case 60:
      factor = 40, paso = 1;
      break;
    default:
      factor = 1, paso = 100;
  }
}

void TVisualizacionY::Fija_Rango(double a, double b) {
  minimo = a;
  maximo = b;
  rango = b - a;
}

void TVisualizacionY::Calcula_Rango() {
  minimo = maximo = rango = 0;
  // The first element with values sets both ends, so the initial zeros don't pull the range
  // towards 0.
  bool primero = true;
  for (int i = 0; i < elementos.Numero(); ++i) {
    TElementoGrafica* e = elementos.Elemento(i);
    if (!e) continue;
    double mn = 0, mx = 0;
    // An element without values contributes nothing.
    if (!e->Rango_Campo(campo, mn, mx, 0, -1, -1)) continue;
    if (primero) {
      minimo = mn;
      maximo = mx;
      primero = false;
    } else {
      if (mn < minimo) minimo = mn;
      if (mx > maximo) maximo = mx;
    }
  }
  // The top moves to the next multiple of paso even when it is already on one: with paso 100, 870
  // gives 900 and 900 gives 1000. The range is therefore never empty, and without any values it
  // becomes 0..100.
  maximo = (std::trunc(maximo / paso) + 1) * paso;
  // Truncation goes toward zero, so a negative minimum is first lowered by one step: with paso
  // 100, -30 becomes -130 and then -100.
  if (minimo < 0) minimo -= paso;
  minimo = std::trunc(minimo / paso) * paso;
  Fija_Rango(minimo, maximo);
}

double TVisualizacionY::Ancho_Etiquetas(IDCgraficas& idc, bool compacto) {
  // The widest label is taken to be that of the end farther from zero, measured without its sign.
  // With multiplier 1 and a text of 30 by 12 pixels the width is 8 + 33 = 41, plus 14 for the
  // title when not compact.
  double mayor = std::fabs(minimo) > std::fabs(minimo + rango) ? std::fabs(minimo) : std::fabs(minimo + rango);
  DString texto = Entero(mayor);
  TTamanyoIG t = idc.Retorna_Tamanyo_Texto(texto.Cadena());
  double ancho = std::trunc(8.0 * idc.Multiplicador + 1.1 * t.cx);
  if (!compacto) ancho += std::trunc(1.2 * t.cy);
  return ancho;
}

double TVisualizacionY::Valor_a_Pixel_Y(double valor, IDCgraficas& idc) const {
  return V_Valor(valor) * idc.escala_y + idc.desplazamiento_y;
}

int32_t TVisualizacionY::Pixel_Y_Punto(int elemento, int32_t punto, IDCgraficas& idc) {
  TElementoGrafica* e = elementos.Elemento(elemento);
  TValCampo valor;
  if (e) e->Retorna_Val_Campo_Punto(campo, punto, valor, 0, 0);
  TPuntoIG p;
  // Only the row is returned, so the x given is just 0. Without an element the row is that of a
  // default-constructed value.
  idc.Vector_a_Pixel(vector2D(0, V_Valor(valor.valor)), p);
  return p.y;
}

void TVisualizacionY::Pinta_Eje_Y(IDCgraficas& idc, bool rejilla, double extension_x, bool compacto) {
  const int m = idc.Multiplicador;
  // The margin is divided by the horizontal scale to turn pixels into drawing units, so it keeps
  // its width at any zoom.
  const double x0 = margen_x / idc.escala_x;
  idc.Asigna_Lapiz(TColorIG::Negro(), 1, 0);
  idc.Mueve_A_Vector(vector2D(x0, base));
  // Larger values have smaller drawing heights, so the top of the axis is base minus the scaled
  // range.
  idc.Linea_A_Vector(vector2D(x0, base - rango * factor));

  if (!compacto) {
    DString titulo = Titulo_Campo(campo);
    // Measured with the unrotated font, so t.cx is the length of the title along the axis once it
    // is turned.
    TTamanyoIG t = idc.Retorna_Tamanyo_Texto(titulo.Cadena());
    TPuntoIG eje, medio;
    idc.Vector_a_Pixel(vector2D(x0, base), eje);
    idc.Vector_a_Pixel(vector2D(x0, base - rango * factor / 2), medio);
    int x = eje.x - static_cast<int>(Ancho_Etiquetas(idc, false));
    TFontIG rotado;
    Pon_Font_Graficas(rotado, m, true);
    idc.Asigna_Font(rotado);
    // Rotated text runs upwards from its start, so starting half its length below the middle
    // centres it: middle 200 and length 80 run from 240 to 160.
    idc.Pinta_Texto_XY(x, medio.y + t.cx / 2, titulo.Cadena());
    // Back to the unrotated label font before the rotated one goes.
    idc.Asigna_Font(idc.fuente);
  }

  const bool hora = Catalogo_Campos().Unidad_Campo(campo) == MAGNITUD_HORA;
  double paso_marcas = paso;
  double desde = minimo;
  if (hora) {
    // The step comes from how many labels fit, with 2 pixels between them, and is then raised to a
    // round time. A range of 7200 s over 200 pixels with text 14 high gives n = 12 and 600 s,
    // which Paso_Tiempo raises to 1800.
    int alto_px = static_cast<int>(std::fabs(rango * factor * idc.escala_y));
    int n = alto_px / (idc.alto_texto + 2);
    if (n < 1) n = 1;
    double periodo = 0;
    paso_marcas = rango / n;
    Paso_Tiempo(paso_marcas, periodo);
    TTemps t;
    t.Fija_Segundos_Desde_1970(minimo);
    // Rounding the start makes the ticks fall on round times: with a step of 1800 s, 10:40 starts
    // at 10:00.
    Redondea_Tiempo(t, paso_marcas);
    desde = t.Segundos_Desde_1970();
  }

  bool hay_etiqueta = false;
  int32_t arriba_anterior = 0;
  const double hasta = minimo + rango;
  for (double w = std::trunc(desde); w <= hasta;) {
    TPuntoIG p;
    idc.Vector_a_Pixel(vector2D(x0, V_Valor(w)), p);
    idc.Mueve_A(p.x - 4 * m, p.y);
    idc.Linea_A(p);

    int32_t arriba = p.y - idc.alto_texto / 2;
    // Each tick gets its mark, but a label only when it clears the last one drawn. With text 14
    // high and ticks 10 pixels apart, every second tick is labelled. Time labels skip the test
    // because their step was already chosen from the text height.
    if (!hay_etiqueta || arriba_anterior < 0 || std::abs(arriba - arriba_anterior) > idc.alto_texto || hora) {
      DString texto;
      if (hora) {
        TTemps t;
        t.Fija_Segundos_Desde_1970(w);
        t.Texto_Hora(texto, true, true, true, false);
      } else {
        texto = Entero(w);
      }
      TRectIG r(0, arriba, p.x - 8 * m, arriba + idc.alto_texto);
      idc.Pinta_Texto_Rect(texto.Cadena(), r, plat::kDtRight | plat::kDtSingleLine | plat::kDtNoClip);
      hay_etiqueta = true;
      arriba_anterior = arriba;
    }

    // w is kept whole by the truncations, so the exact comparison works.
    if (rejilla && std::fmod(w, 500.0) == 0) {
      TPuntoIG fin;
      idc.Vector_a_Pixel(vector2D(x0 + extension_x, V_Valor(w)), fin);
      idc.Mueve_A(p);
      idc.Linea_A(fin);
    }
    // A step below one would never leave the value it is at.
    double siguiente = std::trunc(w + paso_marcas);
    w = siguiente > w ? siguiente : w + 1;
  }
}

void TVisualizacionY::Pinta_Serie(int32_t desplazamiento_u, IDCgraficas& idc, int estilo, bool compacto,
                                  bool compartido, const TIntervaloTemps* intervalo) {
  const int32_t colorear = Campo_Colorear();
  const bool varios = elementos.Son_Varios();
  // Each element goes through the same stages: pen and fill, range of points, thinning, names,
  // curve and, if filled, the area down to base.
  for (int k = 0; k < elementos.Numero(); ++k) {
    TElementoGrafica* e = elementos.Elemento(k);
    if (!e) continue;

    // Pen and fill.
    TColorIG color_lapiz = TColorIG::Negro();
    int ancho = 1;
    bool relleno = false;
    TColorIG color_relleno;
    // In a group or in compact mode each element has its own line colour, which field 169 replaces
    // when present, and the highlighted one is drawn thicker. Field 12 overrides all of that.
    if (varios || compacto) {
      color_lapiz = e->Color_Linea();
      TValCampo propio;
      if (e->Retorna_Val_Campo_Global(169, propio, 1, 0)) color_lapiz = TColorIG(static_cast<uint32_t>(propio.valor));
      ancho = e == elementos.resaltado ? 2 : 1;
      if (campo == 12) {
        color_lapiz = TColorIG::Marron();
        ancho = 1;
        relleno = true;
        color_relleno = TColorIG(0x39628Cu);
      }
    } else {
      if (compartido) color_lapiz = color;
      if (estilo == 1) {
        relleno = true;
        color_relleno = TColorIG::Verde_Oscuro();
      }
    }
    // These two styles come last because they replace whatever pen and fill were chosen above.
    if (estilo == 100) {
      relleno = true;
      color_relleno = TColorIG::Azul();
      color_lapiz = TColorIG::Negro();
      ancho = 2;
    } else if (estilo == 3) {
      relleno = true;
      color_relleno = TColorIG(0x39628Cu);
      color_lapiz = TColorIG::Negro();
      ancho = 1;
    }

    // The points taken.
    int32_t n = e->Num_Puntos();
    if (n <= 0) continue;
    int32_t primero = 0, ultimo = n - 1;
    if (intervalo && !intervalo->inicio.Es_Nulo()) {
      primero = e->Indice_Punto_Hora(intervalo->inicio, 1);
      ultimo = e->Indice_Punto_Hora(intervalo->fin, 1);
    }
    // A negative first index or a reversed pair means there is nothing to draw for this element.
    if (primero < 0 || ultimo < primero) continue;
    // Long series are thinned to at most 600 points: 1000 points give s = 3 and 334 taken. The
    // last point is reached only when s divides the span, and names of skipped points are not
    // shown.
    int32_t s = (ultimo - primero) / 300;
    if (s < 1) s = 1;

    TColorVariableParams* escala = colorear >= 0 ? e->Colores_Por_Valor() : nullptr;
    const int32_t capacidad = (ultimo - primero) / s + 1;
    // The spare room takes the two points that close the filled area without reallocating.
    std::vector<vector2D> puntos;
    puntos.reserve(static_cast<size_t>(capacidad) + 10);
    std::vector<TColorIG> colores;
    if (escala) colores.reserve(static_cast<size_t>(capacidad) + 10);

    // Right end of the last name written; the lowest integer lets the first name through.
    int32_t limite_nombres = std::numeric_limits<int32_t>::min();
    // The first point has none before it and takes the colour of its own value; later ones use the
    // point taken before, s indices back.
    int32_t anterior = primero;
    for (int32_t i = primero; i <= ultimo; i += s) {
      int32_t tramo = 0, indice = i;
      e->Tramo_De_Punto(i, tramo, indice);
      double u = desplazamiento_u + eje_x.X_Punto(k, tramo, indice);
      TValCampo valor;
      e->Val_Campo_Punto_Tramo(campo, tramo, indice, valor, 0, 0);
      vector2D punto(u, V_Valor(valor.valor));
      puntos.push_back(punto);

      if (escala) {
        // Each point takes the colour of the value at the point before it.
        TValCampo v;
        TColorIG c = TColorIG::Negro();
        if (e->Retorna_Val_Campo_Punto(colorear, anterior, v, 0, 0)) c = escala->Retorna_Color(v.valor);
        colores.push_back(c);
      }
      anterior = i;

      const char* nombre = e->Nombre_Punto(tramo, indice);
      if (nombre && *nombre) {
        TPuntoIG p;
        idc.Vector_a_Pixel(punto, p);
        // Names that would start over the previous one are dropped: one at x = 100 and 40 wide
        // sets the limit to 144, so the next needs a point at 145 or beyond.
        if (p.x > limite_nombres) {
          int32_t medio = idc.alto_texto / 2;
          idc.Asigna_Lapiz(TColorIG::Negro(), 1, 0);
          idc.Mueve_A(p.x, p.y - 5);
          idc.Linea_A(p.x, medio);
          idc.Linea_A(p.x + 3, medio);
          idc.Asigna_Color_Fondo(TColorIG::Blanco());
          idc.Asigna_Modo_Fondo(plat::kOpaque);
          idc.Pinta_Texto_XY(p.x + 4, 1, nombre);
          idc.Asigna_Modo_Fondo(plat::kTransparent);
          limite_nombres = p.x + 4 + idc.Retorna_Tamanyo_Texto(nombre).cx;
        }
      }
    }
    if (puntos.empty()) continue;

    idc.Asigna_Lapiz(color_lapiz, ancho, 0);
    if (relleno) idc.Asigna_Brocha(color_relleno);
    idc.Pinta_Polilinea_Vector(puntos.data(), static_cast<int>(puntos.size()), escala ? colores.data() : nullptr,
                               ancho);
    if (relleno) {
      double u_primero = puntos.front().x, u_ultimo = puntos.back().x;
      // The base is added from last to first so that the outline returns under the curve; in the
      // other order its sides would cross.
      puntos.push_back(vector2D(u_ultimo, base));
      puntos.push_back(vector2D(u_primero, base));
      idc.Pinta_Poligono_Vector(puntos.data(), static_cast<int>(puntos.size()));
    }
  }
}

// ---- time steps

void Paso_Tiempo(double& paso, double& periodo) {
  // Replaces the step by the next round one. A value equal to a bound moves up: 59 gives 60, but
  // 60 gives 300. The last branch leaves periodo as it was, so the caller must initialise it.
  const double s = paso;
  if (s < 1) {
    paso = 1, periodo = 60;
  } else if (s < 5) {
    paso = 5, periodo = 60;
  } else if (s < 60) {
    paso = 60, periodo = 3600;
  } else if (s < 300) {
    paso = 300, periodo = 3600;
  } else if (s < 600) {
    paso = 600, periodo = 3600;
  } else if (s < 1800) {
    paso = 1800, periodo = 86400;
  } else if (s < 3600) {
    paso = 3600, periodo = 86400;
  } else if (s < 86400) {
    paso = 86400, periodo = 0;
  } else if (s < 2592000) {
    paso = 2592000, periodo = 0;
  } else {
    paso = 31536000;
  }
}

void Redondea_Tiempo(TTemps& t, double s) {
  // Clears the fields finer than the step, always rounding down within the year: a step of 300
  // turns 10:43:20 into 10:40:00, and one of 86400 goes to midnight.
  if (s > 5184000) {
    t.dia = 1, t.mes = 1, t.hora = 0, t.minuto = 0, t.segundos = 0;
    return;
  }
  if (s > 172800) {
    t.dia = 1, t.hora = 0, t.minuto = 0, t.segundos = 0;
  } else if (s > 7200) {
    t.hora = 0, t.minuto = 0, t.segundos = 0;
  } else if (s > 600) {
    t.minuto = 0, t.segundos = 0;
  } else if (s > 120) {
    t.segundos = 0;
    t.minuto = t.minuto / 5 * 5;
  } else if (s > 30) {
    t.segundos = 0;
  } else if (s > 2) {
    // Down to a multiple of five: 43 seconds give 8.6, cut to 8, and so 40.
    t.segundos = static_cast<float>(std::trunc(t.segundos * 0.2) * 5);
  }
  t.segundos = std::trunc(t.segundos);
}

int32_t Horas_Enteras(double s) {
  // The half added is half a second, not half an hour, so it only absorbs small errors: 3599.6
  // gives 1, and 5400 also gives 1. Negative values mirror this.
  return static_cast<int32_t>(s > 0 ? (s + 0.5) / 3600 : (s - 0.5) / 3600);
}

// A year counts as 365 days, the same length as the longest step of Paso_Tiempo.
void Anyos_a_Segundos(double anyos, double& segundos) { segundos = anyos * 31536000; }
