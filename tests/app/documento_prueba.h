// Pieces of the data-document tests: a document bound to a recording
// application, a DEM that reads a one-line text file, an
// element with a signature state and extent, and a user interface that
// answers a chosen button.
#pragma once
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "geodesy/TRectCoord.h"
#include "platform/dialogs/ui.h"
#include "tests/terrain/rejilla_geografica.h"

class AplicacionPrueba : public TAplicacionDocumento {
 public:
  void Ajusta_Vista_Documento(int, int) override { ++ajustes; }
  void Repinta_Vista() override { ++repintados; }
  bool Vista_Vacia() override { return vacia; }
  double Escala_Vista() override { return escala; }
  double Factor_Zoom() override { return zoom; }
  int ajustes = 0, repintados = 0;
  bool vacia = false;
  double escala = 2.0, zoom = 1.0;
};

class DocumentoPrueba : public TDatos_LurmaGPS_Pocket {
 public:
  DocumentoPrueba() { Aplicacion = &aplicacion; }
  AplicacionPrueba aplicacion;
};

// A DEM read from a text file holding "height west south east north"
// (degrees): a grid of 11 x 11 samples of that height over the rectangle;
// a file that does not exist fails.
class RelievePrueba : public TRelieve {
 public:
  explicit RelievePrueba(TElementoGPS* padre) : TRelieve(padre) {}
  int Lee(const DString& ruta, DString& error, TMonitorProc*) override {
    hilo = std::this_thread::get_id();
    ++lecturas;
    std::ifstream f(Ruta_Nativa_Prueba(ruta));
    double altura = 0, oeste = 0, sur = 0, este = 0, norte = 0;
    if (!(f >> altura >> oeste >> sur >> este >> norte)) {
      error = "cannot read the test DEM";
      return 0;
    }
    delete Dem;
    Dem = new Tdem(this, this);
    prueba_dem::Rejilla_Geografica(*Dem, oeste, norte, (este - oeste) / 10, (norte - sur) / 10, 11, 11,
                                   {static_cast<int16_t>(altura)}, 90);
    Ruta = ruta;
    return 1;
  }
  int Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int, const char*) override {
    return Lee(ruta, error, monitor);
  }
  static std::string Ruta_Nativa_Prueba(const DString& ruta) {
    std::string s = ruta.Cadena();
    for (char& c : s)
      if (c == '\\') c = '/';
    return s;
  }
  static inline int lecturas = 0;
  static inline std::thread::id hilo;
};

inline TRelieve* Crea_Relieve_Prueba(TRelieves* lista) { return new RelievePrueba(lista); }

// An element of any type with a signature state and a fixed extent.
class ElementoPrueba : public TElementoGPS {
 public:
  explicit ElementoPrueba(uint8_t tipo, TElementoGPS* padre = nullptr) : TElementoGPS(tipo, padre) {}
  int Esta_Vacio() override { return vacio; }
  int Estado_Firma() override { return firma; }
  int Pon_Estado_Firma(int estado) override {
    firma = estado;
    ++cambios_firma;
    return 1;
  }
  int Anyade_a_Rectangulo(TRectCoord& rect, int) override {
    if (!con_extension) return 0;
    rect.Anyade_Punto(a);
    rect.Anyade_Punto(b);
    return 1;
  }
  int firma = 0, cambios_firma = 0, vacio = 1;
  bool con_extension = false;
  TPuntoCoord a, b;
};

// Answers every message box with one button, recording the texts.
class InterfazRespuesta : public plat::UserInterface {
 public:
  explicit InterfazRespuesta(int respuesta) : respuesta(respuesta) { plat::set_ui(this); }
  ~InterfazRespuesta() override { plat::set_ui(nullptr); }
  int message_box(void*, std::u16string_view text, std::u16string_view, uint32_t style) override {
    textos.emplace_back(text);
    estilos.push_back(style);
    return respuesta;
  }
  plat::Cursor set_wait_cursor() override { return nullptr; }
  plat::Cursor set_cursor(plat::Cursor) override { return nullptr; }
  int respuesta;
  std::vector<std::u16string> textos;
  std::vector<uint32_t> estilos;
};
