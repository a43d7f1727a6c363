// Decoders of the stored cells of an RMAP file, from bytes already read:
// zlib pixel rows (plain or byte-exchanged), JPEG images and predictive
// 16-bit samples. Each answers false, leaving the bitmap as it is or
// empty, for data that cannot be a cell of the given size.
#pragma once
#include <cstddef>
#include <cstdint>

class TDibIG;

// Inflates n bytes into the pixel rows of a bitmap already created;
// exchanged: then swaps the bytes at odd indices i below half the output
// with those at (output length - 1 - i).
bool Decodifica_Celda_Zlib(const uint8_t* datos, size_t n, TDibIG& dib, bool intercambiado);

// A JPEG image of at most max_ancho x max_alto pixels into a new 24-bit
// bitmap (rows top-down when arriba_abajo is set).
bool Decodifica_Celda_JPEG(const uint8_t* datos, size_t n, int32_t max_ancho, int32_t max_alto, bool arriba_abajo,
                           TDibIG& dib);

// The predictive bit stream of 16-bit samples into a 16-bit bitmap already
// created (its width and |height|); the reader never goes past n bytes.
bool Decodifica_Celda_Predictiva(const uint8_t* datos, size_t n, TDibIG& dib);
