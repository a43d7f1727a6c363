// Colour scales: a number is mapped to a colour by linear blending between
// gradient stops. A stop sits at a fixed value or is spread automatically
// over the scale's range. The hypsometric scale that colours heights is one
// global object whose stops live in "ipsometric_colors.dat" in the program
// folder.
//
// Every operation that reads or changes the stops takes the scale's own lock
// (relief shading runs in worker threads while the interface edits the
// scale), except the fast path and the two position helpers: the fast path
// is meant for per-pixel use, with the tables built once before a run.
//
// The hypsometric scale reads its file just before its first use rather
// than in its constructor: the global one is built before main, when the
// file layer may not be ready yet.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"
#include "base/core/Vector.h"
#include "graphics/values/TColorIG.h"

class TRectIG;

// One gradient stop.
class TColorDeg {
 public:
  TColorIG color;
  double valor_fijo = 0;
  double valor = 0;  // set by the range spreading for a stop that is not fixed
  bool fijo = false;

  TColorDeg() = default;
  TColorDeg(TColorIG c, bool es_fijo, double v) : color(c), valor_fijo(v), valor(v), fijo(es_fijo) {}

  double Valor_Efectivo() const { return fijo ? valor_fijo : valor; }

  bool operator==(const TColorDeg& o) const { return Valor_Efectivo() == o.Valor_Efectivo(); }
  bool operator<(const TColorDeg& o) const { return Valor_Efectivo() < o.Valor_Efectivo(); }
  bool operator>(const TColorDeg& o) const { return Valor_Efectivo() > o.Valor_Efectivo(); }
};

class TColorVariableParams {
 public:
  // The most stops a colour file may declare.
  static constexpr int32_t kMaximoColoresFichero = 4096;

  // An empty list, then the initial stop set (blue to red at 1 to 6).
  TColorVariableParams();
  virtual ~TColorVariableParams();
  TColorVariableParams(const TColorVariableParams&) = delete;
  TColorVariableParams& operator=(const TColorVariableParams&) = delete;

  virtual void Pon_Defecto() {}
  virtual bool Guarda() { return false; }

  // Sets the range (either order) and spreads the stops that are not fixed.
  void Pon_Rango(double a, double b);
  // Widens the range so that it holds every stop's effective value.
  void Amplia_Rango();
  double Minimo();
  double Maximo();

  TColorIG Retorna_Color(double valor);
  // Picks a colour by a position 0-255 along the list of stops.
  TColorIG Color_Posicion(int posicion);

  // The fast path: integer values against integer tables, no lock.
  void Prepara_Tablas();
  TColorIG Retorna_Color_Rapido(int32_t valor);

  // 0 below the minimum, 255 from the maximum up, `defecto` for a range
  // narrower than 0.001 or a value that is not a number, else
  // (value - minimum) / range x 256.
  int Posicion_Valor(double valor, int defecto);
  // Vertical position of the value on a legend drawn in the rectangle with
  // 33-pixel margins (0 for a range narrower than 1e-7).
  int Posicion_Leyenda(const TRectIG& rect, double valor);

  void Pon_Colores_Iniciales();
  void Pon_Colores_Defecto();
  void Pon_Colores_Rojo_Verde();
  void Copia_Colores(TColorVariableParams& otra);

  // The colour file (binary, little-endian). Reading keeps the current stops
  // and range unless the whole file was read.
  bool Guarda_Fichero(const DString& ruta);
  bool Lee_Fichero(const DString& ruta, DString& error);

  // Stops, for editors and tests (a copy taken under the lock).
  int Numero_Colores();
  std::vector<TColorDeg> Colores();
  // Inserts a stop at its place in the order (in front of equal stops).
  void Anyade_Color(const TColorDeg& color);
  void Vacia_Colores();

  // The scale's lock: held by a renderer for a whole run of the fast path,
  // so that the stops do not change meanwhile.
  TSeccionCritica* Bloqueo() { return &bloqueo_; }

 protected:
  void Libera_Tablas() { tablas_.reset(); }
  // Asks for Carga_Inicial before the next operation (from a constructor).
  void Pon_Carga_Pendiente() { pendiente_.store(true, std::memory_order_release); }
  // The first load of a scale that deferred it; runs once, under the lock.
  virtual void Carga_Inicial() {}
  // Runs a pending first load; every public operation starts with it.
  void Asegura_Carga();

 private:
  // Fast-lookup tables.
  struct TTablas {
    std::vector<int32_t> rojo, verde, azul;
    std::vector<int32_t> factor;  // per interval: 65536 / width (0 below 0.01)
    std::vector<int32_t> valor;   // per stop: effective value truncated
    int bits = 16;
  };

  void Inserta_Ordenado(TColorDeg* color);
  void Reparte_Rango();

  VectorPO<TColorDeg> colores_;
  double maximo_ = 0;
  double minimo_ = 0;
  TSeccionCritica bloqueo_;
  std::unique_ptr<TTablas> tablas_;
  std::atomic<bool> pendiente_{false};
  bool cargando_ = false;  // under the lock
};

// The hypsometric scale, kept in "ipsometric_colors.dat" in the program folder.
class TColorVariableHipsometrico : public TColorVariableParams {
 public:
  // The colour file is read before the first use; the defaults when that fails.
  TColorVariableHipsometrico();
  // The hypsometric stops (all fixed) and the range 0 to 4000 m.
  void Pon_Defecto() override;
  bool Guarda() override;
  static DString Ruta_Fichero();

 protected:
  void Carga_Inicial() override;
};

extern TColorVariableHipsometrico Colores_Hipsometricos;
