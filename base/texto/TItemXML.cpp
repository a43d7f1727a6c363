/*
 * Builds, searches and empties the nodes of an XML tree. Each item owns its child list, created
 * when the first child is added, so deleting or emptying an item invalidates pointers to its
 * descendants. A shared atomic counter follows construction and destruction.
 */
#include "base/texto/TItemXML.h"

#include <vector>

std::atomic<int32_t> Cuenta_Items_XML{0};

TItemXML::TItemXML(const char* nombre_item) : nombre(nombre_item) { ++Cuenta_Items_XML; }

TItemXML::~TItemXML() {
  delete hijos;
  hijos = nullptr;
  --Cuenta_Items_XML;
}

TItemXML& TItemXML::Hijo(int i) const {
  if (!hijos) Error_Vector(7);
  return (*hijos)[i];
}

void TItemXML::Anyade_Item(TItemXML* item) {
  if (!hijos) hijos = new TItemsGPX();
  hijos->Anyade(item);
}

TItemXML* TItemXML::Anyade_Hijo(const char* nombre_hijo, const char* valor_hijo, int tipo_hijo) {
  TItemXML* hijo = new TItemXML(nombre_hijo);
  hijo->valor = valor_hijo;
  hijo->tipo = static_cast<uint8_t>(tipo_hijo);
  Anyade_Item(hijo);
  return hijo;
}

TItemXML* TItemXML::Nuevo_Hijo(const char* nombre_hijo) {
  TItemXML* hijo = new TItemXML(nombre_hijo);
  // The child keeps kind 1, so it counts as an attribute until it gets a child of its own or its
  // kind is changed.
  Anyade_Item(hijo);
  return hijo;
}

TItemXML* TItemXML::Busca(const char* buscado) {
  // Depth-first without recursion, so that deep trees cannot exhaust the stack.
  struct Paso {
    TItemXML* item;
    int siguiente;
  };
  if (nombre.Compara(buscado) == 0) return this;
  std::vector<Paso> pila{{this, 0}};
  while (!pila.empty()) {
    Paso& cima = pila.back();
    if (cima.siguiente >= cima.item->Num_Hijos()) {
      pila.pop_back();
      continue;
    }
    // Advanced before any push_back, which may move the stack's storage and leave cima dangling.
    int i = cima.siguiente++;
    if (!cima.item->Existe_Hijo(i)) continue;
    TItemXML* hijo = &cima.item->Hijo(i);
    // Compared before descending: with children b (holding c) and c, a search for "c" returns the
    // one inside b.
    if (hijo->nombre.Compara(buscado) == 0) return hijo;
    if (hijo->Num_Hijos() > 0) pila.push_back({hijo, 0});
  }
  return nullptr;
}

DString TItemXML::Valor_Hijo(const char* buscado) const {
  for (int i = 0; i < Num_Hijos(); ++i)
    if (Existe_Hijo(i) && Hijo(i).nombre.Compara(buscado) == 0) return Hijo(i).valor;
  return DString();
}

void TItemXML::Vacia() {
  delete hijos;
  hijos = nullptr;
  nombre.Vacia();
  valor.Vacia();
  tipo = 1;
  instruccion = 0;
  handle = 0;
}
