#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../graphics/vista_memoria.h"
#include "app/documento/Arranque_Documento.h"
#include "app/documento/Servicios_Documento.h"
#include "app/documento/Tipos_Fichero.h"
#include "app/documento_prueba.h"
#include "app/entorno_app.h"
#include "app/movil/Servicios_Navegacion.h"
#include "app/movil/TThreadPitidos.h"
#include "app/movil/TThreadTiempoReal.h"
#include "app/navegacion_prueba.h"
#include "elements/Campos_Vuelo.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/TRectCoord.h"
#include "gps/TListaProtocolos.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"
#include "platform/dialogs/ui.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

const TZonaUTM kZona(31, 'T');

TPuntoCoord Punto(double este, double norte) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(este, norte, kZona, 0));
  return c;
}

class ArranqueTest : public EntornoApp {
 protected:
  void SetUp() override {
    EntornoApp::SetUp();
    Instala_Piezas_Documento();
    plat::headless_ui().clear();
  }
  void TearDown() override {
    Quita_Piezas_Documento();
    EntornoApp::TearDown();
  }
  DString Nombre(const TVolGPS& t, int i) {
    return t.Puntos[i].Datos_Tramo ? t.Puntos[i].Datos_Tramo->Nombre : DString("<none>");
  }
  DocumentoPrueba doc;
};

TEST_F(ArranqueTest, RoutesOpenAsRouteFilesWithTheirLegTexts) {
  TRuta escrita;
  escrita.Anyade_Punto(Punto(500000, 4500000), "A");
  escrita.Anyade_Punto(Punto(500000, 4501000), "B");
  const DString ruta(entorno.programa.sistema("vuelta.rte").c_str());
  DString error;
  ASSERT_EQ(escrita.Guarda_Como(ruta, error, nullptr), 1) << error.Cadena();

  TRuta* r = dynamic_cast<TRuta*>(doc.Abre_Ruta(ruta));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->Numero(), 2);
  EXPECT_EQ(r->Padre, &doc.Rutas);
  DString con_tramo, esperado;
  r->Nombre(con_tramo, -1);  // leg 0 with its text
  Escribe_Texto_Tramo(r->Balizas[0].Posicion_Baliza, r->Balizas[1].Posicion_Baliza, esperado);
  EXPECT_STREQ(con_tramo.Cadena(), (std::string("vuelta.rte\r\n") + esperado.Cadena()).c_str());
  EXPECT_FALSE(esperado.Es_Vacia());
}

// The route class's leg paths and path drive the route-to-track rules.
TEST_F(ArranqueTest, RouteLegPathsAndPathReachTheTrack) {
  TRuta r;
  r.Ruta = "\\ida.rte";
  r.Anyade_Punto(Punto(500000, 4500000), "A");
  r.Anyade_Punto(Punto(500000, 4502000), "B");
  auto* tramo = new TPolilineaCoords(&r);
  tramo->Anyade_Punto(Punto(500000, 4501000));
  r.Pon_Tramo(tramo, 0);
  TVolGPS track;
  doc.Ruta_a_Track(r, track);
  ASSERT_EQ(track.Puntos.Numero(), 3);
  EXPECT_STREQ(Nombre(track, 0).Cadena(), "A");
  EXPECT_STREQ(Nombre(track, 1).Cadena(), "<none>");
  EXPECT_STREQ(Nombre(track, 2).Cadena(), "B");
  EXPECT_STREQ(track.Ruta.Cadena(), "\\ida.trk");

  TRuta sin_tramos;
  sin_tramos.Anyade_Punto(Punto(500000, 4500000), "A");
  sin_tramos.Camino();  // an empty path is no path: the points count
  TVolGPS t1;
  doc.Ruta_a_Track(sin_tramos, t1);
  ASSERT_EQ(t1.Puntos.Numero(), 1);
  EXPECT_STREQ(Nombre(t1, 0).Cadena(), "A");
  for (int k = 0; k < 3; ++k) sin_tramos.Camino().Anyade_Punto(Punto(500000 + k * 0.1, 4500000));
  TVolGPS t2;
  doc.Ruta_a_Track(sin_tramos, t2);
  ASSERT_EQ(t2.Puntos.Numero(), 3);
  EXPECT_EQ(t2.Puntos[2].Hora.Segundos_Desde_1970(), TTempsUTC(TTemps(1962, 3, 23, 23, 11, 23)).Segundos_Desde_1970());
}

TEST_F(ArranqueTest, ATrackBecomesARouteOfTheList) {
  TVolGPS vacio;
  EXPECT_EQ(doc.Track_a_Ruta(vacio), nullptr);
  EXPECT_EQ(doc.Rutas.Rutas.Numero(), 0);

  TVolGPS track;
  TTempsUTC hora = TTemps(2024, 5, 1, 10, 0, 0);
  for (int k = 0; k < 5; ++k) {
    auto* p = new TPuntVol();
    p->Posicion = Punto(500000 + (k % 2) * 800.0, 4500000 + k * 1000.0);
    p->Hora = hora;
    hora += 60.0;
    track.Anyade_Punto(p);
  }
  TRuta* r = dynamic_cast<TRuta*>(doc.Track_a_Ruta(track));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Modificado());
  EXPECT_EQ(doc.Busca_Ruta(r), r);
  ASSERT_GE(r->Numero(), 2);
  EXPECT_STREQ(r->Balizas[0].Nombre_Baliza.Cadena(), "Start");
  EXPECT_STREQ(r->Balizas[r->Numero() - 1].Nombre_Baliza.Cadena(), "End");
  EXPECT_EQ(track.Puntos.Numero(), 5);  // the track is not changed
}

// A grid with its header, samples and projection (7 x 5 cells of 90 m; the
// sample of cell (3, 2) is 1011 m) opens into the DEM list and answers altitudes.
TEST_F(ArranqueTest, ElevationGridsOpenIntoTheDemList) {
  const DString ruta((std::string(LURMA_TEST_DATA) + "/terrain/oracle/gdal_i16.hdr").c_str());
  TRelieve* r = doc.Abre_Relieve(ruta, nullptr, true, DString("/nothread"));
  ASSERT_NE(r, nullptr) << (plat::headless_ui().message_boxes().empty() ? "" : "message shown");
  EXPECT_EQ(doc.Abre_Relieve(ruta, nullptr, true, DString("/nothread")), r);
  EXPECT_EQ(doc.Relieves.Num_Relieves(), 1);
  TPuntoCoord celda;
  ASSERT_NE(r->Dem, nullptr);
  ASSERT_TRUE(r->Dem->Celda_a_Coord(3, 2, celda));
  EXPECT_EQ(doc.Relieve_En_Punto(celda), r);
  EXPECT_NEAR(doc.Retorna_Altura(celda, -9999), 1011, 1e-3);
  const TPuntoCoord lejos(10.0, 10.0, 0);
  EXPECT_EQ(doc.Relieve_En_Punto(lejos), nullptr);
  EXPECT_EQ(doc.Retorna_Altura(lejos, -9999), -9999);
  TRectCoord rect;
  doc.Retorna_Rectangulo(rect, false);
  EXPECT_TRUE(rect.Contiene(celda));

  const DString falta((std::string(LURMA_TEST_DATA) + "/terrain/oracle/no_such.hdr").c_str());
  EXPECT_EQ(doc.Abre_Relieve(falta, nullptr, true, DString("/nothread")), nullptr);
  EXPECT_EQ(doc.Relieves.Num_Relieves(), 1);
  EXPECT_EQ(plat::headless_ui().message_boxes().size(), 1u);
}

// With DEMs not shown as maps and the grid drawing on (its default), the
// document draws the DEM list itself: an opened DEM shows its altitude
// colours over the view it fills, and with the grid drawing off only the
// map background is left.
TEST_F(ArranqueTest, DemsDrawnAsAGridShowTheirAltitudeColours) {
  config.Mapa_Dems_as_Maps.Asigna(false);
  config.Mapa_Pintar_mapas_halftone.Asigna(false);
  const DString ruta((std::string(LURMA_TEST_DATA) + "/journeys/relief.hdr").c_str());
  ASSERT_NE(doc.Abre_Relieve(ruta, nullptr, true, DString("/nothread")), nullptr);
  // 64 x 48 cells of 90 m from (431045, 4581955): a view of 2 km around its centre.
  VistaMemoria vista(100, 100, kZona);
  vista.Centra(vista.Punto_UTM(431045 + 32 * 90, 4581955 - 24 * 90), 20.0);
  for (bool rejilla : {true, false}) {
    SCOPED_TRACE(rejilla);
    config.DEM_Pintar_Grid_Todo__DEM.Asigna(rejilla);
    vista.Borra(TColorIG::Blanco());
    doc.Pinta_Documento(&vista, false);
    int coloreados = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const plat::ColorRef c = vista.ventana.pixel(x, y);
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        coloreados += (r != g || g != b) && !(r > 240 && g > 240 && b > 240);
      }
    if (rejilla)
      EXPECT_GT(coloreados, 9000);
    else
      EXPECT_EQ(coloreados, 0);
  }
}

// The terrain profile that the moving objects look ahead on is the latest
// document's: across its DEM, samples every 240 m (a UTM grid: metres)
// within the DEM's altitudes; with that document gone, none is made.
TEST_F(ArranqueTest, TheProfileAheadIsTheDocumentsDems) {
  const DString ruta((std::string(LURMA_TEST_DATA) + "/journeys/relief.hdr").c_str());
  // West to east along the middle row of the 64 x 48 cells of 90 m.
  const TPuntoCoord desde = Punto(431045 + 2 * 90, 4581955 - 24 * 90);
  const TPuntoCoord hasta = Punto(431045 + 62 * 90, 4581955 - 24 * 90);
  {
    DocumentoPrueba otro;
    TRelieve* r = otro.Abre_Relieve(ruta, nullptr, true, DString("/nothread"));
    ASSERT_NE(r, nullptr);
    double minimo = 0, maximo = 0;
    r->Max_Min(minimo, maximo);
    ASSERT_LT(minimo, maximo);
    VectorP<TPuntoCoord> puntos(0, 64, true);
    ASSERT_TRUE(Perfil_Terreno(desde, hasta, puntos, 240));
    EXPECT_GE(puntos.Numero(), 20);
    for (int i = 0; i < puntos.Numero(); ++i) {
      EXPECT_GE(puntos[i].altitud, minimo - 1) << i;
      EXPECT_LE(puntos[i].altitud, maximo + 1) << i;
    }
  }
  VectorP<TPuntoCoord> puntos(0, 64, true);
  EXPECT_FALSE(Perfil_Terreno(desde, hasta, puntos, 240));
  EXPECT_EQ(puntos.Numero(), 0);
}

// A moving object flying north at 800 m over a Lat/Lon DEM of the document
// (0.001 degree cells rising 10 m a cell northwards, 100 m at its start):
// the profile it looks ahead on has a sample about every 240 m of the 12 km
// with the grid's heights, and the clearance warns where the slope meets
// the level flight: below 300 m clearance at about 4 km, ground contact at
// about 7 km (the field the user sees).
TEST_F(ArranqueTest, TheProfileAheadOverADegreeDemWarnsOfTheSlope) {
  config.TiempoReal_GravarTrack_MovingMap.Asigna(false);
  constexpr int kFilas = 141, kColumnas = 21;  // 45.13 .. 44.99 N, 4.99 .. 5.01 E
  const std::string base = entorno.programa.en("ladera");
  {
    std::ofstream(base + ".hdr") << "BYTEORDER I\nLAYOUT BIL\nNROWS " << kFilas << "\nNCOLS " << kColumnas
                                 << "\nNBANDS 1\nNBITS 16\nPIXELTYPE SIGNEDINT\nULXMAP 4.99\nULYMAP 45.13\n"
                                    "XDIM 0.001\nYDIM 0.001\nNODATA -9999\n";
    std::ofstream(base + ".prj") << "Projection GEOGRAPHIC\nDatum WGS84\nUnits DD\n";
    std::ofstream bil(base + ".bil", std::ios::binary);
    for (int f = 0; f < kFilas; ++f)
      for (int c = 0; c < kColumnas; ++c) {
        const int h = 10 * (kFilas - 1 - f);
        bil.put(static_cast<char>(h & 0xFF)).put(static_cast<char>(h >> 8));
      }
  }
  // The grid's height at a latitude: 10 m a cell from 0 at 44.99 N.
  auto altura = [](double latitud) { return 10000 * (latitud - 44.99); };
  const TRelieve* r = doc.Abre_Relieve(DString(entorno.programa.sistema("ladera.hdr").c_str()), nullptr, true, DString("/nothread"));
  const auto avisos = plat::headless_ui().message_boxes();
  ASSERT_NE(r, nullptr) << (avisos.empty() ? std::string() : std::string(avisos[0].text.begin(), avisos[0].text.end()));

  plat::FakeClock reloj{kInicio};
  plat::ScopedClock reloj_activo{reloj};
  TDatosMovilMovingMap& m = *doc.Flota.Movil_Propio();
  Vuelo vuelo{m, reloj};
  m.Colision_Pedida = true;
  vuelo.Recta(-200, 0, 20, 0, 800);
  m.Actualiza_Perfil_Delante();
  ASSERT_TRUE(m.Ruta_Perfil);
  // Without a leg path (2 samples or fewer) the profile has nothing to check.
  const TPolilineaCoords* perfil = m.Ruta_Perfil->Tramo(0);
  EXPECT_NE(perfil, nullptr);
  const int muestras = perfil ? perfil->Num_Puntos() : 0;
  EXPECT_GE(muestras, 48);
  EXPECT_LE(muestras, 51);
  for (int i = 0; i < muestras; ++i) {
    const TPuntoCoord& p = perfil->Puntos[i];
    if (i > 0) {
      EXPECT_NEAR(perfil->Puntos[i - 1].Distancia(p, 1), 240, 6) << i;
    }
    // The sample of the cell the point falls in: up to one cell above the slope.
    EXPECT_NEAR(p.altitud, altura(p.y) + 5, 5.5) << i;
  }
  // The check after 10 s and one more fix, 20 m further.
  reloj.advance_ms(11000);
  vuelo.t += 11;
  vuelo.Fix(20, 0, 800, 20);
  double planeo = 0, bajo = 0, aviso = 0;
  EXPECT_TRUE(m.Retorna_Colision(planeo, bajo, aviso));
  EXPECT_EQ(planeo, 100);  // level flight
  EXPECT_NEAR(bajo, 4000, 300);
  TValCampo v;
  m.Retorna_Val_Campo_Global(CAMPOVOL_Distancia_Contacto_Suelo, v, 1, 0);
  EXPECT_NEAR(v.valor, 7000, 300);
  EXPECT_NEAR(aviso, v.valor, 1e-9);
}

// Files of other programs, when present, go through the document into its
// lists as the readers take them.
TEST_F(ArranqueTest, RealFilesLoadIntoTheDocumentsLists) {
  const std::string carpeta = std::string(LURMA_SHARED_FIXTURES) + "/gpsbabel/";
  if (!std::filesystem::exists(carpeta)) GTEST_SKIP() << "no shared fixtures";
  entorno.pon_registro("Balizas", "Multiples_WaypointFiles", "1");
  const auto ruta = [&](const char* nombre) { return DString((carpeta + nombre).c_str()); };
  const auto existe = [&](const char* nombre) { return std::filesystem::exists(carpeta + nombre); };

  struct Balizas {
    const char* fichero;
    int numero;
    const char* primera;
    const char* ultima;
  } balizas[] = {{"ozi.wpt", 9, "GCEBB", "GC317D"}, {"basecamp.gpx", 2, "Hwy 119", "Hwy 72"}};
  int ficheros = 0;
  for (const Balizas& c : balizas) {
    if (!existe(c.fichero)) continue;
    auto* f = new TBalizas();
    ASSERT_TRUE(Servicios_Documento().Carga_Elemento(f, ruta(c.fichero), -1, false, DString(), true, nullptr))
        << c.fichero;
    ASSERT_TRUE(doc.Anyade_Balizas(f)) << c.fichero;
    ++ficheros;
    TBalizas& en_lista = doc.Ficheros_Balizas.Ficheros[doc.Ficheros_Balizas.Ficheros.Numero() - 1];
    EXPECT_EQ(&en_lista, f);
    EXPECT_EQ(f->Numero(), c.numero) << c.fichero;
    if (f->Numero() == 0) continue;
    EXPECT_STREQ(f->Baliza(0)->Nombre_Baliza.Cadena(), c.primera) << c.fichero;
    EXPECT_STREQ(f->Baliza(f->Numero() - 1)->Nombre_Baliza.Cadena(), c.ultima) << c.fichero;
  }
  EXPECT_EQ(doc.Ficheros_Balizas.Ficheros.Numero(), ficheros);

  struct Tracks {
    const char* fichero;
    int puntos;
    const char* descripcion;  // null: not checked
  } tracks[] = {{"20070813_short.plt", 44, "V\xC3\xA9zelay / Cuncy-l\xC3\xA8s-Varzy"}, {"92GV66G1.igc", 724, nullptr},
                {"basecamp.gpx", 2, nullptr}};
  int leidos = 0;
  for (const Tracks& c : tracks) {
    if (!existe(c.fichero)) continue;
    TVolGPS* t = doc.Busca_o_Crea_Track(ruta(c.fichero));
    ASSERT_NE(t, nullptr) << c.fichero;
    ++leidos;
    EXPECT_EQ(t->Puntos.Numero(), c.puntos) << c.fichero;
    if (c.descripcion) {
      EXPECT_STREQ(t->Descripcion.Cadena(), c.descripcion) << c.fichero;
    }
    EXPECT_EQ(doc.Busca_o_Crea_Track(ruta(c.fichero)), t) << c.fichero;
  }
  EXPECT_EQ(doc.Vuelos.Tracks.Numero(), leidos);

  if (existe("ozi.rte")) {
    EXPECT_EQ(doc.Abre_Ruta(ruta("ozi.rte")), nullptr);
    EXPECT_EQ(doc.Rutas.Rutas.Numero(), 0);
    const auto cajas = plat::headless_ui().message_boxes();
    ASSERT_EQ(cajas.size(), 1u);
    EXPECT_EQ(cajas[0].text, u"Pocket version does not read ozi routes");
  }
}

// Fields 603 and 604 show what the last identification on port profile 0
// left in the device catalogue.
TEST_F(ArranqueTest, DeviceTextsComeFromTheLastIdentification) {
  TProtocoloNMEA protocolo;
  protocolo.Texto_Dispositivo1 = "model 7";
  protocolo.Texto_Dispositivo2 = "firmware 2.1";
  Lista_Protocolos.Guarda_Textos_Dispositivo(0, protocolo);
  TValCampo v;
  doc.Retorna_Val_Campo_Global(603, v);
  EXPECT_STREQ(v.texto.Cadena(), "model 7");
  doc.Retorna_Val_Campo_Global(604, v);
  EXPECT_STREQ(v.texto.Cadena(), "firmware 2.1");
  Lista_Protocolos.Guarda_Textos_Dispositivo(0, TProtocoloNMEA());
}

// The fleet's channels read through the real-time reader thread and the
// moving objects' announcements go to the one sound thread.
TEST_F(ArranqueTest, ReaderAndSoundPlayerAreInstalled) {
  std::unique_ptr<TLectorTiempoReal> lector(Crea_Lector(0, &doc.Flota));
  EXPECT_NE(dynamic_cast<TThreadTiempoReal*>(lector.get()), nullptr);
  EXPECT_EQ(Reproductor_Sonidos(), &Pitidos());
  Quita_Piezas_Documento();
  EXPECT_EQ(Crea_Lector(0, &doc.Flota), nullptr);
  EXPECT_EQ(Reproductor_Sonidos(), nullptr);
  Instala_Piezas_Documento();
}

}  // namespace
