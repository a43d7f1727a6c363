// The nodes of an XML tree: elements, attributes and text items.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TItemXML;

// The child list of an item; it owns and deletes its items.
class TItemsGPX : public VectorP<TItemXML> {
 public:
  TItemsGPX() : VectorP<TItemXML>(20, 1000, true) {}
};

// Live items, for diagnostics.
extern std::atomic<int32_t> Cuenta_Items_XML;

class TItemXML {
 public:
  explicit TItemXML(const char* nombre = nullptr);
  virtual ~TItemXML();
  TItemXML(const TItemXML&) = delete;
  TItemXML& operator=(const TItemXML&) = delete;

  int Num_Hijos() const { return hijos ? hijos->Numero() : 0; }
  bool Existe_Hijo(int i) const { return hijos && hijos->Existe(i); }
  // Child i; container errors 7 and 8 for a bad index or an empty slot.
  TItemXML& Hijo(int i) const;
  // Creates and appends a child.
  TItemXML* Anyade_Hijo(const char* nombre, const char* valor, int tipo = 1);
  // Appends an existing item, which this item then owns.
  void Anyade_Item(TItemXML* item);
  // Creates, appends and returns a child with a name.
  TItemXML* Nuevo_Hijo(const char* nombre);
  // The first item in depth-first order, starting with this one, whose name
  // equals `nombre` exactly; null when there is none.
  TItemXML* Busca(const char* nombre);
  // A copy of the value of the first direct child with that name; empty when none.
  DString Valor_Hijo(const char* nombre) const;
  // Deletes the children; name and value empty, kind 1, flags and handle cleared.
  void Vacia();
  // An item without children and of kind 1 is written as an attribute of its parent.
  bool Es_Atributo() const { return Num_Hijos() == 0 && tipo == 1; }

  // The element or attribute name; empty for a nameless text item.
  DString nombre;
  // An attribute's value or an element's text, in the ANSI code page.
  DString valor;
  // 1 (default) or 0: see Es_Atributo.
  uint8_t tipo = 1;
  // Set for an item read from "<?" ... "?>".
  uint8_t instruccion = 0;
  // Created on first use.
  TItemsGPX* hijos = nullptr;
  // What the reader's begin-element callback returned for this element; 0 otherwise.
  intptr_t handle = 0;
};
