/*
 * Exercises the calls from the host into plug-ins, using one test plug-in that answers by its
 * arguments or file name and another that throws. Raster work starts with Abre_Raster, which
 * writes the plug-in's index into a handle; zone, geocoding and route calls then follow that index
 * until Cierra_Raster sets it to -1. Calibration, elevation, track and waypoint calls pick the
 * plug-in by file extension, and downloads pick it by library name. The picture loader, the error
 * handler and the job runner are hooks outside the plug-in list, so a test that installs one has
 * to take it out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/Reporta_Error.h"
#include "graphics/TDibIG.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "plugins/host/TLecturaPuntosPlugIn.h"
#include "plugins/host/TParamRasterPlugIn.h"
#include "plugins/host/entorno_plugins.h"

namespace {

namespace fs = std::filesystem;

// Adapts TDibIG::Lee_BMP to the signature of the picture loader hook. Zone files used in these
// tests must therefore hold BMP data, and the unnamed last argument has no effect here.
int Lee_Como_BMP(TDibIG& dib, const DString& ruta, DString& error, TMonitorProc* monitor, bool) {
  return dib.Lee_BMP(ruta, error, monitor);
}

// The good plug-in (index 0) and the throwing one (index 1), with BMP files
// as the picture loader.
class LlamadasPlugIns : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second name ends up in the library's file name, so "K_Lanza" is addressed later as
    // LurmaPlugIn_K_Lanza.so. Tests compare against index 0 for this plug-in and 1 for the
    // throwing one, so the names have to keep that loading order.
    e.Copia("bueno", "B_Bueno");
    e.Copia("lanza", "K_Lanza");
    // Carga answers with the error text, empty on success. A failed ASSERT here makes gtest skip
    // the test body but still run TearDown.
    ASSERT_STREQ(e.Carga().Cadena(), "");
    ASSERT_EQ(e.lista.Numero(), 2);
    Pon_Lector_Imagenes(Lee_Como_BMP);
    // The map holds plain text instead of a picture; ZoneFiles reads it back to prove that the
    // user's file was left as it was.
    e.entorno.programa.escribe("mapas/mapa.png", "the user's map");
    mapa = DString(e.entorno.programa.sistema("mapas/mapa.png").c_str());
  }
  // The loader would otherwise stay installed for later tests, and the last test here expects that
  // none is present.
  void TearDown() override { Pon_Lector_Imagenes(nullptr); }

  // Opens the map with the good plug-in and hands out the filled handle by value. It uses EXPECT
  // because the fatal ASSERT macros of gtest only compile in functions returning void.
  TDatosRasterPlugIn Abierto() {
    TDatosRasterPlugIn h{};
    h.tamanyo = sizeof h;
    h.indice_plugin = -1;
    TParamRasterPlugIn o;
    DString error;
    EXPECT_EQ(e.lista.Abre_Raster(mapa, h, o, error, 0), 1);
    return h;
  }

  // A zone call with the mode chosen by the left edge.
  struct Zona {
    bool resultado;
    int32_t ancho, alto;
    double escala;
    DString error;
    bool movido;
  };
  Zona Pide(TDatosRasterPlugIn& h, int modo, DString* destino = nullptr, TMonitorProc* monitor = nullptr) {
    // Width and height go in as 16 and come back as the size answered. The scale, the error and
    // movido start with values no test expects back, so a result such as "" or false shows that
    // AbreZona wrote it.
    Zona z{false, 16, 16, -7.0, DString("old"), true};
    z.resultado = e.lista.AbreZona(h, modo, 0, 16, 16, z.ancho, z.alto, dib, false, monitor, z.error, z.escala,
                                   destino, z.movido);
    return z;
  }

  EntornoPlugIns e;
  DString mapa;
  TDibIG dib;
};

TEST_F(LlamadasPlugIns, RasterOpenFindsThePlugInAndKeepsItsTextsAndOptions) {
  TDatosRasterPlugIn h{};
  h.tamanyo = sizeof h;
  h.indice_plugin = -1;
  TParamRasterPlugIn o;
  DString error;
  // The good plug-in reads .cal files as calibrations, not as rasters, so opening one finds no
  // plug-in and leaves the index at -1.
  EXPECT_EQ(e.lista.Abre_Raster(DString("\\m\\a.cal"), h, o, error, 0), 0);
  EXPECT_STREQ(error.Cadena(), "There is No plugIn for this extension");
  EXPECT_EQ(h.indice_plugin, -1);

  e.entorno.programa.escribe("mapas/avisa.png", "x");
  error = "";
  // A text in error does not mean failure: the return value decides, and a successful open may
  // carry a warning. The 77 passed last must turn up in h.palabra.
  EXPECT_EQ(e.lista.Abre_Raster(DString(e.entorno.programa.sistema("mapas/avisa.png").c_str()), h, o, error, 77), 1);
  EXPECT_STREQ(error.Cadena(), "opened with a warning");
  EXPECT_EQ(h.indice_plugin, 0);
  EXPECT_EQ(h.ancho, 1000);
  EXPECT_EQ(h.alto, 800);
  EXPECT_EQ(h.bits_pixel, 24);
  EXPECT_EQ(h.palabra, 77);
  // The pointer in the handle is null once the call is over; the options the plug-in asked for
  // have been read into o by then.
  EXPECT_EQ(h.opciones, nullptr);
  EXPECT_TRUE(o.Cache);
  EXPECT_EQ(o.Cache_Dx, 256);
  EXPECT_EQ(o.Cache_Dy, 256);
  // The download function answers 0 without a hook, else the hook's answer.
  EXPECT_EQ(h.descarga(&h, 3, 4), 0);
  // Weighting the arguments shows that both arrive and in the right order: 3 * 10 + 4 = 34,
  // whereas swapped ones would give 43.
  e.lista.Gancho_Descarga = [](intptr_t a, intptr_t b) -> intptr_t { return a * 10 + b; };
  EXPECT_EQ(h.descarga(&h, 3, 4), 34);

  error = "";
  EXPECT_EQ(e.lista.Abre_Raster(DString("\\m\\falla.png"), h, o, error, 0), 0);
  EXPECT_STREQ(error.Cadena(), "cannot open the test raster");

  e.lista.Cierra_Raster(h);
  EXPECT_EQ(h.indice_plugin, -1);
}

TEST_F(LlamadasPlugIns, ZoneAnswers) {
  TDatosRasterPlugIn h = Abierto();
  Zona z = Pide(h, 0);
  EXPECT_TRUE(z.resultado);
  EXPECT_EQ(z.ancho, 4);
  EXPECT_EQ(z.alto, 3);
  EXPECT_DOUBLE_EQ(z.escala, 1.5);
  EXPECT_STREQ(z.error.Cadena(), "");
  EXPECT_FALSE(z.movido);
  EXPECT_EQ(dib.Retorna_Ancho(), 4);
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), 24);
  // (3, 2) is the last column and last row of the 4 by 3 picture, so the whole size is in use.
  EXPECT_EQ(dib.Retorna_Color(3, 2), TColorIG(255, 0, 0));

  // 2: an empty zone, painted light grey by the host; a success.
  z = Pide(h, 2);
  EXPECT_TRUE(z.resultado);
  EXPECT_EQ(z.ancho, 10);
  EXPECT_EQ(z.alto, 10);
  EXPECT_EQ(dib.Retorna_Ancho(), 10);
  EXPECT_EQ(dib.Retorna_Alto(), 10);
  EXPECT_EQ(dib.Retorna_Color(5, 5), TColorIG::Gris_Claro());

  // 3: a failure that still writes the scale.
  z = Pide(h, 3);
  EXPECT_FALSE(z.resultado);
  EXPECT_DOUBLE_EQ(z.escala, 2.5);

  // 0 with the plug-in's text.
  z = Pide(h, 7);
  EXPECT_FALSE(z.resultado);
  EXPECT_STREQ(z.error.Cadena(), "zone failed");

  // Sizes the host does not create: 3 bits per pixel, 300 palette colours.
  for (int modo : {8, 9}) {
    z = Pide(h, modo);
    EXPECT_FALSE(z.resultado) << modo;
    // Pide passes "old" in, so the empty text means the host clears the error even when it has no
    // message to give.
    EXPECT_STREQ(z.error.Cadena(), "") << modo;
  }

  // A handle that names no plug-in.
  TDatosRasterPlugIn cerrado = h;
  // Only two plug-ins are loaded, so index 5 is out of range; the call has to fail and still reset
  // movido from the true set in Pide.
  cerrado.indice_plugin = 5;
  z = Pide(cerrado, 0);
  EXPECT_FALSE(z.resultado);
  EXPECT_FALSE(z.movido);
}

TEST_F(LlamadasPlugIns, ProgressReachesTheCallersMonitor) {
  TDatosRasterPlugIn h = Abierto();
  TMonitorProc monitor;
  EXPECT_TRUE(Pide(h, 11, nullptr, &monitor).resultado);
  // Mode 11 reports 4 steps out of 10, and both numbers stay readable in the monitor after the
  // call.
  EXPECT_EQ(monitor.Total(), 10);
  EXPECT_EQ(monitor.Hechos(), 4);
  // A cancel up the monitor's parents stops the plug-in.
  TMonitorProcHijo hijo(&monitor, 5);
  monitor.Cancela();
  EXPECT_FALSE(Pide(h, 11, nullptr, &hijo).resultado);
  // Without a monitor nothing is cancelled.
  EXPECT_TRUE(Pide(h, 11).resultado);
}

TEST_F(LlamadasPlugIns, ZoneFiles) {
  TDatosRasterPlugIn h = Abierto();
  // An HTML page instead of a picture: its text in the error, the file deleted.
  Zona z = Pide(h, 4);
  EXPECT_FALSE(z.resultado);
  // The excerpt stops in mid-sentence after 40 characters, counting the trailing space, which
  // belongs to the expected text.
  EXPECT_STREQ(z.error.Cadena(), "html error: Service unavailable: the tile server is ");
  EXPECT_FALSE(e.temporal.existe("zona.png"));

  // A picture in the temporary folder, moved to the target with its
  // extension, in top-down rows as asked.
  fs::copy_file(std::string(LURMA_TEST_DATA) + "/graphics/bits24.bmp", e.temporal.en("zona.bmp"));
  CarpetaTemporal cache;
  // The target is input and output at once: the host keeps folder and base name but replaces the
  // extension with that of the loaded file, so celda.tmp comes back as celda.bmp. Callers must use
  // the returned name.
  DString destino(cache.sistema("celda.tmp").c_str());
  z = Pide(h, 6, &destino);
  EXPECT_TRUE(z.resultado) << z.error.Cadena();
  EXPECT_TRUE(z.movido);
  EXPECT_STREQ(destino.Cadena(), cache.sistema("celda.bmp").c_str());
  EXPECT_TRUE(cache.existe("celda.bmp"));
  EXPECT_FALSE(e.temporal.existe("zona.bmp"));
  // A negative height marks top-down rows, as in Windows bitmap headers.
  EXPECT_LT(dib.Retorna_Alto(), 0);

  // Without a target the loaded file is deleted.
  fs::copy_file(std::string(LURMA_TEST_DATA) + "/graphics/bits24.bmp", e.temporal.en("zona.bmp"));
  // The picture had to be copied again because the call before moved it out of the temporary
  // folder.
  z = Pide(h, 6);
  EXPECT_TRUE(z.resultado);
  EXPECT_FALSE(z.movido);
  EXPECT_FALSE(e.temporal.existe("zona.bmp"));

  // A plug-in naming a file outside its temporary folder (here the map
  // itself) gets it neither moved nor deleted.
  DString otro(cache.sistema("otra.tmp").c_str());
  z = Pide(h, 5, &otro);
  EXPECT_FALSE(z.resultado);
  EXPECT_FALSE(z.movido);
  // Comparing the contents, and not just asking whether the file exists, also catches a map that
  // was overwritten.
  EXPECT_EQ(e.entorno.programa.lee("mapas/mapa.png"), "the user's map");

  // A name that fills the record without a terminator is read as 512 characters.
  z = Pide(h, 10);
  EXPECT_FALSE(z.resultado);
  // Searching for the run of 512 letters leaves the wording around the name free to change.
  EXPECT_NE(std::string(z.error.Cadena()).find(std::string(512, 'a')), std::string::npos) << z.error.Cadena();
}

TEST_F(LlamadasPlugIns, GeocodingAndRoutes) {
  TDatosRasterPlugIn h = Abierto();
  DString calle("untouched");
  // The first coordinate picks the plug-in's answer: 5 finds a street, 0 refuses with a text, and
  // -1 fills the buffer without a terminator.
  EXPECT_TRUE(e.lista.Coords_a_Geocode(h, 5, 40, 0, 0, calle));
  EXPECT_STREQ(calle.Cadena(), "Calle Mayor 1");
  // The location field is null again after the call, so the handle keeps no pointer to the answer
  // buffer.
  EXPECT_EQ(h.localizacion, nullptr);
  EXPECT_FALSE(e.lista.Coords_a_Geocode(h, 0, 40, 0, 0, calle));
  // The call has no error argument, so a refusal travels in the result text, with "Err1 " in front
  // of the plug-in's words. An exception gives "Err2 " instead.
  EXPECT_STREQ(calle.Cadena(), "Err1 no address here");
  // An answer without terminator is cut at the buffer size.
  EXPECT_TRUE(e.lista.Coords_a_Geocode(h, -1, 40, 0, 0, calle));
  EXPECT_EQ(std::string(calle.Cadena()), std::string(1000, 'x'));

  DString ruta("untouched");
  EXPECT_EQ(e.lista.CalculaRuta(h, 1, 2, 3, 4, ruta), 5);
  EXPECT_STREQ(ruta.Cadena(), "route text");
  ruta = "untouched";
  // A route answer of 0 leaves the caller's text alone, unlike a geocoding refusal, which
  // overwrites it.
  EXPECT_EQ(e.lista.CalculaRuta(h, -1, 2, 3, 4, ruta), 0);
  EXPECT_STREQ(ruta.Cadena(), "untouched");
  EXPECT_EQ(e.lista.Consulta_Raster(h, 1, 2), 0);

  // After closing, the handle names no plug-in: both calls fail, and the street text stays as it
  // was instead of receiving an "Err1" message.
  e.lista.Cierra_Raster(h);
  calle = "untouched";
  EXPECT_FALSE(e.lista.Coords_a_Geocode(h, 5, 40, 0, 0, calle));
  EXPECT_STREQ(calle.Cadena(), "untouched");
  EXPECT_EQ(e.lista.CalculaRuta(h, 1, 2, 3, 4, ruta), 0);
}

TEST_F(LlamadasPlugIns, CalibrationAlsoThroughARasterPlugIn) {
  DString texto, error;
  // A .png is a raster type, yet its plug-in is also asked for the calibration.
  EXPECT_TRUE(e.lista.Lee_Calibracion(DString("\\m\\foto.png"), texto, error));
  EXPECT_STREQ(texto.Cadena(), "LurmaGPS MAP File\r\n");
  EXPECT_STREQ(error.Cadena(), "");
  EXPECT_TRUE(e.lista.Lee_Calibracion(DString("\\m\\a.cal"), texto, error));
  texto = "before";
  // When the plug-in fails without a text of its own, the host names the function that failed. The
  // caller's text keeps its earlier contents, so it must not be taken for a result.
  EXPECT_FALSE(e.lista.Lee_Calibracion(DString("\\m\\falla.cal"), texto, error));
  EXPECT_STREQ(error.Cadena(), "Error in LurmaPlugIn_Lee_Calibracion");
  EXPECT_STREQ(texto.Cadena(), "before");
  EXPECT_FALSE(e.lista.Lee_Calibracion(DString("\\m\\a.xyz"), texto, error));
  EXPECT_STREQ(error.Cadena(), "There is No plugIn for this extension");
}

TEST_F(LlamadasPlugIns, ElevationModelBlocksBelongToTheCallerOnlyWhenAskedFor) {
  DString cabecera, segundo, error;
  void* datos = nullptr;
  size_t bytes = 0;
  // The block holds a 2 by 2 grid of short values, as the header text says, hence 4 *
  // sizeof(short) bytes and 400 at index 3, the last value.
  ASSERT_TRUE(e.lista.Lee_DEM(DString("\\m\\a.dem"), cabecera, segundo, datos, error, true, nullptr, &bytes));
  EXPECT_EQ(bytes, 4 * sizeof(short));  // the size the host's allocator handed out
  EXPECT_STREQ(cabecera.Cadena(), "ncols 2\r\nnrows 2\r\n");
  EXPECT_STREQ(segundo.Cadena(), "second");
  ASSERT_NE(datos, nullptr);
  EXPECT_EQ(static_cast<short*>(datos)[3], 400);
  // The host's allocator made the block, so the host's own release function has to take it back;
  // free or delete would not match it.
  Libera_Bloque_DEM(datos);

  // A block the plug-in allocated although no data was asked for, or on a
  // failure, is freed by the host (the leak checker sees any other end).
  datos = nullptr;
  EXPECT_TRUE(e.lista.Lee_DEM(DString("\\m\\bloque.dem"), cabecera, segundo, datos, error, false, nullptr));
  // Nothing is handed over when no data was asked for, so the caller has nothing to release.
  EXPECT_EQ(datos, nullptr);
  EXPECT_FALSE(e.lista.Lee_DEM(DString("\\m\\falla.dem"), cabecera, segundo, datos, error, true, nullptr));
  EXPECT_STREQ(error.Cadena(), "DEM failed");
  EXPECT_EQ(datos, nullptr);
  EXPECT_FALSE(e.lista.Lee_DEM(DString("\\m\\a.png"), cabecera, segundo, datos, error, true, nullptr));
  EXPECT_STREQ(error.Cadena(), "There is No plugIn for this extension");
}

// Collects what a point reading delivers. Headers are accepted only until the first point is
// stored, the last of them winning, so one that comes later cannot change what was kept. Points
// are copied in order of arrival, and Toma_Punto always answers true.
class Receptor : public TReceptorPuntosPlugIn {
 public:
  void Cabecera(const TCabeceraLeidaPlugIn& c) override {
    if (puntos.empty()) cabecera = c;
  }
  bool Toma_Punto(const TPuntoLeidoPlugIn& p) override {
    puntos.push_back(p);
    return true;
  }
  TCabeceraLeidaPlugIn cabecera;
  std::vector<TPuntoLeidoPlugIn> puntos;
};

TEST_F(LlamadasPlugIns, TracksPreferThePointFormAndDropPointsThatCannotBeConverted) {
  Receptor r;
  TLecturaPuntosPlugIn lectura(r);
  DString texto, error;
  ASSERT_TRUE(e.lista.Read_Track(DString("\\t\\v.ptrk"), texto, error, &lectura));
  // The text stays empty because the points went to the receiver; a caller has to look at both to
  // know which form was used.
  EXPECT_STREQ(texto.Cadena(), "");
  // The second point (latitude 91.5) was not taken.
  ASSERT_EQ(r.puntos.size(), 2u);
  // Index 1 is the file's third point, since the second was dropped; its time ends in + 2
  // accordingly.
  EXPECT_NEAR(r.puntos[1].Posicion.x, -1.0, 1e-9);
  EXPECT_NEAR(r.puntos[1].Posicion.y, 41.0, 1e-9);
  EXPECT_DOUBLE_EQ(r.puntos[1].Altitud_Presion, 592);
  EXPECT_DOUBLE_EQ(r.puntos[1].Tiempo, 1.6e9 + 2);
  // The header repeats the plug-in's own count of 3 although 2 points arrived, so it must not be
  // used as the size of the received list.
  EXPECT_EQ(r.cabecera.Numero_Puntos, 3);
  EXPECT_STREQ(r.cabecera.Nombre_Corto.Cadena(), "short");
  EXPECT_STREQ(r.cabecera.Descripcion.Cadena(), "");
  EXPECT_STREQ(r.cabecera.Despegue.Cadena(), "Site");
  // Without a reading record the text form is used.
  ASSERT_TRUE(e.lista.Read_Track(DString("\\t\\v.ptrk"), texto, error, nullptr));
  EXPECT_STREQ(texto.Cadena(), "first form");
  EXPECT_FALSE(e.lista.Read_Track(DString("\\t\\falla.ptrk"), texto, error, &lectura));
  EXPECT_STREQ(error.Cadena(), "bad track");
  // Waypoints: the good plug-in has only the text form.
  ASSERT_TRUE(e.lista.Read_Wpts(DString("\\t\\w.pwpt"), texto, error, &lectura));
  EXPECT_STREQ(texto.Cadena(), "waypoint text");
  EXPECT_FALSE(e.lista.Read_Wpts(DString("\\t\\w.trk"), texto, error, &lectura));
  EXPECT_STREQ(error.Cadena(), "There is No plugIn for this extension");
}

TEST(LecturaPuntosPlugIn, PositionsThatCannotBeConvertedAreNotTaken) {
  // The limits themselves are still valid: 180 and -90 are taken, 181 and 91.5 are not. NAN needs
  // its own row because comparisons such as lon > 180 are false for it, so a test for values
  // beyond the limit would let it pass.
  struct Caso {
    double lon, lat;
    bool tomado;
  } casos[] = {{-3, 40, true}, {180, -90, true}, {10, 91.5, false}, {181, 0, false},
               {NAN, 40, false}, {0, INFINITY, false}};
  for (const Caso& c : casos) {
    TPuntoPlugIn p{};
    p.longitud = c.lon;
    p.latitud = c.lat;
    p.nombre = "WP";
    TPuntoLeidoPlugIn leido;
    EXPECT_EQ(Convierte_Punto_PlugIn(p, leido), c.tomado) << c.lon << " " << c.lat;
    if (c.tomado) {
      EXPECT_STREQ(leido.Nombre.Cadena(), "WP");
      // The symbol was zeroed by p{} and never set, and has to arrive as an empty text.
      EXPECT_STREQ(leido.Simbolo.Cadena(), "");
    }
  }
}

TEST_F(LlamadasPlugIns, MapDownloadByPlugInName) {
  char registro[64] = {};
  DString r1, r2, error;
  // The library name is given in lower case although the file was copied as B_Bueno, so names
  // match without regard to case. The 1 passed next shows up in "map 1".
  EXPECT_TRUE(e.lista.Download_Map(DString("lurmaplugin_b_bueno.so"), 1, registro, 2, r1, nullptr, error, r2));
  EXPECT_STREQ(r1.Cadena(), "map 1");
  EXPECT_STREQ(r2.Cadena(), "second result");
  EXPECT_FALSE(e.lista.Download_Map(DString("LurmaPlugIn_X.so"), 1, registro, 2, r1, nullptr, error, r2));
  EXPECT_STREQ(error.Cadena(), "There is No plugIn for this...");
}

TEST_F(LlamadasPlugIns, NoExceptionLeavesACallIntoAPlugIn) {
  TDatosRasterPlugIn h{};
  h.tamanyo = sizeof h;
  TParamRasterPlugIn o;
  DString error, texto, otro;
  EXPECT_EQ(e.lista.Abre_Raster(DString("\\m\\a.lnz"), h, o, error, 0), 0);
  EXPECT_STREQ(error.Cadena(), "Exception in LurmaPlugIn_Abre_Raster");
  // Opening failed, yet the handle now names the throwing plug-in. The zone, geocoding, route and
  // closing calls below rely on that to reach it.
  EXPECT_EQ(h.indice_plugin, 1);
  EXPECT_EQ(h.opciones, nullptr);

  int32_t ancho = 8, alto = 8;
  double escala = 0;
  bool movido = true;
  EXPECT_FALSE(e.lista.AbreZona(h, 0, 0, 8, 8, ancho, alto, dib, false, nullptr, error, escala, nullptr, movido));
  EXPECT_STREQ(error.Cadena(), "Exception in AbreZona");
  EXPECT_FALSE(movido);

  EXPECT_FALSE(e.lista.Coords_a_Geocode(h, 1, 2, 0, 0, texto));
  EXPECT_STREQ(texto.Cadena(), "Err2 T-PlugIn::Coords_a_Geocode");
  EXPECT_EQ(h.localizacion, nullptr);
  EXPECT_EQ(e.lista.CalculaRuta(h, 1, 2, 3, 4, texto), 0);

  // Each extension leads to one kind of call in the throwing plug-in, and the message must name
  // the function that threw.
  struct Caso {
    const char* ruta;
    const char* mensaje;
  } casos[] = {{"\\m\\a.lnzc", "Exception in LurmaPlugIn_Lee_Calibracion"},
               {"\\m\\a.lnzd", "Exception in LurmaPlugIn_Lee_DEM"},
               {"\\m\\a.lnzt", "Exception in LurmaPlugIn_Read_Track"},
               {"\\m\\a.lnzw", "Exception in LurmaPlugIn_Read_Wpts"}};
  Receptor r;
  TLecturaPuntosPlugIn lectura(r);
  for (const Caso& c : casos) {
    // Cleared in each round so that the message of the previous one cannot satisfy the comparison.
    error = "";
    void* datos = nullptr;
    DString ruta(c.ruta);
    // The last branch has no test of its own: a new row with another extension would end up in
    // Read_Wpts.
    bool bien = Extension_Es(ruta, "lnzc")   ? e.lista.Lee_Calibracion(ruta, texto, error)
                : Extension_Es(ruta, "lnzd") ? e.lista.Lee_DEM(ruta, texto, otro, datos, error, true, nullptr)
                : Extension_Es(ruta, "lnzt") ? e.lista.Read_Track(ruta, texto, error, &lectura)
                                             : e.lista.Read_Wpts(ruta, texto, error, &lectura);
    EXPECT_FALSE(bien) << c.ruta;
    EXPECT_STREQ(error.Cadena(), c.mensaje);
  }
  EXPECT_FALSE(e.lista.Download_Map(DString("LurmaPlugIn_K_Lanza.so"), 0, nullptr, 0, texto, nullptr, error, otro));
  EXPECT_STREQ(error.Cadena(), "Exception in LurmaPlugIn_Download_Map");

  // Closing reports 9001 and still forgets the plug-in.
  struct Visto {
    int32_t codigo = 0;
    std::string mensaje;
    int tipo = -1;
  } visto;
  // The handler is a plain function with a context pointer, so the lambda captures nothing and
  // reaches visto through its first argument.
  Pon_Manejador_Errores(
      [](void* c, int32_t codigo, const char* mensaje, int tipo) {
        auto* v = static_cast<Visto*>(c);
        v->codigo = codigo;
        v->mensaje = mensaje;
        v->tipo = tipo;
        return 0;
      },
      &visto);
  // Closing has no error argument, so the exception is reported through the error handler instead.
  e.lista.Cierra_Raster(h);
  // Taken out before visto goes out of scope, since the handler would otherwise keep the address
  // of a dead local.
  Pon_Manejador_Errores(nullptr, nullptr);
  EXPECT_EQ(h.indice_plugin, -1);
  EXPECT_EQ(visto.codigo, 9001);
  EXPECT_EQ(visto.tipo, 1);
  EXPECT_EQ(visto.mensaje, "Exception in LurmaPlugIn_K_Lanza.so LurmaPlugIn_Cierra_Raster");
}

TEST(GanchosPlugIns, DownloadingANewPlugInIsASlowJobThatDownloadsNothing) {
  // Static, so the lambda can write to it without a capture.
  static std::string titulo;
  TListaMapasPlugIn lista;
  EXPECT_EQ(lista.Descarga_Nuevo_PlugIn(DString("LurmaPlugIn_X.so")), 0);
  Pon_Ejecutor_Trabajos([](const char* t, const DString&, TFuncionTrabajo trabajo, void* datos) {
    titulo = t;
    // Adding 100 tells the two paths apart: with no runner the result is 0, while here 100 means
    // the runner was used and the job itself returned 0.
    return trabajo(datos, nullptr) + 100;
  });
  EXPECT_EQ(lista.Descarga_Nuevo_PlugIn(DString("LurmaPlugIn_X.so")), 100);
  Pon_Ejecutor_Trabajos(nullptr);
  EXPECT_EQ(titulo, "Downloading PlugIn");
  // Without a picture loader a zone file cannot be read.
  TDibIG dib;
  DString error;
  EXPECT_EQ(Lee_Fichero_Imagen(dib, DString("\\t\\a.png"), error, nullptr), 0);
  EXPECT_STREQ(error.Cadena(), "No picture loader for \\t\\a.png");
}

}  // namespace
