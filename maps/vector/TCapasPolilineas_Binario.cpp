// The binary form of a layer set inside vector map files: int version, int
// count, the definitions, then (version 10 and above) the default layer id;
// everything little-endian, texts as a 16-bit length, the bytes and a zero.
#include <cfloat>
#include <cstring>

#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "maps/vector/TCapasPolilineas.h"

namespace {

// Typed little-endian reads; the first short read fails every later one.
class TLectorCapas {
 public:
  explicit TLectorCapas(TFicheroJVQ& f) : f_(f) {}

  bool Bien() const { return bien_; }
  int64_t Restantes() { return f_.Retorna_Longitud() - f_.Retorna_Posicion(); }

  uint8_t Byte() {
    uint8_t b[1] = {0};
    Bytes(b, 1);
    return b[0];
  }
  int16_t Short() {
    uint8_t b[2] = {0, 0};
    Bytes(b, 2);
    return static_cast<int16_t>(b[0] | b[1] << 8);
  }
  int32_t Int() { return static_cast<int32_t>(Word()); }
  double Double() {
    uint8_t b[8] = {};
    Bytes(b, 8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  float Float() {
    uint32_t bits = Word();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  void Texto(DString& texto) {
    texto.Vacia();
    uint16_t n = static_cast<uint16_t>(Short());
    if (!bien_) return;
    if (n > 0) {
      texto.Reserva(n);
      if (!Bytes(&texto[0], n)) {
        texto.Vacia();
        return;
      }
      texto[n] = 0;
    }
    Byte();  // the terminating zero
  }

 private:
  uint32_t Word() {
    uint8_t b[4] = {0, 0, 0, 0};
    Bytes(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
  bool Bytes(void* destino, int n) {
    if (bien_ && !f_.Lee_Bloque(destino, n)) bien_ = false;
    return bien_;
  }

  TFicheroJVQ& f_;
  bool bien_ = true;
};

// A double kept as a float: beyond the float range it becomes the largest float.
float A_Float(double v) {
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

struct TContextoBinario {
  TLectorCapas& lector;
  DString& error;
  const DString& carpeta;
  int idioma;
};

bool Lee_Nivel(TContextoBinario& ctx, TCapasPolilineas& destino, VectorP<TCapaPolilineas>& capas,
               TCapaPolilineas*& defecto, int nivel);

// One definition of set version v.
bool Lee_Definicion(TContextoBinario& ctx, TCapaPolilineas& c, int32_t v, int nivel) {
  TLectorCapas& l = ctx.lector;
  c.Id = l.Int();
  c.Color_Linea = static_cast<uint32_t>(l.Int());
  c.Color_Relleno = static_cast<uint32_t>(l.Int());
  if (l.Byte())
    c.Flags |= FLAG_ELEM_VISIBLE;
  else
    c.Flags &= ~FLAG_ELEM_VISIBLE;
  c.Escala_Maxima = l.Double();
  if (v > 1) {
    l.Texto(c.Nombre_Capa);
    Aplica_Idioma(c.Nombre_Capa, ctx.idioma);
  }
  if (v > 2) c.Opacidad = A_Float(l.Double());
  if (v > 3) c.Estilo_Brocha = l.Byte();
  if (v > 4) {
    c.Ancho_Minimo = l.Byte();
    c.Ancho = A_Float(l.Double());
  }
  if (v > 5) c.Estilo_Linea = l.Short();
  if (v > 6) {
    c.Escala_Minima = l.Double();
    l.Texto(c.Nombre_Simbolo);
    if (!l.Bien()) return false;
    c.Carga_Simbolo(ctx.carpeta);
  }
  if (v > 7) c.Byte_A = l.Byte();
  if (v > 8) c.Real_A = l.Float();
  if (v > 10) c.Entero_A = l.Int();
  if (v > 11 && l.Byte() && l.Bien()) {
    if (nivel >= kMaxNivelesCapas) return false;
    TCapasPolilineas& sub = c.Crea_Subcapas();
    TCapaPolilineas* defecto = nullptr;
    if (!Lee_Nivel(ctx, sub, sub.Capas, defecto, nivel + 1)) return false;
    if (defecto) sub.Marca_Defecto(defecto);
  }
  if (v > 12) c.Mostrar_Nombre = l.Byte();
  if (v > 13) c.Expandida = l.Byte() != 0;
  if (v > 14) c.Poligono = l.Byte();
  if (v > 16) c.Entero_B = l.Int();
  return l.Bien();
}

// One set level into `capas` (layers owned by `destino`); `defecto` receives
// the layer named by the default id.
bool Lee_Nivel(TContextoBinario& ctx, TCapasPolilineas& destino, VectorP<TCapaPolilineas>& capas,
               TCapaPolilineas*& defecto, int nivel) {
  TLectorCapas& l = ctx.lector;
  int32_t version = l.Int();
  int32_t numero = l.Int();
  if (!l.Bien()) return false;
  if (version >= kVersionCapasNoSoportada) {
    ctx.error = " _c1 ";
    ctx.error += Idioma_GPS.Texto(49);
    return false;
  }
  if (numero < 0 || numero > kMaxCapasBinario) return false;
  // Every definition takes bytes: a count the rest of the file cannot hold
  // is refused before anything is made for it.
  if (static_cast<int64_t>(numero) * kMinBytesDefinicion > l.Restantes()) return false;
  for (int32_t i = 0; i < numero; ++i) {
    auto* c = new TCapaPolilineas(&destino);
    capas.Anyade(c);
    if (!Lee_Definicion(ctx, *c, version, nivel)) return false;
  }
  defecto = nullptr;
  if (version >= 10) {
    int32_t id = l.Int();
    if (!l.Bien()) return false;
    for (int i = 0; i < capas.Numero() && !defecto; ++i) {
      TCapaPolilineas* c = capas.Puntero(i);
      if (!c) continue;
      if (c->Id == id)
        defecto = c;
      else if (c->Subcapas)
        defecto = c->Subcapas->Busca_Id(id);
    }
  }
  return true;
}

}  // namespace

bool TCapasPolilineas::Lee_Binario(TFicheroJVQ& fichero, DString& error, const DString& carpeta, int idioma) {
  error.Vacia();
  TLectorCapas lector(fichero);
  TContextoBinario ctx{lector, error, carpeta, idioma};
  // Read aside: a failed read leaves the set as it was.
  VectorP<TCapaPolilineas> nuevas(50, 50, true);
  TCapaPolilineas* defecto = nullptr;
  if (!Lee_Nivel(ctx, *this, nuevas, defecto, 1)) return false;
  Capas.Vacia();
  for (int i = 0; i < nuevas.Numero(); ++i)
    if (TCapaPolilineas* c = nuevas.Puntero(i)) Capas.Anyade(c);
  nuevas.Vacia(false);
  if (defecto) Marca_Defecto(defecto);
  return true;
}
