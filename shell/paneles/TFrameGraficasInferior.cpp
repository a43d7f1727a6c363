/*
 * Plots the profile of a route or track into Buffer_ and copies that picture on later paints.
 * Pinta first asks Actualiza_Elemento, supplied by each derived class, what to plot and whether to
 * redraw; Construye_Grafica then draws it, calling Ajusta_Ejes just before the graph panel paints.
 * Pinta_Encima comes last and draws on the target itself, so the object's marks can move without a
 * rebuild. Elemento_ is only borrowed, and Panel_Graficas holds the drawer made for it, so the two
 * are replaced or dropped together.
 */
#include "shell/paneles/TFrameGraficasInferior.h"

#include <cmath>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/movil/TControlFlota.h"
#include "base/utiles/Comandos.h"
#include "graphics/IDCgraficas.h"
#include "graphics/Texto_IG.h"
#include "platform/system/clock.h"
#include "tracks/TTrackRutaBase.h"

namespace {

TElementoGrafica* Como_Grafica(TTrackRutaBase* e) { return e ? dynamic_cast<TElementoGrafica*>(e) : nullptr; }

TDatosMovilMovingMap* Movil_Actual(TDatos_LurmaGPS* documento) {
  return documento ? documento->Flota.Retorna_Movil_Actual() : nullptr;
}

// The route frame's moving object: the current one once it has a position.
// The fleet always holds the own object, so "no current object" means none
// with a position; otherwise the document's routes could never be plotted.
TDatosMovilMovingMap* Movil_Activo(TDatos_LurmaGPS* documento) {
  TDatosMovilMovingMap* m = Movil_Actual(documento);
  return m && m->Hay_Posicion() ? m : nullptr;
}

// A plotted element: a track or route that the graphs can draw.
TTrackRutaBase* Trazable(TElementoGPS* e) {
  auto* t = dynamic_cast<TTrackRutaBase*>(e);
  return Como_Grafica(t) ? t : nullptr;
}

void Rellena(IDC& idc, const TRectIG& r, TColorIG color) {
  idc.Asigna_Brocha(color);
  idc.Asigna_Lapiz(color);
  idc.Pinta_Rectangulo(r);
}

}  // namespace

TFrameGraficasInferior::TFrameGraficasInferior() = default;
TFrameGraficasInferior::~TFrameGraficasInferior() = default;

// The old panel goes first, so after a null or undrawable element none is left, and callers must
// test for that. The new one is handed the address of Referencia, a member of this frame, which
// therefore has to outlive the panel.
void TFrameGraficasInferior::Nuevo_Panel(TTrackRutaBase* elemento) {
  Panel_Graficas.reset();
  if (TElementoGrafica* g = Como_Grafica(elemento)) Panel_Graficas = std::make_unique<TPanelGraficas>(g, &Referencia, true);
}

void TFrameGraficasInferior::Pinta(IDC& idc, const TRectIG& area, int) {
  Area = area;
  Rect_Buffer = TRectIG(0, 0, area.Ancho(), area.Alto());
  bool reconstruye = Actualiza_Elemento();
  if (!Elemento_ || !Panel_Graficas) {
    Rellena(idc, area, Fondo);
    return;
  }
  const uint32_t ahora = plat::clock().tick_ms();
  // After a build of 40 ms, rebuilds asked by the element are held back for 200 ms. The unsigned
  // subtraction stays right when the tick counter wraps. The height test follows so that it can
  // overrule the delay.
  if (Tick_Fin != 0 && reconstruye && ahora - Tick_Fin < 5u * Duracion) reconstruye = false;
  if (Area.Alto() != Buffer_.Retorna_Rect().Alto()) reconstruye = true;
  if (reconstruye) Construye_Grafica();
  if (!Buffer_.Tiene_DC() || !idc.Pinta_Buffer(Buffer_, area)) {
    idc.Asigna_Lapiz(TColorIG::Rojo());
    idc.Pinta_Linea_XY(area.left, area.top, area.right, area.bottom);
  }
  Pinta_Encima(idc);
}

void TFrameGraficasInferior::Construye_Grafica() {
  if (!Panel_Graficas) return;
  const uint32_t inicio = plat::clock().tick_ms();
  const int w = Area.Ancho(), h = Area.Alto();
  Buffer_.Pon_Rect(Area);
  if (w > 0 && h > 0 && Buffer_.Crea(w, h, 0) && Buffer_.Tiene_DC()) {
    Panel_Graficas->estilo = 3;
    IDCgraficas& g = *Panel_Graficas->interfaz;
    g.Empuja_DC(Buffer_.Retorna_DC());
    Rellena(g, TRectIG(0, 0, w, h), Fondo);
    g.Asigna_Color_Fondo(Fondo);
    g.Crea_Font("Arial", 11);
    g.ancho = w;
    g.alto = h;
    Panel_Graficas->linea_extra = false;
    Ajusta_Ejes();
    Panel_Graficas->Pinta();
    g.Recupera_DC();
  } else {
    Buffer_.Libera();
  }
  const uint32_t fin = plat::clock().tick_ms();
  Duracion = fin - inicio;
  Tick_Fin = fin;
  ++Construcciones;
}

bool TFrameGraficasInferior::Incrementa() {
  if (Zoom >= 10) return false;
  Zoom *= 2;
  Construye_Grafica();
  return true;
}

bool TFrameGraficasInferior::Decrementa() {
  if (Zoom <= 1.3) return false;
  Zoom *= 0.5;
  if (Zoom < 1.5) Zoom = 1.0;
  Construye_Grafica();
  return true;
}

void TFrameGraficasInferior::Menu_Contextual(const TPuntoIG&, TVectorComandas& lista) {
  lista.Anyade_Comando(Command_MovingMap_Recalcula_Corte_DEM);
}

// ---------------------------------------------------------------- track

bool TFrameGraficasInferior_Track::Actualiza_Elemento() {
  TTrackRutaBase* e = nullptr;
  if (TDatosMovilMovingMap* m = Movil_Actual(Propietario_)) e = Trazable(m->Track());
  if (!e && Propietario_) e = Trazable(Propietario_->Vuelos.Tracks.Puntero(0));
  if (!e) {
    Elemento_ = nullptr;
    Panel_Graficas.reset();
    return false;
  }
  TTempsUTC ahora;
  ahora.Ahora();
  if (e != Elemento_) {
    Elemento_ = e;
    Distancia_Total = e->Distancia_Total();
    Nuevo_Panel(e);
    Puntos_Ultima = e->Num_Puntos();
    Hora_Ultima = ahora;
    return true;
  }
  const int32_t n = e->Num_Puntos();
  // The stored count changes only along with a rebuild request, so points arriving within the 9 s
  // still make a difference at a later check.
  if (n != Puntos_Ultima && (ahora - Hora_Ultima).segundos > 9.0) {
    Puntos_Ultima = n;
    Hora_Ultima = ahora;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- route

void TFrameGraficasInferior_Ruta::Actualiza() {
  if (TDatosMovilMovingMap* m = Movil_Activo(Propietario_)) m->Colision_Pedida = true;
  Actualiza_Elemento();
}

bool TFrameGraficasInferior_Ruta::Actualiza_Elemento() {
  TDatosMovilMovingMap* m = Movil_Activo(Propietario_);
  TTrackRutaBase* e = nullptr;
  // An object with a position decides alone: if what it follows can't be plotted, the frame stays
  // empty. The document's first route is used only when there is no such object.
  if (m)
    e = Trazable(dynamic_cast<TElementoGPS*>(m->Seguido()));
  else if (Propietario_)
    e = Trazable(Propietario_->Rutas.Rutas.Puntero(0));
  bool nuevo = false;
  if (!e) {
    Elemento_ = nullptr;
    Distancia_Total = 0;
    Panel_Graficas.reset();
  } else if (e != Elemento_ || e->Num_Puntos() != Puntos_Construidos) {
    Elemento_ = e;
    Distancia_Total = e->Distancia_Total();
    Nuevo_Panel(e);
    Puntos_Construidos = e->Num_Puntos();
    nuevo = true;
  }
  if (Panel_Graficas) {
    // -1 means no position and makes Pinta_Encima draw nothing.
    Posicion = -1.0;
    if (m) {
      TBloqueo b(m->Cerrojo_Navegacion);
      Posicion = m->Distancia_Recorrida;
    }
  }
  return nuevo;
}

void TFrameGraficasInferior_Ruta::Ajusta_Ejes() {
  // Unzoomed, the graph spans the whole route. Both flags set to 1 say there is nothing more to
  // scroll to, which stops Pinta_Encima from rebuilding near the edges.
  if (Zoom <= 1.5) {
    if (Panel_Graficas) Panel_Graficas->desplazamiento_x = 0;
    Recorte_Izquierdo = Recorte_Derecho = 1;
    return;
  }
  double p = 10000.0;
  if (TDatosMovilMovingMap* m = Movil_Activo(Propietario_)) {
    TBloqueo b(m->Cerrojo_Navegacion);
    p = m->Distancia_Recorrida;
  }
  Posicion = p;
  // For a total of 40000 at zoom 4 the window reaches 5000 each way. At p = 2000 it would run from
  // -3000 to 7000, so it slides to 0..10000 and the left flag is set; at p = 38000 it slides back
  // to 30000..40000 and the right flag is set.
  const double mitad = Distancia_Total * 0.5 / Zoom;
  double lo = p - mitad, hi = p + mitad;
  Recorte_Izquierdo = Recorte_Derecho = 0;
  if (lo < 0) {
    hi -= lo;
    lo = 0;
    Recorte_Izquierdo = 1;
  }
  if (hi > Distancia_Total) {
    const double d = std::trunc(hi - Distancia_Total);
    lo -= d;
    hi -= d;
    Recorte_Derecho = 1;
  }
}

void TFrameGraficasInferior_Ruta::Pinta_Encima(IDC& idc) {
  TDatosMovilMovingMap* m = Movil_Activo(Propietario_);
  if (Posicion < 0 || !Panel_Graficas || !m) return;
  TPanelGraficas& g = *Panel_Graficas;
  const double p = Posicion;
  auto columna = [&](double d) { return static_cast<int32_t>(std::trunc(g.Distancia_a_Pixel(d))) + Area.left; };
  auto fila = [&](double v) { return static_cast<int32_t>(std::trunc(g.Valor_a_Pixel_Y(v))) + Area.top; };
  const int32_t x = columna(p);
  idc.Asigna_Lapiz(TColorIG::Rojo());
  idc.Pinta_Linea_XY(x, Area.top, x, Area.bottom);
  const double h = m->Posicion_Actual().altitud;
  const int32_t y = fila(h);
  idc.Pinta_Linea_XY(x - 5, y, x + 5, y);
  double planeo = 0, a = 0, b = 0;
  // planeo divides below, so it must be above zero. It is distance per unit of height: from h =
  // 1000 with planeo 10, a = 2000 ends at 800.
  if (m->Retorna_Colision(planeo, a, b) && planeo > 0) {
    const int32_t x1 = columna(p + a), y1 = fila(h - a / planeo);
    const int32_t x2 = columna(p + b), y2 = fila(h - b / planeo);
    idc.Asigna_Lapiz(TColorIG::Verde());
    idc.Pinta_Linea_XY(x, y, x1, y1);
    idc.Asigna_Lapiz(TColorIG::Rojo());
    idc.Pinta_Linea_XY(x1, y1, x2, y2);
  }
  DString nombre;
  double distancia = -1, altura = 0;
  {
    // Name, height and distance are copied under one lock so that they belong to the same
    // waypoint; the drawing then runs without holding it.
    TBloqueo bl(m->Cerrojo_Navegacion);
    if (m->Baliza_Destino) {
      nombre = m->Baliza_Destino->Nombre_Baliza;
      altura = m->Baliza_Destino->Posicion_Baliza.altitud;
      distancia = m->Distancia_Siguiente;
    }
  }
  if (distancia >= 0) {
    const int32_t xt = columna(p + distancia), yt = fila(altura);
    idc.Asigna_Lapiz(TColorIG());
    idc.Pinta_Linea_XY(xt, yt, xt, Area.top + 2);
    idc.Asigna_Font_Estandar(2);
    idc.Asigna_Modo_Fondo(1);
    idc.Asigna_Color_Texto(TColorIG());
    idc.Pinta_Texto_XY(xt, Area.top + 2, nombre.Cadena());
  }
  const int cuarto = Area.Ancho() / 4;
  const int32_t rel = x - Area.left;
  // With a width of 400, an object closer than 100 pixels to an edge calls for a rebuild unless
  // that side's flag is set. This paint has copied its picture already, so the result shows on the
  // next one.
  if ((rel < cuarto && !Recorte_Izquierdo) || (rel > Area.Ancho() - cuarto && !Recorte_Derecho)) Construye_Grafica();
}
