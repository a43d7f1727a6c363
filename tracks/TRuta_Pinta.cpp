// Drawing a route into a map view: straight legs as arrows (routes of up to
// 20 points) or lines, legs with a path as the path itself, the points as
// waypoints with their labels, the selected point on top; and the edit-mode
// marker of one point.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geodesy/TListaDatums.h"
#include "graphics/IDC_LurmaGPS.h"
#include "tracks/TRuta.h"

namespace {
constexpr int kPuntosConFlechas = 21;  // routes with fewer points draw arrows
constexpr double kFAIMinimo = 2.0;     // an FAI distance from this hides the straight legs
}  // namespace

void TRuta::Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion) {
  Pinta_Ruta(vista, pasada, seleccion, 0, Numero() - 1, true);
}

void TRuta::Prepara_Planos(IDC_LurmaGPS& vista) {
  const std::shared_ptr<TProyeccion> proyeccion = vista.Proyeccion_Compartida();
  const int32_t datum = Indice_Datum_Configurado();
  if (proyeccion_planos_.lock() != proyeccion || datum != datum_planos_) planos_.clear();
  proyeccion_planos_ = proyeccion;
  datum_planos_ = datum;
  // A new slot matches no point (NaN).
  planos_.resize(static_cast<size_t>(Numero()), TPlanoPunto{NAN, NAN, 0, false, vector2D(0, 0)});
}

const TRuta::TPlanoPunto& TRuta::Plano_Punto(IDC_LurmaGPS& vista, int i) {
  TPlanoPunto& p = planos_[static_cast<size_t>(i)];
  const TPuntoCoord& c = Balizas[i].Posicion_Baliza;
  // Compared bit for bit, so that a point that has moved is never taken for its old place.
  if (std::memcmp(&p.x, &c.x, sizeof p.x) != 0 || std::memcmp(&p.y, &c.y, sizeof p.y) != 0 ||
      std::memcmp(&p.altitud, &c.altitud, sizeof p.altitud) != 0) {
    p.x = c.x;
    p.y = c.y;
    p.altitud = c.altitud;
    p.ok = vista.Coord_a_Plano(c, p.plano);
  }
  return p;
}

void TRuta::Pinta_Flecha_Tramo(IDC_LurmaGPS* vista, const TPuntoIG& desde, const TPuntoIG& hasta) {
  const int f = vista->Multiplicador;
  const int largo = std::abs(hasta.x - desde.x) + std::abs(hasta.y - desde.y);
  if (largo < 20 * f)
    vista->Pinta_Flecha(desde, hasta, 10 * f, false, false, 5 * f, 0.25);
  else
    vista->Pinta_Flecha(desde, hasta, 20 * f, false, false, 10 * f, 0.25);
}

void TRuta::Pinta_Ruta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion, int primero, int ultimo,
                       bool etiquetas) {
  const int n = Numero();
  if (!vista || !Visible() || n < 1) return;
  const int f = vista->Multiplicador;
  const int ancho = f * (pasada ? Ancho + 2 : Ancho);
  if (ultimo < 0 || ultimo >= n) ultimo = n - 1;
  if (primero < 0) primero = 0;
  const bool rectas = Modo_FAI != 1 || Distancia_Sin_Radios() < kFAIMinimo;
  const TRectIG pantalla = vista->Retorna_Rect();
  TRectFloat visible;
  vista->Rect_Visible(visible);
  const TBaliza::Lote_Iconos lote;
  Prepara_Planos(*vista);
  // What Coord_a_Pixel and Coord_a_Pantalla3D give, from the kept plane points.
  auto pinta_punto = [&](int i) {
    TBaliza& b = Balizas[i];
    if (b.Nombre_Simbolo.Es_Vacia() && b.Nombre_Baliza.Es_Vacia()) return;
    const TPlanoPunto& plano = Plano_Punto(*vista, i);
    TPuntoIG pixel(0, 0);
    if (!plano.ok) return;
    vista->Plano_Coord_a_Pixel(plano.plano, pixel);
    if (pantalla.Contiene(pixel)) b.Pinta_Baliza(vista, pixel, 0, 1, 1, 0, 1);
  };
  auto pantalla3d = [&](int i, vector3D& homogeneo) {
    const TPlanoPunto& plano = Plano_Punto(*vista, i);
    if (!plano.ok) {
      homogeneo = vector3D(IDCcoord::FUERA, IDCcoord::FUERA, 1.0);
      return false;
    }
    vista->Mundo_a_Homogeneo(plano.plano, homogeneo);
    return true;
  };
  vector3D anterior(0, 0, 0);
  bool anterior_ok = primero < n && pantalla3d(primero, anterior);
  for (int i = primero + 1; i <= ultimo; ++i) {
    const int p = i - 1;
    vector3D actual(0, 0, 0);
    const bool actual_ok = pantalla3d(i, actual);
    TPolilineaCoords* t = Tramo(p);
    if (!t) {
      TPuntoIG a, b;
      if (rectas && anterior_ok && actual_ok && vista->Proyecta_Segmento(anterior, actual, a, b)) {
        vista->Asigna_Lapiz(TColorIG(Color()), ancho, 0);
        if (n < kPuntosConFlechas)
          Pinta_Flecha_Tramo(vista, a, b);
        else
          vista->Pinta_Linea(a, b);
      }
    } else {
      if (!t->Rectangulo.Tiene_Algo()) t->Calcula_Rectangulo();
      if (t->Rectangulo.Tiene_Algo() && visible.Tiene_Algo() && t->Rectangulo.Intersecta(visible)) {
        TEstiloPolilinea& e = t->Crea_Estilo();
        e.Ancho = ancho;
        e.Ancho_Metros = Ancho_Metros;
        if (pasada) e.Ancho = ancho + 2;
        t->Pinta(vista, 0);
        e.Ancho = ancho;
      }
    }
    if (etiquetas) {
      pinta_punto(p);
      if (i == ultimo) pinta_punto(i);
    }
    anterior = actual;
    anterior_ok = actual_ok;
  }
  if (etiquetas && primero == ultimo) pinta_punto(primero);
  if (etiquetas && seleccion >= 0 && seleccion < n) Balizas[static_cast<int>(seleccion)].Pinta(vista, 1, 1, 0, 1);
}

void TRuta::Pinta_Seleccion(IDC_LurmaGPS* vista, int i) {
  if (!vista || !Balizas.Existe(i)) return;
  TPuntoIG centro(0, 0);
  if (!vista->Coord_a_Pixel(Balizas[i].Posicion_Baliza, centro)) return;
  vista->Asigna_Lapiz(TColorIG::Rojo(), 1, 0);
  for (int r : {3, 6, 9}) vista->Pinta_Circulo(centro, r);
  if (i >= 1 && i < Numero() - 1 && !Tramo(i)) {
    TPuntoIG siguiente(0, 0);
    if (!vista->Coord_a_Pixel(Balizas[i + 1].Posicion_Baliza, siguiente)) return;
    vista->Asigna_Lapiz(TColorIG(Color()), 3, 0);
    vista->Pinta_Linea(centro, siguiente);
  }
}
