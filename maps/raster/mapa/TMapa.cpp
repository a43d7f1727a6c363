// The calibrated map: record, conversions, calibration, scale, extents,
// outlines and memory figures.
#include "maps/raster/mapa/TMapa.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/geometria/Calcula_Matriz_Transformacion.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "graphics/IDCcoord.h"
#include "graphics/values/TRectIG.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TVisorGrandesBitmaps.h"

namespace {

// Plain pointers without a lock or atomic, so they have to be installed before other threads
// create maps. While one is null, its Crea_ function answers null.
TCreaVectorial creador_vectorial = nullptr;
TCreaRelieveMapa creador_relieve = nullptr;

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TCreaVectorial Pon_Creador_Vectorial(TCreaVectorial creador) {
  TCreaVectorial antes = creador_vectorial;
  creador_vectorial = creador;
  return antes;
}
TInterfazVectorial* Crea_Vectorial_Mapa(TMapa* mapa) { return creador_vectorial ? creador_vectorial(mapa) : nullptr; }

TCreaRelieveMapa Pon_Creador_Relieve_Mapa(TCreaRelieveMapa creador) {
  TCreaRelieveMapa antes = creador_relieve;
  creador_relieve = creador;
  return antes;
}
TMapa* Crea_Relieve_Mapa(TElementoGPS* padre) { return creador_relieve ? creador_relieve(padre) : nullptr; }

// ---------------------------------------------------------------- points

TPuntoUnion& TPuntosUnion::Punto(int i) {
  while (Numero() <= i) Anyade(new TPuntoUnion);
  // A slot within the count can still hold no point. It is replaced by a new one at the same
  // index, so that the reference returned refers to a real object.
  if (!Existe(i)) {
    Borra_Elem(i);
    Anyade(new TPuntoUnion, i);
  }
  return (*this)[i];
}

// ---------------------------------------------------------------- life cycle

TMapa::TMapa(TElementoGPS* padre) : TChartBase(padre) {
  // Two points from the start: Pixeles_Por_Metro measures between points 0 and 1, and
  // Calcula_Transformacion refuses fewer than two valid ones.
  Puntos.Anyade(new TPuntoUnion);
  Puntos.Anyade(new TPuntoUnion);
  Poligono_Coords.Padre = this;
  Poligono_Coords.Tipo_Polilinea = 6;
}

TMapa::~TMapa() {
  Libera_Imagenes();
  delete Vectorial;
  delete Capas;
  delete Proyeccion_Vista;
}

void TMapa::Libera_Imagenes() {
  // Imagen_Rotada may be the same object as Imagen. Deleting it only when it differs avoids
  // freeing one picture twice.
  if (Imagen_Rotada != Imagen) delete Imagen_Rotada;
  Imagen_Rotada = nullptr;
  delete Imagen;
  Imagen = nullptr;
}

// Empties the map for reuse, so each deleted pointer is also set to null, which the destructor can
// omit. The calibration points, the projection, both matrices and the outlines are not reset here.
void TMapa::Reinicia() {
  Nombre_Imagen.Vacia();
  Nombre_Vectorial.Vacia();
  Ruta.Vacia();
  Libera_Imagenes();
  delete Vectorial;
  Vectorial = nullptr;
  delete Capas;
  Capas = nullptr;
  Datos_Abiertos = 0;
  Offset = vector2D(0, 0);
  Remoto = 0;
  Borra_Modificado();
}

bool Lee_Fichero_Calibracion(const DString& ruta, std::string& contenido) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_BINARIO)) return false;
  const int64_t n = fichero.Retorna_Longitud();
  if (n < 0) return false;
  // At most 16 MiB (16,777,216 bytes) are read; a longer file gives its beginning and still
  // answers true. An empty file is also a success, with empty contents, and skips the block read.
  contenido.assign(static_cast<size_t>(std::min<int64_t>(n, int64_t{16} << 20)), '\0');
  return contenido.empty() || fichero.Lee_Bloque(contenido.data(), static_cast<int64_t>(contenido.size()));
}

DString Texto_O_Literal(const DString& texto, const char* literal) {
  if (texto.Es_Vacia() || texto.Compara("_???_") == 0) return DString(literal);
  return texto;
}

DString Texto_Mapa_Vacio() { return Texto_O_Literal(Idioma_Mapas.Texto(143), "Empty map"); }

// The order of the tests matters: the Mapa_Vacio mark wins over everything, then a layer set makes
// the map non-empty even without a path. A path equal to the empty-map caption counts as no path
// at all.
int TMapa::Esta_Vacio() {
  if (Mapa_Vacio) return 1;
  if (Capas) return 0;
  if (Ruta.Compara(Texto_Mapa_Vacio()) == 0) return 1;
  return Ruta.Es_Vacia() && Nombre_Imagen.Es_Vacia();
}

// Rebuilds four bits from the present state and leaves the other bits alone. MAPA_TIPO_2 is set
// here only when MAPA_TIPO_1 is absent, so MAPA_TIPO_1 has to be right before the call.
void TMapa::Actualiza_Flags() {
  Tipo_Bits &= ~(MAPA_TIPO_2 | MAPA_TIPO_VECTORIAL | MAPA_TIPO_IMAGEN | MAPA_TIPO_REMOTO);
  if (!(Tipo_Bits & MAPA_TIPO_1)) Tipo_Bits |= MAPA_TIPO_2;
  if (Tiene_Vectorial()) Tipo_Bits |= MAPA_TIPO_VECTORIAL;
  if (Tiene_Imagen()) Tipo_Bits |= MAPA_TIPO_IMAGEN;
  if (Remoto) Tipo_Bits |= MAPA_TIPO_REMOTO;
}

DString TMapa::Nombre_Datum() const {
  DString nombre;
  Lista_Datums.Retorna_Nombre_Datum(nombre, Datum_Mapa);
  return nombre;
}

// ---------------------------------------------------------------- conversions

bool TMapa::Coord_a_Plano(const TCoordenada& c, vector2D& plano) const {
  // With Pixel_Propio the coordinates are already plane values and skip the projection. Otherwise
  // the datum passed is -1, which stands for the working datum, so callers must bring the point to
  // that datum first.
  if (Pixel_Propio) {
    plano = vector2D(c.x, c.y);
    return true;
  }
  vector3D p(0, 0, 0);
  if (!Proyeccion.Coordenada_a_Plano(c, p, -1)) return false;
  plano = vector2D(p.x, p.y);
  return true;
}

bool TMapa::Coord_a_Plano(const TPuntoCoord& c, vector2D& plano) const {
  if (Pixel_Propio) {
    plano = vector2D(c.x, c.y);
    return true;
  }
  vector3D p(0, 0, 0);
  if (!Proyeccion.Coord_a_Plano(c, p, -1)) return false;
  plano = vector2D(p.x, p.y);
  return true;
}

bool TMapa::Plano_a_Coord(const vector2D& plano, TCoordenada& c) const {
  if (Pixel_Propio) {
    c.x = plano.x;
    c.y = plano.y;
    return true;
  }
  return Proyeccion.Plano_a_Coordenada(vector3D(plano.x, plano.y, 0), c, -1);
}

bool TMapa::Plano_a_Pixel(const vector2D& plano, vector2D& pixel) const {
  // Directa leads to a space where y grows upwards, while picture rows grow downwards. Pixel (100,
  // 50) was fitted as (100, -50), so the sign of y is turned back here; Pixel_a_Plano turns it
  // before applying Inversa.
  pixel = Directa * plano;
  pixel.y = -pixel.y;
  return true;
}

bool TMapa::Pixel_a_Plano(const vector2D& pixel, vector2D& plano) const {
  plano = Inversa * vector2D(pixel.x, -pixel.y);
  return true;
}

bool TMapa::Coord_a_Pixel(const TPuntoCoord& c, vector2D& pixel) const {
  vector2D plano;
  return Coord_a_Plano(c, plano) && Plano_a_Pixel(plano, pixel);
}

bool TMapa::Coord_a_Pixel(const TCoordenada& c, vector2D& pixel) const {
  vector2D plano;
  return Coord_a_Plano(c, plano) && Plano_a_Pixel(plano, pixel);
}

bool TMapa::Pixel_a_Coord(const vector2D& pixel, TCoordenada& c) const {
  return Plano_a_Coord(Inversa * vector2D(pixel.x, -pixel.y), c);
}

bool TMapa::Pixel_a_Coord(const vector2D& pixel, TPuntoCoord& c) const {
  TCoordenada coordenada;
  if (!Pixel_a_Coord(pixel, coordenada)) return false;
  // Plane values are not angles when Pixel_Propio is set, so they are copied instead of going
  // through the geographic conversion.
  if (Pixel_Propio) {
    c.x = coordenada.x;
    c.y = coordenada.y;
    return true;
  }
  return coordenada.A_Coord(c, -1);
}

bool TMapa::Esquinas(TCoordenada esquinas[4]) const {
  // Top left, top right, bottom right, bottom left. Contiene_Coordenada relies on this turning
  // order for the sign of its test.
  const vector2D pixeles[4] = {{0, 0}, {double(Ancho), 0}, {double(Ancho), double(Alto)}, {0, double(Alto)}};
  bool bien = true;
  for (int i = 0; i < 4; ++i) {
    // A corner that fails does not stop the loop: Marca_Mundo and Anyade_a_Rectangulo ignore the
    // result and test each corner themselves.
    if (!Pixel_a_Coord(pixeles[i], esquinas[i])) bien = false;
    if (!Pixel_Propio) {
      esquinas[i].Limita_Y();
      esquinas[i].Limita_X();
    }
  }
  return bien;
}

bool TMapa::Medios_Lados(TCoordenada medios[4]) const {
  const double w2 = Ancho / 2, h2 = Alto / 2;
  // Top, right, bottom, left.
  const vector2D pixeles[4] = {{w2, 0}, {double(Ancho), h2}, {w2, double(Alto)}, {0, h2}};
  bool bien = true;
  for (int i = 0; i < 4; ++i) {
    if (!Pixel_a_Coord(pixeles[i], medios[i])) bien = false;
    if (!Pixel_Propio) medios[i].Limita_Y();
  }
  return bien;
}

// ---------------------------------------------------------------- calibration

void TMapa::Prepara_Calibracion() {
  // A negative Datum_Mapa means the working datum, so nothing is shifted then. Coordenada keeps
  // the value as given and only the copy changes datum, so running this again does not shift a
  // point twice.
  const int trabajo = Lista_Datums.Resuelve(-1);
  const int datum = Datum_Mapa < 0 ? trabajo : Datum_Mapa;
  for (int i = 0; i < Puntos.Numero(); ++i) {
    TPuntoUnion* p = Puntos.Puntero(i);
    if (!p) continue;
    p->Coordenada_Trabajo = p->Coordenada;
    if (datum != trabajo) p->Coordenada_Trabajo.Cambia_Datum(datum, trabajo);
  }
}

bool TMapa::Proyecta_Calibracion(DString& error) {
  // This refusal leaves `error` untouched, unlike the later ones.
  if (Puntos.Numero() < 2) return false;
  const int tipo = Proyeccion.Retorna_Tipo();
  if (tipo == 0 || tipo == 19) {
    TZonaUTM zona;
    Proyeccion.Retorna_Zona(zona);
    // Types 0 and 19 need a zone. When none is set, it comes from the mean position of the valid
    // points: longitudes -3 and -1 with latitudes 40 and 42 give (-2, 41). With fewer than two
    // usable points the zone stays unset.
    if (zona.numero < 1) {
      double lon = 0, lat = 0;
      int n = 0;
      for (int i = 0; i < Puntos.Numero(); ++i) {
        TPuntoUnion* p = Puntos.Puntero(i);
        if (!p || !p->Es_Valido()) continue;
        TPuntoGrados g;
        if (!p->Coordenada.A_Grados(g, Datum_Mapa)) continue;
        lon += g.x;
        lat += g.y;
        ++n;
      }
      if (n >= 2) Proyeccion.Asigna_Zona_De_Coord(TPuntoCoord(lon / n, lat / n));
    }
  }
  // The count includes invalid points. The option stays set on the map and is read later by
  // Calcula_Transformacion.
  if (tipo == 1 && Puntos.Numero() == 2) Ejes_Independientes = 1;
  // Has to run before the loop, which projects Coordenada_Trabajo and not Coordenada.
  Prepara_Calibracion();
  int proyectados = 0;
  for (int i = 0; i < Puntos.Numero(); ++i) {
    TPuntoUnion* p = Puntos.Puntero(i);
    if (!p || !p->Es_Valido()) continue;
    // A single valid point that does not project refuses the whole calibration. The index in the
    // message counts from 0.
    if (!Coord_a_Plano(p->Coordenada_Trabajo, p->Plano)) {
      DString texto_proyeccion, texto_punto;
      Proyeccion.Retorna_Texto(texto_proyeccion);
      TPuntoCoord c;
      p->Coordenada_Trabajo.A_Coord(c, -1);
      texto_punto += c.x;
      texto_punto += ",";
      texto_punto += c.y;
      error = "Error calculating projection point: ";
      error += i;
      error += "  Projection: ";
      error += texto_proyeccion;
      error += "  Point: ";
      error += texto_punto;
      return false;
    }
    ++proyectados;
  }
  // The test at the top counted slots; this one counts the valid points that were really
  // projected.
  if (proyectados < 2) {
    error = "Map with wrong calibration points";
    return false;
  }
  return true;
}

// Fits the plane-to-pixel matrix from the Plano values left by Proyecta_Calibracion, so that must
// have succeeded first. Directa and Inversa are replaced together, and only after both the fit and
// the inversion succeed; a failure keeps the former pair.
bool TMapa::Calcula_Transformacion() {
  std::vector<vector2D> fuentes, objetivos;
  fuentes.reserve(static_cast<size_t>(Puntos.Numero()));
  objetivos.reserve(static_cast<size_t>(Puntos.Numero()));
  for (int i = 0; i < Puntos.Numero(); ++i) {
    TPuntoUnion* p = Puntos.Puntero(i);
    if (!p) continue;
    p->Destino = vector2D(p->Pixel.x, -p->Pixel.y);
    if (!p->Es_Valido()) continue;
    fuentes.push_back(p->Plano + Offset);
    objetivos.push_back(p->Destino);
  }
  const int n = static_cast<int>(fuentes.size());
  if (n < 2) return false;
  // The fit runs on sources centred on their mean, then the shift is put
  // back: plane coordinates far from the origin (degrees near 41, UTM
  // metres) would otherwise cost digits in the least-squares normal matrix.
  // The fit's refusal thresholds do not depend on a shift.
  vector2D centro(0, 0);
  for (const vector2D& f : fuentes) centro += f;
  centro = centro / n;
  for (vector2D& f : fuentes) f = f - centro;
  TMatriz3 ajuste = Directa;
  if (!Calcula_Matriz_Transformacion(n, fuentes.data(), objetivos.data(), Ejes_Independientes, ajuste)) return false;
  TMatriz3 traslacion;
  traslacion.Traslacion(-centro);
  // The right-hand factor acts first. With the centre at (500, 4000), plane point (510, 4020)
  // becomes (10, 20), the kind of value the fit was made with.
  TMatriz3 directa = ajuste * traslacion;
  TMatriz3 inversa;
  if (!directa.Inversa(inversa)) return false;
  Directa = directa;
  Inversa = inversa;
  return true;
}

// Fills the points' plane positions but not the matrices: Calcula_Transformacion has to follow
// before pixels can be converted.
bool TMapa::Calcula_Calibracion(DString& error) {
  if (Es_Hipermapa()) {
    bool bien = true;
    for (int i = 0; i < Capas->Mapas.Numero(); ++i) {
      TMapa* capa = Capas->Mapas.Puntero(i);
      if (!capa) continue;
      capa->Observador = Observador;
      // The remaining layers are still calibrated after one fails, and a later failure can
      // overwrite the text in `error`.
      if (!capa->Calcula_Calibracion(error)) bien = false;
    }
    return bien;
  }
  // Points given in plane units first become coordinates in the map's datum. Proyecta_Calibracion
  // then projects them again, so both kinds of points share one path and Coordenada is filled in
  // either case.
  if (Puntos_Plano) {
    for (int i = 0; i < Puntos.Numero(); ++i) {
      TPuntoUnion* p = Puntos.Puntero(i);
      if (!p) continue;
      vector3D plano(p->Plano_Dado.x, p->Plano_Dado.y, 0);
      TPuntoCoord c;
      if (!Proyeccion.Plano_a_Coord(plano, c, Datum_Mapa)) {
        error = "Error calculating coordinate point: ";
        error += i;
        return false;
      }
      p->Coordenada.Asigna_Coord(c);
    }
  }
  return Proyecta_Calibracion(error);
}

// Needs a ready Inversa, since it looks at the converted corners. All four limits must be passed:
// corners at longitudes -179 and 179 and latitudes -80 and 80 mark the map, but a western edge at
// -170 does not. Corners that do not convert are skipped.
void TMapa::Marca_Mundo() {
  Mundo = 0;
  const int tipo = Proyeccion.Retorna_Tipo();
  if (tipo != 1 && tipo != 2) return;
  TCoordenada esquinas[4];
  Esquinas(esquinas);
  bool oeste = false, este = false, sur = false, norte = false;
  for (const TCoordenada& e : esquinas) {
    TPuntoCoord g;
    if (!e.A_Coord(g, -1)) continue;
    oeste |= g.x < -175;
    este |= g.x > 175;
    sur |= g.y < -70;
    norte |= g.y > 70;
  }
  Mundo = oeste && este && sur && norte;
}

// Compares where the pixels of the third and later points fall with their given coordinates, and
// divides the mean distance by the map's longer side. A mean of 30 on 4000 pixels at 0.2 pixels
// per metre (20,000 m) gives 0.0015. With nothing to compare it answers true and leaves
// Error_Relativo as it was.
bool TMapa::Calcula_Error_Relativo(DString& error) {
  if (Puntos.Numero() < 3) return true;
  double suma = 0;
  int n = 0;
  for (int i = 2; i < Puntos.Numero(); ++i) {
    TPuntoUnion* p = Puntos.Puntero(i);
    if (!p) continue;
    TPuntoCoord c;
    if (!Pixel_a_Coord(p->Pixel, c)) {
      error = "Error in the projection calculations. (proy=>coords)";
      return false;
    }
    TPuntoCoord t;
    p->Coordenada_Trabajo.A_Coord(t, -1);
    suma += c.Distancia(t, 1);
    ++n;
  }
  if (n == 0) return true;
  const double ppm = Pixeles_Por_Metro_Datos();
  const double lado = std::max(Ancho / ppm, Alto / ppm);
  Error_Relativo = (suma / n) / lado;
  return true;
}

// ---------------------------------------------------------------- scale

double TMapa::Pixeles_Por_Metro() const {
  if (Pixel_Propio) return 1.0;
  if (Mundo) {
    vector2D a, b;
    if (Coord_a_Pixel(TPuntoCoord(90, 0), a) && Coord_a_Pixel(TPuntoCoord(-90, 0), b)) {
      // The two meridians are half an equator apart, pi times the semi-major axis. With an axis of
      // 6,378,137 m that is about 20,037,508 m, so 2000 pixels between them give about 0.0001
      // pixels per metre.
      const double r = (a - b).Modulo() / (kPi * Lista_Datums.Retorna_Datum(0).a);
      return std::fabs(r) < 1e-7 ? 1.0 : r;
    }
  }
  const TPuntoUnion* p0 = Puntos.Puntero(0);
  const TPuntoUnion* p1 = Puntos.Puntero(1);
  if (!p0 || !p1) return 1.0;
  double plano = (p1->Plano - p0->Plano).Modulo();
  if (!Mundo) {
    double kx = 1, ky = 1;
    TPuntoCoord c;
    p0->Coordenada_Trabajo.A_Coord(c, -1);
    Proyeccion.Retorna_Factores_Escala(c, kx, ky);
    plano *= (kx + ky) / 2;
  }
  // Keeps the division below defined when the first two points coincide or nearly do.
  if (plano < 1.0) plano = 1.0;
  const double r = (p1->Pixel - p0->Pixel).Modulo() / plano;
  // A scale of almost zero becomes 1, so callers such as Calcula_Error_Relativo can divide by the
  // result.
  return std::fabs(r) < 1e-7 ? 1.0 : r;
}

double TMapa::Pixeles_Por_Metro_Datos() const {
  if (Pixel_Propio) return 1.0;
  // Without a picture, the vector map's own pixel size sets the scale: 2.5 units per pixel give
  // 0.4. An unknown size (0) falls back to the calibration points.
  if (Nombre_Imagen.Es_Vacia() && Vectorial && !Vectorial->Cede_A_Raster()) {
    const double m = Vectorial->Retorna_Tamanyo_Pixel();
    if (m > 1e-7) return 1.0 / m;
  }
  return Pixeles_Por_Metro();
}

double TMapa::Metros_Pixel() const {
  if (Pixel_Propio) return 1.0;
  // Unlike Pixeles_Por_Metro_Datos, this takes the vector map's size even when there is a picture,
  // and passes on a 0 for an unknown size.
  if (Vectorial && !Vectorial->Cede_A_Raster()) return Vectorial->Retorna_Tamanyo_Pixel();
  const double p = Pixeles_Por_Metro();
  return p > 1e-7 ? 1.0 / p : p;
}

// ---------------------------------------------------------------- tests and extents

bool TMapa::Contiene_Coordenada(const TPuntoCoord& p) {
  if (Es_Hipermapa()) {
    for (int i = 0; i < Capas->Mapas.Numero(); ++i) {
      TMapa* capa = Capas->Mapas.Puntero(i);
      if (capa && capa->Contiene_Coordenada(p)) return true;
    }
    return false;
  }
  // A yes from the vector map settles it; a no still leaves the test of the picture's corners.
  if (Vectorial && Vectorial->Contiene_Punto(p)) return true;
  TCoordenada esquinas[4];
  if (!Esquinas(esquinas)) return false;
  vector2D plano[4];
  for (int i = 0; i < 4; ++i)
    if (!Coord_a_Plano(esquinas[i], plano[i])) return false;
  vector2D q;
  if (!Coord_a_Plano(p, q)) return false;
  for (int i = 0; i < 4; ++i) {
    const vector2D& a = plano[i];
    const vector2D lado = plano[(i + 1) % 4] - a;
    // A side this short has no usable direction, so a collapsed map contains nothing.
    if (lado.Modulo() < 1e-5) return false;
    const vector2D r = q - a;
    // The corners run clockwise with y upwards, so an inside point lies to the right of each side
    // and the cross product is negative. For corners (0, 10), (10, 10), (10, 0), (0, 0) and point
    // (5, 5), the first side gives 10 * -5 - 0 * 5 = -50. A point on a side gives 0 and is
    // outside; the negated form also refuses NaN.
    if (!(lado.x * r.y - lado.y * r.x < 0)) return false;
  }
  return true;
}

int TMapa::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  // An empty map is a success that adds nothing to the rectangle.
  if (Esta_Vacio() && !Pixel_Propio) return 1;
  // The sources go from the most exact to the roughest: the coordinate outline, the vector map,
  // then the picture's corners and side middles.
  if (Poligono_Coords.Num_Puntos() > 0) return Poligono_Coords.Anyade_a_Rectangulo(rect, peticion);
  if (Vectorial) {
    Vectorial->Anyade_a_Rectangulo(rect, peticion);
    if (rect.valido) return 1;
  }
  TCoordenada esquinas[4];
  Esquinas(esquinas);
  bool alguna = false;
  for (const TCoordenada& e : esquinas) {
    TPuntoCoord c;
    if (Pixel_Propio) {
      c.x = e.x;
      c.y = e.y;
    } else if (!e.A_Coord(c, -1) || !c.Es_Valida()) {
      continue;
    }
    rect.Anyade_Punto(c);
    alguna = true;
  }
  // Fails only when no corner converted; the middles alone are not tried.
  if (!alguna) return 0;
  // A straight picture side can be curved in longitude and latitude and reach beyond its two
  // corners, so the middles widen the rectangle.
  TCoordenada medios[4];
  Medios_Lados(medios);
  for (const TCoordenada& m : medios) {
    TPuntoCoord c;
    if (Pixel_Propio) {
      c.x = m.x;
      c.y = m.y;
    } else if (!m.A_Coord(c, -1) || !c.Es_Valida()) {
      continue;
    }
    rect.Anyade_Punto(c);
  }
  return 1;
}

void TMapa::Rectangulo_Plano(TRectReal& rect) {
  // Without a projection or datum, the given plane values, or else the plain coordinates, serve as
  // the plane. This overwrites the points' Plano and refits Directa and Inversa, so the call can
  // change the map's later conversions.
  if (Proyeccion.Retorna_Tipo() == -1 || Datum_Mapa < 0) {
    for (int i = 0; i < Puntos.Numero(); ++i) {
      TPuntoUnion* p = Puntos.Puntero(i);
      if (!p) continue;
      if (Puntos_Plano) {
        p->Plano = p->Plano_Dado;
      } else {
        TPuntoCoord c;
        p->Coordenada.A_Coord(c, Datum_Mapa);
        p->Plano = vector2D(c.x, c.y);
      }
    }
    Calcula_Transformacion();
  }
  vector2D a, b;
  Pixel_a_Plano(vector2D(0, 0), a);
  Pixel_a_Plano(vector2D(Ancho, Alto), b);
  // Pixel y and plane y run in opposite directions, so the first corner usually has the larger y;
  // taking minimum and maximum keeps the box ordered. Only two opposite corners are used.
  rect.x_min = std::min(a.x, b.x);
  rect.x_max = std::max(a.x, b.x);
  rect.y_min = std::min(a.y, b.y);
  rect.y_max = std::max(a.y, b.y);
}

bool TMapa::Visible_A_Escala(double s) const {
  if (!Visible()) return false;
  // Both limits negative means no limits. Otherwise a limit of about zero or less is open on its
  // side: maximum 10 with minimum 2 accepts 2 to 10 inclusive, while maximum 0 with minimum 2
  // accepts 50 too.
  if (Zoom_Maximo < -0.1 && Zoom_Minimo < -0.1) return true;
  if (Zoom_Maximo > 1e-6 && s > Zoom_Maximo) return false;
  if (Zoom_Minimo <= 1e-6) return true;
  return s >= Zoom_Minimo;
}

int TMapa::Tipo_Remoto() const {
  // A picture with a delegate is judged by Remoto alone, before its name is looked at.
  if (Imagen && Imagen->Delegado()) return Remoto ? 2 : 0;
  if (Imagen && Nombre_Imagen.Longitud() >= 7 && Nombre_Imagen.Subcadena(0, 7).Compara("http://") == 0) return 3;
  return Remoto ? 2 : 0;
}

TMapa* TMapa::Busca_Capa(TMapa* capa) const {
  if (!Capas) return nullptr;
  // Compares addresses without reading through `capa`, and looks only at this map's direct layers.
  for (int i = 0; i < Capas->Mapas.Numero(); ++i)
    if (Capas->Mapas.Puntero(i) == capa) return capa;
  return nullptr;
}

// ---------------------------------------------------------------- outlines

void TMapa::Poligono_Bitmap_Desde_Coords() {
  // Tested before clearing, so a map without a coordinate outline keeps its pixel outline.
  if (Poligono_Coords.Num_Puntos() < 1) return;
  Poligono_Bitmap.Vacia();
  for (int i = 0; i < Poligono_Coords.Num_Puntos(); ++i) {
    auto* v = new vector2D(0, 0);
    Coord_a_Pixel(Poligono_Coords.Puntos[i], *v);
    Poligono_Bitmap.Anyade(v);
  }
}

void TMapa::Poligono_Coords_Desde_Bitmap() {
  // A map with a vector file name keeps the coordinate outline it has, and so does one without a
  // pixel outline.
  if (!Nombre_Vectorial.Es_Vacia() || Poligono_Bitmap.Numero() == 0) return;
  Poligono_Coords.Puntos.Vacia();
  // Slots for the outline's points, rather than the growth step's thousand.
  Poligono_Coords.Puntos.Prepara(Poligono_Bitmap.Numero(), false);
  for (int i = 0; i < Poligono_Bitmap.Numero(); ++i) {
    const vector2D* v = Poligono_Bitmap.Puntero(i);
    TPuntoCoord c;
    if (!v || !Pixel_a_Coord(*v, c)) {
      // All or nothing: one point that does not convert empties the outline, as a partial one
      // would enclose the wrong area.
      Poligono_Coords.Puntos.Vacia();
      return;
    }
    c.altitud = -1;
    Poligono_Coords.Anyade_Punto(c);
  }
  // The points were replaced, so what was cached from the old ones goes before the rectangle is
  // worked out again.
  Poligono_Coords.Quita_Cache();
  Poligono_Coords.Calcula_Rectangulo();
  Poligono_Coords.Tipo_Polilinea = 6;
}

void TMapa::Poligono_Por_Defecto() {
  // An existing pixel outline is respected; only a missing one becomes the whole picture. The
  // conversion that follows needs a ready Inversa.
  if (Poligono_Bitmap.Numero() == 0) {
    Poligono_Bitmap.Anyade(new vector2D(0, 0));
    Poligono_Bitmap.Anyade(new vector2D(Ancho, 0));
    Poligono_Bitmap.Anyade(new vector2D(Ancho, Alto));
    Poligono_Bitmap.Anyade(new vector2D(0, Alto));
  }
  Poligono_Coords_Desde_Bitmap();
}

// ---------------------------------------------------------------- views

void TMapa::Matriz_Plano_a_Pixel(TMatriz3& matriz, double& angulo) const {
  TMatriz3 niega;
  niega[1][1] = -1;
  // Puts the y turn of Plano_a_Pixel into the matrix itself, so a caller needs no separate sign
  // change.
  matriz = niega * Directa;
  angulo = 0;
  // Subtracting the image of the origin removes the shift and leaves the direction of the plane's
  // x axis. Its y after normalising is the sine of the angle: 0.5 gives about 0.524 radians. The
  // arcsine keeps results between minus and plus a quarter turn.
  vector2D d = Directa * vector2D(1, 0) - Directa * vector2D(0, 0);
  if (d.Normaliza()) {
    const double cruz = d.y;  // (1, 0) x d
    if (std::fabs(cruz) < 1) angulo = std::asin(cruz);
  }
}

bool TMapa::Esquinas_En_Vista(IDCcoord& vista, vector2D pantalla[4], double margen) const {
  if (!vista.Retorna_Proyeccion()) return false;
  // The margin is in picture pixels: 10 around a 100 x 50 picture gives (-10, -10) to (110, 60).
  // After a false return, `pantalla` may be only partly filled.
  const vector2D pixeles[4] = {{-margen, -margen},
                               {Ancho + margen, -margen},
                               {Ancho + margen, Alto + margen},
                               {-margen, Alto + margen}};
  for (int i = 0; i < 4; ++i) {
    TPuntoCoord c;
    if (!Pixel_a_Coord(pixeles[i], c)) return false;
    if (!vista.Coord_a_Pantalla(c, pantalla[i])) return false;
  }
  return true;
}

double TMapa::Angulo_En_Vista(IDCcoord& vista) const {
  vector2D p[4];
  // A result of 0 can mean an unturned map, corners that do not convert, or a top side too short
  // on the screen to have a direction.
  if (!Esquinas_En_Vista(vista, p, 0)) return 0;
  const vector2D d = p[1] - p[0];
  if (std::fabs(d.x) < 1e-4 && std::fabs(d.y) < 1e-4) return 0;
  return std::atan2(d.y, d.x);
}

// ---------------------------------------------------------------- memory

int32_t TMapa::Memoria_Estimada() {
  if (Esta_Vacio()) return 0;
  // A figure already held, 0 included, takes precedence over the estimate.
  if (Memoria_Uso >= 0) return Memoria_Uso;
  int64_t b = Bits_Pixel;
  const DString& nombre = Nombre_Imagen.Es_Vacia() ? Ruta : Nombre_Imagen;
  if (Extension_Es(nombre, "ECW") || Extension_Es(nombre, "SID") || Extension_Es(nombre, "JP2") ||
      Extension_Es(nombre, "RMAP"))
    b = 0;
  else if (b == 0)
    b = 3;
  // Width x height x bits / 8, 0 when negative, at most int32's largest. The
  // sizes come from a file: two 32-bit factors fit 64 bits, the third is
  // checked against what is left before it is multiplied.
  const int64_t pixeles = int64_t(Ancho) * int64_t(Alto);
  if (pixeles == 0 || b == 0 || (pixeles < 0) != (b < 0)) return 0;
  const uint64_t p = pixeles < 0 ? 0 - uint64_t(pixeles) : uint64_t(pixeles);
  const uint64_t q = b < 0 ? 0 - uint64_t(b) : uint64_t(b);
  const uint64_t maximo = std::numeric_limits<int32_t>::max();
  // The largest product that still divides down to int32's maximum is maximo * 8 + 7. At 24 bits
  // that allows 715,827,882 pixels: 10,000 x 10,000 gives 300,000,000 bytes, while 100,000 x
  // 100,000 is capped.
  if (p > (maximo * 8 + 7) / q) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(p * q / 8);
}

uint32_t TMapa::Memoria_Usada(bool estimar) {
  // Summed in 64 bits and capped at the end, so large pictures cannot wrap round. The vector map
  // and the layers are not part of the sum.
  uint64_t m = sizeof(TMapa) + sizeof(vector2D) * uint64_t(Poligono_Bitmap.Numero()) +
               sizeof(TPuntoCoord) * uint64_t(Poligono_Coords.Num_Puntos()) +
               sizeof(TPuntoUnion) * uint64_t(Puntos.Numero());
  if (Imagen) {
    m += uint64_t(Imagen->Retorna_Tamanyo_Bytes());
    // When both pointers name one picture, its bytes count once.
    if (Imagen_Rotada && Imagen_Rotada != Imagen) m += uint64_t(Imagen_Rotada->Retorna_Tamanyo_Bytes());
  } else if (estimar) {
    m += uint64_t(Memoria_Estimada());
  }
  return m > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(m);
}

int32_t TMapa::Calcula_Bits_Pixel() {
  if (Imagen) {
    Bits_Pixel = Imagen->Retorna_Bits_Pixel();
  } else if (Extension_Es(Nombre_Imagen, "JPG")) {
    Bits_Pixel = 24;
  } else if (Extension_Es(Nombre_Imagen, "GIF")) {
    Bits_Pixel = 8;
  } else if (!Existe_Fichero(Nombre_Imagen)) {
    Bits_Pixel = 0;
  }
  return Bits_Pixel;
}
