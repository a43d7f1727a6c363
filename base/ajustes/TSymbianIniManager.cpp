/*
 * Edits an INI file as one text in memory, using an index of offsets into it. Carga reads the
 * file, converts an old one and passes each line to Procesa_Linea, which builds the index.
 * Escribe_Valor changes the text and corrects the index together: each stored offset must stay on
 * the first byte of its line, so an edit before existing lines needs Desplaza. Marca_Cambio then
 * decides whether Guarda runs at once or later. Nothing here locks; TConfiguracion calls it under
 * its own lock.
 */
#include "base/ajustes/TSymbianIniManager.h"

#include <climits>
#include <cstring>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/core/Registro.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "platform/system/codepage.h"

namespace {

bool Es_Fin_Linea(char c) { return c == '\r' || c == '\n'; }

// CR and LF of a stored text become the bytes 254 and 255.
DString Sin_Saltos(const char* texto) {
  DString t(texto);
  t.Reemplaza_Caracter('\r', static_cast<char>(254));
  t.Reemplaza_Caracter('\n', static_cast<char>(255));
  return t;
}

// The casts matter where char is signed: there the byte 254 is -2 and would never equal a plain
// 254.
bool Es_Marca_Salto(char c) { return c == static_cast<char>(254) || c == static_cast<char>(255); }

// A file of an earlier version holds its texts in the Western code page:
// not UTF-8 once the bytes that stand for line breaks are left out.
bool Es_Fichero_Antiguo(const std::string& texto, size_t desde) {
  // Checks the pieces between the marks one by one, since 254 and 255 are never valid in UTF-8 and
  // would make a current file look old. One invalid piece is enough for true.
  size_t i = desde;
  while (i < texto.size()) {
    size_t j = i;
    while (j < texto.size() && !Es_Marca_Salto(texto[j])) ++j;
    if (!plat::valid_utf8(std::string_view(texto).substr(i, j - i))) return true;
    i = j + 1;
  }
  return false;
}

// The same file in UTF-8; the bytes for line breaks stay as they are.
std::string A_UTF8_Salvo_Marcas(const std::string& texto, size_t desde) {
  // What lies before `desde`, the byte-order mark if there is one, is copied unconverted.
  std::string salida = texto.substr(0, desde);
  size_t i = desde;
  while (i < texto.size()) {
    size_t j = i;
    while (j < texto.size() && !Es_Marca_Salto(texto[j])) ++j;
    // Converts piece by piece so that the marks stay single bytes: E9 becomes C3 A9, while 254
    // remains 254. The last piece has no mark after it, hence the test below.
    salida += plat::to_utf8(std::string_view(texto).substr(i, j - i), 1252);
    if (j < texto.size()) salida += texto[j];
    i = j + 1;
  }
  return salida;
}

}  // namespace

// The 10 seconds count from construction, so a change made right after start-up waits.
TSymbianIniManager::TSymbianIniManager() { ultimo_guardado_.Ahora(); }

TSymbianIniManager::~TSymbianIniManager() { Guarda(); }

bool TSymbianIniManager::Carga(const DString& ruta) {
  nombre_ = ruta;
  secciones_.Vacia();
  texto_.clear();
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    // The store still works with an empty text: values can be written, and a save would create the
    // file at this path. The caller decides by Abierto().
    abierto_ = false;
    texto_.reserve(7010);
    return true;
  }
  abierto_ = true;
  if (!fichero.Lee_Todo(texto_) || texto_.size() > INT32_MAX / 2) texto_.clear();
  fichero.Cierra();
  const bool antiguo = Es_Fichero_Antiguo(texto_, Tiene_BOM(texto_) ? 3 : 0);
  // Has to happen before indexing, because conversion lengthens the text and would shift the
  // offsets. The pointer and size below are taken afterwards for the same reason.
  if (antiguo) texto_ = A_UTF8_Salvo_Marcas(texto_, Tiene_BOM(texto_) ? 3 : 0);
  const char* t = texto_.data();
  int32_t n = static_cast<int32_t>(texto_.size());
  int32_t i = Tiene_BOM(texto_) ? 3 : 0;
  while (i < n) {
    int32_t inicio = i;
    while (i < n && !Es_Fin_Linea(t[i])) i++;
    // Empty lines are not indexed but remain in the text. In "[A]", CR LF, "k=1" the lines start
    // at 0 and 5.
    if (i > inicio) Procesa_Linea(inicio, i - inicio);
    // CR LF counts as one line end; a lone CR or LF also ends a line.
    if (i < n && t[i] == '\r') {
      i++;
      if (i < n && t[i] == '\n') i++;
    } else if (i < n) {
      i++;
    }
  }
  // A file of an earlier version is written again in UTF-8 at the next save.
  modificado_ = antiguo;
  return true;
}

void TSymbianIniManager::Procesa_Linea(int32_t inicio, int32_t longitud) {
  const char* linea = texto_.data() + inicio;
  if (linea[0] == ';') return;
  if (std::memchr(linea, 0, static_cast<size_t>(longitud))) return;
  if (linea[0] == '[') {
    const void* cierre = longitud > 1 ? std::memchr(linea + 1, ']', static_cast<size_t>(longitud - 1)) : nullptr;
    // A line that starts with "[" but has no "]" is left unindexed, even when it contains "=".
    if (!cierre) return;
    TSeccionIni& s = secciones_.Inserta_Nuevo();
    // The name is what lies between the brackets: in "[GPS]" the "]" is at 4, so 3 characters are
    // copied from 1. Text after the "]" is ignored.
    s.nombre.Copia_N(linea + 1, static_cast<int>(static_cast<const char*>(cierre) - (linea + 1)));
    s.cabecera = inicio;
    return;
  }
  // The search starts at the second character, so "=5" is not a key line while "a=" is one with an
  // empty value. Lines above the first header belong to no section and are not indexed.
  if (longitud > 1 && std::memchr(linea + 1, '=', static_cast<size_t>(longitud - 1)) && secciones_.Numero() > 0)
    secciones_[secciones_.Numero() - 1].lineas.Inserta(inicio);
}

int TSymbianIniManager::Busca_Seccion(const char* nombre) const {
  for (int i = 0; i < secciones_.Numero(); i++)
    if (secciones_[i].nombre.Compara(nombre) == 0) return i;
  return -1;
}

int32_t TSymbianIniManager::Fin_Linea(int32_t inicio) const {
  const char* t = texto_.data();
  int32_t n = static_cast<int32_t>(texto_.size());
  int32_t i = inicio;
  while (i < n && !Es_Fin_Linea(t[i])) i++;
  return i;
}

int TSymbianIniManager::Busca_Clave(int seccion, const char* clave, DString* valor) const {
  if (seccion < 0 || seccion >= secciones_.Numero() || !clave) return -1;
  const TSeccionIni& s = secciones_[seccion];
  const char* t = texto_.data();
  int32_t n = static_cast<int32_t>(texto_.size());
  int32_t k = static_cast<int32_t>(std::strlen(clave));
  for (int j = 0; j < s.lineas.Numero(); j++) {
    int32_t inicio = s.lineas[j];
    // Makes sure the byte after the key exists, which keeps both the comparison and the "=" test
    // inside the text.
    if (inicio + k >= n) continue;
    // The "=" must follow the key directly: "Zoom" matches "Zoom=12", where the value starts at
    // offset 5, but not "Zoom2=3". The first matching line wins.
    if (std::memcmp(t + inicio, clave, static_cast<size_t>(k)) != 0 || t[inicio + k] != '=') continue;
    if (valor) {
      int32_t desde = inicio + k + 1;
      valor->Copia_N(t + desde, Fin_Linea(desde) - desde);
    }
    return j;
  }
  return -1;
}

bool TSymbianIniManager::Lee_Valor(DString& valor, const char* seccion, const char* clave) const {
  // The names are converted just as in Escribe_Valor; otherwise a name with a line break could be
  // written but not found again.
  DString s = Sin_Saltos(seccion);
  DString c = Sin_Saltos(clave);
  int i = Busca_Seccion(s.Cadena());
  if (i < 0) return false;
  return Busca_Clave(i, c.Cadena(), &valor) >= 0;
}

void TSymbianIniManager::Desplaza(int32_t posicion, int32_t cambio, bool incluye) {
  auto mueve = [&](int32_t& offset) {
    if (offset > posicion || (incluye && offset == posicion)) offset += cambio;
  };
  // Goes through the whole index, because an edit moves everything that follows it, in later
  // sections too.
  for (int i = 0; i < secciones_.Numero(); i++) {
    TSeccionIni& s = secciones_[i];
    mueve(s.cabecera);
    for (int j = 0; j < s.lineas.Numero(); j++) mueve(s.lineas[j]);
  }
}

void TSymbianIniManager::Asegura_Fin_Linea() {
  // Without this, the new line would run on from an unfinished last line. Adding at the end moves
  // no offset.
  if (!texto_.empty() && !Es_Fin_Linea(texto_.back())) texto_ += "\r\n";
}

void TSymbianIniManager::Escribe_Valor(const char* seccion, const char* clave, const DString& valor) {
  DString s = Sin_Saltos(seccion);
  DString c = Sin_Saltos(clave);
  DString v = Sin_Saltos(valor.Cadena());
  DString linea(c);
  linea += '=';
  linea += v;
  int i = Busca_Seccion(s.Cadena());
  if (i < 0) {
    // Must come before the offsets are taken. If the text then has 40 bytes, the header "[GPS]" is
    // at 40 and its first key line at 47, after 5 characters and CR LF.
    Asegura_Fin_Linea();
    TSeccionIni& nueva = secciones_.Inserta_Nuevo();
    nueva.nombre = s;
    nueva.cabecera = static_cast<int32_t>(texto_.size());
    texto_ += '[';
    texto_ += s.Cadena();
    texto_ += "]\r\n";
    nueva.lineas.Inserta(static_cast<int32_t>(texto_.size()));
    texto_ += linea.Cadena();
    texto_ += "\r\n";
    Marca_Cambio();
    return;
  }
  DString viejo;
  int j = Busca_Clave(i, c.Cadena(), &viejo);
  if (j < 0) {
    linea += "\r\n";
    if (i + 1 < secciones_.Numero()) {
      // Just before the header of the next section.
      int32_t posicion = secciones_[i + 1].cabecera;
      // The next header starts exactly at this position and must move, hence true. The new line
      // takes over that position and is indexed only after the shift, or it would be moved too.
      Desplaza(posicion, linea.Longitud(), true);
      texto_.insert(static_cast<size_t>(posicion), linea.Cadena());
      secciones_[i].lineas.Inserta(posicion);
    } else {
      Asegura_Fin_Linea();
      secciones_[i].lineas.Inserta(static_cast<int32_t>(texto_.size()));
      texto_ += linea.Cadena();
    }
    Marca_Cambio();
    return;
  }
  // An unchanged value marks nothing, so it causes no save.
  if (viejo.Compara(v) == 0) return;
  // The line's own line end is kept, so changing a value and changing it
  // back gives the original text.
  int32_t inicio = secciones_[i].lineas[j];
  int32_t fin = Fin_Linea(inicio);
  // Changing "Zoom=9" to "Zoom=12" gives 7 - 6 = 1, so later offsets grow by 1. The line's own
  // start stays, which is why Desplaza gets false.
  int32_t cambio = linea.Longitud() - (fin - inicio);
  texto_.replace(static_cast<size_t>(inicio), static_cast<size_t>(fin - inicio), linea.Cadena());
  if (cambio != 0) Desplaza(inicio, cambio, false);
  Marca_Cambio();
}

void TSymbianIniManager::Marca_Cambio() {
  modificado_ = true;
  TTempsUTC limite;
  limite.Ahora();
  limite -= 10;
  // No timer runs here: a change that comes too early waits for a later change or a direct Guarda.
  // After a save at second 100, a change at 105 waits and one at 111 saves both. A failed save
  // leaves the time as it was, so the next change may try again.
  if (ultimo_guardado_ < limite) Guarda();
}

void TSymbianIniManager::Guarda() {
  if (!modificado_ || nombre_.Es_Vacia()) return;
  TFicheroJVQ fichero;
  // The settings hold positions and account names: the owner's only.
  fichero.Pon_Privado(true);
  bool bien = fichero.Abre(nombre_, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO);
  if (bien) {
    // The old file is replaced only when the new one was written whole.
    bien = fichero.Escribe_Bloque(texto_.data(), static_cast<int64_t>(texto_.size())) && !fichero.Hay_Error();
    if (bien) fichero.Cierra();
    else fichero.Abandona();
    // Checked after closing, since an error can show up only then; the size on disk must also
    // equal that of the text before the changes count as saved.
    bien = bien && !fichero.Hay_Error() && Tamanyo_Fichero(nombre_) == static_cast<int64_t>(texto_.size());
  }
  if (!bien) {
    Registra_Fallo(fichero);
    return;
  }
  // Forgetting the logged failure lets the same one be logged again if it returns after this
  // success.
  ultimo_fallo_.Vacia();
  modificado_ = false;
  ultimo_guardado_.Ahora();
}

void TSymbianIniManager::Registra_Fallo(const TFicheroJVQ& fichero) {
  DString texto = Texto_Fallo_Guardado(nombre_, fichero);
  // Written whole but not found so afterwards: the file was not replaced.
  if (fichero.Paso_Fallo() == Paso_Ninguno) texto += " (replacing the old file)";
  // Compared with the suffix already added, so the same failure with and without it counts as two
  // different ones.
  if (texto.Compara(ultimo_fallo_) == 0) return;
  ultimo_fallo_ = texto;
  Registra_Global(texto, true);
}
