// A container that keeps its elements by value in one contiguous array when
// their number is known in advance (track points, coordinates), and falls
// back to individually allocated, owned elements when one must be inserted or
// removed, or the array is full.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "base/core/Vector.h"
#include "platform/memory.h"

template <class T>
class VectorQ {
 public:
  // The largest by-value array, in bytes.
  static constexpr int64_t kMaximoArray = 300000000;

  VectorQ() = default;
  virtual ~VectorQ() { Vacia(); }
  // A copy keeps the storage kind: an array is copied as an array, pointer
  // storage as copies of the elements (empty slots stay empty).
  VectorQ(const VectorQ& otro) : n_(otro.n_), capacidad_(otro.capacidad_), indicadores_(otro.indicadores_) {
    if (otro.Es_Array()) {
      T* array = Nuevo_Array(capacidad_);
      for (int i = 0; i < n_; ++i) array[i] = otro.array_[i];
      array_ = array;
    } else if (otro.slots_) {
      slots_ = Nuevas_Casillas(capacidad_);
      reservadas_ = capacidad_;
      for (int i = 0; i < n_; ++i)
        if (otro.slots_[i]) slots_[i] = new T(*otro.slots_[i]);
    }
  }
  VectorQ& operator=(const VectorQ& otro) {
    if (this != &otro) {
      VectorQ copia(otro);
      std::swap(n_, copia.n_);
      std::swap(capacidad_, copia.capacidad_);
      std::swap(reservadas_, copia.reservadas_);
      std::swap(array_, copia.array_);
      std::swap(slots_, copia.slots_);
      std::swap(indicadores_, copia.indicadores_);
    }
    return *this;
  }

  // Exchanges the contents with another vector; no element is copied.
  void Intercambia(VectorQ& otro) noexcept {
    std::swap(n_, otro.n_);
    std::swap(capacidad_, otro.capacidad_);
    std::swap(reservadas_, otro.reservadas_);
    std::swap(array_, otro.array_);
    std::swap(slots_, otro.slots_);
    std::swap(indicadores_, otro.indicadores_);
  }

  int Numero() const { return n_; }
  int Capacidad() const { return capacidad_; }
  // True while the elements are held by value in one array.
  bool Es_Array() const { return (indicadores_ & 1u) != 0; }

  // Room for n elements. By value (when asked, the vector is empty or already
  // an array, and the array fits the limit): the vector is emptied and holds
  // an array of n default elements. Otherwise the pointer storage grows to n
  // slots and the count stays.
  void Prepara(int n, bool por_valor = true) {
    if (n < 0) return;
    if (por_valor && (n_ == 0 || Es_Array()) &&
        static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T)) <= kMaximoArray) {
      Vacia();
      array_ = Nuevo_Array(n);
      capacidad_ = n;
      indicadores_ |= 1u;
      return;
    }
    Separa_Array();
    Crece(n, 0);
  }

  // By-value storage of `capacidad` places (never fewer than the count),
  // the elements copied over: grows or trims an array without splitting it.
  // Does nothing when the elements are held one by one, or the array would
  // pass the limit. Addresses into the old array are no longer valid.
  bool Redimensiona_Array(int capacidad) {
    if (capacidad < n_) capacidad = n_;
    if ((n_ > 0 && !Es_Array()) || static_cast<int64_t>(capacidad) * static_cast<int64_t>(sizeof(T)) > kMaximoArray)
      return false;
    if (Es_Array() && capacidad == capacidad_) return true;
    T* array = Nuevo_Array(capacidad);
    for (int i = 0; i < n_; ++i) array[i] = array_[i];
    if (Es_Array()) Libera_Array(array_, capacidad_);
    delete[] slots_;
    slots_ = nullptr;
    reservadas_ = 0;
    array_ = array;
    capacidad_ = capacidad;
    indicadores_ |= 1u;
    return true;
  }

  // Adds n empty slots at the end; on growth the capacity becomes
  // count + n + step + 2 (step 1000 when negative).
  void Reserva(int n, int paso = -1) {
    if (n <= 0) return;
    Separa_Array();
    Crece(n_ + n, paso);
    n_ += n;
  }

  // A new default element at the end: the next one of the array while room
  // remains, otherwise a new allocated element (the array is split first).
  T& Inserta_Nuevo() {
    if (Es_Array() && n_ < capacidad_) return array_[n_++];
    Separa_Array();
    T* nuevo = new T();
    Coloca(nuevo, -1);
    return *nuevo;
  }

  // Inserts an element pointer at i or appends (i negative), as
  // VectorP::Anyade; the container owns it. Returns the slot index.
  int Anyade(T* elemento, int i = -1) {
    if (!elemento) Error_Vector(16);
    Separa_Array();
    return Coloca(elemento, i);
  }

  T& operator[](int i) const { return *Acceso(i, 7, 8); }
  T& Elem(int i) const { return *Acceso(i, 9, 10); }
  bool Existe(int i) const { return i >= 0 && i < n_ && (Es_Array() || slots_[i] != nullptr); }

  // Deletes the first k elements (all when k is larger) with one move.
  void Borra_Primeros(int k) {
    if (k <= 0) return;
    if (k > n_) k = n_;
    Separa_Array();
    for (int i = 0; i < k; ++i) delete slots_[i];
    std::memmove(slots_, slots_ + k, sizeof(T*) * static_cast<size_t>(n_ - k));
    for (int i = n_ - k; i < n_; ++i) slots_[i] = nullptr;
    n_ -= k;
  }
  // Deletes the last element; an array keeps its storage (the slot is reset
  // to a default element for the next Inserta_Nuevo).
  void Borra_Ultimo() {
    if (n_ <= 0) Error_Vector(7);
    if (Es_Array()) {
      array_[--n_] = T();
      return;
    }
    delete slots_[--n_];
    slots_[n_] = nullptr;
  }

  // Deletes element i and closes the gap (the array is split first).
  void Borra_Elem(int i) {
    if (i < 0 || i >= n_) Error_Vector(7);
    Separa_Array();
    delete slots_[i];
    std::memmove(slots_ + i, slots_ + i + 1, sizeof(T*) * static_cast<size_t>(n_ - i - 1));
    slots_[--n_] = nullptr;
  }

  // Reverses the order: elements i and n-1-i change places for every i
  // below n/2 (array elements by value, held ones by pointer).
  void Invierte() {
    for (int i = 0, j = n_ - 1; i < j; ++i, --j) {
      if (Es_Array())
        std::swap(array_[i], array_[j]);
      else
        std::swap(slots_[i], slots_[j]);
    }
  }

  // Replaces the array by individually allocated copies of its elements.
  // This moves every element: references and addresses taken into the old
  // array are no longer valid afterwards.
  void Separa_Array() {
    if (!Es_Array()) return;
    T** casillas = Nuevas_Casillas(capacidad_);
    for (int i = 0; i < n_; ++i) casillas[i] = new T(array_[i]);
    Libera_Array(array_, capacidad_);
    array_ = nullptr;
    slots_ = casillas;
    reservadas_ = capacidad_;
    indicadores_ &= ~1u;
  }

  // Deletes the elements and frees the storage.
  void Vacia() {
    if (Es_Array()) {
      Libera_Array(array_, capacidad_);
    } else if (slots_) {
      for (int i = 0; i < n_; ++i) delete slots_[i];
      delete[] slots_;
    }
    array_ = nullptr;
    slots_ = nullptr;
    n_ = 0;
    capacidad_ = reservadas_ = 0;
    indicadores_ &= ~1u;
  }

 private:
  // The by-value array: n default elements in a block of the platform's
  // large-array memory, and its release.
  static T* Nuevo_Array(int n) {
    const size_t cuenta = static_cast<size_t>(n > 0 ? n : 0);
    void* bloque = plat::reserve_block(sizeof(T) * (cuenta > 0 ? cuenta : 1));
    Comprueba_Memoria(bloque);
    T* array = static_cast<T*>(bloque);
    size_t hechos = 0;
    try {
      for (; hechos < cuenta; ++hechos) new (&array[hechos]) T();
    } catch (...) {
      while (hechos > 0) array[--hechos].~T();
      plat::release_block(bloque);
      throw;
    }
    return array;
  }
  static void Libera_Array(T* array, int n) {
    if (!array) return;
    for (int i = n; i-- > 0;) array[i].~T();
    plat::release_block(array);
  }

  T* Acceso(int i, int fuera, int vacia) const {
    if (i < 0 || i >= n_) Error_Vector(fuera);
    if (Es_Array()) return &array_[i];
    if (!slots_[i]) Error_Vector(vacia);
    return slots_[i];
  }

  // At least one slot, as the by-value array has at least one place.
  static T** Nuevas_Casillas(int capacidad) {
    T** casillas = new (std::nothrow) T*[static_cast<size_t>(capacidad > 0 ? capacidad : 1)]();
    Comprueba_Memoria(casillas);
    return casillas;
  }

  // Pointer storage for `necesarias` slots; when it must grow, the capacity
  // becomes necesarias + step + 2 (step 1000 when negative). The slot array
  // under it grows by at least half its size when it must be reallocated
  // (as VectorI's does), so long runs of appends stay in proportion.
  void Crece(int necesarias, int paso) {
    if (necesarias <= capacidad_) return;
    if (paso < 0) paso = 1000;
    int64_t nueva = static_cast<int64_t>(necesarias) + paso + 2;
    if (nueva > INT32_MAX) Error_Vector(15);
    if (nueva > reservadas_) {
      int64_t reserva = static_cast<int64_t>(reservadas_) + reservadas_ / 2;
      if (reserva < nueva) reserva = nueva;
      if (reserva > INT32_MAX) reserva = INT32_MAX;
      T** casillas = Nuevas_Casillas(static_cast<int>(reserva));
      if (slots_) std::memcpy(casillas, slots_, sizeof(T*) * static_cast<size_t>(n_));
      delete[] slots_;
      slots_ = casillas;
      reservadas_ = static_cast<int32_t>(reserva);
    }
    capacidad_ = static_cast<int>(nueva);
  }

  int Coloca(T* elemento, int i) {
    if (i < 0) i = n_;
    if (i >= n_) {
      Crece(i + 1, -1);
      n_ = i + 1;
    } else if (slots_[i]) {
      Crece(n_ + 1, -1);
      std::memmove(slots_ + i + 1, slots_ + i, sizeof(T*) * static_cast<size_t>(n_ - i));
      ++n_;
    }
    slots_[i] = elemento;
    return i;
  }

  int32_t n_ = 0;
  int32_t capacidad_ = 0;
  int32_t reservadas_ = 0;  // slots allocated for pointer storage (at least the capacity)
  T* array_ = nullptr;   // the by-value array (bit 0 set)
  T** slots_ = nullptr;  // or the slot array of owned elements
  uint32_t indicadores_ = 0;
};
