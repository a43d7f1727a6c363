// Drawing, identifying and describing the objects of a fast vector map:
// the choice of zoom level by scale, the cells a view shows, the transform
// from the map's plane to the view's, the highlighted object, its name, the
// object under a position and the road a moving position is on.
#include <cmath>

#include "base/ficheros/Nombres_Fichero.h"
#include "elements/Campos.h"
#include "geodesy/TListaDatums.h"
#include "graphics/IDC_LurmaGPS.h"
#include "maps/raster/motor/TCeldaRaster_BASE.h"
#include "maps/vector/TCacheCeldasVect.h"
#include "maps/vector/TDibVect.h"
#include "maps/vector/TMapaVectorialFast.h"

namespace {

// A level serves views showing fewer plane units per pixel than its limit;
// below this value it has none.
constexpr double kSinLimite = 0.00001;
// A level whose visible part spans this many cells gives way to a coarser one.
constexpr int kMaxCeldasVisibles = 5;
// Views whose local scale at a cell is below this draw nothing of it.
constexpr double kEscalaMinima = 1e-7;

bool Finito(const vector2D& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Whether the view needs the map's plane carried into its own.
bool Necesita_Transformacion(const IDC_LurmaGPS& vista, const TMapaVectorialFast& mapa) {
  const TProyeccion* p = vista.Retorna_Proyeccion();
  // A view without a projection is drawn directly in the map's plane. Equal projections are not
  // enough, since the same coordinates on another datum are other places.
  return p && (!p->Es_Igual(mapa.Proyeccion) || mapa.Datum != Indice_Datum_Configurado());
}

// Pushes the cell's transform to the view when the view needs one,
// refitting it when the view's projection or the configured datum changed
// since it was made. False when it cannot be fitted.
bool Empuja_Transformacion(IDC_LurmaGPS& vista, const TMapaVectorialFast& mapa, TCeldaVect& celda, bool& empujada) {
  // Stays false on each path that pushes nothing, so the caller knows whether there is a transform
  // to take back.
  empujada = false;
  if (!Necesita_Transformacion(vista, mapa)) return true;
  std::shared_ptr<TProyeccion> proyeccion = vista.Proyeccion_Compartida();
  const int32_t datum = Indice_Datum_Configurado();
  TMatriz3 m;
  {
    // A cached cell can be shared between views, so the check, the refit and the copy into m
    // happen under one lock. The view itself is touched after the lock is released, with the copy.
    std::lock_guard<std::mutex> guarda(celda.Bloqueo_Transformacion);
    // The cell holds a shared pointer to the projection it was fitted for. That keeps the object
    // alive, so a new projection cannot appear at the same address and pass for the old one.
    if (celda.Proyeccion_Vista != proyeccion || celda.Datum != datum) {
      if (!Calcula_Calibracion_Esquinas(celda.Dib.rectangulo, mapa.Proyeccion, mapa.Datum, *proyeccion, datum, m))
        return false;
      // Checked before anything is stored, so a bad fit never replaces the transform the cell
      // already has.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          if (!std::isfinite(m[i][j])) return false;
      celda.Transformacion = m;
      celda.Proyeccion_Vista = proyeccion;
      celda.Datum = datum;
    }
    m = celda.Transformacion;
  }
  vista.Multiplica_Transformacion(m, 0, true);
  empujada = true;
  return true;
}

// Ties the pushed transform to a scope: each early return in the drawing methods takes it back,
// and only if it was pushed. Copying is forbidden because a second destructor would take back a
// transform that belongs to someone else.
class TTransformacionCelda {
 public:
  TTransformacionCelda(IDC_LurmaGPS& vista, const TMapaVectorialFast& mapa, TCeldaVect& celda) : vista_(vista) {
    bien_ = Empuja_Transformacion(vista, mapa, celda, empujada_);
  }
  ~TTransformacionCelda() {
    if (empujada_) vista_.Recupera_Transformacion();
  }
  TTransformacionCelda(const TTransformacionCelda&) = delete;
  TTransformacionCelda& operator=(const TTransformacionCelda&) = delete;
  bool Bien() const { return bien_; }

 private:
  IDC_LurmaGPS& vista_;
  bool empujada_ = false;
  bool bien_ = false;
};

// Draws one cached cell in a pass; false when it was skipped.
bool Pinta_Celda(IDC_LurmaGPS& vista, const TMapaVectorialFast& mapa, TCeldaVect& celda, const TRectReal& visible,
                 int pasada) {
  TDibVect& d = celda.Dib;
  if (d.num_puntos == 0) return false;
  TTransformacionCelda t(vista, mapa, celda);
  if (!t.Bien()) return false;
  const TRectReal& r = d.rectangulo;
  const vector2D esquinas[4] = {vector2D(r.x_min, r.y_min), vector2D(r.x_max, r.y_min), vector2D(r.x_min, r.y_max),
                                vector2D(r.x_max, r.y_max)};
  // The view's scale is asked for at one screen row, so the cell is represented by the mean row of
  // its corners: rows 100 and 300 give 200. Corners that do not map are left out, and with none
  // the row is 0, which avoids dividing by zero. The transform must already be pushed, since the
  // corners are in the map's plane.
  double suma = 0;
  int mapeadas = 0;
  for (const vector2D& e : esquinas) {
    TPuntoIG p;
    if (!vista.Mundo_a_Pixel(e, p)) continue;
    suma += p.y;
    ++mapeadas;
  }
  const double escala = vista.Retorna_Escala_Real(mapeadas ? suma / mapeadas : 0.0);
  // The negated comparison refuses NaN as well, and keeps the 1.0 / escala below from exceeding
  // 1e7.
  if (!(escala >= kEscalaMinima)) return false;
  d.Pinta(vista, vista.Retorna_Rect(), visible, pasada, vista.modo_vectorial, 1.0 / escala, mapa.Pagina_Textos());
  return true;
}

// The zoom level, row and column of a cell reference pair; false when the
// level is not there.
struct TReferencia {
  int nivel = -1, objeto = -1, columna = 0, fila = 0;
};
// Undoes the packing of Referencia_Objeto_Vect. A low half of 1283 is level 3, object 5 (5 * 256 +
// 3); a high half of 0x00070002 is row 7, column 2. The shifts are signed, so -1 yields object -1,
// which callers refuse along with levels beyond the list.
TReferencia Desde_Indice(int64_t indice) {
  const int32_t objeto = static_cast<int32_t>(static_cast<uint32_t>(uint64_t(indice)));
  const int32_t celda = static_cast<int32_t>(static_cast<uint32_t>(uint64_t(indice) >> 32));
  TReferencia r;
  r.nivel = objeto & 255;
  r.objeto = objeto >> 8;
  r.fila = celda >> 16;
  r.columna = static_cast<int16_t>(celda & 0xFFFF);
  return r;
}

}  // namespace

int TMapaVectorialBase::Ruta_Simbolos(DString& ruta, int) {
  ruta = Conjunto_Simbolos;
  return ruta.Es_Vacia() ? 0 : 1;
}

int TMapaVectorialBase::Lee_Bloque_Capas(TFicheroJVQ& fichero, const DString& ruta_simbolos) {
  // Gives null when the map has no layer set or one of another class; the answer is then 0 and the
  // text is not read.
  TCapasPolilineas* capas = dynamic_cast<TCapasPolilineas*>(Retorna_Capas());
  return capas && capas->Lee_Texto(fichero, ruta_simbolos, 0) ? 1 : 0;
}

// Works on a copy because the datum change alters the point in place. The datum goes first, since
// the projection expects coordinates on the map's own datum.
bool TMapaVectorialFast::A_Plano(const TPuntoCoord& posicion, vector2D& plano) const {
  if (!std::isfinite(posicion.x) || !std::isfinite(posicion.y)) return false;
  TPuntoCoord c(posicion);
  c.Cambia_Datum(Indice_Datum_Configurado(), Datum);
  return Proyeccion.Coord_a_XY(c, plano, Datum) && Finito(plano);
}

int TMapaVectorialFast::Pinta_Capas(IDC_LurmaGPS* vista) {
  if (!vista) return 0;
  const double s = vista->Retorna_Escala();
  // Plane units per pixel, the measure Limite is given in: a scale of 0.5 gives k = 2, so a level
  // with limit 1 is passed over and one with limit 5 is tried.
  const double k = s > 0 ? 1.0 / s : s;
  const int n = Niveles.Numero();
  for (int i = 0; i < n; ++i) {
    TCapaVectorialFast* nivel = Niveles.Puntero(i);
    if (!nivel || !nivel->Cabecera_Leida) continue;
    // The last level is tried whatever its limit, so a view zoomed far out still has a candidate.
    // When Pinta_Nivel declines, the loop goes on to the next level that qualifies.
    if (nivel->Limite < kSinLimite || nivel->Limite > k || i == n - 1)
      if (Pinta_Nivel(*vista, *nivel)) return 1;
  }
  return 0;
}

bool TMapaVectorialFast::Pinta_Nivel(IDC_LurmaGPS& vista, TCapaVectorialFast& nivel) {
  TRectIG cliente = vista.Retorna_Rect();
  // With perspective, the pixels above the horizon show no ground, so the visible area starts at
  // the horizon.
  if (vista.Tiene_Perspectiva()) cliente.top = vista.alto_horizonte;
  const TPuntoIG esquinas[4] = {cliente.Sup_Izq(), cliente.Sup_Der(), cliente.Inf_Izq(), cliente.Inf_Der()};
  vector2D en_vista[4];
  for (int i = 0; i < 4; ++i) {
    vector2D p(0, 0);
    vista.Pixel_a_Mundo(esquinas[i], p);
    // One corner without a finite position makes the visible rectangle unknowable, so the level is
    // not drawn.
    if (!Finito(p)) return false;
    en_vista[i] = p;
  }
  if (Necesita_Transformacion(vista, *this)) {
    // The corners carried into the map's plane through the datum change.
    const TProyeccion* pv = vista.Retorna_Proyeccion();
    const int32_t datum = Indice_Datum_Configurado();
    // The cell grid is laid out in the map's plane, so the corners must be there before they are
    // compared with it.
    for (vector2D& p : en_vista) {
      TPuntoCoord c;
      if (!pv->XY_a_Coord(p, c, datum)) return false;
      c.Cambia_Datum(datum, Datum);
      if (!Proyeccion.Coord_a_XY(c, p, Datum) || !Finito(p)) return false;
    }
  }
  TRectReal visible;
  visible.x_min = visible.x_max = en_vista[0].x;
  visible.y_min = visible.y_max = en_vista[0].y;
  // After the projection change the four corners need not form an upright rectangle; the box
  // around them all is used.
  for (const vector2D& p : en_vista) {
    visible.x_min = std::fmin(visible.x_min, p.x);
    visible.x_max = std::fmax(visible.x_max, p.x);
    visible.y_min = std::fmin(visible.y_min, p.y);
    visible.y_max = std::fmax(visible.y_max, p.y);
  }
  const TRectReal& m = nivel.Rectangulo;
  // Limits the index to the grid while it is still a double, so a far-off value cannot overflow
  // the cast. For a side from 0 to 100 with 10 cells, -30 gives cell 0 and 250 gives cell 9.
  auto indice = [](double v, double minimo, double maximo, int n) {
    const double t = std::trunc((v - minimo) / (maximo - minimo) * n);
    return static_cast<int>(std::fmax(0.0, std::fmin(t, n - 1.0)));
  };
  const int c0 = indice(visible.x_min, m.x_min, m.x_max, nivel.Columnas);
  const int c1 = indice(visible.x_max, m.x_min, m.x_max, nivel.Columnas);
  const int f0 = indice(visible.y_min, m.y_min, m.y_max, nivel.Filas);
  const int f1 = indice(visible.y_max, m.y_min, m.y_max, nivel.Filas);
  // Two columns by two rows are 4 cells and are drawn; three by two are 6 and leave the view to a
  // later level.
  if ((c1 - c0 + 1) * (f1 - f0 + 1) >= kMaxCeldasVisibles) return false;
  const int pasadas = vista.modo_vectorial == 1 ? 1 : 2;
  int dibujadas = 0;
  // The pass is the outer loop: all cells finish the first pass before any starts the second, so a
  // neighbour's first pass cannot cover what the second has drawn.
  for (int pasada = 0; pasada < pasadas; ++pasada)
    for (int fila = f0; fila <= f1; ++fila)
      for (int columna = c0; columna <= c1; ++columna) {
        // Declared inside the loop, so it is held while its cell is drawn and let go before the
        // next lookup.
        TBlockerCelda guarda;
        TCeldaVect* celda = vista.solo_cache ? Cache_Celdas_Vect.Busca(&nivel, fila, columna, guarda)
                                             : Cache_Celdas_Vect.Busca_o_Carga(Fichero, &nivel, fila, columna, guarda);
        if (!celda) continue;
        // Counts cells found, including those that Pinta_Celda then skips, because the result
        // below is about the cache and not about what was painted.
        ++dibujadas;
        Pinta_Celda(vista, *this, *celda, visible, pasada);
      }
  // When only the cache may be used and it held nothing, false lets Pinta_Capas try another level
  // whose cells may be there. When loading is allowed the level counts as drawn even if its cells
  // are empty.
  return !vista.solo_cache || dibujadas > 0;
}

void TMapaVectorialFast::Pinta(IDC_LurmaGPS* vista, int flags, int64_t seleccion) {
  if (!vista || seleccion == -1 || !(flags & 2)) return;
  const TReferencia r = Desde_Indice(seleccion);
  TCapaVectorialFast* nivel = r.nivel < Niveles.Numero() ? Niveles.Puntero(r.nivel) : nullptr;
  if (!nivel) return;
  TBlockerCelda guarda;
  // Looks in the cache without loading, so a selection whose cell has been dropped draws nothing.
  // The object index is checked against the cell's own list because the reference comes from the
  // caller.
  TCeldaVect* celda = Cache_Celdas_Vect.Busca(nivel, r.fila, r.columna, guarda);
  if (!celda || r.objeto < 0 || r.objeto >= static_cast<int>(celda->Dib.objetos.size())) return;
  TTransformacionCelda t(*vista, *this, *celda);
  if (!t.Bien()) return;
  celda->Dib.Pinta_Objeto(*vista, r.objeto, flags, Pagina_Textos());
}

// The default index, -30000, has 208 in its lowest byte; with at most 100 levels it finds none and
// the text stays empty.
void TMapaVectorialFast::Nombre(DString& texto, int64_t indice) {
  texto.Vacia();
  const TReferencia r = Desde_Indice(indice);
  TCapaVectorialFast* nivel = r.nivel < Niveles.Numero() ? Niveles.Puntero(r.nivel) : nullptr;
  if (!nivel) return;
  TBlockerCelda guarda;
  TCeldaVect* celda = Cache_Celdas_Vect.Busca(nivel, r.fila, r.columna, guarda);
  if (!celda || r.objeto < 0 || r.objeto >= static_cast<int>(celda->Dib.objetos.size())) return;
  // The map's texts become the program's.
  texto = Texto_De_Pagina(DString(celda->Dib.Nombre(r.objeto)), Pagina_Textos());
  const char* segunda = celda->Dib.Segunda_Linea(r.objeto);
  // A second line is added only below a name, so the text never begins with a line break.
  if (!texto.Es_Vacia() && segunda && *segunda) {
    texto += "\r\n";
    texto += Texto_De_Pagina(DString(segunda), Pagina_Textos());
  }
}

bool TMapaVectorialFast::Info_Punto(const TPuntoCoord& posicion, TInfoPuntoVect& info, double escala, double rumbo) {
  // Uses the first level in the list whatever the scale, and loads its cell if needed, so an
  // answer does not depend on what has been drawn before.
  TCapaVectorialFast* nivel = Niveles.Numero() > 0 ? Niveles.Puntero(0) : nullptr;
  vector2D plano(0, 0);
  int columna = 0, fila = 0;
  if (!nivel || !nivel->Cabecera_Leida || !A_Plano(posicion, plano) || !nivel->Celda_De(plano.x, plano.y, columna, fila))
    return false;
  TBlockerCelda guarda;
  TCeldaVect* celda = Cache_Celdas_Vect.Busca_o_Carga(Fichero, nivel, fila, columna, guarda);
  if (!celda) return false;
  int vertice = -1;
  vector2D cercano(0, 0);
  const int i = celda->Dib.Busca_Objeto(plano, rumbo, escala, true, vertice, &cercano);
  if (i < 0) return false;
  const TObjetoVect& o = celda->Dib.objetos[size_t(i)];
  Nombre_Fichero(info.Fichero);
  TPuntoCoord punto;
  // The nearest point comes back in the map's plane and takes the reverse road of A_Plano:
  // projection first, then datum. If the projection fails, the point keeps its initial value.
  if (Proyeccion.XY_a_Coord(cercano, punto, Datum)) punto.Cambia_Datum(Datum, Indice_Datum_Configurado());
  info.Punto = punto;
  info.Nombre = Texto_De_Pagina(DString(celda->Dib.Nombre(i)), Pagina_Textos());
  if (info.Nombre.Es_Vacia()) info.Nombre = "...";
  info.Id = o.Id();
  // A stored 9 gives 90 / 3.6 = 25.0.
  info.Velocidad = o.Velocidad() != 0 ? o.Velocidad() * 10 / 3.6 : 0.0;
  return true;
}

bool TMapaVectorialFast::Busca_Objeto(const TPuntoCoord& posicion, TObjetoMapaVect& resultado, double valor,
                                      double q) {
  const int n = Niveles.Numero();
  int indice = -1;
  // Chooses by the same rule as Pinta_Capas, with q in the place of k, but stops at the first
  // match and never moves on to a coarser level.
  for (int i = 0; i < n && indice < 0; ++i) {
    const TCapaVectorialFast* nivel = Niveles.Puntero(i);
    if (nivel && (nivel->Limite < kSinLimite || nivel->Limite > q || i == n - 1)) indice = i;
  }
  TCapaVectorialFast* nivel = indice >= 0 ? Niveles.Puntero(indice) : nullptr;
  vector2D plano(0, 0);
  int columna = 0, fila = 0;
  if (!nivel || !nivel->Cabecera_Leida || !A_Plano(posicion, plano) || !nivel->Celda_De(plano.x, plano.y, columna, fila))
    return false;
  TBlockerCelda guarda;
  // Only cached cells are searched, so a query reads nothing from the file and finds nothing where
  // no cell has been loaded.
  TCeldaVect* celda = Cache_Celdas_Vect.Busca(nivel, fila, columna, guarda);
  if (!celda) return false;
  int vertice = -1;
  const int i = celda->Dib.Busca_Objeto(plano, 0, q, false, vertice);
  if (i < 0) return false;
  resultado.Celda = Referencia_Celda_Vect(columna, fila);
  // Level in the low byte, object above it: object 5 of level 2 gives 1282. Desde_Indice takes it
  // apart again, so both must change together.
  resultado.Objeto = static_cast<int32_t>((uint32_t(indice) & 255) | uint32_t(i) << 8);
  const double t = std::trunc(valor);
  // Casting a double that does not fit an int is undefined, so such values and NaN become 0: 12.9
  // gives 12, 3e9 gives 0.
  const int32_t v = std::isfinite(t) && std::fabs(t) < 2147483647.0 ? static_cast<int32_t>(t) : 0;
  resultado.Enteros[0] = resultado.Enteros[1] = v;
  return true;
}

int TMapaVectorialFast::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  valor.texto.Vacia();
  valor.valor = 0;
  // An exception raised while formatting does not leave the method; it ends as a message in valor
  // and a result of 0.
  try {
    switch (campo) {
      case 819:
        valor.valor = static_cast<double>(Contador_Objetos);
        Formatea_Val_Campo(campo, valor, bruto, unidad);
        return 1;
      case 821:
      case 822:
        Formatea_Val_Campo(campo, valor, bruto, unidad);
        return 1;
      default:
        valor.texto = "Internal Error";
        return 0;
    }
  } catch (...) {
    valor.texto = "Undef. error in TMapaVectorialFast::Retorna_Val_Campo_Global";
  }
  return 0;
}

int TMapaVectorialFast::Anyade_a_Rectangulo(TRectCoord& rect, int) { return rect.Anyade_Rect(Extension) ? 1 : 0; }

bool TMapaVectorialFast::Retorna_Entero_Cabecera(int32_t& entero, DString& texto) {
  // Starts at -1 and is read from version 9 on. Below 1 both outputs are left untouched, so the
  // caller must look at the result first.
  if (Entero_Cabecera < 1) return false;
  entero = Entero_Cabecera;
  texto = Texto_Cabecera;
  return true;
}
