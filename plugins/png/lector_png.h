/* The PNG decoder of the PNG raster plug-in: a whole PNG file to 24-bit
 * pixels in memory (blue, green, red; rows top-down), over libpng.
 *
 * Every colour type and depth is turned into 8-bit RGB: palettes are
 * expanded, grey is repeated into the three channels, 16-bit samples keep
 * their high byte, alpha is dropped (the colour under it stays), Adam7
 * interlacing is undone. Limits: each side at most LECTOR_PNG_MAX_LADO and
 * at most LECTOR_PNG_MAX_PIXELES pixels, so a hostile header cannot ask for
 * more memory than a map picture needs. Any fault of the file (signature,
 * chunk CRC, zlib stream, a cut) ends the read with a text; it never
 * aborts. */
#ifndef LECTOR_PNG_H
#define LECTOR_PNG_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LECTOR_PNG_MAX_LADO 65535
#define LECTOR_PNG_MAX_PIXELES (64 * 1024 * 1024)

typedef struct ImagenPNG {
  int32_t ancho, alto;
  uint8_t* pixeles; /* ancho * 3 bytes a row, alto rows from the top; malloc'd */
} ImagenPNG;

/* Decodes a PNG held in memory, or a PNG file (native path). 1 on success;
 * 0 with a text in `error` (at most `tamanyo_error` bytes, zero-terminated)
 * and an empty image otherwise. */
int Lee_PNG_Memoria(const uint8_t* datos, size_t tamanyo, ImagenPNG* imagen, char* error, size_t tamanyo_error);
int Lee_PNG_Fichero(const char* ruta, ImagenPNG* imagen, char* error, size_t tamanyo_error);
void Libera_PNG(ImagenPNG* imagen);

#ifdef __cplusplus
}
#endif

#endif
