/*
 * Counts, compares and prints the pixels of a Lienzo, and encodes 565 pixels as PNG files with the
 * help of zlib. Coincide joins these parts: it turns the canvas into text, brings the expected art
 * to the same form and compares the two strings. Only when they differ does it rebuild the
 * expected picture from the legend and write both as PNG.
 */
#include "lienzo.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

int Lienzo::Pintados_Fila(int y, uint16_t fondo) const {
  int n = 0;
  for (int x = 0; x < ancho_; ++x) n += En(x, y) != fondo;
  return n;
}

int Lienzo::Pintados_Columna(int x, uint16_t fondo) const {
  int n = 0;
  for (int y = 0; y < alto_; ++y) n += En(x, y) != fondo;
  return n;
}

int Lienzo::Pintados(uint16_t fondo) const {
  int n = 0;
  for (int y = 0; y < alto_; ++y) n += Pintados_Fila(y, fondo);
  return n;
}

// Compares through En within the width, so the padding pixel that ends each row of an odd-width
// canvas has no effect.
bool Lienzo::Igual(const Lienzo& otro) const {
  if (ancho_ != otro.ancho_ || alto_ != otro.alto_) return false;
  for (int y = 0; y < alto_; ++y)
    for (int x = 0; x < ancho_; ++x)
      if (En(x, y) != otro.En(x, y)) return false;
  return true;
}

std::string Arte(const Lienzo& l, const std::map<uint16_t, char>& leyenda, uint16_t fondo) {
  std::string s;
  for (int y = 0; y < l.Alto(); ++y) {
    for (int x = 0; x < l.Ancho(); ++x) {
      const uint16_t c = l.En(x, y);
      const auto it = leyenda.find(c);
      // The background is tested first, so it prints as '.' even if the legend also lists it.
      s += c == fondo ? '.' : it != leyenda.end() ? it->second : '?';
    }
    s += '\n';
  }
  return s;
}

namespace {

// Trims every line and drops blank ones, also between rows. Spaces inside a row are kept.
std::vector<std::string> Lineas_Arte(const std::string& texto) {
  std::vector<std::string> filas;
  std::istringstream in(texto);
  std::string linea;
  while (std::getline(in, linea)) {
    const size_t a = linea.find_first_not_of(" \t");
    if (a == std::string::npos) continue;
    filas.push_back(linea.substr(a, linea.find_last_not_of(" \t") - a + 1));
  }
  return filas;
}

// PNG numbers have their highest byte first: 0x0102 is written as 00 00 01 02.
void Pon_BE32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The length counts the data alone, while the checksum covers type and data. tipo must have four
// characters.
void Trozo(std::string& png, const char* tipo, const std::string& datos) {
  Pon_BE32(png, static_cast<uint32_t>(datos.size()));
  const std::string cuerpo = std::string(tipo, 4) + datos;
  png += cuerpo;
  Pon_BE32(png, static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(cuerpo.data()), static_cast<uInt>(cuerpo.size()))));
}

}  // namespace

bool Escribe_PNG(const std::string& ruta, int ancho, int alto, const std::vector<uint16_t>& pixeles) {
  // Each row takes one filter byte and three bytes per pixel, so 2 x 2 pixels make 14 bytes.
  std::string crudo;
  for (int y = 0; y < alto; ++y) {
    crudo += '\0';  // no filter
    for (int x = 0; x < ancho; ++x) {
      const uint16_t p = pixeles[static_cast<size_t>(y) * ancho + x];
      // The shift leaves the low bits zero: a full 31 becomes 248, not 255.
      crudo += static_cast<char>(((p >> 11) & 31) << 3);
      crudo += static_cast<char>(((p >> 5) & 63) << 2);
      crudo += static_cast<char>((p & 31) << 3);
    }
  }
  // n starts as the worst-case size and compress2 replaces it with the real one, hence the resize
  // below.
  uLongf n = compressBound(static_cast<uLong>(crudo.size()));
  std::string comprimido(n, '\0');
  if (compress2(reinterpret_cast<Bytef*>(comprimido.data()), &n, reinterpret_cast<const Bytef*>(crudo.data()),
                static_cast<uLong>(crudo.size()), 9) != Z_OK)
    return false;
  comprimido.resize(n);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string cabecera;
  Pon_BE32(cabecera, static_cast<uint32_t>(ancho));
  Pon_BE32(cabecera, static_cast<uint32_t>(alto));
  // The length is given because the text holds zero bytes, where the plain constructor would stop.
  cabecera += std::string("\x08\x02\x00\x00\x00", 5);
  Trozo(png, "IHDR", cabecera);
  Trozo(png, "IDAT", comprimido);
  Trozo(png, "IEND", "");
  std::ofstream f(ruta, std::ios::binary);
  f.write(png.data(), static_cast<std::streamsize>(png.size()));
  // False too if the file couldn't be opened; the folder must already exist.
  return static_cast<bool>(f);
}

::testing::AssertionResult Coincide(const Lienzo& l, const std::string& esperado,
                                    const std::map<uint16_t, char>& leyenda, uint16_t fondo) {
  const std::vector<std::string> filas = Lineas_Arte(esperado);
  const std::string real = Arte(l, leyenda, fondo);
  std::string esperado_normal;
  // Ends each row with a newline as Arte does, so the strings can be compared directly.
  for (const auto& f : filas) esperado_normal += f + '\n';
  if (real == esperado_normal) return ::testing::AssertionSuccess();

  // Dump both pictures for a look.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string nombre = info ? std::string(info->test_suite_name()) + "." + info->name() : "dibujo";
  // Names of parameterised tests contain '/', which would be taken as a folder.
  for (char& c : nombre)
    if (c == '/') c = '_';
  std::error_code error;
  // With an error code this doesn't throw, so the mismatch is still reported if the folder can't
  // be made.
  std::filesystem::create_directories("fallos_graficos", error);
  std::vector<uint16_t> pixeles_reales(static_cast<size_t>(l.Ancho()) * l.Alto());
  for (int y = 0; y < l.Alto(); ++y)
    for (int x = 0; x < l.Ancho(); ++x) pixeles_reales[static_cast<size_t>(y) * l.Ancho() + x] = l.En(x, y);
  // The grey marks pixels that the expected art doesn't cover.
  std::vector<uint16_t> pixeles_esperados(static_cast<size_t>(l.Ancho()) * l.Alto(), 0x7BEF);
  for (size_t y = 0; y < filas.size() && y < static_cast<size_t>(l.Alto()); ++y) {
    for (size_t x = 0; x < filas[y].size() && x < static_cast<size_t>(l.Ancho()); ++x) {
      // Characters missing from the legend, '.' among them, become background. If two colours
      // share a letter, the higher value wins, as the map is walked in ascending order.
      uint16_t c = fondo;
      for (const auto& [color, letra] : leyenda)
        if (letra == filas[y][x]) c = color;
      pixeles_esperados[y * l.Ancho() + x] = c;
    }
  }
  const std::string base = "fallos_graficos/" + nombre;
  Escribe_PNG(base + "_real.png", l.Ancho(), l.Alto(), pixeles_reales);
  Escribe_PNG(base + "_esperado.png", l.Ancho(), l.Alto(), pixeles_esperados);
  return ::testing::AssertionFailure() << "drawing differs (PNG files " << base << "_real.png and _esperado.png)\n"
                                       << "expected:\n"
                                       << esperado_normal << "actual:\n"
                                       << real;
}
