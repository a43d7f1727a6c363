/* The raster plug-in of the plug-in viewer tests (LurmaPlugIn_testraster.so).
 *
 * It serves ".traster" files: a first line "width height small", then an
 * options text handed to the host as it stands. A first line starting with
 * "http://" is a URL whose answer, fetched through the host's download
 * service, stands for the file's content.
 *
 * The image is procedural, 24 bits: pixel (x, y) has blue x & 255, green
 * y & 255 and red ((x >> 8) * 16 + (y >> 8)) & 255. A zone of the requested
 * size samples its source rectangle (right and bottom exclusive; a right or
 * bottom edge one short of the image's counts as the image's edge).
 *
 * With the option line "test_meet=1" each zone call waits up to 300 ms for a
 * second zone call to be under way at the same time and reports, as the
 * zone's scale, the most calls it saw under way at once. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "plugins/include/lurma_plugin.h"

#define EXPORTA LURMA_PLUGIN_EXPORT

typedef struct {
  const TDatosRasterPlugIn* raster;
  int32_t ancho, alto;
  int encuentro;
} Estado;

#define MAX_RASTERS 32
static Estado estados[MAX_RASTERS];
static pthread_mutex_t cerrojo_estados = PTHREAD_MUTEX_INITIALIZER;
static int en_curso;

static void Bloquea(void) { pthread_mutex_lock(&cerrojo_estados); }
static void Desbloquea(void) { pthread_mutex_unlock(&cerrojo_estados); }

static Estado Busca(const TDatosRasterPlugIn* raster) {
  Estado e = {0, 0, 0, 0};
  Bloquea();
  for (int i = 0; i < MAX_RASTERS; ++i)
    if (estados[i].raster == raster) e = estados[i];
  Desbloquea();
  return e;
}

static int Guarda(Estado e) {
  int ok = 0;
  Bloquea();
  for (int i = 0; i < MAX_RASTERS && !ok; ++i)
    if (!estados[i].raster) {
      estados[i] = e;
      ok = 1;
    }
  Desbloquea();
  return ok;
}

static void Olvida(const TDatosRasterPlugIn* raster) {
  Bloquea();
  for (int i = 0; i < MAX_RASTERS; ++i)
    if (estados[i].raster == raster) estados[i].raster = NULL;
  Desbloquea();
}

static void Texto(TTextoPlugIn* objeto, const char* texto) {
  if (objeto && objeto->funcion) objeto->funcion(objeto, texto);
}

static void Duerme_1ms(void) {
  struct timespec t = {0, 1000000};
  nanosleep(&t, NULL);
}

EXPORTA int32_t LurmaPlugIn_Version(void) { return LURMA_PLUGIN_VERSION; }
EXPORTA int32_t LurmaPlugIn_Init(int32_t* palabra) {
  (void)palabra;
  return 1;
}
EXPORTA const char* LurmaPlugIn_GetTipoArchivos(void) { return "1|Test rasters|traster|"; }

/* The content of the file, or of the URL its first line names. */
static int Lee_Contenido(const char* ruta, TDatosRasterPlugIn* raster, char* contenido, int32_t n,
                         TTextoPlugIn* error) {
  FILE* f = fopen(ruta, "rb");
  if (!f) {
    Texto(error, "cannot read the test raster");
    return 0;
  }
  size_t leidos = fread(contenido, 1, (size_t)n, f);
  fclose(f);
  contenido[leidos] = 0;
  if (strncmp(contenido, "http://", 7) != 0) return 1;
  char url[1024];
  size_t largo = strcspn(contenido, "\r\n");
  if (largo >= sizeof url) largo = sizeof url - 1;
  memcpy(url, contenido, largo);
  url[largo] = 0;
  const TServicioDescargaPlugIn* servicio = (const TServicioDescargaPlugIn*)raster->servicio_descarga;
  if (!servicio || servicio->tamanyo < (int32_t)sizeof *servicio) {
    Texto(error, "no download service");
    return 0;
  }
  TPeticionDescargaPlugIn p;
  memset(&p, 0, sizeof p);
  p.tamanyo = sizeof p;
  p.modo = 0;
  p.url = url;
  p.buffer = contenido;
  p.buffer_tamanyo = n;
  if (!servicio->funcion(servicio->contexto, &p)) {
    Texto(error, p.error);
    return 0;
  }
  return 1;
}

EXPORTA int32_t LurmaPlugIn_Abre_Raster(const char* ruta, TDatosRasterPlugIn* raster, TTextoPlugIn* error) {
  char contenido[4097];
  if (!Lee_Contenido(ruta, raster, contenido, 4096, error)) return 0;
  Estado e = {raster, 0, 0, 0};
  int manejable = 0;
  if (sscanf(contenido, "%d %d %d", &e.ancho, &e.alto, &manejable) != 3 || e.ancho <= 0 || e.alto <= 0) {
    Texto(error, "not a test raster");
    return 0;
  }
  const char* opciones = contenido + strcspn(contenido, "\n");
  if (*opciones) ++opciones;
  e.encuentro = strstr(opciones, "test_meet=1") != NULL;
  if (!Guarda(e)) {
    Texto(error, "too many test rasters");
    return 0;
  }
  raster->ancho = e.ancho;
  raster->alto = e.alto;
  raster->bits_pixel = 24;
  raster->manejable = (uint8_t)(manejable != 0);
  Texto(raster->opciones, opciones);
  return 1;
}

/* Waits for a second call under way; the most seen at once. */
static int Encuentro(void) {
  int visto = __atomic_add_fetch(&en_curso, 1, __ATOMIC_SEQ_CST);
  for (int i = 0; i < 300 && visto < 2; ++i) {
    Duerme_1ms();
    int ahora = __atomic_load_n(&en_curso, __ATOMIC_SEQ_CST);
    if (ahora > visto) visto = ahora;
  }
  return visto;
}

EXPORTA int32_t LurmaPlugIn_Abre_Zona(TDatosRasterPlugIn* raster, int32_t izquierda, int32_t derecha,
                                      int32_t arriba, int32_t abajo, int32_t* ancho, int32_t* alto,
                                      TZonaRasterPlugIn* zona, TTextoPlugIn* error,
                                      TMonitorProcessPlugIn* progreso) {
  (void)progreso;
  Estado e = Busca(raster);
  if (!e.raster) {
    Texto(error, "unknown raster");
    return 0;
  }
  const int32_t w = *ancho, h = *alto;
  if (derecha == e.ancho - 1) derecha = e.ancho;
  if (abajo == e.alto - 1) abajo = e.alto;
  if (w <= 0 || h <= 0 || derecha <= izquierda || abajo <= arriba) {
    Texto(error, "empty zone");
    return 0;
  }
  int visto = 1;
  if (e.encuentro) visto = Encuentro();
  zona->ancho = w;
  zona->alto = h;
  zona->bits_pixel = 24;
  int32_t r = 0;
  if (zona->crea(zona) && zona->pixeles) {
    for (int32_t j = 0; j < h; ++j) {
      /* Rows bottom-up. */
      unsigned char* fila = (unsigned char*)zona->pixeles + (int64_t)(h - 1 - j) * zona->bytes_linea;
      const int32_t y = arriba + (int32_t)((int64_t)j * (abajo - arriba) / h);
      for (int32_t i = 0; i < w; ++i) {
        const int32_t x = izquierda + (int32_t)((int64_t)i * (derecha - izquierda) / w);
        fila[3 * i] = (unsigned char)(x & 255);
        fila[3 * i + 1] = (unsigned char)(y & 255);
        fila[3 * i + 2] = (unsigned char)(((x >> 8) * 16 + (y >> 8)) & 255);
      }
    }
    zona->escala = (float)visto;
    r = 1;
  }
  if (e.encuentro) __atomic_sub_fetch(&en_curso, 1, __ATOMIC_SEQ_CST);
  return r;
}

EXPORTA void LurmaPlugIn_Cierra_Raster(TDatosRasterPlugIn* raster) { Olvida(raster); }

EXPORTA int32_t LurmaPlugIn_GetLocalizacion(TDatosRasterPlugIn* raster, double x, double y, intptr_t a, intptr_t b,
                                            char* respuesta, int32_t tamanyo, TTextoPlugIn* error) {
  (void)raster;
  (void)a;
  (void)b;
  (void)error;
  snprintf(respuesta, (size_t)tamanyo, "Street %g,%g", x, y);
  return 1;
}

EXPORTA int32_t LurmaPlugIn_CalculaRuta(TDatosRasterPlugIn* raster, double x1, double y1, double x2, double y2,
                                        TTextoPlugIn* resultado, TTextoPlugIn* error) {
  (void)raster;
  (void)error;
  char texto[128];
  snprintf(texto, sizeof texto, "route %g %g %g %g", x1, y1, x2, y2);
  Texto(resultado, texto);
  return 1;
}
