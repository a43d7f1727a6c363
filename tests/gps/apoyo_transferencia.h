// What the catalogue and transfer tests share: the language texts they
// read, a notifier that records what a conversation posts, and a scripted
// protocol that asks "ID?" and takes the answering line as the model.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDef.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TTemps.h"
#include "elements/TBalizas.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TListaProtocolos.h"
#include "gps/TProtocolo.h"
#include "gps/TPuertoCom.h"
#include "gps/TTracksDisp.h"
#include "platform/dialogs/ui.h"
#include "platform/system/thread.h"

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
        numero == kMensajePuerto || numero == kMensajeSatelites)
      texto = reinterpret_cast<DString*>(wparam);
    if (numero == kMensajeFin) texto = reinterpret_cast<DString*>(lparam);
    if (texto) {
      m.texto = texto->Cadena();
      delete texto;
    }
    std::lock_guard<std::mutex> l(mutex_);
    mensajes_.push_back(m);
    if (cancela_ && numero == cancela_numero_ && cancela_cuenta_ > 0 && --cancela_cuenta_ == 0) *cancela_ = 1;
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
  // Sets *cancela, on the posting thread, once `cuenta` messages of that
  // number were posted.
  void Cancela_Tras(uint32_t numero, size_t cuenta, std::atomic<uint8_t>* cancela) {
    std::lock_guard<std::mutex> l(mutex_);
    cancela_numero_ = numero;
    cancela_cuenta_ = cuenta;
    cancela_ = cancela;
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
  uint32_t cancela_numero_ = 0;
  size_t cancela_cuenta_ = 0;
  std::atomic<uint8_t>* cancela_ = nullptr;
};

// Writes "ID?\r\n" and reads a line: the model. On the port numbered
// `mudo`, which the test keeps silent, it looks once; on any other it waits
// for the answer (up to 10 s).
class ProtocoloGuion : public TProtocolo {
 public:
  explicit ProtocoloGuion(int32_t mudo = -2) : TProtocolo("Guion", "GUI"), mudo_(mudo) {}
  void Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom& puerto, std::atomic<uint8_t>*, bool,
                              int32_t) override {
    modelo.Vacia();
    puerto.Envia("ID?\r\n", 5, true);
    DString leido;
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(puerto.Numero_Puerto() == mudo_ ? 20 : 10000);
    do {
      DString parte;
      if (puerto.Recibe(20, parte, -1, false) > 0) leido += parte;
    } while (!std::strchr(leido.Cadena(), '\n') && std::chrono::steady_clock::now() < fin);
    if (!leido.Es_Vacia()) {
      modelo = leido;
      modelo.Quita_Saltos();
      Texto_Dispositivo1 = "serie-1";
      Texto_Dispositivo2 = modelo;
    }
  }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Descarga_Balizas_Con_Tracks() override { return false; }

 private:
  int32_t mudo_;
};

// A protocol over no serial port whose answers a test sets in Guion before
// the command starts (the catalogue builds it through a plain function).
struct GuionPrueba {
  enum Trabajo { Pasos, Espera_Cancelacion, Lanza_Puerto, Lanza_Vector, Lanza_Cadena, Lanza_Entero, En_Interfaz };
  bool conecta = true;                 // ConectaP's answer
  bool conecta_espera_cancelacion = false;
  bool conecta_lanza_puerto = false;   // ConectaP throws a port failure
  std::atomic<bool> prioridad_alta{false};  // the thread had asked for the highest priority
  const char* error_conexion = "Device asleep";
  Trabajo trabajo = Pasos;
  int tracks = 0;                      // tracks listed by the device
  std::atomic<int32_t> track_elegido{-99};
  int fixes_sin_posicion = 0;          // fixes without a position before a valid one
  bool con_fix = true;
  TFuncionInterfaz funcion = nullptr;  // En_Interfaz: run on the interface thread
  void* argumento = nullptr;
  std::atomic<bool> ejecutada{false};
};
inline GuionPrueba& Guion() {
  static GuionPrueba g;
  return g;
}
// Back to the defaults, for the next test.
inline void Reinicia_Guion() {
  GuionPrueba& g = Guion();
  g.conecta = true;
  g.conecta_espera_cancelacion = false;
  g.conecta_lanza_puerto = false;
  g.prioridad_alta = false;
  g.error_conexion = "Device asleep";
  g.trabajo = GuionPrueba::Pasos;
  g.tracks = 0;
  g.track_elegido = -99;
  g.fixes_sin_posicion = 0;
  g.con_fix = true;
  g.funcion = nullptr;
  g.argumento = nullptr;
  g.ejecutada = false;
}

class ProtocoloPrueba : public TProtocolo {
 public:
  ProtocoloPrueba() : TProtocolo("Prueba", "PRU") {}
  bool ConectaP(TEventoGPS*, TPuertoCom&, DString& modelo, std::atomic<uint8_t>* cancela, int32_t, bool,
                TErrorPr& error) override {
    Guion().prioridad_alta = plat::current_thread_asked_highest_priority();
    if (Guion().conecta_lanza_puerto) throw TXErrorRScom(RSCOM_ERROR_SISTEMA, 9, "SetCommState");
    if (Guion().conecta_espera_cancelacion) {
      while (!*cancela) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      error = TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "Prueba");
      return false;
    }
    if (!Guion().conecta) {
      error = TErrorPr(TErrorPr::kComunicacion, Guion().error_conexion, "Prueba");
      return false;
    }
    modelo = "Model T";
    return true;
  }
  void Envia_Balizas(TEventoGPS* n, TBalizas&, TPuertoCom&, std::atomic<uint8_t>* cancela) override {
    switch (Guion().trabajo) {
      case GuionPrueba::Pasos:
        Postea_Evento(n, 5687, 2, 0);
        Postea_Evento(n, 5688, 2, -1);
        Postea_Evento(n, 5688, 2, -1);
        return;
      case GuionPrueba::Espera_Cancelacion:
        while (!*cancela) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "Prueba");
      case GuionPrueba::Lanza_Puerto:
        throw TXErrorRScom(RSCOM_ERROR_RECEPCION, 5, "line down");
      case GuionPrueba::Lanza_Vector:
        Error_Vector(7);
      case GuionPrueba::Lanza_Cadena:
        throw "boom";
      case GuionPrueba::Lanza_Entero:
        throw 5;
      case GuionPrueba::En_Interfaz:
        Guion().ejecutada = Ejecuta_En_Interfaz(n, Guion().funcion, Guion().argumento);
        return;
    }
  }
  void Lista_Tracks(TPuertoCom&, TVectorTracksDisp& lista) override {
    for (int i = 0; i < Guion().tracks; ++i) lista.Anyade(new TTracksDisp(DString("T"), i));
  }
  void Descarga_Tracks(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*, bool, int32_t elegido) override {
    Guion().track_elegido = elegido;
  }
  bool Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom&, TMonitorProc*, bool, TErrorPr&,
                             TEventoGPS*) override {
    TDatosGPSActual& fix = fixes.Ultimo();
    if (!Guion().con_fix) return false;
    if (leidos_++ < Guion().fixes_sin_posicion) {
      fix.Posicion_Valida = 0;
      fix.Sentencias_Satelites = "$GPGSV,1,1,01,07,40,100,30";
      return true;
    }
    fix.Posicion_Valida = 1;
    fix.Tiempo = TTempsUTC(TTemps(2024, 5, 17, 10, 20, 30));
    return true;
  }
  int32_t Velocidad_Preferida(TPuertoCom&, int32_t) override { return -1; }
  bool Usa_Puerto_Serie() override { return false; }
  bool Descarga_Balizas_Con_Tracks() override { return false; }

 private:
  int leidos_ = 0;
};

inline TProtocolo* Crea_Prueba() { return new ProtocoloPrueba(); }

// Settings in memory with profile 0 on the scripted protocol (entry 0 of
// the test's own catalogue), the test texts, and the headless interface's
// records emptied.
class EntornoComando : public ::testing::Test {
 protected:
  void SetUp() override {
    Reinicia_Guion();
    lista.Anyade_Entrada(Crea_Prueba(), Crea_Prueba);
    TConfigPuerto p(&config);
    p.Puerto = 5;
    config.Puertos.Pon_Puerto_Unico(p);
    plat::headless_ui().clear();
  }
  EntornoConfig entorno;
  TConfig config;
  TextosPrueba textos;
  TListaProtocolos lista;
  TBalizas balizas;
};
