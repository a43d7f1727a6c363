/* A test library: its function fn writes the text it is given, and a line
   end, into the file named by LURMA_DLL_SALIDA. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((visibility("default"))) void fn(const char* texto) {
  const char* ruta = getenv("LURMA_DLL_SALIDA");
  if (!ruta) return;
  FILE* f = fopen(ruta, "wb");
  if (!f) return;
  fprintf(f, "%s\n", texto ? texto : "(null)");
  fclose(f);
}
