// Replay of the document's tracks as live positions, and the animations
// driven by timer 1 of the map view.
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

int TVisor_LurmaGPSPocket::Estado_Simulacion() {
  if (Timer_Activo == 0) return Reproduccion_Pausada ? SIM_PAUSADA : SIM_PARADA;
  return SIM_REPRODUCIENDO;
}
bool TVisor_LurmaGPSPocket::Inicia_Reproduccion() { return false; }
void TVisor_LurmaGPSPocket::Arranca_Reproduccion() {}
void TVisor_LurmaGPSPocket::Pausa_Reproduccion() {}
void TVisor_LurmaGPSPocket::Para_Timer() {}
void TVisor_LurmaGPSPocket::Reproduce_Desde_Punto() {}
void TVisor_LurmaGPSPocket::Tick_Simulacion() {}
