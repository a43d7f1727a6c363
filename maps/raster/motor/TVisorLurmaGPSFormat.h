// The viewer of RMAP files, the program's own container of large rasters
// (and, with the extension ".ldem", of its elevation models): a pyramid of
// layers cut into stored cells, read one at a time through a file lock and
// kept in the global RMAP cell cache. Files are only ever read.
//
// Every size, count and offset in the file is outside input: each is
// checked in 64 bits against the file's length before it is used, and a
// bad one fails the file, the layer or the cell.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"
#include "maps/raster/motor/TCapaRaster_BASE.h"
#include "maps/raster/motor/TCeldaRaster_BASE.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat_BASE.h"

class TCacheCeldas;

// A layer of an RMAP file; its header is read on first use.
class TCapaRaster : public TCapaRaster_BASE {
 public:
  using TCapaRaster_BASE::TCapaRaster_BASE;
  ~TCapaRaster() override = default;
  // Whether the header has been read (and was sound).
  bool Cabecera_Leida() const { return ancho > 0; }
};

// A cell read synchronously from the file.
class TCeldaRaster : public TCeldaRaster_BASE {
 public:
  using TCeldaRaster_BASE::TCeldaRaster_BASE;
};

class TVisorLurmaGPSFormat : public TVisorLurmaGPSFormat_BASE {
 public:
  static constexpr int32_t kVersionMinima = 4;
  static constexpr int32_t kVersionMaxima = 9;

  // The cache is the global RMAP one unless another is given (tests).
  explicit TVisorLurmaGPSFormat(TCacheCeldas* cache = nullptr);
  ~TVisorLurmaGPSFormat() override;

  void Cierra() override;
  // The file is opened for reading only, whatever solo_lectura says.
  bool Abre(const DString& nombre, DString& error, bool solo_lectura) override;
  bool Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsZona& params) override;
  // False for ".ldem" files; otherwise both sides below 1100.
  bool Tamanyo_Manejable() override;
  TColorIG Color_Pixel(int x, int y, double zoom) override;
  uint32_t Valor_Pixel(int x, int y, double zoom) override;
  int Retorna_Paleta(int32_t& numero, const uint32_t*& entradas) override;
  // The palette count and a new copy of the entries (none without a palette).
  std::unique_ptr<uint32_t[]> Copia_Paleta(int32_t& numero) const;

  // The calibration text of the extra data block.
  bool Lee_Datos_Extra(DString& texto, DString& error);

  // The layer index of a reduction ratio, before the list's bounds.
  static int32_t Indice_Capa(double r);
  // Reads the layer's header when not read yet; false when it is unsound.
  bool Carga_Cabecera(TCapaRaster_BASE& capa);
  // Reads cell (column, row) of the layer into the bitmap, under the file lock.
  bool Lee_Celda(TCapaRaster_BASE& capa, int32_t columna, int32_t fila, TDibIG& dib);

  bool Abierto() const { return fichero_ != nullptr; }
  bool Solo_Lectura() const { return solo_lectura_; }
  int32_t Version() const { return version_; }
  bool Elevaciones() const { return elevaciones_; }
  bool Dibujo_Cache() const { return dibujo_cache_; }
  void Pon_Dibujo_Cache(bool si) { dibujo_cache_ = si; }
  int64_t Offset_Extra() const { return offset_extra_; }
  int32_t Num_Capas_Lista() const { return static_cast<int32_t>(capas_.size()); }
  TCapaRaster_BASE* Capa(int32_t i) const { return capas_[static_cast<size_t>(i)].get(); }
  TSeccionCritica& Bloqueo_Fichero() { return bloqueo_fichero_; }
  int64_t Tamanyo_Fichero() const { return tamanyo_fichero_; }

 private:
  bool Lee_Cabecera(DString& error);
  TCapaRaster_BASE* Capa_Zoom(double zoom, int32_t& nivel);
  void Vacia_Capas();
  // Under the file lock.
  bool Posiciona(int64_t offset);
  bool Lee_Bytes(void* destino, size_t n);
  bool Lee_I32(int32_t& v);
  bool Lee_I64(int64_t& v);
  int64_t Restante();

  std::FILE* fichero_ = nullptr;
  int64_t tamanyo_fichero_ = 0;
  int64_t posicion_ = 0;
  bool solo_lectura_ = true;
  int32_t version_ = 0;
  int32_t dato_version6_ = 0;
  int64_t offset_extra_ = 0;
  bool dibujo_cache_ = true;
  bool elevaciones_ = false;
  std::vector<std::shared_ptr<TCapaRaster_BASE>> capas_;
  TSeccionCritica bloqueo_fichero_;
};

// Writes one of the two cell error messages to the program log, at most 10
// times per run each (0: the bitmap could not be made; 1: unknown type).
void Registra_Error_Celda_RMAP(int mensaje);
