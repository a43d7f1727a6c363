// The controller's view operations: repainting, fitting, zooming, centring
// and the view toggles.
#include <cmath>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/Comandos.h"
#include "graphics/IDC_LurmaGPS.h"
#include "maps/raster/mapa/TMapa.h"

namespace {

constexpr double kPasoAcerca = 1.25;  // Zoom_Factor(1.25): the scale grows by 1 / 1.25
// The inverse of the step above: 1.25 * 0.8 = 1, so one zoom of each kind cancels out.
constexpr double kPasoAleja = 0.8;
// Serves both as the distance to an edge that triggers a scroll and as the length of that scroll,
// in pixels.
constexpr int kMargenCursor = 10;

TMapa* Ultimo_Mapa(TDatos_LurmaGPS* datos) { return datos ? datos->Cjto_Mapas.Ultimo_Mapa() : nullptr; }

bool Hay_Mapas(TDatos_LurmaGPS* datos) { return datos && datos->Cjto_Mapas.Num_Mapas() > 0; }

}  // namespace

double TVisor_LurmaGPS_Comun::Metros_Pixel_Vista() {
  // Measured across 100 pixels at the centre, so that it holds whatever the
  // view's base matrix is; the inverse of the scale when that fails.
  const TRectIG r = Interfaz_Vista->Retorna_Rect();
  const TPuntoIG c = r.Centro();
  TPuntoCoord a, b;
  if (Interfaz_Vista->Retorna_Proyeccion() && Interfaz_Vista->Pixel_a_Coord(TPuntoIG(c.x - 50, c.y), a) &&
      Interfaz_Vista->Pixel_a_Coord(TPuntoIG(c.x + 50, c.y), b)) {
    const double d = a.Distancia(b, 0);
    // 250 m across the 100 pixels give 2.5 m per pixel. Zero and non-finite distances go to the
    // fallback, because callers divide by this result.
    if (std::isfinite(d) && d > 0) return d / 100.0;
  }
  return Interfaz_Vista->Retorna_Inversa_Escala();
}

void TVisor_LurmaGPS_Comun::Repinta_Vista(const TPeticionRepintado* opciones) {
  // Sets the flag but never clears it, so a full repaint requested earlier by a caller survives.
  if (Vista_Pintada) Interfaz_Vista->repinta_todo = true;
  Interfaz_Vista->Repinta(opciones);
}

// Without a document the rectangle passes through as given, and it still becomes the view's map
// extent.
void TVisor_LurmaGPS_Comun::Pon_Rectangulo_Vista(TRectCoord& rect, bool segun_opciones) {
  if (Datos) Datos->Retorna_Rectangulo(rect, segun_opciones);
  Interfaz_Vista->extension_mapa = rect;
}

void TVisor_LurmaGPS_Comun::Vista_Completa() {
  Antes_Vista_Completa();
  Antes_De_Centrar();
  Interfaz_Vista->repinta_todo = true;
  TRectCoord rect;
  Pon_Rectangulo_Vista(rect, true);
  // The whole document holds its maps too, and is shown with the margin:
  // nothing of it touches the view's edges.
  if (Datos && Datos->Cjto_Mapas.Anyade_a_Rectangulo(rect)) Interfaz_Vista->extension_mapa = rect;
  // An empty document stops here: rotation and scale stay as they were, although the hooks have
  // run and a full repaint is already requested.
  if (!rect.valido) return;
  // Cleared before the fit, so that the rectangle is fitted to an upright view.
  Interfaz_Vista->rotacion = 0;
  Interfaz_Vista->Ajusta_A_Rect(rect, true);
  Interfaz_Vista->Notifica_Codigo(3);
}

// The margin applies only to a rectangle too small to fit, such as that of a single point; larger
// ones are fitted as they are. The caller's rectangle is not modified.
void TVisor_LurmaGPS_Comun::Ajusta_Vista_Rect(const TRectCoord& rect, double margen_metros) {
  TRectCoord r = rect;
  if (r.Es_Pequenyo()) r.Infla_Metros(margen_metros);
  Interfaz_Vista->Ajusta_A_Rect(r, false);
  Repinta_Vista(nullptr);
}

// Works in two ways. A valor above 1e-5 is the inverse of the wanted scale (4 gives a scale of
// 0.25) and the element's centre is shown at it; otherwise the view is fitted to the element's
// bounds. Returns false, with the view untouched, for a null element or one without valid bounds
// or centre.
bool TVisor_LurmaGPS_Comun::Zoom_A_Elemento(TElementoGPS* elemento, double valor) {
  if (!elemento) return false;
  TRectCoord rect;
  elemento->Anyade_a_Rectangulo(rect, 0);
  if (!rect.valido) return false;
  if (valor > 1e-5) {
    TPuntoCoord centro;
    if (!rect.Retorna_Centro(centro)) return false;
    Interfaz_Vista->Centra_En_Coord(centro, 1.0 / valor);
    Repinta_Vista();
    return true;
  }
  Interfaz_Vista->Ajusta_Ventana();
  Ajusta_Vista_Rect(rect, 100.0);
  Interfaz_Vista->Notifica_Codigo(3);
  return true;
}

// Reads the last map of the set, so a new map must be added before this is called. Without maps
// the view keeps its projection.
void TVisor_LurmaGPS_Comun::Proyeccion_Ultimo_Mapa() {
  TMapa* mapa = Ultimo_Mapa(Datos);
  if (!mapa) return;
  Interfaz_Vista->Asigna_Proyeccion(mapa->Proyeccion_Para_Vista());
  Interfaz_Vista->multiplicador_escala = 1.0;
  // Comes last because the projection and the multiplier have both just changed.
  Interfaz_Vista->Calcula_Transformacion();
}

// Derives the view's base matrix from the map's own calibration, so that the map's pixel axes
// become the view's axes, measured in metres. On false the view is not restored: it keeps the
// map's projection and the mirrored matrix set below.
bool TVisor_LurmaGPS_Comun::Base_Desde_Mapa(TMapa& mapa) {
  IDC_LurmaGPS& v = *Interfaz_Vista;
  v.Asigna_Proyeccion(mapa.Proyeccion_Para_Vista());
  TMatriz3 espejo;
  espejo[1][1] = -1;
  v.matriz_base = espejo;
  // The view plane around the map's centre against the map's pixels: the
  // plane points of the centre and of 100 pixels right and down give the
  // plane-to-pixel matrix; the ground distances of those steps bring the
  // pixels to metres.
  const vector2D c(mapa.Ancho / 2.0, mapa.Alto / 2.0);
  const vector2D pixeles[3] = {c, c + vector2D(100, 0), c + vector2D(0, 100)};
  TPuntoCoord coord[3];
  vector2D plano[3];
  for (int i = 0; i < 3; ++i)
    if (!mapa.Pixel_a_Coord(pixeles[i], coord[i]) || !v.Coord_a_Plano(coord[i], plano[i])) return false;
  const double mx = coord[0].Distancia(coord[1], 0) / 100.0, my = coord[0].Distancia(coord[2], 0) / 100.0;
  const vector2D a = plano[1] - plano[0], b = plano[2] - plano[0];
  // Zero when the two steps are parallel on the plane; the matrix [a b] then has no inverse.
  const double det = a.x * b.y - b.x * a.y;
  if (!std::isfinite(det) || std::fabs(det) < 1e-30 || !(mx > 0) || !(my > 0) || !std::isfinite(mx + my))
    return false;
  // Pixel = P (plane - plane[0]) + c with P = 100 [a b]^-1; metres = (mx, my) pixel.
  const double k = 100.0 / det;
  TMatriz3 base;
  base[0][0] = mx * k * b.y;
  base[0][1] = -mx * k * b.x;
  base[1][0] = -my * k * a.y;
  base[1][1] = my * k * a.x;
  // The translation sends plano[0] to the centre's distance in metres from the map's pixel origin:
  // a centre at pixel (400, 300) with 2 m pixels lands on (800, 600).
  base[0][2] = mx * c.x - (base[0][0] * plano[0].x + base[0][1] * plano[0].y);
  base[1][2] = my * c.y - (base[1][0] * plano[0].x + base[1][1] * plano[0].y);
  v.matriz_base = base;
  return true;
}

// Adds a map calibrated to cover rect at the window's size and bases the view on it. Until
// Anyade_Mapa succeeds the map belongs to this method, so both failure paths delete it and drop
// the view's projection; afterwards it is left to the set.
bool TVisor_LurmaGPS_Comun::Crea_Mapa_Ventana(const TRectCoord& rect, const TProyeccion* proyeccion) {
  if (!Datos) return false;
  const TRectIG cliente = Interfaz_Vista->Retorna_Rect();
  double ancho = cliente.Ancho(), alto = cliente.Alto();
  // One missing dimension replaces both, so a window without size yields a square map of 500.
  if (ancho <= 0 || alto <= 0) ancho = alto = 500;
  auto* mapa = new TMapa(&Datos->Cjto_Mapas);
  if (!mapa->Calibra_Desde_Rectangulo(rect, ancho, alto, proyeccion)) {
    Interfaz_Vista->Borra_Proyeccion();
    delete mapa;
    return false;
  }
  if (!Datos->Cjto_Mapas.Anyade_Mapa(mapa)) {
    Interfaz_Vista->Borra_Proyeccion();
    delete mapa;
    return false;
  }
  Base_Desde_Mapa(*mapa);
  // One metre per pixel until the fit that follows.
  Interfaz_Vista->escala = 1.0;
  Interfaz_Vista->Asigna_Escala(1.0);
  Proyeccion_Ultimo_Mapa();
  return true;
}

bool TVisor_LurmaGPS_Comun::Rectangulo_Visible(TRectCoord& rect, double fraccion) {
  TRectIG r = Interfaz_Vista->Retorna_Rect();
  if (fraccion < 0.99) {
    // The cut is taken from each side, not shared between them: 0.75 on a width of 800 removes 200
    // left and 200 right, leaving 400.
    const int32_t dx = static_cast<int32_t>((1 - fraccion) * r.Ancho());
    const int32_t dy = static_cast<int32_t>((1 - fraccion) * r.Alto());
    r = TRectIG(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
  }
  if (!Hay_Mapas(Datos)) return false;
  TPuntoCoord a, b;
  Interfaz_Vista->Pixel_a_Coord(TPuntoIG(r.left, r.top), a);
  Interfaz_Vista->Pixel_a_Coord(TPuntoIG(r.right, r.bottom), b);
  rect = TRectCoord(a, b);
  // The two corners come in screen order, which need not be the order of the coordinates.
  rect.Normaliza();
  return true;
}

bool TVisor_LurmaGPS_Comun::Vista_Vacia() {
  if (!Interfaz_Vista->Retorna_Proyeccion()) return true;
  // With a projection but no document the result is false: the view does not count as empty.
  return Datos && !Datos->Flota.Hay_Actividad() && !Hay_Mapas(Datos);
}

bool TVisor_LurmaGPS_Comun::Coordenadas_Centro(TPuntoCoord& punto) {
  if (Vista_Vacia()) return false;
  const TRectIG r = Interfaz_Vista->Retorna_Rect();
  return Interfaz_Vista->Pixel_a_Coord(TPuntoIG((r.left + r.right) / 2, (r.top + r.bottom) / 2), punto);
}

// Ground metres per view pixel over those per map pixel: 5 against 2.5 gives 2, so one view pixel
// spans two map pixels. Zero means that there is no ratio.
double TVisor_LurmaGPS_Comun::Relacion_Escala() {
  if (Vista_Vacia()) return 0;
  const double mapa = Datos ? Datos->Cjto_Mapas.Metros_Pixel_Ultimo_Mapa() : 1.0;
  return mapa > 0 ? Metros_Pixel_Vista() / mapa : 0;
}

void TVisor_LurmaGPS_Comun::Centra_Mapa_Zoom(const TPuntoIG* punto, bool gancho, double valor) {
  if (gancho) Antes_De_Centrar();
  // Zero and negative values, such as the -1.0 passed by the callers here, select the default
  // step.
  Interfaz_Vista->Zoom_Factor(valor < 1e-6 ? kPasoAcerca : valor, punto, true);
  Interfaz_Vista->Notifica_Codigo(2);
}

void TVisor_LurmaGPS_Comun::Centra_Mapa_Escala(const TPuntoIG* punto, bool gancho, double valor) {
  if (gancho) Antes_De_Centrar();
  // Here only a negative valor selects the default step; zero is passed on as given.
  Interfaz_Vista->Zoom_Factor(valor < 0 ? kPasoAleja : valor, punto, true);
  Interfaz_Vista->Notifica_Codigo(2);
}

void TVisor_LurmaGPS_Comun::Centra_Mapa(int modo, const TPuntoIG& punto) {
  if (modo < 1)
    Centra_Mapa_Zoom(&punto, true, -1.0);
  else
    Centra_Mapa_Escala(&punto, true, -1.0);
}

void TVisor_LurmaGPS_Comun::Zoom_Comando(int comando) {
  const TPuntoIG cursor(Cursor->x, Cursor->y);
  // An inactive cursor has no meaningful place, so the zoom gets no point.
  const TPuntoIG* punto = Cursor->Activo ? &cursor : nullptr;
  if (comando == Command_Vistas_Zoom_Menos) Centra_Mapa_Zoom(punto, true, -1.0);
  else
    Centra_Mapa_Escala(punto, true, -1.0);
}

// Moves the window's rectangle, size unchanged, until its centre lies on the position's pixel,
// then shows that rectangle. With the centre at (400, 300) and the position at (450, 280) it moves
// by (50, -20).
void TVisor_LurmaGPS_Comun::Centra_En_Posicion(const TPuntoCoord& posicion) {
  TPuntoIG p;
  if (!Interfaz_Vista->Coord_a_Pixel(posicion, p)) return;
  TRectIG r = Interfaz_Vista->Retorna_Rect();
  const TPuntoIG c = r.Centro();
  r.Desplaza(TPuntoIG(p.x - c.x, p.y - c.y));
  Interfaz_Vista->Zoom_A_Rect(r, false, false, nullptr, true);
}

void TVisor_LurmaGPS_Comun::Zoom_Mapa(double pixeles_por_pixel) {
  const double m = Datos ? Datos->Cjto_Mapas.Metros_Pixel_Ultimo_Mapa() : 1.0;
  // Written as a negation so that NaN is rejected too.
  if (!(m >= 1e-8)) return;
  const double objetivo = m * pixeles_por_pixel;
  double vista = Metros_Pixel_Vista();
  if (!(vista > 0)) return;
  // With map pixels of 2 m and 3 requested, the target is 6 m per pixel; a view at 4 needs a
  // factor of 1.5.
  double r = objetivo / vista;
  Interfaz_Vista->repinta_todo = true;
  Interfaz_Vista->Zoom_Factor(r, nullptr, true);
  // Measured again because the first zoom may not land exactly on the target; a second one
  // corrects an error beyond the tolerance below.
  vista = Metros_Pixel_Vista();
  if (!(vista > 0)) return;
  r = objetivo / vista;
  if (r > 1.001 || r < 0.995) {
    Interfaz_Vista->repinta_todo = true;
    Interfaz_Vista->Zoom_Factor(r, nullptr, true);
  }
}

void TVisor_LurmaGPS_Comun::Cambia_Perspectiva() {
  IDC_LurmaGPS& v = *Interfaz_Vista;
  // Read before the branches change it, as the fallback without a timer needs the earlier state.
  const bool antes = v.perspectiva != 0;
  // The sign of the speed is the direction of a running tilt, and a new call reverses it. Within
  // 1e-4 of zero the view is at rest and the perspective flag decides.
  const bool atras = Velocidad_Inclinacion > 1e-4 || (Velocidad_Inclinacion >= -1e-4 && antes);
  if (atras) {
    Velocidad_Inclinacion = -0.1;
  } else {
    v.inclinacion = 0;
    v.perspectiva = 1;
    Velocidad_Inclinacion = 0.1;
  }
  v.dibujo_rapido = true;
  // Without a timer there is no animation, so the flag jumps straight to its opposite.
  if (!Inicia_Timer()) {
    v.perspectiva = antes ? 0 : 1;
    v.inclinacion = IDC_LurmaGPS::INCLINACION_MAXIMA;
  }
  Proyeccion_Ultimo_Mapa();
  Repinta_Vista();
  Refresca_Ventana();
}

void TVisor_LurmaGPS_Comun::Conmuta_Vision_Nocturna() {
  if (Config_Global) Config_Global->Windows_Vision_Nocturna.Asigna(!Config_Global->Windows_Vision_Nocturna.Valor());
  Repinta_Vista();
}

void TVisor_LurmaGPS_Comun::Conmuta_Transparencia() {
  if (!Datos) return;
  TCjtoCharts& cjto = Datos->Cjto_Mapas;
  TMapa* arriba = cjto.Primer_Mapa_Dibujo();
  if (!arriba) return;
  // The first map in drawing order decides for the whole set: if it is not blended it becomes the
  // transparent one at half opacity, otherwise all transparency is removed.
  if (!arriba->Mezclado) {
    arriba->Opacidad = 0.5;
    arriba->Mezclado = 1;
    cjto.Solo_Transparente(arriba);
  } else {
    cjto.Quita_Transparencias();
  }
  Repinta_Vista();
}

void TVisor_LurmaGPS_Comun::Conmuta_Cursor() {
  if (!Cursor->Activo) {
    // Centra sets the active flag itself, so the cursor stays off when the centre pixel has no
    // coordinate.
    if (!Vista_Vacia()) Cursor->Centra(Interfaz_Vista);
  } else {
    Cursor->Activo = false;
  }
  Refresca_Ventana();
  Repinta_Vista(nullptr);
}

// With the cursor off the arrow keys page the map; with it on they move the cursor, select what
// lies under it and scroll near the edges.
bool TVisor_LurmaGPS_Comun::Tecla_Cursor(int tecla) {
  IDC_LurmaGPS& v = *Interfaz_Vista;
  if (!Cursor->Activo) {
    switch (tecla) {
      // 0x25 to 0x28 are the virtual-key codes for left, up, right and down, the same values as 37
      // to 40 in TCursorMapa::Tecla.
      case 0x25: v.Pagina_Izquierda(-1.0); break;
      case 0x26: v.Pagina_Arriba(-1.0); break;
      case 0x27: v.Pagina_Derecha(-1.0); break;
      case 0x28: v.Pagina_Abajo(-1.0); break;
      default: break;
    }
    Repinta_Vista(nullptr);
    return true;
  }
  if (Vista_Vacia()) return false;
  const bool movido = Cursor->Tecla(Interfaz_Vista, tecla);
  Punto_Toque = TPuntoIG(Cursor->x, Cursor->y);
  if (!movido) return false;
  // The first slot returns the element and the second its point index. Left at zero they mean no
  // element, which clears the selection below unless an edit is in progress.
  uintptr_t bajo[2] = {0, 0};
  Reservada_25(0, bajo);
  auto* elemento = reinterpret_cast<TElementoGPS*>(bajo[0]);
  if (elemento != Elemento_Seleccionado && !Editando()) {
    Elemento_Seleccionado = elemento;
    Indice_Punto_Seleccionado = static_cast<int64_t>(bajo[1]);
  }
  const TRectIG r = v.Retorna_Rect();
  TPuntoIG paso(0, 0);
  // At x = 4 with the left edge at 0, paso.x is -10: the cursor moves to 14 and the map shifts 10
  // pixels right.
  if (Cursor->y - r.top < kMargenCursor) paso.y = -kMargenCursor;
  if (r.bottom - Cursor->y < kMargenCursor) paso.y = kMargenCursor;
  if (Cursor->x - r.left < kMargenCursor) paso.x = -kMargenCursor;
  if (r.right - Cursor->x < kMargenCursor) paso.x = kMargenCursor;
  if (paso.x || paso.y) {
    // The cursor steps back inside and the map goes with it, so the cursor
    // stays over the same place.
    const TPuntoIG dentro(-paso.x, -paso.y);
    Cursor->x += dentro.x;
    Cursor->y += dentro.y;
    v.Desplaza(dentro);
  }
  Repinta_Vista(nullptr);
  return true;
}
