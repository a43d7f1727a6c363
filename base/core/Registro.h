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

 protected:
  // Global writes stop reaching this log, and those already under way are
  // waited for. Every derived destructor calls it first, before its own
  // members go; the base destructor calls it again.
  void Deja_De_Ser_Global();
};

// The log that receives Registra_Global entries; null until a log registers.
extern std::atomic<TRegistraBase*> Registro_Global;

// An entry in the global log (untimed unless asked); dropped when there is
// none. The log cannot go while the entry is being written.
void Registra_Global(const char* texto);
void Registra_Global(const DString& texto, bool con_hora = false);
