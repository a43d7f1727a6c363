// Reading the first image of a GIF file (87a or 89a) into a palette bitmap,
// with a line-oriented LZW decoder over fixed tables.
#pragma once
#include <cstdint>
#include <cstdio>

class DString;
class TDibIG;

// The state of one read.
struct TEstadoGIF {
  static constexpr int kTamanyoBuffer = 16384;
  static constexpr int kTamanyoTablas = 4096;

  TDibIG* destino = nullptr;
  int32_t bytes_linea = 0;
  int bits = 0;  // depth of the destination
  int32_t transparente = -1;
  int32_t retardo = 0;  // hundredths of a second
  int32_t imagen = 0;   // index of the image wanted: the first

  // Read buffer of the image data.
  uint8_t buffer[kTamanyoBuffer];
  int32_t cursor = kTamanyoBuffer;  // at or past the end: refill on the next byte
  int32_t validos = 0;              // bytes of the buffer that came from the file
  bool fin_fichero = false;

  // Rows.
  bool entrelazado = false;
  int32_t fila = 0;  // next picture row of an interlaced image
  int32_t paso = 8;
  int32_t alto = 0;
  int32_t pasada = 0;

  // LZW.
  int32_t ancho_codigo = 0;
  int32_t codigo_borrado = 0;
  int32_t codigo_fin = 0;
  int32_t primer_libre = 0;
  int32_t siguiente = 0;
  int32_t tope = 0;
  int32_t bits_restantes = 0;
  int32_t bytes_restantes = 0;
  int32_t byte_actual = 0;
  int32_t posicion_bloque = 0;
  uint8_t bloque[255];
  uint8_t pila[kTamanyoTablas];
  uint8_t sufijo[kTamanyoTablas];
  uint16_t prefijo[kTamanyoTablas];
};

// The row of the destination that the next decoded line goes to.
struct TCursorFilasDib {
  TEstadoGIF* estado = nullptr;
  int32_t fila = 0;
  uint8_t* puntero = nullptr;
};

// The largest image accepted, in pixels.
constexpr int64_t kMaximoPixelesGIF = int64_t{1} << 26;

// Reads the first image; on failure 0 and "Error opening gif:", "Error 2
// opening gif" or "Error 3 opening gif" followed by the name.
int Lee_GIF(const DString& nombre, TDibIG& destino, DString& error);
// 1 when the stream held a GIF image (the bitmap holds what was decoded,
// damaged data included), else 0.
int Lee_GIF_Abierto(TEstadoGIF& estado, FILE* fichero);
// 0 at the end of the image, -20 for a bad code size, -10 without memory,
// or the negative result of the line writer.
int Decodifica_LZW(TEstadoGIF& estado, FILE* fichero, TCursorFilasDib& cursor, int32_t ancho_linea,
                   int32_t& codigos_malos);
// 0, or -1 when the row lies outside the bitmap.
int Escribe_Linea_GIF(TEstadoGIF& estado, TCursorFilasDib& cursor, uint8_t* linea, int32_t pixeles);
// The next byte of the file through the read buffer; -1 at the end.
int Lee_Byte_GIF(TEstadoGIF& estado, FILE* fichero);
// The next code; negative at the end of the image data.
int Lee_Codigo_GIF(TEstadoGIF& estado, FILE* fichero);
void Inicia_LZW(TEstadoGIF& estado, int tamanyo);
