/*
 * Turns a regular grid of altitude samples into altitudes, coverage answers, profiles and extents.
 * A geographic position is taken to the grid's datum, projected to the plane, converted to a
 * fractional column and row, and then read from the samples around it. Samples come from a buffer
 * in memory or, without one, from a raster reader, and Valor_Celda hides the difference from the
 * code above it. The queries depend on dx, dy, Rect_Plano, the datum and the projection being set
 * beforehand. Nothing here takes a lock, so protecting a grid against replacement is up to its
 * owner.
 */
#include "terrain/Tdem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccionVirtual.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/TFiltroDib.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat.h"

namespace {

// Building the picture is left to an installed function; while this is null, Crea_Imagen does
// nothing.
TCreaImagenDem creador_imagen = nullptr;

// Truncation toward zero of a fractional index, kept within 32 bits (the
// callers clamp the result to the grid).
int32_t Trunca(double v) {
  // Written as a negated comparison so that NaN is caught too, since converting it to an integer
  // would be undefined. Truncation goes toward zero: 3.9 gives 3 and -0.5 gives 0.
  if (!(v > -2e9)) return -2000000000;
  if (v > 2e9) return 2000000000;
  return static_cast<int32_t>(v);
}

}  // namespace

TCreaImagenDem Pon_Creador_Imagen_Dem(TCreaImagenDem funcion) { return std::exchange(creador_imagen, funcion); }

Tdem::Tdem(TElementoGPS* padre, TElementoGPS* mapa) : TElementoGPS(ELEMENTO_DEM, padre), mapa_(mapa) { Reinicia(); }

Tdem::~Tdem() {
  Reinicia();
  // Only a map handed over through Pon_Mapa_Propio is deleted; the one given to the constructor
  // belongs to someone else.
  if (mapa_propio_) delete mapa_;
  Proyeccion_Dem.Borra();
}

// Returns the sample source and the header values to their starting state. The corners, the plane
// rectangle, the cell steps and the projection are left as they were, so a reader has to set them
// itself.
void Tdem::Reinicia() {
  Libera_Buffer();
  lector_.reset();
  filtro_.reset();
  Altura_Max = Altura_Min = kSinCalcular;
  Tamanyo_Celda_Medio = 5000.0;
  Tamanyo_Buffer = Bytes_Muestra = Filas = Columnas = Bytes_Fila = 0;
  Bandas = 1;
  Little_Endian = 0;
  Datum = -1;
  Offset_Columna = Offset_Fila = 0;
}

void Tdem::Libera_Buffer() {
  // Each buffer comes with its own release function. With a null one the memory is only forgotten
  // here, and its provider remains responsible for it.
  if (datos_ && libera_) libera_(datos_);
  datos_ = nullptr;
  libera_ = nullptr;
}

void Tdem::Pon_Datos(uint8_t* datos, int32_t bytes, void (*libera)(void*)) {
  // The buffer held so far is released first, so the new one must not be that same memory.
  Libera_Buffer();
  datos_ = datos;
  libera_ = libera;
  Tamanyo_Buffer = datos ? bytes : 0;
}

void Tdem::Pon_Mapa_Propio(TElementoGPS* mapa) {
  // Passing the map already held keeps it alive; any other value, null included, deletes the one
  // owned until now.
  if (mapa_propio_ && mapa_ != mapa) delete mapa_;
  mapa_ = mapa;
  mapa_propio_ = mapa != nullptr;
}

void Tdem::Pon_Filtro(std::unique_ptr<TFiltroDib> filtro) { filtro_ = std::move(filtro); }

void Tdem::Crea_Imagen(bool forzar, TMonitorProc* monitor) {
  if (creador_imagen) creador_imagen(*this, forzar, monitor);
}

// ---- samples

double Tdem::Muestra_Buffer(int64_t indice) const {
  // The whole sample must fit: with 2 bytes a sample and a buffer of 100, index 98 is the last one
  // read. Outside the buffer the answer is -1, as it is for sample sizes other than 2 and 4.
  if (indice < 0 || indice + Bytes_Muestra > Tamanyo_Buffer) return -1.0;
  const uint8_t* p = datos_ + indice;
  if (Bytes_Muestra == 2) {
    const uint16_t v = Little_Endian ? static_cast<uint16_t>(p[0] | (p[1] << 8))
                                     : static_cast<uint16_t>((p[0] << 8) | p[1]);
    // The bytes are joined as unsigned and only then read as signed, so negative altitudes
    // survive: big-endian D8 F1 is 55537 unsigned and -9999 signed.
    return static_cast<int16_t>(v);
  }
  if (Bytes_Muestra == 4) {
    // Floats follow the header's byte order as integers do.
    const uint32_t v = Little_Endian ? (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                        uint32_t(p[3]) << 24)
                                     : (uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 |
                                        uint32_t(p[0]) << 24);
    float f;
    // Copying the bits is the defined way to view an integer as a float; a pointer cast would
    // break the aliasing rules.
    std::memcpy(&f, &v, sizeof f);
    // NaN is how float grids mark cells without data: it reads as nodata,
    // so that every comparison and conversion of a sample sees a number.
    if (std::isnan(f)) return Nodata;
    return f;
  }
  return -1.0;
}

double Tdem::Valor_Celda(int32_t columna, int32_t fila, int32_t paso) const {
  // The offsets are added in 64 bits and the result is clamped, so a cell beyond the border
  // repeats the border sample. The interpolation relies on this when it asks for the column or row
  // after the last.
  int64_t c = static_cast<int64_t>(columna) + Offset_Columna;
  int64_t r = static_cast<int64_t>(fila) + Offset_Fila;
  if (c > Columnas - 1) c = Columnas - 1;
  if (c < 0) c = 0;
  if (r > Filas - 1) r = Filas - 1;
  if (r < 0) r = 0;
  if (datos_) return Muestra_Buffer(Bytes_Muestra * c + static_cast<int64_t>(Bytes_Fila) * r);
  if (lector_) {
    uint16_t v = static_cast<uint16_t>(lector_->Valor_Pixel(static_cast<int>(c), static_cast<int>(r), paso));
    // For a grid marked big-endian the two bytes of the reader's value are swapped: F401 becomes
    // 01F4, which is 500.
    if (!Little_Endian) v = static_cast<uint16_t>((v >> 8) | (v << 8));
    return static_cast<int16_t>(v);
  }
  return 0;
}

vector2D Tdem::Celda_a_Plano(double columna, double fila) const {
  // A positive dy counts rows down from the top edge, a negative one up from the bottom edge. With
  // x_min 100, y_max 500 and both steps 10, column 2.5 and row 3 give (125, 470).
  return vector2D(Rect_Plano.x_min + columna * dx, (dy > 0 ? Rect_Plano.y_max : Rect_Plano.y_min) - fila * dy);
}

vector2D Tdem::Plano_a_Celda(const vector2D& plano) const {
  const double y0 = dy > 0 ? Rect_Plano.y_max : Rect_Plano.y_min;
  // The exact inverse of Celda_a_Plano: (125, 470) in the same grid returns column 2.5 and row 3.
  // It divides by both steps, so neither may be zero; Comprueba_Celdas tests for that.
  return vector2D((plano.x - Rect_Plano.x_min) / dx, -(plano.y - y0) / dy);
}

bool Tdem::Celda_a_Coord(int32_t columna, int32_t fila, TPuntoCoord& punto) const {
  // Only negative cells are refused; there is no upper limit, so a caller can also ask for
  // positions past the last row or column.
  if (columna < 0 || fila < 0) return false;
  if (!Proyeccion_Dem.XY_a_Coord(Celda_a_Plano(columna, fila), punto, Datum)) return false;
  punto.Cambia_Datum(Datum, -1);
  return true;
}

bool Tdem::Punto_Celda(int32_t columna, int32_t fila, int32_t paso, TPuntoCoord& punto) const {
  if (!Celda_a_Coord(columna, fila, punto)) return false;
  // A negative step means position only: no sample is read and the altitude is set to -1.
  punto.altitud = paso < 0 ? -1.0f : static_cast<float>(Valor_Celda(columna, fila, paso));
  return true;
}

// ---- altitudes

double Tdem::Altura_Plano(const vector2D& plano, int modo, double defecto, int32_t paso) const {
  const vector2D celda = Plano_a_Celda(plano);
  double c = celda.x, r = celda.y;
  // One cell of margin is accepted on each side. Being negated, the test also sends a NaN position
  // to the default.
  if (!(c >= -1.0 && r >= -1.0 && c <= Columnas && r <= Filas)) return defecto;
  // Mode 4 gives the raw sample of the cell, without interpolation and without replacing a nodata
  // value by the default.
  if (modo == 4) return Valor_Celda(Trunca(c), Trunca(r), 1);
  if (c < 0) c = 0;
  if (r < 0) r = 0;
  if (c >= Columnas) c = Columnas - 1;
  if (r >= Filas) r = Filas - 1;
  // When samples are wanted several cells apart, one reading is enough, and the step goes along to
  // the raster reader.
  if (paso >= 2) return Valor_Celda(Trunca(c), Trunca(r), paso);

  const int32_t c0 = Trunca(c), c1 = Trunca(c + 1), r0 = Trunca(r), r1 = Trunca(r + 1);
  double p0 = Valor_Celda(c0, r0, 1), p1 = Valor_Celda(c1, r0, 1);
  double p2 = Valor_Celda(c1, r1, 1), p3 = Valor_Celda(c0, r1, 1);
  const bool v0 = p0 > Nodata, v1 = p1 > Nodata, v2 = p2 > Nodata, v3 = p3 > Nodata;
  if (!v0) p0 = defecto;
  if (!v1) p1 = defecto;
  if (!v2) p2 = defecto;
  if (!v3) p3 = defecto;
  // Weights of the four samples around the point: p0 upper left, p1 upper right, p2 lower right,
  // p3 lower left. For column 4.25, fx0 is 0.25 and fx1 is 0.75, so the left side, being nearer,
  // weighs more.
  const double fx0 = c - c0, fx1 = c1 - c, fy0 = r - r0, fy1 = r1 - r;

  // Blends two neighbours along a row. If only one has data it is used alone, so a hole does not
  // drag the altitude toward the default.
  auto mezcla = [&](double a, bool va, double b, bool vb) {
    if (va && vb) return (a * fx1 + b * fx0) / (fx1 + fx0);
    if (va) return a;
    if (vb) return b;
    return defecto;
  };
  const double superior = mezcla(p0, v0, p1, v1);
  const double inferior = mezcla(p3, v3, p2, v2);
  double bilineal;
  // A row whose value is not above `defecto` counts as missing and the other row is used alone, so
  // the choice of default also decides which altitudes take part.
  if (superior <= defecto)
    bilineal = inferior > defecto ? inferior : superior;
  else if (inferior <= defecto)
    bilineal = superior;
  else
    bilineal = (inferior * fy0 + superior * fy1) / (fy0 + fy1);
  if (modo < 1 || modo > 3) return bilineal;

  const double izquierda = (p3 * fy0 + p0 * fy1) / (fy0 + fy1);
  const double derecha = (p2 * fy0 + p1 * fy1) / (fy0 + fy1);
  // The cell is cut into two triangles along p0-p2 and the plane of the one holding the point is
  // evaluated. With p0 to p3 of 10, 20, 60 and 30, fx0 0.25 and fy0 0.5, the lower left triangle
  // applies: 37.5 - 30 + 20 = 27.5, where the bilinear value is 25.
  const double m1 = fy0 > fx0 ? inferior - p3 + izquierda : superior - p1 + derecha;
  // The same with the other diagonal, p1-p3. For those numbers the upper left triangle gives 12.5
  // - 10 + 20 = 22.5, so mode 3, which keeps the higher, returns 27.5.
  const double m2 = fy0 < fx1 ? superior - p0 + izquierda : inferior - p2 + derecha;
  if (modo == 1) return m1;
  if (modo == 2) return m2;
  return m1 > m2 ? m1 : m2;
}

double Tdem::Retorna_Altura(const TPuntoCoord& punto, int modo, double defecto) const {
  TPuntoCoord p(punto);
  // Works on a copy, because the change from the configured datum (-1) to the grid's would
  // otherwise alter the caller's point.
  p.Cambia_Datum(-1, Datum);
  vector2D plano(0, 0);
  if (!Proyeccion_Dem.Coord_a_XY(p, plano, Datum)) return defecto;
  return Altura_Plano(plano, modo, defecto, 1);
}

void Tdem::Pon_Alturas(VectorP<TPuntoCoord>& puntos, int modo) const {
  for (int i = 0; i < puntos.Numero(); ++i)
    if (TPuntoCoord* p = puntos.Puntero(i)) p->altitud = static_cast<float>(Retorna_Altura(*p, modo, -1.0));
}

bool Tdem::Cubre_Plano(const vector2D& plano, bool ampliar, bool con_datos) const {
  if (!Rect_Plano.Contiene(plano)) {
    if (!ampliar) return false;
    TRectReal grande = Rect_Plano;
    // The steps may be negative, so their absolute values are used; otherwise the rectangle would
    // shrink instead of grow.
    grande.x_min -= std::fabs(dx);
    grande.x_max += std::fabs(dx);
    grande.y_min -= std::fabs(dy);
    grande.y_max += std::fabs(dy);
    if (!grande.Contiene(plano)) return false;
  }
  const vector2D celda = Plano_a_Celda(plano);
  const double v = Valor_Celda(Trunca(celda.x), Trunca(celda.y), 1);
  if (!con_datos) return true;
  // Truncated as a double: a float sample may lie beyond 32 bits.
  return std::trunc(v) != Nodata;
}

bool Tdem::Cubre(const TPuntoCoord& punto, bool ampliar, bool con_datos) const {
  TPuntoCoord p(punto);
  p.Cambia_Datum(-1, Datum);
  vector2D plano(0, 0);
  if (!Proyeccion_Dem.Coord_a_XY(p, plano, Datum)) return false;
  return Cubre_Plano(plano, ampliar, con_datos);
}

void Tdem::Perfil_Plano(const vector3D& a, const vector3D& b, VectorP<TPuntoCoord>& puntos,
                        const TOpcionesPerfil& opciones) const {
  const double celda = std::fabs(dx) < std::fabs(dy) ? std::fabs(dx) : std::fabs(dy);
  if (!(celda > 0)) return;
  // Sampling finer than the smaller side of a cell adds nothing, so the step is never below it; a
  // step of 0 therefore means one cell.
  const double paso = opciones.paso > celda ? opciones.paso : celda;
  const double celdas = paso / celda;
  // How many whole cells a step spans: 95 over cells of 30 gives 3. From 2 on, Altura_Plano reads
  // single samples instead of interpolating.
  const int32_t celdas_muestra = celdas > 1e9 ? 1000000000 : static_cast<int32_t>(celdas);
  const double ddx = b.x - a.x, ddy = b.y - a.y;
  const double longitud = std::sqrt(ddx * ddx + ddy * ddy);
  if (longitud < 0.0000001) return;
  const double cociente = longitud / paso;
  // A profile longer than this many samples is cut to it.
  const int32_t n = cociente > 1e7 ? 10000000 : (cociente < 2 ? 2 : static_cast<int32_t>(cociente));
  const double subida = (b.z - a.z) / n;
  double linea = a.z;
  // The height of the straight line from a.z to b.z advances in the loop header, so that it stays
  // in step when a sample is skipped with continue.
  for (int32_t k = 0; k < n; ++k, linea += subida) {
    const vector2D p(a.x + k * ddx / n, a.y + k * ddy / n);
    double h = Altura_Plano(p, 0, -9999.0, celdas_muestra);
    // With `techo` the result is the higher of ground and line. As missing ground is -9999 here,
    // the line also fills the holes.
    if (opciones.techo && linea > h) h = linea;
    // Drops samples without data, and with them any ground at -0.5 or lower, so the list may hold
    // fewer than n points.
    if (!(h > -0.5)) continue;
    auto punto = std::make_unique<TPuntoCoord>();
    if (opciones.convierte) {
      if (!Proyeccion_Dem.XY_a_Coord(p, *punto, Datum)) continue;
      punto->Cambia_Datum(Datum, -1);
    } else {
      punto->x = p.x;
      punto->y = p.y;
    }
    punto->altitud = static_cast<float>(h);
    puntos.Anyade(punto.release());
  }
}

void Tdem::Perfil(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& puntos, double paso,
                  bool techo) const {
  TPuntoCoord a(desde), b(hasta);
  a.Cambia_Datum(-1, Datum);
  b.Cambia_Datum(-1, Datum);
  vector2D pa(0, 0), pb(0, 0);
  if (!Proyeccion_Dem.Coord_a_XY(a, pa, Datum) || !Proyeccion_Dem.Coord_a_XY(b, pb, Datum)) return;
  TOpcionesPerfil opciones;
  opciones.convierte = true;
  opciones.paso = paso;
  opciones.techo = techo;
  // The heights of the two ends go in as z, so the line that `techo` compares with runs between
  // the altitudes the caller gave.
  Perfil_Plano(vector3D(pa.x, pa.y, desde.altitud), vector3D(pb.x, pb.y, hasta.altitud), puntos, opciones);
}

double Tdem::Paso_Plano(const TPuntoCoord& desde, const TPuntoCoord& hasta, double metros) const {
  if (Proyeccion_Dem.Es_Metros() && Proyeccion_Dem.unidad_x == 10 && Proyeccion_Dem.unidad_y == 10) return metros;
  TPuntoCoord a(desde), b(hasta);
  a.Cambia_Datum(-1, Datum);
  b.Cambia_Datum(-1, Datum);
  vector2D pa(0, 0), pb(0, 0);
  if (!Proyeccion_Dem.Coord_a_XY(a, pa, Datum) || !Proyeccion_Dem.Coord_a_XY(b, pb, Datum)) return metros;
  const double plano = std::hypot(pb.x - pa.x, pb.y - pa.y);
  const double suelo = desde.Distancia(hasta, 1);
  if (!(plano > 0) || !(suelo > 0)) return metros;
  // Scales by the ratio of plane to ground length between the two ends: if 0.5 plane units span
  // 50000 metres, a step of 100 metres becomes 0.001. Coinciding ends or a failed projection
  // return the metres unchanged.
  return metros * plano / suelo;
}

void Tdem::Calcula_Max_Min() {
  // Only a grid held in memory is scanned, and a maximum above 0 is taken as already known.
  if (!datos_ || Altura_Max > 0) return;
  Altura_Max = -9999;
  Altura_Min = 9999;
  for (int32_t r = 0; r < Filas; ++r)
    for (int32_t c = 0; c < Columnas; ++c) {
      const double v = Valor_Celda(c, r, 1);
      // Values outside -500 to 10000 are left out, nodata marks beyond those limits among them. If
      // no sample passes, the maximum stays at -9999 and the minimum at 9999.
      if (!(v > -500 && v < 10000)) continue;
      const int32_t h = static_cast<int32_t>(v);
      if (h > Altura_Max) Altura_Max = h;
      if (h < Altura_Min) Altura_Min = h;
    }
}

// ---- finishing a header

bool Tdem::Comprueba_Celdas(DString& error) {
  const int tipo = Proyeccion_Dem.Retorna_Tipo();
  // The corners as read take the projection's type, with 1 in place of a negative type. This is
  // done even when the step check below fails.
  Esquinas_Leidas.esquina1.tipo = Esquinas_Leidas.esquina2.tipo = static_cast<uint8_t>(tipo < 0 ? 1 : tipo);
  if (std::fabs(dx) < 0.000001 || std::fabs(dy) < 0.000001) {
    error = "Error in dx or dy value";
    return false;
  }
  return true;
}

// The working corners are the geographic positions of the as-read plane
// corners, taken from the grid's datum to the configured one.
void Tdem::Aplica_Datum() {
  TPuntoCoord a, b;
  if (Proyeccion_Dem.Retorna_Tipo() == PROY_LATLON) Proyeccion_Dem.Asigna_Metros_LatLon(false);
  if (!Proyeccion_Dem.XY_a_Coord(Esquina_Sup_Izq, a, Datum) || !Proyeccion_Dem.XY_a_Coord(Esquina_Inf_Der, b, Datum)) {
    Esquinas.Vacia();
    return;
  }
  a.Cambia_Datum(Datum, -1);
  b.Cambia_Datum(Datum, -1);
  Esquinas = TRectCoord(a, b);
  Esquinas.Normaliza();
}

void Tdem::Ordena_Esquinas_Leidas() {
  TCoordenada& a = Esquinas_Leidas.esquina1;
  TCoordenada& b = Esquinas_Leidas.esquina2;
  // Each axis is ordered on its own, so the first corner ends with both minimums: (10, 5) and (2,
  // 8) become (2, 5) and (10, 8).
  if (a.x > b.x) std::swap(a.x, b.x);
  if (a.y > b.y) std::swap(a.y, b.y);
}

void Tdem::Rectangulo_Desde_Esquinas() {
  Rect_Plano = TRectReal(Esquina_Sup_Izq, Esquina_Inf_Der);
  Rect_Plano.Ordena();
}

void Tdem::Calcula_Rectangulo() {
  if (Proyeccion_Dem.Retorna_Tipo() == PROY_LATLON) Proyeccion_Dem.Asigna_Metros_LatLon(false);
  Rectangulo_Desde_Esquinas();
  Ordena_Esquinas_Leidas();
  Esquinas.Normaliza();
  if (Filas > 0 && Columnas > 0 && Esquinas.valido) {
    const double alto = Esquinas.Retorna_Alto_Metros(), ancho = Esquinas.Retorna_Ancho_Metros();
    // The mean of cell height and width in metres: 3000 over 100 rows is 30 and 4000 over 200
    // columns is 20, giving 25. TRelieves sorts its DEMs by this value, so the geographic corners
    // have to be set before this runs.
    if (alto >= 0 && ancho >= 0) Tamanyo_Celda_Medio = 0.5 * (alto / Filas + ancho / Columnas);
  }
}

// ---- element operations

int Tdem::Carga_Datos() {
  // Data already present is not read again. Otherwise the file in Ruta is read once more, and its
  // error text is dropped; the caller only sees the result.
  if (Datos_En_Memoria()) return 1;
  DString error;
  return Lee_Opciones(Ruta, error, nullptr, 0, nullptr);
}

void Tdem::Libera_Datos() {
  Libera_Buffer();
  // The header values stay, so the grid still knows its size and position, and Carga_Datos can
  // bring the samples back.
  Tamanyo_Buffer = 0;
  lector_.reset();
}

void Tdem::Cambia_Datum(int desde, int hasta) {
  Esquinas.esquina1.Cambia_Datum(desde, hasta);
  Esquinas.esquina2.Cambia_Datum(desde, hasta);
  Calcula_Rectangulo();
  if (mapa_ && mapa_ != this) mapa_->Cambia_Datum(desde, hasta);
}

int Tdem::Anyade_a_Rectangulo(TRectCoord& rect, int) {
  TPuntoCoord p;
  if (Celda_a_Coord(0, 0, p)) rect.Anyade_Punto(p);
  // Two opposite cells stand for the whole extent. In a grid without rows or columns the index is
  // -1, which Celda_a_Coord refuses.
  if (Celda_a_Coord(Columnas - 1, Filas - 1, p)) rect.Anyade_Punto(p);
  return 1;
}

int Tdem::Anyade_a_Rectangulo_Vista(IDC_LurmaGPS* vista, int peticion) {
  if (vista) Anyade_a_Rectangulo(vista->extension_mapa, peticion);
  return 0;
}

int Tdem::Icono(int& icono, DString& nombre) {
  icono = 1;
  nombre.Vacia();
  return 1;
}

int Tdem::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int, int) {
  valor.texto = "";
  switch (campo) {
    case 807: {
      // The product is made in double so that a large grid does not overflow 32 bits: 2400 bytes a
      // row by 1200 rows is shown as 2.88. Without a buffer the size is 0.
      valor.valor = datos_ ? static_cast<double>(Bytes_Fila) * Filas * 0.000001 : 0;
      valor.texto.Pon_Decimales(2);
      valor.texto += valor.valor;
      valor.texto += " Mb";
      return 1;
    }
    case 812:
      Proyeccion_Dem.Retorna_Nombre(valor.texto);
      return 1;
    case 813:
      valor.texto += Columnas;
      valor.texto += " x ";
      valor.texto += Filas;
      return 1;
    case 815:
      return 1;
    case 816:
      if (Lista_Datums.Numero() > 0) Lista_Datums.Retorna_Nombre_Datum(valor.texto, Datum);
      return 1;
    case 1602: {
      double kx = 1, ky = 1;
      TPuntoCoord p;
      Esquinas.esquina1.A_Coord(p, -1);
      // The cell steps are in plane units; the projection's scale factors at the first corner
      // convert them for display, so the figures hold for that corner.
      Proyeccion_Dem.Retorna_Factores_Escala(p, kx, ky);
      valor.texto.Pon_Decimales(2);
      valor.texto += dx * kx;
      valor.texto += " x ";
      valor.texto += dy * ky;
      return 1;
    }
    case 1603:
      valor.valor = Filas;
      valor.texto += Filas;
      return 1;
    case 1604:
      valor.valor = Columnas;
      valor.texto += Columnas;
      return 1;
    default:
      return 0;
  }
}
