// Map loading: the reader chosen by file kind, opening the picture, the
// vector map and the layers of a hyper map, calibration from a rectangle
// and the projection beside a file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../../base/paquete_prueba.h"
#include "../escritor_rmap.h"
#include "base/Nombres_Fichero.h"
#include "base/entorno_config.h"
#include "base/TArchivoMultiple.h"
#include "base/TFicheroJVQ.h"
#include "base/TIdiomaDefGPS.h"
#include "base/TMonitorProc.h"
#include "entorno_mapas.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/TRectCoord.h"
#include "graphics/TDibIG.h"
#include "maps/raster/TDibIGformat.h"
#include "maps/raster/mapa/Proceso_Lento.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "plugins/host/TListaMapasPlugIn.h"

namespace {

// A geographic IMP text naming a picture (400 x 300 over 0.1 x 0.05 degrees).
std::string Texto_IMP(const std::string& imagen, double lon = 2.0, double lat = 41.5) {
  char p[256];
  std::string t =
      "LurmaGPS MAP File\r\n<Header>\r\nProjection=1,Lat/Long,\r\nCoordinates=1\r\nDatum=WGS 84\r\n</Header>\r\n"
      "<Map>\r\nBitmap=" +
      imagen + "\r\nBitmapWidth=400\r\nBitmapHeight=300\r\n</Map>\r\n<Calibration>\r\n";
  // P0 is the top left corner, P1 the bottom right and P2 the top right. With the defaults P1 lies
  // at 2.1, 41.45, so a pixel is 0.1 / 400 = 0.00025 degrees wide. Tests pass another longitude to
  // tell one file from another.
  std::snprintf(p, sizeof p, "P0=0,0,A,%.8f,%.8f\r\nP1=400,300,A,%.8f,%.8f\r\nP2=400,0,A,%.8f,%.8f\r\n", lon, lat,
                lon + 0.1, lat - 0.05, lon + 0.1, lat);
  return t + p + "</Calibration>\r\n";
}

// A small BMP file in the program's own writer.
std::string Bytes_BMP(int ancho, int alto) {
  TDibIG dib;
  dib.Crea(ancho, alto, 24);
  // The mask keeps the red value within a byte for pictures wider than 256 pixels: x = 300 gives
  // 44.
  for (int y = 0; y < alto; ++y)
    for (int x = 0; x < ancho; ++x) dib.Pon_Color_Pixel(x, y, TColorIG(x & 0xFF, 0x80, 0x40));
  TFicheroJVQ f;
  std::string r;
  CarpetaTemporal t;
  const std::string ruta = t.sistema("x.bmp");
  EXPECT_TRUE(f.Abre(DString(ruta.c_str()), FJVQ_ESCRITURA | FJVQ_BINARIO));
  dib.Guarda_BMP(f, true);
  // The file is closed before it is opened again, so that the bytes read back are the complete
  // picture.
  f.Cierra();
  TFicheroJVQ g;
  EXPECT_TRUE(g.Abre(DString(ruta.c_str()), FJVQ_LECTURA | FJVQ_BINARIO));
  g.Lee_Todo(r);
  return r;
}

// A stand-in vector map: its extent, datum and projection are set by the test.
class VectorialPrueba : public TInterfazVectorial {
 public:
  explicit VectorialPrueba(TMapa* mapa) : TInterfazVectorial(ELEMENTO_MAPA, mapa) { proyeccion.Crea_Proyeccion(1); }
  int Abre(const DString& ruta, DString& error, TMonitorProc*, bool) override {
    if (!abre) {
      error = "cannot open";
      return 0;
    }
    Ruta = ruta;
    return 1;
  }
  TProyeccion* Retorna_Proyeccion() override { return &proyeccion; }
  // The extent runs from 2.0 to 2.2 east and from 41.0 to 41.1 north. The corner expected in
  // VectorMapReadingAndItsDatum comes from these points, so change them together.
  int Anyade_a_Rectangulo(TRectCoord& r, int) override {
    r.Anyade_Punto(TPuntoCoord(2.0, 41.0));
    r.Anyade_Punto(TPuntoCoord(2.2, 41.1));
    return 1;
  }
  // Zero refuses a datum other than the working one, which is what the datum test relies on.
  int Acepta_Datum(int) override { return acepta; }
  TProyeccion proyeccion;
  bool abre = true;
  int acepta = 0;
};

TInterfazVectorial* Crea_Prueba(TMapa* mapa) { return new VectorialPrueba(mapa); }

class CargaTest : public EntornoMapas {
 protected:
  void SetUp() override {
    EntornoMapas::SetUp();
    anterior_ = Pon_Creador_Vectorial(&Crea_Prueba);
  }
  void TearDown() override { Pon_Creador_Vectorial(anterior_); }
  TCreaVectorial anterior_ = nullptr;
};

// Gives the literal when the language text is empty or is the marker compared here. The expected
// messages therefore hold whether or not the translated texts are loaded.
DString Texto(const DString& t, const char* literal) {
  return t.Es_Vacia() || t.Compara("_???_") == 0 ? DString(literal) : t;
}

TEST_F(CargaTest, ReaderByFileKind) {
  Escribe("a.imp", Texto_IMP("a.bmp"));
  {
    // The MAP fixture is copied into the test's folder so that the loop below can find the four
    // files in the same way.
    TFicheroJVQ f;
    std::string map;
    ASSERT_TRUE(f.Abre(DString((kCalibracion + "geo4.map").c_str()), FJVQ_LECTURA | FJVQ_BINARIO));
    f.Lee_Todo(map);
    carpeta.escribe("a.map", map);
  }
  PaquetePrueba hmap;
  hmap.miembros = {{"mainfile.imp", Texto_IMP("a.bmp", 3.0)}};
  carpeta.escribe("h.hmap", hmap.Bytes());
  rmap::Fichero f;
  f.ancho = 400;
  f.alto = 300;
  f.con_extra = true;
  // The calibration travels inside the RMAP, but the picture it names must not be used: the case
  // expects the picture to be the RMAP itself. The longitude 4.0 proves that this text was the one
  // read.
  f.extra = Texto_IMP("ignored.bmp", 4.0);
  ASSERT_TRUE(rmap::Guarda(carpeta.en("r.rmap"), rmap::Escribe(f)));

  struct Caso {
    const char* fichero;
    double lon;  // of pixel (0, 0)
    const char* imagen;  // file name of the picture ("": the file itself)
  } casos[] = {{"a.imp", 2.0, "a.bmp"}, {"a.map", 2.0, "geo4.bmp"}, {"h.hmap", 3.0, "a.bmp"}, {"r.rmap", 4.0, ""}};
  for (const Caso& c : casos) {
    TMapa mapa;
    DString error;
    const DString ruta = Ruta(c.fichero);
    ASSERT_TRUE(mapa.Lee(ruta, error, nullptr)) << c.fichero << ": " << error.Cadena();
    TPuntoCoord p;
    ASSERT_TRUE(mapa.Pixel_a_Coord(vector2D(0, 0), p));
    EXPECT_NEAR(p.x, c.lon, 1e-7) << c.fichero;
    EXPECT_EQ(mapa.Ancho, 400) << c.fichero;
    EXPECT_GT(mapa.Poligono_Coords.Num_Puntos(), 0) << c.fichero;
    // An empty name marks the file that is its own picture. Both the map's path and its picture
    // name must then be the full path of that file.
    if (*c.imagen) {
      EXPECT_STREQ(Nombre_Fichero(mapa.Nombre_Imagen).Cadena(), c.imagen) << c.fichero;
    } else {
      EXPECT_STREQ(mapa.Nombre_Imagen.Cadena(), ruta.Cadena());
      EXPECT_STREQ(mapa.Ruta.Cadena(), ruta.Cadena());
    }
  }
}

TEST_F(CargaTest, HyperMapArchiveIsNamedAfterItself) {
  PaquetePrueba hmap;
  // The main member holds nothing but the layer list, so a.imp has to be found as another member
  // of the same archive.
  hmap.miembros = {{"mainfile.imp", "LurmaGPS MAP File\r\n<HiperMapLayers>\r\n<HLayer><File>a.imp</File></HLayer>\r\n"
                                    "</HiperMapLayers>\r\n"},
                   {"a.imp", Texto_IMP("a.bmp")}};
  carpeta.escribe("mundo.hmap", hmap.Bytes());
  TMapa mapa;
  DString error, nombre;
  ASSERT_TRUE(mapa.Lee(Ruta("mundo.hmap"), error, nullptr)) << error.Cadena();
  // The map is read from mainfile.imp inside the archive, yet the name given must be the
  // archive's. Otherwise hyper maps packed this way would share one name.
  mapa.Nombre_Fichero(nombre);
  EXPECT_STREQ(nombre.Cadena(), "mundo.hmap");
}

TEST_F(CargaTest, UnknownKindAndVectorKinds) {
  TMapa mapa;
  DString error;
  const DString ruta = Escribe("a.xyz", "x");
  EXPECT_FALSE(mapa.Lee(ruta, error, nullptr));
  DString esperado = Texto(Idioma_Mapas.Texto(24), "Unknown file type:");
  esperado += " ";
  esperado += Ruta_Para_Usuario(ruta);  // as the user's system writes it
  EXPECT_STREQ(error.Cadena(), esperado.Cadena());

  // A vector kind without a vector-map creator for it.
  TMapa mpv;
  EXPECT_FALSE(mpv.Lee(Escribe("a.mpv", "x"), error, nullptr));
  // This message carries the bare file name, unlike the one above, which carries the whole path.
  EXPECT_STREQ(error.Cadena(), "Format not supported: a.mpv");
}

TEST_F(CargaTest, VectorMapReadingAndItsDatum) {
  // The stand-in accepts no other datum: a map in another datum is refused.
  TMapa otro;
  DString error;
  Pon_Indice_Datum_Configurado(0);
  const DString ruta = Escribe("v.mpvf", "x");
  // The vector map is created by hand before reading, so that its datum can be changed before Lee
  // compares it with the working one. Lee must keep this object: with a new one the datum would
  // not be 1 and the refusal would not occur.
  otro.Nombre_Vectorial = ruta;
  ASSERT_TRUE(otro.Crea_Vectorial());
  otro.Vectorial->Datum = 1;
  EXPECT_FALSE(otro.Lee(ruta, error, nullptr));
  DString nombre;
  Lista_Datums.Retorna_Nombre_Datum(nombre, 1);
  DString esperado = Texto(Idioma_Mapas.Texto(200), "The map is in another datum:");
  esperado += " ";
  esperado += nombre;
  EXPECT_STREQ(error.Cadena(), esperado.Cadena());

  // In the working datum it reads and calibrates from its extent.
  TMapa mapa;
  ASSERT_TRUE(mapa.Lee(ruta, error, nullptr)) << error.Cadena();
  EXPECT_STREQ(mapa.Ruta.Cadena(), ruta.Cadena());
  EXPECT_TRUE(mapa.Tipo_Mapa() & MAPA_TIPO_VECTORIAL);
  EXPECT_TRUE(mapa.Flags & FLAG_ELEM_NUEVO);
  // Calibra_Desde_Rectangulo leaves a map marked as empty, as CalibrationFromARectangle shows. A
  // vector map calibrated from its extent must still end unmarked.
  EXPECT_EQ(mapa.Mapa_Vacio, 0);
  EXPECT_GT(mapa.Ancho, 0);
  TPuntoCoord p;
  // Pixel rows grow downwards, so row Alto is the bottom edge and its latitude is the lowest of
  // the extent, 41.0.
  ASSERT_TRUE(mapa.Pixel_a_Coord(vector2D(0, mapa.Alto), p));
  EXPECT_NEAR(p.x, 2.0, 1e-6);
  EXPECT_NEAR(p.y, 41.0, 1e-6);
}

TEST_F(CargaTest, MissingPictureReadsButDoesNotOpen) {
  TMapa mapa;
  DString error;
  // Reading needs the calibration text and not the picture. The absence shows up in Abre_Datos,
  // which sets falta so that the caller can tell a missing file from one that cannot be decoded.
  ASSERT_TRUE(mapa.Lee(Escribe("a.imp", Texto_IMP("nada.bmp")), error, nullptr)) << error.Cadena();
  bool falta = false;
  TMonitorProc monitor;
  EXPECT_FALSE(mapa.Abre_Datos(1, error, falta, 0, &monitor, 0));
  EXPECT_TRUE(falta);
  EXPECT_EQ(mapa.Imagen, nullptr);
}

TEST_F(CargaTest, PictureNames) {
  TMapa mapa;
  // Relative picture names are resolved from the folder of this path. Network addresses and
  // a.top50 pass unchanged, b.bmp gets the folder sub, and a full path that does not exist keeps
  // its last part, so \no\such\c.bmp becomes sub/c.bmp.
  mapa.Ruta = Ruta("sub/a.imp");
  struct Caso {
    const char* nombre;
    std::string esperado;
  } casos[] = {{"http://host/x.bmp", "http://host/x.bmp"},
               {"ecwp://host/x.ecw", "ecwp://host/x.ecw"},
               {"a.top50", "a.top50"},
               {"b.bmp", Ruta("sub/b.bmp").Cadena()},
               {"\\no\\such\\c.bmp", Ruta("sub/c.bmp").Cadena()}};
  for (const Caso& c : casos) {
    mapa.Nombre_Imagen = c.nombre;
    EXPECT_STREQ(mapa.Ruta_Imagen().Cadena(), c.esperado.c_str()) << c.nombre;
  }
}

TEST_F(CargaTest, OpeningPictures) {
  carpeta.escribe("a.bmp", Bytes_BMP(400, 300));
  // This file exists but is no picture, so opening it must fail with text 138 and leave falta
  // false. The absent x.ecw takes the other way: falta is set and the message is not checked.
  carpeta.escribe("a.jpg", "not read");
  struct Caso {
    const char* imagen;
    bool monitor;
    bool bien;
    int texto;  // "Mapas" text of the error, 0 none
  } casos[] = {{"a.bmp", true, true, 0},         {"a.bmp", false, true, 0},
               {"a.jpg", true, false, 138},      {"x.ecw", false, false, 0},
               {"ecwp://h/x.ecw", true, false, 138}, {"lgfile:x", true, false, 138}};
  for (const Caso& c : casos) {
    TMapa mapa;
    DString error;
    ASSERT_TRUE(mapa.Lee(Escribe("a.imp", Texto_IMP(c.imagen)), error, nullptr)) << error.Cadena();
    bool falta = false;
    TMonitorProc monitor;
    EXPECT_EQ(mapa.Abre_Datos(1, error, falta, 0, c.monitor ? &monitor : nullptr, 0) != 0, c.bien) << c.imagen;
    EXPECT_EQ(mapa.Imagen != nullptr, c.bien) << c.imagen;
    if (c.bien) {
      // Straight after opening, both members point to the same picture and not to two copies.
      EXPECT_EQ(mapa.Imagen_Rotada, mapa.Imagen);
      EXPECT_EQ(mapa.Imagen->Retorna_Ancho(), 400);
    }
    if (c.texto) {
      EXPECT_STREQ(error.Cadena(), Texto(Idioma_Mapas.Texto(c.texto), "Picture format not supported").Cadena());
    }
    // The remote address and the lgfile name have no local file either, but they are reported as
    // an unsupported format and not as missing.
    EXPECT_EQ(falta, std::string(c.imagen) == "x.ecw") << c.imagen;
  }
}

// A slow-job runner that records its call and runs the job.
int llamadas_lentas = 0;
int32_t flags_lentos = -1;
// Runs the job at once, in the caller's thread, with a monitor of its own, and hands back the
// job's result. Abre_Datos therefore finishes its work before it returns to the test.
bool Ejecutor_Prueba(TFuncionLenta f, void* c, DString& error, const DString&, const DString&, int32_t flags) {
  ++llamadas_lentas;
  flags_lentos = flags;
  TMonitorProc m;
  return f(c, error, m);
}

TEST_F(CargaTest, OpenFlagsAndTheSlowJob) {
  carpeta.escribe("a.bmp", Bytes_BMP(40, 30));
  TEjecutorLento antes = Pon_Ejecutor_Proceso_Lento(&Ejecutor_Prueba);
  // Bit 4 alone decides Datos_Abiertos: 4 and 5 leave it at 1, while 1 and 2 leave it at 0.
  for (int flags : {1, 2, 4, 5}) {
    TMapa mapa;
    DString error;
    ASSERT_TRUE(mapa.Lee(Escribe("a.imp", Texto_IMP("a.bmp")), error, nullptr));
    // Starts true so that the check below proves the call clears it on success.
    bool falta = true;
    llamadas_lentas = 0;
    // With a null monitor the opening goes through the slow-job runner, once, and the fourth
    // argument reaches the runner as its flags.
    EXPECT_TRUE(mapa.Abre_Datos(flags, error, falta, 7, nullptr, 0)) << error.Cadena();
    EXPECT_FALSE(falta);
    EXPECT_EQ(llamadas_lentas, 1);
    EXPECT_EQ(flags_lentos, 7);
    EXPECT_EQ(mapa.Datos_Abiertos, (flags & 4) ? 1 : 0) << flags;
  }
  // The previous runner is put back, or later tests would go on calling Ejecutor_Prueba.
  Pon_Ejecutor_Proceso_Lento(antes);
}

TEST_F(CargaTest, HyperMapOfOpenLayersBecomesAVirtualImage) {
  carpeta.escribe("a.bmp", Bytes_BMP(40, 30));
  Escribe("a.imp", Texto_IMP("a.bmp", 2.0, 41.5));
  // This layer begins where the first one ends, at 2.1 degrees, so together they cover 2.0 to 2.2
  // east and 41.45 to 41.5 north.
  Escribe("b.imp", Texto_IMP("a.bmp", 2.1, 41.5));
  TMapa mapa;
  DString error;
  ASSERT_TRUE(mapa.Lee(Escribe("h.imp", "LurmaGPS MAP File\r\n<HiperMapLayers>\r\n<HLayer><File>a.imp</File></HLayer>\r\n"
                                         "<HLayer><File>b.imp</File></HLayer>\r\n</HiperMapLayers>\r\n"),
                       error, nullptr))
      << error.Cadena();
  bool falta = false;
  TMonitorProc monitor;
  ASSERT_TRUE(mapa.Abre_Datos(1, error, falta, 0, &monitor, 0)) << error.Cadena();
  EXPECT_EQ(mapa.Mapa_Vacio, 0);
  // 0.2 x 0.05 degrees in the first layer's geographic plane: the longer
  // side spans 10000 pixels, the shorter keeps the proportion.
  EXPECT_EQ(mapa.Proyeccion.Retorna_Tipo(), 1);
  // 10000 pixels over 0.2 degrees make 50000 pixels per degree, and 0.05 degrees then take 2500
  // rows.
  EXPECT_EQ(mapa.Ancho, 10000);
  EXPECT_EQ(mapa.Alto, 2499);  // 2500 less the float rounding of the extent
  TPuntoCoord p;
  ASSERT_TRUE(mapa.Pixel_a_Coord(vector2D(0, 0), p));
  EXPECT_NEAR(p.x, 2.0, 1e-6);
  EXPECT_NEAR(p.y, 41.5, 1e-6);
  // A pixel is 0.2 / 10000 = 2e-5 degrees, so the tolerance of 1e-6 is a twentieth of a pixel.
  ASSERT_TRUE(mapa.Pixel_a_Coord(vector2D(10000, 2500), p));
  EXPECT_NEAR(p.x, 2.2, 1e-6);
  EXPECT_NEAR(p.y, 41.45, 1e-6);

  // A layer whose picture is missing fails the whole and clears the flag.
  TMapa roto;
  Escribe("c.imp", Texto_IMP("nada.bmp"));
  ASSERT_TRUE(roto.Lee(Escribe("h2.imp", "LurmaGPS MAP File\r\n<HiperMapLayers>\r\n<HLayer><File>c.imp</File></HLayer>\r\n"
                                         "</HiperMapLayers>\r\n"),
                       error, nullptr));
  // Preset to true to show the clearing. A plain map with a missing picture reports the opposite,
  // as MissingPictureReadsButDoesNotOpen checks.
  falta = true;
  EXPECT_FALSE(roto.Abre_Datos(1, error, falta, 0, &monitor, 0));
  EXPECT_FALSE(falta);
}

TEST_F(CargaTest, CalibrationFromARectangle) {
  struct Caso {
    double lat1, lat2;
    int tipo_ofrecido;  // -1 none
    int tipo;
  } casos[] = {{41.0, 41.5, -1, 2}, {41.0, 41.5, 2, 2}, {41.0, 41.5, 1, 1}, {75.0, 80.0, 2, 1}, {75.0, 80.0, -1, 1},
               {-80.0, -75.0, 0, 0}};
  for (const Caso& c : casos) {
    TMapa mapa;
    TRectCoord r;
    r.Anyade_Punto(TPuntoCoord(2.0, c.lat1));
    r.Anyade_Punto(TPuntoCoord(3.0, c.lat2));
    TProyeccion ofrecida;
    if (c.tipo_ofrecido >= 0) ofrecida.Crea_Proyeccion(c.tipo_ofrecido);
    // A null pointer stands for no projection offered. Between 41 and 41.5 degrees the result is
    // type 2 unless another is offered. Between 75 and 80 an offered type 2 is replaced by 1,
    // while type 0 is kept at -80 to -75.
    ASSERT_TRUE(mapa.Calibra_Desde_Rectangulo(r, 1000, 500, c.tipo_ofrecido >= 0 ? &ofrecida : nullptr));
    EXPECT_EQ(mapa.Proyeccion.Retorna_Tipo(), c.tipo) << c.lat1 << " " << c.tipo_ofrecido;
    // The size given is a limit: one side reaches it and the other may come out smaller, to fit
    // the proportions of the rectangle.
    EXPECT_TRUE(mapa.Ancho == 1000 || mapa.Alto == 500);
    EXPECT_LE(mapa.Ancho, 1000);
    EXPECT_LE(mapa.Alto, 500);
    EXPECT_EQ(mapa.Mapa_Vacio, 1);
    EXPECT_STREQ(mapa.Ruta.Cadena(), Texto(Idioma_Mapas.Texto(143), "Empty map").Cadena());
    EXPECT_TRUE(mapa.Esta_Vacio());
  }
}

TEST_F(CargaTest, ProjectionBesideTheFile) {
  const char* prj = "Projection\tUTM\r\nZone 31\r\nDatum\tWGS84\r\nUnits METERS\r\n";
  TMapa mapa;
  DString error;
  Escribe("a.prj", prj);
  // The a.shp file is not written here. Its path just supplies the folder and the base name from
  // which a.prj is found.
  EXPECT_TRUE(mapa.Lee_Proyeccion_PRJ(Ruta("a.shp"), error)) << error.Cadena();
  EXPECT_EQ(mapa.Proyeccion.Retorna_Tipo(), 0);
  // Another file of the folder falls back to default.prj.
  EXPECT_FALSE(mapa.Lee_Proyeccion_PRJ(Ruta("b.shp"), error));
  EXPECT_STREQ(error.Cadena(), Texto(Idioma_Mapas.Texto(76), "Error reading the projection file").Cadena());
  // Written only now because the failure above needs a folder with neither b.prj nor default.prj.
  Escribe("default.prj", prj);
  TMapa otro;
  EXPECT_TRUE(otro.Lee_Proyeccion_PRJ(Ruta("b.shp"), error));
  EXPECT_EQ(otro.Proyeccion.Retorna_Tipo(), 0);
}

// Loads the test plug-in before each test and unloads the plug-ins afterwards, so that the extra
// file kinds are not left registered. A failed load is fatal in SetUp, and the test body is then
// skipped.
class CargaPlugIn : public EntornoMapas {
 protected:
  void SetUp() override {
    EntornoMapas::SetUp();
    DString error;
    ASSERT_GE(Lista_PlugIns.Anyade_PlugIn(Ruta_De_Plataforma(LURMA_PLUGIN_TESTCAL), error), 0) << error.Cadena();
  }
  void TearDown() override { Lista_PlugIns.Descarga_PlugIns(); }
  EntornoConfig entorno;
};

TEST_F(CargaPlugIn, CalibrationTextBoundedTo2010Characters) {
  // Past character 2010 the text would move point 0 to 5 degrees east.
  std::string texto = Texto_IMP("a.bmp");
  while (texto.size() < 2010) texto += "\r\n";
  // The padding grows two characters at a time and ends at 2010 or 2011, so this whole block lies
  // past the bound. Reading it would put pixel 0 at 5.0 instead of 2.0.
  texto += "<Calibration>\r\nP0=0,0,A,5.00000000,41.50000000\r\n</Calibration>\r\n";
  const DString ruta = Escribe("a.tcal", texto);
  TMapa mapa;
  DString error;
  ASSERT_TRUE(mapa.Lee(ruta, error, nullptr)) << error.Cadena();
  EXPECT_STREQ(mapa.Ruta.Cadena(), ruta.Cadena());
  TPuntoCoord p;
  ASSERT_TRUE(mapa.Pixel_a_Coord(vector2D(0, 0), p));
  EXPECT_NEAR(p.x, 2.0, 1e-7);
}

TEST_F(CargaPlugIn, PlugInVectorKindReadsTheImpBesideIt) {
  Escribe("v.imp", Texto_IMP("a.bmp", 2.5));
  TMapa mapa;
  DString error;
  // The content of v.tvec plays no part in the position: longitude 2.5 comes from v.imp, and the
  // map's path changes to that file.
  ASSERT_TRUE(mapa.Lee(Escribe("v.tvec", "x"), error, nullptr)) << error.Cadena();
  TPuntoCoord p;
  ASSERT_TRUE(mapa.Pixel_a_Coord(vector2D(0, 0), p));
  EXPECT_NEAR(p.x, 2.5, 1e-7);
  EXPECT_STREQ(Nombre_Fichero(mapa.Ruta).Cadena(), "v.imp");
}

}  // namespace
