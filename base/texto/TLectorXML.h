// The system's own XML reader and writer.
//
// The reader builds a tree of TItemXML (elements, attributes as children of
// kind 1, text as the element's value) or, with callbacks, hands elements to
// the caller as they are read so that large files need not be held whole.
// It understands elements, attributes, text, CDATA sections, comments and
// declarations (skipped), processing instructions and the predefined and
// numeric entities; it does not validate. Its failures are sentences: "line
// N: " and the sentence of one of the codes below (reading a file puts the
// file's name in front: "walk.gpx: line 12: the file ends inside an
// element"), "the file is empty: nothing was read" and "the file is UTF-16;
// only UTF-8 and 8-bit files are read" (as "walk.gpx is ..." for a file).
// The codes, kept internally:
//   "EOF"        the input ended inside the document
//   "Canceled!"  the progress monitor was cancelled
//   "Err1"       a start tag without a name
//   "Err2"       a "/" in a start tag not followed by ">"
//   "Err4"       a closing tag whose name differs from the element's
//   "Err5"       a closing tag not ended by ">"
//   "Err6"       text where an element was expected
//   "Err7"       an attribute without "="
//   "Err8"       an attribute value not in double or single quotes
//   "Err9"       elements nested deeper than Profundidad_Maxima_XML
// The writer writes an indented UTF-8 file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/texto/TItemXML.h"

class TFicheroJVQ;
class TMonitorProc;

// Begin-element callback: (context, parent handle, element name) -> handle.
typedef intptr_t (*TComienzoElementoXML)(void* contexto, intptr_t padre, const char* nombre);
// Child callback: (context, handle, item); the item is deleted afterwards.
typedef void (*THijoElementoXML)(void* contexto, intptr_t handle, TItemXML& item);
// End-element callback: (context, handle).
typedef void (*TFinElementoXML)(void* contexto, intptr_t handle);

class TLectorXML;
// Write callback: writes the element children of an item that carries a
// handle (after the item's own element children) as text through
// TLectorXML::Escribe_Texto, each at depth `profundidad`. Such an item is
// written as an element with content, so it must write at least one child.
typedef void (*TEscribeHijosXML)(void* contexto, intptr_t handle, TLectorXML& escritor, int profundidad);

// Deepest nesting of elements the reader accepts.
constexpr int Profundidad_Maxima_XML = 1000;

// The reader's options.
class TParamLecturaXML {
 public:
  TParamLecturaXML() = default;

  void* contexto = nullptr;
  // With a begin callback, attributes and child elements of an element that
  // has a handle go to the child callback, and a finished element with a
  // handle of its own goes to the end callback; either is then deleted.
  TComienzoElementoXML Comienzo = nullptr;
  THijoElementoXML Hijo = nullptr;
  TFinElementoXML Fin = nullptr;
  TMonitorProc* monitor = nullptr;
  // Writing: items with a handle have their element children written by
  // this callback (large lists written without being held as items).
  TEscribeHijosXML Escribe_Hijos = nullptr;
  void* contexto_escritura = nullptr;
  // Code page of the file's text.
  int32_t pagina_codigos = 65001;
  // Plain tags and texts that lie whole in the read block are taken in one
  // scan; off, every token is read on its own (the same result, slower).
  bool etiquetas_enteras = true;
};

class TLectorXML {
 public:
  // Reads the file into `raiz`: leading declarations, comments and processing
  // instructions are skipped and the first element becomes the root. On an
  // error the result is false with the error text set; what was read stays
  // in the tree. With a monitor, it is started with the file's length and
  // receives the position before each token.
  bool Lee_Fichero(TParamLecturaXML& opciones, const DString& ruta, TItemXML& raiz, DString& error,
                   TMonitorProc* monitor = nullptr);
  // The same over a file already open for reading.
  bool Lee_Documento(TParamLecturaXML& opciones, TFicheroJVQ& fichero, TItemXML& raiz, DString& error);

  // While a document is read (from a callback): the part of its input taken
  // so far, from 0 to 1; 0 when the input's length is not known.
  double Fraccion_Leida() const;

  // Writes the declaration and the tree to the path (replacing the file only
  // once it was written whole); false with the error text set when it cannot.
  bool Guarda_Fichero(TParamLecturaXML& opciones, const DString& ruta, const TItemXML& raiz,
                      DString& error);
  // The declaration line, then the root at depth 0.
  void Escribe_Documento(TFicheroJVQ& fichero, const TItemXML& raiz);
  // One element at depth d: 2 x d spaces of indentation, its attributes, its
  // value and its element children.
  void Escribe_Item(TFicheroJVQ& fichero, const TItemXML& item, int profundidad);
  // While writing (from a write callback): text added to the output as it
  // stands, and the indentation of depth d.
  void Escribe_Texto(const char* texto, size_t longitud);
  void Escribe_Sangria(int profundidad);
  // While writing (from a write callback): a text or attribute value as the
  // tree writer writes it (the five predefined entities, UTF-8).
  void Escribe_Codificado(const DString& valor);

 private:
  enum class Clase : uint8_t { Menor, AbrePI, AbreDecl, Mayor, Barra, CierraPI, Palabra, CData };
  enum class Modo : uint8_t { Contenido, Etiqueta };
  enum class Inicio : uint8_t { Fallo, Completo, Abierto };
  struct Token {
    Clase clase = Clase::Palabra;
    DString texto;
  };

  int Lee_Car();
  int Llena_Entrada();
  int64_t Posicion() const;
  void Devuelve_Car(int c);
  void Toma_Corrido(std::string& texto, bool etiqueta, char comilla);
  int Salta_Blancos();
  bool Lee_Token(Token& t, Modo modo);
  void Devuelve_Token(Token& t);
  void Lee_Palabra(int primero, Modo modo, DString& palabra);
  bool Lee_Seccion_Corchetes(Token& t, bool& es_cdata);
  bool Salta_Declaracion();
  bool Falla(const char* codigo);

  void Escribe_Elemento(const TItemXML& item, int profundidad);
  void Vuelca_Salida();

  bool Lee_Elemento(TItemXML& raiz, intptr_t padre);
  Inicio Inicia_Elemento(TItemXML& item, intptr_t padre);
  bool Lee_Atributo(TItemXML& item, Token& t);
  void Entrega_Atributo(TItemXML& item, const char* nombre, size_t longitud, const char* valor, size_t n_valor);
  enum class Atajo : uint8_t { No, Hecho, Fallo };
  Atajo Lee_Atajo(std::vector<TItemXML*>& abiertos);
  void Coloca_Hijo(TItemXML& padre, TItemXML* hijo);
  void Decodifica(const DString& texto, DString& destino) const;
  void Convierte(const DString& texto, DString& destino) const;
  void Decodifica_Tramo(const char* texto, size_t n, DString& destino);
  TItemXML* Nuevo_Item();
  void Devuelve_Item(TItemXML* item);

  TFicheroJVQ* fichero_ = nullptr;
  TParamLecturaXML* opciones_ = nullptr;
  // The input is read in blocks: entrada_[pos_entrada_, fin_entrada_) are
  // the bytes not yet taken, the block starting at file position
  // inicio_entrada_. Files of unknown length are read byte by byte.
  std::vector<char> entrada_;
  size_t pos_entrada_ = 0;
  size_t fin_entrada_ = 0;
  int64_t inicio_entrada_ = 0;
  int64_t fin_documento_ = 0;  // the input's end position, 0 when unknown
  bool por_bloques_ = false;
  std::string caracteres_;       // pushed-back characters, the next one last
  std::vector<Token> tokens_;    // pushed-back tokens, the next one last
  std::string palabra_;          // work area of Lee_Palabra
  DString crudo_;                // work area of Decodifica_Tramo
  Token token_, token_nombre_;   // work tokens of Inicia_Elemento
  TItemXML atributo_;            // the attribute handed to the child callback
  std::vector<std::unique_ptr<TItemXML>> libres_;  // discarded items for reuse
  // Writing: the output gathered in salida_ and handed to the file in blocks.
  TFicheroJVQ* fichero_salida_ = nullptr;
  const TParamLecturaXML* opciones_salida_ = nullptr;
  std::string salida_;
  DString error_;
};
