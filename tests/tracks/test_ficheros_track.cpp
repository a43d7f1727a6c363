// Track files by extension: which reader and writer a name leads to, the
// append mode and tracks read through the test plug-in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/carpeta_temporal.h"
#include "plugins/host/entorno_plugins.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"

namespace {

// A file that cannot be opened gives "", just as an empty one does; the tests below that compare
// with "" accept either.
std::string Lee_Fichero(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Fixes run one second apart from 10:00:00: i = 75 gives minute 1, second 15. The minute is not
// carried into the hour, so n must stay within 3600. Pressure altitude runs 10 below GPS altitude.
// Points are allocated here and handed to the track, with no delete on this side; n = 0 adds
// nothing.
void Llena(TVolGPS& t, int n) {
  for (int i = 0; i < n; ++i) {
    auto* p = new TPuntVol();
    p->Hora = TTempsUTC(TTemps(2025, 7, 23, 10, i / 60, i % 60));
    p->Posicion = TPuntoCoord(-0.9 + i * 1e-4, 41.6, 500);
    p->Altitud_GPS = 500.0f + i;
    p->Altitud_Presion = 490.0f + i;
    p->Pon_Letra_Validez('A');
    t.Anyade_Punto(p);
  }
}

}  // namespace

class FicherosTrack : public EntornoTracks {
 protected:
  DString Ruta(const std::string& nombre) { return DString(carpeta.sistema(nombre).c_str()); }
  CarpetaTemporal carpeta;
};

TEST_F(FicherosTrack, NamesLeadToTheirReaders) {
  struct Caso {
    const char* nombre;
    bool conocido;
  };
  // Mixed case shows that letter case does not matter. "a.trk.bak" must be unknown, so an
  // extension in the middle of a name does not count, and "sin_punto" covers a name without a dot.
  const std::vector<Caso> casos = {{"a.TrK", true},  {"a.ple", true},  {"a.Gpx", true},  {"a.igc", true},
                                   {"a.IGZ", true},  {"a.plt", true},  {"a.kml", true},  {"a.trk.bak", false},
                                   {"a.txt", false}, {"sin_punto", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TVolGPS t;
    DString error;
    // None of these files exists, so Lee fails for known and unknown names alike; what tells the
    // two apart is the error text.
    EXPECT_FALSE(t.Lee(Ruta(c.nombre), error, nullptr)) << "no such file";
    EXPECT_STREQ(t.Ruta.Cadena(), Ruta(c.nombre).Cadena()) << "named after the file that failed";
    // 35 is the length of the prefix with its final space, so the path that may follow is left out
    // of the comparison.
    const bool desconocido = error.Compara_N("Unknown file format opening track: ", 35) == 0;
    EXPECT_EQ(desconocido, !c.conocido) << error.Cadena();
    EXPECT_EQ(t.Estadisticas_Pendientes.load(), 1) << "no recalculation after a failed load";
  }
  TVolGPS t;
  // Filled beforehand, so the check after the load shows that a refusal leaves the caller's text
  // as it was.
  DString error("as it was");
  EXPECT_FALSE(t.Lee(Ruta("a.kmz"), error, nullptr));
  EXPECT_STREQ(error.Cadena(), "as it was") << "the GPX/KML reader refuses .kmz";
  DString guardar;
  EXPECT_FALSE(t.Guarda_Como(Ruta("x.doc"), guardar, nullptr));
  EXPECT_STREQ(guardar.Cadena(), (std::string("Unknown file format saving tracks: ") + Ruta("x.doc").Cadena()).c_str());
}

TEST_F(FicherosTrack, SavingByExtension) {
  TVolGPS t;
  Llena(t, 5);
  DString error;
  ASSERT_TRUE(t.Guarda_Como(Ruta("a.ple"), error, nullptr)) << error.Cadena();
  TVolGPS ple;
  ASSERT_TRUE(ple.Lee(Ruta("a.ple"), error, nullptr)) << error.Cadena();
  EXPECT_EQ(ple.Estadisticas_Pendientes.load(), 0) << "recalculated after a good load";
  ASSERT_TRUE(ple.Guarda_Como(Ruta("b.gpx"), error, nullptr)) << error.Cadena();
  EXPECT_STREQ(ple.Ruta.Cadena(), Ruta("a.ple").Cadena()) << "GPX keeps the path";
  EXPECT_NE(Lee_Fichero(carpeta.en("b.gpx")).find("<trkpt"), std::string::npos);

  ASSERT_TRUE(t.Guarda_Como(Ruta("c.trk"), error, nullptr));
  TVolGPS trk;
  ASSERT_TRUE(trk.Lee(Ruta("c.trk"), error, nullptr));
  ASSERT_TRUE(trk.Guarda_Como(Ruta("d.ple"), error, nullptr));
  // Compares the first byte alone: a track loaded from .trk and saved as .ple must start as the
  // .trk file does. The five points read back from d.ple then check the contents.
  EXPECT_EQ(Lee_Fichero(carpeta.en("d.ple")).substr(0, 1), Lee_Fichero(carpeta.en("c.trk")).substr(0, 1));
  TVolGPS d;
  ASSERT_TRUE(d.Lee(Ruta("d.ple"), error, nullptr));
  EXPECT_EQ(d.Puntos.Numero(), 5);

  ASSERT_TRUE(t.Guarda_Como(Ruta("e.igc"), error, nullptr));
  TVolGPS igc;
  ASSERT_TRUE(igc.Lee(Ruta("e.igc"), error, nullptr));
  EXPECT_EQ(igc.Estado_Firma(), 1) << "saved with its record";

  DString sin_cambio("kept");
  // This save returns false without an error text and leaves no bytes to read, yet it moves the
  // track's path to f.plt, unlike the GPX save above, which succeeds and keeps the path.
  EXPECT_FALSE(t.Guarda_Como(Ruta("f.plt"), sin_cambio, nullptr));
  EXPECT_STREQ(sin_cambio.Cadena(), "kept");
  EXPECT_STREQ(t.Ruta.Cadena(), Ruta("f.plt").Cadena());
  EXPECT_EQ(Lee_Fichero(carpeta.en("f.plt")), "");
  EXPECT_FALSE(t.Guarda_Como(Ruta("g.kmz"), sin_cambio, nullptr));
  EXPECT_EQ(Lee_Fichero(carpeta.en("g.kmz")), "");
}

TEST_F(FicherosTrack, AppendModeIgnoresTheName) {
  TVolGPS t;
  Llena(t, 10);
  // The path is set by hand because the append call takes no file name; this is the file the rest
  // of the test writes to.
  t.Ruta = Ruta("vivo.igc");
  DString error;
  ASSERT_TRUE(t.GravateAppendReduciendo(error, 4, nullptr)) << error.Cadena();
  EXPECT_EQ(t.Puntos.Numero(), 4);
  // Ten points less the four kept in memory: six are already in the file and no longer in Puntos.
  EXPECT_EQ(t.Puntos_Escritos, 6);
  Llena(t, 0);
  // Copies the last of the four points held and moves it one second on, giving the next save a new
  // fix to write.
  auto* p = new TPuntVol(t.Puntos[3]);
  p->Hora += 1;
  t.Anyade_Punto(p);
  // Succeeds, but the points go to vivo.igc; the name passed here gets no contents.
  ASSERT_TRUE(t.Guarda_Como(Ruta("otro.gpx"), error, nullptr)) << error.Cadena();
  EXPECT_EQ(Lee_Fichero(carpeta.en("otro.gpx")), "");
  TVolGPS l;
  ASSERT_TRUE(l.Lee(Ruta("vivo.igc"), error, nullptr));
  // Six points written by the first call, the four held back and the one added since: 6 + 4 + 1 =
  // 11.
  EXPECT_EQ(l.Puntos.Numero(), 11);
  EXPECT_EQ(l.Estado_Firma(), 1);
}

class TrackPlugIn : public FicherosTrack {
 protected:
  // The plug-in has to be copied into place before Carga_PlugIns looks for it. A fatal assertion
  // here keeps the test body from running, while TearDown still runs.
  void SetUp() override {
    FicherosTrack::SetUp();
    plugins_ = std::make_unique<EntornoPlugIns>();
    plugins_->Copia("bueno", "B_Bueno");
    DString error;
    Lista_PlugIns.Carga_PlugIns(error);
    ASSERT_STREQ(error.Cadena(), "");
  }
  // Undoes SetUp in reverse: plug-ins are unloaded while the environment that holds their copy
  // still exists, and the base fixture goes last.
  void TearDown() override {
    Lista_PlugIns.Descarga_PlugIns();
    plugins_.reset();
    FicherosTrack::TearDown();
  }
  // Held by pointer so that it can be created after the base SetUp and destroyed before the base
  // TearDown, instead of living as long as the fixture object.
  std::unique_ptr<EntornoPlugIns> plugins_;
};

TEST_F(TrackPlugIn, PointsAndIgcText) {
  TVolGPS t;
  DString error;
  // The test creates no such file: the .ptrk extension leads to the plug-in, which supplies the
  // points and texts checked below.
  ASSERT_TRUE(t.Lee(DString("\\t\\v.ptrk"), error, nullptr)) << error.Cadena();
  ASSERT_EQ(t.Puntos.Numero(), 2) << "the point the host cannot convert is dropped";
  EXPECT_STREQ(t.Nombre_Corto.Cadena(), "short");
  EXPECT_STREQ(t.Despegue.Cadena(), "Site");
  EXPECT_NEAR(t.Puntos[1].Posicion.y, 41.0, 1e-9);
  EXPECT_FLOAT_EQ(t.Puntos[1].Altitud_Presion, 592);
  EXPECT_TRUE(t.Flags & FLAG_ELEM_NUEVO);
  EXPECT_EQ(t.Estadisticas_Pendientes.load(), 0);
  // Same extension, so the same plug-in is asked; its own failure text must arrive in error with
  // nothing added.
  EXPECT_FALSE(t.Lee(DString("\\t\\falla.ptrk"), error, nullptr));
  EXPECT_STREQ(error.Cadena(), "bad track");
}
