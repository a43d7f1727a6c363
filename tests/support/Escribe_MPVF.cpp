/*
 * Builds whole vector map files in memory as byte strings, and the sample maps that go with them.
 * Escribe_MPVF writes the header, leaves zeros for the level offsets and patches each one when its
 * level begins; a level does the same for its cells. A cell passes from Escribe_Contenido_Celda,
 * which lays out points, objects, texts and labels, to Escribe_Bloque_Celda, which may compress
 * it. The map version decides the header fields and the cell variant. Later variants pack points
 * and objects as bit streams in which an object depends on the one before, so the order of objects
 * matters.
 */
#include "tests/support/Escribe_MPVF.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/utiles/TLectorBits.h"
#include "maps/vector/Lectura_MPVF.h"
#include "tests/support/Escribe_Capas.h"

// Lowest byte first on every machine: 258 gives 2, 1, 0, 0. The shift is done on the unsigned
// value so that a negative one keeps its bit pattern.
void Pon_Int(std::string& s, int32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(uint32_t(v) >> (8 * i));
}
void Pon_Int64(std::string& s, int64_t v) {
  for (int i = 0; i < 8; ++i) s += static_cast<char>(uint64_t(v) >> (8 * i));
}
void Pon_Short(std::string& s, int16_t v) {
  s += static_cast<char>(v);
  s += static_cast<char>(uint16_t(v) >> 8);
}
void Pon_Float(std::string& s, float v) {
  uint32_t b;
  // Copies the bit pattern; a cast of the value would convert 1.5 to 1.
  std::memcpy(&b, &v, 4);
  Pon_Int(s, static_cast<int32_t>(b));
}
void Pon_Double(std::string& s, double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  Pon_Int64(s, static_cast<int64_t>(b));
}
// The same layout that Texto gives to layer names: a 16-bit length, the bytes and a zero outside
// the count.
void Pon_Texto(std::string& s, const std::string& t) {
  Pon_Short(s, static_cast<int16_t>(t.size()));
  s += t;
  s += '\0';
}

std::string Comprime(const std::string& datos) {
  // compressBound is the worst case, so the output always has room. compress2 then sets n to the
  // real length, to which the string is cut.
  uLongf n = compressBound(datos.size());
  std::string salida(n, '\0');
  if (compress2(reinterpret_cast<Bytef*>(salida.data()), &n, reinterpret_cast<const Bytef*>(datos.data()),
                datos.size(), 6) != Z_OK)
    throw std::runtime_error("compress2");
  salida.resize(n);
  return salida;
}

namespace {

void Pon_Bytes(std::string& s, const std::vector<uint8_t>& b) { s.append(b.begin(), b.end()); }

// The object stream has its own codes for the geometry, while the fixed records up to variant 8
// store the constant as it is.
int Codigo_Geometria(int g) { return g == GEOM_PUNTO ? 2 : g == GEOM_POLIGONO ? 3 : 1; }

// The setters of TObjetoVect pack the 32 bits, so the layout of the word is kept in one place.
uint32_t Cabecera(const TObjetoEscrito& o, int n) {
  TObjetoVect r;
  r.Pon_Tipo(o.tipo);
  r.Pon_Num_Puntos(n);
  r.Pon_Bit(25, o.sentido_unico);
  r.Pon_Geometria(o.geometria);
  r.Pon_Modo_Nombre(o.modo_nombre);
  r.Pon_Bit(30, o.marcado);
  r.Pon_Bit(31, o.flag_c);
  return r.cabecera;
}

// Four bits of speed, three of class and flag D on top: velocidad 5, clase 3 and the flag give 5 +
// 48 + 128 = 181. The masks keep a value too large from spilling into its neighbour.
uint8_t Byte7(const TObjetoEscrito& o) {
  return static_cast<uint8_t>((o.velocidad & 15) | (o.clase & 7) << 4 | (o.flag_d ? 128 : 0));
}

// Variants below 9 store plane coordinates and the others grid positions, so the count must come
// from the list that is written.
int Num_Puntos(const TObjetoEscrito& o, int v) {
  return static_cast<int>(v < 9 ? o.plano.size() : o.grid.size());
}

// The fixed-size record of variants 1 to 11.
std::string Registro(const TObjetoEscrito& o, int v, int32_t primero, int32_t nombre) {
  // The record starts as zeros, and the bytes that no branch sets stay 0.
  std::string r(static_cast<size_t>(Tamanyo_Registro_MPVF(v)), '\0');
  auto int_en = [&r](size_t at, int32_t x) {
    for (int i = 0; i < 4; ++i) r[at + i] = static_cast<char>(uint32_t(x) >> (8 * i));
  };
  const int n = Num_Puntos(o, v);
  if (v <= 2) {
    int_en(0, primero);
    int_en(4, n);
    r[17] = static_cast<char>(o.geometria);
  } else if (v <= 7) {
    int_en(0, primero);
    int_en(4, n);
    // The id has room for three bytes only, so its low 24 bits are what is stored.
    for (int i = 0; i < 3; ++i) r[16 + i] = static_cast<char>(uint32_t(o.id) >> (8 * i));
    int_en(20, nombre);
    int_en(24, o.tipo);
    r[29] = static_cast<char>(o.geometria);
    if (v >= 5) r[33] = o.sentido_unico ? 1 : 0;
  } else if (v == 8) {
    for (int i = 0; i < 3; ++i) r[i] = static_cast<char>(uint32_t(o.id) >> (8 * i));
    // Stored byte 3 gives the decoded bits 28-31, stored byte 7 decoded byte 7.
    r[3] = static_cast<char>((o.modo_nombre | (o.marcado ? 4 : 0) | (o.flag_c ? 8 : 0)) << 4);
    int_en(4, o.tipo);
    // Has to follow the write of o.tipo, which fills bytes 4 to 7 and would wipe this one.
    r[7] = static_cast<char>(Byte7(o));
    int_en(8, nombre);
    r[12] = static_cast<char>(n);
    r[13] = static_cast<char>(n >> 8);
    r[14] = o.sentido_unico ? 1 : 0;
    r[15] = static_cast<char>(o.geometria);
  } else {
    int_en(0, static_cast<int32_t>(Cabecera(o, n)));
    for (int i = 0; i < 3; ++i) r[4 + i] = static_cast<char>(uint32_t(o.id) >> (8 * i));
    // Variant 9 has no such byte: speed, class and flag D are left at 0 there.
    if (v >= 10) r[7] = static_cast<char>(Byte7(o));
  }
  return r;
}

std::vector<uint8_t> Flujo_Objetos(const std::vector<TObjetoEscrito>& objetos, int v) {
  TEscritorBits e;
  int32_t id = 0;
  bool atributos = false;
  // The previous object as the reader holds it: no attributes but for
  // polylines with the switch on, flag D only in variant 13.
  TObjetoEscrito previo;
  bool primero = true;
  for (const TObjetoEscrito& o : objetos) {
    // Type and attribute switch are written only when one of them changes; otherwise a single 0
    // bit repeats them. The first object always writes them, having nothing to repeat.
    if (primero || previo.tipo != o.tipo || atributos != o.atributos) {
      e.Escribe_Bits(1, 1);
      e.Escribe_Bits(static_cast<uint32_t>(o.tipo), 14);
      e.Escribe_Bits(o.atributos ? 1 : 0, 1);
      atributos = o.atributos;
    } else {
      e.Escribe_Bits(0, 1);
    }
    e.Escribe_Bits(static_cast<uint32_t>(Codigo_Geometria(o.geometria)), 2);
    // A point has a single position, so no count is written for it.
    if (o.geometria != GEOM_PUNTO) e.Escribe_Cuenta(static_cast<int32_t>(o.grid.size()));
    e.Escribe_Bits(static_cast<uint32_t>(o.modo_nombre), 2);
    if (o.geometria == GEOM_POLILINEA && atributos) {
      // A step from -2048 to 2047 keeps the id as it is. For a longer one the id is cut to 24 bits
      // first, so -5000 goes out as 16777216 - 5000 = 16772216.
      const int64_t d = int64_t(o.id) - id;
      if (!e.Escribe_Delta((d >= -2048 && d <= 2047) ? o.id : (o.id & 0xFFFFFF), id))
        throw std::runtime_error("object id");
      id = o.id;
      const TObjetoEscrito& p = previo;
      // One bit can stand for all the attributes when they repeat the previous ones. Below variant
      // 13 flag D is not in the stream, so it counts as false here and cannot prevent the copy.
      const bool igual = !primero && p.sentido_unico == o.sentido_unico && p.flag_c == o.flag_c &&
                         p.marcado == o.marcado && p.velocidad == o.velocidad && p.clase == o.clase &&
                         p.flag_d == (v >= 13 && o.flag_d);
      e.Escribe_Bits(igual ? 1 : 0, 1);
      if (!igual) {
        e.Escribe_Bits(o.sentido_unico, 1);
        e.Escribe_Bits(o.flag_c, 1);
        e.Escribe_Bits(o.marcado, 1);
        // a says that the speed repeats the previous one, b that a class follows; class 0
        // therefore costs one bit.
        const bool a = p.velocidad == o.velocidad, b = o.clase != 0;
        e.Escribe_Bits(a, 1);
        e.Escribe_Bits(b, 1);
        if (!a) e.Escribe_Bits(static_cast<uint32_t>(o.velocidad), 4);
        if (b) e.Escribe_Bits(static_cast<uint32_t>(o.clase) | 8, 4);  // the high bit is not used
        if (v >= 13) e.Escribe_Bits(o.flag_d, 1);
      }
      if (v >= 13) {
        // Odd ids get five more bits and even ones none, so that both forms occur.
        e.Escribe_Bits(o.id & 1, 1);
        if (o.id & 1) e.Escribe_Bits(21, 5);
      }
    }
    // Cleared for each object, so after one without attributes the next is compared with defaults.
    // id is not cleared: its delta runs on from the last polyline that wrote one.
    previo = TObjetoEscrito();
    previo.tipo = o.tipo;
    if (o.geometria == GEOM_POLILINEA && atributos) {
      previo.sentido_unico = o.sentido_unico;
      previo.flag_c = o.flag_c;
      previo.marcado = o.marcado;
      previo.velocidad = o.velocidad;
      previo.clase = o.clase;
      previo.flag_d = v >= 13 && o.flag_d;
    }
    primero = false;
  }
  return e.Bytes();
}

// Bits of a signed delta: 0 for none, never 1.
int Ancho(int32_t d) {
  if (d == 0) return 0;
  // w bits hold -(2^(w-1)) to 2^(w-1) - 1: a delta of 1 or -2 needs 2 bits, a delta of 2 needs 3.
  int w = 2;
  while (d < -(1 << (w - 1)) || d >= (1 << (w - 1))) ++w;
  return w;
}

std::vector<uint8_t> Flujo_Puntos(const std::vector<TObjetoEscrito>& objetos, int v, int b) {
  // Runs: from an absolute point to the next, one pair of widths each.
  struct Paso {
    bool absoluto;
    int x, y;
  };
  std::vector<std::vector<Paso>> objetos_pasos;
  for (size_t i = 0; i < objetos.size(); ++i) {
    std::vector<Paso> pasos;
    // Only the first point of an object can be absolute. Below variant 12 no flag is written, so
    // each object starts with one; from 12 on the first object must, as there is no earlier point
    // to count from.
    const bool absoluto = v < 12 || i == 0 || objetos[i].absoluto;
    for (size_t k = 0; k < objetos[i].grid.size(); ++k)
      pasos.push_back({absoluto && k == 0, objetos[i].grid[k].first, objetos[i].grid[k].second});
    objetos_pasos.push_back(pasos);
  }
  TEscritorBits e;
  int x = 0, y = 0, wx = 0, wy = 0;
  // True while a pair of widths is still owed: an absolute point sets it, and the next relative
  // point writes the pair and clears it.
  bool anchos = true;
  for (size_t i = 0; i < objetos.size(); ++i) {
    const std::vector<Paso>& pasos = objetos_pasos[i];
    const bool absoluto = !pasos.empty() && pasos[0].absoluto;
    if (v >= 12) e.Escribe_Bits(absoluto, 1);
    for (size_t k = 0; k < pasos.size(); ++k) {
      const Paso& p = pasos[k];
      if (p.absoluto) {
        e.Escribe_Bits(static_cast<uint32_t>(p.x), b);
        e.Escribe_Bits(static_cast<uint32_t>(p.y), b);
        x = p.x;
        y = p.y;
        anchos = true;
        continue;
      }
      if (anchos) {
        // The widest delta up to the next absolute point.
        wx = wy = 0;
        // The scan starts at the current point and runs on into the following objects, since the
        // same widths serve until the next absolute point. px and py follow the walk, while x and
        // y stay at the last point written.
        int px = x, py = y;
        for (size_t j = i; j < objetos.size(); ++j) {
          bool fin = false;
          for (size_t q = (j == i ? k : 0); q < objetos_pasos[j].size(); ++q) {
            const Paso& s = objetos_pasos[j][q];
            if (s.absoluto) {
              fin = true;
              break;
            }
            wx = std::max(wx, Ancho(s.x - px));
            wy = std::max(wy, Ancho(s.y - py));
            px = s.x;
            py = s.y;
          }
          if (fin) break;
        }
        // A delta as wide as a coordinate saves nothing, so the width stops at b. With b = 12 a
        // step of 3000 would need 13 bits and is cut to 12.
        wx = std::min(wx, b);
        wy = std::min(wy, b);
        // Four bits hold a width of up to 15, so b must not be larger.
        e.Escribe_Bits(static_cast<uint32_t>(wx), 4);
        e.Escribe_Bits(static_cast<uint32_t>(wy), 4);
        anchos = false;
      }
      // A width equal to b means the coordinate itself, a smaller one the delta. The two axes are
      // decided apart, and an axis that does not move in the whole run has width 0.
      e.Escribe_Bits(static_cast<uint32_t>(wx < b ? p.x - x : p.x), wx);
      e.Escribe_Bits(static_cast<uint32_t>(wy < b ? p.y - y : p.y), wy);
      x = p.x;
      y = p.y;
    }
  }
  return e.Bytes();
}

}  // namespace

std::string Escribe_Contenido_Celda(const TCeldaEscrita& c, int variante, int bits) {
  std::string s;
  int v = variante;
  // From variant 9 the map fixes the variant, and the first byte only says whether the cell has
  // content; an empty cell ends there. Below that the cell names its own variant in two bytes, and
  // that one rules the rest.
  if (v >= 9) {
    s += static_cast<char>(c.vacia ? 0 : 1);
    if (c.vacia) return s;
  } else {
    v = c.variante_propia;
    Pon_Short(s, static_cast<int16_t>(v));
  }
  for (double r : c.rect)
    if (v < 9)
      Pon_Double(s, r);
    else
      Pon_Float(s, static_cast<float>(r));
  const bool flujo = v >= 11 && c.flujo_puntos;
  // From variant 11 a byte tells the two forms of the points apart; below it there is no choice to
  // announce.
  if (v >= 11) s += static_cast<char>(flujo ? 1 : 0);
  int32_t p = 0;
  for (const TObjetoEscrito& o : c.objetos) p += Num_Puntos(o, v);
  Pon_Int(s, p);
  if (v < 9) {
    for (const TObjetoEscrito& o : c.objetos)
      for (auto [x, y] : o.plano) {
        Pon_Float(s, x);
        Pon_Float(s, y);
      }
  } else if (flujo) {
    const std::vector<uint8_t> f = Flujo_Puntos(c.objetos, v, bits);
    Pon_Int(s, static_cast<int32_t>(f.size()));
    Pon_Bytes(s, f);
  } else {
    for (const TObjetoEscrito& o : c.objetos)
      for (auto [x, y] : o.grid) {
        // Two 12-bit values share three bytes: x = 4093 (FFD) and y = 900 (384) give FD, 4F, 38.
        // Higher bits would be lost, so both must lie between 0 and 4095.
        s += static_cast<char>(x);
        s += static_cast<char>(((x >> 8) & 15) | (y & 15) << 4);
        s += static_cast<char>(y >> 4);
      }
  }
  // The text block: from variant 9 the names of mode 2, each followed by two
  // zeros; below, every name, after one zero so that no offset is 0.
  std::string textos;
  std::vector<int32_t> nombres;
  for (const TObjetoEscrito& o : c.objetos) {
    int32_t en = 0;
    // From variant 9 a name of mode 1 is not stored; the samples give such an object the name of
    // the mode 2 object before it. Variants below 4 have no text block at all.
    const bool escrito = v >= 9 ? o.modo_nombre == 2 : (v >= 4 && !o.nombre.empty());
    if (escrito) {
      if (v < 9 && textos.empty()) textos += '\0';
      // Below variant 9 the first name lies at offset 1; after "Main St", 7 bytes and two zeros,
      // the next lies at 10.
      en = static_cast<int32_t>(textos.size());
      textos += o.nombre;
      textos += std::string(2, '\0');
    }
    nombres.push_back(en);
  }
  Pon_Int(s, static_cast<int32_t>(c.objetos.size()));
  if (v < 12) {
    // The points of a cell form one list, and primero is the place in it where an object's own
    // points begin.
    int32_t primero = 0;
    for (size_t i = 0; i < c.objetos.size(); ++i) {
      s += Registro(c.objetos[i], v, primero, nombres[i]);
      primero += Num_Puntos(c.objetos[i], v);
    }
  } else {
    const std::vector<uint8_t> f = Flujo_Objetos(c.objetos, v);
    Pon_Int(s, static_cast<int32_t>(f.size()));
    Pon_Bytes(s, f);
  }
  if (v >= 4) {
    Pon_Int(s, static_cast<int32_t>(textos.size()));
    if (!textos.empty() && v < 12) s += textos;
    // From variant 12 the plain size is followed by the packed size and the packed bytes. With no
    // text the block ends at its size of 0.
    if (!textos.empty() && v >= 12) {
      const std::string z = Comprime(textos);
      Pon_Int(s, static_cast<int32_t>(z.size()));
      s += z;
    }
  }
  Pon_Int(s, static_cast<int32_t>(c.etiquetas.size()));
  for (const TEtiquetaEscrita& e : c.etiquetas) {
    Pon_Float(s, e.x);
    Pon_Float(s, e.y);
    Pon_Texto(s, e.texto);
    if (v >= 7) Pon_Int(s, e.tipo);
  }
  if (v >= 13) {
    s += static_cast<char>(c.flags13);
    if (c.flags13 & 2) {
      TEscritorBits e;
      e.Escribe_Bits(5, 3);
      int k = 0;
      for (const TObjetoEscrito& o : c.objetos)
        if (o.geometria == GEOM_POLIGONO) {
          // k counts polygons alone: the first, third and so on carry two values and the others
          // just a 0 bit, so that both forms occur.
          const bool valores = (k++ & 1) == 0;
          e.Escribe_Bits(valores, 1);
          if (valores) {
            e.Escribe_Bits(1234, 16);
            e.Escribe_Bits(4321, 16);
          }
        }
      const std::vector<uint8_t> f = e.Bytes();
      Pon_Int(s, static_cast<int32_t>(f.size()));
      Pon_Bytes(s, f);
    }
  }
  return s;
}

std::string Escribe_Bloque_Celda(const std::string& contenido, int32_t almacen) {
  // Plain storage has no lengths in front. The other form puts the packed length before the plain
  // one, both encoded.
  if (almacen == 0) return contenido;
  const std::string z = Comprime(contenido);
  std::string s;
  Pon_Int(s, Codifica_Longitud_MPVF(static_cast<int32_t>(z.size())));
  Pon_Int(s, Codifica_Longitud_MPVF(static_cast<int32_t>(contenido.size())));
  return s + z;
}

namespace {

std::string Bloque_Capas(const TMapaEscrito& m) {
  // The layer writer needs a file object, so one in memory collects the bytes. Quita_Buffer hands
  // the buffer over, and it has to be freed here with delete[].
  TFicheroJVQdatos f(FJVQ_ESCRITURA | FJVQ_BINARIO);
  if (m.capas) {
    Escribe_Capas_Binario(f, *m.capas, m.version_capas);
  } else {
    // What Escribe_Capas_Binario would write for an empty set of version 10: the version, a count
    // of 0 and -1 as default id.
    f << int32_t(10) << int32_t(0) << int32_t(-1);
  }
  int32_t n = 0;
  char* b = f.Quita_Buffer(n);
  std::string s(b, static_cast<size_t>(n));
  delete[] b;
  return s;
}

}  // namespace

std::string Escribe_MPVF(const TMapaEscrito& m) {
  const int32_t v = m.version;
  std::string s;
  Pon_Int(s, v);
  Pon_Texto(s, m.datum);
  for (double c : m.esquina1) Pon_Double(s, c);
  for (double c : m.esquina2) Pon_Double(s, c);
  Pon_Texto(s, m.proyeccion);
  for (double c : m.rect) Pon_Double(s, c);
  if (v >= 11) Pon_Double(s, m.pixel);
  if (v >= 14) Pon_Int(s, m.entero);
  if (v >= 19) Pon_Int(s, m.pagina);
  if (v >= 23) {
    Pon_Int(s, m.enteros[0]);
    Pon_Int(s, m.enteros[1]);
    s += static_cast<char>(m.textos_saltados.empty() ? 0 : 1);
    if (!m.textos_saltados.empty()) {
      Pon_Short(s, static_cast<int16_t>(m.textos_saltados.size()));
      for (const std::string& t : m.textos_saltados) Pon_Texto(s, t);
    }
  }
  if (v >= 6) {
    if (v >= 19) Pon_Texto(s, m.archivo);
    if (v >= 20) {
      Pon_Int(s, static_cast<int32_t>(m.zip.size()));
      s += m.zip;
    }
    // A layer set of version 16 or more would read as the marker: it always
    // comes after a language list.
    if (!m.idiomas.empty() || (m.capas && m.version_capas >= 16)) {
      Pon_Int(s, 16);
      Pon_Texto(s, m.idiomas);
    }
    s += Bloque_Capas(m);
    s += static_cast<char>(m.campo14.empty() ? 0 : 1);
    if (!m.campo14.empty()) {
      // The size counts its own eight bytes: 10 bytes of content are announced as 18.
      Pon_Int64(s, 8 + static_cast<int64_t>(m.campo14.size()));
      s += m.campo14;
    }
  }
  if (v >= 7) Pon_Int(s, m.almacen);
  if (v >= 9) {
    Pon_Int(s, m.entero16);
    Pon_Texto(s, m.texto16);
  }
  if (v >= 10) {
    s += static_cast<char>(m.campo17.empty() ? 0 : 1);
    if (!m.campo17.empty()) {
      // Here the size takes four bytes, which it counts as well: 10 bytes of content give 14.
      Pon_Int(s, 4 + static_cast<int32_t>(m.campo17.size()));
      s += m.campo17;
    }
  }
  if (v >= 15) {
    Pon_Int(s, m.anyo);
    Pon_Int(s, m.mes);
    Pon_Int(s, m.dia);
    Pon_Double(s, m.real);
    Pon_Texto(s, m.texto20);
  }
  // Before version 7 the file has no field for the storage, so the cells go plain whatever
  // m.almacen holds.
  const int32_t almacen = v >= 7 ? m.almacen : 0;
  Pon_Int(s, static_cast<int32_t>(m.niveles.size()));
  // The place of a level is known only once the ones before it are written, so the table is kept
  // as zeros until then.
  const size_t posiciones = s.size();
  for (size_t i = 0; i < m.niveles.size(); ++i) Pon_Int64(s, 0);
  // Puts 8 bytes in place of 8, so nothing moves and the offsets already written stay right.
  auto parchea = [&s](size_t en, int64_t valor) {
    std::string b;
    Pon_Int64(b, valor);
    s.replace(en, 8, b);
  };
  const int variante = Variante_Celdas_MPVF(v);
  for (size_t i = 0; i < m.niveles.size(); ++i) {
    const TNivelEscrito& n = m.niveles[i];
    // An absent level keeps its offset of 0 and writes nothing else.
    if (n.ausente) continue;
    // Header and levels grow in the same string, so its size is the offset from the start of the
    // file.
    parchea(posiciones + 8 * i, static_cast<int64_t>(s.size()));
    Pon_Int(s, n.columnas);
    Pon_Int(s, n.filas);
    Pon_Double(s, n.limite);
    if (v >= 20) s += static_cast<char>(n.bits);
    const size_t directorio = s.size();
    for (size_t k = 0; k < n.celdas.size(); ++k) Pon_Int64(s, 0);
    for (size_t k = 0; k < n.celdas.size(); ++k) {
      parchea(directorio + 8 * k, static_cast<int64_t>(s.size()));
      s += Escribe_Bloque_Celda(Escribe_Contenido_Celda(n.celdas[k], variante, n.bits), almacen);
    }
  }
  return s;
}

// A cell with polylines (attributes, copied attributes, a far id), a
// polygon, a point, names of every mode and two labels.
TCeldaEscrita Celda_Muestra(int v, bool flujo) {
  TCeldaEscrita c;
  c.variante_propia = v;
  c.rect[0] = 400000;
  c.rect[1] = 4540000;
  c.rect[2] = 402000;
  c.rect[3] = 4541000;
  c.flujo_puntos = flujo;
  c.flags13 = 2;
  // Records of variants 1 and 2 have no place for the type, so the objects get 0.
  const bool con_tipos = v > 2;
  auto objeto = [&](int32_t tipo, int geometria, int modo, std::vector<std::pair<int, int>> grid,
                    std::string nombre) {
    TObjetoEscrito o;
    o.tipo = con_tipos ? tipo : 0;
    o.geometria = geometria;
    o.modo_nombre = modo;
    o.grid = std::move(grid);
    // The plane points follow from the grid at half and quarter units: (2, 2) gives 400001 and
    // 4540000.5.
    for (auto [x, y] : o.grid)
      o.plano.push_back({static_cast<float>(400000 + x * 0.5), static_cast<float>(4540000 + y * 0.25)});
    if (v >= 4) o.nombre = std::move(nombre);
    c.objetos.push_back(o);
    // Good only until the next call, since push_back may move the objects.
    return &c.objetos.back();
  };
  const std::string calle = v >= 13 ? "Main St|Route 7" : "Main St";
  TObjetoEscrito* o = objeto(3000, GEOM_POLILINEA, 2, {{2, 2}, {40, 35}, {4093, 900}}, calle);
  o->id = 1200;
  o->sentido_unico = o->marcado = o->flag_c = o->flag_d = true;
  o->velocidad = 5;
  o->clase = 3;
  // The copy of the first object repeats all its attributes, so the object stream can use its
  // one-bit form; the id alone moves on by 1. The copy also brings the old points, so both lists
  // are set again.
  o = objeto(3000, GEOM_POLILINEA, 1, {{4000, 901}, {3990, 910}}, calle);
  *o = TObjetoEscrito(c.objetos[0]), o->modo_nombre = 1, o->id = 1201;
  o->grid = {{4000, 901}, {3990, 910}};
  o->plano = {{401000.f, 4540100.f}, {401010.f, 4540110.f}};
  // From variant 12 on this object starts with a delta from the last point of the one before, so
  // one pair of widths spans several objects.
  o->absoluto = false;
  o = objeto(3001, GEOM_POLIGONO, 0, {{100, 100}, {300, 100}, {300, 250}, {100, 100}}, "");
  o->absoluto = false;
  objeto(101, GEOM_PUNTO, 2, {{2048, 1024}}, "Peak");
  o = objeto(3000, GEOM_POLILINEA, 2, {{10, 4000}, {12, 4001}}, "Second");
  // Far from the previous id, 1201, so that the 24-bit form of the id is used.
  o->id = -5000;
  o->velocidad = 9;
  o = objeto(9000, GEOM_POLILINEA, 0, {{5, 5}, {6, 6}, {7, 7}}, "");
  // Turns the attribute switch off: the stream then holds no id and no attributes for this
  // polyline.
  o->atributos = false;
  c.etiquetas = {{100.5f, 200.25f, "Label one", 3001}, {4000, 30, "", 0}};
  return c;
}


TCeldaEscrita Celda_Grande(int objetos) {
  TCeldaEscrita c;
  c.flujo_puntos = true;
  for (int i = 0; i < objetos; ++i) {
    TObjetoEscrito o;
    o.tipo = 3000 + i % 3;
    // Remainders by different numbers mix geometries, name modes and attributes in many ways. 7 is
    // tested before 5, so object 35 is a polygon.
    o.geometria = i % 7 == 0 ? GEOM_POLIGONO : i % 5 == 0 ? GEOM_PUNTO : GEOM_POLILINEA;
    o.modo_nombre = i % 4 == 0 ? 2 : i % 4 == 1 ? 1 : 0;
    o.id = 1000 + i;
    o.velocidad = i % 9;
    o.clase = i % 6;
    o.sentido_unico = i % 2;
    o.absoluto = i % 3 == 0;
    const int n = o.geometria == GEOM_PUNTO ? 1 : 4 + i % 12;
    // Positions stay between 2 and 4001, which fits in 12 bits.
    for (int k = 0; k < n; ++k) o.grid.push_back({(i * 37 + k * 11) % 4000 + 2, (i * 53 + k * 7) % 4000 + 2});
    for (auto [x, y] : o.grid) o.plano.push_back({static_cast<float>(x), static_cast<float>(y)});
    // Objects of mode 1 take the name of the mode 2 object just before them: 8 and 9 are both
    // "Street 8".
    if (o.modo_nombre != 0) o.nombre = "Street " + std::to_string(i - i % 4);
    c.objetos.push_back(o);
  }
  return c;
}

std::vector<TMuestraMPVF> Muestras_MPVF(const TCapasPolilineas* capas) {
  std::vector<TMuestraMPVF> muestras;
  auto mapa = [&](const char* nombre, int32_t version, int32_t almacen, std::vector<TCeldaEscrita> celdas) {
    TMapaEscrito m;
    m.version = version;
    m.almacen = almacen;
    // Only the pointer is kept, so the layers must live until the samples have been written.
    m.capas = capas;
    TNivelEscrito n;
    // Taken before the move below, which empties celdas.
    n.columnas = static_cast<int32_t>(celdas.size());
    n.celdas = std::move(celdas);
    TNivelEscrito ausente;
    ausente.ausente = true;
    // The first level is absent in each sample, which tests the offset of 0. The cells are in
    // niveles[1], where Variante_Muestra looks for them.
    m.niveles = {ausente, n};
    muestras.push_back({nombre, m});
  };
  mapa("mapa_v23.mpvf", 23, 1, {Celda_Muestra(13, true), Celda_Muestra(13, false)});
  mapa("mapa_v22_plano.mpvf", 22, 0, {Celda_Muestra(12, true), Celda_Muestra(12, false)});
  mapa("mapa_v20.mpvf", 20, 1, {Celda_Muestra(11, true), Celda_Muestra(11, false)});
  mapa("mapa_v15_plano.mpvf", 15, 0, {Celda_Muestra(10, false)});
  mapa("mapa_v13.mpvf", 13, 1, {Celda_Muestra(9, false)});
  std::vector<TCeldaEscrita> propias;
  // Below variant 9 a cell names its own variant, so one map can hold seven of them, one in each
  // column.
  for (int v : {1, 2, 4, 5, 6, 7, 8}) propias.push_back(Celda_Muestra(v, false));
  mapa("mapa_v12_plano.mpvf", 12, 0, propias);
  return muestras;
}

int Variante_Muestra(const TMuestraMPVF& m, int columna) {
  const int v = Variante_Celdas_MPVF(m.mapa.version);
  // 0 means that the map version leaves the variant to each cell.
  if (v) return v;
  return m.mapa.niveles[1].celdas[size_t(columna)].variante_propia;
}
