// Files that hold nothing to read: empty or blank track, waypoint and route
// files, and Magellan files under our extensions, fail with a sentence that
// names the file instead of opening as an element without points.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "elements/TBalizas.h"
#include "platform/carpeta_temporal.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"

namespace {

// Both point sentences carry positions, so a reader that passed over them would leave a track
// without points; the case built on this text expects an error instead.
const char kMagellanTrk[] =
    "$PMGNFMT,%TRK,LAT,HEMI,LON,HEMI,ALT,UNIT,TIME,VALID,NAME,%META,ASCII*4E\r\n"
    "$PMGNTRK,4130.000,N,00050.000,W,00512,M,100000.00,A,,230725*1E\r\n"
    "$PMGNTRK,4130.100,N,00050.100,W,00534,M,100010.00,A,,230725*1E\r\n";
// One waypoint and one route sentence, used under two extensions: as magellan.wpt it goes to
// TBalizas, as magellan.rte to TRuta, and both must refuse it.
const char kMagellanRte[] =
    "$PMGNWPL,4130.000,N,00050.000,W,0000512,M,UNO,,a*3C\r\n"
    "$PMGNRTE,1,1,c,1,R1,UNO,a*1D\r\n";

}  // namespace

class FicherosSinDatos : public EntornoTracks {
 protected:
  // Binary mode keeps "\r\n" as two bytes. The stream is a temporary, destroyed at the end of its
  // statement, so the file is flushed and closed before the returned path reaches a reader. The
  // file is written through en() and read through the sistema() form of the same name.
  DString Escribe(const char* nombre, const std::string& contenido) {
    std::ofstream(carpeta.en(nombre), std::ios::binary) << contenido;
    return DString(carpeta.sistema(nombre).c_str());
  }
  CarpetaTemporal carpeta;
};

TEST_F(FicherosSinDatos, SayThatNothingWasRead) {
  enum Clase { Track, Balizas, Ruta };
  struct Caso {
    const char* nombre;
    std::string contenido;
    // Picks the class whose Lee gets the file; the loop below branches on it.
    Clase clase;
    const char* error;
  };
  // Blank texts stand beside zero-length ones because they take up bytes: blanco.plt has spaces, a
  // tab and line ends, yet must give the same sentence as an empty file.
  const std::vector<Caso> casos = {
      {"vacio.trk", "", Track, "vacio.trk is empty: nothing was read"},
      {"blanco.plt", "\r\n  \r\n\t\r\n", Track, "blanco.plt is empty: nothing was read"},
      {"vacio.igc", "", Track, "vacio.igc is empty: nothing was read"},
      {"vacio.gpx", "", Track, "vacio.gpx is empty: nothing was read"},
      {"vacio.kml", "\r\n", Track, "vacio.kml is empty: nothing was read"},
      {"magellan.trk", kMagellanTrk, Track, "magellan.trk is a Magellan file: nothing was read"},
      {"vacio.wpt", "", Balizas, "vacio.wpt is empty: nothing was read"},
      {"vacio.loc", "", Balizas, "vacio.loc is empty: nothing was read"},
      {"magellan.wpt", kMagellanRte, Balizas, "magellan.wpt is a Magellan file: nothing was read"},
      {"vacio.rte", "", Ruta, "vacio.rte is empty: nothing was read"},
      {"magellan.rte", kMagellanRte, Ruta, "magellan.rte is a Magellan file: nothing was read"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const DString ruta = Escribe(c.nombre, c.contenido);
    DString error;
    // Starts at -1 so that the 0 expected below can come from nowhere but Lee.
    int r = -1;
    if (c.clase == Track) {
      TVolGPS t;
      r = t.Lee(ruta, error, nullptr);
    } else if (c.clase == Balizas) {
      TBalizas b(nullptr, BALIZAS_NORMAL);
      r = b.Lee(ruta, error, nullptr);
    } else {
      TRuta t(nullptr);
      r = t.Lee(ruta, error, nullptr);
    }
    EXPECT_EQ(r, 0);
    // The whole sentence is compared, so the message must hold the bare file name, although Lee
    // was given the full path.
    EXPECT_STREQ(error.Cadena(), c.error);
  }
}
