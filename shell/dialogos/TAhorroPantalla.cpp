/*
 * Switches the display and its backlight through the platform's display power object, and decides
 * when an idle device goes dark. The switches and state queries first pass through Soporta, which
 * asks the driver whether it takes power commands and remembers a refusal for good. The apagada
 * mark holds the last known state, so cheap queries need no driver call. Actividad stamps the time
 * of a user action, and Comprueba_Inactividad compares that stamp with the present and uses
 * Estado_Bateria to choose between darkening and restarting the count.
 */
#include "base/core/Orden_Globales.h"
#include "shell/dialogos/TAhorroPantalla.h"

#include "base/core/Registro.h"
#include "platform/system/clock.h"
#include "platform/windows/display_power.h"
#include "shell/dialogos/TLibreriasShell.h"

TAhorroPantalla Ahorro_Pantalla LURMA_ORDEN_GLOBAL(LURMA_FILA_AHORRO_PANTALLA);

namespace {

std::atomic<TFuncionBateria> Funcion_Bateria{nullptr};

void escribe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TFuncionBateria Pon_Funcion_Bateria(TFuncionBateria funcion) { return Funcion_Bateria.exchange(funcion); }

// An installed function takes precedence over the platform's status. A line status of 255 means
// unknown and returns false with en_red untouched, so callers must test the result first.
bool Estado_Bateria(bool& en_red) {
  if (TFuncionBateria f = Funcion_Bateria.load()) return f(en_red);
  plat::PowerStatus estado;
  if (!Estado_Energia(estado, true) || estado.ac_line_status == 255) return false;
  en_red = estado.ac_line_status == 1;
  return true;
}

TAhorroPantalla::~TAhorroPantalla() {
  if (uintptr_t r = requisito_luz.exchange(0)) plat::display_power().release_power_requirement(r);
}

void TAhorroPantalla::Luz_Fondo(bool encender) {
  if (encender) {
    if (requisito_luz.load()) return;
    const uintptr_t r = plat::display_power().set_power_requirement(u"BKL1:", plat::kPowerD0);
    uintptr_t nada = 0;
    // Two threads can both pass the check above and each obtain a requirement. Only one is stored;
    // the other is released here so that it does not leak.
    if (r && !requisito_luz.compare_exchange_strong(nada, r)) plat::display_power().release_power_requirement(r);
  } else if (uintptr_t r = requisito_luz.exchange(0)) {
    plat::display_power().release_power_requirement(r);
  }
}

bool TAhorroPantalla::Soporta() {
  if (escape_no_soportado.load()) return false;
  uint8_t pregunta[4];
  escribe32(pregunta, plat::kSetPowerManagement);
  if (plat::display_power().escape(plat::kQueryEscSupport, pregunta, sizeof pregunta, nullptr, 0) > 0) return true;
  // The exchange lets only the first refusal write the log line, even with two threads asking.
  if (!escape_no_soportado.exchange(true)) Registra_Global("ExtEscape error in Init. (QUERYESCSUPPORT) ");
  return false;
}

void TAhorroPantalla::Pon_Potencia(int estado) {
  uint8_t registro[12];
  escribe32(registro, 12);
  escribe32(registro + 4, 1);
  escribe32(registro + 8, static_cast<uint32_t>(estado));
  plat::display_power().escape(plat::kSetPowerManagement, registro, sizeof registro, nullptr, 0);
}

int TAhorroPantalla::Potencia_Driver() {
  if (!Soporta()) return -1;
  uint8_t registro[12] = {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  uint8_t respuesta[12] = {};
  if (plat::display_power().escape(plat::kGetPowerManagement, registro, sizeof registro, respuesta,
                                   sizeof respuesta) <= 0)
    return -1;
  return static_cast<int>(respuesta[8] | respuesta[9] << 8 | respuesta[10] << 16 | respuesta[11] << 24);
}

bool TAhorroPantalla::Encendida(bool preguntar) {
  if (!preguntar && !apagada.load()) return true;
  const int estado = Potencia_Driver();
  // When the driver cannot tell its state, the mark left by the last switch answers instead.
  if (estado < 0) return !apagada.load();
  const bool encendida = estado == plat::kDisplayOn;
  apagada = !encendida;
  return encendida;
}

void TAhorroPantalla::Enciende() {
  if (!Soporta()) return;
  Pon_Potencia(plat::kDisplayOn);
  apagada = false;
}

void TAhorroPantalla::Apaga() {
  if (!Soporta()) return;
  Pon_Potencia(plat::kDisplayOff);
  apagada = true;
}

bool TAhorroPantalla::Despierta() {
  if (Encendida(true)) return false;
  Enciende();
  return true;
}

bool TAhorroPantalla::Conmuta() {
  if (Encendida(true))
    Apaga();
  else
    Enciende();
  return Encendida(true);
}

bool TAhorroPantalla::Actividad() {
  ultima_actividad = plat::clock().tick_ms();
  // Set after the time stamp, so a check that sees this flag also finds a real time.
  hay_actividad = true;
  if (apagada.load() && !Encendida(true)) {
    Enciende();
    return true;
  }
  return false;
}

void TAhorroPantalla::Comprueba_Inactividad(uint32_t segundos) {
  if (!hay_actividad.load()) return;
  const uint32_t ahora = plat::clock().tick_ms();
  // The unsigned 32-bit difference survives the tick's wrap: from 0xFFFFFF00 to 0x00000100 gives
  // 0x200, or 512 ms. The limit is multiplied in 64 bits because 5,000,000 s would overflow 32
  // bits as milliseconds.
  const uint64_t desde = static_cast<uint32_t>(ahora - ultima_actividad.load());
  if (desde < uint64_t{segundos} * 1000) return;
  bool en_red = false;
  if (Estado_Bateria(en_red) && !en_red) {
    Apaga();
    ultima_actividad = ahora;
  } else {
    // Also reached when the battery status cannot be read, so an unknown supply never darkens the
    // display.
    Actividad();
  }
}
