/*
 * Holds postal addresses and the list that keeps, sorts and saves them. An address is filled from
 * a line of separated fields or from key=value pairs, and is given back as display text or as such
 * a line. The list turns each readable line of a file into an address it owns, sorts itself after
 * reading, and writes one line per address when saving. Sorting and the placing of the home entry
 * both rely on the order that Compara defines.
 */
#include "elements/TGeoCode.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCamposTexto.h"
#include "base/texto/TItemDicc.h"
#include "geodesy/Textos_Coordenadas.h"

namespace {

// The coordinate system of the stored positions: geographic.
constexpr int kSistemaGeografico = 1;

// Cuts the fraction off and pins values beyond the int32_t range to its nearer end, since casting
// them directly is undefined. NaN and both infinities give 0.
int32_t A_Int32(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The closing "|" is written even for an empty field, so every field keeps its place in the line.
// The replacements are made on a copy, leaving the address itself unchanged.
void Anyade_Campo(DString& texto, const DString& campo) {
  DString t(campo);
  t.Reemplaza_Caracter('|', ' ');
  t.Reemplaza_Caracter('\r', ' ');
  t.Reemplaza_Caracter('\n', ' ');
  t.Reemplaza_Caracter(';', ',');
  texto += t;
  texto += '|';
}

}  // namespace

// ---------------------------------------------------------------- TGeoCode

void TGeoCode::Vacia() {
  Tipo = 0;
  for (DString* t : {&Pais, &Ciudad, &Calle, &Codigo_Postal, &Prefijo, &Calle_Corta, &Sufijo, &Nota, &Nota_2,
                     &Nota_3, &Nombre})
    t->Vacia();
  Valor_1 = Valor_2 = -1;
  Pk = -1;
  Numero_Calle = -1;
  Rango_Desde = Rango_Hasta = 0;
  Pk_Metros = -1.0;
  Real_1 = Real_2 = -1.0;
}

// The copy constructor and the assignment operator both end here, so a new member that is not
// added to this list is silently lost in copies.
void TGeoCode::Copia(const TGeoCode& otro) {
  if (&otro == this) return;
  TPuntoCoord::operator=(otro);
  Tipo = otro.Tipo;
  Pais = otro.Pais;
  Ciudad = otro.Ciudad;
  Calle = otro.Calle;
  Codigo_Postal = otro.Codigo_Postal;
  Prefijo = otro.Prefijo;
  Calle_Corta = otro.Calle_Corta;
  Sufijo = otro.Sufijo;
  Nota = otro.Nota;
  Nota_2 = otro.Nota_2;
  Nota_3 = otro.Nota_3;
  Nombre = otro.Nombre;
  Valor_1 = otro.Valor_1;
  Valor_2 = otro.Valor_2;
  Pk = otro.Pk;
  Numero_Calle = otro.Numero_Calle;
  Rango_Desde = otro.Rango_Desde;
  Rango_Hasta = otro.Rango_Hasta;
  Pk_Metros = otro.Pk_Metros;
  Real_1 = otro.Real_1;
  Real_2 = otro.Real_2;
}

void TGeoCode::Texto_Calle(DString& texto) const {
  if (!Calle.Es_Vacia()) {
    texto = Calle;
    return;
  }
  texto.Vacia();
  if (!Prefijo.Es_Vacia()) {
    texto += Prefijo;
    texto += ' ';
  }
  texto += Calle_Corta;
  if (!Sufijo.Es_Vacia()) {
    texto += ' ';
    texto += Sufijo;
  }
}

int TGeoCode::Texto_PK(DString& texto) const {
  texto.Vacia();
  // Pk is whole, so this means 1 or more. Pk 12 with 5.9 metres gives "12+005": the fraction is
  // cut and the metres are padded to three digits.
  if (static_cast<double>(Pk) > 0.00001) {
    texto += static_cast<int>(Pk);
    texto += '+';
    DString metros;
    metros.Formatea("%03d", A_Int32(Pk_Metros));
    texto += metros;
    return 1;
  }
  if (Pk_Metros > 0.0001) {
    // Without a positive Pk the metres alone count, turned into kilometres: 1500 metres are
    // appended as the value 1.5.
    texto += Pk_Metros * 0.001;
    return 1;
  }
  return 0;
}

int TGeoCode::Texto(DString& texto, bool con_rango) const {
  texto.Vacia();
  auto parte = [&](const DString& t) {
    if (t.Es_Vacia()) return;
    texto += t;
    texto += "  ";
  };
  parte(Pais);
  parte(Ciudad);
  DString calle;
  Texto_Calle(calle);
  parte(calle);
  // Both 0 and -1 mean no house number here. With number 0, con_rango set and a range from 10 to
  // 20, the text gets "[10-20]" instead.
  if (Numero_Calle >= 1) {
    texto += static_cast<int>(Numero_Calle);
    texto += "  ";
  } else if (con_rango && Rango_Desde >= 1) {
    texto += '[';
    texto += static_cast<int>(Rango_Desde);
    texto += '-';
    texto += static_cast<int>(Rango_Hasta);
    texto += "]  ";
  }
  // The initial values, -1 and -1.0, fail both tests. A Pk of 0 with 0 metres passes, but Texto_PK
  // then leaves its text empty and nothing is added.
  if (!Calle.Es_Vacia() && (Pk >= 0 || Pk_Metros > -0.5)) {
    DString pk;
    Texto_PK(pk);
    texto += pk;
  }
  if (!Nota.Es_Vacia()) {
    if (!texto.Es_Vacia()) texto += ' ';
    texto += Nota;
  }
  return texto.Es_Vacia() ? 0 : 1;
}

void TGeoCode::Escribe_Texto(DString& texto) const {
  texto.Vacia();
  DString posicion;
  // The "::" picks the global function for coordinates; without it the name would find this
  // class's own method. An address without a position gets an empty first field.
  if (Tiene_Posicion()) ::Escribe_Texto(*this, posicion, " ", kSistemaGeografico);
  Anyade_Campo(texto, posicion);
  DString numero;
  numero += static_cast<int>(Tipo);
  Anyade_Campo(texto, numero);
  Anyade_Campo(texto, Pais);
  Anyade_Campo(texto, Ciudad);
  Anyade_Campo(texto, Calle_Corta.Es_Vacia() ? Calle : DString());
  Anyade_Campo(texto, Prefijo);
  Anyade_Campo(texto, Calle_Corta);
  Anyade_Campo(texto, Sufijo);
  Anyade_Campo(texto, Codigo_Postal);
  Anyade_Campo(texto, Nota);
  Anyade_Campo(texto, Nota_2);
  numero.Vacia();
  numero += static_cast<int>(Numero_Calle);
  Anyade_Campo(texto, numero);
  Anyade_Campo(texto, Nombre);
}

int TGeoCode::Lee_Texto(const DString& texto) {
  DString copia(texto);
  // The "|" after the last field starts no field of its own.
  int n = copia.Longitud();
  while (n > 0 && (copia[n - 1] == '\r' || copia[n - 1] == '\n')) --n;
  // Only one "|" is dropped, so an empty name, which leaves "||" at the end, still keeps the
  // separator in front of it.
  if (n > 0 && copia[n - 1] == '|') --n;
  copia = copia.Subcadena(0, n);
  TCamposTexto campos(copia, "|\r\n", 0, true);
  // The count is checked before the first assignment, so a refused line leaves the address
  // untouched.
  if (campos.Numero() < 13) return 0;
  TPuntoCoord p;
  if (::Lee_Texto(p, DString(campos[0]), " ", kSistemaGeografico)) {
    x = p.x;
    y = p.y;
  } else {
    // 200 is outside the range of both longitude and latitude in degrees, so it cannot pass for a
    // real place.
    x = 200.0;
    y = 0;
  }
  // The indexes follow the order in which Escribe_Texto writes the fields, so the two methods must
  // change together. Members that are not in the line, such as Pk and the range, keep their
  // values.
  Tipo = DString(campos[1]).A_Entero();
  Pais = campos[2];
  Ciudad = campos[3];
  Calle = campos[4];
  Prefijo = campos[5];
  Calle_Corta = campos[6];
  Sufijo = campos[7];
  Codigo_Postal = campos[8];
  Nota = campos[9];
  Nota_2 = campos[10];
  Numero_Calle = DString(campos[11]).A_Entero();
  Nombre = campos[12];
  // The writer leaves the street empty when there is a short street, so it is rebuilt here, once
  // prefix, short street and suffix have been read.
  if (Calle.Es_Vacia() && !Calle_Corta.Es_Vacia()) {
    DString calle;
    Texto_Calle(calle);
    Calle = calle;
  }
  return 1;
}

void TGeoCode::Lee_Diccionario(const char* texto) {
  Vacia();
  TDiccionario lista(100, 100, true);
  ::Lee_Diccionario(lista, texto ? texto : "", ";\r\n");
  DString valor;
  if (Busca_Diccionario(lista, "country", valor)) Pais = valor;
  if (Busca_Diccionario(lista, "city", valor)) Ciudad = valor;
  if (Busca_Diccionario(lista, "postcode", valor)) Codigo_Postal = valor;
  if (Busca_Diccionario(lista, "street", valor)) Calle = valor;
  if (Busca_Diccionario(lista, "prefix", valor)) Prefijo = valor;
  if (Busca_Diccionario(lista, "street_short", valor)) Calle_Corta = valor;
  if (Busca_Diccionario(lista, "suffix", valor)) Sufijo = valor;
  // An empty "pk" is ignored, so Pk keeps the -1 set by Vacia instead of becoming kilometre 0.
  if (Busca_Diccionario(lista, "pk", valor) && !valor.Es_Vacia()) Pk = A_Int32(valor.A_Real(true));
  // A missing number gives 0, not the -1 of Vacia; Texto treats both as no number.
  Numero_Calle = Busca_Diccionario(lista, "streetnum", valor) ? valor.A_Entero() : 0;
}

int TGeoCode::Compara(const TGeoCode& a, const TGeoCode& b) {
  // The sort compares the pivot with itself and needs 0 there to stop its scans.
  if (&a == &b) return 0;
  const bool casa_a = a.Tipo == kGeoCodeCasa;
  const bool casa_b = b.Tipo == kGeoCodeCasa;
  // Two home entries fall through, so the order stays consistent.
  if (casa_a && !casa_b) return -1;
  if (casa_b && !casa_a) return 1;
  // strcmp compares bytes, so capitals come before small letters: "Zamora" sorts before "avila".
  for (auto miembro : {&TGeoCode::Nombre, &TGeoCode::Ciudad, &TGeoCode::Calle, &TGeoCode::Calle_Corta}) {
    const int c = std::strcmp((a.*miembro).Cadena(), (b.*miembro).Cadena());
    if (c != 0) return c;
  }
  // std::less orders pointers to unrelated objects consistently, which the plain "<" does not
  // promise.
  return std::less<const TGeoCode*>()(&a, &b) ? -1 : 1;
}

// ---------------------------------------------------------------- TListaGeoCodes

TListaGeoCodes::TListaGeoCodes() : TElementoGPS(ELEMENTO_AUXILIAR, nullptr) {}

TListaGeoCodes::~TListaGeoCodes() = default;

TGeoCode* TListaGeoCodes::Casa() const {
  for (int i = 0; i < Direcciones.Numero(); ++i)
    if (TGeoCode* g = Direcciones.Puntero(i))
      if (g->Tipo == kGeoCodeCasa) return g;
  return nullptr;
}

void TListaGeoCodes::Pon_Casa(TGeoCode* direccion) {
  if (!direccion) return;
  // Out of the list first: it may be the home entry being replaced, or an
  // entry that would otherwise be held twice.
  while (Direcciones.Quita(direccion)) {
  }
  // Runs from the end so that deleting an entry does not shift those still to be visited.
  for (int i = Direcciones.Numero() - 1; i >= 0; --i) {
    TGeoCode* g = Direcciones.Puntero(i);
    if (g && g->Tipo == kGeoCodeCasa) Direcciones.Borra_Elem(i);
  }
  direccion->Tipo = kGeoCodeCasa;
  direccion->Nombre = "HOME";
  // The first place is where Compara puts the home entry, so a sorted list stays sorted.
  Direcciones.Anyade(direccion, 0);
}

void TListaGeoCodes::Ordena() {
  // Empty slots are closed first: the sort compares every slot.
  for (int i = Direcciones.Numero() - 1; i >= 0; --i)
    if (!Direcciones.Puntero(i)) Direcciones.Borra_Elem(i);
  if (Direcciones.Numero() > 1) Ordena(0, Direcciones.Numero() - 1);
}

// Quicksort in place over the slots bajo to alto, both included, none of them null. Names C, A, B:
// the pivot is A, the first pass swaps C and A to give A, C, B, and the loop goes on with slots 1
// and 2, where C and B change places.
void TListaGeoCodes::Ordena(int bajo, int alto) {
  while (bajo < alto) {
    // Holds the address itself, not its slot, so the comparisons stay right when a swap moves the
    // pivot.
    const TGeoCode* pivote = Direcciones.Casilla((bajo + alto) / 2);
    int i = bajo;
    int j = alto;
    while (i <= j) {
      while (TGeoCode::Compara(*Direcciones.Casilla(i), *pivote) < 0) ++i;
      while (TGeoCode::Compara(*Direcciones.Casilla(j), *pivote) > 0) --j;
      // Equal indexes also pass: the swap then does nothing, but both indexes must still move or
      // the loop would not end.
      if (i <= j) {
        std::swap(Direcciones.Casilla(i), Direcciones.Casilla(j));
        ++i;
        --j;
      }
    }
    // The smaller part by recursion, the larger by the loop: bounded depth.
    if (j - bajo < alto - i) {
      if (bajo < j) Ordena(bajo, j);
      bajo = i;
    } else {
      if (i < alto) Ordena(i, alto);
      alto = j;
    }
  }
}

int TListaGeoCodes::Guarda_Como(const DString& ruta, DString& error, TMonitorProc*) {
  if (!Extension_Es(ruta, "gwpt")) return 0;
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO)) {
    error = Texto_Fallo_Guardado(ruta, fichero);
    return 0;
  }
  fichero.Pon_Separador(0);
  DString linea;
  for (int i = 0; i < Direcciones.Numero(); ++i) {
    const TGeoCode* g = Direcciones.Puntero(i);
    if (!g) continue;
    g->Escribe_Texto(linea);
    linea += "\r\n";
    fichero << linea.Cadena();
  }
  fichero.Cierra();
  // Asked after closing, so an error recorded by the writes or by Cierra makes the save fail.
  if (fichero.Hay_Error()) {
    error = Texto_Fallo_Guardado(ruta, fichero);
    return 0;
  }
  return 1;
}

int TListaGeoCodes::Lee(const DString& ruta, DString& error, TMonitorProc*) {
  if (!Extension_Es(ruta, "gwpt")) return 0;
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Cannot open file %s", Ruta_Para_Usuario(ruta).Cadena());
    return 0;
  }
  DString linea;
  for (;;) {
    fichero.get_linea_texto(linea);
    // An empty string from get_linea_texto is the loop's only exit.
    if (linea.Es_Vacia()) break;
    // The address belongs to this loop until Anyade hands it to the list, so one whose line is
    // refused is deleted here.
    auto* g = new TGeoCode();
    if (g->Lee_Texto(linea))
      Direcciones.Anyade(g);
    else
      delete g;
  }
  fichero.Cierra();
  Ordena();
  return 1;
}
