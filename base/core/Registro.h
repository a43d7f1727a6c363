// The global log entry point of library code.
#pragma once
#include <atomic>

class DString;

// What receives the global entries; the file log (TRegistra) derives from it.
class TRegistraBase {
 public:
  virtual ~TRegistraBase();
  // Writes one entry; `con_hora` prefixes the local time stamp.
  virtual TRegistraBase& Escribe(const DString& texto, bool con_hora = false) = 0;
};

// The log that receives Registra_Global entries; null until a log registers.
extern std::atomic<TRegistraBase*> Registro_Global;

// An untimed entry in the global log; nothing when there is none.
void Registra_Global(const char* texto);
void Registra_Global(const DString& texto);
