/*
 * Decodes a PNG from memory or from an open file into one malloc'd block of 3-byte pixels, driving
 * libpng through callbacks. Both public readers fill a Lectura with the source, the read position
 * and the caller's error buffer, and hand it to Lee. libpng gets that same struct as its error
 * pointer and its I/O pointer. A fault raised by libpng, or here through png_error, jumps back to
 * the setjmp in Lee, which frees the buffers and returns 0.
 */
#include "plugins/png/lector_png.h"

#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
  const uint8_t* datos;
  /* Both serve the memory source only, since a file keeps its own position; posicion never exceeds
     tamanyo. */
  size_t tamanyo, posicion;
  FILE* fichero;
  char* error;
  size_t tamanyo_error;
} Lectura;

static void Pon_Error(Lectura* l, const char* texto) {
  if (l->tamanyo_error == 0) return;
  snprintf(l->error, l->tamanyo_error, "PNG: %s", texto && *texto ? texto : "unreadable file");
}

static void Error_Libpng(png_structp png, png_const_charp texto) {
  Pon_Error((Lectura*)png_get_error_ptr(png), texto);
  png_longjmp(png, 1);
}

static void Aviso_Libpng(png_structp png, png_const_charp texto) {
  (void)png;
  (void)texto;
}

static void Lee_Bytes(png_structp png, png_bytep destino, size_t n) {
  Lectura* l = (Lectura*)png_get_io_ptr(png);
  if (l->fichero) {
    if (fread(destino, 1, n, l->fichero) != n) png_error(png, "the file is cut short");
    return;
  }
  /* Subtracting keeps the test free of overflow, because posicion is at most tamanyo: with 100
     bytes and posicion 90, a request for 20 exceeds the 10 left and fails. */
  if (n > l->tamanyo - l->posicion) png_error(png, "the file is cut short");
  memcpy(destino, l->datos + l->posicion, n);
  l->posicion += n;
}

static int Lee(Lectura* l, ImagenPNG* imagen) {
  imagen->ancho = imagen->alto = 0;
  imagen->pixeles = NULL;
  uint8_t firma[8];
  size_t n = 0;
  if (l->fichero)
    n = fread(firma, 1, 8, l->fichero);
  else {
    n = l->tamanyo < 8 ? l->tamanyo : 8;
    memcpy(firma, l->datos, n);
    l->posicion = n;
  }
  if (n < 8 || png_sig_cmp(firma, 0, 8) != 0) {
    Pon_Error(l, "not a PNG file");
    return 0;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, l, Error_Libpng, Aviso_Libpng);
  if (!png) {
    Pon_Error(l, "out of memory");
    return 0;
  }
  png_infop info = png_create_info_struct(png);
  /* volatile keeps the values assigned after setjmp readable once longjmp has returned here; both
     start NULL so that an early fault frees nothing. */
  uint8_t* volatile pixeles = NULL;
  png_bytep* volatile filas = NULL;
  if (!info || setjmp(png_jmpbuf(png))) {
    /* Destroying clears `info`: whether it was made is asked before, so that
       libpng's own message, already in the error text, stays there. */
    const int sin_info = info == NULL;
    free(pixeles);
    free(filas);
    png_destroy_read_struct(&png, sin_info ? NULL : &info, NULL);
    if (sin_info) Pon_Error(l, "out of memory");
    return 0;
  }
  png_set_read_fn(png, l, Lee_Bytes);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, LECTOR_PNG_MAX_LADO, LECTOR_PNG_MAX_LADO);
  /* Text and other ancillary chunks: no more than a map's picture carries. */
  png_set_chunk_malloc_max(png, 8u << 20);
  /* The picture needs none of the ancillary chunks (no gamma or colour
     management is applied, alpha is stripped): they are skipped unread, so a
     chunk whose length lies is never given a buffer of that length. */
  static const png_byte kIgnoradas[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                       "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0tRNS\0zTXt";
  /* Each name takes 5 bytes, four letters and a zero, the last zero being the literal's own: 90 /
     5 gives 18 names. */
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoradas, (int)(sizeof kIgnoradas / 5));
  png_read_info(png, info);
  const png_uint_32 ancho = png_get_image_width(png, info), alto = png_get_image_height(png, info);
  /* 8192 by 8192 is exactly the limit and passes; 65535 by 1025 respects both side limits but
     gives 67173375 pixels and is refused before the pixel block is allocated. */
  if ((uint64_t)ancho * alto > LECTOR_PNG_MAX_PIXELES) png_error(png, "the picture is too large");
  const int tipo = png_get_color_type(png, info);
  if (tipo == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (tipo == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (tipo == PNG_COLOR_TYPE_GRAY || tipo == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  /* The transformations must leave 3 bytes a pixel, since the block and the row pointers below are
     sized for that; a wider row would be written past the end. */
  if (png_get_rowbytes(png, info) != (size_t)ancho * 3) png_error(png, "unsupported pixel layout");
  pixeles = (uint8_t*)malloc((size_t)ancho * alto * 3);
  filas = (png_bytep*)malloc(sizeof(png_bytep) * alto);
  if (!pixeles || !filas) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < alto; ++y) filas[y] = pixeles + (size_t)y * ancho * 3;
  png_read_image(png, filas);
  /* Reads on to the end chunk, so a file cut after its pixels still fails and its block is freed. */
  png_read_end(png, NULL);
  free(filas);
  png_destroy_read_struct(&png, &info, NULL);
  imagen->ancho = (int32_t)ancho;
  imagen->alto = (int32_t)alto;
  imagen->pixeles = pixeles;
  return 1;
}

int Lee_PNG_Memoria(const uint8_t* datos, size_t tamanyo, ImagenPNG* imagen, char* error, size_t tamanyo_error) {
  Lectura l = {datos, tamanyo, 0, NULL, error, tamanyo_error};
  if (tamanyo_error) error[0] = 0;
  return Lee(&l, imagen);
}

int Lee_PNG_Fichero(const char* ruta, ImagenPNG* imagen, char* error, size_t tamanyo_error) {
  Lectura l = {NULL, 0, 0, NULL, error, tamanyo_error};
  if (tamanyo_error) error[0] = 0;
  imagen->ancho = imagen->alto = 0;
  imagen->pixeles = NULL;
  l.fichero = fopen(ruta, "rb");
  if (!l.fichero) {
    Pon_Error(&l, "the file cannot be opened");
    return 0;
  }
  const int r = Lee(&l, imagen);
  fclose(l.fichero);
  return r;
}

void Libera_PNG(ImagenPNG* imagen) {
  /* free accepts NULL, and clearing the pointer lets a second call do nothing. */
  free(imagen->pixeles);
  imagen->pixeles = NULL;
  imagen->ancho = imagen->alto = 0;
}
