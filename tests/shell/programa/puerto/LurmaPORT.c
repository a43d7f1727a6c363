/* A port library for the second-copy tests: it appends "init" and then the
   command line it is given to the file named by LURMA_PUERTO_SALIDA. */
#include <stdio.h>
#include <stdlib.h>

static void Escribe(const char* texto) {
  const char* ruta = getenv("LURMA_PUERTO_SALIDA");
  if (!ruta) return;
  FILE* f = fopen(ruta, "a");
  if (!f) return;
  fprintf(f, "%s\n", texto);
  fclose(f);
}

__attribute__((visibility("default"))) void LurmaGPSPort_Init(void) { Escribe("init"); }
__attribute__((visibility("default"))) void LurmaGPSPort_OpenFile(const char* linea) { Escribe(linea ? linea : ""); }
