// Drawing a map into a map view: its outline, the visible zone of its
// picture (through the software rasteriser for rotated and perspective
// views), its vector map and the other layers of a hyper map.
#include <algorithm>
#include <cmath>

#include "base/geometria/Calcula_Matriz_Transformacion.h"
#include "base/utiles/TMonitorProc.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/values/TRectIG.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TParamsZona.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The outline colour of maps not singled out by the pass word.
constexpr uint32_t kColorMarcoMapas = 0x505050;

}  // namespace

void TMapa::Pinta(IDC_LurmaGPS* vista, int pasada, int64_t /*seleccion*/) { Pinta_Mapa(vista, pasada, -1, -1, nullptr); }

// A pasada of 0 skips both the outline and the picture and leaves just the vector map; bit 4 adds
// the picture. With pasada 4 the outline comes first, then the picture, then the vector map, so
// the later ones cover the earlier. The picture's error text is dropped here.
void TMapa::Pinta_Mapa(IDC_LurmaGPS* vista, int pasada, int a, int b, TParamsZona* peticion) {
  if (!vista) return;
  if (pasada != 0) Pinta_Marco(vista, pasada);
  if (pasada & 4) {
    DString error;
    Pinta_Imagen(vista, error, nullptr, true, a, b, peticion);
  }
  if (Vectorial) Vectorial->Pinta(vista, pasada);
}

// Bit 1 is tested before bit 2, so a pasada of 3 gives 0x0000FF, while 4 falls through to the
// default.
TColorIG TMapa::Color_Marco(int pasada) {
  return TColorIG((pasada & 1) ? 0x0000FF : (pasada & 2) ? 0xFF0000 : kColorMarcoMapas);
}

// An outline that already has points is kept. Poligono_Bitmap is emptied after the default is
// built, and Pinta_Marco tests the outline again because it may still have no points.
void TMapa::Completa_Poligono_Coords() {
  if (Poligono_Coords.Num_Puntos() != 0) return;
  Poligono_Por_Defecto();
  Poligono_Bitmap.Vacia();
}

void TMapa::Pinta_Marco(IDC_LurmaGPS* vista, int pasada) {
  vista->Asigna_Lapiz(Color_Marco(pasada), 1);
  Completa_Poligono_Coords();
  if (Poligono_Coords.Num_Puntos() == 0) {
    vector2D p[4];
    if (!Esquinas_En_Vista(*vista, p, 0)) return;
    vista->Mueve_A(p[0]);
    // i % 4 sends the fourth line back to p[0], which closes the outline.
    for (int i = 1; i <= 4; ++i) vista->Linea_A(p[i % 4]);
    return;
  }
  // The coordinate outline as a closed line.
  const int n = Poligono_Coords.Num_Puntos();
  std::vector<TPuntoIG> puntos;
  puntos.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    vector2D s;
    // One vertex that the view cannot convert drops the whole outline; skipping just that vertex
    // would join its neighbours by a false edge.
    if (!vista->Coord_a_Pantalla(Poligono_Coords.Puntos[i], s)) return;
    puntos.emplace_back(s);
  }
  puntos.push_back(puntos.front());
  vista->Pinta_Polilinea_Simple(puntos.data(), static_cast<int>(puntos.size()));
}

bool TMapa::Pinta_Imagen(IDC_LurmaGPS* vista, DString& error, TMonitorProc* monitor, bool calidad, int a, int b,
                         TParamsZona* peticion) {
  if (!Visible()) return false;
  if (!Visible_A_Escala(vista->Retorna_Inversa_Escala())) return false;
  if (Es_Hipermapa()) return false;
  if (Tipo == ELEMENTO_RELIEVE && !Pinta_Relieves_Completos) return false;
  const bool raster = Pinta_Raster(vista, error, monitor, calidad, a, b, peticion);
  if (Vectorial) Vectorial->Pinta_Capas(vista);
  if (Capas) {
    // Runs from the last layer to the first, so layer 0 is painted last and ends up over the
    // others.
    for (int i = Capas->Otros.Numero() - 1; i >= 0; --i)
      if (TElementoGPS* e = Capas->Otros.Puntero(i)) e->Pinta(vista, 0, -1);
  }
  // A vector map counts as painted even when the raster part failed.
  return raster || Vectorial != nullptr;
}

// Tells whether Imagen_Rotada can serve this angle. That pointer is either an alias of Imagen,
// which must not be deleted through it, or a separate bitmap to be deleted on its own; hence the
// comparison before each delete. Near angle 0 the turned copy is freed and the alias takes its
// place.
bool TMapa::Cache_Giro(double angulo) {
  if (std::fabs(angulo) < 0.0005) {
    if (Imagen_Rotada != Imagen) delete Imagen_Rotada;
    Imagen_Rotada = Imagen;
    Angulo_Rotada = 0;
    return true;
  }
  // The alias stands for the unturned picture, so it is cleared for other angles, without a delete
  // because Imagen still holds that bitmap.
  if (Imagen_Rotada == Imagen) Imagen_Rotada = nullptr;
  if (!Imagen_Rotada) return false;
  // Angles are compared around the circle: 3.1415 and -3.1415 differ by 6.283, which remainder
  // brings to about -0.0002, within the tolerance.
  return std::fabs(std::remainder(Angulo_Rotada - angulo, 2 * kPi)) <= 0.001;
}

void TMapa::Libera_Giro() {
  if (Imagen_Rotada != Imagen) delete Imagen_Rotada;
  Imagen_Rotada = nullptr;
}

void TMapa::Libera_Imagen() {
  // Must run while Imagen still holds its pointer: with Imagen already null, an alias would look
  // like a separate bitmap and be deleted twice.
  Libera_Giro();
  delete Imagen;
  Imagen = nullptr;
}

// Finds the part of the picture that the view shows, in image pixels, and the screen rectangle it
// fills. Use the outputs only after a true answer, since zona may already be written when a later
// step fails.
bool TMapa::Zona_Visible(IDC_LurmaGPS* vista, TRectIG& zona, TRectIG& pantalla) {
  if (!Imagen) return false;
  const int32_t w = Imagen->Retorna_Ancho();
  const int32_t h = std::abs(Imagen->Retorna_Alto());
  if (w <= 0 || h <= 0) return false;
  auto a_pantalla = [&](double x, double y, vector2D& s) {
    TPuntoCoord c;
    return Pixel_a_Coord(vector2D(x, y), c) && vista->Coord_a_Pantalla(c, s);
  };
  const bool rasterizador = vista->Usa_Rasterizador();
  // Two opposite corners bound an unturned picture; the rasteriser also handles turned and
  // perspective views, where any of the four corners may be the extreme one.
  std::vector<vector2D> esquinas = {{0, 0}, {double(w), double(h)}};
  if (rasterizador) {
    esquinas.emplace_back(w, 0);
    esquinas.emplace_back(0, h);
  }
  double mx0 = 1e300, my0 = 1e300, mx1 = -1e300, my1 = -1e300;
  for (const vector2D& e : esquinas) {
    vector2D s;
    if (!a_pantalla(e.x, e.y, s)) return false;
    mx0 = std::min(mx0, s.x);
    my0 = std::min(my0, s.y);
    mx1 = std::max(mx1, s.x);
    my1 = std::max(my1, s.y);
  }
  TRectIG r_vista = vista->Retorna_Rect();
  if (vista->modo_rotacion) r_vista.top += vista->alto_horizonte;
  const TRectIG r_mapa(static_cast<int32_t>(std::floor(mx0)), static_cast<int32_t>(std::floor(my0)),
                       static_cast<int32_t>(std::ceil(mx1)), static_cast<int32_t>(std::ceil(my1)));
  TRectIG cruce;
  // In rotation mode a missed intersection does not settle the matter; the view corners converted
  // below do.
  if (!r_mapa.Interseccion(r_vista, cruce) && !vista->modo_rotacion) return false;
  // The view's corners in image pixels.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  int convertidas = 0;
  for (const TPuntoIG& p : {r_vista.Sup_Izq(), r_vista.Sup_Der(), r_vista.Inf_Der(), r_vista.Inf_Izq()}) {
    TPuntoCoord c;
    vector2D px;
    if (!vista->Pantalla_a_Coord(vector2D(p.x, p.y), c) || !Coord_a_Pixel(c, px)) continue;
    x0 = std::min(x0, px.x);
    y0 = std::min(y0, px.y);
    x1 = std::max(x1, px.x);
    y1 = std::max(y1, px.y);
    ++convertidas;
  }
  // A single converted corner spans no area, so at least two are needed.
  if (convertidas < 2) return false;
  // Rounded outwards to keep partly visible pixels, then clamped to the picture: for a width of
  // 400, x from 20.7 to 90.2 gives 20 to 91, and -12.3 to 500.6 gives 0 to 400.
  zona = TRectIG(std::max(0, static_cast<int32_t>(std::floor(x0))), std::max(0, static_cast<int32_t>(std::floor(y0))),
                 std::min(w, static_cast<int32_t>(std::ceil(x1))), std::min(h, static_cast<int32_t>(std::ceil(y1))));
  if (zona.right <= zona.left || zona.bottom <= zona.top) return false;
  // The zone's screen rectangle.
  vector2D s0, s1;
  if (!a_pantalla(zona.left, zona.top, s0) || !a_pantalla(zona.right, zona.bottom, s1)) return false;
  // Computed from the rounded and clamped zone, not from the view, so that source and destination
  // cover the same ground. The min and max order the edges whichever way the axes run.
  pantalla = TRectIG(static_cast<int32_t>(std::lround(std::min(s0.x, s1.x))),
                     static_cast<int32_t>(std::lround(std::min(s0.y, s1.y))),
                     static_cast<int32_t>(std::lround(std::max(s0.x, s1.x))),
                     static_cast<int32_t>(std::lround(std::max(s0.y, s1.y))));
  return true;
}

bool TMapa::Pinta_Raster(IDC_LurmaGPS* vista, DString& error, TMonitorProc* monitor, bool calidad, int /*a*/,
                         int /*b*/, TParamsZona* peticion) {
  if (Nombre_Imagen.Es_Vacia() || !Imagen) return false;
  const double angulo = Angulo_En_Vista(*vista);
  bool servida = Cache_Giro(angulo);
  const bool rasterizador = vista->Usa_Rasterizador();
  // The rasteriser turns the picture itself, whatever the angle.
  TDibIGformat* rotada = rasterizador ? Imagen : Imagen_Rotada;
  // A turned copy is not needed here, so the answer of Cache_Giro is overruled.
  if (rasterizador) servida = true;
  if (!rotada) return false;
  TRectIG zona, pantalla;
  if (!Zona_Visible(vista, zona, pantalla)) return false;
  if (rasterizador) vista->Asigna_Opcion_Rasterizador(calidad);
  const bool abajo_arriba = rotada->Retorna_Alto() > 0;
  if (!servida) return true;

  TDibIGformat temporal;
  TParamsZona p;
  // The caller's request supplies the starting values; the fields tied to this call are then
  // overwritten.
  if (peticion) p = *peticion;
  p.dib = &temporal;
  p.idc = vista;
  p.monitor = monitor;
  Notificacion_Pintado.funcion = &TMapa::Fin_Pintado_Contexto;
  // Fin_Pintado_Contexto casts this pointer back to TMapa, so the map must outlive any painting
  // that can still notify.
  Notificacion_Pintado.contexto = this;
  p.notificacion = &Notificacion_Pintado;
  p.solo_buscar = vista->solo_buscar;
  if (vista->factor_tamanyo > 2.1) p.multithread = false;

  // Image pixels to device pixels, fitted through the corners' conversion
  // coordinate by coordinate.
  TMatriz3 matriz;
  if (rasterizador) {
    const int32_t w = rotada->Retorna_Ancho();
    const int32_t h = std::abs(rotada->Retorna_Alto());
    std::vector<vector2D> fuentes, destinos;
    for (const vector2D& e : {vector2D(0, 0), vector2D(w, 0), vector2D(w, h), vector2D(0, h)}) {
      TPuntoCoord c;
      vector2D s;
      if (Pixel_a_Coord(e, c) && vista->Coord_a_Pantalla(c, s)) {
        fuentes.push_back(e);
        destinos.push_back(s);
      }
    }
    // Corners that do not convert were left out above; with fewer than three, no matrix is set
    // here.
    if (fuentes.size() >= 3 && Calcula_Matriz_Transformacion(static_cast<int>(fuentes.size()), fuentes.data(),
                                                             destinos.data(), 0, matriz)) {
      p.matriz_vista = &matriz;
      p.mezcla = true;
    }
    const double ratio = Pixeles_Por_Metro() > 0 ? vista->Retorna_Escala() / Pixeles_Por_Metro() : 0;
    if (std::fabs(angulo) > 0.001 || vista->modo_rotacion || (ratio > 1.99 && calidad)) p.mezcla = true;
  }
  TRectIG origen = zona;
  if (abajo_arriba && rotada->Delegado()) origen.Invierte_Vertical(std::abs(rotada->Retorna_Alto()));
  // The rasteriser reads a picture's rows as they are stored: a bottom-up
  // picture holds its top row last, so the image-to-screen transform first
  // turns stored rows into image rows, and the zone is taken in stored rows.
  TRectIG zona_dib = zona;
  if (abajo_arriba && !rotada->Delegado() && p.matriz_vista) {
    const int32_t h = std::abs(rotada->Retorna_Alto());
    TMatriz3 filas;
    filas[1][1] = -1;
    // Together with the -1 this maps y to h - y: with h 100, row edge 30 becomes 70.
    // p.matriz_vista points at matriz, so the change below reaches p without a new assignment.
    filas[1][2] = h;
    matriz *= filas;
    zona_dib.Invierte_Vertical(h);
  }
  rotada->Pinta_Zona(origen, pantalla, p);
  if (p.resultado != 0) {
    Progreso_Pintado.store(p.progreso_medio);
    Escala_Pintado = p.escala_informada;
    if (peticion) *peticion = p;
  }
  if (!p.error.Es_Vacia()) error = p.error;
  // Result 2 leaves nothing to draw here; the error text has been handed on before this return.
  if (p.resultado == 2) return true;
  TParamPintaDibIG opciones;
  if (peticion && peticion->color_transparente) {
    opciones.Modo = 1;
    opciones.Transparente = *peticion->color_transparente;
  }
  // Through the rasteriser the picture is drawn by the view matrix, blended.
  if (p.matriz_vista && p.resultado != 1) {
    opciones.Modo = 32;
    opciones.Transformacion = p.matriz_vista;
    opciones.Piramide = Piramide.get();
  }
  // A zone read into the request's bitmap: the delegate left its
  // rectangle there in `origen`.
  if (p.resultado == 1) return vista->Pinta_Dib_Zona(pantalla, origen, temporal, &opciones) != 0;
  // The zone in stored rows goes with the matrix that was turned to match it; without a matrix the
  // zone stays in image rows.
  return vista->Pinta_Dib_Zona(pantalla, opciones.Transformacion ? zona_dib : zona, *rotada, &opciones) != 0;
}

// A negative value leaves the stored progress alone but still notifies the observer.
void TMapa::Fin_Pintado(float valor) {
  if (valor >= 0) Progreso_Pintado.store(valor);
  if (TObservadorMapa* o = Observador) o->Notifica(this, 4);
}

void TMapa::Fin_Pintado_Contexto(void* mapa, float valor) { static_cast<TMapa*>(mapa)->Fin_Pintado(valor); }
