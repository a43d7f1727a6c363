/*
 * Gives one layer style its behaviour: whether it shows at a scale, which width it draws with,
 * which picture it uses and how it lists its children. Layers and sets alternate along Padre, and
 * Capa_Padre climbs that chain two links at a time for the visibility and width questions.
 * Sub-layers live in a set made on demand by Crea_Subcapas. Carga_Simbolo needs the symbol name
 * filled in beforehand, and Icono then reports the picture it found.
 */
#include "maps/vector/TCapaPolilineas.h"

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/TBibliotecaSimbolos.h"
#include "graphics/IDC.h"
#include "maps/vector/TCapasPolilineas.h"

namespace {

// Type id and its "Layers" text.
struct TTipoCapa {
  int32_t id;
  int texto;
};
// Nombre_Tipo_Capa scans this from the start, so the ids need no sorting; the second number is the
// position in Idioma_Capas, so id 3010 gives text 5.
constexpr TTipoCapa kTiposCapa[] = {
    {1000, 0},   {101, 1},    {3000, 2},   {3001, 3},   {3002, 4},   {3010, 5},   {3020, 6},
    {3030, 7},   {3090, 8},   {3040, 9},   {3050, 10},  {3060, 11},  {3070, 12},  {4000, 13},
    {5000, 14},  {6000, 15},  {7000, 16},  {8001, 17},  {9000, 18},  {10000, 19}, {10010, 20},
    {10020, 21}, {10031, 22}, {10032, 23}, {10033, 24}, {10034, 25}, {10040, 26}, {10050, 27},
    {10060, 28}, {11000, 29}, {12000, 30}, {13000, 31}, {15000, 32}, {16000, 33},
};

// A bare file name: no folder separator, no drive and no parent reference.
bool Nombre_Simple(const DString& nombre) {
  return nombre.Busca_Alguno(0, "\\/:") < 0 && nombre.Busca_Texto("..") < 0;
}

}  // namespace

DString Nombre_Tipo_Capa(int32_t id) {
  for (const TTipoCapa& t : kTiposCapa)
    if (t.id == id) return Idioma_Capas.Texto(t.texto);
  return DString();
}

TCapaPolilineas::TCapaPolilineas(TCapasPolilineas* capas, uint8_t byte_b)
    : TElementoGPS(ELEMENTO_CAPA_POLILINEAS, capas), Byte_B(byte_b) {}

TCapaPolilineas::~TCapaPolilineas() = default;

TCapasPolilineas* TCapaPolilineas::Conjunto() const {
  // The type test has to come before the cast, because static_cast does not verify what Padre
  // points to.
  return Padre && Padre->Tipo == ELEMENTO_CAPAS ? static_cast<TCapasPolilineas*>(Padre) : nullptr;
}

TCapaPolilineas* TCapaPolilineas::Capa_Padre() const {
  TCapasPolilineas* capas = Conjunto();
  if (!capas || !capas->Padre || capas->Padre->Tipo != ELEMENTO_CAPA_POLILINEAS) return nullptr;
  return static_cast<TCapaPolilineas*>(capas->Padre);
}

bool TCapaPolilineas::Visible_Propia(double k) const {
  if (!Visible()) return false;
  // Both limits are inclusive: with a maximum of 10, k = 10 still shows and k = 10.5 does not.
  if (Escala_Maxima > 0 && k > Escala_Maxima) return false;
  if (Escala_Minima > 0 && k < Escala_Minima) return false;
  return true;
}

bool TCapaPolilineas::Visible(double k) const {
  for (const TCapaPolilineas* c = this; c; c = c->Capa_Padre())
    if (!c->Visible_Propia(k)) return false;
  return true;
}

float TCapaPolilineas::Retorna_Ancho(bool hereda) const {
  // Widths under 0.1 count as unset, so a new layer's 0.0 defers to its ancestors.
  if (Ancho >= 0.1f) return Ancho;
  if (hereda)
    for (const TCapaPolilineas* c = Capa_Padre(); c; c = c->Capa_Padre())
      if (c->Ancho >= 0.1f) return c->Ancho;
  return -1.0f;
}

TCapasPolilineas& TCapaPolilineas::Crea_Subcapas() {
  if (!Subcapas) Subcapas = std::make_unique<TCapasPolilineas>(ELEMENTO_CAPA_POLILINEAS, this);
  return *Subcapas;
}

void TCapaPolilineas::Carga_Simbolo(const DString& carpeta) {
  // Cleared first, so an empty or refused name leaves no earlier picture in place; the icon
  // library owns the picture, so nothing is freed here.
  Simbolo = nullptr;
  Nombre_Simbolo.Quita_Blancos();
  if (Nombre_Simbolo.Es_Vacia() || !Nombre_Simple(Nombre_Simbolo)) return;
  TBibliotecaSimbolos& biblioteca = Biblioteca_Simbolos();
  if (carpeta.Es_Vacia()) {
    Simbolo = biblioteca.Busca_Entrada(Nombre_Simbolo);
    return;
  }
  DString ruta;
  Une_Directorio(ruta, carpeta, Nombre_Simbolo);
  Pon_Extension_Por_Defecto(ruta, "bmp");
  Simbolo = biblioteca.Busca_o_Carga(ruta);
}

void TCapaPolilineas::Nombre_Fichero(DString& texto) {
  if (!Nombre_Capa.Es_Vacia())
    texto = Nombre_Capa;
  else
    texto = Nombre_Tipo_Capa(Id);
}

void TCapaPolilineas::Anyade_Hijos(VectorP<TElementoGPS>& hijos) {
  if (Subcapas && Expandida) Subcapas->Anyade_Hijos(hijos);
}

// Same condition as in Anyade_Hijos: a collapsed layer reports no children although it keeps its
// sub-layers.
int TCapaPolilineas::Num_Hijos() { return Subcapas && Expandida ? Subcapas->Numero() : 0; }

int TCapaPolilineas::Icono(int& icono, DString& nombre) {
  if (Simbolo) {
    icono = -1;
    nombre = Simbolo->nombre;
  } else {
    icono = Seleccionada ? 12 : 6;
    nombre.Vacia();
  }
  return 1;
}
