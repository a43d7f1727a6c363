// What the catalogue and transfer tests share: the language texts they
// read, a notifier that records what a conversation posts, and a scripted
// protocol that asks "ID?" and takes the answering line as the model.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/TIdiomaDef.h"
#include "base/TIdiomaDefGPS.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TProtocolo.h"
#include "gps/TPuertoCom.h"

// Gives sections their texts for a test and empties what it added.
class TextosPrueba {
 public:
  TextosPrueba() {
    Pon(Idioma_Comm, {{5, "Cannot open COM%d"},
                      {6, "Step %d of %d"},
                      {7, "Left %d min %d s"},
                      {8, "Cancelled"},
                      {12, "Trying %s"},
                      {48, "Clock set"},
                      {49, "No fix"},
                      {61, "Found at COM"},
                      {62, "Nothing found"},
                      {68, "Reading tracks"}});
  }
  ~TextosPrueba() {
    for (auto& [seccion, antes] : antes_)
      while (seccion->Numero_Lineas() > antes) seccion->Lineas.Borra_Elem(seccion->Numero_Lineas() - 1);
  }
  void Pon(TIdiomaSeccion& seccion, const std::map<int, const char*>& textos) {
    if (!antes_.count(&seccion)) antes_[&seccion] = seccion.Numero_Lineas();
    for (auto& [n, t] : textos) {
      while (seccion.Numero_Lineas() <= n) new TIdiomaLinea("", &seccion);
      seccion.Pon_Texto(n, t);
    }
  }

 private:
  std::map<TIdiomaSeccion*, int> antes_;
};

// Records every message; heap texts are read and deleted as the dialog does.
class NotificadorRegistro : public TEventoGPS {
 public:
  struct Mensaje {
    uint32_t numero;
    intptr_t wparam;
    std::string texto;  // the heap text of the message, when it has one
  };
  ~NotificadorRegistro() override = default;
  void Postea(uint32_t numero, intptr_t wparam, intptr_t lparam) override {
    Mensaje m{numero, wparam, ""};
    DString* texto = nullptr;
    if (numero == kMensajeConectado || numero == kMensajeError || numero == kMensajeEstado ||
        numero == kMensajePuerto)
      texto = reinterpret_cast<DString*>(wparam);
    if (numero == kMensajeFin) texto = reinterpret_cast<DString*>(lparam);
    if (texto) {
      m.texto = texto->Cadena();
      delete texto;
    }
    std::lock_guard<std::mutex> l(mutex_);
    mensajes_.push_back(m);
  }
  std::vector<Mensaje> mensajes() const {
    std::lock_guard<std::mutex> l(mutex_);
    return mensajes_;
  }
  std::vector<uint32_t> numeros() const {
    std::vector<uint32_t> n;
    for (auto& m : mensajes()) n.push_back(m.numero);
    return n;
  }
  std::vector<std::string> textos(uint32_t numero) const {
    std::vector<std::string> t;
    for (auto& m : mensajes())
      if (m.numero == numero) t.push_back(m.texto);
    return t;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Mensaje> mensajes_;
};

// Writes "ID?\r\n" and waits up to 300 ms for a line: the model.
class ProtocoloGuion : public TProtocolo {
 public:
  ProtocoloGuion() : TProtocolo("Guion", "GUI") {}
  void Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom& puerto, volatile uint8_t*, bool,
                              int32_t) override {
    modelo.Vacia();
    puerto.Envia("ID?\r\n", 5, true);
    DString leido;
    if (puerto.Recibe(300, leido, -1, false) > 0) {
      modelo = leido;
      modelo.Quita_Saltos();
      Texto_Dispositivo1 = "serie-1";
      Texto_Dispositivo2 = modelo;
    }
  }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Descarga_Balizas_Con_Tracks() override { return false; }
};
