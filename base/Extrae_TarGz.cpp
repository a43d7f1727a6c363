#include "base/Extrae_TarGz.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/Enlace_Zlib.h"
#include "base/Nombres_Fichero.h"
#include "base/TSalidaExtraida.h"
#include "base/core/Registro.h"
#include "platform/paths.h"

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
  for (;;) {
    Registra_Global("tgz4");
    if (gzread(gz, bloque, kBloque) != kBloque) {
      return false;
    }
    if (espera_cabecera) {
      Registra_Global("tgz5");
      char texto[kLargoNombre + 1];
      std::memcpy(texto, bloque, kLargoNombre);
      texto[kLargoNombre] = 0;
      if (texto[0] == 0) break;  // the end block
      int64_t tamanyo = Tamanyo_Entrada(bloque);
      unsigned char tipo = bloque[kPosTipo];
      if (tipo == 0 || tipo == '0') {
        if (tamanyo > 0) {
          DString nombre = Nombre_Fichero(DString(texto));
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
        // Long names, extended headers and the like: their data are skipped.
        restante = tamanyo;
        espera_cabecera = false;
      }
    } else {
      Registra_Global("tgz6");
      int n = restante < kBloque ? static_cast<int>(restante) : kBloque;
      if (salida.Abierta() && !salida.Escribe(bloque, static_cast<size_t>(n))) {
        return false;
      }
      restante -= n;
      if (restante == 0) {
        if (salida.Abierta() && !salida.Termina()) {
          return false;
        }
        espera_cabecera = true;
      }
    }
  }
  Registra_Global("tgz7");
  bool cerrado = abierto.Cierra();
  if (cerrado) Registra_Global("tgz8");
  return cerrado;
}
