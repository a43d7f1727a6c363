// The base of the tiled viewers: an image kept as a pyramid of layers cut
// into cells (64 x 64 unless the derived viewer sets another size), loaded
// on demand into a cell cache shared by all viewers of one kind.
//
// Choice of the reduction: r = (source width + 1) / destination width (the
// source's right edge lowered by one when it is the image width); with a
// device and an invertible view matrix, r is at most 0.2 x the distance
// between the images of the device's centre and the pixel 10 to its right.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "maps/raster/motor/TVisorGrandesBitmaps.h"

class TCacheCeldas_BASE;

class TVisorLurmaGPSFormat_BASE : public TVisorGrandesBitmaps {
 public:
  TVisorLurmaGPSFormat_BASE();
  ~TVisorLurmaGPSFormat_BASE() override = default;

  int Tiene_Celdas() override { return 1; }
  int Retorna_Bits_Pixel() override { return bits_pixel_; }
  void Aplica_Filtro(TFiltroDib* filtro) override { filtro_.store(filtro); }
  // Has the cache drop this viewer's filtered bitmaps (not when direct).
  void Refresca_Filtro() override;
  // Whether edge cells hold only the image part; base no.
  virtual bool Corta_Bordes() { return false; }
  // Answers 1.
  virtual int Consulta_Celdas() { return 1; }

  // The reduction of a zone read; false for a destination narrower than a pixel.
  bool Calcula_Reduccion(const TRectIG& origen, const TRectIG& destino, const TParamsZona& params, double& r) const;

  int32_t Ancho_Celda() const { return ancho_celda_; }
  int32_t Alto_Celda() const { return alto_celda_; }
  int32_t Num_Capas() const { return num_capas_; }
  // Whether the viewer's rows run top-down (negative height or the flag).
  bool Filas_Arriba_Abajo() const { return alto_ < 0 || filas_arriba_abajo_; }
  bool Barras_Progreso() const { return barras_progreso_; }
  bool Directo() const { return directo_; }
  const DString& Nombre() const { return nombre_; }
  int32_t Colores() const { return colores_; }
  const uint32_t* Paleta() const { return paleta_.get(); }
  TCacheCeldas_BASE* Cache() const { return cache_; }
  double Escala_Informada() const { return escala_informada_.load(std::memory_order_relaxed); }
  void Pon_Escala_Informada(double escala) { escala_informada_.store(escala, std::memory_order_relaxed); }

  // The one grey placeholder (64 x 64, 16 bits, 0x999999) of every tiled
  // viewer: made by the first one, never freed.
  static TDibIGformat& Placeholder();

 protected:
  int32_t ancho_celda_ = 64;
  int32_t alto_celda_ = 64;
  int32_t num_capas_ = 0;
  int32_t bits_pixel_ = 0;
  // Palette colours or a pixel-format code (565), and the palette.
  int32_t colores_ = 0;
  std::unique_ptr<uint32_t[]> paleta_;
  bool barras_progreso_ = false;
  bool filas_arriba_abajo_ = false;
  bool directo_ = false;
  DString nombre_;
  std::atomic<double> escala_informada_{-1.0};
  TCacheCeldas_BASE* cache_ = nullptr;
};
