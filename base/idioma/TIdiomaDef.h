// Language tables: every user-visible text is looked up by section and text
// number. The tables are filled from the language definition file (one text
// per language for every entry) and kept in a binary cache, IDIOMA.FST, that
// the next load with the same language reads instead of parsing the file.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"
#include "base/core/Vector.h"

class TFicheroIdioma;
class TIdiomaSeccion;

// One text number of a section: the chosen language's text and the entry's
// key (its name in the definition file, or the default text it was made with).
class TIdiomaLinea {
 public:
  // A new line whose text and key are the default (empty when none), appended
  // at the end of the section when one is given.
  explicit TIdiomaLinea(const char* defecto = nullptr, TIdiomaSeccion* seccion = nullptr);

  // Reads this line's entry: an optional key line, the texts, "FINIDIOMA".
  void Lee(TFicheroIdioma& fichero, int idioma);

  DString Texto;
  DString Clave;
};

// A text macro: its name (a word between "%") and its value.
struct TMacroIdiomaDef {
  DString Nombre;
  DString Valor;
};

// The lines of one section, numbered from 0.
class TIdiomaSeccion {
 public:
  // `nombre` is a constant text that is not copied.
  TIdiomaSeccion(const char* nombre, char letra);
  virtual ~TIdiomaSeccion();
  TIdiomaSeccion(const TIdiomaSeccion&) = delete;
  TIdiomaSeccion& operator=(const TIdiomaSeccion&) = delete;

  // Reads this section from the definition file: header, "numero=", entries.
  virtual void Lee_Seccion(TFicheroIdioma& fichero, int idioma, bool primera);

  // A copy of text n (safe while another thread reloads the tables); for a
  // line that does not exist the missing-text report and "_???_".
  DString Texto(int n) const;
  // Replaces text n; a missing line gets the missing-text report.
  void Pon_Texto(int n, const char* texto);
  int Numero_Lineas() const;

  const char* Nombre() const { return nombre_; }
  char Letra() const { return letra_; }

  // Owned lines; guarded by Cerrojo_Idioma() while the tables may be reloaded.
  VectorP<TIdiomaLinea> Lineas;

 private:
  const char* nombre_;
  char letra_;
};

// Section "Idiomas": its lines are the language names.
class TIdiomaIdiomas : public TIdiomaSeccion {
 public:
  TIdiomaIdiomas() : TIdiomaSeccion("Idiomas", 'A') {}
  void Lee_Seccion(TFicheroIdioma& fichero, int idioma, bool primera) override;

  // The chosen language's code ("eng" until its line gives one) and code page
  // (0 when not given).
  DString Codigo;
  int32_t Pagina_Codigos = 0;
};

// Section "Windows": the standard button texts of the dialogs, each created
// with its default text and reachable directly.
class TIdiomaWindows : public TIdiomaSeccion {
 public:
  TIdiomaWindows();

  TIdiomaLinea* Aceptar;
  TIdiomaLinea* Cancelar;
  TIdiomaLinea* Nuevo;
  TIdiomaLinea* Modificar;
  TIdiomaLinea* Cerrar;
  TIdiomaLinea* Copiar;
  TIdiomaLinea* Eliminar;
  TIdiomaLinea* Si;
  TIdiomaLinea* No;
  TIdiomaLinea* Siguiente;
  TIdiomaLinea* Atras;
  TIdiomaLinea* Terminar;
  TIdiomaLinea* Parar;
  TIdiomaLinea* Explorar;
  TIdiomaLinea* Agregar;
  TIdiomaLinea* Quitar;
  TIdiomaLinea* Selecciona;
};

// Section "Printer", without default lines.
class TIdiomaPrinter : public TIdiomaSeccion {
 public:
  TIdiomaPrinter() : TIdiomaSeccion("Printer", 'C') {}
};

// The language table: the languages section and the registered sections, in
// the order of the definition file. A section's position is its reference
// letter ('A' + position).
class TIdiomaDef {
 public:
  explicit TIdiomaDef(const char* fichero);
  virtual ~TIdiomaDef();
  TIdiomaDef(const TIdiomaDef&) = delete;
  TIdiomaDef& operator=(const TIdiomaDef&) = delete;

  // Stores the language index and the variant; true.
  virtual bool Inicializa(int idioma, DString& error, int variante);
  // Loads the tables from the cache or the definition file; on failure false
  // and the error text says why. Definition-file errors are fatal errors.
  virtual bool Carga(DString& error, bool primera);
  // Two-letter language code; "XX" here.
  virtual const char* Codigo_Idioma() const;
  // Adds built-in macros to the list before the macros are applied.
  virtual void Define_Macros(VectorP<TMacroIdiomaDef>& macros);

  // Stores the index and reloads (not a first load).
  void Cambia_Idioma(int idioma);
  int Numero_Idiomas() const;
  DString Nombre_Idioma(int n) const;
  // Expands the first "{...}" reference of the text: {#} is the language
  // index, {Xn} text n of the section at letter X. A reference to a missing
  // section or line leaves the text unchanged. True when one was expanded.
  bool Sustituye_Referencia(DString& texto) const;

  // Appends a section to the list (the list does not own it).
  void Anyade_Seccion(TIdiomaSeccion* seccion);
  void Quita_Secciones();
  int Numero_Secciones() const { return secciones_.Numero(); }

  TIdiomaIdiomas& Idiomas() { return idiomas_; }
  const TIdiomaIdiomas& Idiomas() const { return idiomas_; }
  int Idioma() const { return idioma_; }
  int Variante() const { return variante_; }
  const DString& Fichero() const { return fichero_; }

  // The cache: read (checking the header against the definition file when
  // `comprueba`), written after every parse.
  bool Lee_FST(bool comprueba);
  bool Escribe_FST();
  void Aplica_Macros();
  void Aplica_Variantes();
  // Every line's text and key from the code page `pagina` to UTF-8, the
  // program's code page from then on.
  void Textos_A_UTF8(int pagina);

  // Adds a macro, replacing the value of one of the same name.
  static void Pon_Macro(VectorP<TMacroIdiomaDef>& macros, const char* nombre, const char* valor);
  // Resolves the variant alternatives "<d/...>" and "<//...>" of one text.
  static void Resuelve_Variantes(DString& texto, int variante);

 protected:
  // Carga without the handling of errors raised as texts.
  bool Carga_Tablas(DString& error, bool primera);
  // The full path of the definition file (relative paths in the program folder).
  DString Ruta_Fichero() const;

  TIdiomaIdiomas idiomas_;
  VectorP<TIdiomaSeccion> secciones_;
  int32_t variante_ = 0;
  int32_t idioma_ = 0;
  DString fichero_;
};

// The lock of every language table: lookups copy under it, loads hold it.
TSeccionCritica& Cerrojo_Idioma();

// The application's language table.
extern TIdiomaDef* IdiomaDef_Global;

// The window that owns the missing-text message box (null until the main
// window exists).
extern std::atomic<void*> Ventana_Idioma;
void Pon_Ventana_Idioma(void* ventana);
// True until the missing-text message box has been shown in this run.
extern std::atomic<bool> Aviso_Idioma_Pendiente;

// The path of the binary cache in the program folder.
DString Ruta_Idioma_FST();
