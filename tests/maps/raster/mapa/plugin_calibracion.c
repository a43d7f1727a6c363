/* The calibration and vector-map plug-in of the map loading tests
 * (LurmaPlugIn_testcal.so): ".tcal" files are calibrations whose text is
 * the file's content; ".tvec" files are vector maps. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "plugins/include/lurma_plugin.h"

#define EXPORTA __attribute__((visibility("default")))

static void Texto(TTextoPlugIn* objeto, const char* texto) {
  if (objeto && objeto->funcion) objeto->funcion(objeto, texto);
}

EXPORTA int32_t LurmaPlugIn_Version(void) { return LURMA_PLUGIN_VERSION; }
EXPORTA int32_t LurmaPlugIn_Init(int32_t* palabra) {
  (void)palabra;
  return 1;
}
EXPORTA const char* LurmaPlugIn_GetTipoArchivos(void) { return "2|Test calibrations|tcal|6|Test vectors|tvec|"; }

EXPORTA int32_t LurmaPlugIn_Lee_Calibracion(const char* ruta, TTextoPlugIn* texto, TTextoPlugIn* error) {
  FILE* f = fopen(ruta, "rb");
  if (!f) {
    Texto(error, "cannot read the test calibration");
    return 0;
  }
  static char contenido[8192];
  const size_t n = fread(contenido, 1, sizeof contenido - 1, f);
  fclose(f);
  contenido[n] = 0;
  Texto(texto, contenido);
  return 1;
}
