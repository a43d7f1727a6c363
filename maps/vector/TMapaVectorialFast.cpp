/*
 * Turns a map file into an open map with its zoom levels, and later fetches single cells from it.
 * Abre clears the previous state and runs Lee_Cabecera, which reads strictly in file order:
 * version, datum, corners, projection, rectangle, symbols, layers, levels. The version number
 * decides which fields are present, so a skipped or extra read shifts everything after it.
 * Lee_Celda depends on what that pass leaves behind: Version, Almacen_Celdas, Capas and each
 * level's directory offset. Both share the position of a file object, so reads through one object
 * must not interleave.
 */
#include "maps/vector/TMapaVectorialFast.h"

#include <cmath>
#include <memory>
#include <vector>

#include "base/comprimidos/Enlace_Zlib.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/Fichero_Sin_Datos.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoCoord.h"
#include "maps/vector/Lectura_MPVF.h"
#include "maps/vector/TCacheCeldasVect.h"
#include "maps/vector/TDibVect.h"

// Scales the point to grid units. With x from 0 to 100 and 10 columns, x = 37 gives 3.7 and column
// 3, while x = 100 gives 10 and is refused.
bool TCapaVectorialFast::Celda_De(double x, double y, int& columna, int& fila) const {
  const double c = (x - Rectangulo.x_min) / (Rectangulo.x_max - Rectangulo.x_min) * Columnas;
  const double f = (y - Rectangulo.y_min) / (Rectangulo.y_max - Rectangulo.y_min) * Filas;
  // The lower bound is -1 because the cast truncates toward zero: x = -5 in that grid gives -0.5
  // and still lands in column 0. Written as negated comparisons so that a NaN is refused before it
  // reaches the cast.
  if (!(c > -1.0 && c < Columnas) || !(f > -1.0 && f < Filas)) return false;
  columna = static_cast<int>(c);
  fila = static_cast<int>(f);
  return true;
}

bool Es_Nombre_Simple(const DString& nombre) {
  const char* s = nombre.Cadena();
  if (!s || !*s) return false;
  for (const char* c = s; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':' || (c[0] == '.' && c[1] == '.')) return false;
  return true;
}

TMapaVectorialFast::TMapaVectorialFast(TElementoGPS* padre) : TMapaVectorialBase(20, padre), Capas(this) {
  Flags |= FLAG_ELEM_VISIBLE;
}

TMapaVectorialFast::~TMapaVectorialFast() { Vacia_Niveles(); }

// The cache finds cells by the address of their level, so its entries are dropped while the levels
// are still in the list.
void TMapaVectorialFast::Vacia_Niveles() {
  for (int i = 0; i < Niveles.Numero(); ++i)
    if (TCapaVectorialFast* n = Niveles.Puntero(i)) Cache_Celdas_Vect.Vacia_Nivel(n);
  Niveles.Vacia();
}

namespace {

// Only zero or non-finite sides are refused. A negative side still works in Celda_De because the
// signs cancel: from 10 to 0, the point 4 gives -6 / -10 = 0.6.
bool Rectangulo_Valido(const TRectReal& r) {
  const double ancho = r.x_max - r.x_min, alto = r.y_max - r.y_min;
  return std::isfinite(ancho) && std::isfinite(alto) && ancho != 0 && alto != 0;
}

void Texto_Monitor(TMonitorProc* monitor, int numero) {
  if (monitor) monitor->Pon_Texto(Idioma_Mapas.Texto(numero));
}

}  // namespace

// Ruta changes only on success. On failure the return value is what counts, since a header that
// ends early can leave error empty.
int TMapaVectorialFast::Abre(const DString& ruta, DString& error, TMonitorProc* monitor, bool solo_cabecera) {
  error.Vacia();
  Vacia_Niveles();
  Fichero.Cierra();
  if (Lee_Cabecera(ruta, error, monitor, solo_cabecera)) {
    Ruta = ruta;
    return 1;
  }
  // A map that failed to open keeps no zoom levels.
  Vacia_Niveles();
  Fichero.Cierra();
  return 0;
}

bool TMapaVectorialFast::Lee_Cabecera(const DString& ruta, DString& error, TMonitorProc* monitor,
                                      bool solo_cabecera) {
  if (!Fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_BINARIO)) {
    Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Error opening file %s", Ruta_Para_Usuario(ruta).Cadena());
    return 0;
  }
  if (Fichero_Sin_Datos(ruta, error)) return 0;
  TLectorFicheroMPVF l(Fichero);
  const int32_t v = l.Int();
  if (!l.Bien()) return 0;
  if (v < kVersionMinimaMPVF) {
    error = "Old version mpvf file (";
    error += static_cast<int>(v);
    error += ")";
    return 0;
  }
  if (v > kVersionMaximaMPVF) {
    error = Idioma_GPS.Texto(49);
    error += " (";
    error += static_cast<int>(v);
    error += ",";
    error += static_cast<int>(kVersionMaximaMPVF);
    error += ")";
    return 0;
  }
  Version = v;
  DString nombre_datum;
  if (!l.Texto(nombre_datum)) return 0;
  const int datum = Lista_Datums.Busca_Datum(nombre_datum);
  if (datum < 0) {
    error = Idioma_GPS.Texto(56);
    error += nombre_datum;
    return 0;
  }
  Datum = datum;
  // The corners come before the projection in the file, so they are kept as read and converted
  // further down, once the rest has proved valid.
  TPuntoCoord esquinas[2];
  for (TPuntoCoord& e : esquinas) {
    e.x = l.Double();
    e.y = l.Double();
    e.altitud = static_cast<float>(l.Double());
  }
  DString proyeccion;
  if (!l.Texto(proyeccion)) return 0;
  if (!Proyeccion.Lee_Texto(proyeccion, error)) return 0;
  Rectangulo.x_min = l.Double();
  Rectangulo.y_min = l.Double();
  Rectangulo.x_max = l.Double();
  Rectangulo.y_max = l.Double();
  // The column and row of a point divide by the rectangle's sides.
  if (!l.Bien() || !Rectangulo_Valido(Rectangulo)) return 0;
  for (TPuntoCoord& e : esquinas) e.Cambia_Datum(datum, -1);
  Extension = TRectCoord(esquinas[0], esquinas[1]);
  // Fields that an older version lacks take a fixed value instead of being read, which keeps the
  // read position right.
  Tamanyo_Pixel = v >= 11 ? l.Double() : 0;
  Entero_Mapa = v >= 14 ? l.Int() : 1;
  Pagina_Codigos = v >= 19 ? l.Int() : 0;
  if (v >= 23) {
    Enteros[0] = l.Int();
    Enteros[1] = l.Int();
    // These texts are not kept, but each has to be read to reach the next field.
    if (l.Byte()) {
      const int16_t n = l.Short();
      if (!l.Cabe(n, 3)) return 0;
      DString texto;
      for (int i = 0; i < n; ++i)
        if (!l.Texto(texto)) return 0;
    }
  }
  if (!l.Bien()) return 0;
  // Stopping here means that a header-only opening writes no symbol archive and has no zoom
  // levels, though the file stays open.
  if (solo_cabecera) return 1;

  if (v >= 6) {
    Texto_Monitor(monitor, 217);
    if (!Lee_Simbolos(l)) return 0;
    TCapasPolilineas::Registra_Simbolos(Conjunto_Simbolos);
    // An optional language list before the layer set.
    const int64_t antes = Fichero.Retorna_Posicion();
    DString idiomas;
    // The integer serves as a probe: 16 or more announces the language list, and anything less
    // already belongs to the layer set, so the position goes back for Capas to read it again.
    if (l.Int() >= 16) {
      if (!l.Texto(idiomas)) return 0;
    } else {
      if (!l.Bien()) return 0;
      Fichero.Posiciona(antes);
    }
    if (!Capas.Lee_Binario(Fichero, error, Conjunto_Simbolos, Eleccion_Idioma(idiomas))) return 0;
    if (l.Byte()) {
      const int64_t longitud = l.Int64();
      // The length includes its own 8 bytes: a value of 20 leaves 12 to skip. Below 8 the skip
      // would go backwards.
      if (!l.Bien() || longitud < 8 || longitud - 8 > l.Restantes()) return 0;
      Fichero.Salta(longitud - 8);
    }
  }
  Almacen_Celdas = v >= 7 ? l.Int() : 0;
  if (v >= 9) {
    Entero_Cabecera = l.Int();
    if (!l.Texto(Texto_Cabecera)) return 0;
  }
  if (v >= 10 && l.Byte()) {
    const int64_t en = Fichero.Retorna_Posicion();
    const int32_t longitud = l.Int();
    // Here too the length counts itself, in 4 bytes, and is measured from en: a block at 1000 with
    // length 50 ends at 1050.
    if (!l.Bien() || longitud < 4 || longitud - 4 > l.Restantes()) return 0;
    Fichero.Posiciona(en + longitud);
  }
  if (v >= 15) {
    const int32_t anyo = l.Int(), mes = l.Int(), dia = l.Int();
    Fecha_Datos = TTemps(anyo, mes, dia);
    Real_Mapa = l.Double();
    if (!l.Texto(Texto_Mapa)) return 0;
  }
  if (!l.Bien()) return 0;
  Texto_Monitor(monitor, 220);
  if (!Lee_Niveles(l)) return 0;
  Fichero.Activa_Buffer(false);
  return 1;
}

// Leaves Conjunto_Simbolos as the path of a folder, or of a .zip when the map carries an archive.
// An archive already on disk is kept as it is, and a failed copy does not fail the opening.
bool TMapaVectorialFast::Lee_Simbolos(TLectorFicheroMPVF& l) {
  DString nombre("teleatlas");
  if (Version >= 19 && !l.Texto(nombre)) return false;
  // The name becomes a path in the symbols folder: nothing may lead out of it.
  if (!Es_Nombre_Simple(nombre)) return false;
  int32_t tamanyo = 0;
  if (Version >= 20) {
    tamanyo = l.Int();
    if (!l.Bien() || (tamanyo > 0 && !l.Cabe(tamanyo, 1))) return false;
  }
  DString carpeta, ruta;
  Une_Directorio(carpeta, Directorio_Programa(), DString("symbols"));
  Une_Directorio(Conjunto_Simbolos, carpeta, nombre);
  if (tamanyo <= 0) return true;
  Conjunto_Simbolos += ".zip";
  // Fixed before copying, so reading resumes at the same byte whether the archive was copied,
  // already there or abandoned halfway.
  const int64_t fin = Fichero.Retorna_Posicion() + tamanyo;
  if (!Existe_Fichero(Conjunto_Simbolos)) {
    // Written whole to a new file beside it (created exclusively under a
    // name no one can guess), then renamed: no half archive ever carries
    // the real name.
    TFicheroJVQ salida;
    salida.Pon_Copia_BAK(false);
    if (salida.Abre(Conjunto_Simbolos, FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO)) {
      std::vector<char> trozo(65536);
      bool bien = true;
      // Copies in pieces of at most 64 KB: 150000 bytes go as 65536, 65536 and 18928.
      for (int64_t quedan = tamanyo; quedan > 0 && bien;) {
        const int64_t n = quedan < int64_t(trozo.size()) ? quedan : int64_t(trozo.size());
        bien = Fichero.Lee_Bloque(trozo.data(), n) && salida.Escribe_Bloque(trozo.data(), n);
        quedan -= n;
      }
      if (bien) salida.Cierra();
      else salida.Abandona();
    }
  }
  return Fichero.Posiciona(fin);
}

bool TMapaVectorialFast::Lee_Niveles(TLectorFicheroMPVF& l) {
  const int32_t n = l.Int();
  if (!l.Bien() || n < 0 || n > kMaxNivelesMPVF || !l.Cabe(n, 8)) return false;
  std::vector<int64_t> posiciones(static_cast<size_t>(n));
  for (int64_t& p : posiciones) p = l.Int64();
  if (!l.Bien()) return false;
  Vacia_Niveles();
  const int64_t longitud = Fichero.Retorna_Longitud();
  for (int i = 0; i < n; ++i) {
    // Entries without a position are left out, so a level's place in Niveles can differ from its
    // Numero: positions 0, 500, 900 give places 0 and 1 with Numero 1 and 2. Object references use
    // the place in Niveles.
    if (posiciones[size_t(i)] <= 0) continue;
    auto* nivel = new TCapaVectorialFast(this, posiciones[size_t(i)], i);
    // Added before its head is checked, so that on a failed return Abre finds it in the list and
    // clears it with the others.
    Niveles.Anyade(nivel);
    nivel->Rectangulo = Rectangulo;
    if (nivel->Posicion >= longitud || !Fichero.Posiciona(nivel->Posicion)) return false;
    nivel->Columnas = l.Int();
    nivel->Filas = l.Int();
    nivel->Limite = l.Double();
    if (Version >= 20) nivel->Bits = l.Byte();
    // The cell of a point divides by the columns and rows; the directory
    // must lie within the file.
    if (!l.Bien() || nivel->Columnas < 1 || nivel->Filas < 1 || Grid_Max_MPVF(nivel->Bits) == 0) return false;
    nivel->Directorio = Fichero.Retorna_Posicion();
    // Each directory entry takes 8 bytes. The product is made in 64 bits and the space is divided
    // rather than the product multiplied, so large counts cannot overflow: 100 by 50 cells need
    // 40000 bytes.
    if (int64_t(nivel->Columnas) * nivel->Filas > (longitud - nivel->Directorio) / 8) return false;
    nivel->Cabecera_Leida = true;
  }
  return true;
}

bool TMapaVectorialFast::Lee_Celda(TFicheroJVQ& f, const TCapaVectorialFast& nivel, int columna, int fila,
                                   TDibVect& dib) const {
  dib.Vacia();
  if (!nivel.Cabecera_Leida || columna < 0 || columna >= nivel.Columnas || fila < 0 || fila >= nivel.Filas)
    return false;
  TLectorFicheroMPVF l(f);
  // The directory runs row by row: with 10 columns, column 3 of row 2 is entry 23, at byte 184.
  if (!f.Posiciona(nivel.Directorio + (int64_t(columna) + int64_t(nivel.Columnas) * fila) * 8)) return false;
  const int64_t posicion = l.Int64();
  if (!l.Bien() || posicion <= 0 || posicion >= f.Retorna_Longitud() || !f.Posiciona(posicion)) return false;
  TParamsCeldaMPVF params;
  params.variante = Variante_Celdas_MPVF(Version);
  params.bits = nivel.Bits;
  params.capas = &Capas;
  if (Almacen_Celdas == 0) return dib.Decodifica(f, params);
  if (Almacen_Celdas != 1) return false;
  int32_t comprimido = 0, descomprimido = 0;
  // Compressed cells start with two encoded lengths, packed and unpacked, both checked before
  // memory is reserved.
  const int32_t a = l.Int(), b = l.Int();
  if (!l.Bien() || !Decodifica_Longitud_MPVF(a, comprimido) || !Decodifica_Longitud_MPVF(b, descomprimido) ||
      !l.Cabe(comprimido, 1))
    return false;
  // Both blocks are written whole before they are read: no zeroing first.
  const std::unique_ptr<uint8_t[]> entrada(new uint8_t[size_t(comprimido) + 1]),
      salida(new uint8_t[size_t(descomprimido) + 1]);
  if (!l.Bytes(entrada.get(), size_t(comprimido))) return false;
  // Goes in as the room available and comes back as the bytes produced; the decoder is given the
  // latter.
  uint32_t producidos = static_cast<uint32_t>(descomprimido);
  if (!Descomprime_Buffer(nullptr, entrada.get(), static_cast<uint32_t>(comprimido), salida.get(), producidos))
    return false;
  return dib.Decodifica(salida.get(), producidos, params);
}
