/*
 * Turns the rows of LURMA_TABLA_CONFIG into a constant array of descriptors, one per setting,
 * which Filas_Config hands out with its length. Each descriptor carries the setting's texts, kind
 * and stored flag plus two accessor slots, one for single values and one for lists, of which
 * exactly one is filled. The slots hold functions that take a TConfig, so the array belongs to no
 * particular TConfig and a caller passes in the object whose member it wants. The kind word in a
 * row picks the accessor by token pasting, so a new kind needs both a LURMA_VARIABLE_ and a
 * LURMA_LISTA_ macro here.
 */
#include "base/ajustes/TConfig.h"

// The lambda captures nothing, so it converts to a plain function pointer. The argument is pasted
// after "k." as written, which lets a dotted path work too: Puertos.Com_total_puertos becomes
// &k.Puertos.Com_total_puertos. The return type makes the compiler check that the member derives
// from TvarConfig.
#define LURMA_VARIABLE_Entero(a) [](TConfig& k) -> TvarConfig* { return &k.a; }
#define LURMA_VARIABLE_Color(a) LURMA_VARIABLE_Entero(a)
#define LURMA_VARIABLE_Bool(a) LURMA_VARIABLE_Entero(a)
#define LURMA_VARIABLE_Real(a) LURMA_VARIABLE_Entero(a)
#define LURMA_VARIABLE_Texto(a) LURMA_VARIABLE_Entero(a)
#define LURMA_VARIABLE_Secreto(a) LURMA_VARIABLE_Entero(a)
#define LURMA_VARIABLE_Fuente(a) LURMA_VARIABLE_Entero(a)
#define LURMA_VARIABLE_Fecha(a) LURMA_VARIABLE_Entero(a)
#define LURMA_VARIABLE_DifTemps(a) LURMA_VARIABLE_Entero(a)
// A list is a TVecConfig<DString>, which keeps its own section, key and store and is not handled
// as a TvarConfig, so its single-value slot stays null and callers have to test for that.
#define LURMA_VARIABLE_Lista(a) nullptr
// Counterpart for lists: the element type is fixed to DString, so a list of another type would
// need its own slot in the descriptor.
#define LURMA_LISTA_Lista(a) [](TConfig& k) -> TVecConfig<DString>* { return &k.a; }
#define LURMA_LISTA_Otro(a) nullptr
// These aliases take no parameter themselves. LURMA_LISTA_Entero(a) first becomes
// LURMA_LISTA_Otro, and the "(a)" that follows is then consumed by that macro, giving nullptr.
#define LURMA_LISTA_Entero LURMA_LISTA_Otro
#define LURMA_LISTA_Color LURMA_LISTA_Otro
#define LURMA_LISTA_Bool LURMA_LISTA_Otro
#define LURMA_LISTA_Real LURMA_LISTA_Otro
#define LURMA_LISTA_Texto LURMA_LISTA_Otro
#define LURMA_LISTA_Secreto LURMA_LISTA_Otro
#define LURMA_LISTA_Fuente LURMA_LISTA_Otro
#define LURMA_LISTA_Fecha LURMA_LISTA_Otro
#define LURMA_LISTA_DifTemps LURMA_LISTA_Otro

// The order of the braces has to match the field order of TFilaConfig. The place and the default
// are accepted but dropped, so default expressions are not evaluated here. For example the
// General_voice row gives {"General", "voice", TTipoConfig::Entero, true, lambda returning
// &k.General_voice, nullptr}, and the closing comma separates it from the next row.
#define LURMA_FILA(lugar, a, s, c, tipo, d, g) \
  {s, c, TTipoConfig::tipo, g, LURMA_VARIABLE_##tipo(a), LURMA_LISTA_##tipo(a)},

namespace {
// The array follows the order of the rows in the macro, so moving a row there changes its index
// here.
const TFilaConfig kFilas[] = {LURMA_TABLA_CONFIG(LURMA_FILA)};
}  // namespace

// The count is computed from the array size, so added or removed rows need no change here. There
// is no end marker in the array, so callers must stop at numero. The returned pointer refers to
// static data and is not to be freed.
const TFilaConfig* Filas_Config(int& numero) {
  numero = static_cast<int>(sizeof kFilas / sizeof kFilas[0]);
  return kFilas;
}
