// A new polyline's kind is 0, an open line: the route's leg paths and its
// combined path are created without a kind of their own.
#include "tracks/TPolilineaCoords.h"

#include <algorithm>
#include <cmath>

#include "base/ficheros/TFicheroJVQ.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/TBaliza.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionVirtual.h"
#include "tracks/TInfoTramo.h"
#include "tracks/TTrackRutaBase.h"

namespace {
// Lee_Binario checks the stored point count against the bytes left with this size, so it must
// match what a point takes in the file.
constexpr int kBytesPunto = 24;  // three doubles
constexpr int kMinimoRejilla = 256;  // shorter polylines are scanned
}

TPolilineaCoords::TPolilineaCoords(TElementoGPS* padre) : TElementoGPS(ELEMENTO_POLILINEA, padre) {
  Flags &= ~0x3Eu;
  Flags |= FLAG_ELEM_VISIBLE & 0x3Eu;
}

TPolilineaCoords::~TPolilineaCoords() {
  delete Partes;
  delete Fuente;
  delete Estilo;
  delete Distancias;
}

void TPolilineaCoords::Nombre(DString& texto, int64_t) {
  texto = Ruta;
  const double valor = Valor();
  // Valor gives 0, not a negative, for a polyline without a style whose points do not count, so
  // such a name still ends in a height of 0. The cast below cuts the decimals: 123.9 shows as 123.
  if (valor > -0.5) {
    if (!texto.Es_Vacia()) texto += "  ";
    const double v = TUnidades::A_Unidad_Usuario(valor, MAGNITUD_ALTURA);
    texto += static_cast<int>(v);
    texto += ' ';
    texto += TUnidades::Nombre_Unidad_Usuario(MAGNITUD_ALTURA);
  }
}

void TPolilineaCoords::Vacia() {
  Puntos.Vacia();
  Proyectados.Vacia();
  Quita_Cache();
}

// Must follow every change of Puntos: Proyecta and the grid compare only the projection pointer
// and the number of points, so a point moved in place would go unnoticed. The count of -1 matches
// no polyline and forces a new grid.
void TPolilineaCoords::Quita_Cache() {
  Proyeccion_Cache = nullptr;
  Fallo_Proyeccion = false;
  rejilla_n_ = -1;
}

void TPolilineaCoords::Cambia_Datum(int desde, int hacia) {
  for (int i = 0; i < Puntos.Numero(); ++i) Puntos[i].Cambia_Datum(desde, hacia);
  Quita_Cache();
  Calcula_Rectangulo();
}

int TPolilineaCoords::Anyade_a_Rectangulo(TRectCoord& rect, int) {
  // The rectangle is worked out here when it is still empty; a polyline whose points have no
  // position adds nothing and answers 0.
  if (!Rectangulo.Tiene_Algo() && Puntos.Numero() > 0) Calcula_Rectangulo();
  if (!Rectangulo.Tiene_Algo()) return 0;
  rect.Anyade_Punto(TPuntoCoord(Rectangulo.x_min, Rectangulo.y_min));
  rect.Anyade_Punto(TPuntoCoord(Rectangulo.x_max, Rectangulo.y_max));
  return 1;
}

void TPolilineaCoords::Marca_Modificado() {
  Quita_Cache();
  Calcula_Rectangulo();
  if (Partes) Calcula_Partes();
  // A parent that answers nonzero has dealt with the change itself; otherwise the polyline marks
  // itself.
  if (!Padre || !Padre->Hijo_Modificado(this, 0)) TElementoGPS::Marca_Modificado();
}

void TPolilineaCoords::Calcula_Partes() {
  if (Tipo_Polilinea != 3) return;
  const int n = Puntos.Numero();
  // Partes must exist here; Marca_Modificado checks it before the call. In mode 1 the counts
  // already given stay, and points beyond them form one more part: counts 5 and 4 with 12 points
  // get a third part of 3.
  if (Partes->Modo == 1) {
    int cubiertos = 0;
    for (int i = 0; i < Partes->Cuentas.Numero(); ++i) cubiertos += Partes->Cuentas[i];
    if (cubiertos < n) Partes->Cuentas.Inserta_Nuevo() = n - cubiertos;
    return;
  }
  Partes->Cuentas.Vacia();
  int inicio = 0;
  for (int i = 1; i < n; ++i) {
    const TPuntoCoord& a = Puntos[inicio];
    const TPuntoCoord& p = Puntos[i];
    // With points 0 to 4 and point 4 equal to point 0, the count is 5 and the next part starts at
    // point 5. The last point is left out because the line after the loop closes the final part
    // with the same count.
    if (p.x == a.x && p.y == a.y && i - inicio + 1 > 4 && i != n - 1) {
      // A point equal to the part's first closes it when the part has more
      // than three points before the closing one.
      Partes->Cuentas.Inserta_Nuevo() = i - inicio + 1;
      inicio = i + 1;
    }
  }
  if (inicio < n) Partes->Cuentas.Inserta_Nuevo() = n - inicio;
}

TEstiloPolilinea& TPolilineaCoords::Crea_Estilo() {
  if (!Estilo) Estilo = new TEstiloPolilinea();
  return *Estilo;
}

void TPolilineaCoords::Copia_Estilo(const TPolilineaCoords& o) {
  Tipo_Polilinea = o.Tipo_Polilinea;
  if (o.Estilo) {
    // The symbol pointer is saved before the assignment and put back after it, so this style keeps
    // its own symbol and never takes over that of the source.
    TSimboloIG* simbolo = Crea_Estilo().Simbolo;
    *Estilo = *o.Estilo;
    Estilo->Simbolo = simbolo;
  }
  Rectangulo = o.Rectangulo;
  Longitud = o.Longitud;
  Palabras[0] = o.Palabras[0];
  Palabras[1] = o.Palabras[1];
  Indicadores[0] = o.Indicadores[0];
  Indicadores[1] = o.Indicadores[1];
  Ruta = o.Ruta;
  Flags = (Flags & ~FLAG_ELEM_VISIBLE) | (o.Flags & FLAG_ELEM_VISIBLE);
}

void TPolilineaCoords::Copia_Tramo(const TPolilineaCoords& o, int primero, int ultimo) {
  // Copying onto itself would empty the source before it is read.
  if (&o == this) return;
  const int n = o.Puntos.Numero();
  if (primero < 0) primero = 0;
  // A negative or too large end means the last point: of 10 points, (-1, -1) copies 0 to 9 and (7,
  // 20) copies 7 to 9. A start past the end leaves the polyline without points.
  if (ultimo < 0 || ultimo >= n) ultimo = n - 1;
  Puntos.Vacia();
  if (ultimo >= primero) {
    Puntos.Prepara(ultimo - primero + 1);
    for (int i = primero; i <= ultimo; ++i) Puntos.Inserta_Nuevo() = o.Puntos[i];
  }
  if (o.Partes) {
    if (!Partes) Partes = new TPartesPolilinea();
    Partes->Modo = o.Partes->Modo;
    Partes->Cuentas = o.Partes->Cuentas;
  } else {
    delete Partes;
    Partes = nullptr;
  }
  // Copia_Estilo also brings the rectangle and length of the whole source, so both must be worked
  // out again after it, from the points copied here.
  Copia_Estilo(o);
  Quita_Cache();
  Calcula_Rectangulo();
  Calcula_Longitud();
}

void TPolilineaCoords::Anyade_Puntos(const TPolilineaCoords& o) {
  for (int i = 0; i < o.Puntos.Numero(); ++i) Puntos.Inserta_Nuevo() = o.Puntos[i];
  Quita_Cache();
  Calcula_Rectangulo();
  Calcula_Longitud();
}

void TPolilineaCoords::Desde_Ruta(const TTrackRutaBase& ruta) {
  Puntos.Vacia();
  // A route can use the points of another object; they are then read from that owner and not from
  // the route.
  const TBalizasBase* duenyo = ruta.Duenyo_Puntos ? ruta.Duenyo_Puntos : &ruta;
  Puntos.Prepara(duenyo->Numero());
  for (int i = 0; i < duenyo->Numero(); ++i) Puntos.Inserta_Nuevo() = duenyo->Baliza(i)->Posicion_Baliza;
  Quita_Cache();
  Calcula_Rectangulo();
  Calcula_Longitud();
}

void TPolilineaCoords::Invierte() {
  const int n = Puntos.Numero();
  for (int i = 0; i < n / 2; ++i) {
    TPuntoCoord t = Puntos[i];
    Puntos[i] = Puntos[n - 1 - i];
    Puntos[n - 1 - i] = t;
    const float r = Puntos[i].reserva;
    Puntos[i].reserva = Puntos[n - 1 - i].reserva;
    Puntos[n - 1 - i].reserva = r;
  }
  // The order of the points does not alter their rectangle, so only the projected copy and the
  // grid, which follow point indexes, are dropped.
  Quita_Cache();
}

void TPolilineaCoords::Calcula_Rectangulo() {
  Rectangulo.Vacia();
  for (int i = 0; i < Puntos.Numero(); ++i) {
    const TPuntoCoord& p = Puntos[i];
    if (p.Tiene_Posicion()) Rectangulo.Anyade_Punto(vector2D(p.x, p.y));
  }
}

void TPolilineaCoords::Calcula_Longitud() {
  // Summed as double and narrowed once at the end, so that many short legs do not each lose
  // precision in a float.
  double total = 0;
  for (int i = 1; i < Puntos.Numero(); ++i) total += Puntos[i - 1].Distancia(Puntos[i], 1);
  Longitud = static_cast<float>(total);
}

double TPolilineaCoords::Valor() const {
  // Kinds 0 and 3 take their value from the first point's altitude; without points they fall back
  // to the style like the other kinds.
  if ((Tipo_Polilinea == 0 || Tipo_Polilinea == 3) && Puntos.Numero() > 0) return Puntos[0].altitud;
  return Estilo ? Estilo->Valor : 0;
}

bool TPolilineaCoords::Visible_A_Escala(double escala) const {
  // The limit is a scale denominator: with 50 000, a scale of 1/100 000 is hidden and 1/25 000 is
  // shown. The test against 1e-8 comes first and keeps the division away from zero; a limit of 0
  // or less hides nothing.
  if (Estilo && Estilo->Limite_Visible > 0 && (escala < 1e-8 || 1.0 / escala > Estilo->Limite_Visible)) return false;
  return true;
}

// ---------------------------------------------------------------- projection and distances

bool TPolilineaCoords::Proyecta(const TProyeccion* proyeccion, bool solo_copia) {
  const int n = Puntos.Numero();
  if (n == 0) return false;
  // The plain copy is made anew at each call, without looking at the cache, and accepts a null
  // projection.
  if (solo_copia) {
    Proyectados.Vacia();
    Proyectados.Prepara(n);
    for (int i = 0; i < n; ++i) Proyectados.Inserta_Nuevo() = vector2D(Puntos[i].x, Puntos[i].y);
    Proyeccion_Cache = proyeccion;
    Fallo_Proyeccion = false;
    return true;
  }
  if (!proyeccion) return false;
  // A failure is remembered with the cache: asking again for the same projection answers false
  // without converting the points again.
  if (Proyeccion_Cache == proyeccion && Proyectados.Numero() == n) return !Fallo_Proyeccion;
  Proyectados.Vacia();
  Proyectados.Prepara(n);
  Fallo_Proyeccion = false;
  for (int i = 0; i < n; ++i) {
    vector2D& v = Proyectados.Inserta_Nuevo();
    // Every point gets an entry, even one that cannot be projected, so that an index means the
    // same point in Proyectados and Puntos. The loop goes on after a failure for the same reason.
    v = vector2D(0, 0);
    if (!Puntos[i].Es_Valida() || !proyeccion->Coord_a_XY(Puntos[i], v, -1)) Fallo_Proyeccion = true;
  }
  // Zeroing the last entry is what makes Calcula_Distancias rebuild the table, as it keeps one
  // only while that entry is above 0.
  if (Distancias)
    for (int i = 0; i < Distancias->Numero(); ++i) (*Distancias)[i] = 0;
  Proyeccion_Cache = proyeccion;
  return !Fallo_Proyeccion;
}

void TPolilineaCoords::Calcula_Distancias(const TProyeccion* proyeccion) {
  if (proyeccion) {
    // Dropping the cache first forces a real projection, which in turn resets the distances.
    Quita_Cache();
    Proyecta(proyeccion, false);
  }
  const int n = Puntos.Numero();
  // Kept while it matches the points and was not reset by a new projection.
  if (Distancias && Distancias->Numero() == n && (n < 2 || (*Distancias)[n - 1] > 0)) return;
  if (!Distancias) Distancias = new VectorQ<float>();
  Distancias->Vacia();
  Distancias->Prepara(n);
  double d = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0) d += Puntos[i - 1].Distancia(Puntos[i], 1);
    Distancias->Inserta_Nuevo() = static_cast<float>(d);
  }
}

float TPolilineaCoords::Distancia_Entre(int i, int j) const {
  // The result has a sign: it is negative when j comes before i. A missing table or an index out
  // of range gives 0, the same as two points in one place.
  if (!Distancias || i < 0 || j < 0 || i >= Distancias->Numero() || j >= Distancias->Numero()) return 0;
  return (*Distancias)[j] - (*Distancias)[i];
}

bool TPolilineaCoords::Punto_A_Distancia(double distancia, TPuntoCoord& posicion, double& direccion) {
  Calcula_Distancias(nullptr);
  const int n = Puntos.Numero();
  for (int i = 1; i < n; ++i) {
    const double d0 = (*Distancias)[i - 1], d1 = (*Distancias)[i];
    // A distance that falls on a vertex belongs to the leg ending there, as both ends count and
    // the earlier leg is met first. One below 0 or past the total matches no leg, and the outputs
    // stay untouched.
    if (distancia < d0 || distancia > d1) continue;
    const TPuntoCoord& a = Puntos[i - 1];
    const TPuntoCoord& b = Puntos[i];
    const double tramo = d1 - d0;
    // With distances 0, 100 and 250, asking for 175 gives f = 0.5 on the second leg. Legs under
    // 0.1 answer their start point, which avoids dividing by almost nothing.
    if (tramo >= 0.1) {
      const double f = (distancia - d0) / tramo;
      posicion.x = a.x + (b.x - a.x) * f;
      posicion.y = a.y + (b.y - a.y) * f;
    } else {
      posicion = a;
    }
    direccion = a.Azimut(b);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- nearest point

void TPolilineaCoords::Prepara_Consulta(TPuntoCoord& posicion, TInfoTramo& consulta) {
  // The position must be in the same plane as the points it is compared with; if it cannot be
  // projected, it stays as it came.
  if (consulta.Proyeccion) {
    vector2D v;
    if (consulta.Proyeccion->Coord_a_XY(posicion, v, -1)) posicion.Asigna_XY(v);
  }
  consulta.Prepara_Limites();
}

bool TPolilineaCoords::Punto_Mas_Cercano(const TPuntoCoord& posicion_geo, TInfoTramo& consulta) {
  TPuntoCoord posicion = posicion_geo;
  Prepara_Consulta(posicion, consulta);
  const TProyeccion* proyeccion = consulta.Proyeccion;
  // Points that failed to project do not stop the search, since Proyecta still stored the
  // projection. It gives up only when the cache does not belong to this projection, as for a
  // polyline without points.
  if (proyeccion && !Proyecta(proyeccion, false) && Proyeccion_Cache != proyeccion) return false;
  const int n = Puntos.Numero();
  const vector2D q(posicion.x, posicion.y);
  auto punto = [&](int i) {
    return proyeccion ? Proyectados[i] : vector2D(Puntos[i].x, Puntos[i].y);
  };
  // Starts at the squared limit and is compared with a strict less-than, so a point exactly at the
  // limit is not found.
  double mejor = consulta.Limite_Cuadrado;
  int punto_cercano = -1, segmento = -1;
  vector2D pie(0, 0);
  if ((consulta.Peticion & INFO_TRAMO_PUNTO) && n >= kMinimoRejilla) {
    punto_cercano = Punto_Cercano_Rejilla(proyeccion, q, mejor);
    if (punto_cercano >= 0) {
      // Point 7 gives indexes 7, 7 and -1; point 0 gives -1, 0 and -1.
      consulta.Indices[2] = punto_cercano == 0 ? -1 : punto_cercano;
      consulta.Indices[3] = punto_cercano;
      consulta.Indices[4] = -1;
    }
  } else if (consulta.Peticion & INFO_TRAMO_PUNTO) {
    for (int i = 0; i < n; ++i) {
      const vector2D p = punto(i);
      const double dx = p.x - q.x, dy = p.y - q.y;
      const double d2 = dx * dx + dy * dy;
      if (d2 < mejor) {
        mejor = d2;
        punto_cercano = i;
      }
    }
    if (punto_cercano >= 0) {
      consulta.Indices[2] = punto_cercano == 0 ? -1 : punto_cercano;
      consulta.Indices[3] = punto_cercano;
      consulta.Indices[4] = -1;
    }
  }
  // The second flag asks for segments only as a fallback. When both points and segments are asked
  // for, a segment must be strictly nearer than the point found, because the search goes on from
  // that best distance.
  const bool segmentos = (consulta.Peticion & INFO_TRAMO_SEGMENTO) ||
                         ((consulta.Peticion & INFO_TRAMO_SEGMENTO_SI_NO) && punto_cercano < 0);
  if (segmentos && n >= 2) {
    double mejor_d = std::sqrt(mejor);
    vector2D a = punto(0);
    for (int i = 1; i < n; ++i) {
      const vector2D b = punto(i);
      const double x0 = std::fmin(a.x, b.x) - mejor_d, x1 = std::fmax(a.x, b.x) + mejor_d;
      const double y0 = std::fmin(a.y, b.y) - mejor_d, y1 = std::fmax(a.y, b.y) + mejor_d;
      // The segment's box, widened by the best distance so far, rules out far segments before the
      // costlier distance is worked out; it shrinks as better ones are found.
      if (q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1) {
        vector2D f(0, 0);
        const double d = Distancia_Punto_Segmento(q, a, b, &f);
        if (d > -0.0001 && d < mejor_d) {
          mejor_d = d;
          mejor = d * d;
          segmento = i - 1;
          pie = f;
          // A nearer segment replaces the point, so the result names one or the other, never both.
          punto_cercano = -1;
          consulta.Indices[2] = consulta.Indices[3] = -1;
          consulta.Indices[4] = segmento;
        }
      }
      a = b;
    }
  }
  // The flags are cleared in the caller's record, so a record used again must ask for segments
  // again.
  consulta.Peticion &= ~(INFO_TRAMO_SEGMENTO | INFO_TRAMO_SEGMENTO_SI_NO);
  const bool encontrado = segmento >= 0 || punto_cercano >= 0;
  if (encontrado && (consulta.Peticion & (INFO_TRAMO_POSICION | INFO_TRAMO_DISTANCIA))) {
    const bool distancia = (consulta.Peticion & INFO_TRAMO_DISTANCIA) != 0;
    if (distancia) Calcula_Distancias(nullptr);
    if (segmento >= 0) {
      TPuntoCoord p;
      if (proyeccion) {
        proyeccion->XY_a_Coord(pie, p, -1);
      } else {
        p.x = pie.x;
        p.y = pie.y;
      }
      consulta.Posicion = p;
      // The distance along is the table's value at the segment's start plus the distance from
      // there to the foot, measured between coordinates and not in the plane.
      if (distancia) consulta.Distancia = (*Distancias)[segmento] + Puntos[segmento].Distancia(p, 1);
    } else {
      consulta.Posicion = Puntos[punto_cercano];
      if (distancia) consulta.Distancia = (*Distancias)[punto_cercano];
    }
  }
  // From here the field holds a plain distance, not a squared one, in the units of the search;
  // when nothing was found it is the limit itself.
  consulta.Limite_Cuadrado = std::sqrt(mejor);
  return encontrado;
}

int TPolilineaCoords::Punto_Cercano_Rejilla(const TProyeccion* proyeccion, const vector2D& q, double& mejor) {
  const int n = Puntos.Numero();
  auto punto = [&](int i) { return proyeccion ? Proyectados[i] : vector2D(Puntos[i].x, Puntos[i].y); };
  // The grid is kept between queries and rebuilt only for another projection or count, or after
  // Quita_Cache.
  if (rejilla_n_ != n || rejilla_fuente_ != proyeccion) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < n; ++i) {
      const vector2D v = punto(i);
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
      x0 = std::fmin(x0, v.x);
      y0 = std::fmin(y0, v.y);
      x1 = std::fmax(x1, v.x);
      y1 = std::fmax(y1, v.y);
    }
    // Without a finite point the bounds are still inverted; they collapse to the origin and give
    // one empty cell.
    if (x0 > x1) x0 = x1 = y0 = y1 = 0;
    const double ancho = std::fmax(x1 - x0, 1e-12), alto = std::fmax(y1 - y0, 1e-12);
    const double celdas = std::fmax(1.0, n / 4.0);
    rejilla_celda_ = std::fmax(std::sqrt(ancho * alto / celdas), std::fmax(ancho, alto) / 4096);
    rejilla_ancho_ = static_cast<int>(ancho / rejilla_celda_) + 1;
    rejilla_alto_ = static_cast<int>(alto / rejilla_celda_) + 1;
    rejilla_x0_ = x0;
    rejilla_y0_ = y0;
    const size_t total = static_cast<size_t>(rejilla_ancho_) * static_cast<size_t>(rejilla_alto_);
    std::vector<int32_t> celda_de(static_cast<size_t>(n), -1);
    rejilla_inicio_.assign(total + 1, 0);
    for (int i = 0; i < n; ++i) {
      const vector2D v = punto(i);
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
      const int cx = std::min(rejilla_ancho_ - 1, std::max(0, static_cast<int>((v.x - x0) / rejilla_celda_)));
      const int cy = std::min(rejilla_alto_ - 1, std::max(0, static_cast<int>((v.y - y0) / rejilla_celda_)));
      celda_de[static_cast<size_t>(i)] = cy * rejilla_ancho_ + cx;
      // Counted one place later, so that the running sum turns counts into starts: cells with 2, 0
      // and 3 points become 0, 2, 2, 5, and cell c owns the entries from start c up to start c +
      // 1.
      ++rejilla_inicio_[static_cast<size_t>(celda_de[static_cast<size_t>(i)]) + 1];
    }
    for (size_t c = 0; c < total; ++c) rejilla_inicio_[c + 1] += rejilla_inicio_[c];
    rejilla_indices_.assign(static_cast<size_t>(rejilla_inicio_[total]), 0);
    // A copy of the starts serves as the write position of each cell, leaving the starts
    // themselves unchanged.
    std::vector<int32_t> lleno(rejilla_inicio_.begin(), rejilla_inicio_.end() - 1);
    for (int i = 0; i < n; ++i)  // in index order within each cell
      if (celda_de[static_cast<size_t>(i)] >= 0)
        rejilla_indices_[static_cast<size_t>(lleno[static_cast<size_t>(celda_de[static_cast<size_t>(i)])]++)] = i;
    rejilla_fuente_ = proyeccion;
    rejilla_n_ = n;
  }
  // Rings of cells around the query's cell, nearest first, until the next
  // ring lies farther than the best distance so far.
  const double fx = (q.x - rejilla_x0_) / rejilla_celda_, fy = (q.y - rejilla_y0_) / rejilla_celda_;
  // Values this large or not finite must not reach the integer conversion below; such a query
  // finds no point.
  if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e9 || std::fabs(fy) > 1e9) return -1;
  const int64_t cx = static_cast<int64_t>(std::floor(fx)), cy = static_cast<int64_t>(std::floor(fy));
  int cercano = -1;
  const double limite = mejor;
  int64_t visitadas = 0;
  auto mira = [&](int i) {
    const vector2D v = punto(i);
    const double dx = v.x - q.x, dy = v.y - q.y;
    const double d2 = dx * dx + dy * dy;
    // The first of equals, as a scan in index order finds it.
    if (d2 < mejor || (d2 == mejor && cercano >= 0 && i < cercano)) {
      mejor = d2;
      cercano = i;
    }
  };
  auto celda = [&](int64_t x, int64_t y) {
    // Cells outside the grid count too, so a query far away reaches the switch to the plain scan
    // instead of walking many empty rings.
    ++visitadas;
    if (x < 0 || y < 0 || x >= rejilla_ancho_ || y >= rejilla_alto_) return;
    const size_t c = static_cast<size_t>(y) * static_cast<size_t>(rejilla_ancho_) + static_cast<size_t>(x);
    for (int32_t k = rejilla_inicio_[c]; k < rejilla_inicio_[c + 1]; ++k) mira(rejilla_indices_[static_cast<size_t>(k)]);
  };
  // The cells from the query's to the farthest edge of the grid, so the rings cover it all even
  // from outside: from cell (-5, -5) of a 32 by 32 grid the far corner is in ring 36, and the loop
  // may go to 42.
  const int64_t lejos = std::max({cx, cy, rejilla_ancho_ - 1 - cx, rejilla_alto_ - 1 - cy, int64_t{0}});
  const int64_t hasta = std::max(std::abs(cx), std::abs(cy)) + lejos + 1;
  for (int64_t k = 0; k <= hasta; ++k) {
    // Everything in ring k + 1 is at least k cells away.
    if ((k - 1) * rejilla_celda_ > std::sqrt(mejor)) break;
    if (visitadas > n + 64) {
      // A query far from the points with a wide limit: a plain scan is cheaper.
      mejor = limite;
      // Both the best distance and the point go back to their starting values, so the scan gives
      // what it would have given without the rings.
      cercano = -1;
      for (int i = 0; i < n; ++i) mira(i);
      return cercano;
    }
    if (k == 0) {
      celda(cx, cy);
      continue;
    }
    // The rows above and below include the corners and the columns after them do not, so each cell
    // is looked at once: ring 1 is 6 cells and then 2.
    for (int64_t x = cx - k; x <= cx + k; ++x) {
      celda(x, cy - k);
      celda(x, cy + k);
    }
    for (int64_t y = cy - k + 1; y <= cy + k - 1; ++y) {
      celda(cx - k, y);
      celda(cx + k, y);
    }
  }
  return cercano;
}

// ---------------------------------------------------------------- binary form

void TPolilineaCoords::Escribe_Binario(TFicheroJVQ& f) const {
  // The same condition stands in Lee_Binario and both must change together, since it decides
  // whether a point is followed by its extra value.
  const bool marcas = Tipo_Coordenadas == 2 && f.Version() >= 21;
  f << static_cast<int32_t>(Tipo_Polilinea) << static_cast<int32_t>(Puntos.Numero());
  for (int i = 0; i < Puntos.Numero(); ++i) {
    Puntos[i].Guarda(f, true);
    if (marcas) f << Puntos[i].reserva;
  }
}

bool TPolilineaCoords::Lee_Binario(TFicheroJVQ& f) {
  // Tipo_Coordenadas is not part of this data, so it must be set before reading; it decides the
  // size of each point.
  const bool marcas = Tipo_Coordenadas == 2 && f.Version() >= 21;
  int32_t tipo = 0, n = 0;
  f >> tipo >> n;
  if (f.Hay_Error()) return false;
  const int64_t quedan = f.Retorna_Longitud() - f.Retorna_Posicion();
  const int64_t tamanyo = kBytesPunto + (marcas ? 4 : 0);
  // Checked before anything is emptied or reserved, so a damaged count leaves the polyline as it
  // was: 1000 points need 24 000 bytes and are refused with 20 000 left. The product is taken in
  // 64 bits so that a huge count cannot wrap.
  if (n < 0 || static_cast<int64_t>(n) * tamanyo > quedan) return false;
  Tipo_Polilinea = static_cast<uint8_t>(tipo);
  Puntos.Vacia();
  Puntos.Prepara(n);
  for (int i = 0; i < n; ++i) {
    TPuntoCoord& p = Puntos.Inserta_Nuevo();
    p.Lee(f, true);
    if (marcas) f >> p.reserva;
    if (f.Hay_Error()) return false;
  }
  // The cache, rectangle and length are not stored in the file, so they are renewed from the
  // points just read.
  Quita_Cache();
  Calcula_Rectangulo();
  Calcula_Longitud();
  return true;
}
