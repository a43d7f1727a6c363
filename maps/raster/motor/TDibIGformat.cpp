/*
 * Loads a picture by its extension and ends in one of two states: the pixels lie in this object's
 * own bitmap, or a viewer is kept as the delegate and zones are read through it on demand.
 * Lee_Fichero drops the previous picture, fetches http names into a temporary file and passes a
 * local name to Lee_Local, which picks the reader. RMAP and plug-in rasters build a viewer and
 * meet in Abre_Delegado, which chooses the state by the image's size.
 */
#include "maps/raster/motor/TDibIGformat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "base/comprimidos/Enlace_Zlib.h"
#include "base/comprimidos/TArchivoEnZip.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/red/TClienteHTTP.h"
#include "graphics/Lee_GIF.h"
#include "maps/raster/motor/TParamsZona.h"
#include "maps/raster/motor/TVisorGrandesBitmaps.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat_Cache.h"
#include "maps/raster/motor/TVisorPlugInRasters.h"
#include "platform/files/paths.h"
#include "plugins/host/TListaMapasPlugIn.h"

namespace {

// One delegate drawing at a time in the whole program.
std::mutex& Cerrojo_Delegados() {
  static std::mutex cerrojo;
  return cerrojo;
}

constexpr char kMagiaCBMP[] = "LurmaGPS Bitmap file";
// A zlib stream cannot inflate to more than about 1032 times its size.
constexpr int64_t kRazonZlib = 1032;

bool Empieza(const DString& texto, const char* prefijo) {
  return std::strncmp(texto.Cadena(), prefijo, std::strlen(prefijo)) == 0;
}

// The extension of the last element of a URL's path (query and fragment
// dropped), letters and digits only; empty when there is none.
DString Extension_URL(const char* url) {
  std::string s = url;
  const size_t esquema = s.find("://");
  if (esquema != std::string::npos) s = s.substr(esquema + 3);
  // With "host/maps/a.png?x=1" left after the scheme, the query goes first so that a slash or dot
  // inside it cannot count. The first slash then drops the host, whose own ending would otherwise
  // pass for an extension, and "a.png" gives "png".
  s = s.substr(0, s.find_first_of("?#"));
  const size_t barra = s.find('/');
  s = barra == std::string::npos ? std::string() : s.substr(barra);
  s = s.substr(s.find_last_of('/') + 1);
  const size_t punto = s.find_last_of('.');
  std::string ext = punto == std::string::npos ? std::string() : s.substr(punto + 1);
  if (ext.empty() || ext.size() > 8) return DString("");
  for (char c : ext)
    if (!std::isalnum(static_cast<unsigned char>(c))) return DString("");
  return DString(ext.c_str());
}

// A new empty file of our own in the temporary folder, with the extension.
bool Crea_Temporal(const DString& extension, DString& ruta) {
  std::error_code ec;
  std::filesystem::path carpeta = std::filesystem::temp_directory_path(ec);
  if (ec) carpeta = "/tmp";
  std::string plantilla = (carpeta / "lurma-pic-XXXXXX").string();
  int sufijo = 0;
  if (!extension.Es_Vacia()) {
    plantilla += ".";
    plantilla += extension.Cadena();
    // mkstemps must know how much follows the six X's, dot included: "png" gives 4.
    sufijo = static_cast<int>(extension.Longitud()) + 1;
  }
  // mkstemps writes the chosen name over the X's, so it needs a writable, terminated copy.
  std::vector<char> nombre(plantilla.begin(), plantilla.end());
  nombre.push_back('\0');
  const int fd = mkstemps(nombre.data(), sufijo);
  if (fd < 0) return false;
  close(fd);
  ruta = Ruta_De_Plataforma(nombre.data());
  return true;
}

// Little-endian whatever the host's byte order; v is left alone when fewer than four bytes remain.
bool Lee_I32(std::FILE* f, int32_t& v) {
  uint8_t b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  return true;
}

// n must not exceed 4, the size of the buffer.
bool Salta(std::FILE* f, int n) {
  uint8_t b[4];
  return std::fread(b, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
}

// A zlib block of the file (sizes first) inflated into exactly `tamanyo` bytes.
bool Lee_Bloque_Zlib(std::FILE* f, int64_t restante, uint8_t* destino, int64_t tamanyo) {
  // The stored uncompressed size is read only to step over it; the size the caller expects
  // decides.
  int32_t descomprimido, n;
  if (!Lee_I32(f, descomprimido) || !Lee_I32(f, n)) return false;
  restante -= 8;
  // All bounds are checked before n bytes are allocated. A block of 1000 bytes, for instance, is
  // refused when more than 1032000 are expected from it.
  if (n <= 0 || n > restante || tamanyo <= 0 || tamanyo > UINT32_MAX || tamanyo > int64_t{n} * kRazonZlib) return false;
  std::vector<uint8_t> datos(static_cast<size_t>(n));
  if (std::fread(datos.data(), 1, datos.size(), f) != datos.size()) return false;
  uint32_t salida = static_cast<uint32_t>(tamanyo);
  return Descomprime_Buffer(nullptr, datos.data(), static_cast<uint32_t>(n), destino, salida);
}

}  // namespace

TDibIGformat::TDibIGformat() = default;

TDibIGformat::~TDibIGformat() { delegado_.reset(); }

int32_t TDibIGformat::Retorna_Ancho() const { return delegado_ ? delegado_->Ancho() : TDibIG::Retorna_Ancho(); }

int32_t TDibIGformat::Retorna_Alto() const { return delegado_ ? delegado_->Alto() : TDibIG::Retorna_Alto(); }

// Being present is not enough here: until the viewer's delegated flag is set, the depth is that of
// the own bitmap.
int TDibIGformat::Retorna_Bits_Pixel() const {
  return delegado_ && delegado_->Delegado() ? delegado_->Retorna_Bits_Pixel() : TDibIG::Retorna_Bits_Pixel();
}

void TDibIGformat::Aplica_Filtro(TFiltroDib* filtro) {
  if (delegado_) delegado_->Aplica_Filtro(filtro);
}

void TDibIGformat::Libera() {
  delegado_.reset();
  TDibIG::Libera();
}

// Replaces and deletes any earlier delegate. The viewer's own delegated flag is not set here, and
// Pinta_Zona returns 0 while it is unset.
void TDibIGformat::Pon_Delegado(std::unique_ptr<TVisorGrandesBitmaps> delegado) { delegado_ = std::move(delegado); }

int TDibIGformat::Pinta_Zona(TRectIG& origen, const TRectIG& destino, TParamsZona& params) {
  if (!delegado_ || !delegado_->Delegado()) return 0;
  const int32_t sw = origen.Ancho(), sh = origen.Alto();
  if (sw < 1 || sh < 1) return 0;
  // The larger of the two scales, so enlarging in either direction counts as enlarging.
  const double k = std::max(static_cast<double>(destino.Ancho()) / sw, static_cast<double>(destino.Alto()) / sh);
  bool ok;
  {
    std::lock_guard<std::mutex> cerrojo(Cerrojo_Delegados());
    // An exception from the viewer counts as a failed read: the result is 0 and origen keeps its
    // value.
    try {
      ok = delegado_->Lee_Zona(origen, destino, params);
    } catch (...) {
      ok = false;
    }
  }
  // A 400 by 200 source drawn into 200 by 100 has k 0.5 and was already reduced, so the caller
  // blits 200 by 100. A 100 by 50 source into the same place has k 2, and the caller stretches 100
  // by 50.
  if (ok) origen = k <= 1.0 ? TRectIG(0, 0, destino.Ancho(), destino.Alto()) : TRectIG(0, 0, sw, sh);
  return ok ? 1 : 0;
}

bool TDibIGformat::Lee_Fichero(const DString& nombre, DString& error, int solo_lectura, int opcion) {
  // The old picture goes first, so a failed load leaves none.
  Libera();
  // Memory addresses are never taken from names.
  if (Empieza(nombre, "rmap:")) {
    error = "LurmaGPS Pocket cannot open files with this extension: rmap:";
    return false;
  }
  if (!Empieza(nombre, "http://")) return Lee_Local(nombre, error, solo_lectura, opcion);
  DString local;
  if (!Crea_Temporal(Extension_URL(nombre.Cadena()), local)) {
    error = "Cannot create a temporary file";
    return false;
  }
  bool ok = false;
  {
    TClienteHTTP cliente;
    ok = cliente.Descarga(nombre, local, error);
  }
  if (ok) ok = Lee_Local(local, error, solo_lectura, opcion);
  std::remove(plat::native_path(local.Cadena()).c_str());
  return ok;
}

bool TDibIGformat::Lee_Local(const DString& nombre, DString& error, int solo_lectura, int opcion) {
  const DString ext = Extension(nombre);
  if (Extension_Es(nombre, "bmp")) {
    // A .bmp may really be an archive: when the plain read fails, it is extracted and the result
    // read instead. If nothing was extracted, the error of the plain read stands.
    if (Lee_BMP(nombre, error)) return true;
    TArchivoEnZip zip(nombre, true);
    if (!zip.extraido) return false;
    return Lee_BMP(zip.fichero_temporal, error) != 0;
  }
  if (Extension_Es(nombre, "cbmp")) return Lee_CBMP(nombre, error);
  if (Extension_Es(nombre, "rmap") || Extension_Es(nombre, "ldem")) return Lee_RMAP(nombre, error, solo_lectura);
  if (Extension_Es(nombre, "gif")) return Lee_GIF(nombre, *this, error) != 0;
  // Plug-ins are asked last, so they cannot take over the extensions handled above.
  if (Lista_PlugIns.Existe_PlugIn_Raster(nombre)) return Lee_PlugIn(nombre, error, opcion);
  error = "LurmaGPS Pocket cannot open files with this extension: ";
  error += ext;
  return false;
}

bool TDibIGformat::Lee_RMAP(const DString& nombre, DString& error, int solo_lectura) {
  Libera();
  // This first opening only serves to learn the size and the cell size; the viewer is closed and
  // Abre_Delegado opens the file again, directly or through the cell cache.
  auto visor = std::make_unique<TVisorLurmaGPSFormat>();
  if (!visor->Abre(nombre, error, true)) return false;
  if (visor->Tamanyo_Manejable()) {
    visor->Cierra();
    delegado_ = std::move(visor);
    return Abre_Delegado(nombre, error, solo_lectura);
  }
  const int32_t cw = visor->Ancho_Celda(), ch = visor->Alto_Celda();
  visor->Cierra();
  visor->Pon_Dibujo_Cache(false);
  // By the order used in Lee_PlugIn, the values after the cell size are background loading, level
  // bias, disk cache, progress bars, border trimming and concurrent loads.
  delegado_ = std::make_unique<TVisorLurmaGPSFormat_Cache>(std::move(visor), cw, ch, true, 0.75, true, false, false, 0);
  return Abre_Delegado(nombre, error, solo_lectura);
}

bool TDibIGformat::Abre_Delegado(const DString& nombre, DString& error, int solo_lectura) {
  if (!delegado_) return false;
  if (!delegado_->Abre(nombre, error, solo_lectura != 0)) {
    delegado_.reset();
    return false;
  }
  if (!delegado_->Tamanyo_Manejable()) {
    delegado_->Pon_Delegado(true);
    return true;
  }
  // The viewer is moved out first so that this object acts as a plain bitmap while it is being
  // filled; otherwise its sizes would be the viewer's, and a Libera would delete the viewer in
  // mid-read.
  std::unique_ptr<TVisorGrandesBitmaps> visor = std::move(delegado_);
  const int32_t w = visor->Ancho(), h = visor->Alto_Abs();
  TParamsZona params;
  params.dib = this;
  // Every cell must be ready when the read returns, because the viewer is deleted right after it.
  params.multithread = false;
  const bool ok = visor->Lee_Zona(TRectIG(0, 0, w - 1, h - 1), TRectIG(0, 0, w, h), params);
  if (!ok && !params.error.Es_Vacia()) error = params.error;
  visor.reset();
  if (ok) Pon_Resolucion(7874, 7874);
  return ok;
}

bool TDibIGformat::Lee_CBMP(const DString& nombre, DString& error) {
  Libera();
  std::FILE* f = std::fopen(plat::resolve_path(nombre.Cadena()).c_str(), "rb");
  if (!f) {
    // Text 50 exists only when more than 50 lines are loaded; without it, or when it is empty, the
    // English one serves.
    const DString texto = Idioma_GPS.Numero_Lineas() > 50 ? Idioma_GPS.Texto(50) : DString("");
    Formatea_Seguro(error, texto.Es_Vacia() ? "Error: %s File not found" : texto.Cadena(), "Error: %s File not found",
                    nombre.Cadena());
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> cierre(f, &std::fclose);
  std::fseek(f, 0, SEEK_END);
  const int64_t tamanyo = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  char magia[20];
  // Set in advance: every failure from here on leaves this text, and only complete success clears
  // it.
  error = "Wrong CBMP header";
  if (std::fread(magia, 1, 20, f) != 20 || std::memcmp(magia, kMagiaCBMP, 20) != 0) return false;
  int32_t ancho, alto, mascara;
  // The fields fill 42 bytes with the 20 of the mark; the skipped ones are not checked.
  if (!Salta(f, 2) || !Lee_I32(f, ancho) || !Lee_I32(f, alto) || !Salta(f, 4) || !Lee_I32(f, mascara) ||
      !Salta(f, 2) || !Salta(f, 2))
    return false;
  if (ancho <= 0 || alto == 0 || alto == INT32_MIN) return false;
  const int64_t ah = alto < 0 ? -int64_t{alto} : alto;
  // Worked in 64 bits so that large sizes cannot wrap. An image of 1000 by 1000 takes 2000000
  // bytes, which needs at least 1938 compressed ones.
  const int64_t bytes = int64_t{Bytes_Linea(ancho, 16)} * ah;
  // Nothing larger than the file could inflate to is allocated.
  if (bytes > (tamanyo - 44) * kRazonZlib) return false;
  // A 16-bit bitmap with bit fields needs its masks given: five bits of red, six of green, five of
  // blue.
  static const uint32_t mascaras[3] = {0xF800, 0x07E0, 0x001F};
  plat::BitmapInfoHeader cab;
  cab.biWidth = ancho;
  cab.biHeight = alto;
  cab.biPlanes = 1;
  cab.biBitCount = 16;
  cab.biCompression = plat::kBiBitfields;
  if (!Crea_Seccion(cab, mascaras, nullptr) || !Retorna_Bits()) return false;
  if (!Lee_Bloque_Zlib(f, tamanyo - std::ftell(f), Retorna_Bits(), Retorna_Tamanyo_Bits())) {
    TDibIG::Libera();
    return false;
  }
  // The mask is a second block straight after the pixels, so it can only be read once they have
  // been.
  if (mascara) {
    Crea_Mascara();
    if (!Retorna_Mascara() ||
        !Lee_Bloque_Zlib(f, tamanyo - std::ftell(f), Retorna_Mascara(), Retorna_Tamanyo_Mascara())) {
      TDibIG::Libera();
      return false;
    }
  }
  error = "";
  return true;
}

bool TDibIGformat::Lee_PlugIn(const DString& nombre, DString& error, int opcion) {
  (void)opcion;
  Libera();
  auto visor = std::make_unique<TVisorPlugInRasters>();
  if (!visor->Abre(nombre, error, true)) return false;
  TOpcionesCacheRaster o;
  // The viewer itself says whether it wants the cell cache around it and with which settings.
  if (!visor->Opciones_Cache(o)) {
    delegado_ = std::move(visor);
  } else {
    delegado_ = std::make_unique<TVisorLurmaGPSFormat_Cache>(std::move(visor), o.ancho_celda, o.alto_celda,
                                                             o.segundo_plano, o.sesgo_nivel, o.cache_disco,
                                                             o.barras_progreso, o.corta_bordes, o.concurrentes);
  }
  return Abre_Delegado(nombre, error, 1);
}
