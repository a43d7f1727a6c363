// Awkward places to save to, for the tests of failed saves: a small file
// system mounted over a folder (root only), filled up or made read-only,
// and a link planted by another user (root only). Each says when it cannot
// be made, so that its test skips with a reason.
#pragma once
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The two ways a disk makes a save fail, with the end of the message each
// failed save gives ("Cannot save <path>" comes first).
struct DiscoQueFalla {
  bool solo_lectura;  // read-only, else full
  const char* por_que;
};
inline constexpr DiscoQueFalla kDiscosQueFallan[] = {{false, ": No space left on device (writing)"},
                                                     {true, ": Read-only file system (creating the file)"}};

class DiscoPrueba {
 public:
  // A 64 KB file system over `carpeta` (made when missing), empty.
  explicit DiscoPrueba(const std::string& carpeta) : carpeta_(carpeta) {
    std::filesystem::create_directories(carpeta);
    montado_ = geteuid() == 0 && mount("tmpfs", carpeta.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~DiscoPrueba() {
    if (montado_) umount2(carpeta_.c_str(), MNT_DETACH);
  }
  DiscoPrueba(const DiscoPrueba&) = delete;
  DiscoPrueba& operator=(const DiscoPrueba&) = delete;

  // Why the file system is not there ("" when it is).
  std::string Motivo() const {
    if (montado_) return "";
    return geteuid() != 0 ? "mounting a small file system needs root" : "tmpfs cannot be mounted here";
  }
  // Fills every free byte.
  void Llena() {
    std::FILE* f = std::fopen((carpeta_ + "/relleno").c_str(), "wb");
    const std::string bloque(1024, 'x');
    while (f && std::fwrite(bloque.data(), 1, bloque.size(), f) == bloque.size() && std::fflush(f) == 0) {
    }
    // The last bytes a block could not take.
    while (f && std::fputc('x', f) != EOF && std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
  }
  // Nothing more can be written or created.
  bool Solo_Lectura() {
    return montado_ && mount(nullptr, carpeta_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  }
  // Full or read-only, as `d` says.
  bool Falla(const DiscoQueFalla& d) {
    if (d.solo_lectura) return Solo_Lectura();
    Llena();
    return true;
  }

 private:
  std::string carpeta_;
  bool montado_ = false;
};

// Another user's uid for planted links (nobody).
constexpr uid_t kOtroUsuario = 65534;

// Plants at `enlace` a symbolic link to `destino` owned by another user, as
// someone who can write in the folder would; false when the test cannot
// make it (not root).
inline bool Planta_Enlace_Ajeno(const std::string& destino, const std::string& enlace) {
  if (geteuid() != 0) return false;
  return symlink(destino.c_str(), enlace.c_str()) == 0 && lchown(enlace.c_str(), kOtroUsuario, kOtroUsuario) == 0;
}

// The names in `carpeta` made for a safe save of `nombre`: "<nombre>.<random>.$$$".
inline std::vector<std::string> Temporales_De(const std::string& carpeta, const std::string& nombre) {
  std::vector<std::string> nombres;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(carpeta, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() >= nombre.size() + 4 && n.compare(0, nombre.size() + 1, nombre + ".") == 0 && n.ends_with(".$$$"))
      nombres.push_back(n);
  }
  return nombres;
}

// The permission bits of a file (not of what a link points to).
inline int Permisos(const std::string& ruta) {
  struct stat st;
  return lstat(ruta.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}
