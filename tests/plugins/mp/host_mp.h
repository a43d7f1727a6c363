// A test host of the MP plug-in: a private copy of LurmaPlugIn_MP.so in a
// temporary program folder (with a layers_mp.dat when given), loaded with
// dlopen and bound with dlsym, and host callbacks that record everything the
// plug-in sends.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/carpeta_temporal.h"
#include "plugins/include/lurma_plugin.h"

struct CapaRecibida {
  int32_t id;
  std::string nombre;
  std::optional<std::string> descripcion;
  int32_t color1, color2;
  float ancho;
  int32_t extra1, extra2, nivel;
  float escala_min, escala_max;
};

struct PuntoRecibido {
  double lat, lon;
  int32_t ultimo;
};

struct ObjetoRecibido {
  int32_t id;
  std::string etiqueta;
  int32_t num_puntos, nivel;
  float elevacion;
  std::vector<std::vector<PuntoRecibido>> partes;
};

// A text object of the host: the last text received and the number of calls.
struct TextoHost {
  TTextoPlugIn objeto;
  std::string texto;
  int llamadas = 0;
  TextoHost();
};

class HostMP {
 public:
  // Without a table the folder holds the library only.
  explicit HostMP(const std::optional<std::string>& tabla = std::string(kTablaPrueba));
  ~HostMP() = default;
  HostMP(const HostMP&) = delete;
  HostMP& operator=(const HostMP&) = delete;

  static const char kTablaPrueba[];

  // The built library's path.
  static std::string Biblioteca();

  // The entries (null when not exported).
  int32_t (*Version)() = nullptr;
  int32_t (*VersionPriv)() = nullptr;
  const char* (*VersionStr)() = nullptr;
  int32_t (*Init)(int32_t*) = nullptr;
  const char* (*GetTipoArchivos)() = nullptr;
  TLurmaPlugIn_Open_Vector_Map Open = nullptr;
  TLurmaPlugIn_Close_Vector_Map Close = nullptr;
  TLurmaPlugIn_Read_Vector_Map3 Read = nullptr;
  int32_t (*Lee_Calibracion)(const char*, TTextoPlugIn*, TTextoPlugIn*) = nullptr;
  TLurmaPlugIn_Add_Poliline_Vector_Map Add_Poliline = nullptr;
  TLurmaPlugIn_Add_Layer Add_Layer = nullptr;

  // A fresh handle for the library's folder.
  TMapaVectorialPlugIn Handle(int32_t modo = 0) const;

  // Writes an MP text into the folder and reads it: open, read, close.
  // False with the error text of whichever step failed.
  bool Lee_Texto(const std::string& mp, std::string& error);
  bool Lee_Fichero(const std::string& ruta, std::string& error);

  // What the host asks of a read.
  int32_t version = 32;
  int cancela_tras = -1;        // Cancelado answers true from this Avanza call on
  bool sin_funciones = false;   // all callbacks null

  // What the last read delivered.
  std::vector<CapaRecibida> capas;
  std::vector<ObjetoRecibido> objetos;
  std::vector<std::string> orden;  // "capa", "objeto", "parte", "punto" in call order
  int64_t total = -1;              // given to Inicia
  int64_t avance = 0;              // sum of the Avanza steps
  int avances = 0;

  CarpetaTemporal carpeta;

 private:
  void* biblioteca_ = nullptr;
};
