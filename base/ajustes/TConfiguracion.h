// The settings store: reads and writes the stored texts of the settings by
// section and key, in the INI store "gps.ini" when one is installed and
// always in the registry store (SOFTWARE\LurmaGPS\<section>).
#pragma once
#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"
#include "base/core/Vector.h"

class TvarConfig;
class TSymbianIniManager;

// The lock of every setting and settings store. Settings are read from any
// thread; a setter writes through its store while holding it, so it is
// re-entrant.
TSeccionCritica& Bloqueo_Configuracion();

class TConfiguracion {
 public:
  explicit TConfiguracion(const char* nombre);
  virtual ~TConfiguracion();
  TConfiguracion(const TConfiguracion&) = delete;
  TConfiguracion& operator=(const TConfiguracion&) = delete;

  // The stored text: from the INI store alone when one is installed, else
  // from the registry. False when absent.
  bool Lee_Valor(DString& texto, const char* seccion, const char* clave);
  // Writes to the INI store (when installed) and to the registry. Carriage
  // returns and line feeds become the bytes 254 and 255, so that no value can
  // break a line of either store.
  void Escribe_Valor(const char* seccion, const char* clave, const DString& texto);

  // The registry alone, whatever store is installed.
  bool Lee_Registro(DString& texto, const char* seccion, const char* clave);
  void Escribe_Registro(const char* seccion, const char* clave, const DString& texto);

  // Uses the store's name placed in the program folder as the INI store
  // when that file can be read; otherwise the store stays registry-only.
  void Usa_Fichero_Ini();
  // Installs an INI store from a given path (the same rule); for start-up
  // variants and tests.
  bool Usa_Fichero_Ini(const DString& ruta);
  // Saves the INI store's pending changes.
  void Guarda_Fichero_Ini();
  TSymbianIniManager* Fichero_Ini() const { return ini_; }
  const DString& Nombre() const { return nombre_; }

  // Find the registered setting of that section and key (exact comparison)
  // and set it from / read it as text; false when none matches.
  bool Asigna_Variable(const char* seccion, const char* clave, const DString& texto);
  bool Lee_Variable(const char* seccion, const char* clave, DString& texto);

  // The registered settings (not owned).
  void Registra(TvarConfig* variable);
  void Quita(TvarConfig* variable);
  int Numero_Variables() const;

 private:
  DString nombre_;
  TSymbianIniManager* ini_ = nullptr;
  VectorP<TvarConfig> variables_;  // not owned
};

// The byte that stands for a carriage return / line feed in a stored text.
constexpr char kRetornoGuardado = static_cast<char>(254);
constexpr char kSaltoGuardado = static_cast<char>(255);
// A copy of the text with carriage returns and line feeds replaced.
DString Texto_Sin_Saltos(const DString& texto);
