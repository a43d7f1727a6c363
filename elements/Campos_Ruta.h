// The field ids of routes (ids 1201 to 1208 of the field catalogue,
// elements/Catalogo_Campos.h) and of their points (1301 to 1307): what a
// route answers and takes for itself and for each of its waypoints. List
// forms, graphs, settings and files hold the numbers, so a value never
// changes. Each line gives the field's label (or what it holds when it has
// none).
#pragma once
#include <cstdint>

// Values of the route.
constexpr int32_t CAMPORUTA_Ruta = 1201;            // Route: its file name
constexpr int32_t CAMPORUTA_Distancia = 1202;       // Distance
constexpr int32_t CAMPORUTA_Area = 1203;            // Area
constexpr int32_t CAMPORUTA_Color = 1204;           // Colour
constexpr int32_t CAMPORUTA_Ancho = 1205;           // Width
constexpr int32_t CAMPORUTA_Ancho_Metros = 1206;    // Width (m)
constexpr int32_t CAMPORUTA_fai_record = 1207;      // FAI mode of the route
constexpr int32_t CAMPORUTA_fai_distance = 1208;    // FAI distance: the task distance without the cylinders

// Values of a route point (a track answers the leg for its points too).
constexpr int32_t CAMPORUTA_Tramo = 1301;           // Leg: the length of the leg that ends at the point
constexpr int32_t CAMPORUTA_Distancia_Inicio = 1302;  // Distance from start
constexpr int32_t CAMPORUTA_Rumbo = 1303;           // Bearing of the leg that ends at the point
constexpr int32_t CAMPORUTA_Numero_Punto = 1304;    // WPT number
constexpr int32_t CAMPORUTA_Baliza = 1305;          // Waypoints: the point's waypoint name
constexpr int32_t CAMPORUTA_Velocidad = 1306;       // Speed
constexpr int32_t CAMPORUTA_Planeo = 1307;          // Glide ratio of the leg that ends at the point
