// Pieces of the moving-object and fleet tests: fixes at metre offsets from
// a base point, a fake clock that follows the fixes, a log that keeps its
// entries, a live-tracking sender that records what it is given, and the
// environment with the recording folder in a temporary folder.
#pragma once
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "app/movil/TDatosMovilMovingMap.h"
#include "base/core/Registro.h"
#include "documento_prueba.h"
#include "entorno_app.h"
#include "gps/TDatosGPSActual.h"
#include "gps/tracking/TEnviadorSeguimiento.h"
#include "platform/system/clock.h"

// The base point of the test paths and the start time of the fixes.
constexpr double kLatBase = 45.0, kLonBase = 5.0;
inline const plat::CivilTime kInicio{2024, 5, 10, 12, 0, 0, 0};

// A fix `norte` and `este` metres from the base point, `segundos` after the start.
inline TDatosGPSActual Fix_En(double norte, double este, double segundos, float altitud = 100,
                              const char* sentencia = "GPGGA,", float velocidad = -1) {
  TDatosGPSActual f;
  constexpr double kMetrosGrado = 6371000.0 * 3.14159265358979323846 / 180;
  f.Posicion = TPuntoCoord(kLonBase + este / (kMetrosGrado * std::cos(kLatBase * 3.14159265358979323846 / 180)),
                           kLatBase + norte / kMetrosGrado, altitud);
  f.Tiempo = TTempsUTC();
  f.Tiempo.anyo = kInicio.year;
  f.Tiempo.mes = kInicio.month;
  f.Tiempo.dia = kInicio.day;
  f.Tiempo.hora = kInicio.hour;
  f.Tiempo.minuto = kInicio.minute;
  f.Tiempo.segundos = static_cast<float>(segundos);
  f.Tiempo.Normaliza();
  f.Posicion_Valida = 1;
  f.Sentencia = sentencia;
  f.Velocidad = velocidad;
  return f;
}

// Universal seconds since the start of a time.
inline double Segundos_Desde_Inicio(const TTemps& t) {
  TTempsUTC inicio;
  inicio.anyo = kInicio.year;
  inicio.mes = kInicio.month;
  inicio.dia = kInicio.day;
  inicio.hora = kInicio.hour;
  return (t - inicio).segundos;
}

class RegistroPrueba : public TRegistraBase {
 public:
  RegistroPrueba() { anterior_ = Registro_Global.exchange(this); }
  ~RegistroPrueba() override {
    Registro_Global.store(anterior_);
    Deja_De_Ser_Global();
  }
  TRegistraBase& Escribe(const DString& texto, bool) override {
    std::lock_guard<std::mutex> l(m_);
    entradas.emplace_back(texto.Cadena());
    return *this;
  }
  // The entries that start with the text.
  std::vector<std::string> Con(const std::string& inicio) {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::string> r;
    for (const std::string& e : entradas)
      if (e.rfind(inicio, 0) == 0) r.push_back(e);
    return r;
  }
  std::vector<std::string> entradas;

 private:
  std::mutex m_;
  TRegistraBase* anterior_ = nullptr;
};

// Records every batch; ready when told.
class EnviadorPrueba : public TEnviadorSeguimiento {
 public:
  void Envia(const TMLP_data* r, int n) override { lotes.emplace_back(r, r + n); }
  bool Listo_Para_Enviar() override { return listo; }
  bool Fallo() override { return fallo; }
  static TEnviadorSeguimiento* Crea() { return actual = new EnviadorPrueba; }
  static inline EnviadorPrueba* actual = nullptr;
  std::vector<std::vector<TMLP_data>> lotes;
  bool listo = true, fallo = false;
};

class EntornoMovil : public EntornoApp {
 protected:
  void SetUp() override {
    EntornoApp::SetUp();
    config.Directorios_Vuelos_moving_map.Asigna(entorno.documentos.sistema().c_str());
    EnviadorPrueba::actual = nullptr;
    Pon_Creador_Enviador(EnviadorPrueba::Crea);
  }
  void TearDown() override {
    Pon_Creador_Enviador(nullptr);
    EnviadorPrueba::actual = nullptr;
    Pon_Servicios_Movil(TServiciosMovil());
    EntornoApp::TearDown();
  }
  // A track of the document, recorded into by the object, in the temporary folder.
  TVolGPS* Track_De_Prueba(TDatosMovilMovingMap& movil, const char* nombre = "prueba.trk") {
    TVolGPS* t = doc.Busca_o_Crea_Track(DString(entorno.documentos.sistema(nombre).c_str()));
    movil.Pon_Track_Grabacion(t);
    return t;
  }
  plat::FakeClock reloj{kInicio};
  plat::ScopedClock reloj_activo{reloj};
  DocumentoPrueba doc;
};
