// A raster source for the cache tests: an image of any size whose pixel
// (x, y) has a colour computed from x and y, drawn on request into the
// request's bitmap (16 bits, rows top-down) or onto its device. A latch can
// hold every read until released (a held read ends early, failing with
// "Canceled", when its monitor is cancelled); reads can be made to fail
// with a text. Counts reads and remembers their rectangles.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <mutex>
#include <vector>

#include "base/utiles/TMonitorProc.h"
#include "graphics/IDC.h"
#include "graphics/TDibIG.h"
#include "maps/raster/motor/TVisorGrandesBitmaps.h"

// The colour of image pixel (x, y): distinct for every pixel of a small
// image and exact in RGB565 (multiples of 8 and 4).
inline TColorIG Color_Prueba(int32_t x, int32_t y) {
  return TColorIG((x * 8) & 0xF8, (y * 4) & 0xFC, ((x / 32 + y / 64) * 8) & 0xF8);
}

struct EstadoFuente {
  std::mutex mutex;
  std::condition_variable cambio;
  bool retenida = false;
  // Reads that may pass the latch while it holds, one each.
  int32_t permisos = 0;
  // When set, only reads of rectangles it accepts are held.
  std::function<bool(const TRectIG&)> retiene_si;
  // A held read ignores its monitor's cancel.
  bool ignora_cancelacion = false;
  int32_t esperando = 0;
  std::atomic<int32_t> lecturas{0};
  std::atomic<int32_t> canceladas{0};
  bool falla = false;
  std::string texto_fallo = "Fallo";
  std::vector<TRectIG> rects;
  std::atomic<bool> destruida{false};
  // Milliseconds each read takes (it ends early when cancelled).
  std::atomic<int32_t> retardo_ms{0};

  void Retiene() {
    std::lock_guard<std::mutex> l(mutex);
    retenida = true;
  }
  void Permite(int32_t n) {
    {
      std::lock_guard<std::mutex> l(mutex);
      permisos += n;
    }
    cambio.notify_all();
  }
  void Suelta() {
    {
      std::lock_guard<std::mutex> l(mutex);
      retenida = false;
    }
    cambio.notify_all();
  }
  // Waits until n reads are held by the latch.
  bool Espera_Retenidas(int32_t n, int ms = 5000) {
    std::unique_lock<std::mutex> l(mutex);
    return cambio.wait_for(l, std::chrono::milliseconds(ms), [&] { return esperando >= n; });
  }
  int32_t Retenidas() {
    std::lock_guard<std::mutex> l(mutex);
    return esperando;
  }
  std::vector<TRectIG> Rects() {
    std::lock_guard<std::mutex> l(mutex);
    return rects;
  }
};

class FuentePrueba : public TVisorGrandesBitmaps {
 public:
  FuentePrueba(int32_t ancho, int32_t alto, std::shared_ptr<EstadoFuente> estado = std::make_shared<EstadoFuente>())
      : estado_(std::move(estado)) {
    ancho_ = ancho;
    alto_ = alto;
    formato_color_ = 565;
  }
  ~FuentePrueba() override { estado_->destruida = true; }

  void Cierra() override {}
  bool Abre(const DString&, DString&, bool) override { return true; }
  int Retorna_Bits_Pixel() override { return 16; }

  bool Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsZona& params) override {
    ++estado_->lecturas;
    {
      std::unique_lock<std::mutex> l(estado_->mutex);
      estado_->rects.push_back(origen);
      if (estado_->retenida && (!estado_->retiene_si || estado_->retiene_si(origen))) {
        ++estado_->esperando;
        estado_->cambio.notify_all();
        auto cancelada = [&] { return !estado_->ignora_cancelacion && params.monitor && params.monitor->Cancelado(); };
        while (estado_->retenida && !cancelada() && estado_->permisos == 0)
          estado_->cambio.wait_for(l, std::chrono::milliseconds(2));
        if (estado_->retenida && estado_->permisos > 0 && !cancelada()) --estado_->permisos;
        --estado_->esperando;
        if (cancelada()) {
          ++estado_->canceladas;
          params.error = "Canceled";
          return false;
        }
      }
      if (estado_->falla) {
        params.error = estado_->texto_fallo.c_str();
        return false;
      }
    }
    for (int32_t i = estado_->retardo_ms; i > 0; --i) {
      if (params.monitor && params.monitor->Cancelado()) {
        params.error = "Canceled";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int32_t w = destino.Ancho(), h = destino.Alto();
    if (w < 1 || h < 1) return false;
    TDibIG zona;
    zona.Crea(w, -h, 16);
    const double sx = static_cast<double>(origen.Ancho()) / w;
    const double sy = static_cast<double>(origen.Alto() + (filas_inclusivas ? 1 : 0)) / h;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const int32_t ix = origen.left + static_cast<int32_t>(x * sx), iy = origen.top + static_cast<int32_t>(y * sy);
        zona.Pon_Color_Pixel(x, y, ix < ancho_ && iy < Alto_Abs() ? Color_Prueba(ix, iy) : TColorIG(0, 0, 0));
      }
    params.escala_informada = escala;
    if (params.dib) {
      if (params.dib->Esta_Vacio()) params.dib->Crea(destino.right, -destino.bottom, 16);
      params.dib->Copia_Zona_Escalada(destino, TRectIG(0, 0, w, h), zona);
      params.resultado = 1;
    } else if (params.idc) {
      params.idc->Pinta_Dib(destino, TRectIG(0, 0, w, h), zona);
      params.resultado = 2;
    }
    return true;
  }

  double escala = -1.0;
  // The bottom row of a source rectangle is read too (the pixel strip's bands).
  bool filas_inclusivas = false;

 private:
  std::shared_ptr<EstadoFuente> estado_;
};
