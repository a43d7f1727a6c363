// The document's drawing into the map view and the hit tests of a tap:
// waypoints of shown routes, files and moving objects, route legs, and the
// frames of the indexed maps. Interface thread only.
#include <cmath>
#include <mutex>

#include "app/documento/TDatos_LurmaGPS.h"
#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TBalizas.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_LurmaGPS.h"
#include "tracks/TInfoTramo.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// Guards pintor_relieves. Pinta_Relieves holds it just long enough to copy the pointer, so the
// painter itself runs unlocked.
std::mutex cerrojo_pintor;
TPintaRelieve pintor_relieves = nullptr;

// Reads one setting through f, or gives defecto while Config_Global is null. The type of defecto
// is whatever f returns, so the default must convert to that.
template <class F>
auto Ajuste(F f, decltype(f(*Config_Global)) defecto) {
  return Config_Global ? f(*Config_Global) : defecto;
}

bool Mostrado(const TElementoGPS* e) { return e && (e->Flags & FLAG_ELEM_VISIBLE); }

// Distance in pixels as the sum of both axes: offsets of 3 and 4 give 7, not 5, so diagonal taps
// count as farther away.
int Manhattan(const TPuntoIG& a, const TPuntoIG& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Projects P on the line AB as a fraction t and clamps it, so a point past an end is measured to
// that end. With P (5,3), A (0,0) and B (4,0), t is 20/16 = 1.25, clamped to 1, and the result is
// hypot(1,3), about 3.16. A segment of zero length takes t = 0 instead of dividing by zero.
double Distancia_Segmento(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Whether the coordinate lies on the polyline within `limite` metres.
bool Sobre_Polilinea(TPolilineaCoords& polilinea, const TPuntoCoord& c, double limite, const TProyeccion* proyeccion) {
  TInfoTramo info;
  info.Peticion = INFO_TRAMO_SEGMENTO | INFO_TRAMO_POSICION;
  info.Proyeccion = proyeccion;
  info.Limite = limite;
  return polilinea.Punto_Mas_Cercano(c, info);
}

// Whether the map's file lies inside the frame folder (every map when none is set).
bool En_Carpeta_Marcos(const TMapa& mapa) {
  const DString carpeta = Ajuste([](TConfig& c) { return c.Directorios_Dir_Mapas_Marcos.Valor(); }, DString());
  return carpeta.Es_Vacia() || Esta_Dentro_De(carpeta, mapa.Ruta);
}

}  // namespace

// Hands back the painter it replaces, so a caller can put it back later. Null turns relief
// painting off, though the background is still cleared.
TPintaRelieve Pon_Pintor_Relieves(TPintaRelieve pintor) {
  std::lock_guard<std::mutex> l(cerrojo_pintor);
  const TPintaRelieve antes = pintor_relieves;
  pintor_relieves = pintor;
  return antes;
}

// The order of the calls is the layering: relief, maps, routes, tracks, waypoint files and, unless
// the paint is partial, the map frames on top.
void TDatos_LurmaGPS::Pinta_Documento(IDC_LurmaGPS* vista, bool parcial) {
  if (!vista) return;
  // Read once because two steps depend on it: when it is on, Pinta_Relieves clears the view and
  // the maps must not clear it again.
  const bool rejilla = Ajuste([](TConfig& c) { return c.DEM_Pintar_Grid_Todo__DEM.Valor(); }, true);
  if (rejilla) Pinta_Relieves(vista);
  // Over the DEM grid the maps draw without clearing the view first.
  Cjto_Mapas.Pinta_Mapas(vista, !rejilla, nullptr, false, false, nullptr);
  Pinta_Rutas(vista);
  {
    // Held for the whole loop, so each track's Pinta runs with the lists locked.
    TBloqueo b(Cerrojo_Listas);
    for (int i = 0; i < Vuelos.Tracks.Numero(); ++i) {
      TElementoGPS* e = Vuelos.Tracks.Puntero(i);
      if (!e) continue;
      e->Pinta(vista, 4, -1);
      // Remembers the last point index the track had after painting; an empty track gets -1.
      if (auto* t = dynamic_cast<TVolGPS*>(e)) t->Indice_Pintado = t->Puntos.Numero() - 1;
    }
  }
  for (int i = 0; i < Ficheros_Balizas.Ficheros.Numero(); ++i)
    if (TBalizas* f = Ficheros_Balizas.Ficheros.Puntero(i)) f->Pinta_Balizas(vista, parcial ? 1 : 0, 0);
  if (!parcial) Pinta_Marcos_Mapas(vista);
}

void TDatos_LurmaGPS::Pinta_Relieves(IDC_LurmaGPS* vista) {
  if (!vista || !Ajuste([](TConfig& c) { return c.DEM_Pintar_Grid_Todo__DEM.Valor(); }, true)) return;
  TColorIG fondo(static_cast<uint32_t>(
      Ajuste([](TConfig& c) { return c.Colores_Color_Fondo_Mapa.Valor(); }, static_cast<int32_t>(0xFFFFFF))));
  if (Ajuste([](TConfig& c) { return c.Windows_Vision_Nocturna.Valor(); }, false)) fondo = TColorIG::Negro();
  vista->Borra(fondo);
  TPintaRelieve pintor;
  {
    std::lock_guard<std::mutex> l(cerrojo_pintor);
    pintor = pintor_relieves;
  }
  const int n = Relieves.Num_Relieves();
  // Goes from the last relief down to 0, so relief 0 is painted over the others.
  if (pintor)
    for (int i = n - 1; i >= 0; --i)
      if (TElementoGPS* r = Relieves.Relieve(i)) pintor(r, vista, n);
}

void TDatos_LurmaGPS::Pinta_Rutas(IDC_LurmaGPS* vista) {
  for (int i = 0; i < Rutas.Rutas.Numero(); ++i)
    if (TElementoGPS* r = Rutas.Rutas.Puntero(i)) r->Pinta(vista, 0, -1);
}

void TDatos_LurmaGPS::Pinta_Marcos_Mapas(IDC_LurmaGPS* vista) {
  if (!vista || !vista->Retorna_Proyeccion() || !Indice_Mapas ||
      !Ajuste([](TConfig& c) { return c.Mapa_Pintar_RecuadrosMapas.Valor(); }, true))
    return;
  Indice_Mapas->Pinta_Marcos_Carpeta(
      *vista, Ajuste([](TConfig& c) { return c.Directorios_Dir_Mapas_Marcos.Valor(); }, DString()));
}

// Takes the waypoint the list finds nearest to the coordinate, then judges it in pixels against
// `mejor`, where a negative value means no candidate yet. It returns the index and lowers `mejor`
// only on a strict improvement: with `mejor` 12 and offsets of 3 and 5, `mejor` becomes 8. An
// empty list, a position that does not project or a tie gives -1 and leaves `mejor` as it was.
int TDatos_LurmaGPS::Baliza_Cercana_Lista(TBalizasBase& lista, const TPuntoCoord& c, double& mejor,
                                          const TPuntoIG& pixel, IDC_LurmaGPS* vista) {
  const int i = lista.Mas_Cercana(c);
  TPuntoIG p;
  if (i < 0 || !vista->Coord_a_Pixel(lista.Baliza(i)->Posicion_Baliza, p)) return -1;
  const double d = Manhattan(p, pixel);
  if (mejor < 0 || d < mejor) {
    mejor = d;
    return i;
  }
  return -1;
}

// Stops at the first list whose candidate is within tolerance, so an earlier route wins over a
// later one, routes win over files, and files over moving objects, even if a later one is nearer.
TBaliza* TDatos_LurmaGPS::Busca_Baliza_Cercana(const TPuntoCoord& c, double& mejor, const TPuntoIG& pixel,
                                               IDC_LurmaGPS* vista) {
  mejor = -1.0;
  if (!vista) return nullptr;
  for (int r = 0; r < Rutas.Rutas.Numero(); ++r) {
    auto* ruta = dynamic_cast<TBalizasBase*>(Rutas.Rutas.Puntero(r));
    if (!ruta || !Mostrado(ruta)) continue;
    const int i = Baliza_Cercana_Lista(*ruta, c, mejor, pixel, vista);
    if (i >= 0 && mejor < Tolerancia_Pixels) return ruta->Baliza(i);
  }
  for (int f = 0; f < Ficheros_Balizas.Ficheros.Numero(); ++f) {
    TBalizas* fichero = Ficheros_Balizas.Ficheros.Puntero(f);
    if (!fichero || !Mostrado(fichero)) continue;
    const int i = Baliza_Cercana_Lista(*fichero, c, mejor, pixel, vista);
    if (i >= 0 && mejor < Tolerancia_Pixels) return fichero->Baliza(i);
  }
  // Moving objects use their own limit of 10 pixels and are not compared with `mejor`.
  for (int k = 0; k < Flota.Numero_Moviles(); ++k) {
    TDatosMovilMovingMap* m = Flota.Movil(k);
    TPuntoIG p;
    if (m && m->Baliza_Enlazada && vista->Coord_a_Pixel(m->Baliza_Enlazada->Posicion_Baliza, p) &&
        Manhattan(p, pixel) < 10)
      return m->Baliza_Enlazada;
  }
  return nullptr;
}

// A waypoint hit sets `ruta` and `baliza` and leaves `tramo` at -1; a leg hit sets `ruta` and
// `tramo` and leaves `baliza` at -1. The nearest straight leg is reported however far it is, so
// the caller has to judge `distancia`, which is in pixels.
void TDatos_LurmaGPS::Busca_Tramo_Cercano(const TPuntoCoord& c, double& distancia, int& ruta, int& tramo,
                                          int& baliza, IDC_LurmaGPS* vista) {
  distancia = -1.0;
  ruta = tramo = baliza = -1;
  if (!vista) return;
  TPuntoIG pixel;
  vista->Coord_a_Pixel(c, pixel);
  // 1. Waypoints: each shown route may record a nearer one.
  double mejor = -1.0;
  for (int r = 0; r < Rutas.Rutas.Numero(); ++r) {
    auto* lista = dynamic_cast<TBalizasBase*>(Rutas.Rutas.Puntero(r));
    if (!lista || !Mostrado(lista)) continue;
    const int i = Baliza_Cercana_Lista(*lista, c, mejor, pixel, vista);
    // There is no early return here: `mejor` carries over from route to route, so the nearest
    // waypoint of all shown routes remains.
    if (i >= 0 && mejor < Tolerancia_Pixels) {
      ruta = r;
      baliza = i;
      distancia = mejor;
    }
  }
  if (baliza >= 0) return;
  // 2. Legs: on a leg path, or the nearest straight leg in UTM metres.
  const double limite = 3 * vista->Retorna_Inversa_Escala();
  TPuntoUTM q;
  c.A_UTM(q, -1);
  for (int r = 0; r < Rutas.Rutas.Numero(); ++r) {
    auto* lista = dynamic_cast<TBalizasBase*>(Rutas.Rutas.Puntero(r));
    if (!lista || !Mostrado(lista)) continue;
    for (int i = 0; i + 1 < lista->Numero(); ++i) {
      TBaliza* a = lista->Baliza(i);
      if (auto* camino = dynamic_cast<TPolilineaCoords*>(a->Tramo.get())) {
        if (Sobre_Polilinea(*camino, c, limite, vista->Retorna_Proyeccion())) {
          // Zero cannot be beaten by a later straight leg, since that test needs a smaller
          // distance. Another path leg under the tap does replace it.
          distancia = 0;
          ruta = r;
          tramo = i;
          baliza = -1;
        }
        continue;
      }
      TPuntoUTM ua, ub;
      a->Posicion_Baliza.A_UTM(ua, -1);
      lista->Baliza(i + 1)->Posicion_Baliza.A_UTM(ub, -1);
      // Both ends are put in the tap's zone, because eastings of different UTM zones cannot be
      // compared.
      ua.Pon_Zona(q.zona);
      ub.Pon_Zona(q.zona);
      const double d = Distancia_Segmento(q.x, q.y, ua.x, ua.y, ub.x, ub.y);
      // The `ruta < 0` test accepts the first leg; `distancia` is still -1 then and no distance is
      // below it.
      if ((d >= 0 && d < distancia) || ruta < 0) {
        distancia = d;
        ruta = r;
        tramo = i;
      }
    }
  }
  // 3. Metres to pixels.
  if (ruta >= 0) distancia *= vista->Retorna_Escala();
}

// Finds the map whose frame is nearest to the pixel. It answers only while the frames setting is
// on, so frames that are not drawn are not hit. A map with an outline polygon is tested on that
// alone, and a hit ends the search with distance 0; the others are measured on their four
// projected corners.
void TDatos_LurmaGPS::Busca_Marco_Cercano(const TPuntoIG& pixel, double& distancia, int& mapa, IDC_LurmaGPS* vista) {
  distancia = -1.0;
  mapa = -1;
  if (!vista || !Indice_Mapas || !Ajuste([](TConfig& c) { return c.Mapa_Pintar_RecuadrosMapas.Valor(); }, true))
    return;
  TPuntoCoord c;
  vista->Pixel_a_Coord(pixel, c);
  const double limite = 3 * vista->Retorna_Inversa_Escala();
  // Keeps the smallest distance so far; on a tie the map noted first stays.
  auto anota = [&](double d, int i) {
    if (d >= 0 && (distancia < 0 || d < distancia)) {
      distancia = d;
      mapa = i;
    }
  };
  // Held during the whole walk, because the map pointers taken from the index are used until the
  // end of each pass.
  std::lock_guard<std::recursive_mutex> l(Indice_Mapas->Bloqueo());
  for (int i = 0; i < Indice_Mapas->Num_Mapas(); ++i) {
    TChartIndex* m = Indice_Mapas->Mapa(i);
    if (!m || !En_Carpeta_Marcos(*m)) continue;
    if (m->Poligono_Coords.Num_Puntos() > 0) {
      if (Sobre_Polilinea(m->Poligono_Coords, c, limite, vista->Retorna_Proyeccion())) {
        distancia = 0;
        mapa = i;
        return;
      }
      continue;
    }
    TCoordenada esquinas[4];
    if (!m->Esquinas(esquinas)) continue;
    TPuntoIG p[4];
    // One corner that fails to convert drops the whole map, as its two edges could not be
    // measured.
    bool bien = true;
    for (int k = 0; k < 4 && bien; ++k) {
      TPuntoCoord e;
      bien = esquinas[k].A_Coord(e, -1) && vista->Coord_a_Pixel(e, p[k]);
    }
    if (!bien) continue;
    // Corners count one more: an edge at the same distance wins.
    for (const TPuntoIG& q : p) anota(Manhattan(q, pixel) + 1, i);
    // The modulo closes the frame from corner 3 back to corner 0. A tap right on a corner scores 1
    // as a corner and 0 as an edge.
    for (int k = 0; k < 4; ++k) {
      const TPuntoIG& a = p[k];
      const TPuntoIG& b = p[(k + 1) % 4];
      anota(Distancia_Segmento(pixel.x, pixel.y, a.x, a.y, b.x, b.y), i);
    }
  }
}
