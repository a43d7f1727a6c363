/*
 * Reads and writes one extension column of an IGC fix record, converting between the text in the
 * file and the field's base unit. Lee_Definicion sets the field and its columns, and the value
 * methods depend on all three: reading gives 0 and writing does nothing when the columns are
 * unusable. Reading and writing mirror each other, with the same exceptions for the distance field
 * and for climb rates.
 */
#include "tracks/TCampoPuntVol.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/core/DString.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Campos_Registrados.h"
#include "elements/Catalogo_Campos.h"
#include "graphics/TElementoGrafica.h"

namespace {

constexpr int32_t kCampoDistancia = 14;  // "DST": read and written in its base unit
constexpr int32_t kTipoAscenso = 4;      // climb rates: tenths in the file

// Reads exactly `n` digits from a 0-based position. A short text or any other character gives -1,
// which the value methods then reject as a column.
int Numero_De(const DString& texto, int desde, int n) {
  if (texto.Longitud() < desde + n) return -1;
  int valor = 0;
  for (int i = desde; i < desde + n; ++i) {
    const char c = texto.Caracter(i);
    if (c < '0' || c > '9') return -1;
    valor = valor * 10 + (c - '0');
  }
  return valor;
}

}  // namespace

void TCampoPuntVol::Lee_Definicion(const DString& texto) {
  // The entry "3638TAS" gives first column 36, last column 38 and the field whose code is TAS.
  Primera = Numero_De(texto, 0, 2);
  Ultima = Numero_De(texto, 2, 2);
  Campo = texto.Longitud() >= 7 ? Codigo_IGC_a_Campo(texto.Subcadena(4, 7).Cadena()) : -1;
}

void TCampoPuntVol::Escribe_Definicion(DString& texto, const DString& nombre) const {
  DString parte;
  parte.Formatea("%02d%02d", static_cast<int>(Primera), static_cast<int>(Ultima));
  texto += parte;
  DString codigo;
  Campo_a_Codigo_IGC(Campo, codigo);
  // "XXX" is treated as the answer for a field without a code; only then can `nombre` take its
  // place.
  if (codigo.Compara("XXX") == 0 && !nombre.Es_Vacia())
    texto += nombre;
  else
    texto += codigo;
}

double TCampoPuntVol::Lee_Valor(const DString& linea) const { return Lee_Valor(linea.Cadena(), linea.Longitud()); }

double TCampoPuntVol::Lee_Valor(const char* linea, int longitud) const {
  if (Campo < 0 || Primera < 1 || Ultima < Primera || longitud < Primera) return 0;
  // A line that ends inside the column is read up to its end. Columns count from 1, so the text
  // starts at offset Primera - 1.
  const int fin = Ultima < longitud ? Ultima : longitud;
  // The columns' characters apart (a NUL among them ends them), as text.
  const size_t n = strnlen(linea + Primera - 1, static_cast<size_t>(fin - Primera + 1));
  double valor = 0;
  if (n > 0) {
    char corto[64];
    std::string largo;
    const char* texto = corto;
    // Strictly less, to leave room for the terminator; wider columns go through the string.
    if (n < sizeof corto) {
      std::memcpy(corto, linea + Primera - 1, n);
      corto[n] = 0;
    } else {
      largo.assign(linea + Primera - 1, n);
      texto = largo.c_str();
    }
    valor = Texto_a_Real(texto);
  }
  if (Campo == kCampoDistancia) return valor;
  const int32_t tipo = Unidad_Campo(Campo);
  valor = TUnidades::Convierte(valor, tipo, TUnidades::Unidad_Por_Defecto(tipo), TUnidades::Unidad_Base(tipo));
  // The file holds tenths, so a converted 25 becomes 2.5; Escribe_Valor multiplies by 10 after its
  // own conversion.
  if (tipo == kTipoAscenso) valor *= 0.1;
  return valor;
}

// Columns wider than a 64-bit integer's digits still take at most this value.
constexpr double kMayorEntero = 1e18;

void TCampoPuntVol::Escribe_Valor(double valor, DString& linea) const {
  if (Primera < 1 || Ultima < Primera || Ultima > 200) return;
  const int w = Ultima - Primera + 1;
  const int32_t tipo = Campo >= 0 ? Unidad_Campo(Campo) : -1;
  if (Campo >= 0 && Campo != kCampoDistancia)
    valor = TUnidades::Convierte(valor, tipo, TUnidades::Unidad_Base(tipo), TUnidades::Unidad_Por_Defecto(tipo));
  // NaN and infinity become 0, since they have no digits to write and could not be cast to an
  // integer below.
  if (!std::isfinite(valor)) valor = 0;
  std::string texto;
  if (tipo == kTipoAscenso) {
    valor *= 10;
    // The sign always takes one column. With four columns, 2.54 becomes 25.4, is cut to 25 and is
    // written as "+025"; the limit is 999.
    const int digitos = w - 1;
    const double maximo = std::pow(10.0, digitos) - 1;
    double magnitud = std::trunc(std::fabs(valor));
    if (magnitud > maximo) magnitud = maximo;
    // Keeps the cast to long long in range, as a wide column allows limits far above what 64 bits
    // hold.
    if (magnitud > kMayorEntero) magnitud = kMayorEntero;
    texto.assign(1, valor >= 0 ? '+' : '-');
    std::string cifras = std::to_string(static_cast<long long>(magnitud));
    if (static_cast<int>(cifras.size()) < digitos) cifras.insert(0, static_cast<size_t>(digitos) - cifras.size(), '0');
    texto += digitos > 0 ? cifras : std::string();
  } else {
    // A negative value keeps its sign in the first column.
    double entero = std::trunc(valor);
    const bool negativo = entero < 0;
    // The sign costs a digit only when negative: in three columns -1234 becomes "-99", while 1234
    // becomes "999".
    const int digitos = negativo ? w - 1 : w;
    const double maximo = digitos > 0 ? std::pow(10.0, digitos) - 1 : 0;
    double magnitud = std::fabs(entero);
    if (magnitud > maximo) magnitud = maximo;
    if (magnitud > kMayorEntero) magnitud = kMayorEntero;
    std::string cifras = std::to_string(static_cast<long long>(magnitud));
    if (static_cast<int>(cifras.size()) < digitos) cifras.insert(0, static_cast<size_t>(digitos) - cifras.size(), '0');
    texto = negativo ? "-" + cifras : cifras;
  }
  // Forces the exact width; a negative value in a single column gives "-0" here and is cut to "-".
  texto.resize(static_cast<size_t>(w), ' ');
  std::string resultado(linea.Cadena());
  if (static_cast<int>(resultado.size()) < Primera - 1) resultado.resize(static_cast<size_t>(Primera - 1), ' ');
  // Whatever stood from the first column on is dropped, so several columns of one record must be
  // written from left to right.
  resultado.resize(static_cast<size_t>(Primera - 1));
  resultado += texto;
  linea = resultado.c_str();
}

void TCampoPuntVol::Anyade_Campo_Registro_L(const DString& linea, VectorP<TDatosCampo>& campos) {
  campos.Anyade(new TDatosCampo(linea.Cadena() ? Lee_Campo_Registrado(linea.Cadena()) : -1));
}
