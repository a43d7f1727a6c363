// Lists of maps and DEMs kept from the finest to the coarsest: an element
// goes before the first one of a smaller value, after those of an equal one.
#pragma once
#include "base/core/Vector.h"

template <class T, class Valor>
void Inserta_Por_Valor(VectorP<T>& lista, T* elemento, Valor valor) {
  const double v = valor(elemento);
  int posicion = -1;
  for (int k = 0; k < lista.Numero(); ++k)
    if (valor(lista.Puntero(k)) < v) {
      posicion = k;
      break;
    }
  lista.Anyade(elemento, posicion);
}
