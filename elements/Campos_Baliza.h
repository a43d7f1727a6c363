// The field ids of waypoints (ids 701 to 724 of the field catalogue,
// elements/Catalogo_Campos.h, and the radius 1401): what a waypoint answers
// and takes for itself. List forms, the waypoint editor, settings and files
// hold the numbers, so a value never changes. Each line gives the field's
// label (or what it holds when it has none).
#pragma once
#include <cstdint>

constexpr int32_t CAMPOBAL_Nombre = 701;                // Name
constexpr int32_t CAMPOBAL_Comentario = 702;            // Comment
constexpr int32_t CAMPOBAL_Simbolo = 703;               // #: the waypoint's symbol
constexpr int32_t CAMPOBAL_Nombre_Simbolo = 704;        // Icon Name
constexpr int32_t CAMPOBAL_Posicion = 705;              // Position
constexpr int32_t CAMPOBAL_Escala_Maxima = 706;         // Maximum scale
constexpr int32_t CAMPOBAL_Altitud = 707;               // Altitude
constexpr int32_t CAMPOBAL_Color_Texto = 708;           // Text colour
constexpr int32_t CAMPOBAL_Color_Fondo = 709;           // Background colour
constexpr int32_t CAMPOBAL_Transparente = 710;          // Transparent
constexpr int32_t CAMPOBAL_Posicion_Texto = 711;        // Label position
constexpr int32_t CAMPOBAL_Modo_Presentacion = 712;     // Viewing mode
constexpr int32_t CAMPOBAL_Distancia = 713;             // Distance
constexpr int32_t CAMPOBAL_Longitud = 714;              // LON
constexpr int32_t CAMPOBAL_Latitud = 715;               // LAT
constexpr int32_t CAMPOBAL_Fuente = 716;                // Font
constexpr int32_t CAMPOBAL_Ficheros_Enlazados = 717;    // Linked files
constexpr int32_t CAMPOBAL_Muestra_Nombre = 718;        // Show name
constexpr int32_t CAMPOBAL_Muestra_Comentario = 719;    // Show comment
constexpr int32_t CAMPOBAL_Muestra_Altitud = 720;       // Show altitude
constexpr int32_t CAMPOBAL_Muestra_Simbolo = 721;       // Show symbol
constexpr int32_t CAMPOBAL_Enlace = 722;                // Link
constexpr int32_t CAMPOBAL_Muestra_Enlace = 723;        // View URL
constexpr int32_t CAMPOBAL_Muestra_Radio = 724;         // Draw Radius
constexpr int32_t CAMPOBAL_Radio = 1401;                // Radius

// Of a waypoint file or a route.
constexpr int32_t CAMPOBAL_Numero_Balizas = 1803;       // Number of waypoints
