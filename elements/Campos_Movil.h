// The field ids of a moving object beyond its flight values (those are in
// elements/Campos_Vuelo.h): the navigation of the moving map, the fleet, the
// other devices of the fleet and the instruments a fix may carry. Data
// panels, list forms and live-tracking field commands hold the numbers, so a
// value never changes. Each line gives the field's label (or what it holds
// when it has none).
#pragma once
#include <cstdint>

// Navigation in the moving map.
constexpr int32_t CAMPOPV_Distancia_Siguiente = 300;     // Distance to next
constexpr int32_t CAMPOPV_Distancia_Final = 301;         // Distance to end
constexpr int32_t CAMPOPV_Tiempo_Siguiente = 302;        // Time to next
constexpr int32_t CAMPOPV_Tiempo_Final = 303;            // Time to end
constexpr int32_t CAMPOPV_Llegada_Siguiente = 304;       // Arrival at next
constexpr int32_t CAMPOPV_Llegada_Final = 305;           // Arrival at end
constexpr int32_t CAMPOPV_Velocidad_Media = 306;         // Mean speed
constexpr int32_t CAMPOPV_Rumbo_Siguiente = 307;         // Bearing to next
constexpr int32_t CAMPOPV_Baliza_Siguiente = 308;        // Next waypoint: its name
constexpr int32_t CAMPOPV_Distancia_Hecha = 309;         // Dist Made: distance along
constexpr int32_t CAMPOPV_Posicion_Ruta = 310;           // Posicion Ruta DEBUG: route progress
constexpr int32_t CAMPOPV_Porcentaje_Ruta = 311;         // Porcentaje Ruta
constexpr int32_t CAMPOPV_Altura_Sobre_Siguiente = 312;  // Height over next
constexpr int32_t CAMPOPV_Giro_Siguiente = 313;          // Turn to next
constexpr int32_t CAMPOPV_Icono_Siguiente = 314;         // Next Wpt Icon
constexpr int32_t CAMPOPV_Planeo_Siguiente = 315;        // Glide to next
constexpr int32_t CAMPOPV_Planeo_Final = 316;            // Glide to end
constexpr int32_t CAMPOPV_Fuera_Ruta = 317;              // Off route
constexpr int32_t CAMPOPV_Comentario_Siguiente = 318;    // Comment of the target waypoint
constexpr int32_t CAMPOPV_Estado_GPS = 330;              // GPS stat: the connection state
constexpr int32_t CAMPOPV_Icono = 331;                   // #: the icon
constexpr int32_t CAMPOPV_Icon_Big = 332;                // The big icon
constexpr int32_t CAMPOPV_Rumbo_Magnetico = 334;         // Magnetic Bearing
constexpr int32_t CAMPOPV_Odometro_Total_B = 335;        // Total B: trip meter B
constexpr int32_t CAMPOPV_Ultimo_Navegacion = 399;       // The last id of the navigation range (from 300)

// The fleet and its moving objects.
constexpr int32_t CAMPOFLOTA_Tiempo_Sin_Paquetes = 601;  // Time without paquets (global)
constexpr int32_t CAMPOFLOTA_Movil_Seleccionado = 602;   // Selected Moving
constexpr int32_t CAMPOFLOTA_Id = 605;                   // Id: the name
constexpr int32_t CAMPOFLOTA_Mensaje_APRS = 606;         // APRS Message: the label
constexpr int32_t CAMPOFLOTA_Edad = 607;                 // Age of the last point
constexpr int32_t CAMPOFLOTA_Hora_UTC = 608;             // Time (UTC) of the last point
constexpr int32_t CAMPOFLOTA_Hora_Local = 609;           // Local time of the last point
constexpr int32_t CAMPOFLOTA_Canal = 611;                // Canal: the channel
constexpr int32_t CAMPOFLOTA_Flota = 612;                // Flota: the fleet

// Other devices of the fleet.
constexpr int32_t CAMPOMOVIL_Icono = 903;        // #: the icon file
constexpr int32_t CAMPOMOVIL_Apodo = 904;        // Nickname
constexpr int32_t CAMPOMOVIL_Matricula = 905;    // Matricula: the registration
constexpr int32_t CAMPOMOVIL_Color_Track = 906;  // Track colour
constexpr int32_t CAMPOMOVIL_Email = 907;        // Email

// Instruments a fix may carry.
constexpr int32_t CAMPOMOVIL_Velocidad_Agua = 2601;               // Water speed
constexpr int32_t CAMPOMOVIL_Temperatura_Agua = 2602;             // Water temperature
constexpr int32_t CAMPOMOVIL_Profundidad = 2603;                  // Depth
constexpr int32_t CAMPOMOVIL_Velocidad_Viento_Relativo = 2604;    // Relative wind speed
constexpr int32_t CAMPOMOVIL_Angulo_Viento_Relativo = 2605;       // Relative wind angle against the icon's heading
constexpr int32_t CAMPOMOVIL_Campo_2606 = 2606;                   // No value yet (3333)
constexpr int32_t CAMPOMOVIL_Campo_2607 = 2607;                   // No value yet (3333)
constexpr int32_t CAMPOMOVIL_Campo_2608 = 2608;                   // No value yet (3333)
constexpr int32_t CAMPOMOVIL_Rumbo_Brujula = 2609;                // Compass heading
constexpr int32_t CAMPOMOVIL_Angulo_Viento_Relativo_Fijo = 2610;  // Relative wind angle
constexpr int32_t CAMPOMOVIL_Direccion_Viento = 2611;             // Wind direction
