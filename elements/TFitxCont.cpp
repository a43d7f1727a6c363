/*
 * Keeps the files linked to an element and converts them to and from text. Lee_Linea and
 * Lee_Linea_Nativa strip their line prefix and hand the rest to Lee_Texto, which appends the file
 * and lets Resuelve look for it on disk; the writers wrap Anyade_Texto in the prefixes of their
 * format, so Lee_Texto and Anyade_Texto have to change together. Resolving uses the owner's path,
 * which must be set before any line is read. Lookups walk the list in insertion order and the
 * first match wins.
 */
#include "elements/TFitxCont.h"

#include <cstring>
#include <memory>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/texto/TCamposTexto.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "elements/TBibliotecaSimbolos.h"

namespace {

// The extensions that stand for each kind when a file was linked without one.
const char* Extensiones_Tipo(int32_t tipo) {
  // Kinds without a list (0, 3 and 8) give null, which callers take as "no extension stands for
  // this kind".
  switch (tipo) {
    case FITX_SONIDO: return "wav;ogg";
    case FITX_IMAGEN: return "jpg;bmp;gif;png";
    case FITX_PROGRAMA: return "exe";
    case FITX_MODELO_3D: return "3di;3ds";
    case FITX_DOCUMENTO: return "htm;html;doc;psw;pxl;mp3";
    case FITX_VIDEO: return "avi;wmv;mpg;mpeg;asf;vob";
    default: return nullptr;
  }
}

// One length serves both to compare a prefix and to skip it, so every entry of kPrefijosIGC must
// be exactly 12 characters long.
constexpr int kLongitudPrefijoIGC = 12;
const char* const kPrefijosIGC[] = {"LLURMAGPSTRA", "LXLG     TRA", "LXLG     TTA"};

}  // namespace

// Compares whole entries, so "mpe" does not match "mpg;mpeg". A null list or a path without
// extension matches nothing.
bool Extension_En_Lista(const DString& ruta, const char* lista) {
  if (!lista) return false;
  const DString extension = Extension(ruta);
  if (extension.Es_Vacia()) return false;
  const char* p = lista;
  while (*p) {
    const char* fin = std::strchr(p, ';');
    // The last entry has no ";" after it and runs to the end of the text: "wav;ogg" gives "wav"
    // with n = 3, then "ogg" through strlen.
    const size_t n = fin ? static_cast<size_t>(fin - p) : std::strlen(p);
    DString una;
    una.Copia_N(p, static_cast<int>(n));
    if (Compara_Sin_Mayusculas(una.Cadena(), extension.Cadena()) == 0) return true;
    if (!fin) break;
    p = fin + 1;
  }
  return false;
}

// ---------------------------------------------------------------- TFitxCont

TFitxCont::TFitxCont(TListaFitxCont* lista, TElementoGPS* padre) : TElementoGPS(ELEMENTO_AUXILIAR, padre), Lista(lista) {}

void TFitxCont::Nombre_Fichero(DString& texto) {
  if (!Descripcion.Es_Vacia())
    texto = Descripcion;
  else
    texto = ::Nombre_Fichero(Ruta);
}

// Only the text of the value is filled in; the raw and unit arguments make no difference here.
int TFitxCont::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int, int) {
  switch (campo) {
    case 2701: valor.texto = Ruta; return 1;
    case 2702: valor.texto = Descripcion; return 1;
    case 2801: valor.texto = "!!!!!!"; return 1;
    default: return 0;
  }
}

void TFitxCont::Lista_Campos(VectorP<TDatosCampo>& lista) {
  Anyade_Campo(lista, 2701);
  Anyade_Campo(lista, 2702);
}

// The path can be read as field 2701 but not set. A refusal leaves the error text untouched, and
// an accepted change also marks the owners as modified.
int TFitxCont::Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString*) {
  if (campo != 2702) return 0;
  Descripcion = valor.texto;
  Marca_Modificado();
  return 1;
}

int TFitxCont::Icono(int&, DString&) { return 0; }

int TFitxCont::Comandos_Menu(TVectorComandas& lista, int, int, int64_t) {
  lista.Anyade_Comando(Command_Popup_Propiedades);
  lista.Anyade_Comando(Command_Windows_Ventanas);
  lista.Anyade_Comando(Command_Windows_Quita);
  return 1;
}

// These purpose numbers are not the FITX_ kinds, and the stored kind is not consulted. Purpose 10
// is narrower than FITX_IMAGEN: a jpg or gif does not qualify.
int TFitxCont::Es_De_Tipo(int32_t proposito) const {
  switch (proposito) {
    case 3: return Extension_En_Lista(Ruta, "wav;ogg") ? 1 : 0;
    case 10: return Extension_En_Lista(Ruta, "bmp;png") ? 1 : 0;
    case 5: return 1;
    default: return 0;
  }
}

// The description goes last because it may hold commas: kind 2, value 0 and "Cima, norte" give
// "foto.jpg,1,2,0,Cima, norte".
void TFitxCont::Anyade_Texto(DString& texto) const {
  texto += Ruta;
  if (Tipo_Fichero == 0 && Descripcion.Es_Vacia()) {
    texto += ",0";
    return;
  }
  texto += ",1,";
  texto += Tipo_Fichero;
  texto += ",";
  texto += Valor;
  texto += ",";
  texto += Descripcion;
}

// ---------------------------------------------------------------- TListaFitxCont

TListaFitxCont::TListaFitxCont(TElementoGPS* padre)
    : VectorP<TFitxCont>(10, 10, true), Tiempos(10, 10, true), Padre(padre) {}

TListaFitxCont::~TListaFitxCont() = default;

// The list owns the new file and the returned pointer is only borrowed. Neither duplicates nor the
// existence of the path are checked.
TFitxCont* TListaFitxCont::Anyade(const DString& ruta, const DString& descripcion, int32_t tipo) {
  auto fichero = std::make_unique<TFitxCont>(this, Padre);
  fichero->Ruta = ruta;
  fichero->Descripcion = descripcion;
  fichero->Tipo_Fichero = tipo;
  TFitxCont* f = fichero.get();
  // The qualified name is needed because the three-argument Anyade hides the one of the base
  // class. Ownership passes to the list here.
  VectorP<TFitxCont>::Anyade(fichero.release());
  return f;
}

// Tries the path as it stands, then the owner's folder, then the symbol library. When all fail the
// path keeps its original text, so the link is not lost.
void TListaFitxCont::Resuelve(TFitxCont& fichero) const {
  // A relative path is never taken against the working folder: it belongs
  // to the owner's folder.
  if (Es_Absoluto(fichero.Ruta) && Existe_Fichero(fichero.Ruta)) return;
  // The owner's path, or its owner's when it has none of its own.
  DString base;
  if (Padre) {
    base = Padre->Ruta;
    if (base.Es_Vacia() && Padre->Padre) base = Padre->Padre->Ruta;
  }
  if (!base.Es_Vacia() && Es_Absoluto(base)) {
    // A missing absolute path is retried by its name alone: "D:\fotos\x.jpg" linked from
    // "C:\rutas\a.wpt" is looked for as "C:\rutas\x.jpg". The work is done on a copy, stored only
    // if that file exists.
    DString ruta = fichero.Ruta;
    if (Es_Absoluto(ruta)) ruta = ::Nombre_Fichero(ruta);
    Haz_Absoluto(ruta, base);
    if (Existe_Fichero(ruta)) {
      fichero.Ruta = ruta;
      return;
    }
  }
  // The symbol library knows pictures by name without extension: its path is
  // taken only for a file of the same extension, so that a sound or a photo
  // never turns into a symbol picture of the same name.
  if (TElemDibCache* e = Biblioteca_Simbolos().Busca_Entrada(fichero.Ruta)) {
    const DString extension = Extension(fichero.Ruta);
    if (extension.Es_Vacia() || Compara_Sin_Mayusculas(Extension(e->ruta).Cadena(), extension.Cadena()) == 0)
      fichero.Ruta = e->ruta;
  }
}

// Only an empty path is refused; a file that cannot be found is still appended.
int TListaFitxCont::Lee_Texto(const DString& texto) {
  // The description takes the rest of the text, commas included.
  VectorI<DString> campos(5, 5, true);
  texto.Separa(",", campos, 5, true);
  if (campos.Numero() < 1) return 0;
  DString ruta = campos[0];
  ruta.Quita_Espacios();
  if (ruta.Es_Vacia()) return 0;
  TFitxCont* fichero = Anyade(ruta, DString(), 0);
  Resuelve(*fichero);
  // A second piece below 1, as in ",0", ends the parsing and leaves kind, value and description at
  // their defaults. After a 1, pieces missing at the end keep theirs too.
  if (campos.Numero() >= 2 && campos[1].A_Entero() >= 1) {
    if (campos.Numero() >= 3) fichero->Tipo_Fichero = campos[2].A_Entero();
    if (campos.Numero() >= 4) fichero->Valor = campos[3].A_Entero();
    if (campos.Numero() >= 5) fichero->Descripcion = campos[4];
  }
  return 1;
}

int TListaFitxCont::Lee_Linea(const DString& linea) {
  int salto = 0;
  for (const char* prefijo : kPrefijosIGC)
    if (linea.Compara_N(prefijo, kLongitudPrefijoIGC) == 0) salto = kLongitudPrefijoIGC;
  if (!salto && (linea.Compara_N("A ", 2) == 0 || linea.Compara_N("a ", 2) == 0)) salto = 2;
  if (!salto) return 0;
  DString resto = linea.Subcadena(salto, linea.Longitud());
  // The line end has to go before parsing, or it would stay at the end of the description.
  resto.Quita_Caracter('\r');
  resto.Quita_Caracter('\n');
  return Lee_Texto(resto);
}

int TListaFitxCont::Lee_Linea_Nativa(const DString& linea) {
  // The second character is skipped without being checked. No line end is removed here, so the
  // line should come without one.
  if (linea.Caracter(0) != 'a' || linea.Longitud() < 3) return 0;
  return Lee_Texto(linea.Subcadena(2, linea.Longitud()));
}

void TListaFitxCont::Escribe_Nativo(TFicheroJVQ& fichero) const {
  for (int i = 0; i < Numero(); ++i) {
    const TFitxCont* f = Puntero(i);
    if (!f) continue;
    DString linea("a ");
    f->Anyade_Texto(linea);
    linea += "\r\n";
    fichero << linea;
  }
}

void TListaFitxCont::Texto_Lineas(DString& texto, bool mayuscula) const {
  for (int i = 0; i < Numero(); ++i) {
    const TFitxCont* f = Puntero(i);
    if (!f) continue;
    texto += mayuscula ? "A " : "a ";
    f->Anyade_Texto(texto);
    texto += "\r\n";
  }
}

void TListaFitxCont::Texto_IGC(DString& texto, bool tramo) const {
  bool primero = true;
  for (int i = 0; i < Numero(); ++i) {
    const TFitxCont* f = Puntero(i);
    if (!f) continue;
    // The separator goes before each record except the first, so an empty list appends nothing and
    // the caller supplies the final line end.
    if (!primero) texto += "\r\n";
    primero = false;
    texto += tramo ? "LXLG     TTA" : "LXLG     TRA";
    f->Anyade_Texto(texto);
  }
}

// The order 23, 22, 21 is also the order in the list, so first-match lookups prefer field 23. All
// three get kind 0, and Busca_Tipo can then find them only by extension.
int TListaFitxCont::Lee_Campos_Ozi(const TCamposTexto& campos) {
  const DString campo23(campos.Campo(23));
  if (!campo23.Es_Vacia()) Resuelve(*Anyade(campo23, DString(), 0));
  const DString campo22(campos.Campo(22));
  if (!campo22.Es_Vacia()) Anyade(campo22, DString(), 0);
  const DString campo21(campos.Campo(21));
  if (!campo21.Es_Vacia()) Anyade(campo21, DString(), 0)->Valor = 5;
  return Numero() > 0 ? 1 : 0;
}

void TListaFitxCont::Copia_De(const TListaFitxCont& otra) {
  // Without this test, copying a list onto itself would empty it before anything was read.
  if (&otra == this) return;
  Vacia(true);
  for (int i = 0; i < otra.Numero(); ++i) {
    const TFitxCont* f = otra.Puntero(i);
    if (!f) continue;
    // Going through Anyade gives each copy this list and this owner instead of those of the
    // source. Paths are taken as they are, without resolving them again.
    TFitxCont* copia = Anyade(f->Ruta, f->Descripcion, f->Tipo_Fichero);
    copia->Indice = f->Indice;
    copia->Valor = f->Valor;
    copia->Reservado = f->Reservado;
    copia->Flags = f->Flags.load();
  }
}

TFitxCont* TListaFitxCont::Busca_Fichero(const DString& ruta) const {
  for (int i = 0; i < Numero(); ++i) {
    TFitxCont* f = Puntero(i);
    if (f && Nombres_Iguales(f->Ruta.Cadena(), ruta.Cadena())) return f;
  }
  return nullptr;
}

// The stored kind is searched through the whole list before any extension: with "a.jpg" of kind 0
// followed by "b.dat" of kind 2, FITX_IMAGEN answers "b.dat".
TFitxCont* TListaFitxCont::Busca_Tipo(int32_t tipo) const {
  for (int i = 0; i < Numero(); ++i) {
    TFitxCont* f = Puntero(i);
    if (f && f->Tipo_Fichero == tipo) return f;
  }
  if (tipo == FITX_IMAGEN_ICONO) {
    for (int i = 0; i < Numero(); ++i) {
      TFitxCont* f = Puntero(i);
      // A picture meant for a track point is passed over even when it is a bmp.
      if (f && f->Tipo_Fichero != FITX_ICONO_PUNTO && Extension_Es(f->Ruta, "bmp")) return f;
    }
    return nullptr;
  }
  // A document is found by its stored kind only, although Extensiones_Tipo has a list for it,
  // which Fichero_Tipo does use.
  if (tipo == FITX_DOCUMENTO) return nullptr;
  const char* lista = Extensiones_Tipo(tipo);
  if (!lista) return nullptr;
  for (int i = 0; i < Numero(); ++i) {
    TFitxCont* f = Puntero(i);
    if (f && Extension_En_Lista(f->Ruta, lista)) return f;
  }
  return nullptr;
}

// Unlike Busca_Tipo, this ignores the stored kind and goes by extension alone.
DString TListaFitxCont::Fichero_Tipo(int32_t tipo) const {
  const char* lista = Extensiones_Tipo(tipo);
  if (lista)
    for (int i = 0; i < Numero(); ++i) {
      const TFitxCont* f = Puntero(i);
      if (f && Extension_En_Lista(f->Ruta, lista)) return f->Ruta;
    }
  return DString();
}

DString TListaFitxCont::Fichero_De_Tipo(int32_t proposito) const {
  for (int i = 0; i < Numero(); ++i) {
    const TFitxCont* f = Puntero(i);
    if (f && f->Es_De_Tipo(proposito)) return f->Ruta;
  }
  return DString();
}

// Each name comes from the file's Nombre_Fichero, so a description stands in for the file name.
// The result is appended to the text, which is not cleared first.
void TListaFitxCont::Nombres(DString& texto) const {
  bool primero = true;
  for (int i = 0; i < Numero(); ++i) {
    TFitxCont* f = Puntero(i);
    if (!f) continue;
    if (!primero) texto += ", ";
    primero = false;
    DString nombre;
    f->Nombre_Fichero(nombre);
    texto += nombre;
  }
}

void TListaFitxCont::Descripcion(DString& texto) const {
  for (int i = 0; i < Numero(); ++i) {
    const TFitxCont* f = Puntero(i);
    if (f && !f->Descripcion.Es_Vacia()) {
      texto += f->Descripcion;
      return;
    }
  }
  // Reached only when no file has a description, so what is appended here are plain file names.
  Nombres(texto);
}

int TListaFitxCont::Descarta_Tiempos(double tiempo) {
  int descartados = 0;
  // Stops at the first time that is not later than the limit, so only the front is examined: 9, 7,
  // 3, 8 with limit 5 drops 9 and 7 and keeps 3 and 8.
  while (Tiempos.Numero() > 0 && Tiempos[0] > tiempo) {
    Tiempos.Borra_Elem(0);
    ++descartados;
  }
  return descartados > 0 ? 1 : 0;
}
