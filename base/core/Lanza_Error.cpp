#include "base/core/Lanza_Error.h"

#include <mutex>

#include "base/core/DString.h"
#include "base/core/Registro.h"

namespace {

// The text lives from before the main entry until after it; it is shared by
// every thread that may fail, so it is guarded.
struct TextoFatal {
  std::mutex bloqueo;
  std::string texto;
};

TextoFatal& Texto_Fatal() {
  static TextoFatal* texto = new TextoFatal;  // never destroyed: usable from static destructors
  return *texto;
}

}  // namespace

void Lanza_Error(const char* mensaje) {
  std::string copia = mensaje ? mensaje : "";
  {
    std::lock_guard<std::mutex> lock(Texto_Fatal().bloqueo);
    Texto_Fatal().texto = copia;
  }
  throw TErrorFatal(copia);
}

void Lanza_Error(const DString& mensaje) { Lanza_Error(mensaje.Cadena()); }

std::string Texto_Error_Fatal() {
  std::lock_guard<std::mutex> lock(Texto_Fatal().bloqueo);
  return Texto_Fatal().texto;
}

void Registra_Captura(const char* donde, int paso, const char* prefijo) {
  DString linea(prefijo);
  linea += donde;
  if (paso >= 0) {
    linea += " tr=";
    linea += paso;
  }
  Registra_Global(linea);
}
