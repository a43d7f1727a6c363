// Reading and writing BMP files into TDibIG: the OS/2 1.x core header and
// the 40-byte information header, uncompressed or with colour masks. The
// bitmap keeps the file's row order.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/utiles/TMonitorProc.h"
#include "graphics/TDibIG.h"

namespace {

constexpr const char* kErrorLectura = "Error reading the BMP file.";
constexpr const char* kErrorMemoria = "  Error alocating memory for the bitmap.";
constexpr int kPasoProgreso = 10000;

// Assembling the value byte by byte gives the file's little-endian meaning on a host of either
// byte order and needs no alignment: bytes 42 4D read as 0x4D42.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void Pon16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Pon32(std::vector<uint8_t>& v, uint32_t x) {
  Pon16(v, x & 0xFFFF);
  Pon16(v, x >> 16);
}

// The depths the reader makes bitmaps of.
bool Profundidad_Aceptada(int bits) { return Colores_Por_Bits(bits) >= 0; }

// What the platform will make a surface of (its own checks, so that a file
// is not measured against a size that could never be allocated).
bool Forma_Posible(const plat::BitmapInfoHeader& cab, int64_t tamanyo) {
  // A negative height is allowed, since it marks rows stored top first; INT32_MIN is refused
  // because it has no positive counterpart in 32 bits.
  if (cab.biWidth < 1 || cab.biHeight == 0 || cab.biHeight == INT32_MIN) return false;
  if (cab.biCompression != plat::kBiRgb && cab.biCompression != plat::kBiBitfields) return false;
  return tamanyo >= 0 && tamanyo <= plat::kMaxSurfaceBytes;
}

}  // namespace

int TDibIG::Lee_BMP(const DString& nombre, DString& error, TMonitorProc* progreso) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(nombre, FJVQ_LECTURA | FJVQ_BINARIO)) {
    error = "Error: File not found: ";
    error += nombre;
    return 0;
  }
  return Lee_BMP_Fichero(fichero, true, error, progreso);
}

// The parts are read strictly in file order, with leidos counting the masks and table so that the
// gap before the bits can be worked out. A failure overwrites error and returns 0. Nothing in this
// object changes until Crea_Seccion, so failures before that call keep the previous bitmap.
int TDibIG::Lee_BMP_Fichero(TFicheroJVQ& fichero, bool cabecera_fichero, DString& error, TMonitorProc* progreso) {
  auto falla = [&error](const char* sufijo) {
    error = kErrorLectura;
    error += sufijo;
    return 0;
  };

  // 1. The file header.
  bool con_hueco = false;
  int64_t base_hueco = 0;
  if (cabecera_fichero) {
    uint8_t f[14];
    if (!fichero.Lee_Bloque(f, 14) || Le16(f) != 0x4D42) return falla(" 1");
    const uint32_t desplazamiento = Le32(f + 10);
    if (desplazamiento != 0) {
      con_hueco = true;
      // Rebased to the end of the 14-byte file header, which has already been consumed. An offset
      // of 0 leaves con_hueco false, and the bits are then taken straight after the table.
      base_hueco = static_cast<int64_t>(desplazamiento) - 14;
    }
  }

  // 2-3. The information header.
  uint8_t b[36];
  if (!fichero.Lee_Bloque(b, 4)) return falla(" 2");
  const uint32_t tamanyo_cabecera = Le32(b);
  if (tamanyo_cabecera != 12 && tamanyo_cabecera != 40) return falla(" 3");
  plat::BitmapInfoHeader cab;
  // Both header forms are widened into the same 40-byte structure; the fields that a core header
  // lacks keep the structure's defaults.
  cab.biSize = 40;
  if (tamanyo_cabecera == 12) {
    if (!fichero.Lee_Bloque(b, 8)) return falla(" Invalid PM 1.x DIB Header");
    // The four size bytes are already consumed, so offsets in b are four less than in the header.
    // The core dimensions are unsigned 16-bit values, which rules out a negative height.
    cab.biWidth = Le16(b);
    cab.biHeight = Le16(b + 2);
    cab.biPlanes = Le16(b + 4);
    cab.biBitCount = Le16(b + 6);
  } else {
    if (!fichero.Lee_Bloque(b, 36)) return falla(" Invalid PM 1.x DIB Header");
    cab.biWidth = static_cast<int32_t>(Le32(b));
    cab.biHeight = static_cast<int32_t>(Le32(b + 4));
    cab.biPlanes = Le16(b + 8);
    cab.biBitCount = Le16(b + 10);
    cab.biCompression = Le32(b + 12);
    cab.biSizeImage = Le32(b + 16);
    cab.biXPelsPerMeter = static_cast<int32_t>(Le32(b + 20));
    cab.biYPelsPerMeter = static_cast<int32_t>(Le32(b + 24));
    cab.biClrUsed = Le32(b + 28);
    cab.biClrImportant = Le32(b + 32);
  }
  // 4.
  if (cab.biPlanes != 1) return falla("Invalid number of planes in DIB");
  // 5. A depth without a default count (outside 1, 4, 8, 16, 24, 32) gets -1
  // colours, which no table can have.
  int64_t colores = cab.biClrUsed;
  if (colores == 0) colores = Colores_Por_Bits(cab.biBitCount);
  // 6.
  const int64_t filas = cab.biHeight < 0 ? -static_cast<int64_t>(cab.biHeight) : cab.biHeight;
  // For the two compressions tested below, the size in the file is ignored and recomputed from
  // stride and rows, since uncompressed files may leave that field at 0.
  int64_t tamanyo_imagen = cab.biSizeImage;
  if (cab.biCompression == plat::kBiRgb || cab.biCompression == plat::kBiBitfields)
    tamanyo_imagen = plat::surface_bytes(plat::surface_stride(cab.biWidth, cab.biBitCount), filas);

  // 7. Masks and colour table (room for 256 entries).
  if (colores < 0 || colores > 256) return falla("Could not read DIB color table");
  cab.biClrUsed = static_cast<uint32_t>(colores);
  cab.biSizeImage = tamanyo_imagen >= 0 && tamanyo_imagen <= UINT32_MAX ? static_cast<uint32_t>(tamanyo_imagen) : 0;
  uint32_t mascaras[3] = {0, 0, 0};
  int64_t leidos = 0;
  if (cab.biCompression == plat::kBiBitfields && tamanyo_cabecera == 40) {
    uint8_t m[12];
    if (!fichero.Lee_Bloque(m, 12)) return falla("Could not read DIB color table");
    for (int i = 0; i < 3; ++i) mascaras[i] = Le32(m + 4 * i);
    leidos += 12;
  }
  std::vector<uint32_t> tabla(static_cast<size_t>(colores));
  if (colores > 0) {
    // Core tables hold three bytes per colour, the others a fourth one; both end up with blue in
    // the lowest byte, then green and red.
    const int ancho_entrada = tamanyo_cabecera == 12 ? 3 : 4;
    std::vector<uint8_t> t(static_cast<size_t>(colores * ancho_entrada));
    if (!fichero.Lee_Bloque(t.data(), static_cast<int64_t>(t.size()))) return falla("Could not read DIB color table");
    for (size_t i = 0; i < tabla.size(); ++i) {
      const uint8_t* e = t.data() + i * ancho_entrada;
      tabla[i] = static_cast<uint32_t>(e[0]) | static_cast<uint32_t>(e[1]) << 8 | static_cast<uint32_t>(e[2]) << 16 |
                 (ancho_entrada == 4 ? static_cast<uint32_t>(e[3]) << 24 : 0);
    }
    leidos += static_cast<int64_t>(t.size());
  }

  // 9 (measured before 8): the gap between the table and the bits.
  int64_t hueco = 0;
  if (cabecera_fichero && con_hueco) {
    // For an 8-bit file with 256 colours, a 40-byte header and offset 1078, base_hueco is 1064,
    // and 1064 - 40 - 1024 leaves 0. An offset that points inside the header or table gives a
    // negative gap, taken as 0.
    hueco = base_hueco - tamanyo_cabecera - leidos;
    if (hueco < 0) hueco = 0;
  }
  // 8. The bitmap; a file too short for its bits is refused before
  // anything that size is allocated.
  if (!Profundidad_Aceptada(cab.biBitCount)) return falla(kErrorMemoria);
  if (Forma_Posible(cab, tamanyo_imagen)) {
    // The position is still at the end of the table, so the gap not yet skipped must also come off
    // what remains.
    const int64_t restantes = fichero.Retorna_Longitud() - fichero.Retorna_Posicion() - hueco;
    if (restantes < tamanyo_imagen) return falla("Could not read DIB bits");
  }
  if (!Crea_Seccion(cab, mascaras, tabla.empty() ? nullptr : tabla.data())) return falla(kErrorMemoria);
  if (hueco > 0 && !fichero.Salta(hueco)) return falla("Could not read DIB bits");

  // 10. The bits.
  if (tamanyo_imagen > tamanyo_real_ || !bits_) return falla("Could not read DIB bits");
  if (tamanyo_imagen > 0 && !fichero.Lee_Bloque(bits_, tamanyo_imagen, progreso, kPasoProgreso))
    return falla("Could not read DIB bits");
  return 1;
}

// Reads the headers only and touches no pixel data. The three outputs are written only on success,
// and alto keeps the sign found in a 40-byte header.
int Lee_Info_BMP(const DString& nombre, int32_t& ancho, int32_t& alto, int& bits) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(nombre, FJVQ_LECTURA | FJVQ_BINARIO)) return 0;
  uint8_t b[36];
  if (!fichero.Lee_Bloque(b, 14) || Le16(b) != 0x4D42) return 0;
  if (!fichero.Lee_Bloque(b, 4)) return 0;
  const uint32_t tamanyo = Le32(b);
  if (tamanyo == 12) {
    if (!fichero.Lee_Bloque(b, 8)) return 0;
    ancho = Le16(b);
    alto = Le16(b + 2);
    bits = Le16(b + 6);
    return 1;
  }
  if (tamanyo == 40) {
    if (!fichero.Lee_Bloque(b, 36)) return 0;
    ancho = static_cast<int32_t>(Le32(b));
    alto = static_cast<int32_t>(Le32(b + 4));
    bits = Le16(b + 10);
    return 1;
  }
  return 0;
}

// Writes a 40-byte header whatever form was read, with headers, masks and table gathered in one
// buffer ahead of the bits.
int TDibIG::Guarda_BMP(TFicheroJVQ& fichero, bool cabecera_fichero, TMonitorProc* progreso) const {
  if (!tiene_cabecera_ || !bits_) return 0;
  // Bounded by the allocated size, so that the final write stays within bits_.
  const int64_t tamanyo_bits = std::min(Retorna_Tamanyo_Bits(), tamanyo_real_);
  // The smaller of the declared count and the real table length keeps the loop over tabla_ in
  // range.
  const uint32_t colores = static_cast<uint32_t>(std::min<size_t>(cabecera_.biClrUsed, tabla_.size()));
  const uint32_t cabeceras = 40 + (tiene_mascaras_ ? 12 : 0) + 4 * colores;
  std::vector<uint8_t> v;
  if (cabecera_fichero) {
    v.push_back('B');
    v.push_back('M');
    Pon32(v, static_cast<uint32_t>(14 + cabeceras + tamanyo_bits));
    Pon32(v, 0);
    Pon32(v, 14 + cabeceras);
  }
  Pon32(v, 40);
  // The cast keeps the two's complement bits, so a negative height survives being written and read
  // back.
  Pon32(v, static_cast<uint32_t>(cabecera_.biWidth));
  Pon32(v, static_cast<uint32_t>(cabecera_.biHeight));
  Pon16(v, 1);
  Pon16(v, cabecera_.biBitCount);
  Pon32(v, cabecera_.biCompression);
  Pon32(v, static_cast<uint32_t>(tamanyo_bits));
  Pon32(v, static_cast<uint32_t>(cabecera_.biXPelsPerMeter));
  Pon32(v, static_cast<uint32_t>(cabecera_.biYPelsPerMeter));
  Pon32(v, colores);
  Pon32(v, cabecera_.biClrImportant);
  if (tiene_mascaras_)
    for (uint32_t m : mascaras_) Pon32(v, m);
  for (uint32_t i = 0; i < colores; ++i) Pon32(v, tabla_[i]);
  if (!fichero.Escribe_Bloque(v.data(), static_cast<int64_t>(v.size()))) return 0;
  return fichero.Escribe_Bloque(bits_, tamanyo_bits, progreso, kPasoProgreso) ? 1 : 0;
}

// The detailed reason from Lee_BMP stays in texto and is dropped; the caller gets only this
// general message with the name, and error is untouched on success.
int TDibIG::loadImageFile(const DString& nombre, DString& error) {
  DString texto;
  if (Lee_BMP(nombre, texto)) return 1;
  error = "error in loadImageFile ";
  error += nombre;
  return 0;
}
