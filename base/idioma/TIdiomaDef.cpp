/*
 * Loads the program's user-visible texts into numbered sections and looks them up by number. A
 * load holds one global lock and tries the binary cache first; when that is missing or does not
 * match, it parses the definition file item by item, applies macros and then variants, writes the
 * cache and finally converts the texts to UTF-8. Sections are read in the order they were
 * registered, which the file and the cache must both follow, so registering them and choosing the
 * language and variant come before loading. Lookups copy a text under the same lock. Errors in the
 * definition are raised as texts, and the outermost load call turns them into a message box and a
 * false result.
 */
#include "base/idioma/TIdiomaDef.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/Lanza_Error.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/TFicheroIdioma.h"
#include "platform/dialogs/ui.h"
#include "platform/files/files.h"
#include "platform/system/codepage.h"

std::atomic<void*> Ventana_Idioma{nullptr};
std::atomic<bool> Aviso_Idioma_Pendiente{true};

void Pon_Ventana_Idioma(void* ventana) { Ventana_Idioma.store(ventana); }

TSeccionCritica& Cerrojo_Idioma() {
  // Never destroyed: lookups may come from other globals' destructors at exit.
  static TSeccionCritica* const cerrojo = new TSeccionCritica;
  return *cerrojo;
}

DString Ruta_Idioma_FST() {
  DString ruta;
  Une_Directorio(ruta, Directorio_Programa(), DString("IDIOMA.FST"));
  return ruta;
}

namespace {

constexpr int32_t kMarcaFST = 250;
// Seven 32-bit words, 7 * 4 = 28 bytes; it must change together with the header words that
// Escribe_FST writes and Lee_FST reads.
constexpr int kCabeceraFST = 28;
// Written after the last section. Finding it where it is expected tells Lee_FST that the sections
// were read in step with the way they were written.
constexpr const char* kColaFST = "3.141592";
// Lines, texts and keys are stored with signed 16-bit lengths.
constexpr int kMaximoFST = 32767;

// The literal is split because a hex escape takes every hex digit after it: without the break, the
// "a" would become part of "\xAD".
const char* const kMensajeNumero = "' Deber\xC3\xAD" "a ser 'numero='";

// The missing-text report: a log entry every time, a message box the first
// time in the run.
void Informa_Falta(const TIdiomaSeccion& seccion, int n) {
  DString entrada("Error de Idioma.DEF Secci\xC3\xB3n [");
  entrada += seccion.Nombre();
  entrada += "] no existe la l\xC3\xADnea ";
  entrada += n;
  Registra_Global(entrada);
  // The exchange reads and clears the flag in one step, so when two threads miss a text at once
  // only one of them opens the box.
  if (Aviso_Idioma_Pendiente.exchange(false)) {
    DString mensaje("Error in IDIOMA.DEF. ");
    mensaje += seccion.Letra();
    mensaje += n;
    Ansi_MessageBox(Ventana_Idioma.load(), mensaje.Cadena(), "Idioma", plat::kMbOk);
  }
}

// Reads the section header "[" + name + "]".
void Lee_Cabecera(TFicheroIdioma& fichero, const char* nombre) {
  DString item;
  // The header must match exactly. Nothing searches for a section further on, so a section out of
  // order in the file stops the load here.
  fichero.Lee_Item(item);
  DString esperado("[");
  esperado += nombre;
  esperado += "]";
  if (item.Compara(esperado) != 0) {
    DString error("Error, en IDIOMA, l\xC3\xADnea '");
    error += item;
    error += "' Deber\xC3\xAD" "a ser [";
    error += nombre;
    error += "]";
    Lanza_Error(error);
  }
}

bool Es_Blanco(int c) { return c == ' ' || c == '\t'; }

// Little-endian values of the cache image.
void Pon_16(std::string& b, int v) {
  // Only the low 16 bits are kept, and Lee_16 reads them back as signed. Escribe_FST therefore
  // checks that counts and lengths are at most 32767 before calling this.
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Pon_32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Pon_Texto_FST(std::string& b, const DString& t) {
  // The text "No" becomes 02 00 4E 6F 00: the length without the NUL, the characters, then the NUL
  // that Lee_Texto checks for.
  Pon_16(b, t.Longitud());
  b.append(t.Cadena(), static_cast<size_t>(t.Longitud()));
  b += '\0';
}

// A bounded reader over the cache image: every read checks what remains.
class TLectorFST {
 public:
  // The bytes are not copied, so the buffer must outlive the reader.
  TLectorFST(const unsigned char* datos, size_t n) : p_(datos), n_(n) {}
  bool Lee_32(uint32_t& v) {
    // pos_ moves only after a check of what remains, so it stays at or below n_ and this unsigned
    // subtraction cannot wrap.
    if (n_ - pos_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Lee_16(int& v) {
    if (n_ - pos_ < 2) return false;
    // The cast restores the sign: FF FF gives -1, which the callers refuse as a length or a count.
    v = static_cast<int16_t>(p_[pos_] | (p_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  // A 16-bit length, the characters and a NUL.
  bool Lee_Texto(std::string& t) {
    int n;
    // The + 1 counts the closing NUL, so the test on the next line stays inside the buffer even
    // when the text ends the image.
    if (!Lee_16(n) || n < 0 || n_ - pos_ < static_cast<size_t>(n) + 1) return false;
    if (p_[pos_ + static_cast<size_t>(n)] != 0) return false;
    t.assign(reinterpret_cast<const char*>(p_ + pos_), static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n) + 1;
    return true;
  }

 private:
  const unsigned char* p_;
  size_t n_;
  size_t pos_ = 0;
};

// The definition file's modification time, split into the two spare words
// of the cache header (0 when it cannot be read).
int64_t Fecha_Modificacion(const DString& ruta) {
  plat::FileInfo info;
  if (!plat::file_info(Texto_A_UTF8(ruta.Cadena()), info)) return 0;
  return info.mtime_utc;
}

}  // namespace

// ---------------------------------------------------------------- TFicheroIdioma

TFicheroIdioma::TFicheroIdioma() {
  Pon_Separador(0);
  Pon_Separadores("");
}

TFicheroIdioma::~TFicheroIdioma() = default;

void TFicheroIdioma::Lee_Linea(DString& item) {
  std::string texto;
  for (;;) {
    texto.clear();
    int c = get_caracter();
    while (!Es_Fin(c) && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) c = get_caracter();
    // The character after "@" skips the blank test above, so "@ Hola" gives " Hola" with its
    // leading space.
    if (!Es_Fin(c) && c == '@') c = get_caracter();
    // A line holding a NUL byte (a block zeroed by a power cut) is skipped
    // whole, so that the items after it keep their places.
    bool con_nul = false;
    // Quotes have no meaning at this level: a ";" between quotes also ends the item and starts a
    // comment.
    while (!Es_Fin(c) && c != '\r' && c != '\n' && c != ';') {
      if (c == 0)
        con_nul = true;
      else if (static_cast<int>(texto.size()) < kMaximoItem)
        texto += static_cast<char>(c);
      c = get_caracter();
    }
    if (con_nul) texto.clear();
    if (!Es_Fin(c) && c == ';') {
      do {
        c = get_caracter();
      } while (!Es_Fin(c) && c != '\r' && c != '\n');
    }
    // A last line without a line end sets fin_ and still returns its text. Callers must therefore
    // look at the item before they take Fin() as the end.
    if (Es_Fin(c)) fin_ = true;
    while (!texto.empty() && Es_Blanco(static_cast<unsigned char>(texto.back()))) texto.pop_back();
    if (!texto.empty() || fin_) break;
  }
  // Done after the loop that skips empty lines, so "VOID" is the way to give an empty item before
  // the end of the file. The comparison is exact, capitals included.
  if (texto == "VOID") texto.clear();
  item = texto.c_str();
  // Counts items returned, not lines of the file: blank and comment lines add nothing, nor does a
  // pushed-back line when it is read again.
  ++lineas_;
}

void TFicheroIdioma::Lee_Item(DString& item) {
  if (hay_devuelta_) {
    hay_devuelta_ = false;
    item = devuelta_;
    return;
  }
  Lee_Linea(item);
}

void TFicheroIdioma::Devuelve_Linea(const DString& linea) {
  // There is a single slot: a second line pushed back before the next Lee_Item replaces the first.
  devuelta_ = linea;
  hay_devuelta_ = true;
}

void TFicheroIdioma::Lee_Idiomas(int idioma, DString& texto) {
  DString primero, elegido;
  bool hay_elegido = false;
  for (int n = 0;; ++n) {
    DString item;
    Lee_Item(item);
    if (item.Compara("FINIDIOMA") == 0) break;
    // This limit also ends the loop at the end of the file, where Lee_Item keeps giving empty
    // items that pass as empty texts. An entry with 33 texts is still accepted, because its
    // FINIDIOMA is tested first.
    if (n >= kMaximoIdiomas) Lanza_Error("Error en IDIOMA: No hay FINIDIOMA");
    item.Quita_Blancos();
    DString valor(item);
    // An empty item needs no quotes and still counts as a text, so the languages after it keep
    // their index.
    if (!valor.Es_Vacia() && !valor.Quita_Comillas()) {
      DString error("Error en IDIOMA.DEF: L\xC3\xADnea ");
      error += lineas_;
      error += " '";
      error += item;
      error += "' deber\xC3\xAD" "a tenercomillas. \xC2\xBF" "Falta el FINIDIOMA?\r\n\r\n";
      // The next seven items are used up only to show where the file went wrong; parsing does not
      // go on after this error.
      for (int i = 0; i < 7; ++i) {
        DString siguiente;
        Lee_Item(siguiente);
        if (i > 0) error += "\r\n";
        error += siguiente;
      }
      Lanza_Error(error);
    }
    if (n == 0) primero = valor;
    if (n == idioma) {
      elegido = valor;
      hay_elegido = true;
    }
  }
  // With the texts "Si", "Yes", VOID, language 1 gets "Yes", language 2 gets "Si" because its own
  // text is empty, and language 5 gets "Si" because it has none.
  texto = (!hay_elegido || elegido.Es_Vacia()) ? primero : elegido;
}

// ---------------------------------------------------------------- TIdiomaLinea

TIdiomaLinea::TIdiomaLinea(const char* defecto, TIdiomaSeccion* seccion) : Texto(defecto), Clave(defecto) {
  // The section owns the line from here on, so a line that is given a section must be created with
  // new.
  if (seccion) seccion->Lineas.Anyade(this);
}

void TIdiomaLinea::Lee(TFicheroIdioma& fichero, int idioma) {
  DString item;
  fichero.Lee_Item(item);
  // An opening quote means that the entry has no key line and this is already its first text, so
  // it goes back for Lee_Idiomas to read.
  if (item.Caracter(0) == '"') {
    fichero.Devuelve_Linea(item);
  } else {
    int igual = item.Es_Vacia() ? -1 : item.Busca_Caracter('=');
    if (igual == 0) Lanza_Error("Error, en IDIOMA, l\xC3\xADnea '' NO deber\xC3\xAD" "a tener un = ");
    DString parte = igual > 0 ? item.Subcadena(0, igual) : item;
    // An empty key takes its name from the file; a key already set must match it. The button lines
    // are created with their default text as key, so an entry for "&Aceptar" must carry exactly
    // that name or no key line. Only the part before "=" counts: "Titulo=4" gives "Titulo".
    if (Clave.Es_Vacia()) {
      Clave = parte;
    } else if (Clave.Compara(parte) != 0) {
      DString error("Error, en IDIOMA, l\xC3\xADnea '");
      error += parte;
      error += "' deber\xC3\xAD" "a tener un t\xC3\xADtulo de ";
      error += Clave;
      Lanza_Error(error);
    }
  }
  DString texto;
  fichero.Lee_Idiomas(idioma, texto);
  // A backslash in the file stands for a line break: "uno\dos" becomes "uno", a CR and "dos".
  texto.Reemplaza_Caracter('\\', '\r');
  Texto = texto;
}

// ---------------------------------------------------------------- TIdiomaSeccion

TIdiomaSeccion::TIdiomaSeccion(const char* nombre, char letra)
    : Lineas(10, 10, true), nombre_(nombre), letra_(letra) {}

TIdiomaSeccion::~TIdiomaSeccion() = default;

DString TIdiomaSeccion::Texto(int n) const {
  {
    TBloqueo bloqueo(Cerrojo_Idioma());
    // The returned copy is made before the lock is released, so a reload cannot change the text
    // halfway through.
    if (const TIdiomaLinea* linea = Lineas.Puntero(n)) return linea->Texto;
  }
  // Called after the block above has released the lock: the report may wait on a message box, and
  // other threads must be able to look up texts meanwhile.
  Informa_Falta(*this, n);
  return DString("_???_");
}

void TIdiomaSeccion::Pon_Texto(int n, const char* texto) {
  {
    TBloqueo bloqueo(Cerrojo_Idioma());
    if (TIdiomaLinea* linea = Lineas.Puntero(n)) {
      // Changes the text in memory only; the cache is not rewritten, and a later load of this line
      // replaces the text.
      linea->Texto = texto;
      return;
    }
  }
  Informa_Falta(*this, n);
}

int TIdiomaSeccion::Numero_Lineas() const {
  TBloqueo bloqueo(Cerrojo_Idioma());
  return Lineas.Numero();
}

void TIdiomaSeccion::Lee_Seccion(TFicheroIdioma& fichero, int idioma, bool primera) {
  Lee_Cabecera(fichero, nombre_);
  DString item;
  fichero.Lee_Item(item);
  Vector<DString> partes(2, 2, true);
  item.Separa("=", partes, 2, false);
  for (int i = 0; i < partes.Numero(); ++i) partes[i].Quita_Blancos();
  if (partes.Numero() < 1 || partes[0].Compara("numero") != 0) {
    DString error("Error, en IDIOMA, l\xC3\xADnea '");
    error += item;
    error += kMensajeNumero;
    Lanza_Error(error);
  }
  // The code below relies on Lanza_Error not returning, since partes[1] does not exist in this
  // case.
  if (partes.Numero() < 2) Lanza_Error("Error en IDIOMA.DEF, numero= VACIO! ");
  int n = partes[1].A_Entero();
  // The cache keeps at most this many lines per section.
  if (n > kMaximoFST) {
    DString error("Error, en IDIOMA, l\xC3\xADnea '");
    error += item;
    error += kMensajeNumero;
    Lanza_Error(error);
  }
  // The count can add lines but not remove them. The Windows section starts with 17 default lines:
  // "numero=20" adds three on a first load, while "numero=15" still reads 17 entries. On a reload,
  // a count above the current number of lines is an error.
  while (Lineas.Numero() < n) {
    if (!primera) Lanza_Error("Error, primer = false !!!!!!! ");
    new TIdiomaLinea(nullptr, this);
  }
  for (int i = 0; i < Lineas.Numero(); ++i) {
    if (!Lineas.Existe(i)) Lineas.Anyade(new TIdiomaLinea(), i);
    // The line object is refilled in place, which keeps direct pointers such as
    // TIdiomaWindows::Aceptar valid across loads.
    Lineas[i].Lee(fichero, idioma);
  }
}

// ---------------------------------------------------------------- TIdiomaIdiomas

void TIdiomaIdiomas::Lee_Seccion(TFicheroIdioma& fichero, int idioma, bool) {
  // Reset before reading, so that a language whose line gives no code page does not inherit the
  // previous language's.
  Codigo = "eng";
  Pagina_Codigos = 0;
  Lee_Cabecera(fichero, Nombre());
  // Unlike the other sections, this one is rebuilt on every parse, so a pointer to one of its
  // lines must not be kept across a load.
  Lineas.Vacia(true);
  for (int n = 0;; ++n) {
    DString item;
    fichero.Lee_Item(item);
    if (item.Compara("FINIDIOMA") == 0) break;
    // Without FINIDIOMA the list simply ends with the file. Both tests are needed, because an
    // empty item may be a VOID and the last item may arrive with Fin() already true.
    if (item.Es_Vacia() && fichero.Fin()) break;
    item.Quita_Comillas();
    Vector<DString> campos(3, 3, true);
    // A line "English|eng|1252" gives the name, the code and the code page. Names are kept for all
    // languages, but the code and page come only from the line whose index is the chosen language.
    item.Separa("|", campos, -1, true);
    for (int i = 0; i < campos.Numero(); ++i) campos[i].Quita_Blancos();
    if (campos.Numero() < 2) Lanza_Error("Error en IDIOMA.DEF, seccion inicial de Idiomas, falta |");
    new TIdiomaLinea(campos[0].Cadena(), this);
    if (n == idioma) {
      Codigo = campos[1];
      if (campos.Numero() > 2) {
        Pagina_Codigos = campos[2].A_Entero();
      }
    }
  }
}

// ---------------------------------------------------------------- TIdiomaWindows

TIdiomaWindows::TIdiomaWindows()
    : TIdiomaSeccion("Windows", 'B'),
      Aceptar(new TIdiomaLinea("&Aceptar", this)),
      Cancelar(new TIdiomaLinea("&Cancelar", this)),
      Nuevo(new TIdiomaLinea("&Nuevo", this)),
      Modificar(new TIdiomaLinea("&Modificar", this)),
      Cerrar(new TIdiomaLinea("&Cerrar", this)),
      Copiar(new TIdiomaLinea("&Copiar", this)),
      Eliminar(new TIdiomaLinea("&Eliminar", this)),
      Si(new TIdiomaLinea("&Si", this)),
      No(new TIdiomaLinea("&No", this)),
      Siguiente(new TIdiomaLinea("&Siguiente", this)),
      Atras(new TIdiomaLinea("&Atras", this)),
      Terminar(new TIdiomaLinea("&Terminar", this)),
      Parar(new TIdiomaLinea("&Parar", this)),
      Explorar(new TIdiomaLinea("&Explorar", this)),
      Agregar(new TIdiomaLinea("&Agregar", this)),
      Quitar(new TIdiomaLinea("&Quitar", this)),
      Selecciona(new TIdiomaLinea("SelectUnselect", this)) {}

// ---------------------------------------------------------------- TIdiomaDef

TIdiomaDef::TIdiomaDef(const char* fichero) : secciones_(10, 5, false), fichero_(fichero) {}

TIdiomaDef::~TIdiomaDef() = default;

bool TIdiomaDef::Inicializa(int idioma, DString&, int variante) {
  // Nothing is loaded here. Both values must be set before Carga, which picks the texts with them
  // and compares them with the cache header.
  idioma_ = idioma;
  variante_ = variante;
  return true;
}

const char* TIdiomaDef::Codigo_Idioma() const { return "XX"; }

void TIdiomaDef::Define_Macros(VectorP<TMacroIdiomaDef>&) {}

void TIdiomaDef::Cambia_Idioma(int idioma) {
  idioma_ = idioma;
  DString error;
  // With false, parsing may not add lines to a section; see Lee_Seccion.
  Carga(error, false);
}

int TIdiomaDef::Numero_Idiomas() const { return idiomas_.Numero_Lineas(); }

DString TIdiomaDef::Nombre_Idioma(int n) const { return idiomas_.Texto(n); }

// The constructor registers nothing, not even idiomas_: it has to be added like the other sections
// before a load fills it.
void TIdiomaDef::Anyade_Seccion(TIdiomaSeccion* seccion) { secciones_.Anyade(seccion); }

void TIdiomaDef::Quita_Secciones() { secciones_.Vacia(false); }

DString TIdiomaDef::Ruta_Fichero() const {
  if (Es_Absoluto(fichero_)) return fichero_;
  DString ruta;
  Une_Directorio(ruta, Directorio_Programa(), fichero_);
  return ruta;
}

bool TIdiomaDef::Sustituye_Referencia(DString& texto) const {
  int abre = texto.Busca_Caracter('{');
  int cierra = texto.Busca_Caracter('}');
  if (texto.Es_Vacia() || abre < 0 || cierra < 0 || cierra < abre) return false;
  DString referencia = texto.Subcadena(abre + 1, cierra);
  DString valor;
  if (referencia.Caracter(0) == '#') {
    valor += idioma_;
  } else {
    int posicion = static_cast<unsigned char>(referencia.Caracter(0)) - 'A';
    if (posicion < 0) return false;
    const TIdiomaSeccion* seccion = secciones_.Puntero(posicion);
    if (!seccion) return false;
    int n = referencia.Subcadena(1, referencia.Longitud()).A_Entero();
    // Held from the lookup of the line to the copy of its text, so that a reload cannot change it
    // in between.
    TBloqueo bloqueo(Cerrojo_Idioma());
    const TIdiomaLinea* linea = seccion->Lineas.Puntero(n);
    if (!linea) return false;
    valor = linea->Texto;
  }
  texto.Borra(abre, cierra - abre + 1);
  texto.Inserta(abre, valor.Cadena());
  return true;
}

void TIdiomaDef::Pon_Macro(VectorP<TMacroIdiomaDef>& macros, const char* nombre, const char* valor) {
  for (int i = 0; i < macros.Numero(); ++i) {
    TMacroIdiomaDef* m = macros.Puntero(i);
    if (m && m->Nombre.Compara(nombre) == 0) {
      m->Valor = valor;
      return;
    }
  }
  auto* m = new TMacroIdiomaDef;
  m->Nombre = nombre;
  m->Valor = valor;
  macros.Anyade(m);
}

void TIdiomaDef::Aplica_Macros() {
  // Macros are collected from all sections before any text is changed, so a text may use a macro
  // that a later section defines.
  VectorP<TMacroIdiomaDef> macros(10, 10, true);
  for (int s = 0; s < secciones_.Numero(); ++s) {
    TIdiomaSeccion* seccion = secciones_.Puntero(s);
    if (!seccion) continue;
    for (int i = 0; i < seccion->Lineas.Numero(); ++i) {
      TIdiomaLinea* linea = seccion->Lineas.Puntero(i);
      if (linea && linea->Clave.Caracter(0) == '%')
        Pon_Macro(macros, linea->Clave.Cadena(), linea->Texto.Cadena());
    }
  }
  // Runs after the file's macros are in the list, so a built-in one added through Pon_Macro
  // replaces the file's value of the same name.
  Define_Macros(macros);
  for (int s = 0; s < secciones_.Numero(); ++s) {
    TIdiomaSeccion* seccion = secciones_.Puntero(s);
    if (!seccion) continue;
    for (int i = 0; i < seccion->Lineas.Numero(); ++i) {
      TIdiomaLinea* linea = seccion->Lineas.Puntero(i);
      if (!linea || linea->Clave.Caracter(0) == '%') continue;
      // The macros are applied in list order to the text as it stands: a value that contains the
      // name of a later macro is expanded in turn, one that contains an earlier name is not.
      for (int m = 0; m < macros.Numero(); ++m) {
        const TMacroIdiomaDef& macro = macros[m];
        if (!macro.Nombre.Es_Vacia()) linea->Texto.Reemplaza(macro.Nombre.Cadena(), macro.Valor.Cadena());
      }
    }
  }
}

void TIdiomaDef::Resuelve_Variantes(DString& texto, int variante) {
  // Set once any alternative has been used and not reset within the text, so "<//...>" serves as
  // the default only when nothing before it matched. "<1/uno><2/dos><//otro>" gives "dos" for
  // variant 2 and "otro" for variant 5.
  bool usada = false;
  int p = 0;
  for (;;) {
    p = texto.Busca_Caracter_Desde(p, '<');
    if (p < 0) break;
    char tipo = texto.Caracter(p + 1);
    if (texto.Caracter(p + 2) != '/' || !(tipo == '/' || Es_Digito(tipo))) {
      // A "<" that does not open an alternative is ordinary text; stepping past it keeps the
      // search from finding it again.
      ++p;
      continue;
    }
    int cierre = texto.Busca_Caracter_Desde(p + 3, '>');
    if (cierre < 0) break;
    DString contenido = texto.Subcadena(p + 3, cierre);
    bool usar = tipo == '/' ? !usada : (tipo - '0') == variante;
    // The whole mark goes, chosen or not; the content of a chosen one is then put back at the same
    // place.
    texto.Borra(p, cierre - p + 1);
    if (usar) {
      texto.Inserta(p, contenido.Cadena());
      usada = true;
    }
  }
}

void TIdiomaDef::Aplica_Variantes() {
  for (int s = 0; s < secciones_.Numero(); ++s) {
    TIdiomaSeccion* seccion = secciones_.Puntero(s);
    if (!seccion) continue;
    for (int i = 0; i < seccion->Lineas.Numero(); ++i)
      if (TIdiomaLinea* linea = seccion->Lineas.Puntero(i)) Resuelve_Variantes(linea->Texto, variante_);
  }
}

bool TIdiomaDef::Escribe_FST() {
  DString definicion = Ruta_Fichero();
  int64_t fecha = Fecha_Modificacion(definicion);
  std::string imagen;
  Pon_32(imagen, kMarcaFST);
  // The time is stored as low word, then high word, and Lee_FST compares the two halves
  // separately. The order of these seven words is the format of the header.
  Pon_32(imagen, static_cast<uint32_t>(static_cast<uint64_t>(fecha) & 0xFFFFFFFFu));
  Pon_32(imagen, static_cast<uint32_t>(static_cast<uint64_t>(fecha) >> 32));
  Pon_32(imagen, static_cast<uint32_t>(idioma_));
  Pon_32(imagen, static_cast<uint32_t>(Tamanyo_Fichero(definicion)));
  Pon_32(imagen, static_cast<uint32_t>(variante_));
  Pon_32(imagen, static_cast<uint32_t>(idiomas_.Pagina_Codigos));
  for (int s = 0; s < secciones_.Numero(); ++s) {
    const TIdiomaSeccion* seccion = secciones_.Puntero(s);
    if (!seccion) continue;
    int n = seccion->Lineas.Numero();
    bool cabe = n <= kMaximoFST;
    for (int i = 0; cabe && i < n; ++i) {
      const TIdiomaLinea* linea = seccion->Lineas.Puntero(i);
      cabe = linea && linea->Texto.Longitud() <= kMaximoFST && linea->Clave.Longitud() <= kMaximoFST;
    }
    if (!cabe) {
      // The cache cannot hold it: no cache, and the next load parses again.
      Registra_Global("IDIOMA.FST not written: a text is too long");
      // An older cache is removed as well, so that it cannot be taken for this load's result. The
      // return value is true because the tables themselves are good, and Carga_Tablas reports
      // false as a failed load.
      Borra_Fichero(Ruta_Idioma_FST());
      return true;
    }
    Pon_16(imagen, n);
    for (int i = 0; i < n; ++i) {
      const TIdiomaLinea& linea = seccion->Lineas[i];
      Pon_Texto_FST(imagen, linea.Texto);
      Pon_Texto_FST(imagen, linea.Clave);
    }
  }
  Pon_Texto_FST(imagen, DString(kColaFST));

  TFicheroJVQ fichero;
  if (!fichero.Abre(Ruta_Idioma_FST(), FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO)) return false;
  bool ok = fichero.Escribe_Bloque(imagen.data(), static_cast<int64_t>(imagen.size()));
  fichero.Cierra();
  return ok && !fichero.Hay_Error();
}

bool TIdiomaDef::Lee_FST(bool comprueba) {
  auto inicio = std::chrono::steady_clock::now();
  std::vector<unsigned char> datos;
  {
    TFicheroJVQ fichero;
    if (!fichero.Abre(Ruta_Idioma_FST(), FJVQ_LECTURA | FJVQ_BINARIO)) return false;
    int64_t longitud = fichero.Retorna_Longitud();
    // Texts are at most 32767 bytes, lines per section as many: anything
    // far larger is not a cache of ours.
    if (longitud < kCabeceraFST || longitud > (int64_t{1} << 30)) return false;
    datos.resize(static_cast<size_t>(longitud));
    if (!fichero.Lee_Bloque(datos.data(), longitud)) return false;
  }
  TLectorFST lector(datos.data(), datos.size());
  uint32_t marca = 0, fecha_baja = 0, fecha_alta = 0, idioma = 0, tamanyo = 0, variante = 0, pagina = 0;
  // The results are not tested because the length check above guarantees the 28 bytes of the
  // header.
  lector.Lee_32(marca);
  lector.Lee_32(fecha_baja);
  lector.Lee_32(fecha_alta);
  lector.Lee_32(idioma);
  lector.Lee_32(tamanyo);
  lector.Lee_32(variante);
  lector.Lee_32(pagina);
  if (marca != static_cast<uint32_t>(kMarcaFST)) return false;
  if (comprueba) {
    DString definicion = Ruta_Fichero();
    uint64_t fecha = static_cast<uint64_t>(Fecha_Modificacion(definicion));
    if (static_cast<int32_t>(idioma) != idioma_ || static_cast<int32_t>(variante) != variante_ ||
        tamanyo != static_cast<uint32_t>(Tamanyo_Fichero(definicion)) ||
        fecha_baja != static_cast<uint32_t>(fecha & 0xFFFFFFFFu) || fecha_alta != static_cast<uint32_t>(fecha >> 32))
      return false;
  }
  // Everything is read and checked before any line changes, so that a
  // damaged cache leaves the tables as they were.
  struct TLineaFST {
    std::string texto, clave;
  };
  // Indexed by section position. An empty position keeps an empty list and reads nothing, just as
  // Escribe_FST writes nothing for it.
  std::vector<std::vector<TLineaFST>> leidas(static_cast<size_t>(secciones_.Numero()));
  for (int s = 0; s < secciones_.Numero(); ++s) {
    if (!secciones_.Existe(s)) continue;
    int n;
    if (!lector.Lee_16(n) || n < 0) return false;
    auto& lineas = leidas[static_cast<size_t>(s)];
    lineas.resize(static_cast<size_t>(n));
    for (auto& linea : lineas)
      if (!lector.Lee_Texto(linea.texto) || !lector.Lee_Texto(linea.clave)) return false;
  }
  std::string cola;
  if (!lector.Lee_Texto(cola) || cola != kColaFST) return false;

  if (pagina != 0) idiomas_.Pagina_Codigos = static_cast<int32_t>(pagina);
  for (int s = 0; s < secciones_.Numero(); ++s) {
    TIdiomaSeccion* seccion = secciones_.Puntero(s);
    if (!seccion) continue;
    const auto& lineas = leidas[static_cast<size_t>(s)];
    // Lines beyond those in the cache keep what they had, and missing ones are created.
    for (size_t i = 0; i < lineas.size(); ++i) {
      int j = static_cast<int>(i);
      if (!seccion->Lineas.Existe(j)) seccion->Lineas.Anyade(new TIdiomaLinea(), j);
      TIdiomaLinea& linea = seccion->Lineas[j];
      linea.Texto = lineas[i].texto.c_str();
      linea.Clave = lineas[i].clave.c_str();
    }
  }
  Textos_A_UTF8(static_cast<int>(pagina));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  DString entrada("FAST LEIDO OK!! ");
  entrada += static_cast<long long>(ms);
  Registra_Global(entrada);
  return true;
}

bool TIdiomaDef::Carga_Tablas(DString& error, bool primera) {
  // Held for the whole load, so lookups in other threads wait and do not see half-filled tables.
  TBloqueo bloqueo(Cerrojo_Idioma());
  DString ruta = Ruta_Fichero();
  // When the definition file does not exist there is nothing to compare with, so the cache is
  // accepted whatever language, variant or date it carries.
  if (Lee_FST(Existe_Fichero(ruta))) return true;
  TFicheroIdioma fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    error = "File Idioma.DEF not found!";
    return false;
  }
  fichero.Salta_BOM();
  for (int s = 0; s < secciones_.Numero(); ++s)
    if (TIdiomaSeccion* seccion = secciones_.Puntero(s)) seccion->Lee_Seccion(fichero, idioma_, primera);
  // Macros go first so that alternatives inside a macro's value are resolved by the variant step.
  Aplica_Macros();
  Aplica_Variantes();
  fichero.Cierra();
  // Must come before the conversion: the cache holds texts in the language's code page, and
  // Lee_FST converts them after reading. Written afterwards, they would be converted twice.
  const bool escrito = Escribe_FST();
  Textos_A_UTF8(idiomas_.Pagina_Codigos);
  // The tables are already filled and converted at this point; false tells only that the cache
  // could not be written.
  if (!escrito) {
    error = "Error creating file IDIOMA.FST";
    return false;
  }
  return true;
}

// The file and its cache hold the texts in the language's code page (none
// given: the Western page); the program keeps every text in UTF-8.
void TIdiomaDef::Textos_A_UTF8(int pagina) {
  if (pagina == 0) pagina = 1252;
  if (pagina != 65001) {
    auto convierte = [pagina](DString& texto) {
      // ASCII is the same in both encodings. Other texts must be converted only once: from page
      // 1252, E9 becomes C3 A9, and a second pass would turn those two bytes into two separate
      // characters.
      if (plat::is_ascii(texto.Cadena())) return;
      std::string utf8 = plat::to_utf8(texto.Cadena(), pagina);
      texto = utf8.c_str();
    };
    for (int s = 0; s < secciones_.Numero(); ++s) {
      TIdiomaSeccion* seccion = secciones_.Puntero(s);
      if (!seccion) continue;
      for (int i = 0; i < seccion->Lineas.Numero(); ++i) {
        if (TIdiomaLinea* linea = seccion->Lineas.Puntero(i)) {
          convierte(linea->Texto);
          convierte(linea->Clave);
        }
      }
    }
  }
  Pagina_Codigos_Actual = 65001;
}

bool TIdiomaDef::Carga(DString& error, bool primera) {
  try {
    // A definition file that cannot be opened comes back as false with the error text and no
    // message box; only raised errors reach the handlers below. A parse that raises one leaves the
    // sections read before it already changed.
    return Carga_Tablas(error, primera);
  } catch (const DString& texto) {
    error = texto;
    // Carga_Tablas has been left by now and its lock released, so other threads can look up texts
    // while the box is open.
    Ansi_MessageBox(Ventana_Idioma.load(), texto.Cadena(), "Error Idioma.DEF", plat::kMbOk | plat::kMbIconStop);
  } catch (const char* texto) {
    error = texto;
    Ansi_MessageBox(Ventana_Idioma.load(), texto, "Error Idioma ", plat::kMbOk | plat::kMbIconStop);
  }
  return false;
}
