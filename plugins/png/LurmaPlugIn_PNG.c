/* LurmaPlugIn_PNG.so: PNG pictures as raster maps through the plug-in
 * interface. A picture is decoded whole when it is opened (lector_png.h)
 * and kept until it is closed; zones are sampled from it at 24 bits. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plugins/include/lurma_plugin.h"
#include "plugins/png/lector_png.h"

#define EXPORTA LURMA_PLUGIN_EXPORT

/* Pictures at most this large are read by the viewer in one zone. */
#define PIXELES_MANEJABLES (2048 * 2048)

typedef struct Abierto {
  const TDatosRasterPlugIn* raster;
  ImagenPNG imagen;
  struct Abierto* siguiente;
} Abierto;

static Abierto* abiertos;
static pthread_mutex_t cerrojo = PTHREAD_MUTEX_INITIALIZER;

static void Texto(TTextoPlugIn* objeto, const char* texto) {
  if (objeto && objeto->funcion) objeto->funcion(objeto, texto);
}

static const ImagenPNG* Busca(const TDatosRasterPlugIn* raster) {
  const ImagenPNG* r = NULL;
  pthread_mutex_lock(&cerrojo);
  for (Abierto* a = abiertos; a && !r; a = a->siguiente)
    if (a->raster == raster) r = &a->imagen;
  pthread_mutex_unlock(&cerrojo);
  return r;
}

EXPORTA int32_t LurmaPlugIn_Version(void) { return LURMA_PLUGIN_VERSION; }
EXPORTA const char* LurmaPlugIn_VersionStr(void) { return "PNG pictures 1.0"; }
EXPORTA int32_t LurmaPlugIn_Init(int32_t* palabra) {
  (void)palabra;
  return 1;
}
EXPORTA void LurmaPlugIn_Close(void) {}
EXPORTA const char* LurmaPlugIn_GetTipoArchivos(void) { return "1|PNG pictures|png|"; }

EXPORTA int32_t LurmaPlugIn_Abre_Raster(const char* ruta, TDatosRasterPlugIn* raster, TTextoPlugIn* error) {
  char texto[256];
  Abierto* a = (Abierto*)calloc(1, sizeof *a);
  if (!a) {
    Texto(error, "PNG: out of memory");
    return 0;
  }
  if (!Lee_PNG_Fichero(ruta, &a->imagen, texto, sizeof texto)) {
    free(a);
    Texto(error, texto);
    return 0;
  }
  a->raster = raster;
  raster->ancho = a->imagen.ancho;
  raster->alto = a->imagen.alto;
  raster->bits_pixel = 24;
  raster->manejable = (uint8_t)((int64_t)a->imagen.ancho * a->imagen.alto <= PIXELES_MANEJABLES);
  pthread_mutex_lock(&cerrojo);
  a->siguiente = abiertos;
  abiertos = a;
  pthread_mutex_unlock(&cerrojo);
  return 1;
}

/* The source rectangle [izquierda, derecha) x [arriba, abajo) sampled into
 * *ancho x *alto pixels (a right or bottom edge one short of the picture's
 * counts as the picture's edge). */
EXPORTA int32_t LurmaPlugIn_Abre_Zona(TDatosRasterPlugIn* raster, int32_t izquierda, int32_t derecha,
                                      int32_t arriba, int32_t abajo, int32_t* ancho, int32_t* alto,
                                      TZonaRasterPlugIn* zona, TTextoPlugIn* error,
                                      TMonitorProcessPlugIn* progreso) {
  (void)progreso;
  const ImagenPNG* im = Busca(raster);
  if (!im) {
    Texto(error, "PNG: the picture is not open");
    return 0;
  }
  if (derecha == im->ancho - 1) derecha = im->ancho;
  if (abajo == im->alto - 1) abajo = im->alto;
  if (izquierda < 0) izquierda = 0;
  if (arriba < 0) arriba = 0;
  if (derecha > im->ancho) derecha = im->ancho;
  if (abajo > im->alto) abajo = im->alto;
  const int32_t w = *ancho, h = *alto;
  if (w <= 0 || h <= 0 || derecha <= izquierda || abajo <= arriba) {
    Texto(error, "PNG: empty zone");
    return 0;
  }
  zona->ancho = w;
  zona->alto = h;
  zona->bits_pixel = 24;
  if (!zona->crea(zona) || !zona->pixeles) {
    Texto(error, "PNG: no memory for the zone");
    return 0;
  }
  for (int32_t j = 0; j < h; ++j) {
    /* Rows bottom-up. */
    uint8_t* fila = (uint8_t*)zona->pixeles + (int64_t)(h - 1 - j) * zona->bytes_linea;
    const int32_t y = arriba + (int32_t)((int64_t)j * (abajo - arriba) / h);
    const uint8_t* origen = im->pixeles + (size_t)y * im->ancho * 3;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t x = izquierda + (int32_t)((int64_t)i * (derecha - izquierda) / w);
      memcpy(fila + 3 * i, origen + 3 * x, 3);
    }
  }
  zona->escala = 1.0f;
  return 1;
}

EXPORTA void LurmaPlugIn_Cierra_Raster(TDatosRasterPlugIn* raster) {
  pthread_mutex_lock(&cerrojo);
  for (Abierto** p = &abiertos; *p; p = &(*p)->siguiente)
    if ((*p)->raster == raster) {
      Abierto* a = *p;
      *p = a->siguiente;
      Libera_PNG(&a->imagen);
      free(a);
      break;
    }
  pthread_mutex_unlock(&cerrojo);
}
