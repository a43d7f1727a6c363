// The memory budget for map pictures loaded whole: one global record, whose
// budget the setting Mapa/Maximum_MegaRAM_for_Maps (mebibytes, above 0)
// overrides at every test, so a changed setting applies to the next test.
#pragma once
#include <cstdint>

class TPresupuestoMemoria {
 public:
  void* Contexto = nullptr;
  // Bytes already in use by maps; may be null.
  int32_t (*Uso)(void* contexto, int32_t tamanyo) = nullptr;
  uint32_t Presupuesto = 0;  // bytes; 0: no budget
};

extern TPresupuestoMemoria Presupuesto_Mapas;

// The budget in bytes: the setting times 1048576 when it is above 0, else
// the record's budget.
int64_t Presupuesto_Efectivo(const TPresupuestoMemoria& registro);
// Whether one picture of this size fits (negative sizes always do).
bool Memoria_Cabe(const TPresupuestoMemoria& registro, int32_t tamanyo);
// Whether this size fits beside what maps already use.
bool Memoria_Mapas_Cabe(const TPresupuestoMemoria& registro, int32_t tamanyo);

// The setting as maps read it: from the configuration object when one
// exists, else from a value of this module that tests and tools may set.
int32_t Megas_Maximos_Mapas();
void Pon_Megas_Maximos_Mapas(int32_t megas);
