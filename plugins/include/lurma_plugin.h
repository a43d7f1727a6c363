/* The C ABI between the program (or any host) and its plug-in libraries.
 *
 * Provisional common records: the host's version of this header replaces
 * everything above the vector-map section below. */
#ifndef LURMA_PLUGIN_H
#define LURMA_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A text handed from the plug-in to the host: f(object, text). */
typedef struct TTextoPlugIn {
  void (*Funcion)(struct TTextoPlugIn* objeto, const char* texto);
  intptr_t Datos; /* host data */
} TTextoPlugIn;

struct TMonitorProcessPlugIn;
typedef struct TFuncionesMonitorPlugIn {
  void (*Inicia)(struct TMonitorProcessPlugIn* monitor, int32_t total);
  void (*Avanza)(struct TMonitorProcessPlugIn* monitor, int32_t paso);
  void (*Reservada)(struct TMonitorProcessPlugIn* monitor);
  int32_t (*Cancelado)(struct TMonitorProcessPlugIn* monitor);
} TFuncionesMonitorPlugIn;

/* Progress and cancel object: its first word points to the four functions. */
typedef struct TMonitorProcessPlugIn {
  const TFuncionesMonitorPlugIn* Funciones;
} TMonitorProcessPlugIn;

#ifdef __cplusplus
}
#endif


/* ==== Vector maps (begin) ===============================================
 * Records of the vector-map entries, as the MP plug-in implements them. The
 * 32-bit words of the original layout are fields in the same order (pointers
 * native); words that the host and the plug-in only pass or initialise are
 * the Reservado and Datos fields. */

#ifdef __cplusplus
extern "C" {
#endif

/* One open vector map; allocated and owned by the host. */
typedef struct TMapaVectorialPlugIn {
  int32_t Tamanyo;       /* sizeof(TMapaVectorialPlugIn) */
  const char* Carpeta;   /* folder of the plug-in library, a UTF-8 path */
  int32_t Reservado8;
  int32_t Reservado12;
  int32_t Modo;          /* 1 = open for writing */
  int32_t Estado20;      /* set to 0 by the plug-in when the map opens */
  int32_t Reservado24;
  void* Fichero;         /* the plug-in's open file; null when closed */
  int32_t Estado32;      /* set to 2 by the plug-in when the map opens */
} TMapaVectorialPlugIn;

/* Description of a layer, a level or an object (plug-in to host). */
typedef struct TObjetoVectorialPlugIn {
  int32_t Tamanyo;          /* sizeof(TObjetoVectorialPlugIn) */
  const char* Descripcion;  /* layers; null when none */
  int32_t Reservado8;
  int32_t Color1;           /* layers, 0x00BBGGRR; -1 unset */
  int32_t Color2;
  int32_t Clase;            /* objects written: 0 polyline, 1 polygon, 3 point */
  int32_t Id_Capa;          /* type + kind * 1048576; -1 for levels */
  const char* Nombre;       /* layer or level name, or the object's label */
  float Ancho;              /* line width of layers; -1 for objects */
  int32_t Reservado36;
  int32_t Num_Puntos;       /* points of the object's coordinate list */
  float Escala_Min;         /* levels */
  float Escala_Max;         /* levels; 0 = no upper limit */
  float Reservado52;
  int32_t Extra1;           /* layers: the layer table's extra values */
  int32_t Extra2;
  int32_t Nivel;            /* objects: level; levels: number + 1; layers: -1 */
  float Reservado68;
  int32_t Reservado72;
  int32_t Reservado76;
  int32_t Direccion;        /* direction flag */
  float Elevacion;          /* point objects; -9999 unknown */
  float Reservado88;
} TObjetoVectorialPlugIn;

/* One point of an object. */
typedef struct TPuntoVectorialPlugIn {
  int32_t Tamanyo;   /* sizeof(TPuntoVectorialPlugIn) */
  double Longitud;   /* degrees */
  double Latitud;    /* degrees */
  double Altitud;    /* metres */
  double Reservado;  /* -1.0 */
} TPuntoVectorialPlugIn;

/* The host's callbacks for one map read; each receives this record first.
 * A null function is skipped. */
typedef struct TFuncionesMapaVectorial {
  int32_t Version;  /* the host's interface version; new parts from 32 on */
  intptr_t Datos4;  /* host data */
  intptr_t Datos8;
  void (*Anyade_Capa)(struct TFuncionesMapaVectorial* host, const TObjetoVectorialPlugIn* capa);
  /* Answers the object's handle; negative: refused. */
  int32_t (*Empieza_Objeto)(struct TFuncionesMapaVectorial* host, const TObjetoVectorialPlugIn* objeto);
  void (*Anyade_Punto)(struct TFuncionesMapaVectorial* host, int32_t objeto,
                       const TPuntoVectorialPlugIn* punto, int32_t ultimo);
  intptr_t Datos24;
  void (*Nueva_Parte)(struct TFuncionesMapaVectorial* host, int32_t objeto);
} TFuncionesMapaVectorial;

/* The initial values of a description record. */
static inline void LurmaPlugIn_Inicia_Objeto(TObjetoVectorialPlugIn* o) {
  o->Tamanyo = (int32_t)sizeof(TObjetoVectorialPlugIn);
  o->Descripcion = 0;
  o->Reservado8 = 0;
  o->Color1 = -1;
  o->Color2 = -1;
  o->Clase = 0;
  o->Id_Capa = 0;
  o->Nombre = 0;
  o->Ancho = 1.0f;
  o->Reservado36 = 0;
  o->Num_Puntos = -1;
  o->Escala_Min = 0.0f;
  o->Escala_Max = 0.0f;
  o->Reservado52 = -1.0f;
  o->Extra1 = -1;
  o->Extra2 = -1;
  o->Nivel = -1;
  o->Reservado68 = -1.0f;
  o->Reservado72 = 1;
  o->Reservado76 = 0;
  o->Direccion = 0;
  o->Elevacion = -9999.0f;
  o->Reservado88 = -9999.0f;
}

static inline void LurmaPlugIn_Inicia_Punto(TPuntoVectorialPlugIn* p, double longitud, double latitud) {
  p->Tamanyo = (int32_t)sizeof(TPuntoVectorialPlugIn);
  p->Longitud = longitud;
  p->Latitud = latitud;
  p->Altitud = 0.0;
  p->Reservado = -1.0;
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
LURMA_VECTOR_ASSERT(offsetof(TMapaVectorialPlugIn, Carpeta) == 8, "map handle layout");
LURMA_VECTOR_ASSERT(offsetof(TMapaVectorialPlugIn, Modo) == 24, "map handle layout");
LURMA_VECTOR_ASSERT(offsetof(TMapaVectorialPlugIn, Fichero) == 40, "map handle layout");
LURMA_VECTOR_ASSERT(sizeof(TMapaVectorialPlugIn) == 56, "map handle layout");
LURMA_VECTOR_ASSERT(offsetof(TObjetoVectorialPlugIn, Id_Capa) == 32, "description layout");
LURMA_VECTOR_ASSERT(offsetof(TObjetoVectorialPlugIn, Nombre) == 40, "description layout");
LURMA_VECTOR_ASSERT(offsetof(TObjetoVectorialPlugIn, Elevacion) == 100, "description layout");
LURMA_VECTOR_ASSERT(sizeof(TObjetoVectorialPlugIn) == 112, "description layout");
LURMA_VECTOR_ASSERT(offsetof(TPuntoVectorialPlugIn, Longitud) == 8, "point layout");
LURMA_VECTOR_ASSERT(sizeof(TPuntoVectorialPlugIn) == 40, "point layout");
LURMA_VECTOR_ASSERT(offsetof(TFuncionesMapaVectorial, Anyade_Capa) == 24, "callback layout");
LURMA_VECTOR_ASSERT(offsetof(TFuncionesMapaVectorial, Nueva_Parte) == 56, "callback layout");
#undef LURMA_VECTOR_ASSERT

/* ==== Vector maps (end) ================================================= */

#endif /* LURMA_PLUGIN_H */
