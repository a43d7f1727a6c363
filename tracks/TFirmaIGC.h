// The security record (G record) of the IGC files the program writes: the
// MD5 of every byte before the record followed by an 18-byte installation
// key, as "GAA23DE96" and 32 upper-case hexadecimal digits.
//
// The key is the setting Tracks/IGC_Security_Key (36 hexadecimal digits),
// kept only in the secret store. Its default is the fixed text below, the
// same on every installation, so that the program's files verify wherever
// they are read; a key the user sets signs and verifies with that key only.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/utiles/MD5.h"

class TFirmaIGC {
 public:
  TFirmaIGC();
  ~TFirmaIGC();

  void Anyade(const void* bytes, int64_t n);
  // Adds the key to a copy of the digest and returns the record text; the
  // digest itself goes on, so that more bytes may follow (live recording).
  void Texto_Registro(DString& texto) const;
  // A record of the program: "GAA23DE96" or the older "GAA23DE95".
  static bool Es_Registro_Propio(const DString& registro);
  // True when `registro` (G lines joined) is the record of these bytes.
  static bool Comprueba(const void* bytes, int64_t n, const DString& registro);

  TContextoMD5 contexto;
  int64_t bytes = 0;  // added so far
};

// The file class's write hook: every block written goes into the digest.
void Gancho_Firma_IGC(void* contexto, const void* bloque, int64_t n);

// The fixed key: 18 bytes (the setting's default holds their digits).
inline constexpr char Clave_Fija_IGC[] = "LurmaGPS IGC sign.";

// The 18 key bytes: the setting's when it holds 36 hexadecimal digits, the
// fixed key otherwise. Always true.
bool Clave_Firma_IGC(unsigned char clave[18]);
