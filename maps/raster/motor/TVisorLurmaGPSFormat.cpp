/*
 * Reads RMAP rasters through one shared file handle. Abre checks the main header and builds the
 * list of layers, finest first; Carga_Cabecera fills in a layer's sizes when they are first
 * needed, and Lee_Celda depends on it to find a cell through the layer's table of offsets.
 * Lee_Zona and the pixel queries pick a layer and let it do the work, unless cache drawing is off,
 * when Lee_Zona decodes a single cell itself. The handle and posicion_ are common to every read,
 * so each run of seeks and reads has to stay under bloqueo_fichero_.
 */
#include "maps/raster/motor/TVisorLurmaGPSFormat.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "maps/raster/motor/Decodifica_Celda_RMAP.h"
#include "maps/raster/motor/TCacheCeldas.h"
#include "maps/raster/motor/TParamsZona.h"
#include "platform/files/paths.h"

namespace {

constexpr char kMagia[] = "LurmaGPSRasterImage";
// The length leaves out the terminating zero, which is not compared with the file.
constexpr size_t kLargoMagia = 19;
// Cells beyond this side are refused: no real file has them and a bitmap
// of that size would be a memory hazard.
constexpr int32_t kLadoCeldaMaximo = 4096;
// Levels thus run from 0 to 30, and the largest factor is 2^30.
constexpr int32_t kCapasMaximas = 31;
constexpr int32_t kColoresMaximos = 256;

// Assembles a little-endian value whatever the host's byte order: bytes 01 02 00 00 give 513. The
// shifts are done unsigned because moving a high byte into the sign bit of a signed int is not
// portable.
int32_t I32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

bool Bits_Validos(int32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

void Registra_Error_Celda_RMAP(int mensaje) {
  static std::atomic<int32_t> cuentas[2] = {0, 0};
  if (mensaje < 0 || mensaje > 1) return;
  // fetch_add returns the count before the call, so values 0 to 9 are logged and the eleventh call
  // is silent. The counters are static, hence shared by all viewers and threads.
  if (cuentas[mensaje].fetch_add(1) >= 10) return;
  Registra_Global(mensaje == 0 ? "ErrorCreandoBMP en RMAP" : "ErrorCreandoBMP en RMAP: tipo incorrecto");
}

// The 128 x 128 cells replace the base's 64 x 64 only until Lee_Cabecera sets the size given by
// the file. The cache is borrowed, not owned.
TVisorLurmaGPSFormat::TVisorLurmaGPSFormat(TCacheCeldas* cache) {
  ancho_celda_ = 128;
  alto_celda_ = 128;
  cache_ = cache ? cache : &Cache_Celdas_RMAP();
  capas_.reserve(10);
}

TVisorLurmaGPSFormat::~TVisorLurmaGPSFormat() { TVisorLurmaGPSFormat::Cierra(); }

// Layers are held by shared_ptr and may outlive this list, so each one is detached from the viewer
// before it is let go.
void TVisorLurmaGPSFormat::Vacia_Capas() {
  for (auto& capa : capas_) {
    capa->Desliga_Visor();
    capa->Vacia();
  }
  capas_.clear();
  num_capas_ = 0;
}

void TVisorLurmaGPSFormat::Cierra() {
  Vacia_Capas();
  // The layers are already gone here; taking the lock waits for a read in progress to end before
  // the handle is closed. A second call finds a null handle and does no harm.
  TBloqueo bloqueo(bloqueo_fichero_);
  if (fichero_) std::fclose(fichero_);
  fichero_ = nullptr;
  tamanyo_fichero_ = posicion_ = 0;
  paleta_.reset();
  colores_ = 0;
  formato_color_ = 0;
  filtro_.store(nullptr);
  filas_arriba_abajo_ = false;
}

// Keeps posicion_ equal to the stream's position, which is what Restante counts from. An offset
// equal to the file size is accepted: nothing remains there, so the next read of one byte or more
// fails.
bool TVisorLurmaGPSFormat::Posiciona(int64_t offset) {
  if (!fichero_ || offset < 0 || offset > tamanyo_fichero_) return false;
  if (fseeko(fichero_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  posicion_ = offset;
  return true;
}

int64_t TVisorLurmaGPSFormat::Restante() { return tamanyo_fichero_ - posicion_; }

// The length is compared with what remains before reading. A failed read leaves posicion_
// unadvanced, so the next reader must start with Posiciona.
bool TVisorLurmaGPSFormat::Lee_Bytes(void* destino, size_t n) {
  if (!fichero_ || static_cast<uint64_t>(Restante()) < n) return false;
  if (n && std::fread(destino, 1, n, fichero_) != n) return false;
  posicion_ += static_cast<int64_t>(n);
  return true;
}

bool TVisorLurmaGPSFormat::Lee_I32(int32_t& v) {
  uint8_t b[4];
  if (!Lee_Bytes(b, 4)) return false;
  v = I32(b);
  return true;
}

bool TVisorLurmaGPSFormat::Lee_I64(int64_t& v) {
  uint8_t b[8];
  if (!Lee_Bytes(b, 8)) return false;
  // The low word comes first. It passes through uint32_t so that its sign does not spread into the
  // high half: low FFFFFFFF with high 0 must give 4294967295, not -1.
  v = static_cast<int64_t>(static_cast<uint32_t>(I32(b)) | static_cast<uint64_t>(static_cast<uint32_t>(I32(b + 4))) << 32);
  return true;
}

// Holds the lock throughout, as Lee_Cabecera reads without taking it. When the header is refused
// the handle stays open, so Cierra has to be called before another Abre.
bool TVisorLurmaGPSFormat::Abre(const DString& nombre, DString& error, bool solo_lectura) {
  (void)solo_lectura;  // never written: always read-only
  TBloqueo bloqueo(bloqueo_fichero_);
  if (fichero_) {
    error = "File already opened!";
    return false;
  }
  nombre_ = nombre;
  fichero_ = std::fopen(plat::resolve_path(nombre.Cadena()).c_str(), "rb");
  solo_lectura_ = true;
  if (!fichero_) {
    error = "File Not Found: ";
    error += nombre;
    return false;
  }
  if (fseeko(fichero_, 0, SEEK_END) != 0) {
    error = "File Not Found: ";
    error += nombre;
    return false;
  }
  tamanyo_fichero_ = static_cast<int64_t>(ftello(fichero_));
  if (tamanyo_fichero_ < 0 || !Posiciona(0)) tamanyo_fichero_ = 0;
  return Lee_Cabecera(error);
}

// Reads the fields strictly in file order, since each starts where the last one ended. Sizes go to
// locals first and reach the members only after the layer count has passed; the version, the extra
// data offset and the palette are stored as they are read.
bool TVisorLurmaGPSFormat::Lee_Cabecera(DString& error) {
  char magia[kLargoMagia + 1] = {};
  const size_t leidos = std::fread(magia, 1, kLargoMagia, fichero_);
  posicion_ = static_cast<int64_t>(leidos);
  if (leidos != kLargoMagia || std::memcmp(magia, kMagia, kLargoMagia) != 0) {
    // Zeros become blanks so that the message shows all the bytes read; the spare last byte of
    // magia still ends the string.
    for (size_t i = 0; i < leidos; ++i)
      if (magia[i] == 0) magia[i] = ' ';
    error = "Wrong File Header ";
    error += magia;
    return false;
  }
  // Returns false in every case, so a check can set the message and leave in one statement.
  auto mal = [&error](const char* texto) {
    error = "Wrong File Header ";
    error += texto;
    return false;
  };
  if (!Lee_I32(version_)) return mal("(truncated)");
  if (version_ < kVersionMinima) {
    error.Formatea("Old mmap version! %d", version_);
    return false;
  }
  if (version_ > kVersionMaxima) {
    error = Idioma_GPS.Texto(49);
    return false;
  }
  int32_t v = 0;
  if (version_ >= 6 && !Lee_I32(dato_version6_)) return mal("(truncated)");
  // Version 7 adds a word announcing further header data; none is known,
  // so it is read past and the fields below are checked as always.
  if (version_ >= 7 && !Lee_I32(v)) return mal("(truncated)");
  int32_t ancho, alto, bits, no_usado, cw, ch;
  if (!Lee_I32(ancho) || !Lee_I32(alto) || !Lee_I32(bits) || !Lee_I32(no_usado) || !Lee_I32(cw) || !Lee_I32(ch) ||
      !Lee_I64(offset_extra_))
    return mal("(truncated)");
  // A negative height is legal and means rows stored top-down. INT32_MIN is refused because its
  // sign cannot be changed, which Alto_Abs and the flips below need.
  if (ancho <= 0 || alto == 0 || alto == INT32_MIN) return mal("(size)");
  if (!Bits_Validos(bits)) return mal("(bits per pixel)");
  if (cw < 1 || ch < 1 || cw > kLadoCeldaMaximo || ch > kLadoCeldaMaximo) return mal("(cell size)");
  int32_t colores = 0;
  // Zero or a negative count means no palette and leaves colores_ at 0.
  if (!Lee_I32(colores) || colores > kColoresMaximos) return mal("(palette)");
  paleta_.reset();
  colores_ = 0;
  if (colores > 0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(colores) * 4);
    if (!Lee_Bytes(bytes.data(), bytes.size())) return mal("(palette)");
    paleta_ = std::make_unique<uint32_t[]>(static_cast<size_t>(colores));
    for (int32_t i = 0; i < colores; ++i) paleta_[static_cast<size_t>(i)] = static_cast<uint32_t>(I32(&bytes[4 * static_cast<size_t>(i)]));
    colores_ = colores;
  }
  int32_t m = 0;
  // Each layer takes an 8-byte offset, so 10 layers need at least 80 bytes still unread.
  if (!Lee_I32(m) || m < 0 || m > kCapasMaximas || int64_t{m} * 8 > Restante()) return mal("(layers)");
  ancho_ = ancho;
  alto_ = alto;
  bits_pixel_ = bits;
  ancho_celda_ = cw;
  alto_celda_ = ch;
  formato_color_ = colores_;
  elevaciones_ = Extension_Es(nombre_, "ldem");
  filas_arriba_abajo_ = false;
  // Version 4 elevation files give a positive height although their rows are treated as top-down.
  // The height is negated and the flag raised; Carga_Cabecera and Lee_Celda test both together to
  // turn layer and cell heights the same way.
  if (elevaciones_ && alto_ > 0 && version_ == 4) {
    filas_arriba_abajo_ = true;
    alto_ = -alto_;
  }
  Vacia_Capas();
  // The links between neighbours are plain pointers to layers owned by capas_. They survive growth
  // of the vector, which moves the shared_ptr and not the layer.
  TCapaRaster_BASE* anterior = nullptr;
  for (int32_t i = 0; i < m; ++i) {
    int64_t offset = 0;
    if (!Lee_I64(offset)) return mal("(layers)");
    // An absent layer is skipped but the level numbers are kept: offsets 100, 0, 300 give two
    // linked layers with levels 0 and 2 and factors 1 and 4. A position in capas_ is therefore not
    // always a level.
    if (offset <= 0) continue;
    auto capa = std::make_shared<TCapaRaster>(this);
    capa->nivel = i;
    capa->factor = std::ldexp(1.0, i);
    capa->offset_cabecera = offset;
    capa->mas_fina = anterior;
    if (anterior) anterior->mas_basta = capa.get();
    anterior = capa.get();
    capas_.push_back(std::move(capa));
  }
  num_capas_ = static_cast<int32_t>(capas_.size());
  return true;
}

bool TVisorLurmaGPSFormat::Tamanyo_Manejable() {
  if (elevaciones_) return false;
  // 1099 x 1099 passes and 1100 does not. The absolute height is needed because top-down images
  // have a negative one, which would always pass.
  return ancho_ < 1100 && Alto_Abs() < 1100;
}

// A positive ancho marks a header already read. A failure leaves it unset, so the next call tries
// again. Lee_Celda calls this with the lock already held, so the lock must admit the same thread
// twice.
bool TVisorLurmaGPSFormat::Carga_Cabecera(TCapaRaster_BASE& capa) {
  TBloqueo bloqueo(bloqueo_fichero_);
  if (capa.ancho > 0) return true;
  if (!fichero_ || !Posiciona(capa.offset_cabecera)) return false;
  int32_t w, h, columnas, filas;
  if (!Lee_I32(w) || !Lee_I32(h) || !Lee_I32(columnas) || !Lee_I32(filas)) return false;
  if (w <= 0 || h == 0 || h == INT32_MIN || columnas <= 0 || filas <= 0) return false;
  // The whole table of 8-byte offsets must fit in the file: 100 x 50 cells need 40000 bytes.
  // Dividing the remainder, instead of multiplying the product by 8, keeps the test from
  // overflowing 64 bits.
  if (int64_t{columnas} * filas > Restante() / 8) return false;
  if (alto_ < 0 && filas_arriba_abajo_) h = -h;
  capa.alto = h;
  capa.columnas = columnas;
  capa.filas = filas;
  capa.offset_tabla = posicion_;
  // Set last, because a positive width announces that the other fields are filled.
  capa.ancho = w;
  return true;
}

// Goes from the table entry to the cell's record, whose first word is its type. Types 2, 4 and 9
// carry width, height and length before the data; type 7 carries only a length.
bool TVisorLurmaGPSFormat::Lee_Celda(TCapaRaster_BASE& capa, int32_t columna, int32_t fila, TDibIG& dib) {
  TBloqueo bloqueo(bloqueo_fichero_);
  if (!Carga_Cabecera(capa)) return false;
  if (columna < 0 || fila < 0 || columna >= capa.columnas || fila >= capa.filas) return false;
  // Entries are stored row by row: with 10 columns, column 3 of row 2 is entry 23, 184 bytes into
  // the table.
  const int64_t entrada = capa.offset_tabla + (int64_t{capa.columnas} * fila + columna) * 8;
  int64_t offset = 0;
  if (!Posiciona(entrada) || !Lee_I64(offset) || !Posiciona(offset)) return false;
  int32_t tipo = 0;
  if (!Lee_I32(tipo)) return false;
  if (tipo == 2 || tipo == 4 || tipo == 9) {
    int32_t w, h, n;
    if (!Lee_I32(w) || !Lee_I32(h) || !Lee_I32(n)) return false;
    // A cell may be smaller than the nominal size but never larger.
    if (w <= 0 || w > ancho_celda_ || h == 0 || h == INT32_MIN) return false;
    const int32_t ah = h < 0 ? -h : h;
    if (ah > alto_celda_) return false;
    // Limits the buffer before it is allocated: at most 300 bytes per pixel, 4915200 for a 128 x
    // 128 cell, and no more than the file still holds.
    if (n < 0 || int64_t{n} > int64_t{ah} * w * 300 || n > Restante()) return false;
    std::vector<uint8_t> datos(static_cast<size_t>(n));
    if (!Lee_Bytes(datos.data(), datos.size())) return false;
    if (alto_ < 0 && filas_arriba_abajo_) h = -ah;
    if (tipo == 9 && bits_pixel_ != 16) return false;
    if (!dib.Crea(w, h, bits_pixel_, colores_, paleta_.get()) || !dib.Retorna_Bits()) {
      Registra_Error_Celda_RMAP(0);
      return false;
    }
    if (tipo == 9) return Decodifica_Celda_Predictiva(datos.data(), datos.size(), dib);
    return Decodifica_Celda_Zlib(datos.data(), datos.size(), dib, tipo == 4);
  }
  if (tipo == 7) {
    int32_t n;
    if (!Lee_I32(n) || n < 0 || n > Restante()) return false;
    std::vector<uint8_t> datos(static_cast<size_t>(n));
    if (!Lee_Bytes(datos.data(), datos.size())) return false;
    // The record gives no size for a JPEG, so the decoder receives the nominal cell size and the
    // row order.
    return Decodifica_Celda_JPEG(datos.data(), datos.size(), ancho_celda_, alto_celda_, alto_ < 0 || filas_arriba_abajo_,
                                 dib);
  }
  // Type 8 fails without a message; other unknown types are logged.
  if (tipo != 8) Registra_Error_Celda_RMAP(1);
  return false;
}

// Amounts to log2(r) + 0.24, truncated: r = 1 gives 0, r = 1.7 gives 1.005 and so layer 1. The
// negated comparison also sends NaN to 0, and the upper limit avoids converting a value an int32_t
// cannot hold.
int32_t TVisorLurmaGPSFormat::Indice_Capa(double r) {
  const double indice = std::log2(r) - 0.75 - 0.01 + 1.0;
  if (!(indice > 0.0)) return 0;
  return indice > 1e9 ? INT32_MAX : static_cast<int32_t>(indice);
}

bool TVisorLurmaGPSFormat::Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsZona& params) {
  if (!fichero_ || capas_.empty()) return false;
  double r = 1.0;
  if (!Calcula_Reduccion(origen, destino, params, r)) return false;
  const int32_t i = std::min<int32_t>(Indice_Capa(r), static_cast<int32_t>(capas_.size()) - 1);
  TCapaRaster_BASE& capa = *capas_[static_cast<size_t>(i)];
  if (!Carga_Cabecera(capa)) return false;
  // The layer's own factor: with absent layers its level may exceed i.
  const double f = 1.0 / capa.factor;
  TRectReal zona;
  zona.x_min = origen.left * f;
  zona.x_max = origen.right * f;
  zona.y_min = origen.top * f;
  zona.y_max = origen.bottom * f;
  if (dibujo_cache_) return capa.Lee_Zona(zona, destino, params);
  if (!params.dib) return false;
  // Without the cache only the cell holding the zone's top left corner is delivered: at x_min 300
  // with cells 128 wide, column 2.
  const int32_t columna = static_cast<int32_t>(zona.x_min / ancho_celda_);
  const int32_t fila = static_cast<int32_t>(zona.y_min / alto_celda_);
  TDibIGformat celda;
  if (!Lee_Celda(capa, columna, fila, celda)) return false;
  params.dib->Intercambia(celda);
  params.resultado = 1;
  return true;
}

TCapaRaster_BASE* TVisorLurmaGPSFormat::Capa_Zoom(double zoom, int32_t& nivel) {
  nivel = 0;
  if (capas_.empty()) return nullptr;
  if (zoom >= 2.0)
    for (int64_t z = static_cast<int64_t>(std::min(zoom, 1e18)); z > 1; z /= 2) ++nivel;
  const int32_t i = std::min<int32_t>(nivel, static_cast<int32_t>(capas_.size()) - 1);
  TCapaRaster_BASE* capa = capas_[static_cast<size_t>(i)].get();
  // Returns the level of the layer actually chosen, after limiting to the list and allowing for
  // absent layers, because callers scale their coordinates by it.
  nivel = static_cast<int32_t>(capa->nivel);
  return Carga_Cabecera(*capa) ? capa : nullptr;
}

// Coordinates are those of the full image: x = 1000 at level 3 becomes 125. Without a usable layer
// the answer is black.
TColorIG TVisorLurmaGPSFormat::Color_Pixel(int x, int y, double zoom) {
  int32_t nivel = 0;
  TCapaRaster_BASE* capa = Capa_Zoom(zoom, nivel);
  TColorIG color(0, 0, 0);
  if (capa)
    capa->Color_Pixel(color, static_cast<int32_t>(x * std::ldexp(1.0, -nivel)),
                      static_cast<int32_t>(y * std::ldexp(1.0, -nivel)));
  return color;
}

uint32_t TVisorLurmaGPSFormat::Valor_Pixel(int x, int y, double zoom) {
  int32_t nivel = 0;
  TCapaRaster_BASE* capa = Capa_Zoom(zoom, nivel);
  if (!capa) return 0;
  return capa->Valor_Pixel(static_cast<int32_t>(x * std::ldexp(1.0, -nivel)),
                           static_cast<int32_t>(y * std::ldexp(1.0, -nivel)));
}

// The entries still belong to the viewer and last only until Cierra or a new header; Copia_Paleta
// is for callers that need them longer.
int TVisorLurmaGPSFormat::Retorna_Paleta(int32_t& numero, const uint32_t*& entradas) {
  numero = colores_;
  entradas = colores_ > 0 ? paleta_.get() : nullptr;
  return numero;
}

std::unique_ptr<uint32_t[]> TVisorLurmaGPSFormat::Copia_Paleta(int32_t& numero) const {
  numero = paleta_ ? colores_ : 0;
  if (!numero) return nullptr;
  auto copia = std::make_unique<uint32_t[]>(static_cast<size_t>(numero));
  std::copy(paleta_.get(), paleta_.get() + numero, copia.get());
  return copia;
}

bool TVisorLurmaGPSFormat::Lee_Datos_Extra(DString& texto, DString& error) {
  if (offset_extra_ <= 0) {
    error = "This image has no exta data section";
    return false;
  }
  TBloqueo bloqueo(bloqueo_fichero_);
  int32_t tipo = 0, n = 0;
  if (!Posiciona(offset_extra_) || !Lee_I32(tipo) || tipo != 1 || !Lee_I32(n) || n < 0 || n > Restante()) {
    error = "Error in the extra data section";
    return false;
  }
  // The added zero byte ends the text, which the file stores by length. It also keeps the buffer
  // non-empty when n is 0.
  std::vector<char> bytes(static_cast<size_t>(n) + 1, 0);
  if (!Lee_Bytes(bytes.data(), static_cast<size_t>(n))) {
    error = "Error in the extra data section";
    return false;
  }
  texto = bytes.data();
  return true;
}
