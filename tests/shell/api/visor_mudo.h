// A controller and a dispatcher host that do nothing of their own: what the
// benchmark and the fuzz target run the dispatcher over.
#pragma once
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "shell/api/Atiende_Api.h"
#include "tracks/TVolGPS.h"

class VisorMudo : public TVisor_LurmaGPS_Comun {
 public:
  explicit VisorMudo(IDC_LurmaGPS* vista) : TVisor_LurmaGPS_Comun(vista) {}
  bool Cierra_Elemento(TElementoGPS*) override { return true; }
  void Refresca_Ventana() override {}
  void Pinta_Vista(IDC*) override {}
};

class AnfitrionMudo : public TAnfitrionApi {
 public:
  TResultado Comando_Vista(int) override { return TResultado::Hecho; }
  void Procesa_Sentencia_NMEA(const DString&) override {}
  void Destruye_Ventana_Principal() override {}
};
