// The layers one MP map uses, in order of first appearance, with the levels
// in which each has objects; announced to the host with the map's levels
// once the whole file has been read.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "plugins/include/lurma_plugin.h"

class TCapaMP;
class TTablaCapas;

class TCapaX {
 public:
  int32_t clase = 0;
  int32_t tipo = 0;
  bool niveles[10] = {};
  const TCapaMP* fila = nullptr;  // the table's row; not owned, null when none
};

class TTablaCapasXMapa {
 public:
  explicit TTablaCapasXMapa(const TTablaCapas& tabla) : tabla_(tabla), capas_(100, 100, true) {}

  // The map's layer of an object: by the type name when one is set (a layer
  // of that kind whose row has that name), else by kind and type, else a new
  // layer. Marks the level (0 to 9) and answers the object's layer id.
  int32_t Busca_o_Anyade(int32_t clase, int32_t tipo, int32_t nivel, const DString& nombre_tipo);

  // Announces every layer, then the levels 0 to 3, through the host's add
  // layer function (when there is one).
  void Anuncia_Capas(TFuncionesMapaVectorial& host) const;

  int Numero() const { return capas_.Numero(); }
  const TCapaX& operator[](int i) const { return capas_[i]; }

 private:
  const TTablaCapas& tabla_;
  VectorP<TCapaX> capas_;
};
