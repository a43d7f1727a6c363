// A point's altitude through every track writer: a file read in one format,
// saved in each writable format and read back keeps the altitudes it had,
// and a point without altitude comes back without one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/carpeta_temporal.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"

namespace {

// Writes short source texts into a temporary folder, reads each as a track, saves it under four
// names and reads every copy back into a new track. Guarda_Como receives only a path, so the
// extension of the name selects the format. The two file helpers work on raw bytes outside the
// track code, which lets the test inspect what a writer really put in the file.
std::string Lee_Fichero(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Binary mode keeps the \r\n of the literals as they are. The stream is flushed and closed on
// return, so the whole file is there when Lee opens it.
void Escribe_Fichero(const std::string& ruta, const std::string& datos) {
  std::ofstream f(ruta, std::ios::binary);
  f << datos;
}

// A logger with GPS only: every pressure altitude is 00000.
const char kSoloGPS[] =
    "AXXXABC\r\nHFDTE230725\r\nI00\r\n"
    "B1000004130000N00050000WA0000000512\r\n"
    "B1000104130100N00050100WA0000000534\r\n"
    "B1000204130200N00050200WA0000000556\r\n";

// Two of three points without ele.
const char kSinEle[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<gpx version=\"1.1\" creator=\"prueba\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>s</name><trkseg>"
    "<trkpt lat=\"41.5\" lon=\"-0.5\"><time>2025-07-23T10:00:00Z</time></trkpt>"
    "<trkpt lat=\"41.501\" lon=\"-0.501\"><ele>321.0</ele><time>2025-07-23T10:00:10Z</time></trkpt>"
    "<trkpt lat=\"41.502\" lon=\"-0.502\"><time>2025-07-23T10:00:20Z</time></trkpt>"
    "</trkseg></trk></gpx>\r\n";

// Altitude -777 is the format's "none".
const char kSinAltitudPLT[] =
    "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
    "0,2,255,x,0,0,2,8421376\r\n3\r\n"
    "41.500000,-0.500000,0,-777.0,45861.4166667,23-Jul-25,10:00:00\r\n"
    "41.501000,-0.501000,0,-777.0,45861.4167824,23-Jul-25,10:00:10\r\n"
    "41.502000,-0.502000,0,-777.0,45861.4168981,23-Jul-25,10:00:20\r\n";

// Compared with ==, which works because the table holds this very constant. It is only a marker in
// the table and not a value that the readers must return.
constexpr float kNinguna = -1e9f;  // expected: no altitude

}  // namespace

class AltitudesFormatos : public EntornoTracks {
 protected:
  // The track's own calls take this form of the path; the standard streams use carpeta.en for the
  // same file.
  DString Ruta(const std::string& nombre) { return DString(carpeta.sistema(nombre).c_str()); }
  CarpetaTemporal carpeta;
};

TEST_F(AltitudesFormatos, KeptThroughEveryWriter) {
  struct Caso {
    const char* nombre;
    const char* fichero;
    const char* texto;
    std::vector<float> altitudes;  // the working altitude of each point, kNinguna for none
  };
  // In the first B record the altitudes are 00000 for pressure and 00512 for GPS, hence 512. The
  // length of each list is also the number of points expected back.
  const std::vector<Caso> casos = {
      {"GPS-only IGC", "origen.igc", kSoloGPS, {512, 534, 556}},
      {"GPX points without ele", "origen.gpx", kSinEle, {kNinguna, 321, kNinguna}},
      {"PLT points without altitude", "origen.plt", kSinAltitudPLT, {kNinguna, kNinguna, kNinguna}},
  };
  for (const Caso& c : casos) {
    Escribe_Fichero(carpeta.en(c.fichero), c.texto);
    for (const char* destino : {"copia.gpx", "copia.kml", "copia.trk", "copia.igc"}) {
      SCOPED_TRACE(std::string(c.nombre) + " saved as " + destino);
      // The source is read again for every destination, so nothing one writer does to the track
      // can reach the next.
      TVolGPS t;
      DString error;
      ASSERT_TRUE(t.Lee(Ruta(c.fichero), error, nullptr)) << error.Cadena();
      ASSERT_TRUE(t.Guarda_Como(Ruta(destino), error, nullptr)) << error.Cadena();
      const std::string escrito = Lee_Fichero(carpeta.en(destino));
      // A reader could turn a written -1000 or similar back into "none" and hide it, so the text
      // itself is searched.
      EXPECT_EQ(escrito.find("<ele>-1"), std::string::npos) << escrito;
      TVolGPS l;
      ASSERT_TRUE(l.Lee(Ruta(destino), error, nullptr)) << error.Cadena();
      // Has to stop the test on a mismatch, because the loop indexes c.altitudes by the points
      // read.
      ASSERT_EQ(l.Puntos.Numero(), static_cast<int>(c.altitudes.size()));
      for (int i = 0; i < l.Puntos.Numero(); ++i) {
        const TPuntVol& p = l.Puntos[i];
        if (c.altitudes[i] == kNinguna) {
          // A limit instead of an exact value. The -777 of the PLT source, carried through as a
          // real height in feet or metres, would fail it.
          EXPECT_LT(p.Altitud(), -999) << "point " << i;
          EXPECT_LT(p.Posicion.altitud, -999) << "point " << i;
        } else {
          // Half a metre leaves room for formats that store rounded altitudes.
          EXPECT_NEAR(p.Altitud(), c.altitudes[i], 0.5) << "point " << i;
          EXPECT_NEAR(p.Posicion.altitud, c.altitudes[i], 0.5) << "point " << i;
        }
      }
    }
  }
}
