// Files a benchmark program reads from its own folder (the build copies them
// there: bench/CMakeLists.txt), so that it runs from any working folder.
#pragma once
#include <unistd.h>

#include <string>

// The path of `nombre` in the folder of the running program; the bare name
// when that folder cannot be known.
inline std::string Junto_Al_Programa(const std::string& nombre) {
  char ruta[4096];
  const ssize_t n = readlink("/proc/self/exe", ruta, sizeof ruta - 1);
  if (n <= 0) return nombre;
  const std::string programa(ruta, static_cast<size_t>(n));
  return programa.substr(0, programa.find_last_of('/') + 1) + nombre;
}
