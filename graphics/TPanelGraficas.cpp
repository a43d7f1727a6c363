/*
 * Lays out and paints graphs of track or route fields over a common horizontal axis of time,
 * distance or another field. Inicializa picks the axis and creates the series. Pinta then measures
 * text and ranges, places the series stacked or overlaid, derives the scales from the space left,
 * and draws curves before axes. TEjeX turns points into offsets from the axis start, and
 * desplazamiento_x moves those past the left margin. The conversions between pixels and times,
 * distances or values reuse the scales and offsets that the last Pinta left, so they need a
 * completed Pinta first.
 */
#include "graphics/TPanelGraficas.h"

#include <cmath>
#include <cstdlib>

#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "graphics/IDCgraficas.h"
#include "graphics/TElementoGrafica.h"

namespace {

// Settings, with their defaults while no configuration object exists.
bool Autosize() { return Config_Global ? Config_Global->Graficas_Autosize.Valor() : true; }
int32_t Estilo_Graficas() { return Config_Global ? Config_Global->Graficas_Estilo.Valor() : 0; }
bool Pinta_Altitud_Terreno() {
  return Config_Global ? Config_Global->Tracks_Draw_LandAltitude_Graph.Valor() : true;
}

// The cast drops the fraction, so 12.9 is written as 12.
DString Entero(double valor) {
  DString texto;
  texto.Asigna_Entero(static_cast<int>(valor));
  return texto;
}

}  // namespace

// ---- horizontal axis

int TEjeX::Calcula(const TIntervaloTemps* recorte) {
  // Sets the start and length of the axis, which X_Punto and the tick drawing subtract or add, so
  // it must run before them. It returns 0 when there is nothing to measure, and Pinta then stops
  // before drawing.
  corto = true;
  if (conjunto.lista && conjunto.lista->Numero() == 0) return 0;
  extension = 0;
  switch (tipo_x) {
    case 2: {
      TElementoGrafica* e = conjunto.Elemento(0);
      if (!e) return 0;
      double minimo = 0, maximo = 0;
      e->Rango_Campo(campo_x, minimo, maximo, 0, -1, -1);
      extension = maximo - minimo;
      // The axis starts at the smallest value, where the first point lies.
      origen = minimo;
      return 1;
    }
    case 0: {
      inicio = TTempsUTC();
      fin = TTempsUTC();
      // The axis covers the union of the elements' time spans. The first usable element sets both
      // ends, because the null times they start with would otherwise win the comparison for the
      // earliest start.
      bool primero = true;
      for (int i = 0; i < conjunto.Numero(); ++i) {
        TElementoGrafica* e = conjunto.Elemento(i);
        if (!e || e->Num_Puntos() < 1 || e->Sin_Horas()) continue;
        TTempsUTC a, b;
        e->Hora_Punto(a, 0);
        e->Hora_Punto(b, e->Num_Puntos() - 1);
        if (primero) {
          inicio = a;
          fin = b;
          primero = false;
        } else {
          if (a < inicio) inicio = a;
          if (b > fin) fin = b;
        }
      }
      extension = (fin - inicio).segundos;
      if (Horas_Enteras(extension) > 10) corto = false;
      return 1;
    }
    case 1: {
      TElementoGrafica* e = conjunto.Elemento(0);
      if (!e) return 0;
      extension = e->Distancia_Total();
      origen = 0;
      // The clip is given in times but the axis runs in metres, so both ends are looked up as
      // points. The argument 1 yields the nearest end point for times outside the track instead of
      // -1. If those points lie at 3000 m and 8000 m, origen is 3000 and extension 5000, and a
      // point at 4500 m gets the offset 1500.
      if (recorte && !recorte->inicio.Es_Nulo()) {
        int32_t i0 = e->Indice_Punto_Hora(recorte->inicio, 1);
        int32_t i1 = e->Indice_Punto_Hora(recorte->fin, 1);
        origen = e->Distancia_Punto(i0);
        extension = e->Distancia_Punto(i1) - origen;
      }
      return 1;
    }
    default:
      return 1;
  }
}

double TEjeX::Segundos_Desde_Inicio(const TTemps& t) const {
  // On a distance or field axis, or without a start time, each time maps to 0, the left end of the
  // axis.
  if (inicio.Es_Nulo() || tipo_x != 0) return 0;
  return (t - inicio).segundos;
}

// Inverse of Segundos_Desde_Inicio on a time axis; u is not limited to the axis, so a position
// outside it gives a time before inicio or after fin.
TTempsUTC TEjeX::Tiempo_En(double u) const {
  TTempsUTC t(inicio);
  t += u;
  return t;
}

// The offset is in the axis's own unit: seconds, metres or field units. Both overloads must treat
// the three axis types alike, or the same point would land in two places depending on how it is
// named.
double TEjeX::X_Punto(int elemento, int32_t punto) {
  TElementoGrafica* e = conjunto.Elemento(elemento);
  if (!e) return 0;
  switch (tipo_x) {
    case 2: {
      TValCampo v;
      e->Retorna_Val_Campo_Punto(campo_x, punto, v, 0, 0);
      return v.valor - origen;
    }
    case 0: {
      TTempsUTC t;
      e->Hora_Punto(t, punto);
      return Segundos_Desde_Inicio(t);
    }
    case 1:
      return e->Distancia_Punto(punto) - origen;
    default:
      return 0;
  }
}

double TEjeX::X_Punto(int elemento, int32_t tramo, int32_t indice) {
  TElementoGrafica* e = conjunto.Elemento(elemento);
  if (!e) return 0;
  switch (tipo_x) {
    case 2: {
      TValCampo v;
      e->Val_Campo_Punto_Tramo(campo_x, tramo, indice, v, 0, 0);
      return v.valor - origen;
    }
    case 0: {
      TTempsUTC t;
      e->Hora_Punto_Tramo(t, tramo, indice);
      return Segundos_Desde_Inicio(t);
    }
    case 1:
      return e->Distancia_Punto_Tramo(tramo, indice) - origen;
    default:
      return 0;
  }
}

// ---- panel

TPanelGraficas::TPanelGraficas(TElementoGrafica* elemento, const TIntervaloTemps* resaltado, bool compacto_)
    : compacto(compacto_),
      interfaz(std::make_unique<IDCgraficas>()),
      conjunto(elemento),
      intervalo_resaltado(resaltado),
      series(5, 5, true),
      eje_x(tipo_x, campo_x, conjunto) {
  Construye(elemento && elemento->Tipo_Elemento() == 1);
}

TPanelGraficas::TPanelGraficas(VectorI<TElementoGrafica>* lista, const TIntervaloTemps* resaltado, bool compacto_)
    : compacto(compacto_),
      interfaz(std::make_unique<IDCgraficas>()),
      conjunto(lista),
      intervalo_resaltado(resaltado),
      series(5, 5, true),
      eje_x(tipo_x, campo_x, conjunto) {
  Construye(false);
}

void TPanelGraficas::Construye(bool es_ruta) {
  autoajuste = compacto || Autosize();
  // The value -1 marks the style as not chosen yet; the first Pinta replaces it, from the settings
  // or with 0 for a compact panel.
  estilo = -1;
  margen_derecho = 6.0;
  Inicializa(es_ruta, compacto, nullptr, nullptr);
}

TPanelGraficas::~TPanelGraficas() { series.Vacia(true); }

// A non-null x makes the axis a field axis, while a null one gives distance for a route and the
// configured type for tracks. The series come from campos, else from the configured list, else, in
// a compact panel, from field 6 alone on a shared vertical axis.
void TPanelGraficas::Inicializa(bool es_ruta, bool compacto_, VectorP<TDatosCampo>* campos, const int32_t* x) {
  eje_compartido = false;
  desplazamiento_x = 0;
  if (!x) {
    if (es_ruta) {
      tipo_x = 1;
    } else if (Config_Global) {
      // A negative setting counts as unset; it is replaced by 1, the distance axis, in the
      // configuration itself, so later panels read the same value.
      if (Config_Global->Graficas_ParamX_Graficas.Valor() < 0) Config_Global->Graficas_ParamX_Graficas.Asigna(1);
      tipo_x = Config_Global->Graficas_ParamX_Graficas.Valor();
    } else {
      tipo_x = 1;
    }
    campo_x = 35;
  } else {
    tipo_x = 2;
    campo_x = *x;
  }

  if (campos) {
    Asigna_Campos(*campos);
  } else if (!compacto_) {
    TListaCampos lista;
    DString texto = Config_Global ? Config_Global->Campos_Graficas.Valor() : DString("6,");
    Catalogo_Campos().Texto_a_Campos(lista, texto);
    Asigna_Campos(lista);
  } else {
    eje_compartido = true;
    series.Vacia(true);
    series.Anyade(new TVisualizacionY(6, conjunto, eje_x));
  }
}

// Replaces the whole set of series. Only the field ids are read from the list, so Inicializa can
// pass a local one; empty slots are skipped, and each series takes the next palette colour.
void TPanelGraficas::Asigna_Campos(VectorP<TDatosCampo>& campos) {
  series.Vacia(true);
  for (int i = 0; i < campos.Numero(); ++i) {
    if (!campos.Existe(i)) continue;
    auto* serie = new TVisualizacionY(campos[i].id, conjunto, eje_x);
    serie->color = TColorIG::Siguiente_De_Paleta();
    series.Anyade(serie);
  }
}

bool TPanelGraficas::Mismas_Unidades() {
  // A single series has nothing to be merged with, so the answer is false and it keeps its own
  // range.
  if (series.Numero() < 2) return false;
  int32_t unidad = Catalogo_Campos().Unidad_Campo(series[0].campo);
  for (int i = 1; i < series.Numero(); ++i)
    if (Catalogo_Campos().Unidad_Campo(series[i].campo) != unidad) return false;
  return true;
}

// The order of the steps matters: the font fixes the text height and label widths, these fix the
// margins, the margins fix the scales, and only then can pixel distances be converted into graph
// units.
void TPanelGraficas::Pinta() {
  const int n = series.Numero();
  if (n == 0) return;
  IDCgraficas& idc = *interfaz;

  if (!compacto) {
    LOGFONTW registro{};
    if (Config_Global) {
      registro = Config_Global->Graficas_Fuente.Retorna_Font()->Registro();
    } else {
      TFontIG defecto;
      defecto.Define("Arial", 11, 0);
      registro = defecto.Registro();
    }
    idc.fuente.Define_Registro(registro, idc.Multiplicador);
    idc.Asigna_Font(idc.fuente);
    if (estilo == -1) estilo = Estilo_Graficas();
  } else if (estilo == -1) {
    estilo = 0;
  }

  idc.escala_y = idc.escala_x = 1;
  idc.alto_texto = idc.Retorna_Tamanyo_Texto("W").cy;

  for (int i = 0; i < n; ++i) series[i].Calcula_Rango();

  bool unificados = false;
  // Comparable overlaid series get one common range, so that equal values lie at equal heights:
  // 200 to 900 and 450 to 1300 both become 200 to 1300.
  if (eje_compartido && Mismas_Unidades()) {
    double minimo = series[0].minimo, maximo = series[0].maximo;
    for (int i = 1; i < n; ++i) {
      if (series[i].minimo < minimo) minimo = series[i].minimo;
      if (series[i].maximo > maximo) maximo = series[i].maximo;
    }
    for (int i = 0; i < n; ++i) series[i].Fija_Rango(minimo, maximo);
    unificados = true;
  }

  // The top margin leaves room for half a text line above the highest label. With a text height of
  // 15 it is 7 + 2 = 9, and 26 with the extra line.
  double mt = std::trunc(idc.alto_texto / 2.0) + 2;
  if (linea_extra) mt += idc.alto_texto + 2;
  margen_izquierdo = 4.0;

  double total = 0;
  if (!eje_compartido) {
    double suma = 0;
    for (int i = 0; i < n; ++i) {
      double w = series[i].Ancho_Etiquetas(idc, compacto);
      if (w > margen_izquierdo) margen_izquierdo = w;
      suma += series[i].factor * series[i].rango;
    }
    // Autofit gives the stacked series equal heights by scaling each factor to the mean. Heights
    // of 300 and 100 have the mean 200, so the factors change by 2/3 and 2 and the bases become
    // 200 and 400. A series of height 0 is left alone, as it would divide by zero.
    const double media = suma / n;
    for (int i = 0; i < n; ++i) {
      TVisualizacionY& s = series[i];
      double h = s.factor * s.rango;
      if (autoajuste && h != 0) {
        s.factor = s.factor * media / h;
        h = s.rango * s.factor;
      }
      total += h;
      s.margen_x = margen_izquierdo;
      s.base = total;
    }
  } else {
    // Overlaid series share the base of the tallest one, so their lower edges coincide. Each adds
    // its own label column to the left: widths of 30 and 25 put the margins at 34 and 59. With a
    // unified range one column serves them all.
    double alto = 0;
    for (int i = 0; i < n; ++i) {
      double h = std::trunc(series[i].rango * series[i].factor);
      if (h > alto) alto = h;
    }
    for (int i = 0; i < n; ++i) {
      if (!unificados || i == 0) margen_izquierdo += series[i].Ancho_Etiquetas(idc, compacto);
      series[i].margen_x = margen_izquierdo;
      series[i].base = alto;
    }
    total = alto;
  }

  // The band below a graph holds the tick labels, and in a full panel also the axis title, hence
  // the doubling. A text height of 15 gives 18.5, doubled 37 pixels; stacked graphs need one band
  // each, so three take 111.
  double mb = 1.1 * idc.alto_texto + 2;
  if (!compacto) mb *= 2;
  double margenes = std::trunc(mb);
  if (!eje_compartido) margenes *= n;

  if (!eje_x.Calcula(intervalo_recorte)) return;
  const double extension = eje_x.Extension();
  if (!autoajuste) {
    idc.escala_x = idc.escala_y = idc.escala_fija;
  } else {
    TRectIG r = idc.Retorna_Rect();
    // The minimum of 10 pixels keeps the scales positive in a tiny window. The floor for total and
    // the + 1 on the extension prevent a division by zero for flat series and single points. With
    // 354 pixels free and a total of 708, escala_y is 0.5.
    double libre_alto = r.Alto() - (margenes + mt);
    if (libre_alto < 10) libre_alto = 10;
    if (std::fabs(total) < 1e-5) total = 0.001;
    idc.escala_y = libre_alto / total;
    double libre_ancho = r.Ancho() - margen_izquierdo - margen_derecho;
    if (libre_ancho < 10) libre_ancho = 10;
    idc.escala_x = libre_ancho / (extension + 1);
  }
  // The margin is known in pixels but the drawing works in axis units: 60 pixels at 0.5 pixels per
  // unit are 120 units.
  desplazamiento_x = margen_izquierdo / idc.escala_x;
  idc.desplazamiento_y = mt;
  // Makes room for the label bands of the graphs above, converted from pixels to graph units,
  // which is possible only now that escala_y is known. With a band of 37 pixels and a scale of 0.5
  // the second graph moves down by 74.
  if (!eje_compartido)
    for (int i = 0; i < n; ++i) series[i].base += std::trunc(i / idc.escala_y * mb);

  conjunto.resaltado = elemento_resaltado;
  const bool varios = conjunto.Son_Varios();
  for (int i = 0; i < n; ++i) {
    // Field 12 is left out when the terrain setting is off or several elements are plotted, but
    // its place in the layout and its axis remain.
    if (series[i].campo == 12 && (!Pinta_Altitud_Terreno() || varios)) continue;
    series[i].Pinta_Serie(static_cast<int32_t>(std::trunc(desplazamiento_x)), idc, estilo, compacto,
                          eje_compartido, nullptr);
  }
  Pinta_Ejes(mb, extension, mt);
  conjunto.resaltado = nullptr;

  // The highlighted interval is drawn in a second pass with style 100, after the curves and axes,
  // so that it lies on top of them.
  if (intervalo_resaltado && !intervalo_resaltado->inicio.Es_Nulo())
    for (int i = 0; i < n; ++i)
      series[i].Pinta_Serie(static_cast<int32_t>(std::trunc(desplazamiento_x)), idc, 100, compacto,
                            eje_compartido, intervalo_resaltado);
}

void TPanelGraficas::Pinta_Ejes(double mb, double extension, double mt) {
  IDCgraficas& idc = *interfaz;
  idc.Asigna_Modo_Fondo(plat::kTransparent);
  const int n = series.Numero();
  // Overlaid series would each bring their own grid, so the flag is set only when a graph has its
  // area to itself.
  const bool rejilla = n == 1 || !eje_compartido;
  for (int k = 0; k < n; ++k) {
    series[k].Pinta_Eje_Y(idc, rejilla, margen_izquierdo + extension, compacto);
    // Stacked graphs get a horizontal axis each; overlaid ones share a base, so it is drawn once,
    // with the last series. From the second stacked graph on, the grid lines begin below the label
    // band of the graph above.
    if (!eje_compartido || k == n - 1) {
      double v = std::trunc(series[k].base);
      int32_t arriba = (k == 0 || eje_compartido)
                           ? static_cast<int32_t>(std::trunc(mt))
                           : static_cast<int32_t>(std::trunc(series[k - 1].base + mb / idc.escala_y));
      Pinta_Eje_X(vector2D(desplazamiento_x, v), vector2D(desplazamiento_x + extension, v), arriba);
    }
  }
}

void TPanelGraficas::Pinta_Eje_X(const vector2D& s, const vector2D& f, int32_t arriba) {
  IDCgraficas& idc = *interfaz;
  const int m = idc.Multiplicador;
  idc.Asigna_Lapiz(TColorIG::Negro(), 1, 0);
  idc.Mueve_A_Vector(s);
  idc.Linea_A_Vector(f);
  TPuntoIG ps, pf;
  idc.Vector_a_Pixel(s, ps);
  idc.Vector_a_Pixel(f, pf);
  const int32_t ancho_px = pf.x - ps.x;
  const int32_t y_etiquetas = ps.y + 3 * m;
  const int32_t y_marcas = ps.y + 2 * m;

  if (tipo_x == 0) {
    double paso = (eje_x.fin - eje_x.inicio).segundos;
    // Aims at one tick for every 32 pixels: two hours across 640 pixels give 20 ticks and a raw
    // step of 360 seconds. The test against 1 avoids a division by zero on a very narrow axis.
    int32_t marcas = ancho_px / 32;
    paso /= marcas > 1 ? marcas : 1;
    double periodo = 0;
    Paso_Tiempo(paso, periodo);
    TTempsUTC t(eje_x.inicio);
    Redondea_Tiempo(t, paso);
    while (t < eje_x.fin) {
      // The rounded starting time may lie before the axis start; such ticks are passed over
      // without drawing.
      if (!(t < eje_x.inicio)) {
        double u = s.x + eje_x.Segundos_Desde_Inicio(t);
        TPuntoIG p;
        idc.Vector_a_Pixel(vector2D(u, s.y), p);
        idc.Asigna_Lapiz(TColorIG::Negro(), 1, 0);
        idc.Mueve_A(p);
        idc.Linea_A(p.x, y_marcas);
        TTemps local(t);
        // Ticks advance in universal time, but labels and major marks follow the local clock. An
        // offset of -3600, for instance, turns 12:00 into 13:00.
        local -= Segundos_Zona_Horaria;
        // The test on periodo comes first because Es_Marca_Principal divides by it.
        const bool principal = periodo > 0 && Es_Marca_Principal(local, periodo);
        DString texto;
        if (principal)
          Texto_Marca_Tiempo(local, texto, periodo, true);
        else
          Texto_Marca_Tiempo(local, texto, paso, false);
        idc.Pinta_Texto_XY(p.x, y_etiquetas, texto.Cadena());
        // The grid line: dashed at a major tick.
        TPuntoIG alto;
        idc.Vector_a_Pixel(vector2D(u, arriba), alto);
        idc.Asigna_Lapiz(TColorIG::Negro(), 1, principal ? 1 : 0);
        idc.Mueve_A(p);
        idc.Linea_A(alto);
      }
      t += paso;
    }
  } else {
    const int32_t tipo_unidad = tipo_x == 1 ? MAGNITUD_DISTANCIA : Catalogo_Campos().Unidad_Campo(campo_x);
    const double extension = f.x - s.x;
    const double c = TUnidades::A_Unidad_Usuario(1, tipo_unidad);
    DString mayor = Entero(TUnidades::A_Unidad_Usuario(extension, tipo_unidad));
    int32_t w = idc.Retorna_Tamanyo_Texto(mayor.Cadena()).cx;
    // The widest label, that of the full length, limits the number of ticks: 600 pixels and a
    // width of 20 allow 28.
    int32_t marcas = ancho_px / (w + 1);
    double paso = extension / (marcas > 1 ? marcas : 1);
    // The step is at least one user unit, since labels are whole numbers and would repeat
    // otherwise. With kilometres c is 0.001: 12000 m in 28 parts is about 429 m, so the step
    // becomes 1000 m, while 120000 m gives about 4286 m, rounded up to 5000.
    if (1 / c < paso)
      paso = Paso_Redondo(paso);
    else
      paso = 1 / c;
    const double origen = eje_x.origen;
    if (paso > 0 && std::isfinite(paso)) {
      // The first multiple of the step at or after the origin.
      double k = origen > 0 ? std::ceil(origen / paso) : 0;
      for (double d = k * paso; d < origen + extension; d = ++k * paso) {
        if (d - origen < 0) continue;
        TPuntoIG p;
        idc.Vector_a_Pixel(vector2D(s.x + d - origen, s.y), p);
        idc.Mueve_A(p);
        idc.Linea_A(p.x, y_marcas);
        idc.Pinta_Texto_XY(p.x, y_etiquetas, Entero(d * c).Cadena());
      }
    }
  }

  if (!compacto) {
    DString titulo;
    if (tipo_x == 0) {
      titulo = Idioma_Vuelos.Texto(113);
    } else if (tipo_x == 1) {
      titulo = Idioma_GPS.Texto(7);
      titulo += " [";
      titulo += TUnidades::Nombre_Unidad_Usuario(MAGNITUD_DISTANCIA);
      titulo += "]";
    } else {
      Catalogo_Campos().Nombre_Campo(campo_x, titulo, 0);
      titulo += " [";
      titulo += Catalogo_Campos().Nombre_Unidad_Campo(campo_x);
      titulo += "]";
    }
    TPuntoIG medio;
    idc.Vector_a_Pixel(vector2D((s.x + f.x) / 2, s.y), medio);
    int32_t ancho_titulo = idc.Retorna_Tamanyo_Texto(titulo.Cadena()).cx;
    // One row below the labels, so that it does not touch them.
    idc.Pinta_Texto_XY(medio.x - ancho_titulo / 2, y_etiquetas + idc.alto_texto + 1, titulo.Cadena());
  }
  // Leaves a solid black pen selected, since the last grid line may have used the dashed one.
  idc.Asigna_Lapiz(TColorIG::Negro(), 1, 0);
}

int32_t TPanelGraficas::Tiempo_a_Pixel(const TTemps& t) {
  TPuntoIG p;
  interfaz->Vector_a_Pixel(vector2D(desplazamiento_x + eje_x.Segundos_Desde_Inicio(t), 0), p);
  return p.x;
}

// The distance is measured from the start of the track, so origen is taken off to allow for a
// clipped axis.
double TPanelGraficas::Distancia_a_Pixel(double distancia) {
  vector2D p;
  interfaz->Vector_a_Pantalla(vector2D(desplazamiento_x + distancia - eje_x.origen, 0), p);
  return p.x;
}

double TPanelGraficas::Valor_a_Pixel_Y(double valor) {
  return series.Numero() > 0 ? series[0].Valor_a_Pixel_Y(valor, *interfaz) : 0;
}

// On a distance axis the answer is the time of the first point at or beyond the position, or of
// the last point: with points at 0, 400 and 900 m, 500 m gives the third. On a field axis, or
// without points, t keeps its value.
void TPanelGraficas::Pixel_a_Tiempo(int32_t x, TTemps& t) {
  vector2D v;
  interfaz->Pixel_a_Vector(TPuntoIG(x, 0), v);
  const double u = v.x - desplazamiento_x;
  if (tipo_x == 0) {
    t = eje_x.Tiempo_En(u);
  } else if (tipo_x == 1) {
    TElementoGrafica* e = conjunto.Elemento(0);
    if (!e) return;
    const double d = eje_x.origen + u;
    int32_t i = 0;
    const int32_t ultimo = e->Num_Puntos() - 1;
    if (d > 0)
      while (i < ultimo && e->Distancia_Punto(i) < d) ++i;
    if (e->Existe_Punto(i)) {
      TTempsUTC hora;
      e->Hora_Punto(hora, i);
      t = hora;
    }
  }
}

// Picks the element whose curve in the first series passes nearest to row y at time t. The
// argument 0 makes tracks that do not cover t answer -1, so they are skipped. On a tie the earlier
// element stays; -1 means that none qualifies.
int TPanelGraficas::Elemento_Mas_Cercano(const TTemps& t, int32_t y) {
  if (series.Numero() == 0) return -1;
  int mejor = -1;
  int32_t distancia = 0;
  for (int k = 0; k < conjunto.Numero(); ++k) {
    TElementoGrafica* e = conjunto.Elemento(k);
    if (!e) continue;
    int32_t punto = e->Indice_Punto_Hora(t, 0);
    if (punto < 0) continue;
    int32_t d = std::abs(series[0].Pixel_Y_Punto(k, punto, *interfaz) - y);
    if (mejor < 0 || d < distancia) {
      mejor = k;
      distancia = d;
    }
  }
  return mejor;
}

// ---- helpers

double Paso_Redondo(double paso) {
  // Rounds up to 1, 2 or 5 times a power of ten, and never below 1: 37 has p = 10 and r = 3.7 and
  // gives 50, while 700 gives 1000. The extra 0.001 keeps a step that is already round, such as
  // 200, from jumping to the next one on a rounding error.
  if (paso < 1) return 1;
  const double p = static_cast<double>(static_cast<int64_t>(std::pow(10.0, std::trunc(std::log10(paso)))));
  const double r = paso / p;
  if (r < 1.001) return p;
  if (r < 2.001) return 2 * p;
  if (r < 5.001) return 5 * p;
  return 10 * p;
}

// The longer the period in seconds, the coarser the label: above 60 days the year, above 2 days
// month and year, above 2 hours the date, above 10 minutes the hour, above 30 seconds the minute,
// otherwise the seconds. A period of 3600 at 14:00 gives 14, or 14h with the unit, which only
// hours and minutes have.
void Texto_Marca_Tiempo(const TTemps& t, DString& texto, double periodo, bool con_unidad) {
  texto = "";
  if (periodo > 5184000) {
    texto += static_cast<int>(t.anyo);
  } else if (periodo > 172800) {
    texto += static_cast<int>(t.mes);
    texto += "-";
    texto += static_cast<int>(t.anyo);
  } else if (periodo > 7200) {
    t.Texto_Fecha_Corta(texto, "-");
  } else if (periodo > 600) {
    texto += static_cast<int>(t.hora);
    if (con_unidad) texto += "h";
  } else if (periodo > 30) {
    texto += static_cast<int>(t.minuto);
    if (con_unidad) texto += "m";
  } else {
    texto += static_cast<int>(t.segundos);
  }
}

// Tells whether the time of day is a whole multiple of the period, which must be above 0. With
// 3600, 15:00 is 54000 / 3600 = 15 and counts, while 14:30 gives 14.5 and does not. Midnight, and
// periods of a day or more, answer false.
bool Es_Marca_Principal(const TTemps& t, double periodo) {
  if (periodo >= 86400) return false;
  const double d = t.hora * 3600.0 + t.minuto * 60.0 + t.segundos;
  if (d < 1) return false;
  const double q = d / periodo;
  return q - std::floor(q) < 0.0001;
}
