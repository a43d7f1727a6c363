// The test host of the external interface: a controller over a memory view
// and the moving-object test document, a host that records what the
// dispatcher asks of the windows, and the client's side of the version-4
// queues.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "app/documento/Ganchos_Shell.h"
#include "app/movil_prueba.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "cliente_prueba.h"
#include "graphics/vista_memoria.h"
#include "platform/entorno_api.h"
#include "platform/ipc/api_ipc.h"
#include "shell/api/Atiende_Api.h"
#include "shell/api/TTransporteApi.h"

// Answers closing as told; notes whether the reply was already sent then.
class VisorAnfitrion : public TVisor_LurmaGPS_Comun {
 public:
  explicit VisorAnfitrion(IDC_LurmaGPS* vista) : TVisor_LurmaGPS_Comun(vista) {}
  bool Cierra_Elemento(TElementoGPS*) override { return true; }
  void Refresca_Ventana() override { ++refrescos; }
  void Pinta_Vista(IDC*) override {}
  bool Cierra(bool escribe_conjunto) override {
    ++cierres;
    respuestas_al_cerrar = respuestas_pendientes ? respuestas_pendientes() : -1;
    return TVisor_LurmaGPS_Comun::Cierra(escribe_conjunto) && acepta_cierre;
  }
  int refrescos = 0, cierres = 0;
  long respuestas_al_cerrar = -1;
  bool acepta_cierre = true;
  std::function<long()> respuestas_pendientes;
};

class AnfitrionPrueba : public TAnfitrionApi {
 public:
  TResultado Comando_Vista(int comando) override {
    comandos.push_back(comando);
    if (desconocidos.count(comando)) return TResultado::Desconocido;
    return fallan.count(comando) == 0 ? TResultado::Hecho : TResultado::Fallido;
  }
  void Procesa_Sentencia_NMEA(const DString& s) override { sentencias.emplace_back(s.Cadena()); }
  void Destruye_Ventana_Principal() override { ++destruida; }
  std::vector<int> comandos;
  std::set<int> fallan;        // commands that report failure
  std::set<int> desconocidos;  // numbers no command has
  std::vector<std::string> sentencias;
  int destruida = 0;
};

class EntornoPeticiones : public EntornoMovil {
 protected:
  void SetUp() override {
    EntornoMovil::SetUp();
    visor = std::make_unique<VisorAnfitrion>(&vista);
    visor->Datos = &doc;
    visor->respuestas_pendientes = [this] { return Pendientes(); };
    // The open operation records every file it is handed as recent.
    Recientes().clear();
    TGanchosShell g;
    g.Anyade_Reciente = [](const DString& ruta) { Recientes().emplace_back(ruta.Cadena()); };
    ganchos_antes = Pon_Ganchos_Shell(g);
  }
  void TearDown() override {
    Pon_Ganchos_Shell(ganchos_antes);
    visor.reset();
    EntornoMovil::TearDown();
  }

  void Abre_Cliente(int n = 1) { cliente.Abre(n); }
  void Pide(const std::string& peticion) { cliente.Pide(peticion); }
  std::string Respuesta() { return cliente.Respuesta(); }
  long Pendientes() { return cliente.Pendientes(); }
  // One request of a version-4 client through the dispatcher; its reply.
  std::string Peticion(const std::string& peticion) {
    Pide(peticion);
    Atiende_Api(*visor, anfitrion, 15, 4, transporte);
    return Respuesta();
  }

  static std::vector<std::string>& Recientes() {
    static std::vector<std::string> r;
    return r;
  }

  TGanchosShell ganchos_antes;
  EntornoApi api;
  VistaMemoria vista{240, 320, TZonaUTM(31, 'T')};
  std::unique_ptr<VisorAnfitrion> visor;
  AnfitrionPrueba anfitrion;
  TTransporteApi transporte;
  ClientePrueba cliente;
};
