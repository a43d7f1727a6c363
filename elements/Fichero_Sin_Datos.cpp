/*
 * Looks at no more than the first 4096 bytes of a file, skips the leading blanks, and sets an
 * error text if the file ends there or goes on with "$PMGN".
 */
#include "elements/Fichero_Sin_Datos.h"

#include <cstring>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"

namespace {

// The file's first bytes are enough to tell: a blank file longer than this
// is read as it stands.
constexpr int64_t kPrincipio = 4096;

bool Es_Blanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

bool Fichero_Sin_Datos(const DString& ruta, DString& error) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_BINARIO)) return false;
  const int64_t longitud = fichero.Retorna_Longitud();
  const int64_t n = longitud < kPrincipio ? longitud : kPrincipio;
  char principio[kPrincipio];
  if (n > 0 && !fichero.Lee_Bloque(principio, n)) return false;
  int64_t i = 0;
  while (i < n && Es_Blanco(principio[i])) ++i;
  const char* motivo = nullptr;
  // Compared with the full length, not with n: a 5000-byte file that starts with 4096 blanks stops
  // at i = 4096 and is not called empty. A file of length 0 is, since both are 0.
  if (i == longitud)
    motivo = " is empty: nothing was read";
  else if (n - i >= 5 && std::memcmp(principio + i, "$PMGN", 5) == 0)
    motivo = " is a Magellan file: nothing was read";
  if (!motivo) return false;
  error = Nombre_Fichero(ruta);
  error += motivo;
  return true;
}
