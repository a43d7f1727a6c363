// Program logs: text files to which entries are appended.
//
// Each entry is CR LF, for a timed entry the local time stamp and two
// blanks, then the text. The file stays open between entries without line
// feeds; an entry with one is closed at once so it reaches the storage. At
// 499998 bytes the file rolls over to the same name with the extension
// ".OLD" (one older generation is kept). Writes to one log are serialised.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/core/DString.h"
#include "base/core/Registro.h"
#include "base/ficheros/TFicheroJVQ.h"

class TRegistra : public TRegistraBase {
 public:
  // Size at which the log rolls over.
  static constexpr int64_t kTamanyoMaximo = 499998;

  // The log at the name part of `ruta` in the program folder; becomes the
  // global log when there is none. Writes the header entry.
  explicit TRegistra(const DString& ruta);
  // Writes the timed entry "fin" when the file is open, then closes it.
  ~TRegistra() override;
  TRegistra(const TRegistra&) = delete;
  TRegistra& operator=(const TRegistra&) = delete;

  TRegistra& Escribe(const DString& texto, bool con_hora = false) override;
  // Untimed entries of a C string, a character or an integer.
  TRegistra& Escribe(const char* texto);
  TRegistra& Escribe(char c);
  TRegistra& Escribe(int valor);

  const DString& Ruta() const { return ruta_; }
  const DString& Ruta_Antigua() const { return ruta_antigua_; }
  bool Abierto() const { return fichero_.Esta_Abierto(); }

 protected:
  std::recursive_mutex bloqueo_;

 private:
  bool Abre_Fichero();
  void Pasa_A_Antiguo();

  TFicheroJVQ fichero_;
  bool antiguo_listo_ = false;
  DString ruta_;
  DString ruta_antigua_;
};

// The program's communication log over "lurmagps_log.txt" in the program
// folder: the global log, and the receiver of the device protocols' error
// reports.
class TRegistraGPS : public TRegistra {
 public:
  TRegistraGPS();
  ~TRegistraGPS() override;

  // "COMM Error: " + message + " " + context; only the first 19 reports of a
  // run are considered, and one equal to the previous line is dropped.
  void Registra_Error(const DString& mensaje, const DString& contexto);
  int32_t Numero_Errores() const { return errores_; }

 private:
  DString ultima_linea_;
  int32_t errores_ = 0;
};

// The program's communication log once it exists; null before and after.
extern std::atomic<TRegistraGPS*> Registro_GPS;
