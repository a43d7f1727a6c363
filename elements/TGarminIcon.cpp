/*
 * Answers symbol lookups in both directions over one constant table, from a name to a number or
 * code and back. Searches by canonical or display name go through two indexes that hold pointers
 * to the table's rows, while searches by number or Magellan code walk the rows themselves. The
 * translation functions turn a failed search into a fixed default or a text made from the input,
 * so their callers need no null check; only the access by row index hands out null.
 */
#include "elements/TGarminIcon.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "elements/Tabla_Iconos_Garmin_Datos.h"

namespace {

constexpr int32_t kNumFilas = static_cast<int32_t>(sizeof(Tabla_Iconos_Garmin) / sizeof(Tabla_Iconos_Garmin[0]));
constexpr int32_t kNumeroWaypoint = 18;
constexpr int32_t kMLRWaypoint = 53;

// Letters folded as Compara_Sin_Mayusculas folds them in the program's C
// locale: A-Z only, every other byte as it is.
char Minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The longest name of the table.
constexpr size_t Largo_Maximo() {
  // Both name columns are measured because one buffer size serves both indexes; being constexpr,
  // the result can size the array in Busca.
  size_t largo = 0;
  for (const TGarminIcon& f : Tabla_Iconos_Garmin)
    for (const char* c : {f.Nombre, f.Nombre_Mostrado}) {
      size_t n = 0;
      while (c[n]) ++n;
      if (n > largo) largo = n;
    }
  return largo;
}

// The rows by one of their names folded to lower case, each name taking the
// first row that has it (the row a scan in table order finds).
class TIndiceNombres {
 public:
  explicit TIndiceNombres(const char* TGarminIcon::*columna) {
    for (const TGarminIcon& f : Tabla_Iconos_Garmin) {
      std::string clave(f.*columna);
      for (char& c : clave) c = Minuscula(c);
      // emplace leaves an existing key alone, which is what keeps the first row; overwriting would
      // keep the last.
      filas_.emplace(std::move(clave), &f);
    }
  }
  const TGarminIcon* Busca(const char* nombre) const {
    if (!nombre) nombre = "";
    char clave[Largo_Maximo()];
    size_t n = 0;
    for (; nombre[n]; ++n) {
      // A name longer than every name in the table cannot match, and leaving here also keeps the
      // next write inside the buffer.
      if (n >= sizeof clave) return nullptr;
      clave[n] = Minuscula(nombre[n]);
    }
    const auto it = filas_.find(std::string_view(clave, n));
    return it == filas_.end() ? nullptr : it->second;
  }

 private:
  // The transparent hash, together with std::equal_to<>, lets find take the folded string_view
  // without building a std::string for each search.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, const TGarminIcon*, Hash, std::equal_to<>> filas_;
};

const TGarminIcon* Por_Nombre(const char* nombre) {
  static const TIndiceNombres indice(&TGarminIcon::Nombre);
  return indice.Busca(nombre);
}

const TGarminIcon* Por_Nombre_Mostrado(const char* nombre) {
  static const TIndiceNombres indice(&TGarminIcon::Nombre_Mostrado);
  return indice.Busca(nombre);
}

template <class Columna>
const TGarminIcon* Por_Numero(int32_t numero, Columna columna) {
  for (const TGarminIcon& f : Tabla_Iconos_Garmin)
    if (f.*columna == numero) return &f;
  return nullptr;
}

}  // namespace

int32_t Num_Iconos_Garmin() { return kNumFilas; }

const TGarminIcon* Icono_Garmin(int32_t i) { return i >= 0 && i < kNumFilas ? &Tabla_Iconos_Garmin[i] : nullptr; }

int32_t Numero_Icono_Garmin(const char* nombre) {
  const TGarminIcon* f = Por_Nombre(nombre);
  return f ? f->Numero_Garmin : kNumeroWaypoint;
}

DString Nombre_Icono_Garmin(int32_t numero) {
  // Negative numbers skip the table, where -1 means "none" and would match the first row without a
  // number.
  if (numero >= 0)
    if (const TGarminIcon* f = Por_Numero(numero, &TGarminIcon::Numero_Garmin)) return DString(f->Nombre);
  DString texto("_garminID");
  texto += numero;
  return texto;
}

int32_t Simbolo_D103_Garmin(const char* nombre) {
  const TGarminIcon* f = Por_Nombre(nombre);
  return f && f->Numero_D103 >= 0 ? f->Numero_D103 : 0;
}

const char* Nombre_Simbolo_D103(int32_t numero) {
  const TGarminIcon* f = numero >= 0 ? Por_Numero(numero, &TGarminIcon::Numero_D103) : nullptr;
  return f ? f->Nombre : "";
}

const char* Nombre_Icono_Ozi(int32_t numero) {
  const TGarminIcon* f = numero >= 0 ? Por_Numero(numero, &TGarminIcon::Numero_Ozi) : nullptr;
  return f ? f->Nombre : "";
}

DString Nombre_Canonico_Icono(const char* texto) {
  if (!texto) texto = "";
  const TGarminIcon* f = Por_Nombre_Mostrado(texto);
  return DString(f ? f->Nombre : texto);
}

int32_t Caracter_Icono_MLR(const char* nombre) {
  const TGarminIcon* f = Por_Nombre(nombre);
  return f && f->Codigo_MLR >= 0 ? f->Codigo_MLR : kMLRWaypoint;
}

DString Nombre_Icono_MLR(int32_t codigo) {
  if (codigo >= 0)
    if (const TGarminIcon* f = Por_Numero(codigo, &TGarminIcon::Codigo_MLR)) return DString(f->Nombre);
  DString texto;
  // The cast keeps the low eight bits: a code of 300 without a row becomes character 44, a comma.
  texto += static_cast<char>(codigo);
  return texto;
}

const char* Codigo_Icono_Magellan(const char* nombre) {
  if (!nombre) nombre = "";
  // The name index does not serve here: it gives the first row with the name, which may lack a
  // code, while this search goes on to a later row that has one.
  for (const TGarminIcon& f : Tabla_Iconos_Garmin)
    if (f.Codigo_Magellan && Compara_Sin_Mayusculas(f.Nombre, nombre) == 0) return f.Codigo_Magellan;
  return "ai";
}

const char* Nombre_Icono_Magellan(const char* codigo) {
  if (!codigo) return "";
  for (const TGarminIcon& f : Tabla_Iconos_Garmin)
    if (f.Codigo_Magellan && std::strcmp(f.Codigo_Magellan, codigo) == 0) return f.Nombre;
  return "";
}
