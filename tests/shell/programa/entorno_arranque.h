// What the start-up tests share: a program folder of their own (the
// language file, the datum table, the PNG plug-in, the command lists and the
// splash pictures copied from the build's program folder), a private
// interface runtime folder and name prefix, and runs of start-up in a forked
// child, so that every run starts from the globals as main finds them.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/carpeta_temporal.h"
#include "platform/entorno_api.h"
#include "platform/files/paths.h"

namespace fs = std::filesystem;

// The program folder's files start-up reads; `sin` leaves one out.
inline void Copia_Programa(const std::string& destino, const std::string& sin = "") {
  const fs::path origen = LURMA_PROGRAM_FOLDER;
  for (const char* f : {"idioma.def", "datumsb.dat", "LurmaPlugIn_PNG.so", "MenuPPC.lgd", "MenuPPC2.lgd",
                        "ButtonsPPC.lgd", "Buttons2PPC.lgd", "Buttons3PPC.lgd", "KeysPPC.lgd"})
    if (sin != f) fs::copy_file(origen / f, fs::path(destino) / f, fs::copy_options::overwrite_existing);
  fs::create_directories(fs::path(destino) / "symbols");
  fs::copy(origen / "symbols" / "internal", fs::path(destino) / "symbols" / "internal",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

inline std::string Lee_Fichero(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs `f` in a forked child and gives back what it wrote to `salida`;
// `codigo` receives the child's exit status (-1 when it did not exit).
inline std::string En_Hijo(const std::function<void(int salida)>& f, int* codigo = nullptr) {
  int tubo[2];
  if (pipe(tubo) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(tubo[0]);
    f(tubo[1]);
    _exit(0);
  }
  close(tubo[1]);
  std::string texto;
  char buf[4096];
  ssize_t n;
  while ((n = read(tubo[0], buf, sizeof buf)) > 0) texto.append(buf, static_cast<size_t>(n));
  close(tubo[0]);
  int estado = 0;
  waitpid(pid, &estado, 0);
  if (codigo) *codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  return texto;
}

inline void Escribe(int fd, const std::string& s) {
  size_t hecho = 0;
  while (hecho < s.size()) {
    const ssize_t n = write(fd, s.data() + hecho, s.size() - hecho);
    if (n <= 0) return;
    hecho += static_cast<size_t>(n);
  }
}

class EntornoArranque : public ::testing::Test {
 protected:
  void SetUp() override {
    programa = carpeta.en("programa");
    fs::create_directories(programa);
    configuracion = carpeta.en("config");
    fs::create_directories(configuracion);
    documentos = carpeta.en("docs");
    fs::create_directories(documentos);
  }

  EntornoApi api;
  CarpetaTemporal carpeta;
  std::string programa, configuracion, documentos;
};
