// The nearest object of a cell to a plane point: the object under a tapped
// position (every geometry, points preferred) and the road a moving
// position is on (polylines, weighted by the heading, one-way roads
// honoured). Distances are in the cell's point space: grid units for packed
// cells, plane units for float cells.
#include <cmath>
#include <numbers>

#include "graphics/values/vector2D.h"
#include "maps/vector/TCapaPolilineas.h"
#include "maps/vector/TDibVect.h"

namespace {

// Squared distance that a candidate must beat at the start.
constexpr double kMejorInicial = 10000.0;
// Grid units around an object's bounding box within which it is measured.
constexpr int kMargenCaja = 20;
// A point candidate wins when its squared distance is below this many
// times the best line's.
constexpr double kFactorPuntos = 10.0;

double Grados(double radianes) { return radianes * 180.0 / std::numbers::pi; }

// |a - b| reduced to 0 ... 180 degrees.
double Diferencia_Angular(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return std::fabs(d);
}

struct TBusqueda {
  const TDibVect& d;
  vector2D q;         // the search point in the cell's point space
  bool con_rumbo;
  double rumbo;       // degrees
  // Result of one measure.
  int vertice = -1;
  vector2D cercano{0, 0};

  // The angle penalty of the heading at an object's point.
  double Penalizacion(const TObjetoVect& o, int punto) const {
    const double direccion = 2.0 * d.direcciones[size_t(punto)];
    const double p = Diferencia_Angular(rumbo, direccion);
    return o.Sentido_Unico() ? p : std::fmin(p, Diferencia_Angular(rumbo, direccion + 180.0));
  }

  // Both phases against `mejor` (squared, shared with the caller); true
  // when the object improved it.
  bool Mide(const TObjetoVect& o, bool rumbo_activo, double& mejor) {
    const int n = o.Num_Puntos();
    const int primero = o.primer_punto;
    bool mejora = false;
    for (int j = 0; j < n; ++j) {
      const vector2D p = d.Punto_Celda(primero + j);
      double v = (p - q).Modulo2();
      if (rumbo_activo) {
        const double a = Penalizacion(o, primero + j);
        v += a * a;
      }
      if (v < mejor) {
        mejor = v;
        vertice = j;
        cercano = p;
        mejora = true;
      }
    }
    double r = std::sqrt(mejor);
    for (int j = 0; j + 1 < n; ++j) {
      const vector2D a = d.Punto_Celda(primero + j), b = d.Punto_Celda(primero + j + 1);
      if (q.x < std::fmin(a.x, b.x) - r || q.x > std::fmax(a.x, b.x) + r || q.y < std::fmin(a.y, b.y) - r ||
          q.y > std::fmax(a.y, b.y) + r)
        continue;
      vector2D pie(0, 0);
      double v = Distancia_Punto_Segmento(q, a, b, &pie);
      if (v < -0.0001) continue;
      if (rumbo_activo) v += Penalizacion(o, primero + j);
      if (v < r) {
        r = v;
        mejor = r * r;
        vertice = -1;
        cercano = pie;
        mejora = true;
      }
    }
    return mejora;
  }
};

}  // namespace

void TDibVect::Construye_Direcciones() {
  if (direcciones_listas_.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> guarda(bloqueo_direcciones_);
  if (direcciones_listas_.load(std::memory_order_relaxed)) return;
  direcciones.assign(size_t(num_puntos), 0);
  for (const TObjetoVect& o : objetos) {
    const int n = o.Num_Puntos();
    if (n < 1) continue;
    const int primero = o.primer_punto;
    for (int j = 1; j < n; ++j) {
      const vector2D delta = Punto_Plano(primero + j) - Punto_Plano(primero + j - 1);
      const double angulo = delta.Modulo() > 0.000001 ? Grados(std::atan2(delta.y, delta.x)) : 0.0;
      double direccion = std::fmod(90.0 - angulo, 360.0);
      if (direccion < 0) direccion += 360.0;
      int grados = static_cast<int>(direccion);
      if (o.Flag_D()) {
        grados += 180;
        if (grados > 360) grados -= 360;
      }
      direcciones[size_t(primero + j - 1)] = static_cast<uint8_t>(grados / 2);
    }
    // The last point has no segment of its own: it keeps the one before
    // (a one-point object keeps 0).
    if (n >= 2) direcciones[size_t(primero + n - 1)] = direcciones[size_t(primero + n - 2)];
  }
  direcciones_listas_.store(true, std::memory_order_release);
}

int TDibVect::Busca_Objeto(const vector2D& punto, double rumbo, double escala, bool modo_polilineas, int& vertice,
                           vector2D* cercano) {
  vertice = -1;
  if (!std::isfinite(punto.x) || !std::isfinite(punto.y)) return -1;
  const vector2D en_grid = plano_a_grid * punto;
  const bool empaquetada = puntos_float.empty();
  const int grados = rumbo > 0.001 ? static_cast<int>(Grados(rumbo)) : 0;
  const bool con_rumbo = grados >= 1;
  if (rumbo > 0.001) Construye_Direcciones();
  TBusqueda b{*this, empaquetada ? en_grid : punto, con_rumbo, static_cast<double>(grados)};
  double mejor_lineas = kMejorInicial, mejor_puntos = kMejorInicial;
  int resultado = -1, vertice_linea = -1, candidato = -1;
  vector2D cercano_linea(0, 0), cercano_punto(0, 0);
  for (size_t i = 0; i < objetos.size(); ++i) {
    const TObjetoVect& o = objetos[i];
    if (o.Num_Puntos() < 1) continue;
    if (!modo_polilineas && o.estilo && !o.estilo->Visible(escala)) continue;
    if (en_grid.x < o.caja[0] - kMargenCaja || en_grid.x > o.caja[2] + kMargenCaja ||
        en_grid.y < o.caja[1] - kMargenCaja || en_grid.y > o.caja[3] + kMargenCaja)
      continue;
    if (!modo_polilineas && o.Num_Puntos() == 1) {
      if (b.Mide(o, false, mejor_puntos)) {
        candidato = static_cast<int>(i);
        cercano_punto = b.cercano;
      }
    } else if (!(modo_polilineas && o.Geometria() == GEOM_POLIGONO)) {
      if (b.Mide(o, con_rumbo, mejor_lineas)) {
        resultado = static_cast<int>(i);
        vertice_linea = b.vertice;
        cercano_linea = b.cercano;
      }
    }
  }
  vector2D encontrado = cercano_linea;
  vertice = vertice_linea;
  if (!modo_polilineas && candidato >= 0 && (resultado < 0 || mejor_puntos < kFactorPuntos * mejor_lineas)) {
    resultado = candidato;
    vertice = 0;
    encontrado = cercano_punto;
  }
  if (resultado < 0) {
    vertice = -1;
    return -1;
  }
  if (cercano) *cercano = empaquetada ? grid_a_plano * encontrado : encontrado;
  return resultado;
}
