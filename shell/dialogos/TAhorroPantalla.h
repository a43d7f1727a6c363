// Display saving: keeps the backlight lit while the moving map runs and
// darkens the display after an idle time on battery. The power changes go
// to the display driver's escapes (plat::display_power()); when the driver
// refuses them, one log line is written and the service does nothing.
//
// The reader thread calls Comprueba_Inactividad, Luz_Fondo and the switches
// while the interface thread notes taps, so every field is atomic; a late or
// repeated switch is harmless.
#pragma once
#include <atomic>
#include <cstdint>

// The battery status: whether it could be read, and whether the device runs
// on an external supply. Installed by the application core; until then the
// power status of the platform answers.
typedef bool (*TFuncionBateria)(bool& en_red);
TFuncionBateria Pon_Funcion_Bateria(TFuncionBateria funcion);
bool Estado_Bateria(bool& en_red);

class TAhorroPantalla {
 public:
  TAhorroPantalla() = default;
  // Releases a held backlight requirement.
  ~TAhorroPantalla();
  TAhorroPantalla(const TAhorroPantalla&) = delete;
  TAhorroPantalla& operator=(const TAhorroPantalla&) = delete;

  // On: holds a requirement for "BKL1:" at full power (once); off: releases it.
  void Luz_Fondo(bool encender);
  void Libera_Luz() { Luz_Fondo(false); }
  // Without asking, and while not marked off: true. Otherwise the driver's
  // state (on = 1), which also sets the mark.
  bool Encendida(bool preguntar);
  void Enciende();
  void Apaga();
  // Switches a dark display on; true when it was dark.
  bool Despierta();
  // Switches over; the new state as the driver tells it.
  bool Conmuta();
  // Notes a user action now; true when it switched a dark display on (the
  // tap is then consumed).
  bool Actividad();
  // Idle check: once `segundos` have passed since the last noted activity,
  // switches the display off on battery (and counts from now again) or, on
  // an external supply, notes an activity. Nothing before the first noted
  // activity. The time since it is the tick difference, so the check holds
  // across the tick's wrap and early in its first idle period.
  void Comprueba_Inactividad(uint32_t segundos);

  bool Escape_No_Soportado() const { return escape_no_soportado.load(); }
  bool Marcada_Apagada() const { return apagada.load(); }

 private:
  bool Soporta();
  void Pon_Potencia(int estado);
  int Potencia_Driver();  // -1 when it cannot be told

  std::atomic<bool> escape_no_soportado{false};
  std::atomic<uint32_t> ultima_actividad{0xFFFFFFFFu};
  std::atomic<bool> hay_actividad{false};
  std::atomic<bool> apagada{false};
  std::atomic<uintptr_t> requisito_luz{0};
};

// The one display power service.
extern TAhorroPantalla Ahorro_Pantalla;
