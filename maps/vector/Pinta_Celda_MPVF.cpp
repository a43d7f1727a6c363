// Drawing a decoded cell into a map view: polygons with their brush (or
// blended at their style's opacity), polylines with the special line
// styles, the two-pass road styles 6 and 7, point symbols with their names,
// and the cell's labels.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "base/ajustes/TConfig.h"
#include "elements/TBibliotecaSimbolos.h"
#include "graphics/Aritmetica_Raster.h"
#include "graphics/IDC.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/Simbolos.h"
#include "maps/vector/TCapaPolilineas.h"
#include "maps/vector/TDibVect.h"
#include "maps/vector/Tramos_Visibles.h"

namespace {

// Bit of Rutas/Params_Shortest_Route that shows marked objects in magenta.
constexpr int32_t kBitMarcados = 64;
// Radius of the circle around a highlighted point, pixels.
constexpr int kRadioResalte = 15;
// Packed points reach the integer transform only inside this bound.
constexpr int32_t kLimiteGrid = 4096;

bool Muestra_POIs() { return Config_Global ? Config_Global->Mapa_ShowPOIs_on_Map.Valor() : true; }
bool Marcados_En_Magenta() {
  return Config_Global && (Config_Global->Rutas_Params_Shortest_Route.Valor() & kBitMarcados) != 0;
}

bool Es_Rojo(TColorIG c) { return (c.Valor() & 0xFFFFFF) == TColorIG::Rojo().Valor(); }

// What one drawing of a cell needs besides the cell.
struct TContextoDibujo {
  IDC_LurmaGPS& v;
  const TDibVect& d;
  int pasada;
  int modo;
  int pagina;
  bool perspectiva;
  bool empaquetada;
  int ancho, alto;         // of the view
  double escala_fila_0;    // the view's local scale at row 0
  bool muestra_pois;
  bool marcados_magenta;
  bool font_elegida = false;
};

// The style values an object is drawn with.
struct TValoresEstilo {
  TColorIG linea = TColorIG::Negro();
  TColorIG relleno = TColorIG::Blanco();
  int estilo_linea = 0;
  double ancho = -1;  // plane units; below 0 none
  int ancho_minimo = 1;
};

TValoresEstilo Valores(const TCapaPolilineas* e) {
  TValoresEstilo s;
  if (!e) return s;
  s.linea = e->Color_Linea;
  s.relleno = e->Color_Relleno;
  s.estilo_linea = e->Estilo_Linea;
  s.ancho = e->Ancho;
  s.ancho_minimo = e->Ancho_Minimo;
  return s;
}

// Maps the object's points into the view's point buffer (n + 1 entries, so
// a polygon can be closed) with their mapping flags in the byte buffer.
TPuntoIG* Mapea(TContextoDibujo& c, const TObjetoVect& o, uint8_t*& flags) {
  const int n = o.Num_Puntos();
  TPuntoIG* p = c.v.Retorna_Buffer_Puntos(n + 1);
  flags = c.v.Retorna_Buffer_Bytes(n + 1);
  if (!p || !flags) return nullptr;
  const int32_t primero = o.primer_punto;
  if (c.empaquetada) {
    for (int i = 0; i < n; ++i) {
      const int k = primero + i;
      flags[i] = c.v.MundoI_a_Pixel(TPuntoIG(c.d.Grid_X(k), c.d.Grid_Y(k)), p[i], kLimiteGrid) ? 1 : 0;
    }
  } else {
    const float* f = c.d.puntos_float.data() + 2 * size_t(primero);
    for (int i = 0; i < n; ++i) flags[i] = c.v.MundoF_a_Pixel(f[2 * i], f[2 * i + 1], p[i]) ? 1 : 0;
  }
  return p;
}

// The local scale at a screen row, in pixels per plane unit.
double Escala_Fila(IDC_LurmaGPS& v, int32_t y) { return v.Retorna_Escala_Real(static_cast<double>(y)); }

void Selecciona_Font_Nombres(TContextoDibujo& c) {
  if (c.font_elegida) return;
  c.v.Asigna_Font_Estandar(2);
  c.font_elegida = true;
}

// A polyline: the whole of it through the rasteriser, which clips; else
// split into its visible runs; in the perspective view each run clipped
// against twice the view's height and drawn segment by segment with a width
// at each end.
void Pinta_Polilinea(TContextoDibujo& c, const TObjetoVect& o, const TValoresEstilo& s, int ancho_lapiz,
                     bool cerrada) {
  uint8_t* f = nullptr;
  TPuntoIG* p = Mapea(c, o, f);
  int n = o.Num_Puntos();
  if (!p || n < 2) return;
  if (cerrada) {
    p[n] = p[0];
    f[n] = f[0];
    ++n;
  }
  if (!c.perspectiva && c.v.Usa_Rasterizador()) {
    c.v.Pinta_Polilinea_Estilo(p, n, nullptr, ancho_lapiz);
    return;
  }
  if (!c.perspectiva) {
    Divide_Tramos(p, f, n, c.ancho, c.alto, [&](int m) { c.v.Pinta_Polilinea_Estilo(p, m, nullptr, ancho_lapiz); });
    return;
  }
  const TCapaPolilineas* estilo = o.estilo;
  Divide_Tramos(p, f, n, c.ancho, c.alto, [&](int m) {
    c.v.Pinta_Polilinea_Recortada(m, 2 * c.alto, false);
    for (int j = 0; j + 1 < m; ++j) {
      const double e1 = Escala_Fila(c.v, p[j].y), e2 = Escala_Fila(c.v, p[j + 1].y);
      if (estilo) {
        const double mayor = std::max(e1, e2);
        if (!(mayor > 0) || !estilo->Visible(2.0 / mayor)) continue;
      } else if (std::max(p[j].y, p[j + 1].y) <= c.v.alto_horizonte) {
        continue;
      }
      auto ancho = [&](double e) {
        const double w = std::max({e * s.ancho, static_cast<double>(s.ancho_minimo), 1.0});
        return static_cast<int>(std::min(w, 1000.0));
      };
      c.v.Pinta_Segmento_Ancho(p[j], ancho(e1), p[j + 1], ancho(e2));
    }
  });
}

// The style's brush, created on its first use. Styles are shared by every
// view that draws the map, so the creation is guarded.
TBrochaIG& Brocha_De(TCapaPolilineas& estilo) {
  static std::mutex bloqueo;
  std::lock_guard<std::mutex> guarda(bloqueo);
  if (!estilo.Brocha) {
    auto brocha = std::make_unique<TBrochaIG>();
    brocha->Color = estilo.Color_Relleno;
    // The style's byte holds a signed value; negative means solid.
    brocha->Estilo = static_cast<int8_t>(estilo.Estilo_Brocha);
    brocha->Crea();
    estilo.Brocha = std::move(brocha);
  }
  return *estilo.Brocha;
}

// A polygon, closed by repeating its first point: with its style's brush,
// blended at the style's opacity when it is translucent.
void Pinta_Poligono(TContextoDibujo& c, const TObjetoVect& o) {
  uint8_t* f = nullptr;
  TPuntoIG* p = Mapea(c, o, f);
  const int n = o.Num_Puntos();
  if (!p || n < 1) return;
  p[n] = p[0];
  f[n] = f[0];
  int m = n + 1;
  TCapaPolilineas* estilo = o.estilo;
  if (c.perspectiva) {
    if (!estilo) return;
    bool visible = false;
    for (int i = 0; i < n && !visible; ++i) {
      const double e = Escala_Fila(c.v, p[i].y);
      visible = e > 0 && estilo->Visible(2.0 / e);
    }
    if (!visible) return;
    c.v.Pinta_Polilinea_Recortada(m, 2 * c.alto, true);
  }
  c.v.Asigna_Lapiz(estilo ? estilo->Color_Linea : TColorIG::Negro(), 1, 0);
  if (estilo) {
    TBrochaIG& brocha = Brocha_De(*estilo);
    if (c.v.Usa_Rasterizador()) {
      // The rasteriser fills: the shared platform brush is not selected
      // into this view's context, which views on other threads may share.
      c.v.Asigna_Brocha_Objeto(brocha, 1);
      if (brocha.Estilo != 0) c.v.Asigna_Modo_Fondo(1);
    } else {
      c.v.Asigna_Brocha_Objeto(brocha);
    }
  } else {
    c.v.Asigna_Brocha(TColorIG::Blanco());
  }
  const double opacidad = estilo ? estilo->Opacidad : -1.0;
  if (opacidad > 0.0001 && opacidad < 0.999 && n > 2)
    c.v.Pinta_Poligono_Transparente(p, m, opacidad);
  else
    c.v.Pinta_Poligono(p, m);
}

// A point object or a label at a point of the cell's point space: its
// symbol (shrunk when the style's size is smaller), then its text.
void Pinta_Punto(TContextoDibujo& c, double x, double y, const TCapaPolilineas* estilo, const char* texto,
                 bool resaltado) {
  TPuntoIG p;
  const bool mapeado = c.empaquetada && x >= 0 && y >= 0
                           ? c.v.MundoI_a_Pixel(TPuntoIG(static_cast<int32_t>(x), static_cast<int32_t>(y)), p,
                                                kLimiteGrid)
                           : c.v.Mundo_a_Pixel(vector2D(x, y), p);
  if (!mapeado) return;
  int tamanyo = 0;  // pixels; 0 when the style gives none
  TSimboloIG* simbolo = nullptr;
  if (estilo) {
    const double e = Escala_Fila(c.v, p.y);
    if (c.perspectiva && !(e > 0 && estilo->Visible(1.0 / e))) return;
    const double ancho = estilo->Retorna_Ancho(true);
    if (ancho > 1.0) tamanyo = static_cast<int>(std::clamp(ancho * e, 0.0, 100000.0));
    if (estilo->Simbolo) {
      simbolo = &estilo->Simbolo->simbolo;
      if (!estilo->Mostrar_Nombre && !c.muestra_pois) return;
    }
  }
  if (resaltado) {
    c.v.Asigna_Lapiz(TColorIG::Rojo(), 1, 0);
    c.v.Pinta_Circulo(p, kRadioResalte);
  }
  TPuntoIG posicion_texto = p;
  if (simbolo && simbolo->Retorna_Ancho() > 0 && simbolo->Retorna_Alto() > 0) {
    const int w = simbolo->Retorna_Ancho(), h = simbolo->Retorna_Alto();
    int dw = w, dh = h;
    bool pinta = true;
    if (tamanyo > 0 && tamanyo < w && !resaltado) {
      if (10 * tamanyo / w > 1) {
        dw = dh = tamanyo;
      } else {
        // Under the rasteriser a pixel takes the colour's 16 bits as they stand.
        const TColorIG gris = TColorIG::Gris_Claro();
        c.v.Pinta_Pixel(p, c.v.Usa_Rasterizador() ? TColorIG(raster_detalle::A_565(gris)) : gris);
        pinta = false;
      }
    }
    if (pinta) {
      const int mult = std::max(1, c.v.Multiplicador);
      dw *= mult;
      dh *= mult;
      const TRectIG destino(p.x - dw / 2, p.y - dh / 2, p.x - dw / 2 + dw, p.y - dh / 2 + dh);
      c.v.Pinta_Simbolo(destino, TRectIG(0, 0, w, h), *simbolo);
    }
    posicion_texto.x += w / 2;
  }
  if ((!estilo || estilo->Mostrar_Nombre) && texto && *texto) {
    Selecciona_Font_Nombres(c);
    c.v.Pinta_Texto(posicion_texto, texto, c.pagina);
  }
}

// The visible part of the view in grid units.
struct TCajaGrid {
  double x0, y0, x1, y1;
  bool Toca(const TObjetoVect& o) const {
    return o.caja[2] >= x0 && o.caja[0] <= x1 && o.caja[3] >= y0 && o.caja[1] <= y1;
  }
};

void Pinta_Un_Objeto(TContextoDibujo& c, const TObjetoVect& o, const char* nombre, bool resaltado) {
  const int g = o.Geometria();
  const int n = o.Num_Puntos();
  if (n < 1) return;
  TValoresEstilo s = Valores(o.estilo);
  int pasada = c.pasada;
  if (resaltado) {
    const bool rojo = o.estilo && (Es_Rojo(o.estilo->Color_Linea) || Es_Rojo(o.estilo->Color_Relleno));
    s.linea = s.relleno = rojo ? TColorIG::Azul() : TColorIG::Rojo();
    s.ancho = -1;
    s.ancho_minimo = 1;
    s.estilo_linea = 0;
    pasada = 1;
  } else {
    if (g == GEOM_POLIGONO) {
      if (c.modo != 2 || (o.estilo && o.estilo->Poligono)) Pinta_Poligono(c, o);
      return;
    }
    if (c.modo == 1) return;
    if (pasada == 0 && s.estilo_linea != 6 && s.estilo_linea != 7) return;
  }
  // Width in pixels, at least the style's minimum.
  double w = c.perspectiva ? 1.0 : c.escala_fila_0 * s.ancho;
  if (!(w >= s.ancho_minimo)) w = s.ancho_minimo;
  if (w < 3 && s.estilo_linea > 5 && !c.perspectiva) {
    // Too narrow for a double line: one plain line, in the fill colour for style 6.
    if (s.estilo_linea == 6 && (s.relleno.Valor() & 0xFFFFFF) != TColorIG::Blanco().Valor()) s.linea = s.relleno;
    s.estilo_linea = 0;
    if (pasada == 0) return;  // drawn once, in the second pass
  }
  if (!resaltado && o.Marcado() && c.marcados_magenta) s.linea = s.relleno = TColorIG::Magenta();
  if (s.estilo_linea < 0) s.estilo_linea = 0;
  if (pasada == 0) nombre = nullptr;
  TColorIG color = s.linea;
  int estilo_dib = s.estilo_linea;
  if (s.estilo_linea == 6 || s.estilo_linea == 7) {
    if (pasada == 0) {
      estilo_dib = s.estilo_linea == 6 ? 1235 : 1238;
    } else {
      color = s.relleno;
      estilo_dib = s.estilo_linea == 6 ? 1236 : 1237;
    }
  }
  int ancho_lapiz = static_cast<int>(std::min(w, 1000.0));
  if (ancho_lapiz % 2 == 0) --ancho_lapiz;
  if (ancho_lapiz < 1) ancho_lapiz = 1;
  c.v.Asigna_Lapiz(color, ancho_lapiz, estilo_dib);
  if (estilo_dib > 1 && !c.v.Usa_Rasterizador()) c.v.Asigna_Brocha(s.relleno);
  if (n != 1) {
    // A highlighted polygon is drawn as its closed outline.
    Pinta_Polilinea(c, o, s, ancho_lapiz, g == GEOM_POLIGONO);
    return;
  }
  const vector2D q = c.d.Punto_Celda(o.primer_punto);
  Pinta_Punto(c, q.x, q.y, o.estilo, nombre, resaltado);
}

bool Pasa_Filtro(int pasada, const TObjetoVect& o) {
  switch (pasada) {
    case 0: return o.Num_Puntos() != 1;
    case 1: return o.Geometria() != GEOM_POLIGONO;
    default: return o.Geometria() == GEOM_POLIGONO;
  }
}

TContextoDibujo Contexto(IDC_LurmaGPS& v, const TRectIG& rect_vista, const TDibVect& d, int pasada, int modo,
                         int pagina) {
  const int ancho = rect_vista.Ancho(), alto = rect_vista.Alto();
  return TContextoDibujo{v,         d,     pasada, modo, pagina, v.Tiene_Perspectiva(), d.Empaquetada(),
                         ancho,     alto,  v.Retorna_Escala_Real(0), Muestra_POIs(), Marcados_En_Magenta()};
}

// Draws through the grid transform for packed cells; the view's integer
// copy follows the transform in effect on both sides.
template <class F>
void Con_Transformacion_Grid(IDC_LurmaGPS& v, const TDibVect& d, F&& dibuja) {
  const bool empaquetada = d.Empaquetada();
  if (empaquetada) {
    v.Multiplica_Transformacion(d.grid_a_plano, 0, true);
    v.Calcula_Transformacion_Entera();
  }
  dibuja();
  if (empaquetada) {
    v.Recupera_Transformacion();
    v.Calcula_Transformacion_Entera();
  }
}

}  // namespace

void TDibVect::Pinta(IDC_LurmaGPS& vista, const TRectIG& rect_vista, const TRectReal& visible, int pasada,
                     int modo, double k, int pagina) {
  if (objetos.empty() && etiquetas.Numero() == 0) return;
  if (pasada == -1) {
    // Everything: the first pass under the second, as the map draws them.
    Pinta(vista, rect_vista, visible, 0, modo, k, pagina);
    Pinta(vista, rect_vista, visible, 1, modo, k, pagina);
    return;
  }
  Con_Transformacion_Grid(vista, *this, [&] {
    TContextoDibujo c = Contexto(vista, rect_vista, *this, pasada, modo, pagina);
    const vector2D a = plano_a_grid * vector2D(visible.x_min, visible.y_min);
    const vector2D b = plano_a_grid * vector2D(visible.x_max, visible.y_max);
    const TCajaGrid caja{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    for (size_t i = 0; i < objetos.size(); ++i) {
      const TObjetoVect& o = objetos[i];
      if (!c.perspectiva && o.estilo && !o.estilo->Visible(k)) continue;
      if (!Pasa_Filtro(pasada, o) || !caja.Toca(o)) continue;
      Pinta_Un_Objeto(c, o, o.nombre < 0 ? nullptr : Nombre(static_cast<int>(i)), false);
    }
    if (pasada != 1 || c.perspectiva || etiquetas.Numero() == 0 || modo == 1) return;
    vista.Asigna_Font_Estandar(2);
    c.font_elegida = true;
    vista.Asigna_Color_Texto(TColorIG::Negro());
    vista.Asigna_Color_Fondo(TColorIG::Blanco());
    vista.Asigna_Modo_Fondo(1);
    for (int i = 0; i < etiquetas.Numero(); ++i) {
      const TLabelFast* e = etiquetas.Puntero(i);
      if (!e || (e->Estilo && !e->Estilo->Visible(k))) continue;
      Pinta_Punto(c, e->x, e->y, e->Estilo, e->Texto.Cadena(), false);
    }
  });
}

void TDibVect::Pinta_Objeto(IDC_LurmaGPS& vista, int objeto, int /*flags*/, int pagina) {
  if (objeto < 0 || objeto >= static_cast<int>(objetos.size())) return;
  Con_Transformacion_Grid(vista, *this, [&] {
    TContextoDibujo c = Contexto(vista, vista.Retorna_Rect(), *this, 1, 0, pagina);
    const TObjetoVect& o = objetos[size_t(objeto)];
    Pinta_Un_Objeto(c, o, o.nombre < 0 ? nullptr : Nombre(objeto), true);
  });
}
