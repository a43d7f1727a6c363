/*
 * Implements settings that load themselves from a TConfiguracion on first use and write themselves
 * back when changed. A first read goes through Carga_Primera and Carga_Valor to the kind's
 * Asigna_Texto, which parses the stored text; a setter compares, keeps the new value and passes
 * its text to the store. Every kind shares the lock from Bloqueo_Configuracion, which one thread
 * must be able to take repeatedly, since methods holding it call others that lock again. Secrets
 * put only a marker in the settings store, and lists repeat the same scheme without the common
 * base.
 */
#include "base/ajustes/TvarConfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/secret_store.h"
#include "platform/system/codepage.h"

// ---- TvarConfig

TvarConfig::TvarConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen)
    : seccion_(registra ? seccion : nullptr),
      clave_(registra ? clave : nullptr),
      almacen_(registra ? almacen : nullptr) {
  // Only a variable with a store registers. Registra runs while the derived part is not yet built,
  // so a virtual call on the object from there would reach the TvarConfig version. The section and
  // key are kept as pointers, not copied, so their texts must outlive the variable, as string
  // literals do.
  if (almacen_) {
    almacen_->Registra(this);
    registrado_en_ = almacen_;
  }
}

// Unregisters from registrado_en_ and not from almacen_, because Copia_Identidad can change
// almacen_ without registering anything. Once Olvida_Almacen has cleared the pointer there is
// nothing left to undo.
TvarConfig::~TvarConfig() {
  if (registrado_en_) registrado_en_->Quita(this);
}

// A kind that does not replace these two ignores the text it is given and leaves the caller's
// string untouched.
void TvarConfig::Asigna_Texto(const DString&) {}
void TvarConfig::Retorna_Texto(DString&) {}

void TvarConfig::Carga_Primera() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // A load already under way on this thread (the setter called by the load)
  // returns here; other threads wait on the lock until it has finished.
  if (cargado_) return;
  // Two flags are at work: cargado_ is set as the load begins and stops it from re-entering
  // itself, while listo_ is set when it ends.
  Carga_Valor();
  // The release store comes after the value is in place, so a thread that reads listo_ as true
  // with acquire order also sees the loaded value and not the default.
  listo_.store(true, std::memory_order_release);
}

// Without a store, or when the store has no such key, the value simply stays at the default given
// to the constructor.
void TvarConfig::Carga_Valor() {
  // Must be set before Asigna_Texto is called: the setters begin with Lee, and without the flag
  // that would start the load again without end.
  cargado_ = true;
  if (!almacen_) return;
  DString texto;
  // The text goes through the ordinary setter. With a default of 100 and a stored "250",
  // Asigna(250) sees a difference, keeps 250 and hands "250" back to the store; a stored "100"
  // equals the default and causes no write.
  if (almacen_->Lee_Valor(texto, seccion_, clave_)) Asigna_Texto(texto);
}

// Declares the value current without reading the store. The font and time setters use it after
// placing a value directly; otherwise the next read would load the stored text over it.
void TvarConfig::Marca_Cargado() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  cargado_ = true;
  listo_.store(true, std::memory_order_release);
}

// Takes over the other variable's section, key, store and load state, but not registrado_en_: this
// object stays registered where it was, if anywhere, and its destructor unregisters it there. If
// the other was not loaded yet, this one is not either and will load from the same key on its own
// first read. No lock is taken here, so the caller holds it, as TstringConfig::Copia_De does.
void TvarConfig::Copia_Identidad(const TvarConfig& otro) {
  seccion_ = otro.seccion_;
  clave_ = otro.clave_;
  almacen_ = otro.almacen_;
  cargado_ = otro.cargado_;
  listo_.store(otro.listo_.load(std::memory_order_acquire), std::memory_order_release);
}

// Cuts the link to a store. The two pointers are tested separately because after Copia_Identidad
// they can name different stores. From then on the variable lives in memory only: Escribe_Texto
// returns without writing and Lee_Texto gives false.
void TvarConfig::Olvida_Almacen(TConfiguracion* almacen) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (registrado_en_ == almacen) registrado_en_ = nullptr;
  if (almacen_ == almacen) almacen_ = nullptr;
}

void TvarConfig::Escribe_Texto(const DString& texto) {
  // A variable without a store, or with a null or empty section, is kept in memory and not
  // written.
  if (!almacen_ || !seccion_ || !seccion_[0]) return;
  almacen_->Escribe_Valor(seccion_, clave_, texto);
}

// Reads the raw text from the store and leaves the value and the load flags alone, so it can
// differ from what the variable currently holds. On false with no store, texto is unchanged.
bool TvarConfig::Lee_Texto(DString& texto) {
  if (!almacen_) return false;
  return almacen_->Lee_Valor(texto, seccion_, clave_);
}

// ---- TintConfig

void TintConfig::Asigna(int32_t valor) {
  // The load has to come first. Otherwise the comparison below would be made against the default,
  // and a later first read would replace the new value with the stored one.
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // An unchanged value returns here and causes no write to the store.
  if (valor_.load(std::memory_order_relaxed) == valor) return;
  // Relaxed order is enough, since writers already follow one another through the lock.
  valor_.store(valor, std::memory_order_relaxed);
  DString texto;
  texto += static_cast<int>(valor);
  Escribe_Texto(texto);
}

// Holds the lock over the read, the write and the final read. Two threads that each add one to 5
// therefore end at 7, and each gets back the result of its own step. Asigna takes the same lock
// again inside.
int32_t TintConfig::Incrementa() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  Asigna(Valor() + 1);
  return Valor();
}

// Works like Incrementa and has no floor at zero: 0 becomes -1, a value many settings in the table
// use as their default.
int32_t TintConfig::Decrementa() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  Asigna(Valor() - 1);
  return Valor();
}

// Gives the key and value without the section, for example "Comm_Timeout_Chars2 = 100".
DString TintConfig::Texto_Clave() {
  DString texto(clave_);
  texto += " = ";
  texto += static_cast<int>(Valor());
  return texto;
}

// atoi reads the leading number and ignores the rest, so "250 ms" gives 250, and a text that does
// not begin with a number gives 0.
void TintConfig::Asigna_Texto(const DString& texto) { Asigna(std::atoi(texto.Cadena())); }

// Builds the number in a fresh string because += appends; whatever the caller's string held before
// is replaced.
void TintConfig::Retorna_Texto(DString& texto) {
  DString t;
  t += static_cast<int>(Valor());
  texto = t;
}

// ---- TboolConfig

void TboolConfig::Asigna(bool valor) {
  // Loads before comparing, for the same reason as in TintConfig::Asigna.
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (valor_.load(std::memory_order_relaxed) == valor) return;
  valor_.store(valor, std::memory_order_relaxed);
  // The text is "1" or "0" because Asigna_Texto reads it back as a number.
  Escribe_Texto(DString(valor ? "1" : "0"));
}

// Any nonzero leading number means true, while words do not count: "true" has no number and gives
// false. With a default of false, a stored "2" loads as true and is written back as "1".
void TboolConfig::Asigna_Texto(const DString& texto) { Asigna(std::atoi(texto.Cadena()) != 0); }

void TboolConfig::Retorna_Texto(DString& texto) { texto = Valor() ? "1" : "0"; }

// ---- TfloatConfig

void TfloatConfig::Asigna(double valor) {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // The comparison is exact, so even a tiny difference counts as a change and is written.
  if (valor_.load(std::memory_order_relaxed) == valor) return;
  valor_.store(valor, std::memory_order_relaxed);
  DString texto;
  // The stored form has six decimals, so 0.48 is written as "0.480000". The value in memory keeps
  // its full precision for the rest of the run.
  texto.Formatea("%lf", valor);
  Escribe_Texto(texto);
}

// Uses Retorna_Texto for the number, so the text shown here is formatted differently from the one
// written to the store.
DString TfloatConfig::Texto_Clave() {
  DString valor;
  Retorna_Texto(valor);
  DString texto(clave_);
  texto += " = ";
  texto += valor;
  return texto;
}

// As with atoi, a text without a leading number gives 0.
void TfloatConfig::Asigna_Texto(const DString& texto) { Asigna(std::atof(texto.Cadena())); }

void TfloatConfig::Retorna_Texto(DString& texto) {
  DString t;
  // The decimals are set before the number is appended, since the setting belongs to the string
  // that does the formatting.
  t.Pon_Decimales(8);
  t += Valor();
  texto = t;
}

// ---- TstringConfig

TstringConfig::TstringConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
                             const char* defecto)
    : TvarConfig(registra, seccion, clave, almacen), valor_(defecto) {}

// A free-standing text with no section, key or store: it starts at the default, and Guarda returns
// at once for it.
TstringConfig::TstringConfig(const char* defecto) : TvarConfig(false, nullptr, nullptr, nullptr), valor_(defecto) {}

// Returns a copy made under the lock, so the caller's text is not affected when another thread
// assigns a new one.
DString TstringConfig::Valor() {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return valor_;
}

// Compares in place under the lock, which spares the copy that Valor would make.
bool TstringConfig::Es_Igual(const char* texto) {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return valor_.Compara(texto) == 0;
}

// The pointer leads into valor_ itself and the lock is released on return, so it is good only
// until the text next changes. A caller that keeps the text, or shares the setting with threads
// that assign it, needs Valor instead.
const char* TstringConfig::Cadena() {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return valor_.Cadena();
}

void TstringConfig::Asigna(const char* texto) {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Assigning the same text ends here, so it writes nothing. During a load this is also the case
  // where the stored text equals the default.
  if (valor_.Compara(texto) == 0) return;
  valor_ = texto;
  Guarda();
}

void TstringConfig::Guarda() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Repeats the test of Escribe_Texto to spare the conversion below for texts that are not stored.
  if (!almacen_ || !seccion_ || !seccion_[0]) return;
  // Only the stored form passes through Texto_Sin_Saltos; it can therefore differ from valor_, for
  // instance for a font text, which ends in a line feed.
  Escribe_Texto(Texto_Sin_Saltos(valor_));
}

// Copies both the identity and the text without writing to the store. The other variable is not
// loaded first: if it still holds its default, this one receives that default together with the
// unloaded state, and its own first read fetches the stored text.
void TstringConfig::Copia_De(const TstringConfig& otro) {
  if (this == &otro) return;
  TBloqueo bloqueo(Bloqueo_Configuracion());
  Copia_Identidad(otro);
  valor_ = otro.valor_;
}

void TstringConfig::Asigna_Texto(const DString& texto) { Asigna(texto); }

void TstringConfig::Retorna_Texto(DString& texto) { texto = Valor(); }

// ---- TSecretoConfig

const char* TSecretoConfig::Marca() { return "{secret-store}"; }

// Joins section and key with a slash, for example "GPRS/GPRS_User_Password". This is the name the
// value is filed under, so renaming a section or key in the table leaves the saved secret behind
// under the old name. Both pointers must be non-null.
DString TSecretoConfig::Nombre_Secreto() const {
  DString nombre(seccion_);
  nombre += '/';
  nombre += clave_;
  return nombre;
}

// Returns false and leaves texto alone when the secret store has no such entry or cannot read it.
bool TSecretoConfig::Lee_Secreto(DString& texto) const {
  std::string valor;
  if (!plat::secrets().read(std::string(Nombre_Secreto().Cadena()), valor)) return false;
  // The secret store holds UTF-8 while settings use the current code page, so the value is
  // converted here and converted back when it is written.
  texto = plat::from_utf8(valor, Pagina_Codigos_Actual).c_str();
  return true;
}

// Sets valor_ directly instead of going through Asigna_Texto, so that reading a secret does not by
// itself write it again.
void TSecretoConfig::Carga_Valor() {
  cargado_ = true;
  if (!almacen_) return;
  DString texto;
  if (almacen_->Lee_Valor(texto, seccion_, clave_)) {
    // The marker stands for a value held elsewhere. If the secret store cannot supply it, valor_
    // keeps its default; an empty text also leaves the default in place.
    if (texto.Compara(Marca()) == 0) {
      DString secreto;
      if (Lee_Secreto(secreto)) valor_ = secreto;
    } else if (!texto.Es_Vacia()) {
      // A clear text left by an older version: into the secret store, and
      // the marker in its place at once.
      valor_ = texto;
      Guarda();
    }
  }
  // With the INI store in use the registry is not read, but it may still
  // hold a clear copy: move it too and leave only the marker there.
  if (almacen_->Fichero_Ini()) {
    // Reads the registry directly, because Lee_Valor has just answered from the INI store. Nothing
    // is done when the registry text is missing, empty or already the marker.
    DString registro;
    if (almacen_->Lee_Registro(registro, seccion_, clave_) && !registro.Es_Vacia() &&
        registro.Compara(Marca()) != 0) {
      DString guardado;
      // An entry already in the secret store is kept, for example one that the Guarda call above
      // has just put there. The registry text goes in only when none is found.
      if (!Lee_Secreto(guardado))
        plat::secrets().write(std::string(Nombre_Secreto().Cadena()),
                              plat::to_utf8(registro.Cadena(), Pagina_Codigos_Actual));
      almacen_->Escribe_Registro(seccion_, clave_, DString(Marca()));
    }
  }
}

void TSecretoConfig::Guarda() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (!almacen_ || !seccion_ || !seccion_[0]) return;
  std::string nombre = std::string(Nombre_Secreto().Cadena());
  // An empty value removes the entry and stores an empty text instead of the marker, so the next
  // load does not look for a secret that is gone.
  if (valor_.Es_Vacia()) {
    plat::secrets().erase(nombre);
    Escribe_Texto(DString(""));
    return;
  }
  // Even when the secret store fails, the clear text never reaches the
  // settings stores: the value then lives for this run only.
  plat::secrets().write(nombre, plat::to_utf8(valor_.Cadena(), Pagina_Codigos_Actual));
  // The marker goes out after the secret, so it is not written ahead of the entry it refers to.
  Escribe_Texto(DString(Marca()));
}

// ---- TFontConfig

TFontConfig::TFontConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen)
    : TstringConfig(registra, seccion, clave, almacen, "@") {
  // Builds the font from the same "@" that the base class takes as its text, so text and font
  // agree from the start. This is needed because Asigna_Texto does not parse "@".
  Font_De_Texto("@", font_);
}

// Writes the face name in quotes, the height straight after the closing quote, then five numbers
// each preceded by a space, and a line feed. Arial with height 11, weight 400 and the rest zero
// becomes "Arial"11 400 0 0 0 0. Font_De_Texto depends on exactly this order and spacing.
DString TFontConfig::Texto_De_Font(const LOGFONTW& r) {
  size_t n = 0;
  while (n < 32 && r.lfFaceName[n]) n++;
  // The length is passed explicitly because a face name that fills all 32 units has no terminator.
  std::string cara = plat::from_utf16(std::u16string_view(r.lfFaceName, n), Pagina_Codigos_Actual);
  DString texto("\"");
  texto += cara.c_str();
  texto += '"';
  // No space goes before the height: the reader takes it directly after the quote, and a space
  // here would be counted as the start of the weight field.
  texto += static_cast<int>(r.lfHeight);
  texto += ' ';
  texto += static_cast<int>(r.lfWeight);
  texto += ' ';
  texto += static_cast<int>(r.lfItalic);
  texto += ' ';
  texto += static_cast<int>(r.lfUnderline);
  texto += ' ';
  texto += static_cast<int>(r.lfStrikeOut);
  texto += ' ';
  texto += static_cast<int>(r.lfPitchAndFamily);
  texto += '\n';
  return texto;
}

// Turns a stored text into a font record. "@" stands for the built-in default, Arial with height
// 11, and a null or empty text gives a record of zeros. Anything else is read as the quoted form
// written by Texto_De_Font.
void TFontConfig::Font_De_Texto(const char* texto, TFontIG& font) {
  LOGFONTW r;
  // Clearing the record first gives every field missing from the text the value 0 and leaves the
  // face name terminated.
  std::memset(&r, 0, sizeof r);
  const char* t = texto ? texto : "";
  if (t[0] == '@') {
    const char16_t arial[] = u"Arial";
    // The size of the array includes its final zero, so the terminator is copied with the name.
    std::memcpy(r.lfFaceName, arial, sizeof arial);
    r.lfHeight = 11;
  } else if (t[0]) {
    // The first character is taken to be the opening quote and is skipped without a test.
    const char* inicio = t + 1;
    const char* comilla = std::strchr(inicio, '"');
    // Without a closing quote the whole remainder is the face name, and the height and other
    // fields stay at 0.
    size_t n = comilla ? static_cast<size_t>(comilla - inicio) : std::strlen(inicio);
    std::u16string cara = plat::to_utf16(std::string_view(inicio, n), Pagina_Codigos_Actual);
    // Stops after 31 units, so the last of the 32 keeps the zero from the memset and a longer name
    // is cut.
    for (size_t i = 0; i < cara.size() && i < 31; i++) r.lfFaceName[i] = cara[i];
    if (comilla) {
      r.lfHeight = std::atoi(comilla + 1);
      int32_t campos[5] = {0, 0, 0, 0, 0};
      // The search for spaces starts at the closing quote, so spaces inside a name such as "Times
      // New Roman" are not taken for separators. From "Arial"11 400 0 0 0 34 the height is 11 and
      // campos becomes 400, 0, 0, 0, 34. If the text ends early, the loop stops and the remaining
      // fields stay 0.
      const char* p = comilla;
      for (int i = 0; i < 5; i++) {
        p = std::strchr(p + 1, ' ');
        if (!p) break;
        campos[i] = std::atoi(p + 1);
      }
      r.lfWeight = campos[0];
      // These fields are one byte wide, so only the low eight bits of each number are kept.
      r.lfItalic = static_cast<uint8_t>(campos[1]);
      r.lfUnderline = static_cast<uint8_t>(campos[2]);
      r.lfStrikeOut = static_cast<uint8_t>(campos[3]);
      r.lfPitchAndFamily = static_cast<uint8_t>(campos[4]);
    }
  }
  font.Libera();
  // The record is replaced as a whole, so nothing of the earlier font remains in it.
  font.Registro() = r;
}

// Holds the lock over both steps so that the text and the font change together for anyone reading
// under it. The text "@" leaves font_ as it is, which during a load is the default built by the
// constructor.
void TFontConfig::Asigna_Texto(const DString& texto) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  TstringConfig::Asigna(texto);
  if (texto.Caracter(0) != '@') Font_De_Texto(texto.Cadena(), font_);
}

// Does not load first, because the new font replaces whatever was stored. It also writes every
// time, without comparing with the present font.
void TFontConfig::Asigna_LogFont(const LOGFONTW& registro) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  font_.Registro() = registro;
  // Ends the face name at the last unit, so a record that arrives with all 32 in use is still
  // terminated.
  font_.Registro().lfFaceName[31] = 0;
  font_.Recrea();
  // The text is made from the record held in font_, after the name has been cut, so that the saved
  // form matches the font in use.
  valor_ = Texto_De_Font(font_.Registro());
  Guarda();
  // Without this, a first read after the call would start a load even though the value is already
  // set.
  Marca_Cargado();
}

// Gives the caller its own copy of the record, taken under the lock; later changes to the setting
// do not show in it.
void TFontConfig::Copia_LogFont(LOGFONTW& registro) {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  registro = font_.Registro();
}

// Returns the variable's own font, not a copy. The address stays the same for the life of the
// variable, but a later assignment changes the font behind it, and the caller must not delete it.
TFontIG* TFontConfig::Retorna_Font() {
  Lee();
  return &font_;
}

// ---- TTempsConfig

TTempsConfig::TTempsConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
                           const TTemps& defecto)
    : TstringConfig(registra, seccion, clave, almacen, "@"), temps_(defecto) {}

// The constructor pairs the text "@" with the default time, so until a time is loaded or assigned
// this returns that default.
TTemps TTempsConfig::Valor_Temps() {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return temps_;
}

// Like TFontConfig::Asigna_LogFont, it replaces the value without loading, writes it in every case
// and then marks it as loaded.
void TTempsConfig::Asigna(const TTemps& temps) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  temps_ = temps;
  DString texto;
  // This text is what Lee_Fecha_Hora_Mes has to parse at the next start, so the two formats must
  // be changed together.
  temps.Texto_Fecha_Hora_Larga(texto);
  valor_ = texto;
  Guarda();
  Marca_Cargado();
}

void TTempsConfig::Asigna_Texto(const DString& texto) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  TstringConfig::Asigna(texto);
  // "@" is not a date but the sign for the default, so temps_ is left alone. For any other text
  // the date is parsed again even when the text did not change.
  if (texto.Caracter(0) != '@') temps_.Lee_Fecha_Hora_Mes(texto);
}

// ---- TDifTempsConfig

TDifTempsConfig::TDifTempsConfig(bool registra, const char* seccion, const char* clave,
                                 TConfiguracion* almacen, const TDifTemps& defecto)
    : TstringConfig(registra, seccion, clave, almacen, "@"), dif_(defecto) {}

// A difference that belongs to no store; the setter still updates dif_ and its text, but Guarda
// writes nothing.
TDifTempsConfig::TDifTempsConfig(const TDifTemps& defecto)
    : TstringConfig(false, nullptr, nullptr, nullptr, "@"), dif_(defecto) {}

TDifTemps TDifTempsConfig::Valor_Dif() {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  return dif_;
}

// Keeps dif_ and its text in step under one lock, and skips the load for the same reason as the
// time setter above.
void TDifTempsConfig::Asigna(const TDifTemps& dif) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  dif_ = dif;
  DString texto;
  // The form chosen by these arguments must remain one that TDifTemps::Lee_Texto can read back.
  dif.Texto(texto, true, true, true);
  valor_ = texto;
  Guarda();
  Marca_Cargado();
}

void TDifTempsConfig::Asigna_Texto(const DString& texto) {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  TstringConfig::Asigna(texto);
  // As with times, "@" keeps the present difference and any other text is parsed into dif_.
  if (texto.Caracter(0) != '@') dif_.Lee_Texto(texto);
}

// ---- TVecConfig<DString>

TVecConfig<DString>::TVecConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
                                int n, const char* defecto)
    : defecto_(defecto),
      n_(n > 0 ? n : 0),
      seccion_(registra ? seccion : nullptr),
      clave_(registra ? clave : nullptr),
      almacen_(registra ? almacen : nullptr) {}

TVecConfig<DString>::~TVecConfig() { delete[] valores_; }

// Creates the array and fills it once. A single flag is enough here, unlike in TvarConfig, because
// the values are placed directly and no setter is called that could start the load again.
void TVecConfig<DString>::Carga_Valores() {
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // Tested again under the lock: another thread may have finished the load while this one was
  // waiting. The lock already gives the ordering, so a relaxed read will do.
  if (cargado_.load(std::memory_order_relaxed)) return;
  // At least one element is allocated, so valores_ points to an array even for a list of size
  // zero.
  valores_ = new DString[n_ > 0 ? n_ : 1];
  DString texto;
  if (almacen_ && almacen_->Lee_Valor(texto, seccion_, clave_)) {
    if (n_ > 0) {
      // Empty values keep their places: "a,,b" is "a", "", "b".
      Vector<DString> partes(n_, 10, true);
      texto.Separa(",", partes, n_, true);
      // Both limits matter: missing parts leave their places empty and surplus parts are ignored.
      // With n_ = 3, a stored "a,b" gives "a", "b" and an empty third value, not the default.
      for (int i = 0; i < partes.Numero() && i < n_; i++)
        if (partes.Existe(i)) valores_[i] = partes[i];
    }
  } else {
    // The default fills every place, but only when the store gave no text at all; a stored empty
    // text does not bring it back.
    for (int i = 0; i < n_; i++) valores_[i] = defecto_;
  }
  // Set last, so that a thread finding it true with acquire order also finds the array filled.
  cargado_.store(true, std::memory_order_release);
}

DString TVecConfig<DString>::Valor(int i) {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  // An index outside 0 to n_ - 1 gives an empty text instead of an error.
  if (i < 0 || i >= n_) return DString();
  return valores_[i];
}

// An index out of range is ignored. Otherwise the whole list is written, even if the text is the
// same as before.
void TVecConfig<DString>::Asigna(int i, const DString& texto) {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (i < 0 || i >= n_) return;
  valores_[i] = texto;
  Guarda();
}

// Changes the value in memory only. To alter several places with a single write, call this for
// each one and then Guarda; without that last call the changes are not stored.
void TVecConfig<DString>::Pon_Valor(int i, const DString& texto) {
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (i >= 0 && i < n_) valores_[i] = texto;
}

void TVecConfig<DString>::Guarda() {
  // The array exists only after the load, so the loop below depends on this call. It also keeps
  // the places that were not changed from being written without their stored values.
  Lee();
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (!almacen_ || !seccion_ || !seccion_[0]) return;
  DString texto("");
  for (int i = 0; i < n_; i++) {
    // The comma goes between values and empty ones keep their place: "a", "" and "b" become
    // "a,,b", which Carga_Valores splits back into the same three. A value has to be free of
    // commas to come back whole.
    if (i > 0) texto += ',';
    texto += valores_[i];
  }
  almacen_->Escribe_Valor(seccion_, clave_, texto);
}
