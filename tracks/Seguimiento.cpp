// Following a route or track with the live position. The caller keeps the
// progress index (leg k + fraction covered; -1 not started) and the progress
// distance between positions; this only updates them.
//
// Legs with paths (every track, routes whose first point owns one): the
// nearest path point of the current leg and up to three legs ahead (one more
// for every leg without a match) gives the new progress. Other routes: the
// next point is reached inside its radius (mode 0) or, in modes 1 and 2,
// only once its pass line is crossed or it is nearer than 20 m; mode 2 also
// jumps to a point far ahead when the position is at it.
#include <algorithm>
#include <cmath>

#include "base/ajustes/TConfig.h"
#include "geodesy/TPuntoUTM.h"
#include "tracks/TInfoTramo.h"
#include "tracks/TTrackRutaBase.h"

namespace {
constexpr double kRadioDefecto = 400.0;
constexpr double kLimiteBusqueda = 1000.0;  // metres around a leg path
constexpr double kCercaPaso = 20.0;         // nearer than this counts as passed
constexpr double kCercaTramo = 2.0;         // a leg this near ends the search

double Radio_Configurado() {
  return Config_Global ? Config_Global->Rutas_Radio_Default_Balizas_Ruta.Valor() : kRadioDefecto;
}

int Algoritmo() { return Config_Global ? Config_Global->Rutas_Algoritmo_Rutas.Valor() : 1; }

TPuntoUTM En_UTM(const TPuntoCoord& p) {
  TPuntoUTM u;
  p.A_UTM(u, -1);
  return u;
}

// The point in the zone of another (unchanged when it cannot be moved).
TPuntoUTM En_Zona(const TPuntoCoord& p, const TZonaUTM& zona) {
  TPuntoUTM u = En_UTM(p);
  u.Pon_Zona(zona);
  return u;
}

vector2D Menos(const vector2D& a, const vector2D& b) { return vector2D(a.x - b.x, a.y - b.y); }

// A quarter turn clockwise.
vector2D Gira(const vector2D& v) { return vector2D(v.y, -v.x); }

vector2D Unitario(const vector2D& v) {
  const double m = std::sqrt(v.x * v.x + v.y * v.y);
  return m < 1e-9 ? v : vector2D(v.x / m, v.y / m);
}

bool Lado(const TLineaPaso& linea, const vector2D& q) {
  const vector2D r = Menos(linea.Punto, q);
  return linea.Direccion.x * r.y - linea.Direccion.y * r.x < -1e-9;
}
}  // namespace

bool TTrackRutaBase::Geometria_Punto(int32_t indice, TLineaPaso& linea) {
  const int n = Duenyo_Puntos ? Duenyo_Puntos->Numero() : 0;
  if (n < 2 || indice < 0 || indice >= n) return false;
  const VectorP<TBaliza>& w = Duenyo_Puntos->Balizas;
  const TPuntoUTM p = En_UTM(w[indice].Posicion_Baliza);
  vector2D a(0, 0), b(0, 0);
  if (indice > 0) a = Menos(p, En_Zona(w[indice - 1].Posicion_Baliza, p.zona));
  if (indice < n - 1) b = Menos(p, En_Zona(w[indice + 1].Posicion_Baliza, p.zona));
  linea.Punto = vector2D(p.x, p.y);
  if (indice == 0) {
    linea.Direccion = Gira(b);
  } else if (indice == n - 1) {
    linea.Direccion = Gira(a);
  } else {
    a = Unitario(a);
    b = Unitario(b);
    const double cruz = std::clamp(a.x * b.y - a.y * b.x, -1.0, 1.0);
    linea.Direccion = std::asin(cruz) >= 0.0001 ? vector2D(a.x + b.x, a.y + b.y) : Gira(a);
  }
  return true;
}

bool TTrackRutaBase::Actualiza_Progreso(double& progreso, double& distancia, const TPuntoCoord& posicion,
                                        uint8_t& encontrado, TPuntoCoord& cercano, const TProyeccion* proyeccion) {
  encontrado = 0;
  const int n = Duenyo_Puntos ? Duenyo_Puntos->Numero() : 0;
  if (n < 1 || std::isnan(progreso)) return false;
  const VectorP<TBaliza>& w = Duenyo_Puntos->Balizas;

  if (Tiene_Tramos()) {
    const int s = progreso < 0 ? 0 : static_cast<int>(std::min(progreso, 2e9));
    int limite = s + 3;
    double mejor = -1;
    for (int i = s; i < n - 1 && i < limite; ++i) {
      if (!Tiene_Tramo(i)) continue;
      TInfoTramo info;
      info.Peticion = 15;
      info.Proyeccion = proyeccion;
      info.Limite = kLimiteBusqueda;
      if (!Info_Tramo(i, posicion, info)) {
        ++limite;
        continue;
      }
      const double d = posicion.Distancia(info.Posicion, 1);
      if (!encontrado || d < mejor) {
        encontrado = 1;
        progreso = i + 0.5;
        distancia = Distancia_Hasta(i) + info.Distancia;
        cercano = info.Posicion;
        mejor = d;
        if (d < kCercaTramo) limite = 0;
      }
    }
    return encontrado && static_cast<int>(progreso) != s;
  }

  bool resultado = false;
  const int j0 = static_cast<int>(std::min(progreso + 1, 2e9));
  const double configurado = Radio_Configurado();
  double radio = configurado < 0.01 ? kRadioDefecto : configurado;
  if (j0 >= 0 && j0 < n && w[j0].Radio >= 0.01) radio = w[j0].Radio;

  if (progreso < 0) {
    if (w[0].Posicion_Baliza.Distancia(posicion, 1) < radio) {
      progreso = distancia = 0.001;
      resultado = true;
    } else {
      progreso = distancia = -1;
    }
  }

  const int modo = Algoritmo();
  if (modo == 2) {
    int m = -1;
    double dm = 0;
    for (int i = 0; i < n; ++i) {
      const double d = w[i].Posicion_Baliza.Distancia(posicion, 1);
      if (m < 0 || d < dm) {
        m = i;
        dm = d;
      }
    }
    if (dm < 0.1 * configurado && m != static_cast<int>(progreso) && m != j0 && m > 0) progreso = m - 1;
  }

  if (progreso < 0 || static_cast<int>(progreso) >= n - 1) return resultado;
  int k = static_cast<int>(progreso);
  const int j = k + 1;
  const double D = w[j].Posicion_Baliza.Distancia(posicion, 1);
  if (D < radio) {
    if (modo == 0) {
      progreso = j + 0.001;
      return true;
    }
    if (modo == 1 || modo == 2) {
      TLineaPaso linea;
      Geometria_Punto(j, linea);
      const TZonaUTM zona = En_UTM(w[j].Posicion_Baliza).zona;
      const TPuntoUTM uk = En_Zona(w[k].Posicion_Baliza, zona);
      const TPuntoUTM uq = En_Zona(posicion, zona);
      if (Lado(linea, uk) != Lado(linea, uq) || D < kCercaPaso) {
        progreso = j + 0.001;
        distancia = Distancia_Hasta(j);
        resultado = true;
        k = j;
      }
    }
  }

  if (Tiene_Tramo(k)) {
    TInfoTramo info;
    info.Peticion = 14;
    info.Proyeccion = proyeccion;
    info.Limite = kLimiteBusqueda;
    if (Info_Tramo(k, posicion, info) && (info.Indices[3] >= 0 || info.Indices[4] >= 0)) {
      progreso = k + 0.5;
      distancia = Distancia_Hasta(k) + info.Distancia;
      encontrado = 1;
      return resultado;
    }
  }
  const double G = Distancia_Entre(k, j);
  const double cubierto = std::max(G - D, 0.0);
  const double fraccion = G > 0.001 ? cubierto / G : 0;
  progreso = k + fraccion + 0.0001;
  distancia = Distancia_Hasta(k) + cubierto;
  return resultado;
}
