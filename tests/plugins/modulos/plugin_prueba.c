/* Test plug-ins of the host tests: one source, built as several modules that
 * differ by PRUEBA_VARIANTE (see tests/plugins/CMakeLists.txt):
 *   1 good: a marked PNG raster type and types of kinds 2, 3, 8, 9 and 4
 *   2 a second good one, PNG unmarked, waypoints "pwp2" given as points
 *                                          3 version 3
 *   4 no LurmaPlugIn_Init                  5 LurmaPlugIn_Init answers 0
 *   6 null declaration                     7 kind 1 without Cierra_Raster
 *   8 no LurmaPlugIn_Version               9 every work entry throws (C++)
 * LurmaPlugIn_Close appends the variant's name to "cerrados.txt" in the
 * temporary folder. What a zone call answers is chosen by its left edge. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plugins/include/lurma_plugin.h"

#ifndef PRUEBA_VARIANTE
#define PRUEBA_VARIANTE 1
#endif

#if defined(__cplusplus) && PRUEBA_VARIANTE == 9
#define LANZA() throw 7
#else
#define LANZA() ((void)0)
#endif

#ifdef __cplusplus
#define EXPORTA extern "C" LURMA_PLUGIN_EXPORT
#else
#define EXPORTA LURMA_PLUGIN_EXPORT
#endif

static char carpeta_temporal[4096];
static char ruta_raster[4096];

static void Texto(TTextoPlugIn* objeto, const char* texto) {
  if (objeto && objeto->funcion) objeto->funcion(objeto, texto);
}

static int Contiene(const char* texto, const char* parte) { return texto && strstr(texto, parte) != NULL; }

/* Copies a text into a buffer of n bytes, cut to fit and terminated. */
static void Copia(char* destino, size_t n, const char* texto) {
  size_t largo = texto ? strlen(texto) : 0;
  if (largo >= n) largo = n - 1;
  if (largo) memcpy(destino, texto, largo);
  destino[largo] = 0;
}

static void En_Temporal(char* destino, size_t n, const char* nombre) {
  snprintf(destino, n, "%s/%s", carpeta_temporal, nombre);
}

static void Escribe_Fichero(const char* ruta, const char* contenido) {
  FILE* f = fopen(ruta, "wb");
  if (!f) return;
  fputs(contenido, f);
  fclose(f);
}

#if PRUEBA_VARIANTE != 8
EXPORTA int32_t LurmaPlugIn_Version(void) { return PRUEBA_VARIANTE == 3 ? 3 : LURMA_PLUGIN_VERSION; }
#endif

EXPORTA const char* LurmaPlugIn_VersionStr(void) { return PRUEBA_VARIANTE == 2 ? NULL : "Test plug-in 1.0"; }
EXPORTA int32_t LurmaPlugIn_VersionPriv(void) { return 7; }

EXPORTA void LurmaPlugIn_SetTempFolder(const char* carpeta) {
  Copia(carpeta_temporal, sizeof carpeta_temporal, carpeta);
}

#if PRUEBA_VARIANTE != 4
EXPORTA int32_t LurmaPlugIn_Init(int32_t* palabra) {
  if (palabra) *palabra = 99;
  return PRUEBA_VARIANTE == 5 ? 0 : 1;
}
#endif

EXPORTA void LurmaPlugIn_Close(void) {
  char ruta[4200];
  if (!carpeta_temporal[0]) return;
  En_Temporal(ruta, sizeof ruta, "cerrados.txt");
  FILE* f = fopen(ruta, "ab");
  if (!f) return;
  fprintf(f, "%d\n", PRUEBA_VARIANTE);
  fclose(f);
}

EXPORTA const char* LurmaPlugIn_GetTipoArchivos(void) {
  switch (PRUEBA_VARIANTE) {
    case 2: return "1|Second PNG|png|8|Second tracks|ptrk|9|Second waypoints|pwp2|";
    case 6: return NULL;
    case 7: return "1|Raster without close|rsc|";
    case 9: return "1|Throwing raster|lnz|2|Throwing calibration|lnzc|3|Throwing DEM|lnzd|8|Throwing track|lnzt|9|Throwing waypoints|lnzw|";
    default:
      return "1001|PNG pictures|PNG|2|Test calibration|cal|3|Test DEM|dem|8|Test tracks|ptrk|"
             "9|Test waypoints|pwpt|4|Ignored kind|ign|";
  }
}

EXPORTA int32_t LurmaPlugIn_Abre_Raster(const char* ruta, TDatosRasterPlugIn* raster, TTextoPlugIn* error) {
  LANZA();
  Copia(ruta_raster, sizeof ruta_raster, ruta);
  if (Contiene(ruta, "falla")) {
    Texto(error, "cannot open the test raster");
    return 0;
  }
  raster->ancho = 1000;
  raster->alto = 800;
  raster->bits_pixel = 24;
  Texto(raster->opciones, "cache_it=1\r\ncache_dx=256\ncache_dy=256\r\n");
  if (Contiene(ruta, "avisa")) Texto(error, "opened with a warning");
  return PRUEBA_VARIANTE == 2 ? 2 : 1;
}

/* Zone answers by the left edge:
 *   0 pixels (4 x 3 at 24 bits, red)    2 empty zone      3 answer 3, scale 2.5
 *   4 an HTML page as the zone file     5 the raster file itself as the zone file
 *   6 "zona.bmp" of the temporary folder, top-down      7 failure with a text
 *   8 3 bits per pixel                  9 a 300-colour palette
 *  10 a file name of 512 characters without terminator
 *  11 progress: Inicia(10), Avanza(4), answer 1 when not cancelled */
EXPORTA int32_t LurmaPlugIn_Abre_Zona(TDatosRasterPlugIn* raster, int32_t izquierda, int32_t derecha,
                                      int32_t arriba, int32_t abajo, int32_t* ancho, int32_t* alto,
                                      TZonaRasterPlugIn* zona, TTextoPlugIn* error,
                                      TMonitorProcessPlugIn* progreso) {
  LANZA();
  (void)raster;
  (void)derecha;
  (void)arriba;
  (void)abajo;
  switch (izquierda) {
    case 0:
    case 8:
    case 9: {
      static uint32_t paleta[300];
      zona->ancho = 4;
      zona->alto = 3;
      zona->bits_pixel = izquierda == 8 ? 3 : izquierda == 9 ? 8 : 24;
      zona->num_colores = izquierda == 9 ? 300 : 0;
      zona->paleta = izquierda == 9 ? paleta : NULL;
      if (!zona->crea(zona) || !zona->pixeles) return 0;
      for (int y = 0; y < 3; ++y) {
        unsigned char* fila = (unsigned char*)zona->pixeles + y * zona->bytes_linea;
        for (int x = 0; x < 4; ++x) {
          fila[3 * x] = 0;
          fila[3 * x + 1] = 0;
          fila[3 * x + 2] = 255;
        }
      }
      *ancho = 4;
      *alto = 3;
      zona->escala = 1.5f;
      return 1;
    }
    case 2: return 2;
    case 3: zona->escala = 2.5f; return 3;
    case 4: {
      char ruta[4200];
      En_Temporal(ruta, sizeof ruta, "zona.png");
      Escribe_Fichero(ruta, "<HTML>\r\n<head>Service unavailable: the tile server is busy, try later</head></HTML>");
      Copia(zona->fichero, sizeof zona->fichero, ruta);
      return 1;
    }
    case 5: Copia(zona->fichero, sizeof zona->fichero, ruta_raster); return 1;
    case 6: {
      char ruta[4200];
      En_Temporal(ruta, sizeof ruta, "zona.bmp");
      Copia(zona->fichero, sizeof zona->fichero, ruta);
      zona->alto = -1;
      return 1;
    }
    case 7: Texto(error, "zone failed"); return 0;
    case 10: memset(zona->fichero, 'a', sizeof zona->fichero); return 1;
    case 11:
      progreso->tabla->Inicia(progreso, 10);
      progreso->tabla->Avanza(progreso, 4);
      progreso->tabla->Ninguna(progreso);
      return progreso->tabla->Cancelado(progreso) ? 0 : 1;
    default: return 0;
  }
}

#if PRUEBA_VARIANTE != 7
EXPORTA void LurmaPlugIn_Cierra_Raster(TDatosRasterPlugIn* raster) {
  LANZA();
  (void)raster;
}
#endif

EXPORTA int32_t LurmaPlugIn_GetLocalizacion(TDatosRasterPlugIn* raster, double x, double y, intptr_t a, intptr_t b,
                                            char* respuesta, int32_t tamanyo, TTextoPlugIn* error) {
  LANZA();
  (void)y;
  (void)a;
  (void)b;
  if (!raster->localizacion || *raster->localizacion != 10) return 0;
  if (x == 0) {
    Texto(error, "no address here");
    return 0;
  }
  if (x < 0) {
    memset(respuesta, 'x', (size_t)tamanyo); /* unterminated */
    return 1;
  }
  snprintf(respuesta, (size_t)tamanyo, "Calle Mayor 1");
  return 1;
}

EXPORTA int32_t LurmaPlugIn_CalculaRuta(TDatosRasterPlugIn* raster, double x1, double y1, double x2, double y2,
                                        TTextoPlugIn* resultado, TTextoPlugIn* error) {
  LANZA();
  (void)raster;
  (void)y1;
  (void)x2;
  (void)y2;
  if (x1 < 0) {
    Texto(error, "no route");
    return 0;
  }
  Texto(resultado, "route text");
  return 5;
}

EXPORTA int32_t LurmaPlugIn_Lee_Calibracion(const char* ruta, TTextoPlugIn* texto, TTextoPlugIn* error) {
  LANZA();
  (void)error;
  if (Contiene(ruta, "falla")) return 0;
  Texto(texto, "LurmaGPS MAP File\r\n");
  return 1;
}

EXPORTA int32_t LurmaPlugIn_Lee_DEM(const char* ruta, TDatosDEMPlugIn* dem, TTextoPlugIn* error,
                                    TMonitorProcessPlugIn* progreso, int32_t leer_datos) {
  LANZA();
  (void)progreso;
  if (Contiene(ruta, "terreno") || Contiene(ruta, "corto")) {
    /* A whole DEM; "corto" asks for more samples than the block holds. */
    Texto(dem->cabecera, Contiene(ruta, "corto") ? "BYTEORDER I\nNROWS 2\nNCOLS 3\nNBITS 16\n"
                                                 : "BYTEORDER I\nNROWS 2\nNCOLS 2\nNBITS 16\n"
                                                   "ULXMAP 431000\nULYMAP 4582000\nXDIM 30\nYDIM 30\n");
    Texto(dem->segundo, "Projection UTM\nZone 31\nDatum WGS84\n");
  } else {
    Texto(dem->cabecera, "ncols 2\r\nnrows 2\r\n");
    Texto(dem->segundo, "second");
  }
  if (leer_datos || Contiene(ruta, "bloque")) {
    short* datos = (short*)dem->reserva(4 * sizeof(short));
    if (!datos) return 0;
    datos[0] = 100;
    datos[1] = 200;
    datos[2] = 300;
    datos[3] = 400;
    dem->datos = datos;
  }
  if (Contiene(ruta, "falla")) {
    Texto(error, "DEM failed");
    return 0;
  }
  return 1;
}

static int32_t Entrega_Puntos(TLecturaPlugIn* lectura, int puntos_waypoint) {
  TCabeceraPlugIn cabecera;
  memset(&cabecera, 0, sizeof cabecera);
  cabecera.num_puntos = 3;
  cabecera.nombre_corto = "short";
  cabecera.descripcion = NULL;
  cabecera.despegue = "Site";
  static const double latitudes[3] = {40.0, 91.5, 41.0};
  int32_t tomados = 0;
  for (int i = 0; i < 3; ++i) {
    TPuntoPlugIn p;
    memset(&p, 0, sizeof p);
    p.longitud = -3.0 + i;
    p.latitud = latitudes[i];
    p.altitud = 600 + i;
    p.altitud_presion = 590 + i;
    p.tiempo = 1.6e9 + i;
    p.nombre = puntos_waypoint ? (i == 0 ? "WP1" : "WP3") : NULL;
    p.comentario = NULL;
    p.simbolo = puntos_waypoint ? "Flag" : NULL;
    tomados += lectura->punto(lectura, &cabecera, &p) ? 1 : 0;
  }
  return tomados;
}

EXPORTA int32_t LurmaPlugIn_Read_Track(const char* ruta, TTextoPlugIn* texto, TTextoPlugIn* error) {
  LANZA();
  (void)ruta;
  (void)error;
  Texto(texto, "first form");
  return 1;
}

EXPORTA int32_t LurmaPlugIn_Read_Track2(const char* ruta, TLecturaPlugIn* lectura, TTextoPlugIn* error) {
  LANZA();
  if (Contiene(ruta, "falla")) {
    Texto(error, "bad track");
    return 0;
  }
  return Entrega_Puntos(lectura, 0) > 0;
}

#if PRUEBA_VARIANTE != 9
EXPORTA int32_t LurmaPlugIn_Read_Wpts(const char* ruta, TTextoPlugIn* texto, TTextoPlugIn* error) {
  if (Contiene(ruta, "falla")) {
    Texto(error, "bad waypoints");
    return 0;
  }
  /* A name holding "propio" gets a file in the host's own waypoint format. */
  Texto(texto, Contiene(ruta, "propio") ? "G  WGS 84\r\nU  1\r\nW  AAA A 41.5N 2.25E 27-MAR-62 00:00:00 10.0 first\r\n"
                                        : "waypoint text");
  return 1;
}
#endif

#if PRUEBA_VARIANTE != 1
EXPORTA int32_t LurmaPlugIn_Read_Wpts2(const char* ruta, TLecturaPlugIn* lectura, TTextoPlugIn* error) {
  LANZA();
  (void)ruta;
  (void)error;
  return Entrega_Puntos(lectura, 1) > 0;
}
#endif

EXPORTA int32_t LurmaPlugIn_Download_Map(intptr_t a, void* registro, intptr_t b, TTextoPlugIn* resultado,
                                         TTextoPlugIn* error, TMonitorProcessPlugIn* progreso,
                                         TTextoPlugIn* resultado2) {
  LANZA();
  (void)a;
  (void)b;
  (void)error;
  (void)progreso;
  int32_t numero;
  memcpy(&numero, (const char*)registro + LURMA_PLUGIN_DESCARGA_NUMERO_MAPA, sizeof numero);
  char texto[32];
  snprintf(texto, sizeof texto, "map %d", (int)numero);
  Texto(resultado, texto);
  Texto(resultado2, "second result");
  return 1;
}
