// The global log entry point of library code.
#pragma once
#include <atomic>

class DString;

// A log that receives the global entries. The file log is built on this class.
class TRegistra {
 public:
  virtual ~TRegistra();
  // Writes one entry; `con_hora` prefixes the local time stamp.
  virtual TRegistra& Escribe(const DString& texto, bool con_hora = false) = 0;
};

// The log that receives Registra_Global entries; null until a log registers.
extern std::atomic<TRegistra*> Registro_Global;

// An untimed entry in the global log; nothing when there is none.
void Registra_Global(const char* texto);
void Registra_Global(const DString& texto);
