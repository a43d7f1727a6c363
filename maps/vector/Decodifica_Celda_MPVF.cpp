// The cell decoder of fast vector maps: cell header, points, objects
// (fixed records or the object bit stream), texts, names, first points, the
// point bit stream, grid boxes and styles, labels, the variant-13 flag block
// and the "|" split, in that order.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/comprimidos/Enlace_Zlib.h"
#include "base/geometria/Calcula_Matriz_Transformacion.h"
#include "base/utiles/TLectorBits.h"
#include "maps/vector/Lectura_MPVF.h"
#include "maps/vector/TCapasPolilineas.h"
#include "maps/vector/TDibVect.h"

namespace {

inline int32_t Int_En(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// One fixed-size record of variants 1 to 11 into the decoded form.
void Convierte_Registro(const uint8_t* r, int variante, TObjetoVect& o) {
  o = TObjetoVect();
  if (variante >= 9) {
    o.cabecera = static_cast<uint32_t>(Int_En(r));
    std::memcpy(o.bytes, r + 4, 3);
    o.bytes[3] = variante == 9 ? 0 : r[7];
    return;
  }
  // Bits 28-31 come from the high four bits of stored byte 3; byte 7 is kept.
  o.cabecera = uint32_t(r[3] >> 4) << 28;
  o.bytes[3] = r[7];
  if (variante <= 2) {
    o.primer_punto = Int_En(r);
    o.Pon_Num_Puntos(Int_En(r + 4));
    o.Pon_Geometria(r[17]);
    return;
  }
  if (variante <= 7) {
    o.primer_punto = Int_En(r);
    o.Pon_Num_Puntos(Int_En(r + 4));
    std::memcpy(o.bytes, r + 16, 3);
    const int32_t nombre = Int_En(r + 20);
    o.nombre = nombre == 0 ? -1 : nombre;
    o.Pon_Tipo(Int_En(r + 24));
    o.Pon_Geometria(r[29]);
    if (variante >= 5) o.Pon_Bit(25, r[33] & 1);
    return;
  }
  // Variant 8.
  std::memcpy(o.bytes, r, 3);
  o.Pon_Tipo(Int_En(r + 4));
  const int32_t nombre = Int_En(r + 8);
  o.nombre = nombre == 0 ? -1 : nombre;
  o.Pon_Num_Puntos(r[12] | r[13] << 8);
  o.Pon_Bit(25, r[14] & 1);
  o.Pon_Geometria(r[15]);
}

// The object bit stream of variants 12 and 13.
bool Lee_Flujo_Objetos(const uint8_t* datos, size_t bytes, int variante, std::vector<TObjetoVect>& objetos) {
  TLectorBits l(datos, bytes);
  int32_t id = 0;
  bool atributos = false;
  TObjetoVect previo;
  for (TObjetoVect& o : objetos) {
    o = TObjetoVect();
    if (l.Lee(1)) {
      o.Pon_Tipo(static_cast<int32_t>(l.Lee(14)));
      atributos = l.Lee(1) != 0;
    } else {
      o.Pon_Tipo(previo.Tipo());
    }
    const uint32_t g = l.Lee(2);
    if (g == 0) return false;  // no geometry of that code
    const int geometria = g == 1 ? GEOM_POLILINEA : g == 2 ? GEOM_PUNTO : GEOM_POLIGONO;
    o.Pon_Geometria(geometria);
    o.Pon_Num_Puntos(geometria == GEOM_PUNTO ? 1 : l.Lee_Cuenta());
    o.Pon_Modo_Nombre(static_cast<int>(l.Lee(2)));
    if (geometria == GEOM_POLILINEA && atributos) {
      int32_t nuevo = l.Lee_Delta(id);
      nuevo = (nuevo & 0x800000) ? (nuevo | ~0xFFFFFF) : (nuevo & 0xFFFFFF);
      id = nuevo;
      o.Pon_Id(id);
      if (l.Lee(1)) {
        constexpr uint32_t kCopiados = 1u << 25 | 1u << 30 | 1u << 31;
        o.cabecera = (o.cabecera & ~kCopiados) | (previo.cabecera & kCopiados);
        o.bytes[3] = previo.bytes[3];
      } else {
        o.Pon_Bit(25, l.Lee(1));
        o.Pon_Bit(31, l.Lee(1));
        o.Pon_Bit(30, l.Lee(1));
        const bool a = l.Lee(1), b = l.Lee(1);
        const int velocidad = a ? previo.Velocidad() : static_cast<int>(l.Lee(4));
        const int clase = b ? static_cast<int>(l.Lee(4) & 7) : 0;
        const int d = variante >= 13 ? static_cast<int>(l.Lee(1)) : 0;
        o.bytes[3] = static_cast<uint8_t>(velocidad | clase << 4 | d << 7);
      }
      if (variante >= 13 && l.Lee(1)) l.Lee(5);
    } else {
      o.Pon_Id(-1);
    }
    previo = o;
    if (l.Fuera_De_Limite()) return false;
  }
  return !l.Fuera_De_Limite();
}

// The grid box of an object's n points; punto(i) gives x | y << 12.
template <class Punto>
void Pon_Caja(TObjetoVect& o, size_t n, Punto punto) {
  if (n == 0) return;
  uint32_t x0 = 0xFFF, y0 = 0xFFF, x1 = 0, y1 = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t xy = punto(i), px = xy & 0xFFF, py = xy >> 12;
    x0 = px < x0 ? px : x0;
    y0 = py < y0 ? py : y0;
    x1 = px > x1 ? px : x1;
    y1 = py > y1 ? py : y1;
  }
  o.caja[0] = static_cast<int16_t>(x0);
  o.caja[1] = static_cast<int16_t>(y0);
  o.caja[2] = static_cast<int16_t>(x1);
  o.caja[3] = static_cast<int16_t>(y1);
}

// A width's delta: the low w bits of v, sign-extended (w = 0 gives 0).
struct TAnchoDelta {
  uint32_t mascara = 0, signo = 0;
  explicit TAnchoDelta(int w = 0) : mascara((1u << w) - 1u), signo(w > 0 ? 1u << (w - 1) : 0u) {}
  int32_t operator()(uint32_t v) const {
    return static_cast<int32_t>((v & mascara) ^ signo) - static_cast<int32_t>(signo);
  }
};

// The point bit stream (variant 11 and above) into the packed points.
// The objects' grid boxes are taken on the way. A point x | y << 12 is
// its packed form in the three low bytes of the word, least significant
// first: each is stored as a whole word over the next point's place, which
// takes one byte more than the points (the caller's `puntos` has it).
// Both deltas of a point come in one read: they follow each other in the
// stream.
bool Lee_Flujo_Puntos(const uint8_t* datos, size_t bytes, int variante, int b, std::vector<TObjetoVect>& objetos,
                      std::vector<uint8_t>& puntos) {
  TLectorBits l(datos, bytes);
  const size_t total = (puntos.size() - 1) / 3;
  uint8_t* p = puntos.data();
  uint8_t* const fin_p = p + 3 * total;
  int32_t x = 0, y = 0;
  int wx = 0, wy = 0;
  bool anchos = true, deltas = false;
  TAnchoDelta ax, ay;
  for (TObjetoVect& o : objetos) {
    int n = o.Num_Puntos();
    if ((fin_p - p) / 3 < n) return false;
    uint32_t x0 = 0xFFF, y0 = 0xFFF, x1 = 0, y1 = 0;
    auto guarda = [&] {
      const uint32_t px = uint32_t(x) & 0xFFF, py = uint32_t(y) & 0xFFF;
      x0 = px < x0 ? px : x0;
      y0 = py < y0 ? py : y0;
      x1 = px > x1 ? px : x1;
      y1 = py > y1 ? py : y1;
      // The packed form keeps 12 bits of each coordinate.
      uint32_t palabra = px | py << 12;
      if constexpr (std::endian::native == std::endian::big) palabra = __builtin_bswap32(palabra);
      std::memcpy(p, &palabra, 4);
      p += 3;
    };
    const bool absoluto = variante >= 12 ? l.Lee(1) != 0 : true;
    if (absoluto && n > 0) {
      x = static_cast<int32_t>(l.Lee(b));
      y = static_cast<int32_t>(l.Lee(b));
      anchos = true;
      --n;
      guarda();
    } else if (absoluto) {
      return false;  // an absolute point for an object without points
    }
    if (n > 0 && anchos) {
      wx = static_cast<int>(l.Lee(4));
      wy = static_cast<int>(l.Lee(4));
      anchos = false;
      if (wx == 1 || wy == 1 || wx > b || wy > b) return false;
      deltas = wx < b && wy < b;
      ax = TAnchoDelta(wx);
      ay = TAnchoDelta(wy);
    }
    if (deltas) {
      const int w = wx + wy;
      for (; n > 0; --n) {
        const uint32_t v = l.Lee(w);
        x += ax(v);
        y += ay(v >> wx);
        guarda();
      }
    } else {
      for (; n > 0; --n) {
        x = wx < b ? x + l.Lee_Bits(wx, true) : static_cast<int32_t>(l.Lee(wx));
        y = wy < b ? y + l.Lee_Bits(wy, true) : static_cast<int32_t>(l.Lee(wy));
        guarda();
      }
    }
    if (x1 >= x0) {
      o.caja[0] = static_cast<int16_t>(x0);
      o.caja[1] = static_cast<int16_t>(y0);
      o.caja[2] = static_cast<int16_t>(x1);
      o.caja[3] = static_cast<int16_t>(y1);
    }
    if (l.Fuera_De_Limite()) return false;
  }
  // The stream is used to its end, counted in whole words.
  const size_t usadas = l.Palabra() + (l.Posicion() > 0 ? 1 : 0);
  if (l.Fuera_De_Limite() || usadas != (bytes + 3) / 4) return false;
  return true;
}

// The variant-13 flag stream: read and not used.
bool Lee_Flujo_Flags(const uint8_t* datos, size_t bytes, const std::vector<TObjetoVect>& objetos) {
  TLectorBits l(datos, bytes);
  l.Lee(3);
  for (const TObjetoVect& o : objetos)
    if (o.Geometria() == GEOM_POLIGONO && l.Lee(1)) {
      l.Lee(16);
      l.Lee(16);
    }
  return !l.Fuera_De_Limite();
}

// The styles of a cell's types, each type looked up in the layer tree once
// (a cell mostly holds a few types over and over).
class TEstilosCelda {
 public:
  explicit TEstilosCelda(const TCapasPolilineas* capas) : capas_(capas) {}
  TCapaPolilineas* operator()(int32_t tipo) {
    if (!capas_) return nullptr;
    if (ultima_ && ultima_->tipo == tipo) return ultima_->estilo;
    Entrada& e = tabla_[static_cast<uint32_t>(tipo) % kEntradas];
    if (!e.hecha || e.tipo != tipo) e = {true, tipo, capas_->Busca_Id(tipo)};
    ultima_ = &e;
    return e.estilo;
  }

 private:
  static constexpr uint32_t kEntradas = 64;
  struct Entrada {
    bool hecha = false;
    int32_t tipo = 0;
    TCapaPolilineas* estilo = nullptr;
  };
  const TCapasPolilineas* capas_;
  Entrada tabla_[kEntradas];
  const Entrada* ultima_ = nullptr;
};

inline int16_t A_Int16(double v) {
  if (!(v > -32768.0)) return -32768;  // NaN too
  if (v > 32767.0) return 32767;
  return static_cast<int16_t>(std::lrint(v));
}

template <class Lector>
bool Decodifica_Contenido(Lector& l, const TParamsCeldaMPVF& params, TDibVect& d) {
  std::vector<uint8_t> auxiliar, auxiliar_puntos;
  int v = params.variante;
  d.bits = params.bits;
  d.grid_max = Grid_Max_MPVF(params.bits);
  if (d.grid_max == 0) return false;
  // 1. The empty-cell byte, or the cell's own variant.
  if (v >= 9) {
    if (l.Byte() == 0) {
      d.variante = v;
      d.textos.assign(2, 0);
      return l.Bien();
    }
  } else {
    v = l.Short();
    if (v < 1 || v == 3 || v > 13) return false;
  }
  d.variante = v;
  // 2. The cell rectangle.
  double r[4];
  for (double& c : r) c = v < 9 ? l.Double() : static_cast<double>(l.Float());
  if (!l.Bien()) return false;
  d.rectangulo.x_min = r[0];
  d.rectangulo.y_min = r[1];
  d.rectangulo.x_max = r[2];
  d.rectangulo.y_max = r[3];
  d.tolerancia = static_cast<float>((r[2] - r[0]) * 0.00025);
  // The grid transform: grid 2 on the minimum side, M on the maximum side.
  const vector2D grid[2] = {vector2D(2, 2), vector2D(d.grid_max, d.grid_max)};
  const vector2D plano[2] = {vector2D(r[0], r[1]), vector2D(r[2], r[3])};
  if (!Calcula_Matriz_Transformacion(2, grid, plano, 1, d.grid_a_plano)) return false;
  if (!d.grid_a_plano.Inversa(d.plano_a_grid)) return false;
  // 3. The point-stream flag.
  const bool flujo_puntos = v >= 11 && l.Byte() != 0;
  // 4. Points.
  const int32_t p = l.Int();
  const uint8_t* flujo_p = nullptr;
  size_t bytes_flujo_p = 0;
  if (!l.Cabe(p, 0)) return false;
  if (v < 9) {
    if (!l.Cabe(p, 8)) return false;
    d.puntos_float.resize(2 * size_t(p));
    for (float& c : d.puntos_float) c = l.Float();
  } else if (flujo_puntos) {
    const int32_t longitud = l.Int();
    if (!l.Cabe(longitud, 1)) return false;
    bytes_flujo_p = size_t(longitud);
    // A buffer of its own: the stream is decoded after the objects.
    flujo_p = l.Bloque(bytes_flujo_p, auxiliar_puntos);
  } else {
    if (!l.Cabe(p, 3)) return false;
    d.puntos_empaquetados.resize(3 * size_t(p));
    l.Bytes(d.puntos_empaquetados.data(), d.puntos_empaquetados.size());
  }
  if (!l.Bien()) return false;
  d.num_puntos = p;
  // 5. Objects.
  const int32_t n = l.Int();
  if (v < 12) {
    const int tamanyo = Tamanyo_Registro_MPVF(v);
    if (!l.Cabe(n, tamanyo)) return false;
    d.objetos.resize(size_t(n));
    uint8_t registro[35];
    for (TObjetoVect& o : d.objetos) {
      l.Bytes(registro, size_t(tamanyo));
      Convierte_Registro(registro, v, o);
    }
  } else {
    const int32_t longitud = l.Int();
    // Every object takes at least 5 bits of the stream.
    if (!l.Cabe(n, 0) || !l.Cabe(longitud, 1) || int64_t(n) * 5 > int64_t(longitud) * 8) return false;
    const uint8_t* flujo = l.Bloque(size_t(longitud), auxiliar);
    if (!l.Bien()) return false;
    d.objetos.resize(size_t(n));
    if (!Lee_Flujo_Objetos(flujo, size_t(longitud), v, d.objetos)) return false;
  }
  if (!l.Bien()) return false;
  // 6. Texts.
  int32_t t = 0;
  if (v >= 4) {
    t = l.Int();
    if (!l.Cabe(t, 0)) return false;
    if (t > 0 && v < 12) {
      if (!l.Cabe(t, 1)) return false;
      d.textos.assign(size_t(t) + 2, 0);
      l.Bytes(d.textos.data(), size_t(t));
    } else if (t > 0) {
      const int32_t c = l.Int();
      if (!l.Cabe(c, 1) || t > kMaxLongitudCeldaMPVF) return false;
      const uint8_t* z = l.Bloque(size_t(c), auxiliar);
      if (!l.Bien()) return false;
      d.textos.assign(size_t(t) + 2, 0);
      uint32_t producidos = static_cast<uint32_t>(t);
      if (!Descomprime_Buffer(nullptr, z, static_cast<uint32_t>(c), d.textos.data(), producidos) ||
          producidos != static_cast<uint32_t>(t))
        return false;
    }
  }
  if (!l.Bien()) return false;
  if (d.textos.empty()) d.textos.assign(2, 0);
  d.longitud_textos = t;
  // Names: offsets from the records (below variant 9) must lie in the block.
  if (v < 9) {
    for (const TObjetoVect& o : d.objetos)
      if (o.nombre != -1 && (o.nombre < 0 || o.nombre >= t)) return false;
  } else {
    int32_t actual = 0;
    bool primero = true, agotado = t <= 0;
    for (TObjetoVect& o : d.objetos) {
      o.nombre = -1;
      const int modo = o.Modo_Nombre();
      if (agotado || (modo != 1 && modo != 2)) continue;
      if (modo == 2 && !primero) {
        actual += static_cast<int32_t>(std::strlen(d.textos.data() + actual)) + 2;
        if (actual >= t) {
          agotado = true;
          continue;
        }
      }
      primero = false;
      o.nombre = actual;
    }
  }
  // First points: consecutive from variant 8 on; every object within P.
  int64_t siguiente = 0;
  for (TObjetoVect& o : d.objetos) {
    if (v >= 8) o.primer_punto = static_cast<int32_t>(siguiente);
    siguiente = int64_t(o.primer_punto) + o.Num_Puntos();
    if (o.primer_punto < 0 || siguiente > p) return false;
  }
  // The point stream.
  if (flujo_puntos) {
    // Points the objects do not reach would have no values; zero-width
    // deltas take no bits, so the count is bounded like a cell's length.
    if (siguiente != p || p > kMaxLongitudCeldaMPVF) return false;
    d.puntos_empaquetados.assign(3 * size_t(p) + 1, 0);
    if (!Lee_Flujo_Puntos(flujo_p, bytes_flujo_p, v, d.bits, d.objetos, d.puntos_empaquetados)) return false;
    d.puntos_empaquetados.pop_back();
  }
  // Grid boxes (stream cells have theirs) and styles.
  if (v >= 9 && !flujo_puntos) {
    const uint8_t* pp = d.puntos_empaquetados.data();
    for (TObjetoVect& o : d.objetos) {
      const uint8_t* q = pp + 3 * size_t(o.primer_punto);
      Pon_Caja(o, size_t(o.Num_Puntos()), [q](size_t i) {
        const uint8_t* r = q + 3 * i;
        return uint32_t(r[0] | (r[1] & 15) << 8) | uint32_t(r[1] >> 4 | r[2] << 4) << 12;
      });
    }
  } else if (v < 9) {
    for (TObjetoVect& o : d.objetos) {
      double caja[4] = {0, 0, 0, 0};
      for (int i = 0; i < o.Num_Puntos(); ++i) {
        const size_t k = size_t(o.primer_punto) + size_t(i);
        const vector2D g = d.plano_a_grid * vector2D(d.puntos_float[2 * k], d.puntos_float[2 * k + 1]);
        if (i == 0 || g.x < caja[0]) caja[0] = g.x;
        if (i == 0 || g.y < caja[1]) caja[1] = g.y;
        if (i == 0 || g.x > caja[2]) caja[2] = g.x;
        if (i == 0 || g.y > caja[3]) caja[3] = g.y;
      }
      for (int i = 0; i < 4; ++i) o.caja[i] = A_Int16(caja[i]);
    }
  }
  TEstilosCelda estilos(params.capas);
  for (TObjetoVect& o : d.objetos) o.estilo = estilos(o.Tipo());
  // 7. Labels: two floats, a text of at least 3 bytes, and the type from variant 7.
  const int32_t etiquetas = l.Int();
  if (!l.Cabe(etiquetas, v >= 7 ? 15 : 11)) return false;
  for (int32_t i = 0; i < etiquetas; ++i) {
    TLabelFast* e = &d.etiquetas.Inserta_Nuevo();
    e->x = l.Float();
    e->y = l.Float();
    if (!l.Texto(e->Texto)) return false;
    if (v >= 7) e->Tipo = l.Int();
    if (!l.Bien()) return false;
    e->Estilo = estilos(e->Tipo);
  }
  // 8. The variant-13 flag block.
  if (v >= 13) {
    const uint8_t flags = l.Byte();
    if (!l.Bien()) return false;
    if (flags & 2) {
      const int32_t longitud = l.Int();
      if (!l.Cabe(longitud, 1)) return false;
      const uint8_t* flujo = l.Bloque(size_t(longitud), auxiliar);
      if (!l.Bien() || !Lee_Flujo_Flags(flujo, size_t(longitud), d.objetos)) return false;
    }
    // A stored name and its second line are parted by "|".
    std::replace(d.textos.begin(), d.textos.begin() + t, '|', '\0');
  }
  return l.Bien();
}

template <class Lector>
bool Decodifica_Con(Lector& l, const TParamsCeldaMPVF& params, TDibVect& d) {
  d.Vacia();
  if (Decodifica_Contenido(l, params, d)) return true;
  d.Vacia();
  return false;
}

}  // namespace

int Tamanyo_Registro_MPVF(int variante) {
  switch (variante) {
    case 1: return 22;
    case 2: return 31;
    case 4: return 33;
    case 5: return 34;
    case 6:
    case 7: return 35;
    case 8: return 16;
    case 9: return 7;
    case 10:
    case 11: return 8;
    default: return 0;
  }
}

bool TDibVect::Decodifica(const void* datos, size_t bytes, const TParamsCeldaMPVF& params) {
  TLectorMemoriaMPVF l(datos, bytes);
  return Decodifica_Con(l, params, *this);
}

bool TDibVect::Decodifica(TFicheroJVQ& fichero, const TParamsCeldaMPVF& params) {
  TLectorFicheroMPVF l(fichero);
  return Decodifica_Con(l, params, *this);
}

void TDibVect::Vacia() {
  rectangulo = TRectReal();
  tolerancia = 0;
  num_puntos = 0;
  objetos.clear();
  textos.clear();
  longitud_textos = 0;
  etiquetas.Vacia();
  puntos_float.clear();
  puntos_empaquetados.clear();
  direcciones.clear();
  direcciones_listas_.store(false, std::memory_order_release);
  grid_a_plano.Identidad();
  plano_a_grid.Identidad();
  variante = 0;
}

const char* TDibVect::Nombre(int objeto) const {
  if (objeto < 0 || objeto >= static_cast<int>(objetos.size())) return "";
  const int32_t k = objetos[size_t(objeto)].nombre;
  if (k < 0 || k >= longitud_textos) return "";
  return textos.data() + k;
}

const char* TDibVect::Segunda_Linea(int objeto) const {
  if (objeto < 0 || objeto >= static_cast<int>(objetos.size())) return "";
  const int32_t k = objetos[size_t(objeto)].nombre;
  if (k < 0 || k >= longitud_textos) return "";
  const char* nombre = textos.data() + k;
  // The block ends in two zero bytes, so the line after the name's zero is
  // always within it.
  return nombre + std::strlen(nombre) + 1;
}

int64_t TDibVect::Retorna_Memoria() const {
  return (int64_t(num_puntos) + 36) * 8 + int64_t(objetos.size()) * 28 + longitud_textos;
}

vector2D TDibVect::Punto_Plano(int i) const {
  if (!puntos_float.empty()) return vector2D(puntos_float[2 * size_t(i)], puntos_float[2 * size_t(i) + 1]);
  return grid_a_plano * vector2D(Grid_X(i), Grid_Y(i));
}
