// Whole GPX and KML files: reading into documents, exporting lists, tracks
// in GPX and KML, the GPX time form and the KML texts; what we write checked
// against the schemas and read back by another program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "elements/Intercambio_GPX_KML.h"
#include "elements/TBalizas.h"
#include "platform/files/paths.h"
#include "support/unicsv.h"
#include "support/xmllint.h"
#include "tracks/Piezas_GPX_Tracks.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"

namespace {

// Reads and writes whole GPX and KML files through the program's own functions and compares the
// result with literal XML, with known points or with a second way of writing the same data. The
// fixture writes small files into its program directory, and each test passes their paths to the
// reader or exporter under test, then looks at the documents, the error text or the bytes written.
// Several tests go round trip: build a track or list, save it, read it back and compare. The
// schema and second-program checks run only where those tools are found. The fixture's error text
// is shared by the calls of a test, so it carries over unless something empties it.
class IntercambioTest : public EntornoTracks {
 protected:
  void SetUp() override {
    EntornoTracks::SetUp();
    Instala_GPX_Tracks();
  }
  // The stream is a temporary, so the file is flushed and closed before the path goes back and a
  // reader can open it at once. Binary mode keeps the bytes and line ends exactly as given.
  DString Escribe(const std::string& nombre, const std::string& contenido) {
    std::ofstream(entorno.programa.en(nombre), std::ios::binary) << contenido;
    return Ruta(nombre);
  }
  // Two forms of one path: en() goes to the standard streams and the filesystem calls, sistema()
  // to the program's functions, which take a DString.
  DString Ruta(const std::string& nombre) { return DString(entorno.programa.sistema(nombre).c_str()); }
  // A file that cannot be opened gives an empty string, so a search for a mark in it fails the
  // test with no separate check.
  std::string Contenido(const std::string& nombre) {
    std::ifstream f(entorno.programa.en(nombre), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Longitude comes first, as x, and latitude is y, the reverse of the usual GPX attribute order.
  // The number of seconds also sets the altitude: 7 gives 107 m at 10:00:07. Keep it within 0 to
  // 59.
  static void Punto(TVolGPS& t, double lon, double lat, int segundo) {
    TPuntVol& p = t.Puntos.Inserta_Nuevo();
    p.Posicion = TPuntoCoord(lon, lat, 100 + segundo);
    p.Hora = TTempsUTC(TTemps(2024, 3, 5, 10, 0, segundo));
  }
  // The tests add objects made with new, or let the reader fill the list, and never delete them
  // themselves. Elements are cast down by static_cast, so their kind or order must be known first.
  VectorP<TElementoGPS> docs{10, 10, true};
  TParamLecturaXML opciones;
  DString error;
};

const std::string kGpx11 = std::string(LURMA_SHARED_FIXTURES) + "/schemas/gpx11.xsd";
const std::string kKml22 = std::string(LURMA_SHARED_FIXTURES) + "/schemas/ogckml22.xsd";

TEST_F(IntercambioTest, GpxDocumentsComeInDocumentOrder) {
  const DString ruta = Escribe("m.gpx",
                               "<gpx><wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>"
                               "<rte><name>R1</name><rtept lat=\"3\" lon=\"4\"><name>P</name></rtept></rte>"
                               "<wpt lat=\"1.5\" lon=\"2.5\"/>"
                               "<trk><name>T1</name><trkseg><trkpt lat=\"5\" lon=\"6\"/><trkpt lat=\"5.1\" lon=\"6\"/>"
                               "</trkseg><trkseg><trkpt lat=\"5.2\" lon=\"6\"/></trkseg></trk>"
                               "<wpt lat=\"1.7\" lon=\"2.7\"/><trk><name>T2</name></trk></gpx>");
  // ASSERT rather than EXPECT wherever later lines index or cast: a wrong count must end the test
  // before it reaches elements that are not there.
  ASSERT_EQ(Lee_GPX_KML(opciones, ruta, docs, error), 1) << error.Cadena();
  ASSERT_EQ(docs.Numero(), 4);
  const int tipos[4] = {ELEMENTO_BALIZAS, ELEMENTO_RUTA, ELEMENTO_TRACK, ELEMENTO_TRACK};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(docs.Puntero(i)->Tipo, tipos[i]) << i;
  // The three wpt elements stand apart in the file, with a route and a track between them, yet
  // they make one list, at the place of the first.
  EXPECT_EQ(static_cast<TBalizas*>(docs.Puntero(0))->Numero(), 3);
  auto* r = static_cast<TRuta*>(docs.Puntero(1));
  EXPECT_STREQ(r->Ruta.Cadena(), "R1");
  ASSERT_EQ(r->Numero(), 1);
  EXPECT_NEAR(r->Baliza(0)->Posicion_Baliza.y, 3, 1e-9);
  auto* t = static_cast<TVolGPS*>(docs.Puntero(2));
  ASSERT_EQ(t->Puntos.Numero(), 3);
  EXPECT_EQ(t->Puntos[0].Datos_Tramo, nullptr) << "a first trkseg starts no segment";
  // Point 2 is the first of the second trkseg. A segment start is shown by Datos_Tramo being set
  // on its first point, with Unido 0 there.
  ASSERT_NE(t->Puntos[2].Datos_Tramo, nullptr);
  EXPECT_EQ(t->Puntos[2].Unido, 0);
  EXPECT_NE(t->Puntos[2].Datos_Tramo->Color, 0xFFFFFFu);
  EXPECT_STREQ(static_cast<TVolGPS*>(docs.Puntero(3))->Ruta.Cadena(), "T2");
  // Read as the file holds them: nothing to save.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(docs.Puntero(i)->Modificado()) << i;

  VectorP<TElementoGPS> otros(10, 10, true);
  const DString meta = Escribe("meta.gpx", "<gpx><metadata><name>x</name></metadata></gpx>");
  // Well-formed XML with nothing to load still counts as a failure, and the message ends with the
  // path as it was passed.
  EXPECT_EQ(Lee_GPX_KML(opciones, meta, otros, error), 0);
  EXPECT_EQ(std::string(error.Cadena()), std::string("LurmaGPS could not read any usefull data from ") + meta.Cadena());
  // The message of the failed read above is still here. Without emptying it, the check below could
  // not show that a KMZ is refused silently. The capital extension also tests that case is
  // ignored.
  error.Vacia();
  EXPECT_EQ(Lee_GPX_KML(opciones, Escribe("a.KMZ", "<kml/>"), otros, error), 0);
  EXPECT_TRUE(error.Es_Vacia());
}

TEST_F(IntercambioTest, KmlContainersPlacemarksAndColours) {
  const DString ruta = Escribe("k.kml",
                               "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>d</name>"
                               "<Placemark><name>P1</name><Point><coordinates>2.5,41.5,120</coordinates></Point></Placemark>"
                               "<Placemark><name>Line</name><Style><LineStyle><color>ff0000ff</color></LineStyle></Style>"
                               "<Point><coordinates>9,9</coordinates></Point>"
                               "<LineString><coordinates>1,2,3 4,5</coordinates></LineString></Placemark>"
                               "<Placemark><name>P2</name><Point><coordinates>3,42</coordinates></Point></Placemark>"
                               "<Folder><Placemark><name>F1</name><Point><coordinates>4,43</coordinates></Point>"
                               "</Placemark></Folder></Document></kml>");
  ASSERT_EQ(Lee_GPX_KML(opciones, ruta, docs, error), 1) << error.Cadena();
  // Three documents from four placemarks that give data: the track, one list for the points
  // directly in Document (P1 and P2, though Line stands between them) and one for the Folder (F1).
  // The track comes first although its placemark is the second.
  ASSERT_EQ(docs.Numero(), 3);
  ASSERT_EQ(docs.Puntero(0)->Tipo, ELEMENTO_TRACK) << "a Point beside a LineString gives only a track";
  auto* t = static_cast<TVolGPS*>(docs.Puntero(0));
  EXPECT_EQ(t->Puntos.Numero(), 2);
  // KML writes colours as aabbggrr, so ff0000ff is opaque red. The stored value keeps red in the
  // low byte and drops the alpha.
  EXPECT_EQ(t->Color.Valor(), 0x0000FFu) << "the colour whatever its alpha";
  EXPECT_TRUE(t->Flags & FLAG_ELEM_NUEVO);
  for (int i = 1; i < 3; ++i) {
    ASSERT_EQ(docs.Puntero(i)->Tipo, ELEMENTO_BALIZAS);
    EXPECT_STREQ(docs.Puntero(i)->Ruta.Cadena(), ruta.Cadena());
  }
  EXPECT_EQ(static_cast<TBalizas*>(docs.Puntero(1))->Numero(), 2);
  EXPECT_EQ(static_cast<TBalizas*>(docs.Puntero(2))->Numero(), 1);
}

// The count of points is checked on failure too: "1,2 7" is refused at the lone 7, but the point
// read before it stays in the vector. An empty text is no error and gives no points.
TEST_F(IntercambioTest, KmlCoordinateTexts) {
  struct Caso {
    const char* texto;
    int respuesta, puntos;
  } casos[] = {{"1,2,3 4,5", 1, 2}, {"  1,2\n\t 3,4  ", 1, 2}, {"7", 0, 0}, {"1,2 7", 0, 1}, {"", 1, 0}};
  for (const Caso& c : casos) {
    Vector<TPuntoGrados> p;
    DString e;
    EXPECT_EQ(Lee_Coordenadas_KML(DString(c.texto), p, e), c.respuesta) << c.texto;
    EXPECT_EQ(p.Numero(), c.puntos) << c.texto;
    if (!c.respuesta) {
      EXPECT_STREQ(e.Cadena(), "Error in <coordinates> tag");
    }
  }
  Vector<TPuntoGrados> p;
  DString e;
  Lee_Coordenadas_KML(DString("1,2,3 4,5"), p, e);
  EXPECT_DOUBLE_EQ(p.Puntero(0)->altitud, 3);
  EXPECT_LT(p.Puntero(1)->altitud, kSinAltitudKML) << "no altitude";
  // The inverse of the reading: the stored red gets a full alpha in front.
  EXPECT_STREQ(Texto_Color_KML(0x0000FF).Cadena(), "ff0000ff");
  // The altitude is cut to a whole number, not rounded: 120.9 gives 120. With -9999 the altitude
  // goes, and its comma with it.
  EXPECT_STREQ(Texto_Coordenadas_KML(2.5, -41.25, 120.9).Cadena(), "2.500000000000000,-41.250000000000000,120");
  EXPECT_STREQ(Texto_Coordenadas_KML(2.5, -41.25, -9999).Cadena(), "2.500000000000000,-41.250000000000000");
}

TEST_F(IntercambioTest, GpxTimes) {
  // Year and hour are the expected values after conversion to UTC: 10:20:30-05:00 becomes
  // 15:20:30, and 10:20:30+01:30 becomes 08:50:30. Fractions of a second are dropped, so 56.75
  // gives 56. A two-digit year lands in either century: 08 is 2008, 97 is 1997.
  struct Caso {
    const char* texto;
    bool valido;
    int anyo, hora;
    float segundos;
  } casos[] = {{"2008-01-02T03:04:56.75Z", true, 2008, 3, 56},
               {"08-01-02T03:04:05Z", true, 2008, 3, 5},
               {"97-01-02T03:04:05Z", true, 1997, 3, 5},
               {"2024-03-05T10:20:30-05:00", true, 2024, 15, 30},
               {"2024-03-05T10:20:30+01:30", true, 2024, 8, 30},
               {"2024-00-05T10:20:30Z", false, 0, 0, 0},
               {"2024-03-32T10:20:30Z", false, 0, 0, 0},
               {"2024-03-05", false, 0, 0, 0},
               // Forms outside the writers' own go through the general reading.
               {"2024-3-5T7:08:09Z", true, 2024, 7, 9},
               {"2024-03-05T10:20:30.5e1Z", false, 0, 0, 0},
               {" 2024-03-05T10:20:30Z", true, 2024, 10, 30},
               {"2024-03-05T10:20Z", false, 0, 0, 0},
               {"2024-03-05T10:20:3xZ", true, 2024, 10, 3}};
  for (const Caso& c : casos) {
    TTempsUTC h;
    EXPECT_EQ(Lee_Hora_GPX(DString(c.texto), h), c.valido) << c.texto;
    // What a refused text leaves in the time is not part of the test.
    if (!c.valido) continue;
    EXPECT_EQ(h.anyo, c.anyo) << c.texto;
    EXPECT_EQ(h.hora, c.hora) << c.texto;
    EXPECT_FLOAT_EQ(h.segundos, c.segundos) << c.texto;
  }
  // The year is padded to four digits (987 gives 0987), but a longer one is not cut.
  struct Escrito {
    TTemps hora;
    const char* texto;
  } escritos[] = {{TTemps(2024, 3, 5, 4, 5, 6), "2024-03-05T04:05:06Z"},
                  {TTemps(987, 12, 31, 23, 59, 59), "0987-12-31T23:59:59Z"},
                  {TTemps(12345, 1, 1, 0, 0, 0), "12345-01-01T00:00:00Z"}};
  for (const Escrito& e : escritos) {
    DString t;
    Texto_Hora_GPX(TTempsUTC(e.hora), t);
    EXPECT_STREQ(t.Cadena(), e.texto);
  }
}

// A track's trkseg is written by the XML writer's callback, point by point,
// without items; it must give the bytes of the item tree.
TEST_F(IntercambioTest, StreamedTrackPointsGiveTheBytesOfTheTree) {
  TVolGPS t;
  Punto(t, 2.5, 41.25, 7);
  // At six decimals the first value rounds to zero from below, where the sign could differ between
  // two formatters, and the second carries into the whole degrees, to -34.
  Punto(t, -0.0000004, -33.9999996, 59);
  // Millionths exactly on a half (1/128, 3/128), next to one, and past 1e9.
  Punto(t, -0.0234375, 0.0078125, 1);
  Punto(t, 123456789.1234565, 0.12345650000000001, 2);
  Punto(t, -1e10, -0.0, 3);
  // This point and the next two cover the other combinations: neither altitude nor time, altitude
  // alone, and time alone. An optional child left out or added by only one of the writers would
  // show as a byte difference.
  t.Puntos.Inserta_Nuevo().Posicion = TPuntoCoord(179.9999995, -89.5, -9999);  // no altitude, no time
  TPuntVol& solo_altitud = t.Puntos.Inserta_Nuevo();
  solo_altitud.Posicion = TPuntoCoord(-120.123456789, 12.3456785, -12.75f);
  solo_altitud.Altitud_GPS = -12.75f;
  TPuntVol& solo_hora = t.Puntos.Inserta_Nuevo();
  solo_hora.Posicion = TPuntoCoord(10, 20, -9999);
  solo_hora.Hora = TTempsUTC(TTemps(1999, 12, 31, 23, 59, 58));
  t.Descripcion = "a & b";
  TVolGPS vacio;
  for (TVolGPS* track : {&t, &vacio}) {
    std::string escrito[2];
    // Pass 0 builds the item tree and pass 1 leaves the points to the callback.
    for (int diferido = 0; diferido < 2; ++diferido) {
      TItemXML raiz("gpx");
      raiz.tipo = 0;
      TItemXML* trk = raiz.Nuevo_Hijo("trk");
      trk->tipo = 0;
      TParamLecturaXML o;
      if (diferido) {
        track->Escribe_GPX_Diferido(*trk);
        // The options are new in each pass, so the callback set here cannot reach the tree's pass.
        o.Escribe_Hijos = TVolGPS::Escribe_Tramo_GPX;
      } else {
        track->Escribe_GPX(*trk);
      }
      TLectorXML escritor;
      const std::string nombre = "s" + std::to_string(diferido) + ".gpx";
      ASSERT_TRUE(escritor.Guarda_Fichero(o, Ruta(nombre), raiz, error)) << error.Cadena();
      escrito[diferido] = Contenido(nombre);
    }
    EXPECT_EQ(escrito[1], escrito[0]);
    // Equality alone would also hold if both ways lost the points. The track with none must still
    // write an empty trkseg.
    EXPECT_NE(escrito[0].find(track == &t ? "<trkpt" : "<trkseg></trkseg>"), std::string::npos);
  }
}

TEST_F(IntercambioTest, TracksReadTheFirstTrkAndKeepTheFilesPath) {
  const DString dos = Escribe("dos.gpx",
                              "<gpx><trk><name>Morning</name><desc>run</desc><trkseg><trkpt lat=\"1\" lon=\"2\"/>"
                              "</trkseg></trk><trk><name>Evening</name><trkseg><trkpt lat=\"3\" lon=\"4\"/>"
                              "<trkpt lat=\"3\" lon=\"4.1\"/></trkseg></trk></gpx>");
  TVolGPS t;
  // The loaded track is a copy of the file's: what this track held before goes.
  t.Piloto = "old pilot";
  t.Texto_IGC_Fuente = "A old record";
  Punto(t, 5, 6, 0);
  ASSERT_EQ(t.Lee_GPX_KML(dos, error), 1) << error.Cadena();
  // The second trk has two points, so a count of 1 shows that the first was taken and nothing was
  // joined to it, nor to the point held before.
  EXPECT_EQ(t.Puntos.Numero(), 1);
  EXPECT_DOUBLE_EQ(t.Puntos[0].Posicion.y, 1.0);
  // Here Ruta is the file's path and the trk's name goes to Nombre_Corto, whereas a track read
  // into a list has its name in Ruta.
  EXPECT_STREQ(t.Ruta.Cadena(), dos.Cadena());
  EXPECT_STREQ(t.Nombre_Corto.Cadena(), "Morning");
  EXPECT_STREQ(t.Descripcion.Cadena(), "run");
  EXPECT_STREQ(t.Piloto.Cadena(), "");
  EXPECT_STREQ(t.Texto_IGC_Fuente.Cadena(), "");
  // Also unlike the list reading, which leaves its documents unmodified.
  EXPECT_TRUE(t.Flags & FLAG_ELEM_MODIFICADO);

  struct Caso {
    const char* nombre;
    const char* contenido;
    const char* error;
  } casos[] = {{"w.gpx", "<gpx><wpt lat=\"1\" lon=\"2\"/></gpx>", "No trk sections in this file!"},
               {"z.kmz", "<kml/>", ""},
               {"bad.gpx", "<gpx><trk>", "bad.gpx: line 1: the file ends inside an element"}};
  for (const Caso& c : casos) {
    TVolGPS otro;
    DString e;
    EXPECT_EQ(otro.Lee_GPX_KML(Escribe(c.nombre, c.contenido), e), 0) << c.nombre;
    EXPECT_STREQ(e.Cadena(), c.error) << c.nombre;
  }
  // A real KML with only a gx:Track: tests/golden/shared/track (opentracks.kml).
}

TEST_F(IntercambioTest, TrackSavesByExtensionAndValidates) {
  TVolGPS t;
  for (int i = 0; i < 6; ++i) Punto(t, 2 + i * 0.001, 41 + i * 0.001, i);
  // Starts at points 2 and 4 split the six points into 0-1, 2-3 and 4-5. Point 0 needs no mark, so
  // two marks make three segments.
  t.Puntos[2].Crea_Datos_Tramo();
  t.Puntos[4].Crea_Datos_Tramo();
  t.Descripcion = "three segments";
  // The written name comes from this path, without directories or extension: "old".
  t.Ruta = "\\somewhere\\old.trk";
  ASSERT_EQ(t.Guarda_GPX_KML(Ruta("Track.GPX"), error), 1) << error.Cadena();
  const std::string gpx = Contenido("Track.GPX");
  EXPECT_NE(gpx.find("<name>old</name>"), std::string::npos);
  auto cuenta = [](const std::string& texto, const char* marca) {
    size_t n = 0;
    for (size_t p = texto.find(marca); p != std::string::npos; p = texto.find(marca, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(cuenta(gpx, "<trkseg>"), 3u) << "one trkseg per segment";
  ASSERT_EQ(t.Guarda_GPX_KML(Ruta("t.kml"), error), 1) << error.Cadena();
  EXPECT_EQ(cuenta(Contenido("t.kml"), "<LineString>"), 3u) << "one LineString per segment";
  EXPECT_EQ(cuenta(Contenido("t.kml"), "<MultiGeometry>"), 1u);
  // Both read back with the segments where they were.
  for (const char* nombre : {"Track.GPX", "t.kml"}) {
    SCOPED_TRACE(nombre);
    TVolGPS leido;
    ASSERT_EQ(leido.Lee_GPX_KML(Ruta(nombre), error), 1) << error.Cadena();
    ASSERT_EQ(leido.Puntos.Numero(), 6);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(leido.Puntos[i].Datos_Tramo != nullptr, i == 2 || i == 4) << i;
      // The tolerance matches the six decimals of the GPX coordinates. Times are compared for GPX
      // alone, as a KML LineString holds only coordinates.
      EXPECT_NEAR(leido.Puntos[i].Posicion.x, t.Puntos[i].Posicion.x, 1e-6);
      if (std::string(nombre) == "Track.GPX") {
        EXPECT_TRUE(leido.Puntos[i].Hora == t.Puntos[i].Hora);
      }
    }
  }

  EXPECT_EQ(t.Guarda_GPX_KML(Ruta("t.kmz"), error), 0);
  EXPECT_TRUE(error.Es_Vacia());
  EXPECT_FALSE(std::filesystem::exists(entorno.programa.en("t.kmz")));

  TVolGPS vacio;
  ASSERT_EQ(vacio.Guarda_GPX_KML(Ruta("vacio.kml"), error), 1);
  EXPECT_NE(Contenido("vacio.kml").find("<coordinates></coordinates>"), std::string::npos);

  // Without the tool the schema check is skipped and the test can still pass.
  if (Hay_Xmllint(kGpx11)) {
    EXPECT_TRUE(Valida_Con_Esquema(entorno.programa.en("Track.GPX"), kGpx11));
  }
  if (Hay_Xmllint(kKml22)) {
    EXPECT_TRUE(Valida_Con_Esquema(entorno.programa.en("t.kml"), kKml22));
  }
  if (Hay_Gpsbabel()) {
    for (const char* f : {"gpx", "kml"}) {
      const auto verdad = Lee_Unicsv(f, entorno.programa.en(std::string(f) == "gpx" ? "Track.GPX" : "t.kml"), "-t");
      ASSERT_EQ(verdad.size(), 6u) << f;
      for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(verdad[i].lat, t.Puntos[i].Posicion.y, 1e-6) << f;
        EXPECT_NEAR(verdad[i].lon, t.Puntos[i].Posicion.x, 1e-6) << f;
      }
    }
  }
}

TEST_F(IntercambioTest, MixedListsExportToValidFiles) {
  auto* f = new TBalizas();
  f->Ruta = "\\d\\points.wpt";
  for (int i = 0; i < 2; ++i) {
    auto* b = new TBaliza(f);
    b->Nombre_Baliza = i ? "Second & last" : "First";
    b->Posicion_Baliza = TPuntoCoord(2 + i, 41 + i, 50);
    f->Anyade(b, -1, 0);
  }
  auto* t = new TVolGPS();
  t->Ruta = "\\d\\walk.trk";
  for (int i = 0; i < 3; ++i) Punto(*t, 3 + i * 0.01, 40, i);
  auto* r = new TRuta();
  r->Ruta = "\\d\\plan.rte";
  r->Anyade_Punto(TPuntoCoord(1, 1, 0), "S");
  r->Anyade_Punto(TPuntoCoord(1.5, 1.5, 0), "E");
  // The track first: GPX wants the waypoints before routes and tracks.
  docs.Anyade(t);
  docs.Anyade(f);
  docs.Anyade(r);
  ASSERT_EQ(Exporta_GPX_KML(opciones, Ruta("mix.gpx"), docs, error), 1) << error.Cadena();
  ASSERT_EQ(Exporta_GPX_KML(opciones, Ruta("mix.kml"), docs, error), 1) << error.Cadena();
  EXPECT_EQ(Exporta_GPX_KML(opciones, Ruta("mix.kmz"), docs, error), 0);
  EXPECT_TRUE(error.Es_Vacia());
  EXPECT_NE(Contenido("mix.kml").find("<kml xmlns=\"http://www.opengis.net/kml/2.2\""), std::string::npos);

  VectorP<TElementoGPS> leidos(10, 10, true);
  ASSERT_EQ(Lee_GPX_KML(opciones, Ruta("mix.gpx"), leidos, error), 1);
  ASSERT_EQ(leidos.Numero(), 3);
  // These casts rest on the order written to the file, waypoints, route, track, and not on the
  // order of docs, where the track was added first.
  EXPECT_EQ(static_cast<TBalizas*>(leidos.Puntero(0))->Numero(), 2);
  EXPECT_EQ(static_cast<TRuta*>(leidos.Puntero(1))->Numero(), 2);
  EXPECT_EQ(static_cast<TVolGPS*>(leidos.Puntero(2))->Puntos.Numero(), 3);

  if (Hay_Xmllint(kGpx11)) {
    EXPECT_TRUE(Valida_Con_Esquema(entorno.programa.en("mix.gpx"), kGpx11));
  }
  if (Hay_Xmllint(kKml22)) {
    EXPECT_TRUE(Valida_Con_Esquema(entorno.programa.en("mix.kml"), kKml22));
  }
  if (Hay_Gpsbabel()) {
    const auto w = Lee_Unicsv("gpx", entorno.programa.en("mix.gpx"));
    ASSERT_EQ(w.size(), 2u);
    // The ampersand must be escaped in the file for another reader to give back the same name.
    EXPECT_EQ(w[1].nombre, "Second & last");
    EXPECT_NEAR(w[1].lat, 42, 1e-6);
    EXPECT_EQ(Lee_Unicsv("gpx", entorno.programa.en("mix.gpx"), "-r").size(), 2u);
    EXPECT_EQ(Lee_Unicsv("gpx", entorno.programa.en("mix.gpx"), "-t").size(), 3u);
  }
}

}  // namespace

// Longitude 180 (read from a GPX or IGC file) is written as -180, the
// schema's range being -180 <= lon < 180: waypoints, route and track points
// and the bounds.
TEST_F(IntercambioTest, Longitude180WrittenAsTheSchemaAllows) {
  const DString fuente(plat::system_path(std::string(LURMA_TEST_DATA) + "/../golden/exchange/antimeridiano.gpx").c_str());
  ASSERT_EQ(Lee_GPX_KML(opciones, fuente, docs, error), 1) << error.Cadena();
  ASSERT_EQ(Exporta_GPX_KML(opciones, Ruta("antimeridiano.gpx"), docs, error), 1) << error.Cadena();
  TVolGPS t;
  // The first fix is at 179°59.999' E and must stay positive. Only the second, at exactly
  // 180°00.000' E, has to change sign.
  ASSERT_TRUE(t.Lee_IGC_Texto("AXXX\r\nHFDTE150324\r\nB1000001630000S17959999EA0010000120\r\n"
                              "B1000041630060S18000000EA0010500125\r\n",
                              error));
  ASSERT_EQ(t.Guarda_GPX_KML(Ruta("igc.gpx"), error), 1) << error.Cadena();
  auto cuenta = [](const std::string& texto, const std::string& marca) {
    size_t n = 0;
    for (size_t p = texto.find(marca); p != std::string::npos; p = texto.find(marca, p + 1)) ++n;
    return n;
  };
  const struct Caso {
    const char* fichero;
    size_t menos_180;
  } casos[] = {{"antimeridiano.gpx", 5}, {"igc.gpx", 2}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    const std::string gpx = Contenido(c.fichero);
    // The quote in the mark ties it to the start of the value, so -180 does not match.
    EXPECT_EQ(cuenta(gpx, "\"180.0"), 0u) << gpx;
    // EAST, WEST, B and two track points (a list's export has no bounds);
    // the IGC's second fix and the track's bounds.
    EXPECT_EQ(cuenta(gpx, "lon=\"-180.000000\""), c.menos_180) << gpx;
    if (Hay_Xmllint(kGpx11)) {
      EXPECT_TRUE(Valida_Con_Esquema(entorno.programa.en(c.fichero), kGpx11));
    }
  }
}
