// A zoom pyramid of 2^k reductions and a cell cache in front of another
// raster viewer, its source: every cell is produced by asking the source
// to draw that cell's zone, usually in the background, while drawing shows
// coarser cells or the placeholder until the cell arrives. A source small
// enough to be read whole (below 1100 x 1100) is read directly, without
// cells. The layer of a reduction r is log2(r) - level bias + 0.99,
// truncated, within the pyramid.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "maps/raster/motor/TVisorLurmaGPSFormat_BASE.h"

class TCacheCeldas_GENERAL;
class TCapaRaster_BASE;

class TVisorLurmaGPSFormat_Cache : public TVisorLurmaGPSFormat_BASE {
 public:
  // concurrentes 0: cells load on the cache's one global loader; n > 0:
  // each cell gets its own thread, at most n started on request. The cache
  // is the general one unless another is given (tests).
  TVisorLurmaGPSFormat_Cache(std::unique_ptr<TVisorGrandesBitmaps> fuente, int32_t ancho_celda, int32_t alto_celda,
                             bool segundo_plano, double sesgo_nivel, bool cache_disco, bool barras_progreso,
                             bool corta_bordes, int32_t concurrentes, TCacheCeldas_GENERAL* cache = nullptr);
  ~TVisorLurmaGPSFormat_Cache() override;

  void Cierra() override;
  bool Abre(const DString& nombre, DString& error, bool solo_lectura) override;
  bool Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsZona& params) override;
  TColorIG Color_Pixel(int x, int y, double zoom) override;
  uint32_t Valor_Pixel(int x, int y, double zoom) override;
  int Consulta_Valor(int32_t& valor) override;
  int Localizacion(double x, double y, DString& direccion) override;
  int Coords_Localizacion(const DString& direccion, double& x, double& y) override;
  int Calcula_Ruta(double x1, double y1, double x2, double y2, void* ruta) override;
  int Capacidad(int32_t pregunta) override;
  bool Info_Overzoom(double& factor, DString& nombre) override;
  int Retorna_Paleta(int32_t& numero, const uint32_t*& entradas) override;
  bool Corta_Bordes() override;

  // The layer index of a reduction ratio, before the pyramid's bounds.
  int32_t Indice_Capa(double r) const;
  // The layer of a zoom factor for single pixels, and its level.
  TCapaRaster_BASE* Capa_Zoom(double zoom, int32_t& nivel) const;

  TCapaRaster_BASE* Capa(int32_t i) const { return capas_[static_cast<size_t>(i)].get(); }
  const std::shared_ptr<TVisorGrandesBitmaps>& Fuente() const { return fuente_; }
  bool Segundo_Plano() const { return segundo_plano_; }
  int32_t Concurrentes() const { return concurrentes_; }
  double Sesgo_Nivel() const { return sesgo_nivel_; }
  bool Cache_Disco() const { return cache_disco_; }
  bool Piramide_Construida() const { return construida_; }

 private:
  std::shared_ptr<TVisorGrandesBitmaps> fuente_;
  bool segundo_plano_;
  double sesgo_nivel_;
  bool cache_disco_;
  bool corta_bordes_;
  int32_t concurrentes_;
  bool construida_ = false;
  std::vector<std::shared_ptr<TCapaRaster_BASE>> capas_;
};
