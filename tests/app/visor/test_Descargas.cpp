// Tracks received from a GPS receiver: dropping empty downloads, the split
// and cut questions, naming by date without collisions.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/documento_prueba.h"
#include "app/entorno_app.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "graphics/vista_memoria.h"
#include "maps/raster/catalogo/mapas_prueba.h"
#include "platform/carpeta_temporal.h"
#include "platform/dialogs/ui.h"
#include "tracks/TPuntVol.h"
#include "tracks/TVolGPS.h"

namespace {

class DocumentoPreguntas : public DocumentoPrueba {
 public:
  int Muestra_Mensaje(const char* texto, const char*, uint32_t, uint32_t) override {
    preguntas.push_back(texto);
    if (respuestas.empty()) return plat::kIdYes;
    const int r = respuestas.front();
    respuestas.pop_front();
    return r;
  }
  std::vector<std::string> preguntas;
  std::deque<int> respuestas;
};

class VisorDescargas : public TVisor_LurmaGPS_Comun {
 public:
  using TVisor_LurmaGPS_Comun::TVisor_LurmaGPS_Comun;
  bool Cierra_Elemento(TElementoGPS*) override { return true; }
  void Refresca_Ventana() override {}
  void Pinta_Vista(IDC*) override {}
};

// A point of a track: seconds after the day's 10:00 UTC, metres east of the
// start, altitude, and whether it starts a new piece.
struct Punto {
  double segundos, este, altitud;
  bool nuevo_tramo = false;
};

class Descargas : public EntornoApp {
 protected:
  void SetUp() override {
    EntornoApp::SetUp();
    visor = std::make_unique<VisorDescargas>(&vista);
    visor->Datos = &doc;
    Config_Global->Directorios_Vuelos.Asigna(dir.sistema().c_str());
  }
  void TearDown() override {
    visor.reset();
    EntornoApp::TearDown();
  }
  // A downloaded track on a day of May 2024.
  TVolGPS* Descarga(int dia, const std::vector<Punto>& puntos) {
    auto* t = new TVolGPS;
    for (const Punto& p : puntos) {
      auto* q = new TPuntVol;
      q->Posicion = Punto_UTM(500000 + p.este, 4500000);
      q->Posicion.altitud = static_cast<float>(p.altitud);
      q->Altitud_GPS = static_cast<float>(p.altitud);
      TTempsUTC hora = TTemps(2024, 5, dia, 10, 0, 0);
      hora += p.segundos;
      q->Hora = hora;
      q->Unido = p.nuevo_tramo ? 0 : 1;
      t->Anyade_Punto(q);
    }
    t->Pon_Diferencia_Horaria(TDifTemps(0.0));
    visor->Vuelos_Descargados.Anyade(t);
    return t;
  }
  // Points every 10 s standing still.
  static std::vector<Punto> Quieto(int n, double desde = 0) {
    std::vector<Punto> p;
    for (int i = 0; i < n; ++i) p.push_back({desde + 10.0 * i, 0, 100});
    return p;
  }
  // A flight: 10 points on the ground, 30 in the air climbing and moving
  // 100 m each 5 s, 10 on the ground at the end.
  static std::vector<Punto> Vuelo() {
    std::vector<Punto> p;
    double s = 0, x = 0;
    for (int i = 0; i < 10; ++i, s += 10) p.push_back({s, x, 100});
    for (int i = 0; i < 30; ++i, s += 5, x += 100) p.push_back({s, x, 100.0 + 20 * i});
    for (int i = 0; i < 10; ++i, s += 10) p.push_back({s, x, 100});
    return p;
  }
  std::vector<std::string> Nombres() {
    std::vector<std::string> n;
    for (int i = 0; i < doc.Vuelos.Tracks.Numero(); ++i) n.push_back(doc.Vuelos.Tracks[i].Ruta.Cadena());
    return n;
  }
  TVolGPS& Track(int i) { return dynamic_cast<TVolGPS&>(doc.Vuelos.Tracks[i]); }

  CarpetaTemporal dir;
  VistaMemoria vista{240, 320, kZonaPrueba};
  DocumentoPreguntas doc;
  std::unique_ptr<VisorDescargas> visor;
};

TEST_F(Descargas, TracksOfOneDayAreNumberedAndOtherDaysStartAtOne) {
  Descarga(1, Quieto(5));
  Descarga(1, Quieto(5, 3600));
  Descarga(2, Quieto(5));
  visor->Procesa_Vuelos_Descargados(true);
  EXPECT_EQ(visor->Vuelos_Descargados.Numero(), 0);
  const std::vector<std::string> n = Nombres();
  ASSERT_EQ(n.size(), 3u);
  // The working list runs from the last download to the first.
  EXPECT_EQ(n[0], "2024-05-02-LGP-xYYY-01.IGC");
  EXPECT_EQ(n[1], "2024-05-01-LGP-xYYY-01.IGC");
  EXPECT_EQ(n[2], "2024-05-01-LGP-xYYY-02.IGC");
  for (int i = 0; i < 3; ++i) EXPECT_NE(doc.Vuelos.Tracks[i].Flags & FLAG_ELEM_NUEVO, 0u);
  EXPECT_TRUE(doc.preguntas.empty());
}

TEST_F(Descargas, NamesTakenByFilesOrLoadedTracksTakeTheNextNumber) {
  dir.escribe("2024-05-01-LGP-xYYY-01.IGC", "x");
  auto* cargado = new TVolGPS(&doc.Vuelos);
  cargado->Ruta = "2024-05-01-LGP-xYYY-02.IGC";
  doc.Vuelos.Anyade(cargado);
  Descarga(1, Quieto(5));
  visor->Procesa_Vuelos_Descargados(true);
  ASSERT_EQ(doc.Vuelos.Tracks.Numero(), 2);
  EXPECT_EQ(Nombres()[1], "2024-05-01-LGP-xYYY-03.IGC");

  // Every number taken: the last one tried, 98, is kept.
  for (int n = 1; n <= 99; ++n) {
    char nombre[64];
    snprintf(nombre, sizeof nombre, "2024-05-03-LGP-xYYY-%02d.IGC", n);
    dir.escribe(nombre, "x");
  }
  Descarga(3, Quieto(5));
  visor->Procesa_Vuelos_Descargados(true);
  EXPECT_EQ(Nombres().back(), "2024-05-03-LGP-xYYY-98.IGC");
}

TEST_F(Descargas, EmptyAndOnePointDownloadsAddNothing) {
  Descarga(1, {});
  visor->Procesa_Vuelos_Descargados(true);
  Descarga(1, Quieto(1));
  visor->Procesa_Vuelos_Descargados(true);
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 0);
  // A failed download deletes what arrived.
  Descarga(1, Quieto(5));
  visor->Procesa_Vuelos_Descargados(false);
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), 0);
  EXPECT_EQ(visor->Vuelos_Descargados.Numero(), 0);
  EXPECT_TRUE(doc.preguntas.empty());
}

TEST_F(Descargas, APauseAtTheSecondToLastPointIsNotOffered) {
  std::vector<Punto> p = Quieto(6);
  p[4] = {2000, 0, 100, true};  // index n - 2
  p[5] = {2010, 0, 100};
  Descarga(1, p);
  visor->Procesa_Vuelos_Descargados(true);
  EXPECT_TRUE(doc.preguntas.empty());
  ASSERT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  EXPECT_EQ(Track(0).Puntos.Numero(), 6);
}

TEST_F(Descargas, SplittingAndCuttingQuestions) {
  struct Caso {
    int dividir;                       // answer to the split question
    std::vector<std::string> preguntas;  // texts asked
    int tracks;
  } casos[] = {
      {plat::kIdYes, {"Vuelos:53", "Vuelos:122"}, 2},
      {plat::kIdNo, {"Vuelos:53"}, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dividir);
    doc.Vuelos.Tracks.Vacia();
    doc.preguntas.clear();
    doc.respuestas = {c.dividir, plat::kIdYes};
    std::vector<Punto> p = Vuelo();
    std::vector<Punto> tarde = Quieto(5, 5000);
    tarde[0].nuevo_tramo = true;
    p.insert(p.end(), tarde.begin(), tarde.end());
    const int total = static_cast<int>(p.size());
    Descarga(1, p);
    visor->Procesa_Vuelos_Descargados(true);
    EXPECT_EQ(doc.preguntas, c.preguntas);
    ASSERT_EQ(doc.Vuelos.Tracks.Numero(), c.tracks);
    // The flight was cut to the time in the air either way.
    int puntos = 0;
    for (int i = 0; i < doc.Vuelos.Tracks.Numero(); ++i) puntos += Track(i).Puntos.Numero();
    EXPECT_LT(puntos, total);
  }
  // No to cutting keeps the flight whole.
  doc.Vuelos.Tracks.Vacia();
  doc.preguntas.clear();
  doc.respuestas = {plat::kIdNo};
  Descarga(1, Vuelo());
  visor->Procesa_Vuelos_Descargados(true);
  EXPECT_EQ(doc.preguntas, (std::vector<std::string>{"Vuelos:122"}));
  ASSERT_EQ(doc.Vuelos.Tracks.Numero(), 1);
  EXPECT_EQ(Track(0).Puntos.Numero(), 50);
}

}  // namespace
