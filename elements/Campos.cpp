/*
 * Edits lists of field entries, turns them into settings text and back, and writes field values as
 * text for display. The lists hold pointers, so flattening and sorting move the same entries about
 * and empty a list without deleting them. A value's text is chosen by the unit kind of its field:
 * special kinds return early, the others pass through unit choice, conversion, choice of decimals
 * and writing, in that order. Two functions supplied from outside are kept in atomic pointers, and
 * the calls that use them give 0 or null while none is installed.
 */
#include "elements/Campos.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/TElementoGPS.h"

// ---- field lists

TDatosCampo* Anyade_Campo(VectorP<TDatosCampo>& lista, int32_t campo) {
  auto* entrada = new TDatosCampo(campo);
  lista.Anyade(entrada);
  return entrada;
}

int Indice_Campo(const VectorP<TDatosCampo>& lista, int32_t campo) {
  for (int i = 0; i < lista.Numero(); ++i)
    if (const TDatosCampo* e = lista.Puntero(i); e && e->id == campo) return i;
  return -1;
}

// Of several entries with the same id only the first goes; an id that is not there changes
// nothing.
void Borra_Campo(VectorP<TDatosCampo>& lista, int32_t campo) {
  int i = Indice_Campo(lista, campo);
  if (i >= 0) lista.Borra_Elem(i);
}

void Borra_Campo_Indice(VectorP<TDatosCampo>& lista, int indice) {
  if (indice >= 0 && indice < lista.Numero()) lista.Borra_Elem(indice);
}

VectorP<TDatosCampo>& Sublista(TDatosCampo& entrada) {
  if (!entrada.sublista) entrada.sublista = new VectorP<TDatosCampo>(20, 10, true);
  return *entrada.sublista;
}

TDatosCampo* Anyade_Subcampo(TDatosCampo& entrada, int32_t campo) { return Anyade_Campo(Sublista(entrada), campo); }

// The length is read again at each step, so entries just inserted are visited in turn and deeper
// sub-lists are flattened too. With A holding B and D, B holding C, and E after A, the list
// becomes A B D E at the first step and A B C D E at the second.
void Aplana_Campos(VectorP<TDatosCampo>& lista) {
  for (int i = 0; i < lista.Numero(); ++i) {
    TDatosCampo* e = lista.Puntero(i);
    if (!e || !e->sublista) continue;
    VectorP<TDatosCampo>& sub = *e->sublista;
    int destino = i + 1;
    for (int k = 0; k < sub.Numero(); ++k)
      if (TDatosCampo* hijo = sub.Puntero(k)) lista.Anyade(hijo, destino++);
    // Emptied without deleting: the entries now belong to the outer list, and deleting them here
    // would leave it with dangling pointers.
    sub.Vacia(false);
  }
}

namespace {

struct TEntradaOrden {
  DString nombre;
  TDatosCampo* entrada;
};

// Quicksort with the middle entry as pivot; the lower part recursively, the
// upper part in the same call.
void Ordena(std::vector<TEntradaOrden>& v, int bajo, int alto) {
  while (bajo < alto) {
    int i = bajo, j = alto;
    // A copy, since the swaps below may move the pivot's own entry.
    const DString pivote = v[static_cast<size_t>((bajo + alto) / 2)].nombre;
    while (i <= j) {
      while (std::strcmp(v[static_cast<size_t>(i)].nombre.Cadena(), pivote.Cadena()) < 0) ++i;
      while (std::strcmp(v[static_cast<size_t>(j)].nombre.Cadena(), pivote.Cadena()) > 0) --j;
      // Both scans stop at names equal to the pivot, which keeps them within the range. Such
      // entries are swapped too, so entries with equal names may change their order.
      if (i <= j) {
        std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    }
    if (bajo < j) Ordena(v, bajo, j);
    bajo = i;
  }
}

}  // namespace

// The bounds are clamped to the list: 2 to 99 in a list of 10 sorts entries 2 to 9. Entries
// outside the range keep their places.
void Ordena_Campos(VectorP<TDatosCampo>& lista, int primero, int ultimo) {
  const int n = lista.Numero();
  if (primero < 0) primero = 0;
  if (ultimo > n - 1) ultimo = n - 1;
  if (primero >= ultimo) return;
  std::vector<TDatosCampo*> todas;
  for (int i = 0; i < n; ++i) {
    TDatosCampo* e = lista.Puntero(i);
    if (!e) return;  // a list with holes is left as it is
    todas.push_back(e);
  }
  // Names are taken once: each is a language look-up.
  std::vector<TEntradaOrden> rango;
  for (int i = primero; i <= ultimo; ++i) {
    TEntradaOrden e{DString(), todas[static_cast<size_t>(i)]};
    Nombre_Campo(e.entrada->id, e.nombre);
    rango.push_back(std::move(e));
  }
  Ordena(rango, 0, static_cast<int>(rango.size()) - 1);
  for (size_t k = 0; k < rango.size(); ++k) todas[static_cast<size_t>(primero) + k] = rango[k].entrada;
  // The pointers live on in `todas` while the list is emptied without deleting and refilled; the
  // ownership flag is then put back as it was.
  const bool propios = lista.Propios();
  lista.Vacia(false);
  for (TDatosCampo* e : todas) lista.Anyade(e);
  lista.Pon_Propios(propios);
}

void Campos_a_Texto(const VectorP<TDatosCampo>& lista, DString& texto) {
  texto.Vacia();
  for (int i = 0; i < lista.Numero(); ++i) {
    const TDatosCampo* e = lista.Puntero(i);
    if (!e) continue;
    texto += e->id;
    // Counts of 0 and -1 are both left out, so a count of 0 reads back as -1.
    if (e->cuenta > 0) {
      texto += ":";
      texto += e->cuenta;
    }
    texto += ",";
  }
}

// In "3,21:2," the second part is "21:2": the id reads as 21, the colon is at index 2 and the text
// after it gives the count 2. A last part without a comma is accepted.
void Texto_a_Campos(VectorP<TDatosCampo>& lista, const DString& texto) {
  const char* s = texto.Cadena();
  while (*s) {
    const char* fin = std::strchr(s, ',');
    if (!fin) fin = s + std::strlen(s);
    if (fin > s) {  // empty parts are dropped
      DString parte;
      parte.Copia_N(s, static_cast<int>(fin - s));
      const int32_t id = parte.A_Entero();
      if (id >= 0) {
        TDatosCampo* e = Anyade_Campo(lista, id);
        const int dos_puntos = parte.Busca_Caracter(':');
        if (dos_puntos >= 0) e->cuenta = DString(parte.Cadena() + dos_puntos + 1).A_Entero();
      }
    }
    s = *fin ? fin + 1 : fin;
  }
}

void Campos_Defecto(VectorP<TDatosCampo>& lista) {
  static constexpr int32_t kDefecto[] = {
      21,  41,  300, 301, 302, 303, 304, 305, 307, 306, 86,  22,  59,  64,  65,  152,  72,   19,  62,  74,  308, 313, 317,
      334, 89,  90,  91,  92,  37,  17,  39,  25,  46,  95,  96,  309, 310, 311, 314, 601,  607,  608, 609, 602, 605, 606,
      57,  58,  1502, 1503, 61, 335, 79, 71,  99,  80,  98,  73,  81,  82,  611, 610, 824, 838, 612, 330, 133};
  lista.Vacia();
  for (int32_t id : kDefecto) Anyade_Campo(lista, id);
}

// ---- values

namespace {

DString Texto_Si_No(bool si) {
  // The word is copied under the language lock and edited after its release. Without a language
  // line the text stays empty.
  DString texto;
  {
    TBloqueo bloqueo(Cerrojo_Idioma());
    TIdiomaLinea* linea = si ? Idioma_Windows.Si : Idioma_Windows.No;
    if (linea) texto = linea->Texto;
  }
  texto.Quita_Caracter('&');
  return texto;
}

// A colour word from a double, without undefined conversions.
uint32_t Palabra_Color(double v) {
  // Written as a negation so that NaN, which fails every comparison, also gives 0.
  if (!(v >= 0) || v > 4294967295.0) return 0;
  return static_cast<uint32_t>(v);
}

// Digits of the integer part (1 below 10).
int Digitos_Enteros(double v) {
  int d = 1;
  // 250 passes the limits 10 and 100 and gives 3. The cap on d ends the loop for an infinite
  // value, where the limit itself grows to infinity and the comparison stays true.
  for (double limite = 10; v >= limite && d < 400; limite *= 10) ++d;
  return d;
}

}  // namespace

void Formatea_Val_Campo(int32_t campo, TValCampo& valor, int bruto, int con_unidad) {
  const int32_t tipo = Unidad_Campo(campo);
  // These kinds, and those in the later return, keep the text the caller put in.
  if (tipo == 10 || tipo == 18 || tipo == 26) return;
  if (tipo == 14) {
    const TColorIG color(Palabra_Color(valor.valor));
    valor.texto = "rgb=";
    valor.texto += color.Retorna_Rojo();
    valor.texto += ",";
    valor.texto += color.Retorna_Verde();
    valor.texto += ",";
    valor.texto += color.Retorna_Azul();
    return;
  }
  if (tipo == 22) {
    valor.texto = Texto_Si_No(valor.valor > 0.5);
    return;
  }
  if (tipo == 0 || tipo == 28 || tipo == 29) return;

  const int32_t unidad_usuario = TUnidades::Unidad_Usuario(tipo);
  DString nombre_unidad = TUnidades::Nombre_Unidad_Usuario(tipo);
  int32_t unidad = 0;
  double v = valor.valor;
  if (!bruto) {
    unidad = Unidad_Usuario_Campo(campo);
    // Tested on the value still in its base unit: 1500 m goes to km, and below, 90 s stays in
    // seconds while 3900 s becomes 65 min.
    if ((campo == 300 || campo == 301) && unidad == UNIDAD_M && v > 1000) unidad = UNIDAD_KM;
    if (tipo == MAGNITUD_AREA && unidad == UNIDAD_M2 && v >= 1e6) unidad = UNIDAD_KM2;
    if (unidad == UNIDAD_H) {
      if (v < 120)
        unidad = UNIDAD_S;
      else if (v < 4000)
        unidad = UNIDAD_MIN;
    }
    v = unidad == unidad_usuario ? TUnidades::A_Unidad_Usuario(v, tipo)
                                 : TUnidades::Convierte(v, tipo, TUnidades::Unidad_Base(tipo), unidad);
    // Stored before the rounding below, which works on `v` alone: the record keeps the full
    // converted value even where the text is coarser.
    valor.valor = v;
    valor.unidad = unidad;
    nombre_unidad = TUnidades::Nombre_Unidad(unidad, tipo == 13);
  }

  DString& texto = valor.texto;
  texto.Vacia();
  if (tipo == 13 && TUnidades::Unidad_Usuario(13) == UNIDAD_ESCALA) texto = "1:";

  int decimales = TUnidades::Decimales_Usuario(tipo);
  if (tipo == 3 && v > 10) decimales = 0;
  if ((tipo == 1 || tipo == 8 || tipo == MAGNITUD_AREA) && v > 1) {
    // Aims at four digits in all: 3.14159 gets 3 decimals, 25.5 gets 2, and 12345 gives -1, raised
    // to 0.
    decimales = 4 - Digitos_Enteros(v);
    if (decimales < 0) decimales = 0;
    if (decimales > 3) decimales = 3;
  }
  if (campo == 300 || campo == 301) {
    decimales = (v < 5 && unidad != UNIDAD_M) ? 1 : 0;
    if (unidad == UNIDAD_M) {
      // Rounds down, to hundreds above 500 and to tens above 99: 730 m reads 700 and 256 m reads
      // 250.
      if (v > 500)
        v = std::floor(v / 100) * 100;
      else if (v > 99)
        v = std::floor(v / 10) * 10;
    }
  }
  if (campo == 152) decimales = 0;

  if (unidad_usuario == UNIDAD_GRADO) {
    // Degrees are cut to a whole number of at least three digits, 7.9 to "007". The range test
    // keeps NaN and huge values out of the integer conversion, where they would be undefined.
    const double truncado = std::trunc(v);
    const int entero = (truncado > -1e9 && truncado < 1e9) ? static_cast<int>(truncado) : 0;
    DString numero;
    numero.Formatea("%03d", entero);
    texto += numero;
  } else {
    if (tipo == 13) {
      if (v < 1)
        decimales = 2;
      else if (v < 10)
        decimales = 1;
    }
    // A value just under a whole number, such as 699.99999, becomes 700.09999 and reads 700.
    if (decimales == 0) v += 0.1;
    DString numero;
    numero.Pon_Decimales(decimales);
    numero += v;
    const int n = numero.Longitud();
    // A single zero decimal is dropped, "12.0" to "12".
    if (decimales == 1 && n > 2 && numero.Caracter(n - 2) == '.' && numero.Caracter(n - 1) == '0')
      numero.Borra(n - 2, 2);
    texto += numero;
  }
  if (con_unidad) {
    texto += " ";
    texto += nombre_unidad;
  }
}

void Texto_Valores_Campos(TElementoGPS* elemento, DString& texto, const VectorP<TDatosCampo>& lista, bool corto) {
  texto.Vacia();
  if (!elemento) return;
  for (int i = 0; i < lista.Numero(); ++i) {
    const TDatosCampo* e = lista.Puntero(i);
    if (!e) continue;
    DString nombre;
    Nombre_Campo(e->id, nombre, corto);
    // A new record for each field, so no text or unit carries over from the field before.
    TValCampo valor;
    elemento->Retorna_Val_Campo_Global(e->id, valor, 0, 1);
    texto += nombre;
    texto += ": ";
    texto += valor.texto;
    texto += "  ";
  }
}

// ---- hooks

namespace {
std::atomic<TEscalasVista> escalas_vista{nullptr};
std::atomic<TBuscaSimbolo> busca_simbolo{nullptr};
}  // namespace

// Returns the function installed before, so a caller can put it back; null removes the hook.
TEscalasVista Pon_Escalas_Vista(TEscalasVista funcion) { return escalas_vista.exchange(funcion); }

int Escalas_Vista(TElementoGPS* elemento, double escala, VectorP<TValCampo>& valores) {
  // Loaded once, so the null test and the call use the same pointer even if another thread changes
  // the hook in between.
  TEscalasVista f = escalas_vista.load();
  return f ? f(elemento, escala, valores) : 0;
}

TBuscaSimbolo Pon_Busca_Simbolo_Campo(TBuscaSimbolo funcion) { return busca_simbolo.exchange(funcion); }

TSimboloIG* Busca_Simbolo_Campo(const DString& nombre) {
  TBuscaSimbolo f = busca_simbolo.load();
  return f ? f(nombre) : nullptr;
}
