// The exported entries of the MP plug-in library. Each is a C function that
// lets no exception out: a failure reaches the host as a text through its
// error object and a false answer.
#include <exception>
#include <mutex>

#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "plugins/include/lurma_plugin.h"
#include "plugins/mp/Calibracion_MP.h"
#include "plugins/mp/Formatea_Bloque_MP.h"
#include "plugins/mp/Lee_Mapa_MP.h"
#include "plugins/mp/TCapaMP.h"

#define LURMA_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

const char kTipos[] = "6|MP Vector Maps (Polish Format)|mp|2|MP Vector Maps (Polish Format)|mp|";
const char kVersion[] = "MP Polish Format maps Plug-In, version 2.03";
const char kNoAbre[] = "LurmaPlugIn_MP could not open file ";

// Paths cross the interface as UTF-8; this library's own copy of the base
// code takes its texts in that code page.
void Prepara_Biblioteca() {
  // The code page is shared by the whole library, so it is set once, before any guarded work
  // handles a path, even when several threads enter together.
  static std::once_flag hecho;
  std::call_once(hecho, [] { Pagina_Codigos_Actual = 65001; });
}

// The text object is a callback that receives itself as first argument. Without an object or a
// function the text is dropped, so entries that have no error object can pass null.
void Envia(TTextoPlugIn* destino, const char* texto) {
  if (destino && destino->funcion) destino->funcion(destino, texto);
}

// Runs an entry's work; any exception becomes a text and a false answer.
template <class F>
int32_t Protegida(const char* entrada, TTextoPlugIn* error, F&& trabajo) {
  // The preparation stands inside the try too, so that nothing it throws crosses the C boundary.
  try {
    Prepara_Biblioteca();
    return trabajo() ? 1 : 0;
  } catch (const std::exception& e) {
    DString texto("Exception in ");
    texto += entrada;
    texto += ": ";
    texto += e.what();
    // Sending runs the host's function, which may throw in its turn; that second exception is
    // swallowed so that the answer is still 0.
    try {
      Envia(error, texto.Cadena());
    } catch (...) {
    }
  } catch (...) {
    DString texto("Exception in ");
    texto += entrada;
    try {
      Envia(error, texto.Cadena());
    } catch (...) {
    }
  }
  return 0;
}

// The host states the size of its structure in `tamanyo`. A larger one passes; a smaller one could
// end before the fields the entries use and is refused.
bool Handle_Valido(const TMapaVectorialPlugIn* mapa) {
  return mapa && mapa->tamanyo >= static_cast<int32_t>(sizeof(TMapaVectorialPlugIn));
}

}  // namespace

LURMA_EXPORTA int32_t LurmaPlugIn_Version() { return 4; }

LURMA_EXPORTA int32_t LurmaPlugIn_VersionPriv() { return 1; }

LURMA_EXPORTA int32_t LurmaPlugIn_Init(int32_t*) { return 1; }

LURMA_EXPORTA const char* LurmaPlugIn_GetTipoArchivos() { return kTipos; }

LURMA_EXPORTA const char* LurmaPlugIn_VersionStr() { return kVersion; }

LURMA_EXPORTA int32_t LurmaPlugIn_Open_Vector_Map(const char* ruta, TMapaVectorialPlugIn* mapa,
                                                  TTextoPlugIn* error) {
  return Protegida("LurmaPlugIn_Open_Vector_Map", error, [&] {
    if (!Handle_Valido(mapa)) {
      Envia(error, "Invalid vector map handle");
      return false;
    }
    if (mapa->modo == 1) {
      Envia(error, "This MP plugin cannot save maps. This will be available in future versions.");
      return false;
    }
    DString texto;
    // The layer table comes before the map file because reading a map looks up its layers there.
    // Once it has been read, later opens pass here without reading it again.
    if (!mapa->carpeta || !Lee_Tabla_Capas(DString(mapa->carpeta), texto)) {
      Envia(error, "File layers_mp.dat not found!");
      return false;
    }
    // On the heap because the open file outlives this call: the handle owns it from the assignment
    // below until it is closed or opened again.
    TFicheroJVQ* fichero = new TFicheroJVQ;
    if (!ruta || !fichero->Abre(DString(ruta), FJVQ_LECTURA | FJVQ_TEXTO)) {
      delete fichero;
      texto = kNoAbre;
      texto += ruta ? ruta : "";
      Envia(error, texto.Cadena());
      return false;
    }
    // A handle opened again drops the file it held.
    delete static_cast<TFicheroJVQ*>(mapa->fichero);
    // Reached only once the new file is open, so a failed open leaves the handle with the file it
    // had.
    mapa->fichero = fichero;
    mapa->estado20 = 0;
    mapa->estado32 = 2;
    return true;
  });
}

LURMA_EXPORTA int32_t LurmaPlugIn_Close_Vector_Map(TMapaVectorialPlugIn* mapa) {
  return Protegida("LurmaPlugIn_Close_Vector_Map", nullptr, [&] {
    if (!Handle_Valido(mapa)) return false;
    delete static_cast<TFicheroJVQ*>(mapa->fichero);
    // Null marks the handle as closed: a second close deletes nothing and still answers true, and
    // a read answers "No open vector map".
    mapa->fichero = nullptr;
    return true;
  });
}

LURMA_EXPORTA int32_t LurmaPlugIn_Read_Vector_Map3(TMapaVectorialPlugIn* mapa, TFuncionesMapaVectorial* host,
                                                   TTextoPlugIn* error, TMonitorProcessPlugIn* progreso) {
  return Protegida("LurmaPlugIn_Read_Vector_Map3", error, [&] {
    if (!Handle_Valido(mapa) || !mapa->fichero || !host) {
      Envia(error, "No open vector map");
      return false;
    }
    TFicheroJVQ& fichero = *static_cast<TFicheroJVQ*>(mapa->fichero);
    DString texto;
    // Reading goes on from the file's current position and sends objects to the host as it runs.
    // When it fails, for instance with "Stop" after a cancel, some objects may already have been
    // sent, but no layer has been announced.
    if (!Lee_Mapa_MP(fichero, Tabla_Capas(), *host, progreso, texto)) {
      Envia(error, texto.Cadena());
      return false;
    }
    return true;
  });
}

LURMA_EXPORTA int32_t LurmaPlugIn_Lee_Calibracion(const char* ruta, TTextoPlugIn* respuesta, TTextoPlugIn* error) {
  return Protegida("LurmaPlugIn_Lee_Calibracion", error, [&] {
    // A file of its own, opened from the path: this entry needs neither a map handle nor the layer
    // table.
    TFicheroJVQ fichero;
    if (!ruta || !fichero.Abre(DString(ruta), FJVQ_LECTURA | FJVQ_TEXTO)) {
      DString texto(kNoAbre);
      texto += ruta ? ruta : "";
      Envia(error, texto.Cadena());
      return false;
    }
    DString datum = Lee_Datum_MP(fichero);
    fichero.Cierra();
    // The text lives only until the end of this statement, so a receiver that wants to keep it has
    // to copy it.
    Envia(respuesta, Texto_Calibracion_MP(DString(ruta), datum).Cadena());
    return true;
  });
}

// Writing appends one block to a map open for writing. No map is ever open
// so (the open refuses it), so the answer is false.
LURMA_EXPORTA int32_t LurmaPlugIn_Add_Poliline_Vector_Map(TMapaVectorialPlugIn* mapa,
                                                          const TObjetoVectorialPlugIn* objeto, int32_t n,
                                                          const TPuntoVectorialPlugIn* puntos) {
  return Protegida("LurmaPlugIn_Add_Poliline_Vector_Map", nullptr, [&] {
    // A null point array is accepted only when `n` is 0.
    if (!Handle_Valido(mapa) || !mapa->fichero || !objeto || n < 0 || (n > 0 && !puntos)) return false;
    TFicheroJVQ& fichero = *static_cast<TFicheroJVQ*>(mapa->fichero);
    if (!(fichero.Modo() & (FJVQ_ESCRITURA | FJVQ_ANYADIR))) return false;
    DString bloque;
    Formatea_Bloque_MP(*objeto, n, puntos, bloque);
    return fichero.Escribe_Bloque(bloque.Cadena(), bloque.Longitud());
  });
}

LURMA_EXPORTA int32_t LurmaPlugIn_Add_Layer(TMapaVectorialPlugIn*, const TObjetoVectorialPlugIn*) { return 1; }
