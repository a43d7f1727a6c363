// A global log that keeps its entries in memory, installed for one test.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Registro.h"

class TRegistroMemoria : public TRegistraBase {
 public:
  TRegistroMemoria() : anterior_(Registro_Global.exchange(this)) {}
  ~TRegistroMemoria() override { Registro_Global.store(anterior_); }

  TRegistraBase& Escribe(const DString& texto, bool con_hora = false) override {
    std::lock_guard<std::mutex> l(m_);
    entradas_.push_back({texto.Cadena(), con_hora});
    return *this;
  }

  struct Entrada {
    std::string texto;
    bool con_hora;
  };
  std::vector<Entrada> Entradas() {
    std::lock_guard<std::mutex> l(m_);
    return entradas_;
  }
  // True when some entry contains the text.
  bool Contiene(const std::string& parte) {
    for (const Entrada& e : Entradas())
      if (e.texto.find(parte) != std::string::npos) return true;
    return false;
  }

 private:
  TRegistraBase* anterior_;
  std::mutex m_;
  std::vector<Entrada> entradas_;
};
