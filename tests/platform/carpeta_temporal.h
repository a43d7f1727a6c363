// A real temporary folder for a test, removed with everything in it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class CarpetaTemporal {
 public:
  CarpetaTemporal() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "lurma-XXXXXX").string();
    // mkdtemp fills in the X's inside `plantilla` itself and creates the folder. If it fails,
    // `ruta_` stays empty, which the destructor tests for.
    if (char* p = mkdtemp(plantilla.data())) ruta_ = p;
  }
  ~CarpetaTemporal() {
    // The error code keeps remove_all from throwing out of a destructor.
    std::error_code ec;
    if (!ruta_.empty()) std::filesystem::remove_all(ruta_, ec);
  }
  // A copy would remove the same folder a second time, while the other object still uses it.
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

  // The folder, or a path inside it (native form).
  const std::string& ruta() const { return ruta_; }
  std::string en(const std::string& nombre) const { return ruta_ + "/" + nombre; }
  // The same in the program's form ('\' separators).
  std::string sistema(const std::string& nombre = "") const {
    std::string s = nombre.empty() ? ruta_ : en(nombre);
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  }

  void escribe(const std::string& nombre, const std::string& contenido) const {
    // Missing folders are made first, so "a/b.txt" works in an empty folder.
    std::filesystem::create_directories(std::filesystem::path(en(nombre)).parent_path());
    std::ofstream f(en(nombre), std::ios::binary);
    f << contenido;
  }
  std::string lee(const std::string& nombre) const {
    std::ifstream f(en(nombre), std::ios::binary);
    // A file that cannot be opened reads as an empty string; use existe to tell the two apart.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  bool existe(const std::string& nombre) const {
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link exists.
    return std::filesystem::exists(std::filesystem::symlink_status(en(nombre), ec));
  }

 private:
  std::string ruta_;
};
