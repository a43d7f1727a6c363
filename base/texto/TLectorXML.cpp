#include "base/texto/TLectorXML.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/Textos_Fichero.h"
#include "base/utiles/TMonitorProc.h"
#include "platform/system/codepage.h"

namespace {

bool Es_Blanco(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool Solo_ASCII(const DString& texto) {
  for (const char* p = texto.Cadena(); *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  return true;
}

void Anyade_Unicode(std::u16string& destino, uint32_t codigo) {
  if (codigo < 0x10000) {
    destino += static_cast<char16_t>(codigo);
  } else {
    codigo -= 0x10000;
    destino += static_cast<char16_t>(0xD800 + (codigo >> 10));
    destino += static_cast<char16_t>(0xDC00 + (codigo & 0x3FF));
  }
}

// The character of a numeric reference ("#65", "#x41"); false when it is not
// a valid character number.
// An element or attribute name: not empty, and nothing that would end or
// split it when written back (quotes, markup, "=", "&", "?", "!", blanks,
// controls).
bool Nombre_Valido(std::string_view nombre) {
  if (nombre.empty()) return false;
  for (unsigned char c : nombre) {
    if (c <= ' ' || c == '"' || c == '\'' || c == '<' || c == '>' || c == '=' || c == '&' || c == '?' || c == '!') return false;
  }
  return true;
}

bool Referencia_Numerica(std::string_view nombre, uint32_t& codigo) {
  if (nombre.size() < 2 || nombre[0] != '#') return false;
  nombre.remove_prefix(1);
  int base = 10;
  if (nombre[0] == 'x' || nombre[0] == 'X') {
    base = 16;
    nombre.remove_prefix(1);
  }
  if (nombre.empty() || nombre.size() > 8) return false;
  uint32_t valor = 0;
  for (char c : nombre) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    valor = valor * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
  }
  if (valor == 0 || valor > 0x10FFFF || (valor >= 0xD800 && valor <= 0xDFFF)) return false;
  codigo = valor;
  return true;
}

// A value with the five predefined entities, converted to UTF-8, appended.
void Anyade_Codificado(std::string& destino, const DString& valor) {
  const bool ascii = Solo_ASCII(valor);
  std::string propio;
  std::string& texto = ascii ? destino : propio;
  // Runs without a character to replace are appended whole.
  for (const char* p = valor.Cadena();; ++p) {
    const size_t n = std::strcspn(p, "\"&'<>");
    texto.append(p, n);
    p += n;
    if (!*p) break;
    switch (*p) {
      case '"': texto += "&quot;"; break;
      case '&': texto += "&amp;"; break;
      case '\'': texto += "&apos;"; break;
      case '<': texto += "&lt;"; break;
      default: texto += "&gt;"; break;
    }
  }
  if (!ascii) destino += plat::to_utf8(propio, 0);
}

}  // namespace

// ---------------------------------------------------------------- characters

int TLectorXML::Lee_Car() {
  if (!caracteres_.empty()) {
    int c = static_cast<unsigned char>(caracteres_.back());
    caracteres_.pop_back();
    return c;
  }
  if (pos_entrada_ < fin_entrada_) return static_cast<unsigned char>(entrada_[pos_entrada_++]);
  return Llena_Entrada();
}

// The next block of the file, and its first byte; -1 at the end.
int TLectorXML::Llena_Entrada() {
  if (!por_bloques_) {
    int c = fichero_->get_caracter();
    if (c < 0 || (c == 0 && fichero_->Fin_Fichero())) return -1;
    return c & 0xFF;
  }
  constexpr int64_t kBloque = 1 << 16;
  inicio_entrada_ += static_cast<int64_t>(fin_entrada_);
  pos_entrada_ = fin_entrada_ = 0;
  const int64_t quedan = (fichero_->Retorna_Longitud() - fichero_->Retorna_Posicion());
  if (quedan <= 0) return -1;
  const int64_t n = quedan < kBloque ? quedan : kBloque;
  entrada_.resize(static_cast<size_t>(kBloque));
  if (!fichero_->Lee_Bloque(entrada_.data(), n)) return -1;
  fin_entrada_ = static_cast<size_t>(n);
  return static_cast<unsigned char>(entrada_[pos_entrada_++]);
}

// The file position of the next character to read.
int64_t TLectorXML::Posicion() const {
  if (!por_bloques_) return fichero_->Retorna_Posicion() - static_cast<int64_t>(caracteres_.size());
  return inicio_entrada_ + static_cast<int64_t>(pos_entrada_) - static_cast<int64_t>(caracteres_.size());
}

void TLectorXML::Devuelve_Car(int c) {
  if (c < 0) return;
  // The character just taken from the block goes back by a step.
  if (caracteres_.empty() && pos_entrada_ > 0 && entrada_[pos_entrada_ - 1] == static_cast<char>(c)) {
    --pos_entrada_;
    return;
  }
  caracteres_ += static_cast<char>(c);
}

// Appends to `texto` the characters of the block ahead that cannot end or
// change the word being read (none inside quotes but the closing quote;
// outside them no blank, "<", and in a tag no ">", "/", "?" or quote), so
// that plain runs are not taken one character at a time.
void TLectorXML::Toma_Corrido(std::string& texto, bool etiqueta, char comilla) {
  if (!caracteres_.empty()) return;
  const char* p = entrada_.data() + pos_entrada_;
  const char* fin = entrada_.data() + fin_entrada_;
  const char* q = p;
  if (comilla) {
    while (q < fin && *q != comilla) ++q;
  } else if (etiqueta) {
    while (q < fin) {
      const char ch = *q;
      if (Es_Blanco(ch) || ch == '<' || ch == '>' || ch == '/' || ch == '?' || ch == '"' || ch == '\'') break;
      ++q;
    }
  } else {
    while (q < fin && *q != '<' && !Es_Blanco(*q)) ++q;
  }
  texto.append(p, static_cast<size_t>(q - p));
  pos_entrada_ += static_cast<size_t>(q - p);
}

int TLectorXML::Salta_Blancos() {
  int c;
  do c = Lee_Car();
  while (Es_Blanco(c));
  return c;
}

bool TLectorXML::Falla(const char* codigo) {
  error_ = codigo;
  return false;
}

namespace {

// The sentence a reader's failure code stands for.
const char* Frase_Error_XML(const DString& codigo) {
  static const struct {
    const char* codigo;
    const char* frase;
  } kFrases[] = {
      {"EOF", "the file ends inside an element"},
      {"Err1", "a start tag has no valid name"},
      {"Err2", "a \"/\" in a start tag is not followed by \">\""},
      {"Err4", "a closing tag does not match the element it closes"},
      {"Err5", "a closing tag is not ended by \">\""},
      {"Err6", "text stands where an element was expected"},
      {"Err7", "an attribute has no valid name or no \"=\""},
      {"Err8", "an attribute value is not in quotes"},
      {"Err9", "nesting deeper than 1000 levels"},
  };
  static_assert(Profundidad_Maxima_XML == 1000, "the sentence of Err9 names the depth");
  for (const auto& f : kFrases)
    if (codigo.Compara(f.codigo) == 0) return f.frase;
  return nullptr;
}

// The line (from 1) of a position of the file: the line feeds before it,
// counted over the file again.
int64_t Linea_De(TFicheroJVQ& fichero, int64_t inicio, int64_t posicion) {
  const int64_t vuelta = fichero.Retorna_Posicion();
  int64_t linea = 1;
  if (inicio >= 0 && posicion > inicio && fichero.Posiciona(inicio)) {
    std::vector<char> bloque(1 << 16);
    for (int64_t quedan = posicion - inicio; quedan > 0;) {
      const int64_t n = quedan < static_cast<int64_t>(bloque.size()) ? quedan : static_cast<int64_t>(bloque.size());
      if (!fichero.Lee_Bloque(bloque.data(), n)) break;
      linea += std::count(bloque.data(), bloque.data() + n, '\n');
      quedan -= n;
    }
  }
  fichero.Posiciona(vuelta);
  return linea;
}

// Text in UTF-16, by its byte order mark or by a zero byte beside the "<"
// that starts an XML file.
bool Es_UTF16(int c1, int c2) {
  return (c1 == 0xFF && c2 == 0xFE) || (c1 == 0xFE && c2 == 0xFF) || (c1 == 0 && c2 == '<') || (c1 == '<' && c2 == 0);
}

}  // namespace

double TLectorXML::Fraccion_Leida() const {
  if (!fichero_ || fin_documento_ <= 0) return 0;
  const double f = static_cast<double>(Posicion()) / static_cast<double>(fin_documento_);
  return f < 0 ? 0 : f > 1 ? 1 : f;
}

// ---------------------------------------------------------------- tokens

void TLectorXML::Devuelve_Token(Token& t) { tokens_.push_back(std::move(t)); }

bool TLectorXML::Lee_Token(Token& t, Modo modo) {
  if (TMonitorProc* monitor = opciones_->monitor) {
    monitor->Pon_Hechos(static_cast<int32_t>(Posicion()));
    if (monitor->Cancelado()) return Falla("Canceled!");
  }
  if (!tokens_.empty()) {
    t = std::move(tokens_.back());
    tokens_.pop_back();
    return true;
  }
  for (;;) {
    t.texto.Vacia();
    int c = Salta_Blancos();
    if (c < 0) return Falla("EOF");
    if (c == '<') {
      int d = Salta_Blancos();
      if (d == '?') {
        t.clase = Clase::AbrePI;
        return true;
      }
      if (d == '!') {
        int e = Salta_Blancos();
        if (e == '[') {
          bool es_cdata = false;
          if (!Lee_Seccion_Corchetes(t, es_cdata)) return false;
          if (es_cdata) return true;
          continue;  // another "<![" section: nothing to keep
        }
        Devuelve_Car(e);
        t.clase = Clase::AbreDecl;
        return true;
      }
      Devuelve_Car(d);
      t.clase = Clase::Menor;
      return true;
    }
    // In element text every character up to the next "<" is text.
    if (modo == Modo::Etiqueta) {
      if (c == '>') {
        t.clase = Clase::Mayor;
        return true;
      }
      if (c == '/') {
        t.clase = Clase::Barra;
        return true;
      }
      if (c == '?') {
        int d = Salta_Blancos();
        if (d == '>') {
          t.clase = Clase::CierraPI;
          return true;
        }
        Devuelve_Car(d);
      }
    }
    t.clase = Clase::Palabra;
    Lee_Palabra(c, modo, t.texto);
    return true;
  }
}

// A word starting with `primero`. In element text it runs to the next "<"
// with every run of blanks made one space. In a tag it also ends at a blank,
// ">", "/" or "?>", except inside quotes, whose characters are kept as they are.
void TLectorXML::Lee_Palabra(int primero, Modo modo, DString& palabra) {
  std::string& texto = palabra_;
  texto.clear();
  char comilla = 0;
  int c = primero;
  for (;;) {
    if (c < 0) break;
    if (comilla) {
      texto += static_cast<char>(c);
      if (c == comilla)
        comilla = 0;
      else
        Toma_Corrido(texto, true, comilla);
      c = Lee_Car();
      continue;
    }
    if (c == '<') {
      Devuelve_Car(c);
      break;
    }
    if (Es_Blanco(c)) {
      int d = Salta_Blancos();
      if (modo == Modo::Etiqueta) {
        Devuelve_Car(d);
        break;
      }
      texto += ' ';
      c = d;
      continue;
    }
    if (modo == Modo::Etiqueta) {
      if (c == '>' || c == '/') {
        Devuelve_Car(c);
        break;
      }
      if (c == '?') {
        int d = Lee_Car();
        if (d == '>') {
          Devuelve_Car(d);
          Devuelve_Car(c);
          break;
        }
        Devuelve_Car(d);
      } else if (c == '"' || c == '\'') {
        comilla = static_cast<char>(c);
      }
    }
    texto += static_cast<char>(c);
    Toma_Corrido(texto, modo == Modo::Etiqueta, comilla);
    c = Lee_Car();
  }
  // Up to a zero byte, as Copia_N would take it, without another copy.
  palabra = texto.c_str();
}

// After "<![": everything up to and including "]]>". A CDATA section gives
// its text as it stands.
bool TLectorXML::Lee_Seccion_Corchetes(Token& t, bool& es_cdata) {
  std::string texto = "[";
  for (;;) {
    int c = Lee_Car();
    if (c < 0) return Falla("EOF");
    texto += static_cast<char>(c);
    if (c == '>' && texto.size() >= 3 && texto.compare(texto.size() - 3, 3, "]]>") == 0) break;
  }
  constexpr std::string_view kCData = "[CDATA[";
  es_cdata = texto.compare(0, kCData.size(), kCData) == 0 && texto.size() >= kCData.size() + 3;
  if (es_cdata) {
    std::string contenido = texto.substr(kCData.size(), texto.size() - kCData.size() - 3);
    t.clase = Clase::CData;
    t.texto.Copia_N(contenido.c_str(), static_cast<int>(contenido.size()));
  }
  return true;
}

// After "<!": a comment runs to "-->"; a declaration is skipped by counting
// "<!" up and ">" or "?>" down until the count returns to 0.
bool TLectorXML::Salta_Declaracion() {
  int c1 = Lee_Car();
  if (c1 == '-') {
    int c2 = Lee_Car();
    if (c2 == '-') {
      int guiones = 0;
      for (;;) {
        int c = Lee_Car();
        if (c < 0) return Falla("EOF");
        if (c == '>' && guiones >= 2) return true;
        guiones = c == '-' ? guiones + 1 : 0;
      }
    }
    Devuelve_Car(c2);
  }
  Devuelve_Car(c1);
  int cuenta = 1;
  Token t;
  while (cuenta > 0) {
    if (!Lee_Token(t, Modo::Etiqueta)) return false;
    if (t.clase == Clase::AbreDecl)
      ++cuenta;
    else if (t.clase == Clase::Mayor || t.clase == Clase::CierraPI)
      --cuenta;
  }
  return true;
}

// ---------------------------------------------------------------- text

// Entities decoded and the text converted from the file's code page to the
// ANSI code page, into `destino`. Unknown entities become a space.
void TLectorXML::Decodifica(const DString& texto, DString& destino) const {
  bool ascii = true;
  const char* p = texto.Cadena();
  for (; *p && *p != '&'; ++p) ascii &= static_cast<unsigned char>(*p) < 0x80;
  if (!*p) {
    // Plain ASCII needs no conversion from any code page.
    if (ascii)
      destino = texto;
    else
      Convierte(texto, destino);
    return;
  }
  const int pagina = opciones_->pagina_codigos;
  std::u16string resultado;
  std::string_view resto(texto.Cadena());
  while (!resto.empty()) {
    size_t amp = resto.find('&');
    std::string_view tramo = resto.substr(0, amp);
    if (!tramo.empty()) resultado += plat::to_utf16(tramo, pagina);
    if (amp == std::string_view::npos) break;
    resto.remove_prefix(amp + 1);
    size_t fin = resto.find(';');
    std::string_view nombre = resto.substr(0, fin);
    resto.remove_prefix(fin == std::string_view::npos ? resto.size() : fin + 1);
    uint32_t codigo = 0;
    if (fin == std::string_view::npos)
      resultado += u' ';  // an "&" without ";" takes the rest as its name
    else if (nombre == "lt")
      resultado += u'<';
    else if (nombre == "gt")
      resultado += u'>';
    else if (nombre == "amp")
      resultado += u'&';
    else if (nombre == "apos")
      resultado += u'\'';
    else if (nombre == "quot")
      resultado += u'"';
    else if (Referencia_Numerica(nombre, codigo))
      Anyade_Unicode(resultado, codigo);
    else
      resultado += u' ';
  }
  std::string ansi = plat::from_utf16(resultado, 0);
  destino.Copia_N(ansi.c_str(), static_cast<int>(ansi.size()));
}

// Decodifica over the text's first n characters (up to a zero byte), with
// plain ASCII copied straight in.
void TLectorXML::Decodifica_Tramo(const char* texto, size_t n, DString& destino) {
  size_t i = 0;
  while (i < n && texto[i] != '&' && texto[i] != 0 && static_cast<unsigned char>(texto[i]) < 0x80) ++i;
  if (i == n || texto[i] == 0) {
    destino.Copia_N(texto, static_cast<int>(i));
    return;
  }
  crudo_.Copia_N(texto, static_cast<int>(n));
  Decodifica(crudo_, destino);
}

// The text converted from the file's code page to the ANSI code page.
void TLectorXML::Convierte(const DString& texto, DString& destino) const {
  const int pagina = opciones_->pagina_codigos;
  // The ANSI page is UTF-8: a well-formed UTF-8 file's text is kept as it is.
  if (pagina == 0 || Solo_ASCII(texto) || (pagina == 65001 && plat::valid_utf8(texto.Cadena()))) {
    destino = texto;
    return;
  }
  std::string ansi = plat::from_utf16(plat::to_utf16(texto.Cadena(), pagina), 0);
  destino.Copia_N(ansi.c_str(), static_cast<int>(ansi.size()));
}

// ---------------------------------------------------------------- elements

// The start tag of an element: its name, attributes and whether it is
// complete (closed by "/>", or a processing instruction) or has content.
TLectorXML::Inicio TLectorXML::Inicia_Elemento(TItemXML& item, intptr_t padre) {
  // Work tokens of the reader: their texts keep their room from element to element.
  Token& t = token_;
  for (;;) {
    if (!Lee_Token(t, Modo::Contenido)) return Inicio::Fallo;
    if (t.clase != Clase::AbreDecl) break;
    if (!Salta_Declaracion()) return Inicio::Fallo;
  }
  if (t.clase != Clase::Menor && t.clase != Clase::AbrePI) {
    Falla("Err6");
    return Inicio::Fallo;
  }
  const bool instruccion = t.clase == Clase::AbrePI;
  Token& nombre = token_nombre_;
  if (!Lee_Token(nombre, Modo::Etiqueta)) return Inicio::Fallo;
  if (nombre.clase != Clase::Palabra || !Nombre_Valido(nombre.texto.Cadena())) {
    Falla("Err1");
    return Inicio::Fallo;
  }
  item.nombre = nombre.texto;
  item.instruccion = instruccion ? 1 : 0;
  if (opciones_->Comienzo) item.handle = opciones_->Comienzo(opciones_->contexto, padre, item.nombre.Cadena());

  for (;;) {
    if (!Lee_Token(t, Modo::Etiqueta)) return Inicio::Fallo;
    if (t.clase == Clase::Mayor || t.clase == Clase::CierraPI) break;
    if (t.clase == Clase::Barra) {
      if (!Lee_Token(t, Modo::Etiqueta)) return Inicio::Fallo;
      if (t.clase != Clase::Mayor) {
        Falla("Err2");
        return Inicio::Fallo;
      }
      return Inicio::Completo;
    }
    if (!Lee_Atributo(item, t)) return Inicio::Fallo;
  }
  return instruccion ? Inicio::Completo : Inicio::Abierto;
}

// One attribute name="value" or name='value', possibly spread over the
// following tokens (name = "value").
bool TLectorXML::Lee_Atributo(TItemXML& item, Token& t) {
  if (t.clase != Clase::Palabra) return Falla("Err7");
  auto sin_espacios = [](std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
  };
  enum Forma { SinIgual, SinComillas, Buena };
  auto forma = [&sin_espacios](std::string_view a) {
    size_t igual = a.find('=');
    if (igual == std::string_view::npos) return SinIgual;
    std::string_view valor = sin_espacios(a.substr(igual + 1));
    if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') && valor.back() == valor.front())
      return Buena;
    return SinComillas;
  };
  std::string texto(sin_espacios(t.texto.Cadena()));
  Forma f = forma(texto);
  if (f != Buena) {
    Token sig;
    if (!Lee_Token(sig, Modo::Etiqueta)) return false;
    if (sig.clase == Clase::Palabra) {
      texto += sig.texto.Cadena();
      if (sig.texto.Compara("=") == 0) {
        if (!Lee_Token(sig, Modo::Etiqueta)) return false;
        if (sig.clase == Clase::Palabra)
          texto += sig.texto.Cadena();
        else
          Devuelve_Token(sig);
      }
      f = forma(texto);
    } else {
      Devuelve_Token(sig);
    }
    if (f == SinIgual) return Falla("Err7");
    if (f == SinComillas) return Falla("Err8");
  }
  std::string_view vista(texto);
  size_t igual = vista.find('=');
  std::string nombre(sin_espacios(vista.substr(0, igual)));
  if (!Nombre_Valido(nombre)) return Falla("Err7");
  std::string_view entre = sin_espacios(vista.substr(igual + 1));
  entre = entre.substr(1, entre.size() - 2);
  Entrega_Atributo(item, nombre.data(), nombre.size(), entre.data(), entre.size());
  return true;
}

// An attribute with its value as written (entities not yet decoded): to the
// child callback when the element has a handle, otherwise into the tree.
void TLectorXML::Entrega_Atributo(TItemXML& item, const char* nombre, size_t longitud, const char* valor,
                                  size_t n_valor) {
  if (opciones_->Comienzo && item.handle != 0) {
    // Handed over and discarded: one item serves every such attribute.
    TItemXML& atributo = atributo_;
    atributo.Vacia();
    atributo.nombre.Copia_N(nombre, static_cast<int>(longitud));
    Decodifica_Tramo(valor, n_valor, atributo.valor);
    if (opciones_->Hijo) opciones_->Hijo(opciones_->contexto, item.handle, atributo);
  } else {
    TItemXML* atributo = new TItemXML();
    atributo->nombre.Copia_N(nombre, static_cast<int>(longitud));
    Decodifica_Tramo(valor, n_valor, atributo->valor);
    item.Anyade_Item(atributo);
  }
}

namespace {

// The characters of a name that the tag scanner takes as they stand:
// anything that cannot end a word in a tag or make an invalid name.
struct TCaracteresNombre {
  bool de_nombre[256] = {};
  constexpr TCaracteresNombre() {
    for (int c = '!' ; c < 256; ++c) de_nombre[c] = true;
    for (char c : {'"', '\'', '<', '>', '=', '&', '?', '!', '/'}) de_nombre[static_cast<unsigned char>(c)] = false;
  }
};
constexpr TCaracteresNombre kCaracteresNombre;

bool Caracter_De_Nombre(char c) { return kCaracteresNombre.de_nombre[static_cast<unsigned char>(c)]; }

}  // namespace

// The next item of element content taken whole from the read block: a text
// run, a closing tag, or a start tag with attributes name="value" apart by
// blanks. Anything else (other markup, blanks around "=" or before the name,
// a zero byte, a tag running past the block) answers No and leaves the input
// as it was, for the token reader, which gives the same result for what is
// taken here. A start tag is checked whole before its callback is made.
TLectorXML::Atajo TLectorXML::Lee_Atajo(std::vector<TItemXML*>& abiertos) {
  const char* const inicio = entrada_.data() + pos_entrada_;
  const char* const fin = entrada_.data() + fin_entrada_;
  const char* q = inicio;
  while (q < fin && Es_Blanco(*q)) ++q;
  if (q == fin) return Atajo::No;
  TItemXML& item = *abiertos.back();
  // The monitor hears the position before each item, as before each token.
  auto cancelado = [this]() {
    TMonitorProc* monitor = opciones_->monitor;
    if (!monitor) return false;
    monitor->Pon_Hechos(static_cast<int32_t>(Posicion()));
    if (!monitor->Cancelado()) return false;
    Falla("Canceled!");
    return true;
  };

  if (*q != '<') {
    // Element text: blank runs become one space, up to the next "<".
    const char* r = q;
    while (r < fin && *r != '<' && *r != 0 && !Es_Blanco(*r)) ++r;
    if (r < fin && *r == '<') {
      if (cancelado()) return Atajo::Fallo;
      pos_entrada_ = static_cast<size_t>(r - entrada_.data());
      Decodifica_Tramo(q, static_cast<size_t>(r - q), item.valor);
      return Atajo::Hecho;
    }
    std::string& texto = palabra_;
    texto.clear();
    r = q;
    while (r < fin && *r != '<') {
      if (*r == 0) return Atajo::No;
      if (Es_Blanco(*r)) {
        while (r < fin && Es_Blanco(*r)) ++r;
        texto += ' ';
        continue;
      }
      const char* s = r;
      while (r < fin && *r != '<' && *r != 0 && !Es_Blanco(*r)) ++r;
      texto.append(s, static_cast<size_t>(r - s));
    }
    if (r == fin) return Atajo::No;
    if (cancelado()) return Atajo::Fallo;
    pos_entrada_ = static_cast<size_t>(r - entrada_.data());
    Decodifica_Tramo(texto.data(), texto.size(), item.valor);
    return Atajo::Hecho;
  }

  const char* r = q + 1;
  if (r < fin && *r == '/') {
    // "</name>" closing the open element, blanks allowed before ">".
    const char* nombre = ++r;
    while (r < fin && Caracter_De_Nombre(*r)) ++r;
    const size_t n = static_cast<size_t>(r - nombre);
    while (r < fin && Es_Blanco(*r)) ++r;
    if (r == fin || *r != '>' || n == 0) return Atajo::No;
    if (static_cast<size_t>(item.nombre.Longitud()) != n || std::memcmp(item.nombre.Cadena(), nombre, n) != 0)
      return Atajo::No;
    if (cancelado()) return Atajo::Fallo;
    pos_entrada_ = static_cast<size_t>(r + 1 - entrada_.data());
    TItemXML* terminado = abiertos.back();
    abiertos.pop_back();
    if (!abiertos.empty()) Coloca_Hijo(*abiertos.back(), terminado);
    return Atajo::Hecho;
  }

  // "<name a="v" b='w'>" or the same closed by "/>".
  if (abiertos.size() >= static_cast<size_t>(Profundidad_Maxima_XML)) return Atajo::No;
  const char* nombre = r;
  while (r < fin && Caracter_De_Nombre(*r)) ++r;
  const size_t n = static_cast<size_t>(r - nombre);
  if (n == 0) return Atajo::No;
  struct Tramo {
    const char* p;
    size_t n;
  };
  constexpr int kAtributos = 16;
  Tramo nombres[kAtributos], valores[kAtributos];
  int atributos = 0;
  bool completo = false;
  for (;;) {
    const char* antes = r;
    while (r < fin && Es_Blanco(*r)) ++r;
    if (r == fin) return Atajo::No;
    if (*r == '>') break;
    if (*r == '/') {
      if (r + 1 == fin || r[1] != '>') return Atajo::No;
      completo = true;
      ++r;
      break;
    }
    if (r == antes || atributos == kAtributos || !Caracter_De_Nombre(*r)) return Atajo::No;
    const char* a = r;
    while (r < fin && Caracter_De_Nombre(*r)) ++r;
    if (r + 1 >= fin || *r != '=' || (r[1] != '"' && r[1] != '\'')) return Atajo::No;
    nombres[atributos] = {a, static_cast<size_t>(r - a)};
    const char comilla = r[1];
    r += 2;
    const char* v = r;
    while (r < fin && *r != comilla && *r != 0) ++r;
    if (r == fin || *r != comilla) return Atajo::No;
    valores[atributos++] = {v, static_cast<size_t>(r - v)};
    ++r;
    // A closing quote runs into the word when anything but a blank or the
    // tag's end follows it.
    if (r == fin || !(Es_Blanco(*r) || *r == '>' || *r == '/')) return Atajo::No;
  }
  if (cancelado()) return Atajo::Fallo;
  pos_entrada_ = static_cast<size_t>(r + 1 - entrada_.data());
  std::unique_ptr<TItemXML> hijo(Nuevo_Item());
  hijo->nombre.Copia_N(nombre, static_cast<int>(n));
  if (opciones_->Comienzo) hijo->handle = opciones_->Comienzo(opciones_->contexto, item.handle, hijo->nombre.Cadena());
  for (int i = 0; i < atributos; ++i) {
    Entrega_Atributo(*hijo, nombres[i].p, nombres[i].n, valores[i].p, valores[i].n);
  }
  if (completo) {
    Coloca_Hijo(item, hijo.release());
  } else {
    abiertos.push_back(hijo.get());
    hijo.release();
  }
  return Atajo::Hecho;
}

// A finished child: to the child callback when the parent has a handle, to
// the end callback when it has one of its own, otherwise into the tree.
void TLectorXML::Coloca_Hijo(TItemXML& padre, TItemXML* hijo) {
  std::unique_ptr<TItemXML> propio(hijo);
  if (opciones_->Comienzo && padre.handle != 0) {
    if (opciones_->Hijo) opciones_->Hijo(opciones_->contexto, padre.handle, *hijo);
  } else if (opciones_->Comienzo && hijo->handle != 0) {
    if (opciones_->Fin) opciones_->Fin(opciones_->contexto, hijo->handle);
  } else {
    padre.Anyade_Item(propio.release());
    return;
  }
  Devuelve_Item(propio.release());
}

// Items handed to the callbacks are discarded; a few are kept for the next
// elements, so that reading with callbacks does not allocate per element.
TItemXML* TLectorXML::Nuevo_Item() {
  if (libres_.empty()) return new TItemXML();
  TItemXML* item = libres_.back().release();
  libres_.pop_back();
  return item;
}

void TLectorXML::Devuelve_Item(TItemXML* item) {
  std::unique_ptr<TItemXML> propio(item);
  constexpr size_t kLibres = 64;
  if (libres_.size() >= kLibres) return;
  item->Vacia();
  libres_.push_back(std::move(propio));
}

// One element with all its content, without recursion: the open elements
// are kept on a stack of their own, at most Profundidad_Maxima_XML deep.
bool TLectorXML::Lee_Elemento(TItemXML& raiz, intptr_t padre) {
  Inicio inicio = Inicia_Elemento(raiz, padre);
  if (inicio != Inicio::Abierto) return inicio == Inicio::Completo;

  std::vector<TItemXML*> abiertos{&raiz};
  auto falla = [&abiertos]() {
    // Unfinished elements are not in the tree yet; the root stays the caller's.
    for (size_t i = abiertos.size(); i-- > 1;) delete abiertos[i];
    return false;
  };
  // A callback that throws leaves through here: the unfinished elements are freed.
  try {
    Token t, sig;
    const bool atajos = opciones_->etiquetas_enteras && por_bloques_;
    while (!abiertos.empty()) {
      if (atajos && caracteres_.empty() && tokens_.empty()) {
        const Atajo a = Lee_Atajo(abiertos);
        if (a == Atajo::Hecho) continue;
        if (a == Atajo::Fallo) return falla();
      }
      TItemXML& item = *abiertos.back();
      if (!Lee_Token(t, Modo::Contenido)) return falla();
      if (t.clase == Clase::Palabra) {
        Decodifica(t.texto, item.valor);
        continue;
      }
      if (t.clase == Clase::CData) {
        Convierte(t.texto, item.valor);
        continue;
      }
      if (t.clase == Clase::AbreDecl) {
        if (!Salta_Declaracion()) return falla();
        continue;
      }
      if (t.clase == Clase::Menor) {
        if (!Lee_Token(sig, Modo::Etiqueta)) return falla();
        if (sig.clase == Clase::Barra) {
          if (!Lee_Token(sig, Modo::Etiqueta)) return falla();
          if (sig.clase != Clase::Palabra || sig.texto.Compara(item.nombre) != 0) {
            Falla("Err4");
            return falla();
          }
          if (!Lee_Token(sig, Modo::Etiqueta)) return falla();
          if (sig.clase != Clase::Mayor) {
            Falla("Err5");
            return falla();
          }
          TItemXML* terminado = abiertos.back();
          abiertos.pop_back();
          if (!abiertos.empty()) Coloca_Hijo(*abiertos.back(), terminado);
          continue;
        }
        Devuelve_Token(sig);
      } else if (t.clase != Clase::AbrePI) {
        Falla("Err6");
        return falla();
      }
      Devuelve_Token(t);
      if (abiertos.size() >= static_cast<size_t>(Profundidad_Maxima_XML)) {
        Falla("Err9");
        return falla();
      }
      std::unique_ptr<TItemXML> hijo(Nuevo_Item());
      Inicio r = Inicia_Elemento(*hijo, item.handle);
      if (r == Inicio::Fallo) return falla();
      if (r == Inicio::Completo) {
        Coloca_Hijo(item, hijo.release());
      } else {
        abiertos.push_back(hijo.get());
        hijo.release();
      }
    }
  } catch (...) {
    falla();
    throw;
  }
  return true;
}

// ---------------------------------------------------------------- documents

bool TLectorXML::Lee_Documento(TParamLecturaXML& opciones, TFicheroJVQ& fichero, TItemXML& raiz,
                               DString& error) {
  fichero_ = &fichero;
  opciones_ = &opciones;
  caracteres_.clear();
  tokens_.clear();
  error_.Vacia();
  // Text the caller gave back to the file comes before the file's bytes.
  const DString devuelto = fichero.Toma_Devuelto();
  for (int i = devuelto.Longitud() - 1; i >= 0; --i) caracteres_ += devuelto[i];
  // Block reading needs the file's length; what is read ahead is given back
  // by placing the file after the document's last character.
  inicio_entrada_ = fichero.Retorna_Posicion();
  const int64_t inicio_documento = inicio_entrada_;
  pos_entrada_ = fin_entrada_ = 0;
  const int64_t quedan = fichero.Retorna_Longitud() - inicio_entrada_;
  por_bloques_ = inicio_entrada_ >= 0 && quedan > 0;
  fin_documento_ = por_bloques_ ? inicio_entrada_ + quedan : 0;
  bool ok = true;
  {
    const int c1 = Lee_Car();
    const int c2 = c1 < 0 ? -1 : Lee_Car();
    Devuelve_Car(c2);
    Devuelve_Car(c1);
    if (c1 < 0) {
      error = "the file is empty: nothing was read";
      ok = false;
    } else if (Es_UTF16(c1, c2)) {
      error = "the file is UTF-16; only UTF-8 and 8-bit files are read";
      ok = false;
    }
  }
  // A UTF-8 byte order mark before the document is not text.
  if (ok && opciones.pagina_codigos == 65001) {
    int c1 = Lee_Car();
    if (c1 == 0xEF) {
      int c2 = Lee_Car();
      int c3 = c2 == 0xBB ? Lee_Car() : -1;
      if (c3 != 0xBF) {
        Devuelve_Car(c3);
        Devuelve_Car(c2);
        Devuelve_Car(c1);
      }
    } else {
      Devuelve_Car(c1);
    }
  }
  for (; ok;) {
    raiz.Vacia();
    if (!Lee_Elemento(raiz, 0)) {
      ok = false;
      // A failure's code as a sentence, at the line where reading stopped.
      if (const char* frase = Frase_Error_XML(error_)) {
        const int64_t linea = Linea_De(fichero, inicio_documento, Posicion());
        error.Formatea("line %lld: %s", static_cast<long long>(linea), frase);
      } else {
        error = error_;
      }
      break;
    }
    if (!raiz.instruccion) break;
  }
  if (por_bloques_) fichero.Posiciona(Posicion());
  entrada_.clear();
  entrada_.shrink_to_fit();
  libres_.clear();
  pos_entrada_ = fin_entrada_ = 0;
  por_bloques_ = false;
  fin_documento_ = 0;
  fichero_ = nullptr;
  opciones_ = nullptr;
  caracteres_.clear();
  tokens_.clear();
  return ok;
}

bool TLectorXML::Lee_Fichero(TParamLecturaXML& opciones, const DString& ruta, TItemXML& raiz,
                             DString& error, TMonitorProc* monitor) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_HANDLE | FJVQ_TEXTO | FJVQ_LECTURA)) {
    error = Texto_Error_Abrir(ruta);
    return false;
  }
  if (monitor) {
    monitor->Inicia(static_cast<int32_t>(fichero.Retorna_Longitud()));
    opciones.monitor = monitor;
  }
  if (Lee_Documento(opciones, fichero, raiz, error)) return true;
  // The sentences of the reader name the file they speak of.
  if (error.Compara("Canceled!") != 0) {
    DString texto = Nombre_Fichero(ruta);
    texto += error.Compara_N("the file ", 9) == 0 ? " " : ": ";
    texto += error.Compara_N("the file ", 9) == 0 ? error.Cadena() + 9 : error.Cadena();
    error = texto;
  }
  return false;
}

bool TLectorXML::Guarda_Fichero(TParamLecturaXML& opciones, const DString& ruta, const TItemXML& raiz,
                                DString& error) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_SEGURO | FJVQ_TEXTO | FJVQ_ESCRITURA)) {
    error = Texto_Fallo_Guardado(ruta, fichero);
    return false;
  }
  opciones_salida_ = &opciones;
  try {
    Escribe_Documento(fichero, raiz);
  } catch (...) {
    opciones_salida_ = nullptr;
    throw;
  }
  opciones_salida_ = nullptr;
  fichero.Cierra();
  if (fichero.Hay_Error()) {
    error = Texto_Fallo_Guardado(ruta, fichero);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- writing

namespace {
constexpr size_t kBloqueSalida = 1 << 16;
}

void TLectorXML::Escribe_Texto(const char* texto, size_t longitud) {
  salida_.append(texto, longitud);
  if (salida_.size() >= kBloqueSalida) Vuelca_Salida();
}

void TLectorXML::Escribe_Codificado(const DString& valor) {
  Anyade_Codificado(salida_, valor);
  if (salida_.size() >= kBloqueSalida) Vuelca_Salida();
}

void TLectorXML::Escribe_Sangria(int profundidad) {
  if (profundidad > 0) salida_.append(static_cast<size_t>(2 * profundidad), ' ');
}

void TLectorXML::Vuelca_Salida() {
  if (fichero_salida_ && !salida_.empty())
    fichero_salida_->Escribe_Bloque(salida_.data(), static_cast<int64_t>(salida_.size()));
  salida_.clear();
}

void TLectorXML::Escribe_Documento(TFicheroJVQ& fichero, const TItemXML& raiz) {
  fichero.Pon_Separador(0);
  fichero_salida_ = &fichero;
  salida_.clear();
  salida_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n";
  try {
    Escribe_Elemento(raiz, 0);
  } catch (...) {
    fichero_salida_ = nullptr;
    salida_.clear();
    throw;
  }
  Vuelca_Salida();
  fichero_salida_ = nullptr;
}

void TLectorXML::Escribe_Item(TFicheroJVQ& fichero, const TItemXML& item, int profundidad) {
  fichero_salida_ = &fichero;
  salida_.clear();
  Escribe_Elemento(item, profundidad);
  Vuelca_Salida();
  fichero_salida_ = nullptr;
}

void TLectorXML::Escribe_Elemento(const TItemXML& item, int profundidad) {
  Escribe_Sangria(profundidad);
  std::string& linea = salida_;
  linea += '<';
  linea += item.nombre.Cadena();
  int atributos = 0;
  const bool diferidos = item.handle != 0 && opciones_salida_ && opciones_salida_->Escribe_Hijos;
  bool elementos = diferidos;
  for (int i = 0; i < item.Num_Hijos(); ++i) {
    if (!item.Existe_Hijo(i)) continue;
    const TItemXML& hijo = item.Hijo(i);
    if (!hijo.Es_Atributo()) {
      elementos = true;
      continue;
    }
    ++atributos;
    linea += ' ';
    linea += hijo.nombre.Cadena();
    linea += "=\"";
    Anyade_Codificado(linea, hijo.valor);
    linea += '"';
  }
  if (!elementos && atributos > 0 && item.valor.Es_Vacia()) {
    linea += "/>\r\n";
    if (salida_.size() >= kBloqueSalida) Vuelca_Salida();
    return;
  }
  linea += '>';
  Anyade_Codificado(linea, item.valor);
  if (elementos) {
    linea += "\r\n";
    if (salida_.size() >= kBloqueSalida) Vuelca_Salida();
    for (int i = 0; i < item.Num_Hijos(); ++i)
      if (item.Existe_Hijo(i) && !item.Hijo(i).Es_Atributo()) Escribe_Elemento(item.Hijo(i), profundidad + 1);
    if (diferidos) opciones_salida_->Escribe_Hijos(opciones_salida_->contexto_escritura, item.handle, *this, profundidad + 1);
    Escribe_Sangria(profundidad);
  }
  linea += "</";
  linea += item.nombre.Cadena();
  linea += ">\r\n";
  if (salida_.size() >= kBloqueSalida) Vuelca_Salida();
}
