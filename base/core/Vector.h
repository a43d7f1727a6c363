// Pointer containers of the system: a slot array of element pointers (a slot
// may be empty), a base index for slot 0 and an optional ownership of the
// elements. Misuse is a fatal container error (Error_Vector).
//
//   VectorI<T>   the common base: access, empty slots, growth, clearing
//   Vector<T>    holds copies of value-like elements (Inserta)
//   VectorP<T>   stores the pointers it is given (Anyade, Quita, Borra_Elem)
//   VectorPO<T>  an ordered VectorP: quicksort and binary search
//
// The by-value container VectorQ<T> is in base/core/VectorQ.h.
#pragma once
#include <typeinfo>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

class DString;

// Logs "VDGerr:<n>" to the global log and raises the fatal error with that
// text. Numbers: 6 growth with step 0; 7/8 operator[] index out of range /
// empty slot; 9/10 the same for Elem; 12 Inserta, 13 Inserta_Nuevo, 14 Anyade
// below the base index; 15 failed allocation; 16 null element.
[[noreturn]] void Error_Vector(int numero);
// Error 15 when an allocation returned null.
void Comprueba_Memoria(const void* puntero);

template <class T>
class VectorI {
 public:
  explicit VectorI(int capacidad = 0, int paso = 10, bool propios = true)
      : propios_(propios), paso_(paso) {
    if (capacidad > 0) {
      slots_ = Nuevas_Casillas(capacidad);
      capacidad_ = reservadas_ = capacidad;
    }
  }
  virtual ~VectorI() {
    if (propios_)
      for (int i = 0; i < Numero(); ++i) delete slots_[i];
    delete[] slots_;
    slots_ = nullptr;
    n_ = 0;
    capacidad_ = reservadas_ = 0;
  }
  // A copy has the same settings and slots; an owning container copies its
  // elements, one that does not own them shares the pointers. An owned
  // element of a derived class cannot be copied as T without losing its
  // derived part: that is error 16 rather than a silent partial copy.
  VectorI(const VectorI& otro)
      : propios_(otro.propios_), paso_(otro.paso_), base_(otro.base_) {
    if constexpr (std::is_polymorphic_v<T>) {
      if (otro.propios_)
        for (int i = 0; i < otro.Numero(); ++i)
          if (otro.slots_[i] && typeid(*otro.slots_[i]) != typeid(T)) Error_Vector(16);
    }
    if (otro.capacidad_ > 0) {
      slots_ = Nuevas_Casillas(otro.capacidad_);
      capacidad_ = reservadas_ = otro.capacidad_;
    }
    n_ = otro.Numero();
    for (int i = 0; i < n_; ++i)
      slots_[i] = (propios_ && otro.slots_[i]) ? new T(*otro.slots_[i]) : otro.slots_[i];
  }
  VectorI& operator=(const VectorI& otro) {
    if (this != &otro) {
      VectorI copia(otro);
      Intercambia(copia);
    }
    return *this;
  }

  // Slots in use (slots may be empty).
  int Numero() const { return n_ < capacidad_ ? n_ : capacidad_; }
  int Capacidad() const { return capacidad_; }
  int Paso() const { return paso_; }
  void Pon_Paso(int paso) { paso_ = paso; }
  bool Propios() const { return propios_; }
  void Pon_Propios(bool propios) { propios_ = propios; }
  // Logical index of slot 0.
  int Base() const { return base_; }
  void Pon_Base(int base) { base_ = base; }

  T& operator[](int i) const { return *Acceso(i, 7, 8); }
  T& Elem(int i) const { return *Acceso(i, 9, 10); }
  bool Existe(int i) const {
    int s = i - base_;
    return s >= 0 && s < Numero() && slots_[s] != nullptr;
  }
  // The element at i, or null for an empty slot or an index outside the count.
  T* Puntero(int i) const { return Existe(i) ? slots_[i - base_] : nullptr; }

  // Adds n empty slots at the end.
  void Reserva(int n) {
    if (n <= 0) return;
    Crece(n_ + n);
    n_ += n;
  }
  // Empties every slot (deleting the elements when asked); keeps the slot array.
  void Vacia(bool borrar) {
    for (int i = 0; i < Numero(); ++i) {
      if (borrar) delete slots_[i];
      slots_[i] = nullptr;
    }
    n_ = 0;
  }
  void Vacia() { Vacia(propios_); }

 protected:
  void Intercambia(VectorI& otro) {
    std::swap(propios_, otro.propios_);
    std::swap(n_, otro.n_);
    std::swap(capacidad_, otro.capacidad_);
    std::swap(reservadas_, otro.reservadas_);
    std::swap(paso_, otro.paso_);
    std::swap(base_, otro.base_);
    std::swap(slots_, otro.slots_);
  }

  T* Acceso(int i, int fuera, int vacia) const {
    int s = i - base_;
    if (s < 0 || s >= Numero()) Error_Vector(fuera);
    if (!slots_[s]) Error_Vector(vacia);
    return slots_[s];
  }

  static T** Nuevas_Casillas(int capacidad) {
    T** casillas = new (std::nothrow) T*[static_cast<size_t>(capacidad)]();
    Comprueba_Memoria(casillas);
    return casillas;
  }

  // Makes room for `necesarias` slots: the capacity becomes count + needed +
  // growth step + 2. The slot array under it grows by at least half its size
  // each time it must be reallocated, so that a long run of appends with a
  // small step copies each slot a bounded number of times (the capacity seen
  // stays the step's; the slots past it are null like those past the count).
  void Crece(int necesarias) {
    if (necesarias <= capacidad_) return;
    if (paso_ == 0) Error_Vector(6);
    int64_t nueva = static_cast<int64_t>(necesarias) + paso_ + 2;
    if (nueva < necesarias) nueva = necesarias;
    if (nueva > INT32_MAX) Error_Vector(15);
    if (nueva > reservadas_) {
      int64_t reserva = static_cast<int64_t>(reservadas_) + reservadas_ / 2;
      if (reserva < nueva) reserva = nueva;
      if (reserva > INT32_MAX) reserva = INT32_MAX;
      T** casillas = Nuevas_Casillas(static_cast<int>(reserva));
      if (slots_) std::memcpy(casillas, slots_, sizeof(T*) * static_cast<size_t>(Numero()));
      delete[] slots_;
      slots_ = casillas;
      reservadas_ = static_cast<int32_t>(reserva);
    }
    capacidad_ = static_cast<int>(nueva);
  }

  // Places a pointer at slot s (appends when s < 0): a slot past the count
  // grows the vector (the slots between stay empty), an empty slot is filled
  // in place, an occupied one shifts it and the later slots up by one.
  int Coloca(T* elemento, int s) {
    if (s < 0) s = n_;
    if (s >= n_) {
      Reserva(s - n_ + 1);
    } else if (slots_[s]) {
      Crece(n_ + 1);
      std::memmove(slots_ + s + 1, slots_ + s, sizeof(T*) * static_cast<size_t>(n_ - s));
      ++n_;
    }
    slots_[s] = elemento;
    return s;
  }

  // Removes slot s and closes the gap.
  void Cierra(int s) {
    std::memmove(slots_ + s, slots_ + s + 1, sizeof(T*) * static_cast<size_t>(n_ - s - 1));
    slots_[--n_] = nullptr;
  }

  bool propios_;
  int32_t n_ = 0;
  int32_t capacidad_ = 0;
  int32_t reservadas_ = 0;  // slots allocated (at least the capacity)
  int32_t paso_;
  int32_t base_ = 0;
  T** slots_ = nullptr;

  friend class DString;  // DString::Separa appends its parts
};

// Holds copies of its elements.
template <class T>
class Vector : public VectorI<T> {
 public:
  explicit Vector(int capacidad = 0, int paso = 10, bool propios = true)
      : VectorI<T>(capacidad, paso, propios) {}

  // Inserts a copy at i (appends when i is negative); returns the slot index.
  virtual int Inserta(const T* elemento, int i = -1) {
    if (!elemento) Error_Vector(16);
    if (i >= 0 && i < this->base_) Error_Vector(12);
    if constexpr (std::is_copy_constructible_v<T>) {
      T* copia = new T(*elemento);
      return this->Coloca(copia, i < 0 ? -1 : i - this->base_);
    } else {
      // An element type without copies can only be added by Inserta_Nuevo.
      Error_Vector(16);
    }
  }
  int Inserta(const T& elemento, int i = -1) {
    static_assert(std::is_copy_constructible_v<T>, "Inserta copies the element");
    return Inserta(&elemento, i);
  }

  // Inserts a default-constructed element at i (appends when negative).
  T& Inserta_Nuevo(int i = -1) {
    if (i >= 0 && i < this->base_) Error_Vector(13);
    T* nuevo = new T();
    this->Coloca(nuevo, i < 0 ? -1 : i - this->base_);
    return *nuevo;
  }
};

// Stores the pointers it is given.
template <class T>
class VectorP : public VectorI<T> {
 public:
  explicit VectorP(int capacidad = 0, int paso = 10, bool propios = true)
      : VectorI<T>(capacidad, paso, propios) {}

  // Inserts at i or appends (i negative); see VectorI::Coloca. Returns the slot index.
  int Anyade(T* elemento, int i = -1) {
    if (!elemento) Error_Vector(16);
    if (i >= 0 && i < this->base_) Error_Vector(14);
    return this->Coloca(elemento, i < 0 ? -1 : i - this->base_);
  }
  // Removes the slot holding that pointer, without deleting the element.
  bool Quita(const T* elemento) {
    for (int s = 0; s < this->Numero(); ++s)
      if (this->slots_[s] == elemento) {
        this->Cierra(s);
        return true;
      }
    return false;
  }
  // Deletes element i (when the container owns it) and closes the gap.
  void Borra_Elem(int i) {
    int s = i - this->base_;
    if (s < 0 || s >= this->Numero()) Error_Vector(7);
    if (this->propios_) delete this->slots_[s];
    this->Cierra(s);
  }
};

// A VectorP ordered by the elements' own operators < and > (against another
// element for Ordena, against the key for Busca). No slot may be empty.
template <class T>
class VectorPO : public VectorP<T> {
 public:
  explicit VectorPO(int capacidad = 0, int paso = 10, bool propios = true)
      : VectorP<T>(capacidad, paso, propios) {}

  void Ordena() {
    if (this->Numero() > 1) Ordena(0, this->Numero() - 1);
  }

  // Binary search for an element equal to the key; its index or -1.
  template <class K>
  int Busca(const K& clave) const {
    int n = this->Numero();
    if (n == 0) return -1;
    int alto = n - 1, bajo = 0;
    while (alto > bajo + 1) {
      int medio = (bajo + alto) / 2;
      const T& e = Casilla(medio);
      if (Igual(e, clave)) return medio + this->base_;
      if (e < clave)
        bajo = medio;
      else
        alto = medio;
    }
    if (Igual(Casilla(bajo), clave)) return bajo + this->base_;
    if (Igual(Casilla(alto), clave)) return alto + this->base_;
    return -1;
  }

 private:
  const T& Casilla(int s) const {
    if (s < 0 || s >= this->Numero()) Error_Vector(7);
    if (!this->slots_[s]) Error_Vector(8);
    return *this->slots_[s];
  }
  template <class K>
  static bool Igual(const T& e, const K& clave) {
    return !(e < clave) && !(e > clave);
  }

  // Quicksort with the middle element as pivot over slots bajo..alto.
  void Ordena(int bajo, int alto) {
    T** s = this->slots_;
    while (bajo < alto) {
      int i = bajo, j = alto;
      const T& pivote = Casilla((bajo + alto) / 2);
      const T* p = &pivote;
      for (;;) {
        while (Casilla(i) < *p) ++i;
        while (Casilla(j) > *p) --j;
        if (i > j) break;
        T* t = s[i];
        s[i] = s[j];
        s[j] = t;
        ++i;
        --j;
        if (i > j) break;
      }
      if (bajo < j) Ordena(bajo, j);
      bajo = i;
    }
  }
};
