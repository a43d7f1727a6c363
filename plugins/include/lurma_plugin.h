/* The plug-in interface of LurmaGPS: the C ABI shared by the program and the
 * plug-in libraries (LurmaPlugIn_*.so in the program folder).
 *
 * Plain C, 64-bit Linux (LP64): records are C structs in natural layout,
 * allocated by the caller, and those that carry a size word hold sizeof the
 * record there. Pointers are native pointers; words that the host only
 * passes through are intptr_t. Integers are 32-bit, results are 32-bit
 * integers where 0 means failure and any other value success, unless an
 * entry says otherwise.
 *
 * Texts: paths cross as native UTF-8 paths ('/' separators); every other text
 * is zero-terminated 8-bit text in the host's code page. A text a plug-in
 * returns as a result is copied by the host at once; a text handed through a
 * TTextoPlugIn is copied during the call. A plug-in keeps no pointer to a
 * record or callback object after the call returns, except the raster
 * handle, which lives from LurmaPlugIn_Abre_Raster to LurmaPlugIn_Cierra_Raster.
 *
 * Host callbacks never let an exception out. Plug-ins are built with hidden
 * visibility and export only the entries below (LURMA_PLUGIN_EXPORT).
 *
 * Calling order: LurmaPlugIn_Version, LurmaPlugIn_VersionStr,
 * LurmaPlugIn_VersionPriv, LurmaPlugIn_SetTempFolder, LurmaPlugIn_Init,
 * LurmaPlugIn_GetTipoArchivos (each when present), then work calls in the
 * caller's thread, then LurmaPlugIn_Close before the library is freed.
 *
 * File-type declaration (LurmaPlugIn_GetTipoArchivos): triples of code,
 * description and extension (without the dot), each field followed by "|".
 * Kind = code % 1000; a code whose code / 1000 is 1 is marked. Kinds: 1
 * raster (needs Abre_Raster, Abre_Zona, Cierra_Raster), 2 calibration, 3 DEM,
 * 6 vector map, 7 and 10 listed only, 8 track, 9 waypoints.
 */
#ifndef LURMA_PLUGIN_H
#define LURMA_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version LurmaPlugIn_Version must answer. */
#define LURMA_PLUGIN_VERSION 4

#if defined(__GNUC__)
#define LURMA_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define LURMA_PLUGIN_EXPORT
#endif

/* ---- callback objects */

/* How a plug-in hands a text to the host: it calls funcion(object, text);
 * the host replaces the receiving text with it (null empties it). It may be
 * called any number of times; the last text counts. */
typedef struct TTextoPlugIn TTextoPlugIn;
typedef void (*TFuncionTextoPlugIn)(TTextoPlugIn* objeto, const char* texto);
struct TTextoPlugIn {
  TFuncionTextoPlugIn funcion;
  void* datos_host; /* the receiving host string; not touched by the plug-in */
};

/* Progress and cancel: the object points to a table of four functions, each
 * called with the object itself. */
typedef struct TMonitorProcessPlugIn TMonitorProcessPlugIn;
typedef struct TTablaMonitorPlugIn {
  void (*Inicia)(TMonitorProcessPlugIn* monitor, int32_t total); /* count starts at 0 of total */
  void (*Avanza)(TMonitorProcessPlugIn* monitor, int32_t paso);  /* adds the step */
  void (*Ninguna)(TMonitorProcessPlugIn* monitor);               /* no effect */
  int32_t (*Cancelado)(TMonitorProcessPlugIn* monitor);          /* nonzero: stop and fail */
} TTablaMonitorPlugIn;
struct TMonitorProcessPlugIn {
  const TTablaMonitorPlugIn* tabla;
};

/* ---- raster maps */

/* One open raster map, owned by the raster viewer and passed to every raster
 * entry. */
typedef struct TDatosRasterPlugIn TDatosRasterPlugIn;
typedef intptr_t (*TFuncionDescargaPlugIn)(TDatosRasterPlugIn* raster, intptr_t a, intptr_t b);
struct TDatosRasterPlugIn {
  int32_t tamanyo;       /* viewer: sizeof(TDatosRasterPlugIn) */
  int32_t reservado0;    /* viewer: 0 */
  int32_t ancho;         /* plug-in, in Abre_Raster: width in pixels */
  int32_t alto;          /* plug-in, in Abre_Raster: height in pixels */
  union {
    int32_t reservado1;  /* not read by the host */
    uint8_t manejable;   /* plug-in, in Abre_Raster: nonzero when the image is small
                            enough for the viewer to read it whole in one zone */
  };
  int32_t indice_plugin; /* host: serving plug-in's index in the list; -1 while none */
  int32_t bits_pixel;    /* plug-in, in Abre_Raster (the viewer sets 0 before) */
  TTextoPlugIn* opciones; /* host, during Abre_Raster only: receives the options text */
  int32_t* localizacion;  /* host, during GetLocalizacion only: an integer holding 10 */
  void* servicio_descarga; /* viewer: its download service, a TServicioDescargaPlugIn */
  void* lista_plugins;     /* host data: the plug-in list */
  TFuncionDescargaPlugIn descarga; /* host: forwards a and b to the list's download hook */
  intptr_t palabra;        /* the word the viewer handed to the host's open, passed through */
};

/* The raster viewer's download service, reached through the raster handle
 * while it is open: the plug-in calls funcion(contexto, request) from any
 * thread; the answer is nonzero on success. */
typedef struct TPeticionDescargaPlugIn TPeticionDescargaPlugIn;
typedef int32_t (*TFuncionServicioDescarga)(void* contexto, TPeticionDescargaPlugIn* peticion);
typedef struct TServicioDescargaPlugIn {
  int32_t tamanyo;                 /* viewer: sizeof(TServicioDescargaPlugIn) */
  TFuncionServicioDescarga funcion; /* viewer */
  void* contexto;                  /* viewer: handed back as the first argument */
} TServicioDescargaPlugIn;

/* Sizes of the text fields of a download request. */
#define LURMA_PLUGIN_DESCARGA_TEXTO 100
/* At most this many bytes of each answer text, and of the error text, are
 * copied into the fields (then a terminating zero). */
#define LURMA_PLUGIN_DESCARGA_MAX_TEXTO 98
#define LURMA_PLUGIN_DESCARGA_MAX_ERROR 90

/* One download, allocated by the plug-in. Mode 0 fetches the URL into the
 * buffer: at most buffer_tamanyo bytes, then a zero (the buffer holds
 * buffer_tamanyo + 1 bytes). Any other mode writes the body to the file
 * (native UTF-8 path, replaced only when the whole body arrived) and fills
 * texto1 with the file name the server suggests and texto2 with the content
 * type. A failure fills error. A record whose size word is below
 * sizeof(TPeticionDescargaPlugIn) is refused (answer 0, nothing written). */
struct TPeticionDescargaPlugIn {
  int32_t tamanyo;  /* plug-in: sizeof(TPeticionDescargaPlugIn) */
  int32_t modo;     /* 0 into the buffer, otherwise into the file */
  const char* url;
  /* The progress object of the zone call under way (its monitor follows the
   * download and may cancel it); null, or any other object, for none. */
  TMonitorProcessPlugIn* progreso;
  const char* fichero;      /* mode other than 0 */
  char* buffer;             /* mode 0 */
  int32_t buffer_tamanyo;   /* mode 0 */
  char texto1[LURMA_PLUGIN_DESCARGA_TEXTO]; /* host, mode other than 0 */
  char texto2[LURMA_PLUGIN_DESCARGA_TEXTO]; /* host, mode other than 0 */
  char error[LURMA_PLUGIN_DESCARGA_TEXTO];  /* host, on failure */
};

/* One zone call: the plug-in fills 24..48 and calls crea, which makes the
 * destination bitmap and fills pixeles and bytes_linea; or it names a picture
 * file in fichero instead. */
typedef struct TZonaRasterPlugIn TZonaRasterPlugIn;
struct TZonaRasterPlugIn {
  int32_t tamanyo;  /* host: sizeof(TZonaRasterPlugIn) */
  void* bitmap;     /* host data: the destination bitmap */
  int32_t (*crea)(TZonaRasterPlugIn* zona); /* host: nonzero on success */
  int32_t ancho;      /* plug-in, before crea: width in pixels */
  int32_t alto;       /* plug-in: height (negative: top-down rows); in a file answer
                         -1 asks for top-down rows of the loaded picture */
  int32_t bits_pixel; /* plug-in, before crea: 1, 2, 4, 8, 16, 24 or 32 */
  int32_t num_colores; /* palette colours for 8 bits or fewer (0: 2^bits, at most 256);
                          crea stores 565 here for a 16-bit bitmap */
  const uint32_t* paleta; /* plug-in: colours with blue in the low byte; null: grey ramp */
  void* pixeles;      /* host, in crea: the pixel rows; null when crea failed */
  float escala;       /* plug-in: scale of the zone, -1 initially */
  int32_t bytes_linea; /* host, in crea: bytes per pixel row */
  char fichero[512];  /* plug-in: a picture file delivered instead of pixels (native
                         UTF-8 path inside the temporary folder); empty initially */
  int32_t reservado;  /* host: 0 */
};

/* ---- point reading (tracks and waypoints) */

typedef struct TCabeceraPlugIn {
  int32_t reservado0;
  int32_t reservado1;
  int32_t num_puntos; /* announced points; above 0 lets the track reserve room */
  int32_t reservado3;
  int32_t reservado4;
  const char* nombre_corto; /* the track's short name */
  const char* descripcion;  /* the track's description */
  const void* reservado7;
  const void* reservado8;
  const char* despegue; /* the track's take-off site */
} TCabeceraPlugIn;

/* Positions in WGS 84 degrees. */
typedef struct TPuntoPlugIn {
  int32_t reservado;
  double longitud;
  double latitud;
  double altitud;         /* GPS altitude of a track point, altitude of a waypoint (m) */
  double altitud_presion; /* tracks (m) */
  double tiempo;          /* tracks: seconds since 1970-01-01 00:00 UTC */
  const char* nombre;     /* waypoints */
  const char* comentario; /* waypoints */
  const char* simbolo;    /* waypoints: symbol name */
} TPuntoPlugIn;

/* Built by the host's track and waypoint readers: the plug-in calls punto
 * once per point in file order; nonzero when the point was taken. */
typedef struct TLecturaPlugIn TLecturaPlugIn;
struct TLecturaPlugIn {
  int32_t tamanyo; /* sizeof(TLecturaPlugIn) */
  void* contexto;  /* host data: the document being filled */
  int32_t (*punto)(TLecturaPlugIn* lectura, const TCabeceraPlugIn* cabecera, const TPuntoPlugIn* punto);
  intptr_t reservado0; /* 0 */
  intptr_t reservado1; /* 0 */
};

/* ---- elevation models */

/* A block from reserva stored in datos belongs to the host from then on. */
typedef struct TDatosDEMPlugIn {
  TTextoPlugIn* cabecera; /* the DEM header text */
  TTextoPlugIn* segundo;  /* a second DEM text for the caller */
  void* datos;            /* out: the elevation data block; null initially */
  void* (*reserva)(size_t bytes);
  TTextoPlugIn textos[2]; /* host data: the two callback objects */
} TDatosDEMPlugIn;

/* The int32 word of the caller's download record that the host sets to the
 * number of the map to download. */
#define LURMA_PLUGIN_DESCARGA_NUMERO_MAPA 60

/* ---- entries, looked up by these names */

typedef int32_t (*TLurmaPlugIn_Version)(void);
typedef const char* (*TLurmaPlugIn_VersionStr)(void);
typedef int32_t (*TLurmaPlugIn_VersionPriv)(void);
typedef void (*TLurmaPlugIn_SetTempFolder)(const char* carpeta);
typedef int32_t (*TLurmaPlugIn_Init)(int32_t* palabra);
typedef void (*TLurmaPlugIn_Close)(void);
typedef const char* (*TLurmaPlugIn_GetTipoArchivos)(void);
typedef int32_t (*TLurmaPlugIn_Abre_Raster)(const char* ruta, TDatosRasterPlugIn* raster, TTextoPlugIn* error);
/* 0 failure, 1 success, 2 empty zone (the host paints it), other values failure. */
typedef int32_t (*TLurmaPlugIn_Abre_Zona)(TDatosRasterPlugIn* raster, int32_t izquierda, int32_t derecha,
                                          int32_t arriba, int32_t abajo, int32_t* ancho, int32_t* alto,
                                          TZonaRasterPlugIn* zona, TTextoPlugIn* error,
                                          TMonitorProcessPlugIn* progreso);
typedef void (*TLurmaPlugIn_Cierra_Raster)(TDatosRasterPlugIn* raster);
typedef int32_t (*TLurmaPlugIn_GetLocalizacion)(TDatosRasterPlugIn* raster, double x, double y, intptr_t a,
                                                intptr_t b, char* respuesta, int32_t tamanyo,
                                                TTextoPlugIn* error);
typedef int32_t (*TLurmaPlugIn_CalculaRuta)(TDatosRasterPlugIn* raster, double x1, double y1, double x2,
                                            double y2, TTextoPlugIn* resultado, TTextoPlugIn* error);
typedef int32_t (*TLurmaPlugIn_Lee_Calibracion)(const char* ruta, TTextoPlugIn* texto, TTextoPlugIn* error);
typedef int32_t (*TLurmaPlugIn_Lee_DEM)(const char* ruta, TDatosDEMPlugIn* dem, TTextoPlugIn* error,
                                        TMonitorProcessPlugIn* progreso, int32_t leer_datos);
typedef int32_t (*TLurmaPlugIn_Read_Track)(const char* ruta, TTextoPlugIn* texto, TTextoPlugIn* error);
typedef int32_t (*TLurmaPlugIn_Read_Track2)(const char* ruta, TLecturaPlugIn* lectura, TTextoPlugIn* error);
typedef int32_t (*TLurmaPlugIn_Read_Wpts)(const char* ruta, TTextoPlugIn* texto, TTextoPlugIn* error);
typedef int32_t (*TLurmaPlugIn_Read_Wpts2)(const char* ruta, TLecturaPlugIn* lectura, TTextoPlugIn* error);
typedef int32_t (*TLurmaPlugIn_Download_Map)(intptr_t a, void* registro, intptr_t b, TTextoPlugIn* resultado,
                                             TTextoPlugIn* error, TMonitorProcessPlugIn* progreso,
                                             TTextoPlugIn* resultado2);
/* Entries the host binds but never calls (vector maps, raster saving, GPS
 * access and others) are kept as plain function addresses; the records of
 * the vector-map entries are defined with the vector-map plug-in. */
typedef void (*TLurmaPlugIn_Generica)(void);

/* ---- layout checks: the ABI is fixed by these offsets */
#if defined(__cplusplus)
#define LURMA_PLUGIN_STATIC_ASSERT static_assert
#else
#define LURMA_PLUGIN_STATIC_ASSERT _Static_assert
#endif
#define LURMA_PLUGIN_OFFSET(tipo, campo, valor) \
  LURMA_PLUGIN_STATIC_ASSERT(offsetof(tipo, campo) == (valor), #tipo "." #campo)

LURMA_PLUGIN_STATIC_ASSERT(sizeof(void*) == 8 && sizeof(intptr_t) == 8, "the interface is LP64");
LURMA_PLUGIN_OFFSET(TTextoPlugIn, datos_host, 8);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TTextoPlugIn) == 16, "TTextoPlugIn");
LURMA_PLUGIN_OFFSET(TTablaMonitorPlugIn, Cancelado, 24);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TMonitorProcessPlugIn) == 8, "TMonitorProcessPlugIn");

LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, ancho, 8);
LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, alto, 12);
LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, indice_plugin, 20);
LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, bits_pixel, 24);
LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, opciones, 32);
LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, localizacion, 40);
LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, servicio_descarga, 48);
LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, lista_plugins, 56);
LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, descarga, 64);
LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, palabra, 72);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TDatosRasterPlugIn) == 80, "TDatosRasterPlugIn");

LURMA_PLUGIN_OFFSET(TDatosRasterPlugIn, manejable, 16);
LURMA_PLUGIN_OFFSET(TServicioDescargaPlugIn, funcion, 8);
LURMA_PLUGIN_OFFSET(TServicioDescargaPlugIn, contexto, 16);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TServicioDescargaPlugIn) == 24, "TServicioDescargaPlugIn");
LURMA_PLUGIN_OFFSET(TPeticionDescargaPlugIn, modo, 4);
LURMA_PLUGIN_OFFSET(TPeticionDescargaPlugIn, url, 8);
LURMA_PLUGIN_OFFSET(TPeticionDescargaPlugIn, progreso, 16);
LURMA_PLUGIN_OFFSET(TPeticionDescargaPlugIn, fichero, 24);
LURMA_PLUGIN_OFFSET(TPeticionDescargaPlugIn, buffer, 32);
LURMA_PLUGIN_OFFSET(TPeticionDescargaPlugIn, buffer_tamanyo, 40);
LURMA_PLUGIN_OFFSET(TPeticionDescargaPlugIn, texto1, 44);
LURMA_PLUGIN_OFFSET(TPeticionDescargaPlugIn, texto2, 144);
LURMA_PLUGIN_OFFSET(TPeticionDescargaPlugIn, error, 244);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TPeticionDescargaPlugIn) == 344, "TPeticionDescargaPlugIn");

LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, bitmap, 8);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, crea, 16);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, ancho, 24);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, alto, 28);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, bits_pixel, 32);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, num_colores, 36);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, paleta, 40);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, pixeles, 48);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, escala, 56);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, bytes_linea, 60);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, fichero, 64);
LURMA_PLUGIN_OFFSET(TZonaRasterPlugIn, reservado, 576);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TZonaRasterPlugIn) == 584, "TZonaRasterPlugIn");

LURMA_PLUGIN_OFFSET(TCabeceraPlugIn, num_puntos, 8);
LURMA_PLUGIN_OFFSET(TCabeceraPlugIn, nombre_corto, 24);
LURMA_PLUGIN_OFFSET(TCabeceraPlugIn, descripcion, 32);
LURMA_PLUGIN_OFFSET(TCabeceraPlugIn, despegue, 56);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TCabeceraPlugIn) == 64, "TCabeceraPlugIn");

LURMA_PLUGIN_OFFSET(TPuntoPlugIn, longitud, 8);
LURMA_PLUGIN_OFFSET(TPuntoPlugIn, latitud, 16);
LURMA_PLUGIN_OFFSET(TPuntoPlugIn, altitud, 24);
LURMA_PLUGIN_OFFSET(TPuntoPlugIn, altitud_presion, 32);
LURMA_PLUGIN_OFFSET(TPuntoPlugIn, tiempo, 40);
LURMA_PLUGIN_OFFSET(TPuntoPlugIn, nombre, 48);
LURMA_PLUGIN_OFFSET(TPuntoPlugIn, comentario, 56);
LURMA_PLUGIN_OFFSET(TPuntoPlugIn, simbolo, 64);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TPuntoPlugIn) == 72, "TPuntoPlugIn");

LURMA_PLUGIN_OFFSET(TLecturaPlugIn, contexto, 8);
LURMA_PLUGIN_OFFSET(TLecturaPlugIn, punto, 16);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TLecturaPlugIn) == 40, "TLecturaPlugIn");

LURMA_PLUGIN_OFFSET(TDatosDEMPlugIn, segundo, 8);
LURMA_PLUGIN_OFFSET(TDatosDEMPlugIn, datos, 16);
LURMA_PLUGIN_OFFSET(TDatosDEMPlugIn, reserva, 24);
LURMA_PLUGIN_OFFSET(TDatosDEMPlugIn, textos, 32);
LURMA_PLUGIN_STATIC_ASSERT(sizeof(TDatosDEMPlugIn) == 64, "TDatosDEMPlugIn");

#undef LURMA_PLUGIN_OFFSET
#undef LURMA_PLUGIN_STATIC_ASSERT

#ifdef __cplusplus
}
#endif

/* ==== Vector maps (begin) ===============================================
 * Records of the vector-map entries, as the MP plug-in implements them. The
 * 32-bit words of the original layout are fields in the same order (pointers
 * native); words that the host and the plug-in only pass or initialise are
 * the reservado and datos fields. */

#ifdef __cplusplus
extern "C" {
#endif

/* One open vector map; allocated and owned by the host. */
typedef struct TMapaVectorialPlugIn {
  int32_t tamanyo;       /* sizeof(TMapaVectorialPlugIn) */
  const char* carpeta;   /* folder of the plug-in library, a UTF-8 path */
  int32_t reservado8;
  int32_t reservado12;
  int32_t modo;          /* 1 = open for writing */
  int32_t estado20;      /* set to 0 by the plug-in when the map opens */
  int32_t reservado24;
  void* fichero;         /* the plug-in's open file; null when closed */
  int32_t estado32;      /* set to 2 by the plug-in when the map opens */
} TMapaVectorialPlugIn;

/* Description of a layer, a level or an object (plug-in to host). */
typedef struct TObjetoVectorialPlugIn {
  int32_t tamanyo;          /* sizeof(TObjetoVectorialPlugIn) */
  const char* descripcion;  /* layers; null when none */
  int32_t reservado8;
  int32_t color1;           /* layers, 0x00BBGGRR; -1 unset */
  int32_t color2;
  int32_t clase;            /* objects written: 0 polyline, 1 polygon, 3 point */
  int32_t id_capa;          /* type + kind * 1048576; -1 for levels */
  const char* nombre;       /* layer or level name, or the object's label */
  float ancho;              /* line width of layers; -1 for objects */
  int32_t reservado36;
  int32_t num_puntos;       /* points of the object's coordinate list */
  float escala_min;         /* levels */
  float escala_max;         /* levels; 0 = no upper limit */
  float reservado52;
  int32_t extra1;           /* layers: the layer table's extra values */
  int32_t extra2;
  int32_t nivel;            /* objects: level; levels: number + 1; layers: -1 */
  float reservado68;
  int32_t reservado72;
  int32_t reservado76;
  int32_t direccion;        /* direction flag */
  float elevacion;          /* point objects; -9999 unknown */
  float reservado88;
} TObjetoVectorialPlugIn;

/* One point of an object. */
typedef struct TPuntoVectorialPlugIn {
  int32_t tamanyo;   /* sizeof(TPuntoVectorialPlugIn) */
  double longitud;   /* degrees */
  double latitud;    /* degrees */
  double altitud;    /* metres */
  double reservado;  /* -1.0 */
} TPuntoVectorialPlugIn;

/* The host's callbacks for one map read; each receives this record first.
 * A null function is skipped. */
typedef struct TFuncionesMapaVectorial {
  int32_t version;  /* the host's interface version; new parts from 32 on */
  intptr_t datos4;  /* host data */
  intptr_t datos8;
  void (*anyade_capa)(struct TFuncionesMapaVectorial* host, const TObjetoVectorialPlugIn* capa);
  /* Answers the object's handle; negative: refused. */
  int32_t (*empieza_objeto)(struct TFuncionesMapaVectorial* host, const TObjetoVectorialPlugIn* objeto);
  void (*anyade_punto)(struct TFuncionesMapaVectorial* host, int32_t objeto,
                       const TPuntoVectorialPlugIn* punto, int32_t ultimo);
  intptr_t datos24;
  void (*nueva_parte)(struct TFuncionesMapaVectorial* host, int32_t objeto);
} TFuncionesMapaVectorial;

/* The initial values of a description record. */
static inline void LurmaPlugIn_Inicia_Objeto(TObjetoVectorialPlugIn* o) {
  o->tamanyo = (int32_t)sizeof(TObjetoVectorialPlugIn);
  o->descripcion = 0;
  o->reservado8 = 0;
  o->color1 = -1;
  o->color2 = -1;
  o->clase = 0;
  o->id_capa = 0;
  o->nombre = 0;
  o->ancho = 1.0f;
  o->reservado36 = 0;
  o->num_puntos = -1;
  o->escala_min = 0.0f;
  o->escala_max = 0.0f;
  o->reservado52 = -1.0f;
  o->extra1 = -1;
  o->extra2 = -1;
  o->nivel = -1;
  o->reservado68 = -1.0f;
  o->reservado72 = 1;
  o->reservado76 = 0;
  o->direccion = 0;
  o->elevacion = -9999.0f;
  o->reservado88 = -9999.0f;
}

static inline void LurmaPlugIn_Inicia_Punto(TPuntoVectorialPlugIn* p, double longitud, double latitud) {
  p->tamanyo = (int32_t)sizeof(TPuntoVectorialPlugIn);
  p->longitud = longitud;
  p->latitud = latitud;
  p->altitud = 0.0;
  p->reservado = -1.0;
}

/* The vector-map entries. */
typedef int32_t (*TLurmaPlugIn_Open_Vector_Map)(const char* ruta, TMapaVectorialPlugIn* mapa,
                                                TTextoPlugIn* error);
typedef int32_t (*TLurmaPlugIn_Close_Vector_Map)(TMapaVectorialPlugIn* mapa);
typedef int32_t (*TLurmaPlugIn_Read_Vector_Map3)(TMapaVectorialPlugIn* mapa, TFuncionesMapaVectorial* host,
                                                 TTextoPlugIn* error, TMonitorProcessPlugIn* progreso);
typedef int32_t (*TLurmaPlugIn_Add_Layer)(TMapaVectorialPlugIn* mapa, const TObjetoVectorialPlugIn* capa);
typedef int32_t (*TLurmaPlugIn_Add_Poliline_Vector_Map)(TMapaVectorialPlugIn* mapa,
                                                        const TObjetoVectorialPlugIn* objeto, int32_t n,
                                                        const TPuntoVectorialPlugIn* puntos);

#ifdef __cplusplus
}
#define LURMA_VECTOR_ASSERT static_assert
#else
#define LURMA_VECTOR_ASSERT _Static_assert
#endif
LURMA_VECTOR_ASSERT(offsetof(TMapaVectorialPlugIn, carpeta) == 8, "map handle layout");
LURMA_VECTOR_ASSERT(offsetof(TMapaVectorialPlugIn, modo) == 24, "map handle layout");
LURMA_VECTOR_ASSERT(offsetof(TMapaVectorialPlugIn, fichero) == 40, "map handle layout");
LURMA_VECTOR_ASSERT(sizeof(TMapaVectorialPlugIn) == 56, "map handle layout");
LURMA_VECTOR_ASSERT(offsetof(TObjetoVectorialPlugIn, id_capa) == 32, "description layout");
LURMA_VECTOR_ASSERT(offsetof(TObjetoVectorialPlugIn, nombre) == 40, "description layout");
LURMA_VECTOR_ASSERT(offsetof(TObjetoVectorialPlugIn, elevacion) == 100, "description layout");
LURMA_VECTOR_ASSERT(sizeof(TObjetoVectorialPlugIn) == 112, "description layout");
LURMA_VECTOR_ASSERT(offsetof(TPuntoVectorialPlugIn, longitud) == 8, "point layout");
LURMA_VECTOR_ASSERT(sizeof(TPuntoVectorialPlugIn) == 40, "point layout");
LURMA_VECTOR_ASSERT(offsetof(TFuncionesMapaVectorial, anyade_capa) == 24, "callback layout");
LURMA_VECTOR_ASSERT(offsetof(TFuncionesMapaVectorial, nueva_parte) == 56, "callback layout");
#undef LURMA_VECTOR_ASSERT

/* ==== Vector maps (end) ================================================= */

#endif /* LURMA_PLUGIN_H */
