// libFuzzer entry for the XML reader: any document must be read or refused
// with an error code, as a tree and through the callbacks; a tree that was
// read whole is written, and the written file must read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/TFicheroJVQdatos.h"
#include "base/TItemXML.h"
#include "base/TLectorXML.h"
#include "carpeta_fuzz.h"

namespace {

// Callback mode: every element gets a handle; children and finished
// elements are counted and deleted by the reader.
struct TCuenta {
  intptr_t siguiente = 1;
  int hijos = 0, fines = 0;
};
intptr_t Comienzo(void* c, intptr_t, const char*) { return static_cast<TCuenta*>(c)->siguiente++; }
void Hijo(void* c, intptr_t, TItemXML&) { ++static_cast<TCuenta*>(c)->hijos; }
void Fin(void* c, intptr_t) { ++static_cast<TCuenta*>(c)->fines; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  if (n > 1 << 20) return 0;
  const int32_t pagina = n > 0 && (datos[0] & 1) ? 1252 : 65001;
  {
    TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, const_cast<uint8_t*>(datos), static_cast<int32_t>(n));
    TParamLecturaXML opciones;
    TCuenta cuenta;
    opciones.contexto = &cuenta;
    opciones.Comienzo = Comienzo;
    opciones.Hijo = Hijo;
    opciones.Fin = Fin;
    opciones.pagina_codigos = pagina;
    TItemXML raiz;
    DString error;
    TLectorXML lector;
    lector.Lee_Documento(opciones, f, raiz, error);
  }
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, const_cast<uint8_t*>(datos), static_cast<int32_t>(n));
  TParamLecturaXML opciones;
  opciones.pagina_codigos = pagina;
  TItemXML raiz;
  DString error;
  TLectorXML lector;
  if (!lector.Lee_Documento(opciones, f, raiz, error)) return 0;
  const DString ruta = carpeta.Sistema("escrito.xml");
  TParamLecturaXML escritura;
  if (!lector.Guarda_Fichero(escritura, ruta, raiz, error)) return 0;
  TItemXML otra;
  TLectorXML relector;
  if (!relector.Lee_Fichero(escritura, ruta, otra, error)) std::abort();
  return 0;
}
