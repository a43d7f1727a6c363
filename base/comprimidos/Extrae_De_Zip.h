// Reading zip archives: one entry to a file, every entry to a callback, the
// list of entry names.
//
// Entry names are kept in the OEM code page (1), or in UTF-8 when the entry
// says so; the program's texts are in the ANSI code page (0). Lookups by
// name ignore the case of the ASCII letters.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

// Writes the entry named by the name part of `entrada` to `salida`
// (replacing a file of that name once the entry was read whole and its CRC
// checked). When the entry is absent and `primera_si_falta` is set, the
// archive's first entry is written instead. False when the archive cannot
// be read, the entry is absent, the output cannot be created or the entry
// is damaged; a failure leaves no output.
bool Extrae_De_Zip(const DString& archivo, const DString& entrada, const DString& salida, bool primera_si_falta);

// Receives an entry read whole: (context, archive path, entry name, size, data).
// The data are freed when it returns.
typedef void (*TFuncionRecorreZip)(void* contexto, const DString& archivo, const DString& nombre, int32_t tamanyo,
                                   const unsigned char* datos);
// Entries whose uncompressed size is below this are handed to the callback.
constexpr uint32_t kMaximoEntradaRecorrida = 1000000;
// Hands every entry of the archive, in archive order, that is smaller than
// kMaximoEntradaRecorrida, not empty, and reads whole with a good CRC to the
// callback. Returns the number of entries handed over.
int Recorre_Zip(const DString& archivo, void* contexto, TFuncionRecorreZip funcion);

// Appends the name of every entry; true when the archive was read and has
// at least one entry.
bool Lista_Zip(const DString& archivo, Vector<DString>& nombres);
