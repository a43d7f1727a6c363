#include "base/comprimidos/Extrae_TarGz.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/comprimidos/Enlace_Zlib.h"
#include "base/comprimidos/TSalidaExtraida.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "platform/files/paths.h"

namespace {

constexpr int kBloque = 512;
constexpr int kLargoNombre = 100;
constexpr int kPosTamanyo = 124;
constexpr int kLargoTamanyo = 12;
constexpr int kPosTipo = 156;

// The size field: octal digits, blanks skipped, up to a NUL or another character.
int64_t Tamanyo_Entrada(const unsigned char* cabecera) {
  int64_t tamanyo = 0;
  for (int i = 0; i < kLargoTamanyo; ++i) {
    unsigned char c = cabecera[kPosTamanyo + i];
    if (c == ' ') continue;
    if (c < '0' || c > '7') break;
    tamanyo = tamanyo * 8 + (c - '0');
  }
  return tamanyo;
}

// Types whose entries carry no data blocks: links, devices, fifos and folders.
bool Tipo_Sin_Datos(unsigned char tipo) { return tipo >= '1' && tipo <= '6'; }

// Entries that name the next one: a GNU long name and a pax extended header.
constexpr unsigned char kTipoNombreLargo = 'L';
constexpr unsigned char kTipoPax = 'x';
// Larger name entries are not names: their data are skipped.
constexpr int64_t kMaximoNombreLargo = 65536;

bool Es_UTF8(const std::string& t) {
  for (size_t i = 0; i < t.size();) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > t.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Tar tools write names in UTF-8; an older archive's bytes that are not
// UTF-8 are taken as they are, in the code page.
DString Nombre_En_Pagina(const std::string& nombre) {
  return Es_UTF8(nombre) ? Texto_De_UTF8(nombre) : DString(nombre.c_str());
}

// The "path" record of a pax extended header ("<length> path=<name>\n"
// records); empty when there is none or the records are damaged.
std::string Ruta_Pax(const std::string& datos) {
  std::string ruta;
  size_t i = 0;
  while (i < datos.size()) {
    size_t espacio = datos.find(' ', i);
    if (espacio == std::string::npos || espacio == i || espacio - i > 10) break;
    size_t largo = 0;
    for (size_t k = i; k < espacio; ++k) {
      if (datos[k] < '0' || datos[k] > '9') return ruta;
      largo = largo * 10 + static_cast<size_t>(datos[k] - '0');
    }
    if (largo <= espacio - i + 1 || largo > datos.size() - i || datos[i + largo - 1] != '\n') break;
    std::string registro = datos.substr(espacio + 1, i + largo - 1 - (espacio + 1));
    if (registro.compare(0, 5, "path=") == 0) ruta = registro.substr(5);
    i += largo;
  }
  return ruta;
}

// Closes the stream on every way out; Cierra reports how closing went.
class TGzAbierto {
 public:
  explicit TGzAbierto(gzFile gz) : gz_(gz) {}
  ~TGzAbierto() {
    if (gz_) gzclose(gz_);
  }
  TGzAbierto(const TGzAbierto&) = delete;
  TGzAbierto& operator=(const TGzAbierto&) = delete;
  gzFile Gz() const { return gz_; }
  bool Cierra() {
    gzFile gz = gz_;
    gz_ = nullptr;
    return gzclose(gz) == Z_OK;
  }

 private:
  gzFile gz_;
};

}  // namespace

bool Extrae_TarGz(const DString& archivo, const DString& destino) {
  if (!Zlib_Permitida()) return false;
  Registra_Global("tgz1");
  std::string nativa = plat::resolve_path(Texto_A_UTF8(archivo.Cadena()));
  TGzAbierto abierto(nativa.empty() ? nullptr : gzopen(nativa.c_str(), "rb"));
  gzFile gz = abierto.Gz();
  Registra_Global("tgz2");
  if (!gz) return false;
  Registra_Global("tgz3");

  TSalidaExtraida salida;  // an unfinished file is removed when it goes out of scope
  unsigned char bloque[kBloque];
  bool espera_cabecera = true;
  int64_t restante = 0;  // bytes of the current entry's data still to come
  // The data of a name entry being read, and the name it gave the next entry.
  unsigned char tipo_nombre = 0;
  std::string datos_nombre, nombre_siguiente;
  for (;;) {
    Registra_Global("tgz4");
    if (gzread(gz, bloque, kBloque) != kBloque) {
      return false;
    }
    if (espera_cabecera) {
      Registra_Global("tgz5");
      if (bloque[0] == 0) break;  // the end block
      int64_t tamanyo = Tamanyo_Entrada(bloque);
      unsigned char tipo = bloque[kPosTipo];
      tipo_nombre = 0;
      if (tipo == kTipoNombreLargo || tipo == kTipoPax) {
        if (tamanyo > 0) {
          if (tamanyo <= kMaximoNombreLargo) tipo_nombre = tipo;
          datos_nombre.clear();
          restante = tamanyo;
          espera_cabecera = false;
        }
        continue;
      }
      std::string nombre_entrada;
      nombre_entrada.swap(nombre_siguiente);
      if (nombre_entrada.empty()) {
        const char* campo = reinterpret_cast<const char*>(bloque);
        nombre_entrada.assign(campo, strnlen(campo, kLargoNombre));
      }
      if (tipo == 0 || tipo == '0') {
        if (tamanyo > 0) {
          // Only the last part of the name: nothing lands outside `destino`.
          DString nombre = Nombre_Fichero(Nombre_En_Pagina(nombre_entrada));
          bool valido = !nombre.Es_Vacia() && nombre.Compara(".") != 0 && nombre.Compara("..") != 0;
          if (valido) {
            DString ruta;
            Une_Directorio(ruta, destino, nombre);
            if (!salida.Crea(ruta)) {
              return false;
            }
          }
          restante = tamanyo;
          espera_cabecera = false;
        }
      } else if (!Tipo_Sin_Datos(tipo) && tamanyo > 0) {
        // Global headers, sparse files and the like: their data are skipped.
        restante = tamanyo;
        espera_cabecera = false;
      }
    } else {
      Registra_Global("tgz6");
      int n = restante < kBloque ? static_cast<int>(restante) : kBloque;
      if (tipo_nombre) datos_nombre.append(reinterpret_cast<const char*>(bloque), static_cast<size_t>(n));
      if (salida.Abierta() && !salida.Escribe(bloque, static_cast<size_t>(n))) {
        return false;
      }
      restante -= n;
      if (restante == 0) {
        if (salida.Abierta() && !salida.Termina()) {
          return false;
        }
        if (tipo_nombre == kTipoNombreLargo) {
          nombre_siguiente.assign(datos_nombre.c_str());  // up to its NUL
        } else if (tipo_nombre == kTipoPax) {
          std::string ruta = Ruta_Pax(datos_nombre);
          if (!ruta.empty()) nombre_siguiente = ruta.c_str();
        }
        tipo_nombre = 0;
        espera_cabecera = true;
      }
    }
  }
  Registra_Global("tgz7");
  bool cerrado = abierto.Cierra();
  if (cerrado) Registra_Global("tgz8");
  return cerrado;
}
