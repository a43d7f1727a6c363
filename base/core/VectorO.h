// A vector of values kept in ascending order: an insertion finds its place
// by binary search, so the values stay sorted without a later sort.
#pragma once
#include <vector>

#include "base/core/Vector.h"

template <class T>
class VectorO {
 public:
  int Numero() const { return static_cast<int>(v_.size()); }
  const T& operator[](int i) const {
    if (i < 0 || i >= Numero()) Error_Vector(7);
    return v_[static_cast<size_t>(i)];
  }
  void Vacia() { v_.clear(); }

  // The index of a value equal to `valor`, -1 when none.
  int Busca(const T& valor) const {
    const int i = Posicion(valor);
    return i < Numero() && !(valor < v_[static_cast<size_t>(i)]) ? i : -1;
  }
  // Inserts the value at its place, after equal values (duplicates kept);
  // returns its index.
  int Inserta(const T& valor) {
    int bajo = 0, alto = Numero();
    while (bajo < alto) {
      const int medio = (bajo + alto) / 2;
      if (valor < v_[static_cast<size_t>(medio)])
        alto = medio;
      else
        bajo = medio + 1;
    }
    v_.insert(v_.begin() + bajo, valor);
    return bajo;
  }
  // Inserts the value at its place unless an equal one is there; its index.
  int Inserta_Ordenado(const T& valor) {
    const int i = Busca(valor);
    return i >= 0 ? i : Inserta(valor);
  }
  // Removes the value at an index.
  void Borra(int i) {
    if (i < 0 || i >= Numero()) Error_Vector(7);
    v_.erase(v_.begin() + i);
  }

 private:
  // The first index whose value is not below `valor`.
  int Posicion(const T& valor) const {
    int bajo = 0, alto = Numero();
    while (bajo < alto) {
      const int medio = (bajo + alto) / 2;
      if (v_[static_cast<size_t>(medio)] < valor)
        bajo = medio + 1;
      else
        alto = medio;
    }
    return bajo;
  }

  std::vector<T> v_;
};
