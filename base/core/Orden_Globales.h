// The order in which the program's globals are built before main: one table
// of construction priorities (a lower row first; the destructors run in the
// reverse order after main returns). The globals that other globals or the
// end of the run depend on carry their row, so that the order never depends
// on where the linker places their objects. Globals without a row are built
// after all of these and go first at exit.
//
// A probe records the construction and destruction of the rows that carry a
// trace (TTrazaGlobal, defined right after the global it follows); a test
// reads the construction order back and, in a child that returns from main,
// has the destructions written to a descriptor.
#pragma once
#include <cstddef>

// The priority of a row of the table.
#define LURMA_ORDEN_GLOBAL(fila) __attribute__((init_priority(1000 + (fila))))

// Rows of the table used in the code.
#define LURMA_FILA_CONFIGURACION 18
#define LURMA_FILA_DATUMS 20
#define LURMA_FILA_IDIOMA 28
#define LURMA_FILA_PROTOCOLOS 29
#define LURMA_FILA_PROYECCIONES 30
#define LURMA_FILA_PLUGINS 32
#define LURMA_FILA_REGISTRO 34
#define LURMA_FILA_UNIDADES 36
#define LURMA_FILA_COMANDAS 37
#define LURMA_FILA_TRANSPORTE 38
#define LURMA_FILA_AHORRO_PANTALLA 47

class TTrazaGlobal {
 public:
  explicit TTrazaGlobal(const char* nombre);
  ~TTrazaGlobal();
  TTrazaGlobal(const TTrazaGlobal&) = delete;
  TTrazaGlobal& operator=(const TTrazaGlobal&) = delete;

 private:
  const char* nombre_;
};

// The names traced so far in construction order; `n` receives their count.
const char* const* Trazas_Construccion(size_t& n);
// From now on every destruction writes "~name\n" to the descriptor (-1: none).
void Pon_Descriptor_Traza(int descriptor);
