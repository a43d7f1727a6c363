// The field ids of maps (ids 801 to 843 of the field catalogue,
// elements/Catalogo_Campos.h) and of the map catalogue (2101): what a map,
// its vector layer and the set of loaded maps answer and take. List forms,
// the map properties, settings and files hold the numbers, so a value never
// changes. Each line gives the field's label (or what it holds when it has
// none).
#pragma once
#include <cstdint>

constexpr int32_t CAMPOMAP_Ruta = 801;                  // Map: its path
constexpr int32_t CAMPOMAP_Nombre = 802;                // Map: the name shown
constexpr int32_t CAMPOMAP_Escala = 805;                // Scale: metres a pixel
constexpr int32_t CAMPOMAP_Activo = 806;                // Active
constexpr int32_t CAMPOMAP_Memoria = 807;               // Memory used
constexpr int32_t CAMPOMAP_Estado_Thread = 808;         // Thread status
constexpr int32_t CAMPOMAP_Zoom_Actual = 809;           // Actual Zoom
constexpr int32_t CAMPOMAP_Imagen = 810;                // Image
constexpr int32_t CAMPOMAP_Tipo = 811;                  // Map type
constexpr int32_t CAMPOMAP_Proyeccion = 812;            // Projection
constexpr int32_t CAMPOMAP_Tamanyo_Pixeles = 813;       // Size (pixels)
constexpr int32_t CAMPOMAP_Bits_Pixel = 814;            // Bits per pixel
constexpr int32_t CAMPOMAP_Tamanyo_Metros = 815;        // Size (m)
constexpr int32_t CAMPOMAP_Datum = 816;                 // Datum
constexpr int32_t CAMPOMAP_Puntos_Calibracion = 817;    // Calibration points
constexpr int32_t CAMPOMAP_Vectorial_Transparente = 818;  // VECT Transparente
constexpr int32_t CAMPOMAP_Dibuja_Etiquetas = 819;      // Draw labels
constexpr int32_t CAMPOMAP_Carta_Registrada = 820;      // Carta Registrada a
constexpr int32_t CAMPOMAP_Objetos = 821;               // Objects
constexpr int32_t CAMPOMAP_Puntos = 822;                // Points
constexpr int32_t CAMPOMAP_Memoria_RMAP_LDEM = 823;     // Memory used for RMAP and LDEM
constexpr int32_t CAMPOMAP_Memoria_Cache = 824;         // Map's cache Memory
constexpr int32_t CAMPOMAP_Orientacion_Y = 825;         // Y up or down of the image
constexpr int32_t CAMPOMAP_Carpeta = 826;               // Map Folder
constexpr int32_t CAMPOMAP_Color_Transparente = 827;    // Transparent colour
constexpr int32_t CAMPOMAP_Tiempo_Recarga = 828;        // Reload time
constexpr int32_t CAMPOMAP_Memoria_ECW = 829;           // Max Memory for ECW driver
constexpr int32_t CAMPOMAP_Tolerancia = 830;            // Tolerance of the transparent colour
constexpr int32_t CAMPOMAP_Memoria_Lista = 831;         // Memory used for the map list
constexpr int32_t CAMPOMAP_Limite_Cache = 832;          // Map cache limit
constexpr int32_t CAMPOMAP_Zoom_Minimo = 833;           // Minimum zoom
constexpr int32_t CAMPOMAP_Zoom_Maximo = 834;           // Maximum zoom
constexpr int32_t CAMPOMAP_Lineas_Suaves = 835;         // Smooth lines
constexpr int32_t CAMPOMAP_Rotacion = 836;              // Rotation
constexpr int32_t CAMPOMAP_Memoria_Cache_MPVF = 838;    // MPVF Map's cache Memory
constexpr int32_t CAMPOMAP_zip_icons = 842;             // The vector map's symbol archive
constexpr int32_t CAMPOMAP_Proyeccion_Vista = 843;      // Proyeccion Display: the view's projection

// Of the map catalogue.
constexpr int32_t CAMPOMAP_Mapas_Cargados = 2101;       // Loaded maps
