// The process's resident memory peak over a stretch of work, and the
// processor time of the process and of its finished children, for the
// benchmarks that set a job beside another program doing the same.
#pragma once
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

// A line "VmRSS:" or "VmHWM:" of /proc/self/status, in bytes.
inline double Estado_Memoria(const char* clave) {
  std::ifstream f("/proc/self/status");
  std::string linea;
  while (std::getline(f, linea))
    if (linea.rfind(clave, 0) == 0) return std::strtod(linea.c_str() + std::strlen(clave), nullptr) * 1024;
  return 0;
}

// Measures the resident peak of what runs between Empieza and Pico, with
// large blocks given back to the system when freed so that earlier runs do
// not hide it.
struct TPico {
  double base = 0;
  bool valido = false;
  void Empieza() {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);  // fixed: large blocks always go back to the system
    malloc_trim(0);
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    valido = f && std::fputs("5", f) >= 0;
    if (f) std::fclose(f);
    base = Estado_Memoria("VmRSS:");
  }
  double Pico() const { return valido ? Estado_Memoria("VmHWM:") - base : 0; }
};

inline double Segundos_Proceso() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

inline double Segundos_Hijos() {
  rusage r{};
  getrusage(RUSAGE_CHILDREN, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}
