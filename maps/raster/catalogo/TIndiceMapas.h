// The map index: every map, DEM and data file found in the map folders,
// kept in "indexmap.dat" in the program folder and refreshed by a recursive
// scan. It answers which maps cover a point, which map suits a view best,
// which DEM covers a point and the full path of a map named by its file name.
//
// Each indexed map is a TChartIndex (a map that holds its calibration but
// never opens its picture); each DEM a Tdem read as far as its header.
// Maps and DEMs are kept sorted by path (byte-wise).
//
// "indexmap.dat" (little-endian; strings a 16-bit length, the characters and
// a zero byte; dates the 28-byte date record): version 7, total, the map
// count and per map its path, binary calibration record and file date; the
// DEM count and per DEM its path, header record and date; the count of
// other files and per file its path, kind, extent (four doubles, degrees on
// the first datum) and date. It is written through a safe save (a
// temporary, then renamed; the old file kept as .BAK), so a failed write
// leaves the old index whole. Every count and length read is checked
// against the bytes left.
//
// While a folder is scanned, maps are looked up by path and by picture name
// through hash tables of the lower-cased names (built when the scan starts,
// kept up to date as entries come and go, dropped when it ends), so a first
// scan grows with the number of files, not with its square. An entry's path
// and picture name are taken as they stand when it enters the index.
//
// Threads: the refresh runs as a slow job while the interface thread looks
// things up and draws; every list change and every lookup holds the index
// lock, and a second refresh while one runs returns at once.
//
// Cost (bench/maps/raster/indice_mapas.cpp, release build, 2,000 IMP files in
// 20 folders, loaded 8-core machine): a refresh where nothing changed takes
// about 20 ms, 1.6 times a bare walk of the tree with a stat of each file
// (an unchanged map is not read again); Busca_Mejor_Mapa over the 2,000
// entries about 0.1 ms (each entry's box of degrees rejects far points
// before the full test). A first scan (every file read) of 2,000 maps takes
// about 80 ms and of 20,000 about 1 s (14 times the 2,000; it was 1.4 s and
// growing with the square of the count before the name tables).
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"
#include "geodesy/TRectCoord.h"
#include "maps/raster/mapa/TMapa.h"
#include "terrain/Tdem.h"

class TFicheroJVQ;
class TMonitorProc;

// An indexed map (element type 21).
class TChartIndex : public TMapa {
 public:
  explicit TChartIndex(TElementoGPS* padre = nullptr);
  // Only the outline (red for pass bit 1, blue for 2, else the frame colour).
  void Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion = -1) override;
  // The file-name part of the path.
  void Nombre(DString& texto, int64_t indice = -30000) override;
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;
  int Es_Indice() override { return 1; }
  void Cambia_Datum(int desde, int hasta) override;
  // False only when the point lies clearly outside the map (a box of
  // longitudes and latitudes sampled over the picture once, with a margin
  // of a tenth of its size): the cheap test before Contiene_Coordenada.
  bool Puede_Contener(const TPuntoCoord& p);
  bool Contiene_Rapido(const TPuntoCoord& p) { return Puede_Contener(p) && Contiene_Coordenada(p); }

  uint8_t Visto = 0;

 private:
  void Calcula_Caja();
  bool caja_calculada_ = false;
  bool caja_valida_ = false;
  double caja_[4] = {0, 0, 0, 0};  // west, east, south, north
};

// An indexed DEM: the header only.
class TDemIndice : public Tdem {
 public:
  explicit TDemIndice(TElementoGPS* padre = nullptr) : Tdem(padre) {}
  uint8_t Visto = 0;
};

// An indexed track, route or waypoint file.
class TIndexElemRect {
 public:
  DString Ruta;
  int32_t Tipo = 35;  // 0 track, 1 route, 3 waypoint file, 35 other
  TRectCoord Extension;
  TTempsUTC Fecha;
  uint8_t Visto = 0;
};

class TMarcosIndice;

class TIndiceMapas {
 public:
  static constexpr int32_t kVersion = 7;
  // The deepest folder nesting the scan enters.
  static constexpr int kProfundidadMaxima = 32;

  TIndiceMapas();
  virtual ~TIndiceMapas();
  TIndiceMapas(const TIndiceMapas&) = delete;
  TIndiceMapas& operator=(const TIndiceMapas&) = delete;

  // ---- refresh
  // Reads the file, scans the map folders (Directorios/Maps2) and the DEM
  // folder, drops what was not seen, writes the file when anything changed
  // (unless cancelled). The progress record may be null. False when another
  // refresh was running.
  bool Actualiza_Indice(TMonitorProc* progreso);
  // The refresh as a slow job (through the installed runner).
  bool Actualiza_Indice_Lento(DString& error);
  bool Abre_Fichero_Indice();
  // False when the file could not be written (the old one is kept).
  bool Guarda_Fichero_Indice();
  // Scans one folder and its subfolders; `cambiado` is set on any change.
  void Explora_Carpeta(const DString& carpeta, bool& cambiado, TMonitorProc* progreso);
  // Indexes one map file now (HDR files go to Actualiza_DEM).
  bool Actualiza_Mapa(const DString& ruta);
  bool Actualiza_DEM(const DString& ruta);
  static bool Refrescando() { return ocupado_.load(); }

  // ---- lookups (each under the index lock)
  TChartIndex* Busca_Mapa(const DString& ruta);
  TDemIndice* Busca_DEM(const DString& ruta);
  TIndexElemRect* Busca_Otro(const DString& ruta);
  TChartIndex* Busca_Mapa_Imagen(const DString& ruta);
  bool Resuelve_Nombre_Mapa(DString& nombre);
  // Entries containing the point (all with `todos`), remote ones only with
  // `incluye`, whose file name holds the filter; finest first.
  void Mapas_En_Punto(const TPuntoCoord& punto, VectorP<TMapa>& lista, bool incluye, const DString& filtro,
                      bool todos);
  void DEMs_En_Punto(const TPuntoCoord& punto, VectorP<Tdem>& lista, const DString& filtro);
  // Mode 1 the finest, 2 the closest to the target, 3 the finest finer than
  // it, 4 the next coarser; -1 when none.
  int Busca_Mejor_Mapa(const TPuntoCoord& punto, double objetivo, int modo, int32_t tipos);
  int Mejor_Mapa_Dos_Puntos(const TPuntoCoord& a, const TPuntoCoord& b);
  int Mejor_DEM_Punto(const TPuntoCoord& punto);
  int Mejor_DEM_Coordenada(const TCoordenada& c);
  bool Contiene_Entrada(const TElementoGPS* elemento);
  // Forgets the map of that file (a map that no longer opens); false when
  // the index does not hold it.
  bool Quita_Entrada(const DString& ruta);
  int64_t Memoria_Indice();
  // Drops a DEM entry whose file would not open (the entry is deleted).
  void Quita_DEM(TDemIndice* dem);
  void Cambia_Datum(int desde, int hasta);
  // For each name: the first entry of that file or picture name is marked;
  // a name of an entry already marked gets "*" in front.
  void Marca_Duplicados(VectorI<DString>& nombres);
  // Draws the outlines of the entries that meet the view (under the lock).
  void Pinta_Marcos(IDC_LurmaGPS* vista, int pasada);
  // The outlines of pass 0 of the entries whose file lies in `carpeta` (all
  // when it is empty), through outlines kept projected (TMarcosIndice).
  void Pinta_Marcos_Carpeta(IDC_LurmaGPS& vista, const DString& carpeta);

  // ---- entries (hold Bloqueo() while using what these give)
  int Num_Mapas() const { return Mapas.Numero(); }
  int Num_DEMs() const { return Dems.Numero(); }
  int Num_Otros() const { return Otros.Numero(); }
  TChartIndex* Mapa(int i) const { return Mapas.Puntero(i); }
  TDemIndice* Dem(int i) const { return Dems.Puntero(i); }
  TIndexElemRect* Otro(int i) const { return Otros.Puntero(i); }
  std::recursive_mutex& Bloqueo() { return bloqueo_; }
  // Takes the entry over, in path order (a last entry of the same path,
  // compared without case, is replaced).
  void Inserta_Mapa(TChartIndex* mapa);
  void Inserta_DEM(TDemIndice* dem);
  void Inserta_Otro(TIndexElemRect* otro);
  void Vacia();

  DString Ruta_Indice;

 protected:
  // One map's record; a test overrides it to make a write fail.
  virtual bool Guarda_Registro_Mapa(TChartIndex& mapa, TFicheroJVQ& fichero);

 private:
  void Purga_No_Vistos(bool& cambiado);
  void Completa_Bits_Pixel(bool& cambiado);
  bool Explora(const DString& carpeta, bool& cambiado, TMonitorProc* progreso, int profundidad,
               std::set<std::pair<uint64_t, uint64_t>>& visitadas);
  // False when the scan must stop (cancelled).
  bool Explora_Fichero(const DString& carpeta, const DString& ruta, int64_t fecha, bool& cambiado,
                       TMonitorProc* progreso);
  bool Indexa_DEM(const DString& ruta, bool& cambiado);
  int Posicion_Mapa(const DString& ruta) const;
  int Posicion_DEM(const DString& ruta) const;
  void Quita_Mapa(TChartIndex* mapa);
  // Every change of the map and DEM lists goes through these, which keep the
  // scan's name tables (when there are any) in step.
  void Pon_En_Lista(TChartIndex* mapa);
  void Pon_En_Lista(TDemIndice* dem);
  void Borra_Mapa_Lista(int i);
  void Borra_DEM_Lista(int i);
  struct Nombres;
  // Builds the name tables for a scan (the first of nested scans) and drops
  // them when the last one ends.
  class Durante_Exploracion;

  VectorP<TChartIndex> Mapas{300, 300, true};
  VectorP<TDemIndice> Dems{100, 100, true};
  VectorP<TIndexElemRect> Otros{100, 100, true};
  std::recursive_mutex bloqueo_;
  std::unique_ptr<Nombres> nombres_;  // only while a scan runs
  // Changes of the map entries (added, removed, datum changed), for the
  // projected outlines.
  uint64_t generacion_ = 0;
  std::unique_ptr<TMarcosIndice> marcos_;
  int exploraciones_ = 0;
  static std::atomic<bool> ocupado_;
};
