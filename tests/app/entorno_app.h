// What the application-core tests share: the track tests' environment
// (settings in memory, the field catalogue, numbered language texts, the
// datum table) with the file kinds installed.
#pragma once
#include "../tracks/entorno_tracks.h"
#include "app/documento/Tipos_Fichero.h"
#include "elements/TElementoGPS.h"

class EntornoApp : public EntornoTracks {
 protected:
  void SetUp() override {
    EntornoTracks::SetUp();
    Instala_Tipos_Fichero();
  }
  void TearDown() override {
    Pon_Tipo_Elemento_Fichero(nullptr);
    EntornoTracks::TearDown();
  }
};
