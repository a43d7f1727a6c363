/* A test program: writes its argument count and each argument, one a line,
   into the file named after itself with ".out" appended. */
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  char ruta[4096];
  snprintf(ruta, sizeof ruta, "%s.out.tmp", argv[0]);
  FILE* f = fopen(ruta, "wb");
  if (!f) return 1;
  fprintf(f, "%d\n", argc);
  for (int i = 1; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
  fclose(f);
  char final_[4096];
  snprintf(final_, sizeof final_, "%s.out", argv[0]);
  return rename(ruta, final_) == 0 ? 0 : 1;
}
