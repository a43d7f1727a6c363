/*
 * Answers the label, unit kind, column width and IGC code of a field id. Fixed ids are found by
 * binary search in a sorted table, a few id ranges have computed labels, and registered fields are
 * asked from their own list. A table label is either a literal or a text number in a language
 * section, fetched at the time of the call. The free functions do the work; TCatalogoCamposGPS
 * forwards to them, and Instala_Catalogo_Campos hands one lasting instance to the graphics layer.
 */
#include "elements/Catalogo_Campos.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Campos.h"
#include "elements/Campos_Registrados.h"

namespace {

struct TFilaCampo {
  int32_t id;
  int8_t unidad;
  int16_t ancho;
  int8_t seccion;  // index into kSeccionesCampos; -1 literal; -2 no label
  int16_t numero;
  const char* texto;  // the literal, or the suffix of a language text
};

#include "elements/Tabla_Campos.inc"

constexpr size_t kNumSecciones = sizeof(kSeccionesCampos) / sizeof(kSeccionesCampos[0]);

const TFilaCampo* Busca_Fila(int32_t campo) {
  const TFilaCampo* fin = kTablaCampos + sizeof(kTablaCampos) / sizeof(kTablaCampos[0]);
  // The binary search needs kTablaCampos in ascending order of id: a row out of place would not be
  // found, and its field would fall back to the defaults.
  const TFilaCampo* p =
      std::lower_bound(kTablaCampos, fin, campo, [](const TFilaCampo& f, int32_t id) { return f.id < id; });
  return (p != fin && p->id == campo) ? p : nullptr;
}

// The global language sections that the labels name, by table index.
TIdiomaSeccion* Seccion(int indice) {
  static TIdiomaSeccion* secciones[kNumSecciones] = {};
  static std::once_flag una_vez;
  // The sections are matched by name once, at the first call, so the globals must have their names
  // by then. A table name without a matching section leaves a null entry, which callers must test.
  std::call_once(una_vez, [] {
    TIdiomaSeccion* globales[] = {&Idioma_Windows, &Idioma_GPS,      &Idioma_Zevar,    &Idioma_Opciones,
                                  &Idioma_Menu,    &Idioma_Vuelos,   &Idioma_Rutas,    &Idioma_Mapas,
                                  &Idioma_Balizas, &Idioma_Comm,     &Idioma_Relieves, &Idioma_Movingmap};
    for (size_t i = 0; i < kNumSecciones; ++i)
      for (TIdiomaSeccion* s : globales)
        if (std::strcmp(s->Nombre(), kSeccionesCampos[i]) == 0) secciones[i] = s;
  });
  return (indice >= 0 && static_cast<size_t>(indice) < kNumSecciones) ? secciones[indice] : nullptr;
}

DString Texto_Seccion(TIdiomaSeccion& seccion, int n) { return seccion.Texto(n); }

bool Usa_Vuelo_Para_Track() { return Config_Global ? Config_Global->Tracks_Use_Flight_for_Track.Valor() : true; }

}  // namespace

// The computed ids are tested before the table, so a table row for one of them would not be used
// for its label. The registered fields come last.
void Nombre_Campo(int32_t campo, DString& texto, bool corto) {
  texto.Vacia();
  bool nombrado = true;
  if (campo >= 2851 && campo <= 2861) {
    // The label is just the number within the range: 2853 gives "3".
    texto += campo - 2850;
  } else if (campo >= 2911 && campo <= 2914) {
    // 2912 gives text 11 of the section, a space and "2".
    texto = Texto_Seccion(Idioma_Opciones, 11);
    texto += " ";
    texto += campo - 2910;
  } else if (campo == 111) {
    texto = Texto_Seccion(Idioma_Vuelos, Usa_Vuelo_Para_Track() ? 158 : 13);
  } else if (const TFilaCampo* fila = Busca_Fila(campo); fila && fila->seccion != -2) {
    if (fila->seccion == -1) {
      texto = fila->texto;
    } else if (TIdiomaSeccion* seccion = Seccion(fila->seccion)) {
      texto = seccion->Texto(fila->numero);
      texto += fila->texto;
    }
  } else {
    nombrado = false;
  }
  // Etiqueta_Campo_Registrado leaves the text alone when it fails, so "Error" is set here. A row
  // whose section was not found does not come this way: it counts as named and its label stays
  // empty.
  if (!nombrado) {
    if (!Etiqueta_Campo_Registrado(campo, texto)) texto = "Error";
  }
  texto.Quita_Caracter('&');
  const int barra = texto.Busca_Caracter('|');
  // "Distance|Dist" gives "Dist" with corto and "Distance" without; a text with no bar is the same
  // for both. The short part is copied into a new DString first, because it points into the text
  // being replaced.
  if (barra >= 0) texto = corto ? DString(texto.Cadena() + barra + 1) : texto.Subcadena(0, barra);
}

bool Campo_En_Catalogo(int32_t campo) {
  if ((campo >= 2851 && campo <= 2861) || (campo >= 2911 && campo <= 2914) || campo == 111) return true;
  // A row without a label (section -2) counts as known too, although Nombre_Campo gives "Error"
  // for it.
  if (Busca_Fila(campo)) return true;
  DString texto;
  return Etiqueta_Campo_Registrado(campo, texto);
}

// The cases are fields whose column heading differs from the catalogue's short label; the rest
// take the part after the bar.
void Nombre_Corto_Campo(int32_t campo, DString& texto) {
  switch (campo) {
    case 0: texto = " "; return;
    case 11: texto = Texto_Seccion(Idioma_GPS, 18); return;
    case 19: texto = "Pgps"; return;
    case 21: texto = "V"; return;
    case 101: texto = Texto_Seccion(Idioma_GPS, 92); return;
    case 102: texto = Texto_Seccion(Idioma_GPS, 93); return;
    case 133: texto = Texto_Seccion(Idioma_GPS, 91); return;
    case 149: texto = Texto_Seccion(Idioma_Vuelos, 24); return;
    case 333: texto = "Perm.Sp"; return;
    case 404: texto = "Dist"; return;
    case 1304: texto = "#"; return;
    default: Nombre_Campo(campo, texto, true);
  }
}

int32_t Unidad_Campo(int32_t campo) {
  if (campo >= kPrimerCampoRegistrado) return Unidad_Campo_Registrado(campo);
  const TFilaCampo* fila = Busca_Fila(campo);
  return fila ? fila->unidad : 0;
}

int32_t Unidad_Usuario_Campo(int32_t campo) {
  // The minutes are fixed for this field, whatever unit the user has chosen.
  if (campo == 828) return UNIDAD_MIN;
  return TUnidades::Unidad_Usuario(Unidad_Campo(campo));
}

DString Nombre_Unidad_Campo(int32_t campo) { return TUnidades::Nombre_Unidad_Usuario(Unidad_Campo(campo)); }

int32_t Ancho_Campo(int32_t campo) {
  const TFilaCampo* fila = Busca_Fila(campo);
  // Registered fields have no row here, so their columns get the default width of 50.
  return fila ? fila->ancho : 50;
}

namespace {
struct TCodigoIGC {
  const char* codigo;
  int32_t campo;
};
// Read in this order; the first code of a field is not always the one written.
constexpr TCodigoIGC kCodigosLeidos[] = {
    {"VAR", 10}, {"IAS", 4},  {"TAS", 4},  {"HDM", 16}, {"HDT", 16}, {"GSP", 3},  {"SIV", 13}, {"SIU", 13},
    {"WDI", 9},  {"WVE", 8},  {"TMP", 11}, {"ACX", 50}, {"ACY", 51}, {"ACZ", 52}, {"PUL", 56}, {"DST", 14},
    {"RPM", 94},
};
// One code for each field, where reading accepts several: a value read as "TAS" is field 4 and is
// written as "IAS", and "HDM" comes back as "HDT".
constexpr TCodigoIGC kCodigosEscritos[] = {
    {"VAR", 10}, {"IAS", 4},  {"HDT", 16}, {"GSP", 3},  {"SIU", 13}, {"WDI", 9},  {"WVE", 8},
    {"TMP", 11}, {"ACX", 50}, {"ACY", 51}, {"ACZ", 52}, {"PUL", 56}, {"DST", 14}, {"RPM", 94},
};
}  // namespace

int32_t Codigo_IGC_a_Campo(const char* codigo) {
  if (!codigo) return -1;
  for (const TCodigoIGC& c : kCodigosLeidos)
    if (std::strcmp(c.codigo, codigo) == 0) return c.campo;
  return -1;
}

void Campo_a_Codigo_IGC(int32_t campo, DString& texto) {
  for (const TCodigoIGC& c : kCodigosEscritos)
    if (c.campo == campo) {
      texto = c.codigo;
      return;
    }
  texto = "XXX";
}

// The leading :: in these methods picks the free function; without it the name would find the
// member and the call would recurse without end.
void TCatalogoCamposGPS::Nombre_Campo(int32_t campo, DString& texto, int flag) {
  ::Nombre_Campo(campo, texto, flag != 0);
}
int32_t TCatalogoCamposGPS::Unidad_Campo(int32_t campo) { return ::Unidad_Campo(campo); }
DString TCatalogoCamposGPS::Nombre_Unidad_Campo(int32_t campo) { return ::Nombre_Unidad_Campo(campo); }
void TCatalogoCamposGPS::Texto_a_Campos(VectorP<TDatosCampo>& lista, const DString& texto) {
  ::Texto_a_Campos(lista, texto);
}

void Instala_Catalogo_Campos() {
  // Static because the graphics layer is given its address and uses it after this function has
  // returned.
  static TCatalogoCamposGPS catalogo;
  Pon_Catalogo_Campos(&catalogo);
}
