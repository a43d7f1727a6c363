// The raster viewer of image files that a plug-in declares as a raster type:
// the plug-in opens the file, tells the image's size and depth and delivers
// any zone as a bitmap, all through the plug-in list (found by the file's
// extension). While open the viewer offers the plug-in a download service
// (HTTP into memory or a file) through the raster handle.
//
// Zone reads may come from several cell-loader threads: they are serialised
// by the viewer's lock unless the plug-in's options allow concurrent calls
// ("concurrent" nonzero).
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "maps/raster/motor/TVisorGrandesBitmaps.h"
#include "plugins/host/TParamRasterPlugIn.h"
#include "plugins/include/lurma_plugin.h"

class TListaMapasPlugIn;
class TServicioDescargaRaster;

// What the cache viewer in front of a plug-in raster is built with.
struct TOpcionesCacheRaster {
  bool segundo_plano = false;
  double sesgo_nivel = 0.5;
  int32_t ancho_celda = 0;
  int32_t alto_celda = 0;
  bool barras_progreso = true;
  bool corta_bordes = false;
  int32_t concurrentes = 0;
  bool cache_disco = false;
};

class TVisorPlugInRasters : public TVisorGrandesBitmaps {
 public:
  // The plug-ins come from the program's list unless another is given (tests).
  explicit TVisorPlugInRasters(TListaMapasPlugIn* lista = nullptr);
  ~TVisorPlugInRasters() override;

  void Cierra() override;
  // The plug-in opens the file; a failure leaves the viewer closed with the
  // host's reason in the error text. An open viewer answers true at once.
  bool Abre(const DString& nombre, DString& error, bool solo_lectura) override;
  // The plug-in draws the source rectangle into the request's bitmap at the
  // destination's size; the scale it reports goes to the request.
  bool Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsZona& params) override;
  // The plug-in's answer at opening, not the size rule of the base.
  bool Tamanyo_Manejable() override { return raster_.manejable != 0; }
  int Retorna_Bits_Pixel() override { return raster_.bits_pixel; }
  int Localizacion(double x, double y, DString& direccion) override;
  int Coords_Localizacion(const DString& direccion, double& x, double& y) override;
  // `ruta`: a DString receiving the route text (may be null).
  int Calcula_Ruta(double x1, double y1, double x2, double y2, void* ruta) override;
  bool Escalas_Capas(Vector<double>& lista) override;

  // False when the plug-in asked for no cache; otherwise true with the cache
  // viewer's values, and the viewer's colour format becomes the plug-in's
  // pixel format.
  bool Opciones_Cache(TOpcionesCacheRaster& cache);

  bool Abierto() const { return abierto_; }
  const TDatosRasterPlugIn& Raster() const { return raster_; }
  const TParamRasterPlugIn& Opciones() const { return *opciones_; }

 private:
  TListaMapasPlugIn& Lista() const;

  TListaMapasPlugIn* lista_;
  TDatosRasterPlugIn raster_;
  std::unique_ptr<TParamRasterPlugIn> opciones_;
  std::mutex cerrojo_;
  bool abierto_ = false;
  std::unique_ptr<TServicioDescargaRaster> servicio_;
};

// Lets the plug-in host load zones delivered as picture files through the
// picture loader; installed by every plug-in raster viewer, once.
void Instala_Lector_Imagenes_Raster();
