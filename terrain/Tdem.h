// Tdem: a digital elevation model, a regular grid of altitude samples placed
// on the ground by a projection, the plane point of its first cell and two
// cell sizes (element type 23). It answers the altitude at any position
// (bilinear or on the planes of a cell's two triangles), whether it covers a
// position, profiles between two positions and the altitudes of point
// lists. Its files are read by Tdem_Ficheros.cpp: header text ("HDR") with
// raw samples ("BIL"/"DEM"), world file ("BLW"), keyword projection file
// ("PRJ" or "default.prj"), offset file ("EXT"), the program's own ".ldem"
// (an RMAP file whose samples a viewer serves), DEMs of plug-ins and the
// grid's entry in the map index.
//
// Units: plane coordinates and cell sizes are those of the projection's
// plane (metres, or degrees for a Lat/Lon grid); altitudes are the samples
// as stored (metres). Cell (c, r) lies at x = left + c dx and y = top - r dy
// (dy > 0: row 0 is the northernmost), the cell's centre in the header's
// convention.
//
// Samples are signed 16-bit integers or 32-bit floats, either byte order.
// Every index into the buffer is computed in 64 bits and checked against
// the buffer: a sample outside it reads -1.
//
// Cost (bench/terrain/dem.cpp, 3600 x 3600 16-bit grid, release build on a
// loaded 8-core machine): Altura_Plano in mode 0 at random points about
// 80 ns (four samples, mostly cache misses), 0.15 of GDAL's time for the
// same four cells; a 12 km profile at 240 m steps between two positions
// (49 samples, each converted back through UTM) about 10 us.
#pragma once
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TRectCoord.h"
#include "graphics/values/TRectIG.h"
#include "graphics/values/vector2D.h"

class TFicheroJVQ;
class TFiltroDib;
class TMonitorProc;
class TVisorLurmaGPSFormat;

// What a profile between two plane points does.
struct TOpcionesPerfil {
  bool convierte = true;  // points converted back to positions (else plane x, y)
  double paso = 0;        // sampling step in plane units
  bool techo = false;     // altitudes at least the line between the ends
};

// Its members are defined by theme in:
//   Tdem.cpp           samples, cell and plane conversions, altitudes, profiles
//   Tdem_Ficheros.cpp  the readers of a grid's files
//   Tdem_Pinta.cpp     drawing the grid's picture
class Tdem : public TElementoGPS {
 public:
  static constexpr int32_t kSinCalcular = -9999;

  // `mapa` is the picture map the grid is drawn through; the grid never
  // frees a map it was given (a DEM shown as a map passes its own element).
  explicit Tdem(TElementoGPS* padre = nullptr, TElementoGPS* mapa = nullptr);
  ~Tdem() override;

  // Frees the samples, the reader and the filter; every header field back
  // to its start value (the projection and the path stay).
  void Reinicia();

  // ---- samples and cells
  // The raw sample of a cell, offsets added and indexes clamped to the grid;
  // -1 outside the buffer, 0 without samples. `paso` (cells per sample)
  // chooses the reader's overview level.
  double Valor_Celda(int32_t columna, int32_t fila, int32_t paso = 1) const;
  vector2D Celda_a_Plano(double columna, double fila) const;
  // False for a negative index or when the projection refuses the point.
  bool Celda_a_Coord(int32_t columna, int32_t fila, TPuntoCoord& punto) const;
  // The cell's position with its sample as altitude (-1 for a negative step).
  bool Punto_Celda(int32_t columna, int32_t fila, int32_t paso, TPuntoCoord& punto) const;
  // Fractional column (x) and row (y) of a plane point.
  vector2D Plano_a_Celda(const vector2D& plano) const;

  // ---- altitudes
  // Mode 0 bilinear, 1 and 2 the planes of the triangles of diagonal p0-p2
  // and p1-p3, 3 the larger of those two, 4 the cell's own sample. More than
  // one cell outside the grid: the default. With a step of 2 or more the
  // cell's sample at that step, not interpolated.
  double Altura_Plano(const vector2D& plano, int modo, double defecto, int32_t paso = 1) const;
  double Retorna_Altura(const TPuntoCoord& punto, int modo, double defecto) const;
  void Pon_Alturas(VectorP<TPuntoCoord>& puntos, int modo) const;
  bool Cubre(const TPuntoCoord& punto, bool ampliar, bool con_datos) const;
  bool Cubre_Plano(const vector2D& plano, bool ampliar, bool con_datos) const;
  // Appends profile points from A towards B (B itself not sampled); the
  // step is in plane units (degrees for a Lat/Lon grid).
  void Perfil(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& puntos, double paso,
              bool techo) const;
  void Perfil_Plano(const vector3D& a, const vector3D& b, VectorP<TPuntoCoord>& puntos,
                    const TOpcionesPerfil& opciones) const;
  // The plane step that samples about every `metros` metres of ground
  // along the segment from A to B: `metros` itself on a plane in metres;
  // otherwise (a Lat/Lon grid in degrees, other plane units) `metros` times
  // the segment's plane length over its great-circle length, so a 12 km
  // segment at 240 m gives 50 samples whatever its latitude and bearing.
  // `metros` unchanged when the ends do not convert or coincide.
  double Paso_Plano(const TPuntoCoord& desde, const TPuntoCoord& hasta, double metros) const;
  // Maximum and minimum of the samples in -499 ... 9999, once.
  void Calcula_Max_Min();
  double Resolucion() const { return Tamanyo_Celda_Medio > 0.0001 ? 1.0 / Tamanyo_Celda_Medio : 0; }
  int64_t Tamanyo_Datos() const { return static_cast<int64_t>(Bytes_Fila) * Filas; }

  // ---- finishing a header
  bool Comprueba_Celdas(DString& error);
  void Aplica_Datum();
  void Calcula_Rectangulo();

  // ---- names, for the map index
  bool Compara_Nombre(const Tdem& otro) const { return Ruta.Compara(otro.Ruta) < 0; }
  bool Nombre_Es(const DString& texto) const { return Ruta.Compara(texto) == 0; }

  // ---- files (Tdem_Ficheros.cpp)
  bool Lee2(const DString& ruta, DString& error, bool con_datos, bool con_imagen, TMonitorProc* monitor);
  bool Lee_Cabecera(const DString& ruta, DString& error) { return Lee2(ruta, error, false, false, nullptr); }
  bool Lee_HDR(TFicheroJVQ& fichero, DString& error);
  void Lee_BLW();
  bool Lee_PRJ(DString& error);
  void Lee_EXT();
  // The offset lines of an open offset file.
  void Lee_EXT(TFicheroJVQ& fichero);
  bool Lee_Datos(DString& error, TMonitorProc* monitor);
  bool Lee_LDEM(const DString& ruta, DString& error, bool conserva_lector);
  bool Lee_PlugIn(const DString& ruta, DString& error, bool con_datos, bool con_imagen, TMonitorProc* monitor);
  // False, and nothing written, for a grid without a header.
  bool Guarda_Indice(TFicheroJVQ& fichero) const;
  bool Lee_Indice(TFicheroJVQ& fichero);

  // The picture of the grid (built by the DEM pictures when installed).
  void Crea_Imagen(bool forzar, TMonitorProc* monitor);
  TElementoGPS* Mapa_Imagen() const { return mapa_; }
  // Draws the picture (built when missing) into the view while DEMs are not
  // shown as maps and DEM/Pintar_Grid_Todo__DEM is on; half-transparent
  // when Mapa/Pintar_mapas_halftone is on and the caller's view allows it.
  // False when nothing was drawn (Tdem_Pinta.cpp).
  bool Pinta_Imagen(IDC_LurmaGPS* vista, TMonitorProc* monitor = nullptr, bool semitransparencia_permitida = true);
  // Takes a picture map that the grid made for itself (freed with the grid).
  void Pon_Mapa_Propio(TElementoGPS* mapa);
  TFiltroDib* Filtro() const { return filtro_.get(); }
  void Pon_Filtro(std::unique_ptr<TFiltroDib> filtro);
  TVisorLurmaGPSFormat* Lector() const { return lector_.get(); }
  const uint8_t* Datos() const { return datos_; }
  // Takes a sample block of `bytes` bytes, freed with `libera`.
  void Pon_Datos(uint8_t* datos, int32_t bytes, void (*libera)(void*));
  void Libera_Buffer();

  // ---- element operations
  // Accuracy: every cell centre of the oracle grids (16-bit and float, GDAL's and our own formats) reads to GDAL's
  // sample within 1e-4, and the extremes, truncated, to GDAL's statistics (test
  // Grids/DemOracle.CellCentresAndExtremesMatchGdal).
  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  int Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int sin_datos,
                   const char* opciones) override;
  void Cambia_Datum(int desde, int hasta) override;
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  int Anyade_a_Rectangulo_Vista(IDC_LurmaGPS* vista, int peticion) override;
  int Icono(int& icono, DString& nombre) override;
  int Datos_En_Memoria() override { return (datos_ || lector_) ? 1 : 0; }
  int Carga_Datos() override;
  void Libera_Datos() override;

  // ---- header fields
  int32_t Tamanyo_Buffer = 0;  // bytes in the sample buffer
  int32_t Bytes_Muestra = 0;   // 2 signed 16-bit, 4 float
  int32_t Filas = 0;
  int32_t Columnas = 0;
  int32_t Bytes_Fila = 0;
  TProyeccion Proyeccion_Dem;
  vector2D Esquina_Sup_Izq{0, 0};  // plane point of cell (0, 0)
  vector2D Esquina_Inf_Der{0, 0};  // plane point of the last cell
  TRectCoord Esquinas;              // corners on the configured datum
  TRectCoord Esquinas_Leidas;       // corners as read, in the grid's plane
  TRectReal Rect_Plano;
  double dx = 0;
  double dy = 0;
  int32_t Bandas = 1;
  uint8_t Little_Endian = 0;
  int32_t Altura_Max = kSinCalcular;
  int32_t Altura_Min = kSinCalcular;
  double Tamanyo_Celda_Medio = 5000.0;
  int32_t Datum = -1;  // the grid's datum; -1 the configured one
  int32_t Nodata = -9999;
  int32_t Offset_Columna = 0;
  int32_t Offset_Fila = 0;

 private:
  bool Lee2_Pasos(const DString& ruta, DString& error, bool con_datos, bool con_imagen, TMonitorProc* monitor,
                  int& paso);
  void Rectangulo_Desde_Esquinas();
  // Orders the as-read corners by x and by y (plane values: no kind conversion).
  void Ordena_Esquinas_Leidas();
  bool Abre_HDR(TFicheroJVQ& fichero, DString& error);
  double Muestra_Buffer(int64_t indice) const;

  TElementoGPS* mapa_ = nullptr;
  bool mapa_propio_ = false;
  uint8_t* datos_ = nullptr;
  void (*libera_)(void*) = nullptr;
  std::unique_ptr<TVisorLurmaGPSFormat> lector_;
  std::unique_ptr<TFiltroDib> filtro_;
};

// The builder of a grid's picture (forced, monitor); none until the DEM
// pictures install theirs.
using TCreaImagenDem = void (*)(Tdem& dem, bool forzar, TMonitorProc* monitor);
TCreaImagenDem Pon_Creador_Imagen_Dem(TCreaImagenDem funcion);
