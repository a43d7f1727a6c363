/*
 * Decodes the first image of a GIF into a palette bitmap whose rows are stored bottom first.
 * Lee_GIF opens the file, Lee_GIF_Abierto walks the header and extensions, and Lee_Imagen creates
 * the bitmap and starts the decoder. Decodifica_LZW then draws codes from Lee_Codigo_GIF and hands
 * each finished line to Escribe_Linea_GIF, with one TEstadoGIF shared along the way. Headers are
 * read straight from the stream but image data goes through the state's buffer, which reads ahead,
 * so direct reads must come before the first buffered one.
 */
#include "graphics/Lee_GIF.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/core/DString.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "graphics/TDibIG.h"
#include "platform/files/files.h"

namespace {

bool Lee(FILE* f, void* destino, size_t n) { return std::fread(destino, 1, n, f) == n; }

int Lee_Uno(FILE* f) { return std::fgetc(f); }

uint16_t Palabra(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Skips the data sub-blocks that follow an extension.
void Salta_Subbloques(FILE* f) {
  for (;;) {
    int n = Lee_Uno(f);
    if (n <= 0) return;
    if (std::fseek(f, n, SEEK_CUR) != 0) return;
  }
}

// Reads a colour table of `n` entries as palette entries (blue, green, red, 0).
bool Lee_Tabla(FILE* f, int n, std::vector<uint32_t>& tabla) {
  std::vector<uint8_t> rgb(static_cast<size_t>(n) * 3);
  if (!Lee(f, rgb.data(), rgb.size())) return false;
  tabla.resize(static_cast<size_t>(n));
  // Red, green and blue in the file become 0x00RRGGBB: 255, 128, 0 gives 0xFF8000.
  for (int i = 0; i < n; ++i)
    tabla[i] = static_cast<uint32_t>(rgb[3 * i + 2]) | static_cast<uint32_t>(rgb[3 * i + 1]) << 8 |
               static_cast<uint32_t>(rgb[3 * i]) << 16;
  return true;
}

// Decodes one image whose separator has been read; false when the image
// cannot even be started (a short descriptor or table, a refused size).
bool Lee_Imagen(TEstadoGIF& e, FILE* f, std::vector<uint32_t>& tabla, bool hay_tabla, int colores) {
  uint8_t d[9];
  if (!Lee(f, d, sizeof d)) return false;
  const int32_t ancho = Palabra(d + 4);
  const int32_t alto = Palabra(d + 6);
  const uint8_t empaquetado = d[8];
  if (empaquetado & 0x80) {
    colores = 1 << ((empaquetado & 7) + 1);
    if (!Lee_Tabla(f, colores, tabla)) return false;
    hay_tabla = true;
  }
  if (ancho <= 0 || alto <= 0 || static_cast<int64_t>(ancho) * alto > kMaximoPixelesGIF) return false;

  // Two colours take 1 bit, 4 to 16 take 4 bits and 32 or more take 8.
  const int bits = colores >= 3 ? (colores > 16 ? 8 : 4) : 1;
  const uint32_t* paleta = nullptr;
  if (hay_tabla) {
    // A picture with a transparent index gets white in its palette: a short table is padded with
    // white to 256 entries, and a full one without white gives up entry 255.
    if (e.transparente >= 0) {
      if (tabla.size() < 256) {
        tabla.resize(256, 0xFFFFFFu);
      } else {
        bool hay_blanco = false;
        for (uint32_t c : tabla) hay_blanco = hay_blanco || (c & 0xFFFFFFu) == 0xFFFFFFu;
        if (!hay_blanco) tabla[255] = 0xFFFFFFu;
      }
      colores = 256;
    }
    paleta = tabla.data();
  }
  // A fresh bitmap: Crea keeps an old one of the same shape, palette included.
  e.destino->Libera();
  if (!e.destino->Crea(ancho, alto, bits, colores, paleta) || !e.destino->Retorna_Bits()) return false;
  e.bits = bits;
  e.bytes_linea = Bytes_Linea(ancho, bits);

  TCursorFilasDib cursor;
  cursor.estado = &e;
  cursor.fila = alto - 1;
  cursor.puntero = e.destino->Retorna_Bits() + static_cast<int64_t>(cursor.fila) * e.bytes_linea;
  e.entrelazado = (empaquetado & 0x40) != 0;
  e.fila = 0;
  e.paso = 8;
  e.pasada = 0;
  e.alto = alto;
  e.cursor = TEstadoGIF::kTamanyoBuffer;
  e.validos = 0;
  e.fin_fichero = false;

  int32_t malos = 0;
  Decodifica_LZW(e, f, cursor, ancho, malos);
  return true;
}

}  // namespace

int Lee_GIF(const DString& nombre, TDibIG& destino, DString& error) {
  FILE* f = plat::open_stream(Texto_A_UTF8(nombre.Cadena()), "rb");
  if (!f) {
    error = "Error opening gif:";
    error += nombre;
    return 0;
  }
  int resultado = 0;
  try {
    // The state holds some 33 KB of buffers and tables, so it goes on the heap; if an allocation
    // throws, the handler still closes the stream.
    auto estado = std::make_unique<TEstadoGIF>();
    estado->destino = &destino;
    resultado = Lee_GIF_Abierto(*estado, f);
  } catch (...) {
    std::fclose(f);
    error = "Error 3 opening gif";
    error += nombre;
    return 0;
  }
  std::fclose(f);
  if (!resultado) {
    error = "Error 2 opening gif";
    error += nombre;
  }
  return resultado;
}

int Lee_GIF_Abierto(TEstadoGIF& e, FILE* f) {
  uint8_t cabecera[13];
  if (!Lee(f, cabecera, sizeof cabecera) || std::memcmp(cabecera, "GIF8", 4) != 0) return 0;
  const uint8_t empaquetado = cabecera[10];
  int colores = 1 << ((empaquetado & 7) + 1);
  std::vector<uint32_t> tabla;
  const bool hay_global = (empaquetado & 0x80) != 0;
  if (hay_global && !Lee_Tabla(f, colores, tabla)) return 0;

  for (;;) {
    int introductor = Lee_Uno(f);
    if (introductor == 0x21) {
      int etiqueta = Lee_Uno(f);
      if (etiqueta < 0) break;
      if (etiqueta == 0xF9) {
        int tamanyo = Lee_Uno(f);
        uint8_t g[4];
        bool leidos = Lee(f, g, sizeof g);
        // The control block must be exactly four bytes: flags, delay and transparent index. Its
        // terminator is left for Salta_Subbloques.
        if (!leidos || tamanyo != 4) break;
        e.retardo = Palabra(g + 1);
        if (g[0] & 1) e.transparente = g[3];
      }
      Salta_Subbloques(f);
    } else if (introductor == 0x2C) {
      // Only the first image is read; a file without one is not a picture.
      return Lee_Imagen(e, f, tabla, hay_global, colores) ? 1 : 0;
    } else {
      break;  // the trailer, any other byte, or the end of the file
    }
  }
  return 0;
}

void Inicia_LZW(TEstadoGIF& e, int tamanyo) {
  // For a size of 8 the codes start 9 bits wide, 256 clears the table, 257 ends the image, entries
  // begin at 258 and the first limit is 512.
  e.ancho_codigo = tamanyo + 1;
  e.codigo_borrado = 1 << tamanyo;
  e.codigo_fin = e.codigo_borrado + 1;
  e.primer_libre = e.siguiente = e.codigo_borrado + 2;
  e.tope = 1 << (tamanyo + 1);
  e.bits_restantes = 0;
  e.bytes_restantes = 0;
  e.posicion_bloque = 0;
  std::memset(e.pila, 0, sizeof e.pila);
  std::memset(e.sufijo, 0, sizeof e.sufijo);
  std::memset(e.prefijo, 0, sizeof e.prefijo);
}

int Lee_Byte_GIF(TEstadoGIF& e, FILE* f) {
  if (e.cursor >= TEstadoGIF::kTamanyoBuffer) {
    if (e.fin_fichero) return -1;
    size_t n = std::fread(e.buffer, 1, TEstadoGIF::kTamanyoBuffer, f);
    e.validos = static_cast<int32_t>(n);
    e.fin_fichero = n < static_cast<size_t>(TEstadoGIF::kTamanyoBuffer);
    e.cursor = 0;
  }
  // Past the bytes that came from the file there is nothing: no stale data.
  if (e.cursor >= e.validos) return -1;
  return e.buffer[e.cursor++];
}

int Lee_Codigo_GIF(TEstadoGIF& e, FILE* f) {
  static const int32_t mascara[13] = {0,     0x1,   0x3,   0x7,   0xF,    0x1F,  0x3F,
                                      0x7F,  0xFF,  0x1FF, 0x3FF, 0x7FF,  0xFFF};
  // Hands out the bytes of one data sub-block after another; the length byte is at most 255, which
  // is what bloque can hold.
  auto siguiente_byte = [&]() -> int {
    if (e.bytes_restantes <= 0) {
      int n = Lee_Byte_GIF(e, f);
      // A size of 0 ends the image data, as does the end of the file.
      if (n <= 0) return -1;
      for (int i = 0; i < n; ++i) {
        int b = Lee_Byte_GIF(e, f);
        if (b < 0) return -1;
        e.bloque[i] = static_cast<uint8_t>(b);
      }
      e.bytes_restantes = n;
      e.posicion_bloque = 0;
    }
    --e.bytes_restantes;
    return e.bloque[e.posicion_bloque++];
  };

  if (e.bits_restantes == 0) {
    int b = siguiente_byte();
    if (b < 0) return -1;
    e.byte_actual = b;
    e.bits_restantes = 8;
  }
  // Codes are packed from the lowest bit up. With 9-bit codes the first takes 8 bits of byte one
  // and 1 of byte two, leaving 7, so the next starts from byte two shifted right by 1.
  int32_t codigo = e.byte_actual >> (8 - e.bits_restantes);
  while (e.ancho_codigo > e.bits_restantes) {
    int b = siguiente_byte();
    if (b < 0) return -1;
    e.byte_actual = b;
    codigo |= e.byte_actual << e.bits_restantes;
    e.bits_restantes += 8;
  }
  e.bits_restantes -= e.ancho_codigo;
  return codigo & mascara[e.ancho_codigo];
}

int Decodifica_LZW(TEstadoGIF& e, FILE* f, TCursorFilasDib& cursor, int32_t ancho_linea, int32_t& codigos_malos) {
  codigos_malos = 0;
  int tamanyo = Lee_Byte_GIF(e, f);
  if (tamanyo < 2 || tamanyo > 9) return -20;
  Inicia_LZW(e, tamanyo);

  std::unique_ptr<uint8_t[]> linea(new (std::nothrow) uint8_t[static_cast<size_t>(ancho_linea) + 1]);
  if (!linea) return -10;
  uint8_t* p = linea.get();
  int32_t libres = ancho_linea;  // room left in the line

  int32_t viejo = 0, primero = 0;
  int32_t c;
  while ((c = Lee_Codigo_GIF(e, f)) != e.codigo_fin) {
    if (c < 0) return 0;
    if (c == e.codigo_borrado) {
      e.ancho_codigo = tamanyo + 1;
      e.siguiente = e.primer_libre;
      e.tope = 1 << (tamanyo + 1);
      // Repeated clear codes are swallowed. The code after them stands for a single pixel and adds
      // no entry, as there is no previous string to extend.
      while ((c = Lee_Codigo_GIF(e, f)) == e.codigo_borrado) {
      }
      if (c < 0) return 0;
      if (c == e.codigo_fin) break;
      if (c >= e.siguiente) c = 0;
      viejo = primero = c;
      *p++ = static_cast<uint8_t>(c);
      if (--libres == 0) {
        int r = Escribe_Linea_GIF(e, cursor, linea.get(), ancho_linea);
        if (r < 0) return r;
        p = linea.get();
        libres = ancho_linea;
      }
      continue;
    }

    int32_t codigo = c;
    int32_t sp = 0;
    // A code equal to siguiente is the entry about to be made: the previous string followed by its
    // own first pixel. That pixel goes on the stack first because the stack is emptied in reverse.
    // Larger codes are invalid and are treated the same way, but counted.
    if (codigo >= e.siguiente) {
      if (codigo > e.siguiente) ++codigos_malos;
      codigo = viejo;
      e.pila[sp++] = static_cast<uint8_t>(primero);
    }
    // Damaged data can chain entries into a loop: a full stack ends the image.
    while (codigo >= e.primer_libre) {
      if (sp >= TEstadoGIF::kTamanyoTablas - 1) return 0;
      // Following prefijo yields the pixels from last to first until a root code, which is the
      // string's first pixel.
      e.pila[sp++] = e.sufijo[codigo];
      codigo = e.prefijo[codigo];
    }
    e.pila[sp++] = static_cast<uint8_t>(codigo);
    // The new entry is the previous string plus the first pixel of this one. tope stops at 4096,
    // the size of the tables, after which no entry is added until a clear code.
    if (e.siguiente < e.tope) {
      primero = codigo;
      e.sufijo[e.siguiente] = static_cast<uint8_t>(codigo);
      e.prefijo[e.siguiente] = static_cast<uint16_t>(viejo);
      ++e.siguiente;
      viejo = c;
    }
    // Codes widen as soon as the current width is used up, for example from 9 to 10 bits when
    // siguiente reaches 512.
    if (e.siguiente >= e.tope && e.ancho_codigo < 12) {
      e.tope <<= 1;
      ++e.ancho_codigo;
    }

    while (sp > 0) {
      *p++ = e.pila[--sp];
      if (--libres == 0) {
        int r = Escribe_Linea_GIF(e, cursor, linea.get(), ancho_linea);
        if (r < 0) return r;
        p = linea.get();
        libres = ancho_linea;
      }
    }
  }
  // An end code in mid-line still gets its partial line written; running out of data returns
  // earlier and drops it.
  if (libres != ancho_linea) {
    int r = Escribe_Linea_GIF(e, cursor, linea.get(), ancho_linea - libres);
    if (r < 0) return r;
  }
  return 0;
}

int Escribe_Linea_GIF(TEstadoGIF& e, TCursorFilasDib& cursor, uint8_t* linea, int32_t pixeles) {
  int32_t bytes = pixeles;
  // Packs in place: i / 2 and i / 8 never pass i, so no unread pixel is overwritten. At 4 bits,
  // pixels 3 and 10 become 0x3A.
  if (e.bits == 4) {
    for (int32_t i = 0; i < pixeles; ++i) {
      uint8_t v = linea[i] & 15;
      if (i & 1)
        linea[i / 2] |= v;
      else
        linea[i / 2] = static_cast<uint8_t>(v << 4);
    }
    bytes = (pixeles + 1) / 2;
  } else if (e.bits == 1) {
    for (int32_t i = 0; i < pixeles; ++i) {
      uint8_t v = static_cast<uint8_t>((linea[i] & 1) << (7 - i % 8));
      if (i % 8)
        linea[i / 8] |= v;
      else
        linea[i / 8] = v;
    }
    bytes = (pixeles + 7) / 8;
  }
  if (bytes > e.bytes_linea) bytes = e.bytes_linea;

  uint8_t* bits = e.destino->Retorna_Bits();
  if (!e.entrelazado) {
    if (cursor.fila < 0 || cursor.fila >= e.alto) return -1;
    std::memcpy(cursor.puntero, linea, static_cast<size_t>(bytes));
    --cursor.fila;
    cursor.puntero = cursor.fila >= 0 ? bits + static_cast<int64_t>(cursor.fila) * e.bytes_linea : nullptr;
    return 0;
  }

  if (e.fila < 0 || e.fila >= e.alto) return -1;
  int32_t almacenada = e.alto - e.fila - 1;
  std::memcpy(bits + static_cast<int64_t>(almacenada) * e.bytes_linea, linea, static_cast<size_t>(bytes));
  e.fila += e.paso;
  // Passes: rows 0, 8, 16 ...; 4, 12 ...; 2, 6, 10 ...; 1, 3, 5 ...
  while (e.fila >= e.alto && e.pasada < 3) {
    ++e.pasada;
    // A short image can skip a whole pass: with alto 3, row 0 is followed by 4, which is outside,
    // so the loop goes on to row 2, and after that to row 1.
    if (e.pasada > 1) e.paso /= 2;
    e.fila = e.pasada == 1 ? 4 : e.paso / 2;
  }
  return 0;
}
