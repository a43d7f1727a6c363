// libFuzzer entry for the XML reader: any document must be read or refused
// with an error code, as a tree and through the callbacks, and the same
// with whole tags taken from the block as with every token read on its own;
// a tree that was read whole is written, and the written file must read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "carpeta_fuzz.h"

namespace {

// Callback mode: every element gets a handle; what the callbacks receive is
// written down, and the reader deletes what it handed over.
struct TCuenta {
  intptr_t siguiente = 1;
  std::string sucesos;
};
intptr_t Comienzo(void* c, intptr_t padre, const char* nombre) {
  auto* cuenta = static_cast<TCuenta*>(c);
  cuenta->sucesos += "<" + std::to_string(padre) + " " + nombre + "\n";
  return cuenta->siguiente++;
}
void Hijo(void* c, intptr_t handle, TItemXML& item) {
  static_cast<TCuenta*>(c)->sucesos +=
      "=" + std::to_string(handle) + " " + item.nombre.Cadena() + " " + item.valor.Cadena() + "\n";
}
void Fin(void* c, intptr_t handle) { static_cast<TCuenta*>(c)->sucesos += ">" + std::to_string(handle) + "\n"; }

void Anyade_Arbol(std::string& texto, const TItemXML& item) {
  texto += "(" + std::to_string(item.tipo) + std::to_string(item.instruccion) + " " + item.nombre.Cadena() + " " +
           item.valor.Cadena();
  for (int i = 0; i < item.Num_Hijos(); ++i) Anyade_Arbol(texto, item.Hijo(i));
  texto += ")";
}

// The result, error, callbacks and tree of one reading.
std::string Lectura(const uint8_t* datos, size_t n, int32_t pagina, bool llamadas, bool enteras) {
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, const_cast<uint8_t*>(datos), static_cast<int32_t>(n));
  TParamLecturaXML opciones;
  TCuenta cuenta;
  if (llamadas) {
    opciones.contexto = &cuenta;
    opciones.Comienzo = Comienzo;
    opciones.Hijo = Hijo;
    opciones.Fin = Fin;
  }
  opciones.pagina_codigos = pagina;
  opciones.etiquetas_enteras = enteras;
  TItemXML raiz;
  DString error;
  TLectorXML lector;
  std::string texto = lector.Lee_Documento(opciones, f, raiz, error) ? "1 " : "0 ";
  texto += error.Cadena();
  texto += "\n" + cuenta.sucesos;
  Anyade_Arbol(texto, raiz);
  return texto;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  if (n > 1 << 20) return 0;
  const int32_t pagina = n > 0 && (datos[0] & 1) ? 1252 : 65001;
  for (bool llamadas : {true, false})
    if (Lectura(datos, n, pagina, llamadas, true) != Lectura(datos, n, pagina, llamadas, false)) std::abort();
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
