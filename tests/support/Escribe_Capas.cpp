/*
 * Writes a tree of map layers as binary data, compares two trees and builds two sample ones. A
 * definition goes out as head, nested set and tail, and Escribe_Capas_Binario calls itself for the
 * nested set, so the order of those calls is the layout of the data. The comparison walks both
 * trees in step, applies the writer's version limits to the fields that depend on one, and stops
 * at the first difference. The samples are made through one helper that sets a layer's values and
 * adds it to its set.
 */
#include "tests/support/Escribe_Capas.h"

#include <sstream>

#include "elements/TBibliotecaSimbolos.h"

namespace {

// A 16-bit length, the characters and a zero that the length does not count: "Pin" takes 2 + 3 + 1
// = 6 bytes. The length must fit in an int16_t.
void Texto(TFicheroJVQ& f, const DString& t) {
  f << static_cast<int16_t>(t.Longitud());
  f.Escribe_Bloque(t.Cadena(), t.Longitud());
  f << '\0';
}

// Looks at a layer before its sub-layers, and at these before the next layer of the same level.
// Null means that none is selected in the whole tree.
const TCapaPolilineas* Seleccionada(const TCapasPolilineas& capas) {
  for (int i = 0; i < capas.Numero(); ++i) {
    const TCapaPolilineas* c = capas.Capa(i);
    if (!c) continue;
    if (c->Seleccionada) return c;
    if (c->Subcapas)
      if (const TCapaPolilineas* s = Seleccionada(*c->Subcapas)) return s;
  }
  return nullptr;
}

}  // namespace

// Fields have no marks of their own and are told apart by position, so neither their order nor the
// widths set by the casts may change. A limit such as v > 4 means from version 5 on.
void Escribe_Cabeza_Definicion(TFicheroJVQ& f, const TCapaPolilineas& c, int32_t v, bool con_subcapas) {
  f << c.Id << static_cast<int32_t>(c.Color_Linea.Valor()) << static_cast<int32_t>(c.Color_Relleno.Valor());
  f << static_cast<char>(c.Visible() ? 1 : 0) << c.Escala_Maxima;
  if (v > 1) Texto(f, c.Nombre_Capa);
  if (v > 2) f << static_cast<double>(c.Opacidad);
  if (v > 3) f << static_cast<char>(c.Estilo_Brocha);
  if (v > 4) f << static_cast<char>(c.Ancho_Minimo) << static_cast<double>(c.Ancho);
  if (v > 5) f << c.Estilo_Linea;
  if (v > 6) {
    f << c.Escala_Minima;
    Texto(f, c.Nombre_Simbolo);
  }
  if (v > 7) f << static_cast<char>(c.Byte_A);
  if (v > 8) f << c.Real_A;
  // No field here belongs to version 10: what that version adds is the default id at the end of
  // the set.
  if (v > 10) f << c.Entero_A;
  if (v > 11) f << static_cast<char>(con_subcapas ? 1 : 0);
}

void Escribe_Cola_Definicion(TFicheroJVQ& f, const TCapaPolilineas& c, int32_t v) {
  if (v > 12) f << static_cast<char>(c.Mostrar_Nombre);
  if (v > 13) f << static_cast<char>(c.Expandida ? 1 : 0);
  if (v > 14) f << static_cast<char>(c.Poligono);
  if (v > 16) f << c.Entero_B;
}

void Escribe_Capas_Binario(TFicheroJVQ& f, const TCapasPolilineas& capas, int32_t v, int32_t sin_defecto) {
  f << v << static_cast<int32_t>(capas.Numero());
  for (int i = 0; i < capas.Numero(); ++i) {
    // Unlike Seleccionada, the writer takes it that no layer in the set is null.
    const TCapaPolilineas& c = *capas.Capa(i);
    // Below version 12 no byte can announce sub-layers, so they are left out and the top level
    // alone is written.
    const bool sub = v > 11 && c.Subcapas;
    Escribe_Cabeza_Definicion(f, c, v, sub);
    if (sub) Escribe_Capas_Binario(f, *c.Subcapas, v, sin_defecto);
    Escribe_Cola_Definicion(f, c, v);
  }
  if (v >= 10) {
    // This runs at each level: a nested set ends with a default id of its own, looked for only
    // within itself and its sub-layers.
    const TCapaPolilineas* s = Seleccionada(capas);
    f << (s ? s->Id : sin_defecto);
  }
}

namespace {

// out also serves as the stop signal: a position of 0 means that nothing has been reported yet.
// donde is a path of positions, so "/0/1" is the second sub-layer of the first layer.
void Diferencia(const TCapasPolilineas& a, const TCapasPolilineas& b, int32_t v, const std::string& donde,
                std::ostringstream& out) {
  if (a.Numero() != b.Numero()) {
    out << donde << ": " << a.Numero() << " layers against " << b.Numero();
    return;
  }
  // Without a version the fields that the writer leaves out, such as byte B and the patterns, are
  // compared too.
  const bool todo = v < 0;
  for (int i = 0; i < a.Numero() && out.tellp() == 0; ++i) {
    const TCapaPolilineas& x = *a.Capa(i);
    const TCapaPolilineas& y = *b.Capa(i);
    const std::string aqui = donde + "/" + std::to_string(i);
    auto campo = [&](bool presente, const char* nombre, auto p, auto q) {
      if (presente && out.tellp() == 0 && !(p == q)) out << aqui << " " << nombre << ": " << p << " against " << q;
    };
    campo(true, "id", x.Id, y.Id);
    campo(true, "line colour", x.Color_Linea.Valor(), y.Color_Linea.Valor());
    campo(true, "fill colour", x.Color_Relleno.Valor(), y.Color_Relleno.Valor());
    campo(true, "shown", x.Visible(), y.Visible());
    campo(true, "maximum scale", x.Escala_Maxima, y.Escala_Maxima);
    // The unary plus turns a small integer into an int, so that the report shows a number and not
    // a character.
    campo(true, "selected", +x.Seleccionada, +y.Seleccionada);
    campo(todo || v > 1, "name", std::string(x.Nombre_Capa.Cadena()), std::string(y.Nombre_Capa.Cadena()));
    campo(todo || v > 2, "opacity", x.Opacidad, y.Opacidad);
    campo(todo || v > 3, "brush style", +x.Estilo_Brocha, +y.Estilo_Brocha);
    campo(todo || v > 4, "minimum width", x.Ancho_Minimo, y.Ancho_Minimo);
    campo(todo || v > 4, "width", x.Ancho, y.Ancho);
    campo(todo || v > 5, "line style", x.Estilo_Linea, y.Estilo_Linea);
    campo(todo || v > 6, "minimum scale", x.Escala_Minima, y.Escala_Minima);
    campo(todo || v > 6, "symbol name", std::string(x.Nombre_Simbolo.Cadena()),
          std::string(y.Nombre_Simbolo.Cadena()));
    // Compared by address: both layers must point to the same symbol object.
    campo(todo || v > 6, "symbol", static_cast<const void*>(x.Simbolo), static_cast<const void*>(y.Simbolo));
    campo(todo || v > 7, "byte A", +x.Byte_A, +y.Byte_A);
    campo(todo || v > 8, "real A", x.Real_A, y.Real_A);
    campo(todo || v > 10, "integer A", x.Entero_A, y.Entero_A);
    campo(todo || v > 12, "show name", +x.Mostrar_Nombre, +y.Mostrar_Nombre);
    campo(todo || v > 13, "expanded", x.Expandida, y.Expandida);
    campo(todo || v > 14, "polygon flag", x.Poligono, y.Poligono);
    campo(todo || v > 16, "integer B", x.Entero_B, y.Entero_B);
    campo(todo, "byte B", +x.Byte_B, +y.Byte_B);
    campo(todo, "pattern high", x.Patron_Alto, y.Patron_Alto);
    campo(todo, "pattern low", x.Patron_Bajo, y.Patron_Bajo);
    campo(todo, "real B", x.Real_B, y.Real_B);
    // Reported before the descent below, which needs both sides to have sub-layers.
    campo(true, "sub-layers", x.Subcapas != nullptr, y.Subcapas != nullptr);
    if (out.tellp() == 0 && x.Subcapas && y.Subcapas) Diferencia(*x.Subcapas, *y.Subcapas, v, aqui, out);
  }
}

}  // namespace

std::string Diferencia_Capas(const TCapasPolilineas& a, const TCapasPolilineas& b, int32_t version) {
  std::ostringstream out;
  Diferencia(a, b, version, "", out);
  return out.str();
}

namespace {

// One layer with the values of a 21-field style line.
TCapaPolilineas* Capa(TCapasPolilineas& capas, int32_t id, const char* nombre, uint32_t linea, uint32_t relleno,
                      bool visible, double maxima, float opacidad, uint8_t brocha, int32_t ancho_min, float ancho,
                      double minima, const char* simbolo, int16_t estilo, uint8_t byte_a, float real_a,
                      int32_t entero_a, uint8_t mostrar, int32_t entero_b, bool expandida, int32_t poligono) {
  auto* c = new TCapaPolilineas(&capas);
  c->Id = id;
  c->Nombre_Capa = nombre;
  c->Color_Linea = linea;
  c->Color_Relleno = relleno;
  // A new layer is taken to be visible, so only false has to clear the flag.
  if (!visible) c->Flags &= ~FLAG_ELEM_VISIBLE;
  c->Escala_Maxima = maxima;
  c->Opacidad = opacidad;
  c->Estilo_Brocha = brocha;
  c->Ancho_Minimo = ancho_min;
  c->Ancho = ancho;
  c->Escala_Minima = minima;
  c->Nombre_Simbolo = simbolo;
  c->Estilo_Linea = estilo;
  c->Byte_A = byte_a;
  c->Real_A = real_a;
  c->Entero_A = entero_a;
  c->Mostrar_Nombre = mostrar;
  c->Entero_B = entero_b;
  c->Expandida = expandida;
  c->Poligono = poligono;
  capas.Anyade(c);
  return c;
}

}  // namespace

// The tree is 3000 with 3010 and 3001 below it, 3020 below 3010, and then 101 and 9000 beside
// 3000. It has an unnamed layer, a hidden one and one with a symbol, so that those fields differ
// between layers.
void Llena_Capas_Tres_Niveles(TCapasPolilineas& capas) {
  capas.Vacia();
  TCapaPolilineas* road = Capa(capas, 3000, "Road|Calle", 0x0000FF, 0x00FFFF, true, 50, 0.5f, 1, 2, 4.0f, 0.5, "",
                               6, 3, 1.5f, 7, 0, 11, true, 1);
  TCapasPolilineas& n2 = road->Crea_Subcapas();
  TCapaPolilineas* sin_nombre = Capa(n2, 3010, "", 0x00FF00, 0xFFFFFFFF, true, 20, -1.0f, 255, 1, 0.05f, 0, "",
                                     0, 0, 0, -1, 1, 0, true, 0);
  TCapasPolilineas& n3 = sin_nombre->Crea_Subcapas();
  Capa(n3, 3020, "Track", 0x808080, 0x101010, false, 0, 0.25f, 0, 1, 1.5f, 100, "", 2, 0, 0, -1, 1, 0, true, 0);
  Capa(n2, 3001, "Path", 255, 65280, true, 10, -1.0f, 255, 1, 1.0f, 0, "", 0, 0, 0, -1, 1, 0, false, 0);
  Capa(capas, 101, "Peak", 0, 0, true, 0, -1.0f, 255, 1, 24.0f, 0, "Pin", 0, 0, 0, -1, 1, 0, true, 0);
  Capa(capas, 9000, "Other|Otro", 0xFFFFFFFF, 0xFFFFFFFF, true, 0, -1.0f, 255, 1, 0, 0, "", 0, 0, 0, -1, 1, 0,
       true, 0);
}

void Llena_Capas_Planas(TCapasPolilineas& capas) {
  capas.Vacia();
  Capa(capas, 3000, "Road", 0x0000FF, 0x00FFFF, true, 50, 0.5f, 1, 2, 4.0f, 0, "", 6, 3, 1.5f, -1, 1, 0, true, 0);
  // The one selected layer: from version 10 on the written set ends with 3001 and not with
  // sin_defecto.
  Capa(capas, 3001, "Path", 255, 65280, false, 10, -1.0f, 255, 1, 1.0f, 0, "", 0, 0, 0, -1, 1, 0, true, 0)
      ->Seleccionada = 1;
  Capa(capas, 9000, "Other", 0xFFFFFFFF, 0xFFFFFFFF, true, 0, -1.0f, 255, 1, 0, 0, "", 0, 0, 0, -1, 1, 0, true, 0);
}
