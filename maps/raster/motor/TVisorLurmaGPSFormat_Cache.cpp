/*
 * Puts a pyramid of halved layers in front of another viewer. Abre opens the source, copies its
 * sizes and then either goes direct, for a small source, or lays out the layers by arithmetic
 * alone, without reading pixels. Lee_Zona and the pixel queries follow that choice: they forward
 * to the source or hand a scaled request to a layer. Palette, address and route queries go to the
 * source in both modes.
 */
#include "maps/raster/motor/TVisorLurmaGPSFormat_Cache.h"

#include <algorithm>
#include <cmath>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "maps/raster/motor/TCacheCeldas_GENERAL.h"
#include "maps/raster/motor/TCapaRaster_BASE.h"

// The disk cache needs the argument, an existing Config_Global and its setting all at once. A
// negative concurrentes counts as 0. The cell sides must not be zero, since Abre divides by them.
TVisorLurmaGPSFormat_Cache::TVisorLurmaGPSFormat_Cache(std::unique_ptr<TVisorGrandesBitmaps> fuente,
                                                       int32_t ancho_celda, int32_t alto_celda, bool segundo_plano,
                                                       double sesgo_nivel, bool cache_disco, bool barras_progreso,
                                                       bool corta_bordes, int32_t concurrentes,
                                                       TCacheCeldas_GENERAL* cache)
    : fuente_(std::move(fuente)),
      segundo_plano_(segundo_plano),
      sesgo_nivel_(sesgo_nivel),
      cache_disco_(cache_disco && Config_Global && Config_Global->Directorios_use_cache_webmaps.Valor()),
      corta_bordes_(corta_bordes),
      concurrentes_(std::max<int32_t>(concurrentes, 0)) {
  ancho_celda_ = ancho_celda;
  alto_celda_ = alto_celda;
  barras_progreso_ = barras_progreso;
  cache_ = cache ? cache : &Cache_Celdas_General();
  capas_.reserve(10);
}

TVisorLurmaGPSFormat_Cache::~TVisorLurmaGPSFormat_Cache() { TVisorLurmaGPSFormat_Cache::Cierra(); }

// Also gives up the source, so afterwards Abre and Lee_Zona return false: a viewer serves for one
// opening.
void TVisorLurmaGPSFormat_Cache::Cierra() {
  for (auto& capa : capas_) cache_->Cancela_Capa(capa.get());
  // Each layer forgets this viewer (no loader reaches it or the layer's
  // sizes afterwards) and leaves the cache before it is let go; a load
  // still running keeps it (and the source) until it ends.
  for (auto& capa : capas_) {
    capa->Desliga_Visor();
    capa->Vacia();
  }
  capas_.clear();
  num_capas_ = 0;
  construida_ = false;
  paleta_.reset();
  fuente_.reset();
  filtro_.store(nullptr);
}

// Expects an empty capas_, because layers are appended. The source must be open before its sizes
// and format are copied.
bool TVisorLurmaGPSFormat_Cache::Abre(const DString& nombre, DString& error, bool solo_lectura) {
  construida_ = false;
  nombre_ = nombre;
  if (!fuente_ || !fuente_->Abre(nombre, error, solo_lectura)) return false;
  ancho_ = fuente_->Ancho();
  alto_ = fuente_->Alto();
  bits_pixel_ = fuente_->Retorna_Bits_Pixel();
  colores_ = fuente_->Formato_Color();
  formato_color_ = colores_;
  directo_ = false;
  if (fuente_->Tamanyo_Manejable()) {
    directo_ = true;
    return true;
  }
  const int32_t lado = std::max(ancho_, Alto_Abs());
  // Leaves the longest side of the coarsest layer between 128 and 255 pixels: 10000 gives 13 - 6 =
  // 7 layers, the last 156 long. Shorter images still get one layer, and the inner maximum keeps
  // the logarithm defined.
  int32_t n = static_cast<int32_t>(std::log2(static_cast<double>(std::max(lado, 1)))) - 6;
  if (n < 1) n = 1;
  TCapaRaster_BASE* anterior = nullptr;
  int32_t w = ancho_, h = alto_;
  for (int32_t i = 0; i < n; ++i) {
    auto capa = std::make_shared<TCapaRaster_BASE>(this);
    if (i > 0) {
      // Halving truncates towards zero and keeps the sign of a top-down height: -1001 becomes
      // -500. The short side of a very long image can reach 0, which the cell counts below allow
      // for.
      w /= 2;
      h /= 2;
    }
    capa->ancho = w;
    capa->alto = h;
    const int32_t ah = h < 0 ? -h : h;
    // Division rounded up: with cells 256 wide, widths 1000 and 1024 both give 4 columns.
    capa->columnas = w > 0 ? (w - 1) / ancho_celda_ + 1 : 0;
    capa->filas = ah > 0 ? (ah - 1) / alto_celda_ + 1 : 0;
    capa->nivel = i;
    capa->factor = std::ldexp(1.0, i);
    capa->mas_fina = anterior;
    if (anterior) anterior->mas_basta = capa.get();
    anterior = capa.get();
    capas_.push_back(std::move(capa));
  }
  num_capas_ = n;
  construida_ = true;
  return true;
}

int32_t TVisorLurmaGPSFormat_Cache::Indice_Capa(double r) const {
  const double indice = std::log2(r) - sesgo_nivel_ - 0.01 + 1.0;
  if (!(indice > 0.0)) return 0;
  return indice > 1e9 ? INT32_MAX : static_cast<int32_t>(indice);
}

bool TVisorLurmaGPSFormat_Cache::Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsZona& params) {
  if (!fuente_) return false;
  if (directo_) return fuente_->Lee_Zona(origen, destino, params);
  if (capas_.empty()) return false;
  double r = 1.0;
  if (!Calcula_Reduccion(origen, destino, params, r)) return false;
  // No level is left out of this pyramid, so the index is also the level.
  const int32_t i = std::min<int32_t>(Indice_Capa(r), static_cast<int32_t>(capas_.size()) - 1);
  TCapaRaster_BASE& capa = *capas_[static_cast<size_t>(i)];
  const double f = 1.0 / capa.factor;
  TRectReal zona;
  zona.x_min = origen.left * f;
  zona.x_max = origen.right * f;
  zona.y_max = origen.bottom * f;
  zona.y_min = origen.top * f;
  return capa.Lee_Zona(zona, destino, params);
}

TCapaRaster_BASE* TVisorLurmaGPSFormat_Cache::Capa_Zoom(double zoom, int32_t& nivel) const {
  nivel = 0;
  if (capas_.empty()) return nullptr;
  if (zoom >= 2.0) {
    for (int64_t z = static_cast<int64_t>(zoom); z > 1; z /= 2) ++nivel;
  }
  // The level is limited before it is returned, so callers scale to the layer they get: zoom 8
  // asks for level 3, but a pyramid of three layers answers 2.
  nivel = std::min<int32_t>(nivel, static_cast<int32_t>(capas_.size()) - 1);
  return capas_[static_cast<size_t>(nivel)].get();
}

TColorIG TVisorLurmaGPSFormat_Cache::Color_Pixel(int x, int y, double zoom) {
  // Cierra leaves directo_ as it was, hence the test of fuente_: a closed viewer falls through to
  // the empty list and answers black.
  if (directo_ && fuente_) return fuente_->Color_Pixel(x, y, zoom);
  int32_t nivel = 0;
  TCapaRaster_BASE* capa = Capa_Zoom(zoom, nivel);
  TColorIG color(0, 0, 0);
  if (capa) capa->Color_Pixel(color, static_cast<int32_t>(x * std::ldexp(1.0, -nivel)),
                              static_cast<int32_t>(y * std::ldexp(1.0, -nivel)));
  return color;
}

uint32_t TVisorLurmaGPSFormat_Cache::Valor_Pixel(int x, int y, double zoom) {
  if (directo_ && fuente_) return fuente_->Valor_Pixel(x, y, zoom);
  int32_t nivel = 0;
  TCapaRaster_BASE* capa = Capa_Zoom(zoom, nivel);
  if (!capa) return 0;
  return capa->Valor_Pixel(static_cast<int32_t>(x * std::ldexp(1.0, -nivel)),
                           static_cast<int32_t>(y * std::ldexp(1.0, -nivel)));
}

int TVisorLurmaGPSFormat_Cache::Consulta_Valor(int32_t& valor) {
  // Set beforehand so that the caller has a defined value when there is no source.
  valor = 0;
  return fuente_ ? fuente_->Consulta_Valor(valor) : 0;
}

int TVisorLurmaGPSFormat_Cache::Localizacion(double x, double y, DString& direccion) {
  return fuente_ ? fuente_->Localizacion(x, y, direccion) : 0;
}

int TVisorLurmaGPSFormat_Cache::Coords_Localizacion(const DString& direccion, double& x, double& y) {
  return fuente_ ? fuente_->Coords_Localizacion(direccion, x, y) : 0;
}

int TVisorLurmaGPSFormat_Cache::Calcula_Ruta(double x1, double y1, double x2, double y2, void* ruta) {
  return fuente_ ? fuente_->Calcula_Ruta(x1, y1, x2, y2, ruta) : 0;
}

// Without background loading the source is not asked and the answer is 0.
int TVisorLurmaGPSFormat_Cache::Capacidad(int32_t pregunta) {
  return segundo_plano_ && fuente_ ? fuente_->Capacidad(pregunta) : 0;
}

// The outputs are left untouched when the answer is false.
bool TVisorLurmaGPSFormat_Cache::Info_Overzoom(double& factor, DString& nombre) {
  if (!segundo_plano_) return false;
  factor = 0.5;
  nombre = Nombre_Fichero(nombre_);
  return true;
}

// The entries belong to the source and last no longer than it does. This viewer copies the colour
// count in Abre but not the palette, so its own Paleta() stays null.
int TVisorLurmaGPSFormat_Cache::Retorna_Paleta(int32_t& numero, const uint32_t*& entradas) {
  numero = 0;
  entradas = nullptr;
  return fuente_ ? fuente_->Retorna_Paleta(numero, entradas) : 0;
}

// The extension alone is enough, whatever the constructor was told.
bool TVisorLurmaGPSFormat_Cache::Corta_Bordes() { return Extension_Es(nombre_, "ECW") || corta_bordes_; }
