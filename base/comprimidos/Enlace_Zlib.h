// The compression library: the binding of its one-call functions, used to
// unpack the program's compressed blocks (raster and vector-map cells,
// pictures) in memory, and the library check that every zip, tar.gz and
// block operation makes first.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

// The library the archive and block operations ask about, and the message
// format given to the check for its own report.
constexpr const char* kLibreriaZlib = "zlibce.dll";
constexpr const char* kFormatoFaltaDLL = "Error: DLL not found %s";

// The shell's library check: (library name, message format, out message)
// -> whether the library can be used. Until the shell installs its own the
// answer is yes and nothing is written.
typedef bool (*TExisteDLL)(const char* libreria, const char* formato, DString& mensaje);
bool Existe_DLL_Zlib(const char* libreria, const char* formato, DString& mensaje);
// nullptr restores the built-in answer; returns the previous check.
TExisteDLL Pon_Existe_DLL_Zlib(TExisteDLL funcion);
// The check as the archive operations make it.
bool Zlib_Permitida();

// zlib's one-call entries: (destination, in/out destination size, source,
// source size) -> zlib's result.
typedef int (*TFuncionZlib)(unsigned char* destino, unsigned long* tamanyo_destino, const unsigned char* fuente,
                            unsigned long tamanyo_fuente);

// The binding: filled once at its first use, from several threads safely.
// The library is linked into the program, so binding fails only when it has
// been declared absent (Fija_Zlib_Ausente), which makes every block
// operation fail as it would without the library.
struct Enlace_Zlib {
  void* modulo = nullptr;  // the bound library; none until first use
  bool fallido = false;    // binding failed: unavailable from then on
  TFuncionZlib uncompress = nullptr;
  TFuncionZlib compress = nullptr;
};

// Binds at the first use; true when the binding is available.
bool Carga_Zlib();
// Declares the library absent (true) or present (false) and forgets the
// binding, which is made again at its next use. Not for use while other
// threads unpack blocks.
void Fija_Zlib_Ausente(bool ausente);

// Unpacks a zlib block into `salida`, whose size `tamanyo_salida` gives; on
// success it becomes the number of bytes produced. False when the library is
// unavailable, when the data are damaged or do not fit, and on any fault.
bool Descomprime(const void* comprimido, uint32_t tamanyo, void* salida, uint32_t& tamanyo_salida);
// The same; the first argument is ignored.
bool Descomprime_Buffer(void* ignorado, const void* comprimido, uint32_t tamanyo, void* salida,
                        uint32_t& tamanyo_salida);

// The library's "uncompress" and "compress" through the binding; a non-zero
// result when the binding is unavailable.
int Zlib_Uncompress(unsigned char* destino, unsigned long* tamanyo_destino, const unsigned char* fuente,
                    unsigned long tamanyo_fuente);
int Zlib_Compress(unsigned char* destino, unsigned long* tamanyo_destino, const unsigned char* fuente,
                  unsigned long tamanyo_fuente);
