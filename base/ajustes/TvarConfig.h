// Typed persistent settings. Each knows its section, key, default and store,
// reads its stored text the first time its value is asked for and writes its
// new text whenever its value changes. Settings may be read and set from any
// thread: the first load and every change run under Bloqueo_Configuracion(),
// and the values of the number settings are atomic.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/ajustes/TConfiguracion.h"
#include "base/core/DString.h"
#include "base/utiles/TTemps.h"
#include "graphics/values/TFontIG.h"

class TvarConfig {
 public:
  // With `registra`, keeps section, key and store and joins the store's list
  // (when the store is not null); without it the setting lives in memory
  // only: it keeps its default and is never read or written.
  TvarConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen);
  virtual ~TvarConfig();

  // The value from / as a text (empty in the base).
  virtual void Asigna_Texto(const DString& texto);
  virtual void Retorna_Texto(DString& texto);

  // Loads once, at the first use of the value.
  void Lee() {
    if (!listo_.load(std::memory_order_acquire)) Carga_Primera();
  }
  bool Cargado() const { return listo_.load(std::memory_order_acquire); }

  // Write or read a given text under the setting's section and key,
  // bypassing the value. Nothing without a store or a section.
  void Escribe_Texto(const DString& texto);
  bool Lee_Texto(DString& texto);

  const char* Seccion() const { return seccion_; }
  const char* Clave() const { return clave_; }
  TConfiguracion* Almacen() const { return almacen_; }
  // Called by a store that is destroyed before the setting: the setting
  // stays in memory only.
  void Olvida_Almacen(TConfiguracion* almacen);

 protected:
  // The load: loaded first (so the setter it calls does not load again), then
  // the stored text, when one is found, through Asigna_Texto.
  virtual void Carga_Valor();
  // For the settings whose setters need no load: from now on the value held
  // is the value.
  void Marca_Cargado();
  // Copies section, key, load state and store of another setting (the
  // registration in a store's list is kept).
  void Copia_Identidad(const TvarConfig& otro);

  const char* seccion_;
  const char* clave_;
  bool cargado_ = false;  // the load has started (guarded by the lock)
  TConfiguracion* almacen_;

 private:
  void Carga_Primera();

  std::atomic<bool> listo_{false};  // the load has finished
  TConfiguracion* registrado_en_ = nullptr;
};

class TintConfig : public TvarConfig {
 public:
  TintConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
             int32_t defecto)
      : TvarConfig(registra, seccion, clave, almacen), valor_(defecto) {}

  int32_t Valor() {
    Lee();
    return valor_.load(std::memory_order_relaxed);
  }
  operator int32_t() { return Valor(); }
  // Loads when needed; a different value is kept and written in decimal.
  void Asigna(int32_t valor);
  int32_t Incrementa();
  int32_t Decrementa();
  // key + " = " + value.
  DString Texto_Clave();

  void Asigna_Texto(const DString& texto) override;
  void Retorna_Texto(DString& texto) override;

 private:
  std::atomic<int32_t> valor_;
};

class TboolConfig : public TvarConfig {
 public:
  TboolConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
              bool defecto)
      : TvarConfig(registra, seccion, clave, almacen), valor_(defecto) {}

  bool Valor() {
    Lee();
    return valor_.load(std::memory_order_relaxed);
  }
  operator bool() { return Valor(); }
  // Loads when needed (so a change made before the first read is not
  // replaced by the stored value later); a different value is kept and
  // written as "0" or "1".
  void Asigna(bool valor);
  // The value held in memory from now on, marked loaded; the store keeps
  // its text.
  void Pon_En_Memoria(bool valor) {
    Marca_Cargado();
    valor_.store(valor, std::memory_order_relaxed);
  }

  void Asigna_Texto(const DString& texto) override;
  void Retorna_Texto(DString& texto) override;

 private:
  std::atomic<bool> valor_;
};

class TfloatConfig : public TvarConfig {
 public:
  TfloatConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
               double defecto)
      : TvarConfig(registra, seccion, clave, almacen), valor_(defecto) {}

  double Valor() {
    Lee();
    return valor_.load(std::memory_order_relaxed);
  }
  operator double() { return Valor(); }
  // Loads when needed; a different value is kept and written with "%lf".
  void Asigna(double valor);
  DString Texto_Clave();

  void Asigna_Texto(const DString& texto) override;
  // The value with 8 decimals, truncated.
  void Retorna_Texto(DString& texto) override;

 private:
  std::atomic<double> valor_;
};

class TstringConfig : public TvarConfig {
 public:
  TstringConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
                const char* defecto);
  // A setting that is never stored.
  explicit TstringConfig(const char* defecto);

  // A copy of the text.
  DString Valor();
  bool Es_Igual(const char* texto);
  // The text as a C text; valid until the setting next changes.
  const char* Cadena();
  // Loads when needed; a different text is kept and written (Guarda).
  void Asigna(const char* texto);
  void Asigna(const DString& texto) { Asigna(texto.Cadena()); }
  // Writes the held text with CR and LF stored as the bytes 254 and 255;
  // nothing without a store or a section.
  virtual void Guarda();

  // Takes over section, key, load state, store and text of another text
  // setting, so that from then on both read and write the same key.
  void Copia_De(const TstringConfig& otro);

  void Asigna_Texto(const DString& texto) override;
  void Retorna_Texto(DString& texto) override;

 protected:
  DString valor_;
};

// The one secret among the settings. Its clear text lives in the secret
// store (plat::secrets()); the settings stores hold only a marker, or the
// empty text when there is no secret. A clear value found in a settings
// store (written by an older version) is read once, moved to the secret
// store and replaced by the marker at once.
class TSecretoConfig : public TstringConfig {
 public:
  TSecretoConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
                 const char* defecto)
      : TstringConfig(registra, seccion, clave, almacen, defecto) {}

  void Guarda() override;
  // What the settings stores hold in place of a secret.
  static const char* Marca();

 protected:
  void Carga_Valor() override;

 private:
  DString Nombre_Secreto() const;
  bool Lee_Secreto(DString& texto) const;
};

class TFontConfig : public TstringConfig {
 public:
  // The text is "@": the font is Arial, height 11.
  TFontConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen);

  // Takes the font record, recreates the platform font, composes the font
  // text and writes it, always.
  void Asigna_LogFont(const LOGFONTW& registro);
  void Copia_LogFont(LOGFONTW& registro);
  TFontIG* Retorna_Font();

  // The font text of a record: the face between double quotes, directly the
  // height, then weight, italic, underline, strike-out and pitch-and-family
  // after blanks, then a line feed.
  static DString Texto_De_Font(const LOGFONTW& registro);
  // Builds a descriptor from a font text ("@": Arial, height 11).
  static void Font_De_Texto(const char* texto, TFontIG& font);

  // A font text read from the store (or set as text) also rebuilds the
  // descriptor, so a font chosen by the user comes back after a restart.
  void Asigna_Texto(const DString& texto) override;

 private:
  TFontIG font_;
};

class TTempsConfig : public TstringConfig {
 public:
  // Text "@"; the date-time is the default.
  TTempsConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
               const TTemps& defecto);

  TTemps Valor_Temps();
  // Keeps the date-time, sets the text to its long form (05-JAN-2007
  // 13:04:09) and writes it, always.
  void Asigna(const TTemps& temps);
  using TstringConfig::Asigna;
  // The text, and the date-time read from it unless it starts with "@".
  void Asigna_Texto(const DString& texto) override;

 private:
  TTemps temps_;
};

class TDifTempsConfig : public TstringConfig {
 public:
  TDifTempsConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen,
                  const TDifTemps& defecto);
  // A setting that is never stored.
  explicit TDifTempsConfig(const TDifTemps& defecto);

  TDifTemps Valor_Dif();
  // Keeps the value, sets the text to [-]hh:mm:ss and writes it, always.
  void Asigna(const TDifTemps& dif);
  using TstringConfig::Asigna;
  // The text, and the difference read from it unless it starts with "@".
  void Asigna_Texto(const DString& texto) override;

 private:
  TDifTemps dif_;
};

// A fixed-size list of texts stored under one key, joined with ",". Not a
// TvarConfig and not registered with the store.
template <class T>
class TVecConfig;

template <>
class TVecConfig<DString> {
 public:
  TVecConfig(bool registra, const char* seccion, const char* clave, TConfiguracion* almacen, int n,
             const char* defecto);
  virtual ~TVecConfig();
  TVecConfig(const TVecConfig&) = delete;
  TVecConfig& operator=(const TVecConfig&) = delete;

  // Loads once: the stored text split at "," into at most N values (empty
  // values in the middle are kept in their places), or N copies of the
  // default when the key is absent.
  void Lee() {
    if (!cargado_.load(std::memory_order_acquire)) Carga_Valores();
  }
  void Carga_Valores();
  int Numero() const { return n_; }
  // Value i; empty outside 0..N-1.
  DString Valor(int i);
  // Sets value i and writes the whole list.
  void Asigna(int i, const DString& texto);
  // The N values joined with "," (N - 1 commas), written.
  void Guarda();

  const char* Seccion() const { return seccion_; }
  const char* Clave() const { return clave_; }
  TConfiguracion* Almacen() const { return almacen_; }

 protected:
  // Sets value i without writing (the caller writes the list once).
  void Pon_Valor(int i, const DString& texto);

 private:
  std::atomic<bool> cargado_{false};
  DString* valores_ = nullptr;
  DString defecto_;
  int32_t n_;
  const char* seccion_;
  const char* clave_;
  TConfiguracion* almacen_;
};
