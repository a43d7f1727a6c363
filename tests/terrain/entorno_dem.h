// What the terrain tests share: the program's datum table, the language
// texts the readers use, grids built in memory and grids written as files
// into a temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../geodesy/entorno_proyecciones.h"
#include "base/core/DString.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "platform/carpeta_temporal.h"
#include "terrain/Tdem.h"

namespace prueba_dem {

inline std::string S(const DString& t) { return t.Cadena(); }

inline void Pon_Texto(TIdiomaSeccion& s, int n, const char* texto) {
  while (s.Numero_Lineas() <= n) new TIdiomaLinea("", &s);
  s.Pon_Texto(n, texto);
}

class EntornoDem : public ::testing::Test {
 protected:
  void SetUp() override {
    prueba_proy::Asegura_Datums();
    Pon_Indice_Datum_Configurado(Lista_Datums.Busca_Datum("WGS 84"));
    // The projection list, through which projection texts are read back.
    Lista_Proyecciones.Vacia();
    Lista_Proyecciones.Carga();
    Pon_Texto(Idioma_Mapas, 24, "Unknown file type:");
    Pon_Texto(Idioma_GPS, 50, "Error opening file %s");
    Pon_Texto(Idioma_GPS, 81, "Error reading file");
    Pon_Texto(Idioma_Relieves, 65, "The size of the DEM data does not match its header");
  }

  void TearDown() override { Lista_Proyecciones.Vacia(); }

  // Writes name.<extension> for every (extension, content) pair.
  void Escribe(const std::string& nombre, const std::vector<std::pair<std::string, std::string>>& ficheros) {
    for (const auto& f : ficheros) carpeta.escribe(nombre + "." + f.first, f.second);
  }
  DString Ruta(const std::string& nombre) const { return DString(carpeta.sistema(nombre).c_str()); }

  CarpetaTemporal carpeta;
};

// 16-bit samples, row after row, in the given byte order.
inline std::string Muestras16(const std::vector<int16_t>& v, bool little) {
  std::string s;
  for (int16_t x : v) {
    const uint16_t u = static_cast<uint16_t>(x);
    const char a = static_cast<char>(u & 0xFF), b = static_cast<char>(u >> 8);
    s += little ? a : b;
    s += little ? b : a;
  }
  return s;
}

inline const char* kPrjUTM = "Projection UTM\nZone 31\nDatum WGS84\n";

// A grid of 10 x 10 cells of 30 m in UTM 31N (with kPrjUTM) and its samples
// 100 + a column + b row.
inline const char* kCabecera10x10 =
    "BYTEORDER I\nLAYOUT BIL\nNROWS 10\nNCOLS 10\nNBANDS 1\nNBITS 16\n"
    "ULXMAP 431000\nULYMAP 4582000\nXDIM 30\nYDIM 30\nNODATA -9999\n";
inline std::vector<int16_t> Muestras10x10(int a, int b) {
  std::vector<int16_t> v;
  for (int f = 0; f < 10; ++f)
    for (int c = 0; c < 10; ++c) v.push_back(static_cast<int16_t>(100 + a * c + b * f));
  return v;
}

// A grid placed at plane (0, 0) for cell (0, 0), rows going south, with
// 16-bit samples held in memory (no projection needed for plane queries).
inline void Rejilla(Tdem& d, int32_t columnas, int32_t filas, double celda, const std::vector<int16_t>& v,
                    bool little = true) {
  d.Columnas = columnas;
  d.Filas = filas;
  d.Bytes_Muestra = 2;
  d.Bytes_Fila = 2 * columnas;
  d.dx = d.dy = celda;
  d.Little_Endian = little ? 1 : 0;
  d.Rect_Plano.x_min = 0;
  d.Rect_Plano.x_max = (columnas - 1) * celda;
  d.Rect_Plano.y_max = 0;
  d.Rect_Plano.y_min = -(filas - 1) * celda;
  const std::string bytes = Muestras16(v, little);
  auto* bloque = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
  std::memcpy(bloque, bytes.data(), bytes.size());
  d.Pon_Datos(bloque, static_cast<int32_t>(bytes.size()), std::free);
}

}  // namespace prueba_dem
