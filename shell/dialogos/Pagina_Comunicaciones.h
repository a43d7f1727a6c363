// The communications page (template 123): the port, protocol and speed of
// one port profile (the page parameter: 0, or 1 for the second GPS), the
// second-GPS switch, automatic detection, a connection test and the port
// settings dialog (template 158).
#pragma once
#include <cstdint>
#include <functional>

#include "base/core/DString.h"
#include "platform/windows/windows.h"

constexpr int32_t ID_COM_PUERTOS = 1017, ID_COM_PROTOCOLOS = 1018, ID_COM_VELOCIDADES = 1019;
constexpr int32_t ID_COM_ETQ_PUERTO = 1034, ID_COM_ETQ_PROTOCOLO = 1036, ID_COM_ETQ_VELOCIDAD = 1037;
constexpr int32_t ID_COM_AVANZADO = 1113, ID_COM_DETECTA = 1148, ID_COM_SEGUNDO = 1141, ID_COM_ABRE_SEGUNDO = 1146;
constexpr int32_t ID_COM_PRUEBA = 1167, ID_COM_DATUM = 1026;
// Template 158.
constexpr int32_t ID_PUERTO_DATUM = 1026, ID_PUERTO_ETQ_DATUM = 1025, ID_PUERTO_OPCION = 1111;
constexpr int32_t ID_PUERTO_RUMBO = 1128, ID_PUERTO_MOVING_MAP = 1114, ID_PUERTO_ETQ_ALTURA = 1110;

// Port numbers of the two special entries after the serial ports.
constexpr int32_t PUERTO_BUSQUEDA = -101, PUERTO_SIMULADO = -104;

intptr_t Proc_Pagina_Comunicaciones(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l);
// The port settings dialog for a port profile; its end code.
intptr_t Dialogo_Puerto_Avanzado(int perfil);

// The GPS operations the page starts (replaceable by tests): detection for
// a profile (true when found; the profile has been written; `texto` tells
// what was found or why not) and the connection test.
struct TOperacionesComunicaciones {
  std::function<bool(int32_t perfil, DString& texto)> Detecta;
  std::function<bool(int32_t perfil)> Prueba_Conexion;
};
extern TOperacionesComunicaciones Operaciones_Comunicaciones;
