/*
 * Reads and writes set files as plain text, one item a line. Reading goes from Lee_Perfil, which
 * checks the name and loads the bytes, to Lee_Perfil_Texto, which takes the lines strictly in
 * order through one TLineas cursor. Writing goes from Guarda_Perfil, which first drops missing
 * files, to Texto_Perfil, which builds the whole text before the file is opened. The format has no
 * field names, so both sides must agree on the order of the lines and on the version that brought
 * in each block.
 */
#include "app/documento/TCjtoFicheros.h"

#include <cctype>
#include <string>
#include <string_view>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/Fichero_Sin_Datos.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/Textos_Coordenadas.h"

namespace {

constexpr int kVersionEscrita = 8;
// Versions from this one on are refused; it has to stay one above the written version.
constexpr int kVersionNoLeida = 9;
constexpr const char* kVacio = "VOID";

// The lines of a set file in order. A line ends at its line feed; a carriage
// return before it belongs to the line end. Past the end every line reads
// empty, as a text file's reader answers there.
class TLineas {
 public:
  // Only a view is kept, so the bytes must outlive the reader.
  explicit TLineas(std::string_view datos) : datos_(datos) {}

  DString Siguiente() {
    DString linea;
    if (pos_ >= datos_.size()) return linea;
    size_t fin = datos_.find('\n', pos_);
    size_t siguiente = fin == std::string_view::npos ? datos_.size() : fin + 1;
    if (fin == std::string_view::npos) fin = datos_.size();
    size_t largo = fin - pos_;
    // The carriage return is dropped only in front of a real line feed: "ab\r\n" gives "ab", while
    // a final "ab\r" without a line feed keeps it.
    if (largo > 0 && fin < datos_.size() && datos_[fin - 1] == '\r') --largo;
    linea.Copia_N(datos_.data() + pos_, static_cast<int>(largo));
    pos_ = siguiente;
    return linea;
  }
  // Lines not yet read (a last line without its line feed counts).
  int64_t Restantes() const {
    if (pos_ >= datos_.size()) return 0;
    int64_t n = 0;
    for (size_t i = pos_; i < datos_.size(); ++i)
      if (datos_[i] == '\n') ++n;
    // A tail without its line feed is still a line: "a\nb" has one line feed and counts as 2.
    if (datos_.back() != '\n') ++n;
    return n;
  }
  bool Al_Final() const { return pos_ >= datos_.size(); }

 private:
  std::string_view datos_;
  size_t pos_ = 0;
};

// A count or version: decimal, or hexadecimal after "0x"; leading blanks
// and a sign are allowed, reading stops at the first other character.
int64_t Lee_Numero(const DString& texto) {
  const char* p = texto.Cadena();
  while (*p == ' ' || *p == '\t') ++p;
  bool negativo = false;
  if (*p == '+' || *p == '-') negativo = *p++ == '-';
  int base = 10;
  // "0x1F" gives 1 * 16 + 15 = 31. Without the prefix, reading "1F" stops at the F and gives 1.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  int64_t valor = 0;
  for (;; ++p) {
    int digito;
    if (std::isdigit(static_cast<unsigned char>(*p)))
      digito = *p - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(*p)))
      digito = std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
    else
      break;
    // The test comes before the multiplication, so the value stays below about 2^44 and cannot
    // overflow 64 bits however many digits follow.
    if (valor > (INT64_C(1) << 40)) break;  // far beyond any line count
    valor = valor * base + digito;
  }
  return negativo ? -valor : valor;
}

// What a reader keeps of a list: all lines, those with text, or those with text other than "VOID".
// A skipped line still counts towards the list's number.
enum class TLista { Todas, Sin_Vacias, Sin_Vacias_Ni_Void };

bool Linea_Tomada(const DString& linea, TLista modo) {
  if (modo == TLista::Todas) return true;
  if (linea.Es_Vacia()) return false;
  return modo != TLista::Sin_Vacias_Ni_Void || linea.Compara(kVacio) != 0;
}

// A counted list: the count line, then that many lines. A count beyond the
// lines left is refused (false) before anything is added.
template <class Anyade>
bool Lee_Lista(TLineas& lineas, TLista modo, Anyade anyade) {
  // An empty or missing count line reads as 0, and a negative count runs no turn of the loop, so
  // both give an empty list.
  const int64_t n = Lee_Numero(lineas.Siguiente());
  // The count line is already consumed here, so Restantes covers just the lines that may belong to
  // the entries.
  if (n > lineas.Restantes()) return false;
  for (int64_t i = 0; i < n; ++i) {
    DString linea = lineas.Siguiente();
    if (Linea_Tomada(linea, modo)) anyade(linea);
  }
  return true;
}

bool Lee_Lista_Nombres(TLineas& lineas, TLista modo, VectorP<TStringNomFitx>& lista) {
  // Each name is allocated for the list, which owns its entries and deletes them.
  return Lee_Lista(lineas, modo, [&](const DString& l) { lista.Anyade(new TStringNomFitx(l)); });
}

// A text field: "VOID" leaves it empty.
void Lee_Texto(TLineas& lineas, DString& texto) {
  DString linea = lineas.Siguiente();
  if (linea.Compara(kVacio) == 0)
    texto.Vacia();
  else
    texto = linea;
}

bool Lee_Esquina(TLineas& lineas, TCoordenada& esquina) {
  // All three lines are taken before anything is checked, so a corner that cannot be read still
  // leaves the cursor at the start of the next item.
  DString x = lineas.Siguiente(), y = lineas.Siguiente(), zona = lineas.Siguiente();
  TPuntoUTM u;
  DString error;
  if (!Lee_Campos(u, x, y, zona, error)) return false;
  esquina = TCoordenada();
  esquina.Asigna_UTM(u);
  return true;
}

void Error_Abrir(DString& error, const DString& nombre) {
  Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Error opening file %s", Ruta_Para_Usuario(nombre).Cadena());
}

void Formato_Desconocido(DString& error, const DString& ruta) {
  error = "Unknown file format: ";
  error += Ruta_Para_Usuario(ruta);
}

void Linea(std::string& texto, const char* linea) {
  // CR LF is added here by hand, so the text in memory already has the bytes a set file needs.
  texto += linea;
  texto += "\r\n";
}
void Linea(std::string& texto, const DString& linea) { Linea(texto, linea.Cadena()); }
void Linea_O_Vacio(std::string& texto, const DString& linea) {
  Linea(texto, linea.Es_Vacia() ? kVacio : linea.Cadena());
}
void Cuenta(std::string& texto, int n) { Linea(texto, std::to_string(n).c_str()); }

template <class L>
void Escribe_Nombres(std::string& texto, const L& lista, bool vacio_como_void) {
  // Positions without an entry are not written, so they must be left out of the count too;
  // otherwise the reader would take following lines as part of this list.
  int n = 0;
  for (int i = lista.Base(); i < lista.Base() + lista.Numero(); ++i)
    if (lista.Existe(i)) ++n;
  Cuenta(texto, n);
  for (int i = lista.Base(); i < lista.Base() + lista.Numero(); ++i) {
    if (!lista.Existe(i)) continue;
    if (vacio_como_void)
      Linea_O_Vacio(texto, lista[i]);
    else
      Linea(texto, lista[i]);
  }
}

// A set without a view writes its corners as empty lines, which read back
// as no view (a rectangle never set has no position to convert).
void Escribe_Esquina(std::string& texto, const TCoordenada& esquina, bool valida) {
  if (!valida || !esquina.Tiene_Posicion()) {
    texto += "\r\n\r\n\r\n";
    return;
  }
  TPuntoUTM u;
  esquina.A_UTM(u, -1);
  DString x, y, zona;
  Texto_X_Coord(u, x);
  Texto_Y_Coord(u, y);
  Zona_UTM_a_Texto(u.zona, zona);
  Linea(texto, x);
  Linea(texto, y);
  Linea(texto, zona);
}

// Removes from the end towards the start every entry the test refuses.
template <class L, class Queda>
void Depura_Lista(L& lista, Queda queda) {
  // Going backwards, a removal does not disturb the positions still to be visited.
  for (int i = lista.Base() + lista.Numero() - 1; i >= lista.Base(); --i)
    if (!lista.Existe(i) || !queda(lista[i])) lista.Borra_Elem(i);
}

bool Existe(const DString& ruta) { return !ruta.Es_Vacia() && Existe_Fichero(ruta); }

}  // namespace

bool Es_Fichero_Perfil(const DString& ruta) { return Extension_Es(ruta, "CJT") || Extension_Es(ruta, "PRF"); }

bool Lee_Perfil_Texto(TCjtoFicheros& cjto, const char* datos, size_t longitud, const DString& nombre,
                      DString& error) {
  TLineas lineas(std::string_view(datos, longitud));
  // An older file names one map on its first line.
  DString primera = lineas.Siguiente();
  // Maps after the first come from the counted list of version 3 on. Files written here put "VOID"
  // on this line, so no map is added twice.
  if (!primera.Es_Vacia() && primera.Compara(kVacio) != 0) cjto.Mapas.Anyade(new TFitxPerfil(primera));

  auto damaged = [&] {
    Error_Abrir(error, nombre);
    return false;
  };
  if (!Lee_Lista_Nombres(lineas, TLista::Todas, cjto.Vuelos)) return damaged();
  if (!Lee_Lista_Nombres(lineas, TLista::Todas, cjto.Relieves)) return damaged();

  const DString texto_version = lineas.Siguiente();
  // A file that ends after the two lists has no version line. It is accepted as a set without
  // view, routes or further blocks.
  if (texto_version.Es_Vacia()) return true;
  const int64_t version = Lee_Numero(texto_version);
  if (version >= kVersionNoLeida) {
    error = Idioma_GPS.Texto(49);
    return false;
  }
  // From here each block is read only if the file's version has it. A new block goes at the end
  // with a higher version number, or the lines of older files would be read as the wrong items.
  if (version >= 1) {
    TCoordenada a, b;
    const bool valida_a = Lee_Esquina(lineas, a);
    // Read even when the first corner failed, to consume its three lines; a view needs both
    // corners.
    const bool valida_b = Lee_Esquina(lineas, b);
    if (valida_a && valida_b) {
      cjto.Rect_Vista.esquina1 = a;
      cjto.Rect_Vista.esquina2 = b;
      cjto.Rect_Vista.valido = true;
      cjto.Tiene_Vista = true;
    }
  }
  if (version >= 2 && !Lee_Lista_Nombres(lineas, TLista::Todas, cjto.Rutas)) return damaged();
  // Empty and "VOID" lines are skipped without an entry, though they use up the count: 3 lines
  // with one "VOID" add 2 maps.
  if (version >= 3 && !Lee_Lista(lineas, TLista::Sin_Vacias_Ni_Void, [&](const DString& l) {
        cjto.Mapas.Anyade(new TFitxPerfil(l));
      }))
    return damaged();
  if (version >= 4) {
    Lee_Texto(lineas, cjto.Texto1);
    Lee_Texto(lineas, cjto.Texto2);
  }
  // Versions 4 to 6 hold a single waypoint file on one line; from 7 on a counted list stands in
  // the same place.
  if (version >= 4 && version <= 6) {
    DString linea = lineas.Siguiente();
    if (Linea_Tomada(linea, TLista::Sin_Vacias_Ni_Void)) cjto.Balizas.Anyade(new TStringNomFitx(linea));
  }
  if (version >= 7 && !Lee_Lista_Nombres(lineas, TLista::Sin_Vacias_Ni_Void, cjto.Balizas)) return damaged();
  if (version >= 5) Lee_Texto(lineas, cjto.Texto3);
  // Only empty lines are dropped here, so a name "VOID" stays an entry.
  if (version >= 6 && !Lee_Lista(lineas, TLista::Sin_Vacias, [&](const DString& l) {
        cjto.Otros_Nombres.Inserta(TStringNomFitx(l));
      }))
    return damaged();
  if (version >= 8) Lee_Texto(lineas, cjto.Texto4);
  return true;
}

bool Lee_Perfil(TCjtoFicheros& cjto, const DString& ruta, DString& error) {
  // The name is checked first, so a file with another extension is never opened.
  if (!Es_Fichero_Perfil(ruta)) {
    Formato_Desconocido(error, ruta);
    return false;
  }
  if (Fichero_Sin_Datos(ruta, error)) return false;
  TFicheroJVQ fichero;
  std::string datos;
  // The whole file is held in memory, and the TLineas of the call below looks straight into this
  // string.
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_BINARIO) || !fichero.Lee_Todo(datos)) {
    Error_Abrir(error, ruta);
    return false;
  }
  fichero.Cierra();
  return Lee_Perfil_Texto(cjto, datos.data(), datos.size(), ruta, error);
}

std::string Texto_Perfil(const TCjtoFicheros& cjto) {
  std::string texto;
  // Takes the place of the single map of older files; the maps follow in their own counted list.
  Linea(texto, kVacio);
  Escribe_Nombres(texto, cjto.Vuelos, false);
  Escribe_Nombres(texto, cjto.Relieves, false);
  // Everything below must keep the order in which Lee_Perfil_Texto reads version 8.
  Cuenta(texto, kVersionEscrita);
  Escribe_Esquina(texto, cjto.Rect_Vista.esquina1, cjto.Rect_Vista.valido);
  Escribe_Esquina(texto, cjto.Rect_Vista.esquina2, cjto.Rect_Vista.valido);
  Escribe_Nombres(texto, cjto.Rutas, false);
  int mapas = 0;
  for (int i = cjto.Mapas.Base(); i < cjto.Mapas.Base() + cjto.Mapas.Numero(); ++i)
    if (cjto.Mapas.Existe(i)) ++mapas;
  Cuenta(texto, mapas);
  for (int i = cjto.Mapas.Base(); i < cjto.Mapas.Base() + cjto.Mapas.Numero(); ++i)
    if (cjto.Mapas.Existe(i)) Linea_O_Vacio(texto, cjto.Mapas[i].Fichero);
  Linea_O_Vacio(texto, cjto.Texto1);
  Linea_O_Vacio(texto, cjto.Texto2);
  // An empty name is written as "VOID", which the reader then skips. In the track, DEM and route
  // lists an empty name is an empty line and comes back as an entry.
  Escribe_Nombres(texto, cjto.Balizas, true);
  Linea_O_Vacio(texto, cjto.Texto3);
  Escribe_Nombres(texto, cjto.Otros_Nombres, false);
  Linea_O_Vacio(texto, cjto.Texto4);
  return texto;
}

void Depura_Perfil(TCjtoFicheros& cjto) {
  Depura_Lista(cjto.Mapas, [](const TFitxPerfil& m) {
    // Both prefixes are 7 characters long. Remote addresses are kept without being looked for, as
    // they name no local file.
    return m.Fichero.Compara_N("http://", 7) == 0 || m.Fichero.Compara_N("ecwp://", 7) == 0 || Existe(m.Fichero);
  });
  auto existe = [](const TStringNomFitx& r) { return Existe(r); };
  Depura_Lista(cjto.Vuelos, existe);
  Depura_Lista(cjto.Balizas, existe);
  Depura_Lista(cjto.Relieves, existe);
  Depura_Lista(cjto.Rutas, existe);
}

bool Guarda_Perfil(TCjtoFicheros& cjto, const DString& ruta, DString& error) {
  // This happens before the name is checked, so the set in memory loses its missing files even
  // when the save is then refused or fails.
  Depura_Perfil(cjto);
  if (!Es_Fichero_Perfil(ruta)) {
    Formato_Desconocido(error, ruta);
    return false;
  }
  const std::string texto = Texto_Perfil(cjto);
  TFicheroJVQ fichero;
  if (fichero.Abre(ruta, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO)) {
    fichero.Pon_Separador(0);
    fichero.Escribe_Bloque(texto.data(), static_cast<int64_t>(texto.size()));
    fichero.Cierra();
    // Asked after closing, so that an error raised by Cierra also counts. A failed opening skips
    // this block and gets its text from the same place below.
    if (!fichero.Hay_Error()) return true;
  }
  error = Texto_Fallo_Guardado(ruta, fichero);
  return false;
}
