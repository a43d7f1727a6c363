// What the raster tests share: error reports recorded, a fake clock, a
// cache of their own and cache viewers over test sources.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "elements/Reporta_Error.h"
#include "fuente_prueba.h"
#include "maps/raster/motor/TCacheCeldas_GENERAL.h"
#include "maps/raster/motor/TCapaRaster_BASE.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat_Cache.h"
#include "platform/system/clock.h"

// Records every error report while it lives (the handler runs on loader threads too).
class Informes {
 public:
  Informes() { Pon_Manejador_Errores(&Recibe, this); }
  ~Informes() { Pon_Manejador_Errores(nullptr, nullptr); }
  Informes(const Informes&) = delete;
  Informes& operator=(const Informes&) = delete;

  int Cuenta(int32_t codigo) {
    std::lock_guard<std::mutex> l(mutex_);
    int n = 0;
    for (int32_t c : codigos_) n += c == codigo;
    return n;
  }
  std::vector<int32_t> Todos() {
    std::lock_guard<std::mutex> l(mutex_);
    return codigos_;
  }

 private:
  static int Recibe(void* contexto, int32_t codigo, const char*, int) {
    auto* yo = static_cast<Informes*>(contexto);
    std::lock_guard<std::mutex> l(yo->mutex_);
    yo->codigos_.push_back(codigo);
    return codigo;
  }
  std::mutex mutex_;
  std::vector<int32_t> codigos_;
};

struct OpcionesVisor {
  bool segundo_plano = true;
  int32_t concurrentes = 0;
  double sesgo = 0.0;
  bool corta_bordes = false;
  bool barras = false;
  int32_t celda = 64;
  const char* nombre = "prueba.rmap";
};

inline std::unique_ptr<TVisorLurmaGPSFormat_Cache> Abre_Visor(TCacheCeldas_GENERAL& cache, int32_t ancho, int32_t alto,
                                                              std::shared_ptr<EstadoFuente> estado,
                                                              const OpcionesVisor& o = OpcionesVisor()) {
  auto visor = std::make_unique<TVisorLurmaGPSFormat_Cache>(std::make_unique<FuentePrueba>(ancho, alto, estado),
                                                            o.celda, o.celda, o.segundo_plano, o.sesgo, false,
                                                            o.barras, o.corta_bordes, o.concurrentes, &cache);
  DString error;
  EXPECT_TRUE(visor->Abre(o.nombre, error, true));
  return visor;
}

// Polls until the condition holds; false after `ms` milliseconds.
inline bool Espera_Que(const std::function<bool()>& condicion, int ms = 5000) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condicion()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A cell of a layer as the cache holds it, or null.
inline std::shared_ptr<TCeldaRaster_GENERAL> Celda_De(TCacheCeldas_GENERAL& cache, TCapaRaster_BASE* capa,
                                                      int32_t fila, int32_t columna) {
  TBlockerCelda guarda;
  cache.Busca(capa, fila, columna, guarda);
  return std::static_pointer_cast<TCeldaRaster_GENERAL>(guarda.Compartida());
}
