// The IMP calibration text: the keyed form read and written, the earlier
// line form, reading from memory, hyper-map layers and nesting.
#include <gtest/gtest.h>

#include <string>

#include "base/Nombres_Fichero.h"
#include "base/TVectorComandas.h"
#include "entorno_mapas.h"
#include "geodesy/TPuntoCoord.h"

namespace {

// Text that opens with this line is read as the keyed form. The earlier line form in FormaAntigua
// has no such line and starts with the image name.
const std::string kCabecera = "LurmaGPS MAP File\r\n";
// Header and Map sections that are complete except for points. Coordinates=1 goes with points
// written in degrees, as in kPuntosGeo.
const std::string kGeo =
    "<Header>\r\nProjection=1,Lat/Long,\r\nCoordinates=1\r\nDatum=WGS 84\r\n</Header>\r\n"
    "<Map>\r\nBitmap=a.bmp\r\nBitmapWidth=400\r\nBitmapHeight=300\r\n</Map>\r\n";
// Ties pixel 0,0 to 2.0, 41.5 and the opposite corner 400,300 to 2.1, 41.45. One pixel is then
// 0.1/400 = 0.00025 degrees across and 0.05/300 degrees down, and the outline and hyper-map tests
// take their expected values from this.
const std::string kPuntosGeo = "<Calibration>\r\nP0=0,0,A,2.0,41.5\r\nP1=400,300,A,2.1,41.45\r\n</Calibration>\r\n";

// The version as an integer: 272 stands against "2.72" in a ReqVersion line. It lives at file
// level because the hook below is a plain function without arguments.
int version_programa = 272;
int Version_Prueba() { return version_programa; }

class IMPTest : public EntornoMapas {
 protected:
  // The version hook outlives the fixture, so it is taken out here. TearDown also runs when an
  // ASSERT has ended the test early, so no later test finds the hook installed.
  void TearDown() override { Pon_Funcion_Version_Programa(nullptr); }
  // Goes through a real file, so names inside the text are looked up beside it. The error is
  // emptied first; otherwise a message from an earlier case in the same loop could satisfy the
  // next comparison. Tests that call TMapa::Lee directly skip that step. A second call with the
  // same name replaces the file.
  bool Lee(const std::string& texto, TMapa& mapa, const std::string& nombre = "m.imp") {
    error.Vacia();
    return mapa.Lee(Escribe(nombre, texto), error, nullptr);
  }
  DString error;
};

// The first line may carry trailing spaces or a remark after a semicolon, may follow blank lines
// and may end in a bare line feed. The point count shows that the sections after it were read too.
TEST_F(IMPTest, CabeceraReconocida) {
  for (const std::string primera : {"LurmaGPS MAP File\r\n", "LurmaGPS MAP File   \r\n",
                                     "LurmaGPS MAP File ; written by hand\r\n", "\r\n\r\nLurmaGPS MAP File\n"}) {
    TMapa mapa;
    EXPECT_TRUE(Lee(primera + kGeo + kPuntosGeo, mapa)) << primera << error.Cadena();
    EXPECT_EQ(mapa.Puntos.Numero(), 2);
  }
}

// A point needs five fields: pixel x, pixel y, zone, and the two coordinates. An empty field and
// one holding just a space are both refused.
TEST_F(IMPTest, ValoresDePuntos) {
  struct Caso {
    const char* calibracion;
    bool bien;
  };
  const Caso casos[] = {
      {"P0=1,2,A,3\r\n", false},       // four fields
      {"P0=,2,A,3,4\r\n", false},      // no pixel x
      {"P0=1, ,A,3,4\r\n", false},     // blank pixel y
      {"P0=1,2,A,3,4\r\nP1=5,6,A,3.1,4.1\r\n", true},
  };
  for (const Caso& c : casos) {
    TMapa mapa;
    EXPECT_EQ(Lee(kCabecera + kGeo + "<Calibration>\r\n" + c.calibracion + "</Calibration>\r\n", mapa), c.bien)
        << c.calibracion;
    if (!c.bien) {
      // The refused cases also hold a single point, so the message is checked to show that the bad
      // field, not the number of points, ended the reading.
      EXPECT_STREQ(error.Cadena(), "Error reading calibration point IMP2");
    }
  }
}

// Points are stored in the order of their lines, whatever number follows the P: P7 comes first and
// becomes point 0, P3 becomes point 1, with no gaps and no sorting.
TEST_F(IMPTest, LosDigitosDeLaClaveNoCuentan) {
  TMapa mapa;
  ASSERT_TRUE(Lee(kCabecera + kGeo + "<Calibration>\r\nP7=10,20,A,2.0,41.5\r\nP3=400,300,A,2.1,41.45\r\n</Calibration>\r\n",
                  mapa))
      << error.Cadena();
  ASSERT_EQ(mapa.Puntos.Numero(), 2);
  EXPECT_EQ(mapa.Puntos[0].Pixel.x, 10);
  EXPECT_EQ(mapa.Puntos[1].Coordenada.x, 2.1);
}

TEST_F(IMPTest, NorteNegativoYPlano) {
  TMapa mapa;
  ASSERT_TRUE(Lee(kCabecera +
                      "<Header>\r\nProjection=0,UTM,31,N,\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
                      "<Map>\r\nBitmap=a.bmp\r\n</Map>\r\n<Calibration>\r\nP0=0,0,31N,430000,-100\r\n"
                      "P1=100,100,31N,431000,4590000\r\nOffset=1.5,-2\r\n</Calibration>\r\n",
                  mapa))
      << error.Cadena();
  EXPECT_EQ(mapa.Puntos[0].Coordenada.tipo, TCoordenada::kUTM);
  // A negative northing is counted down from 10,000,000, so -100 is stored as 9999900.
  EXPECT_EQ(mapa.Puntos[0].Coordenada.y, 9999900);
  EXPECT_EQ(mapa.Puntos[0].Coordenada.zona.numero, 31);
  EXPECT_EQ(mapa.Offset.x, 1.5);
  EXPECT_EQ(mapa.Offset.y, -2);

  // Plane points: the coordinates come from the projection.
  TMapa plano;
  // With Coordinates=-1 the third field of a point is no zone, and the "x" there is accepted. The
  // last two fields are then plane coordinates in the map's projection.
  ASSERT_TRUE(Lee(kCabecera +
                      "<Header>\r\nProjection=0,UTM,31,N,\r\nCoordinates=-1\r\nDatum=WGS 84\r\n</Header>\r\n"
                      "<Map>\r\nBitmap=a.bmp\r\n</Map>\r\n<Calibration>\r\nP0=0,0,x,430000,4590000\r\n"
                      "P1=100,100,x,431000,4589000\r\n</Calibration>\r\n",
                  plano))
      << error.Cadena();
  EXPECT_EQ(plano.Puntos_Plano, 1);
  TPuntoCoord c;
  // Pixel 0,0 is P0. Going from pixel to plane, from plane to coordinate and back to UTM must
  // therefore return P0's own 430000, 4590000 to within a millimetre.
  ASSERT_TRUE(plano.Pixel_a_Coord(vector2D(0, 0), c));
  TPuntoUTM u;
  c.A_UTM(u, 0);
  EXPECT_NEAR(u.x, 430000, 1e-3);
  EXPECT_NEAR(u.y, 4590000, 1e-3);
}

// Each row is put inside a header that already holds a valid Projection line, so the bad
// Projection row shows that a second line is checked as well. The accepted rows name no datum: the
// keyed form can do without one, unlike the line form in FormaAntigua.
TEST_F(IMPTest, RechazosDeCabecera) {
  struct Caso {
    std::string cabecera;
    bool bien;
    const char* error;  // null: not checked
  };
  const Caso casos[] = {
      {"Datum=Nowhere 1900\r\n", false, "Datum not found: Nowhere 1900"},
      {"ReqVersion=2.73\r\n", false, "m2 File version not supported"},
      {"ReqVersion=2.72\r\n", true, nullptr},
      {"Projection=1,No such projection,\r\n", false, nullptr},
      {"ProjectionToView=1,No such projection,\r\n", false, nullptr},
      {"ProjectionToView=0,UTM,30,N,\r\n", true, nullptr},
      {"Bitmap=ignored.bmp\r\n", true, nullptr},
  };
  version_programa = 272;
  // With 272 installed, ReqVersion=2.72 is the highest version accepted and 2.73 the first one
  // refused.
  Pon_Funcion_Version_Programa(&Version_Prueba);
  for (const Caso& c : casos) {
    TMapa mapa;
    const std::string texto = kCabecera + "<Header>\r\nProjection=1,Lat/Long,\r\nCoordinates=1\r\n" + c.cabecera +
                              "</Header>\r\n<Map>\r\nBitmap=a.bmp\r\n</Map>\r\n" + kPuntosGeo;
    EXPECT_EQ(Lee(texto, mapa), c.bien) << c.cabecera;
    if (c.error) {
      EXPECT_STREQ(error.Cadena(), c.error) << c.cabecera;
    }
    if (c.bien) {
      // The image name comes from the Map section even when the header has a Bitmap key of its
      // own.
      EXPECT_STREQ(mapa.Nombre_Imagen.Cadena(), "a.bmp");
    }
  }
}

TEST_F(IMPTest, BloquesRechazados) {
  struct Caso {
    std::string bloque;
    const char* error;
  };
  const Caso casos[] = {
      {"<ContextMenu>\r\nx=1\r\n", "Err: <ContextMenu>"},
      {"<Layers>\r\n", ""},  // no vector map can be made here
      {"", "Map does not specify a image file name."},
  };
  for (const Caso& c : casos) {
    TMapa mapa;
    // The row without a block gets a Map section that has a width but no Bitmap, so the missing
    // image name is what stops it. The other rows follow a complete map, and it is the added block
    // that makes them fail.
    const std::string mapa_txt = c.bloque.empty() ? "<Map>\r\nBitmapWidth=3\r\n</Map>\r\n" : kGeo;
    EXPECT_FALSE(Lee(kCabecera + "<Header>\r\nProjection=1,Lat/Long,\r\n</Header>\r\n" + mapa_txt + kPuntosGeo +
                         c.bloque,
                     mapa));
    EXPECT_STREQ(error.Cadena(), c.error) << c.bloque;
  }
}

// An outline given in coordinates is kept as such and also turned into pixels through the
// calibration, giving both polygons the same number of points.
TEST_F(IMPTest, ContornoEnCoordenadas) {
  TMapa mapa;
  ASSERT_TRUE(Lee(kCabecera + kGeo + kPuntosGeo +
                      "<MainPolygonCoords>\r\nM0=2.0,41.5\r\nM1=2.1,41.5\r\nM2=2.05,41.45\r\n</MainPolygonCoords>\r\n",
                  mapa))
      << error.Cadena();
  ASSERT_EQ(mapa.Poligono_Coords.Num_Puntos(), 3);
  ASSERT_EQ(mapa.Poligono_Bitmap.Numero(), 3);
  // 2.05 lies halfway between 2.0 and 2.1, hence 200 of 400 pixels; 41.45 is the latitude of P1,
  // hence the bottom row, 300.
  EXPECT_NEAR(mapa.Poligono_Bitmap[2].x, 200, 1e-6);
  EXPECT_NEAR(mapa.Poligono_Bitmap[2].y, 300, 1e-6);
}

TEST_F(IMPTest, FormaAntigua) {
  // Without its optional items the file names no datum.
  TMapa corto;
  // One item per line: the image name, then pixel x, pixel y, x and y for each of two points, then
  // a 0. Reading stops at the datum, but the points read before it stay in the map, so a failed
  // read can leave it partly filled.
  EXPECT_FALSE(Lee("a.bmp\n10\n20\n430000\n4590000\n300\n220\n431000\n4589000\n0\n", corto));
  EXPECT_STREQ(error.Cadena(), "Datum not found: ");
  EXPECT_EQ(corto.Puntos[1].Pixel.x, 300);

  // Every item: size, zones, datum, projection, three extra points, depth.
  TMapa largo;
  ASSERT_TRUE(Lee("a.bmp\n10\n20\n430000\n4590000\n300\n220\n431000\n4589000\n0\n400\n300\n31T\n0\n0,UTM,31,N,\n31T\n"
                  "2\n3\n10\n20\n430000\n4590000\n31T\n300\n220\n431000\n4589000\n31T\n20\n200\n430050\n4589100\n31T\n8\n",
                  largo))
      << error.Cadena();
  EXPECT_EQ(largo.Ancho, 400);
  EXPECT_EQ(largo.Alto, 300);
  // The three points listed near the end take the place of the two at the start, which they
  // repeat, rather than adding to them; the count would otherwise be 5.
  EXPECT_EQ(largo.Puntos.Numero(), 3);
  EXPECT_EQ(largo.Bits_Pixel, 8);
  EXPECT_EQ(largo.Datum_Mapa, 0);
  EXPECT_EQ(largo.Puntos[2].Coordenada.x, 430050);

  TMapa extension;
  // The item after the second zone is the version of the line form. It is 2 in the text above,
  // which is read, and 3 here, which is refused.
  EXPECT_FALSE(Lee("a.bmp\n10\n20\n430000\n4590000\n300\n220\n431000\n4589000\n0\n400\n300\n31T\n0\n0,UTM,31,N,\n31T\n3\n",
                   extension));
  EXPECT_STREQ(error.Cadena(), "m1 File version not supported");
}

TEST_F(IMPTest, TextoEnMemoria) {
  TMapa mapa;
  bool calibrado = false;
  // The path is only recorded as the map's Ruta. The test creates no such file, and all the
  // content comes from the string.
  ASSERT_TRUE(mapa.Lee_IMP_Memoria("\\x\\m.rmap", (kCabecera + kGeo + kPuntosGeo).c_str(), error, calibrado))
      << error.Cadena();
  EXPECT_TRUE(calibrado);
  EXPECT_STREQ(mapa.Ruta.Cadena(), "\\x\\m.rmap");
  EXPECT_EQ(mapa.Ancho, 400);
}

TEST_F(IMPTest, EscrituraGeograficaExacta) {
  TMapa mapa;
  mapa.Ruta = Ruta("geo.imp");
  mapa.Proyeccion.Crea_Proyeccion(1);
  // The image is given with its full path in the folder the map is saved to, so the text must
  // carry the bare name geo.bmp.
  mapa.Nombre_Imagen = Ruta("geo.bmp");
  mapa.Bits_Pixel = 24;
  mapa.Ancho = 400;
  mapa.Alto = 300;
  // Zoom levels are cut to three decimals, not rounded: 12.3456 is written as 12.345. Setting this
  // limit alone also brings out the MinZoomLevel line with its -1.000; the UTM map below sets
  // neither and gets neither line.
  mapa.Zoom_Maximo = 12.3456f;
  TPuntoUnion& p0 = mapa.Puntos.Punto(0);
  p0.Pixel = vector2D(0, 0);
  p0.Coordenada.tipo = TCoordenada::kGeografica;
  p0.Coordenada.x = 2.0;
  p0.Coordenada.y = 41.5;
  TPuntoUnion& p1 = mapa.Puntos.Punto(1);
  p1.Pixel = vector2D(399.5, 299.25);
  p1.Coordenada.tipo = TCoordenada::kGeografica;
  p1.Coordenada.x = 2.123456781;
  p1.Coordenada.y = 41.987654321;
  ASSERT_TRUE(mapa.Guarda_Como(Ruta("geo.imp"), error, nullptr)) << error.Cadena();
  // The whole text is compared, so key order, number of decimals and CR LF line ends are all fixed
  // by this test. TransparentColor=8995607 is the default 0x894317 in decimal.
  EXPECT_EQ(carpeta.lee("geo.imp"),
            "LurmaGPS MAP File\r\n<Header>\r\nVersion=2\r\nVerLurmaGPS=6.6.e\r\nProjection=1,Lat/Long,\r\n"
            "Coordinates=1\r\nDatum=WGS 84\r\nMaxZoomLevel=12.345\r\nMinZoomLevel=-1.000\r\n</Header>\r\n"
            "<Map>\r\nBitmap=geo.bmp\r\nBitsPerPixel=24\r\nBitmapWidth=400\r\nBitmapHeight=300\r\n"
            "TransparentColor=8995607\r\nTolTransparentColor=0\r\nType=10\r\n</Map>\r\n<Calibration>\r\n"
            "P0=0.000,0.000,A,2.00000000,41.50000000\r\nP1=399.500,299.250,A,2.12345678,41.98765432\r\n"
            "</Calibration>\r\n");
  // The image name was made relative in the map as well.
  EXPECT_STREQ(mapa.Nombre_Imagen.Cadena(), "geo.bmp");
}

// A UTM map written and read back: what the text carries comes back, and
// the kind bits only through their recomputation ("Type" is written in
// the Map section, read only in the Header).
TEST_F(IMPTest, EscrituraUTMYVuelta) {
  TMapa mapa;
  mapa.Proyeccion.Crea_Proyeccion(0);
  mapa.Proyeccion.Asigna_Zona(TZonaUTM(31, 'T'));
  mapa.Nombre_Imagen = "utm.bmp";
  mapa.Ancho = 400;
  mapa.Alto = 300;
  // With -1 neither TransparentColor nor its tolerance is written, which is why the map read back
  // has the default colour instead of -1.
  mapa.Color_Transparente = -1;
  mapa.Tiempo_Recarga = 30;
  mapa.Offset = vector2D(1.5, -2.25);
  mapa.Tipo_Bits = 1;
  // Fractions are halves and quarters, which three decimals and a double both hold exactly. That
  // is what allows the plain equality checks after the round trip.
  const double puntos[3][4] = {{10, 12, 430053, 4591497.5}, {390, 20, 431955, 4591362.5}, {15.25, 280, 430145, 4590156.25}};
  for (int i = 0; i < 3; ++i) {
    TPuntoUnion& p = mapa.Puntos.Punto(i);
    p.Pixel = vector2D(puntos[i][0], puntos[i][1]);
    p.Coordenada.tipo = TCoordenada::kUTM;
    p.Coordenada.zona = TZonaUTM(31, 'T');
    p.Coordenada.x = puntos[i][2];
    p.Coordenada.y = puntos[i][3];
  }
  mapa.Poligono_Bitmap.Anyade(new vector2D(0, 0));
  // Outline pixels are cut to one decimal: 399.96 becomes 399.9, where rounding would give 400.0.
  mapa.Poligono_Bitmap.Anyade(new vector2D(399.96, 299.5));
  ASSERT_TRUE(mapa.Guarda_Como(Ruta("utm.imp"), error, nullptr)) << error.Cadena();
  EXPECT_EQ(carpeta.lee("utm.imp"),
            "LurmaGPS MAP File\r\n<Header>\r\nVersion=2\r\nVerLurmaGPS=6.6.e\r\nProjection=0,UTM,31,N,\r\n"
            "Coordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n<Map>\r\nBitmap=utm.bmp\r\nBitsPerPixel=0\r\n"
            "BitmapWidth=400\r\nBitmapHeight=300\r\nReloadTime=30.0\r\nType=9\r\n</Map>\r\n<Calibration>\r\n"
            "P0=10.000,12.000,31T,430053.000,4591497.500\r\nP1=390.000,20.000,31T,431955.000,4591362.500\r\n"
            "P2=15.250,280.000,31T,430145.000,4590156.250\r\nOffset=1.50000000,-2.25000000\r\n</Calibration>\r\n"
            "<MainPolygonBitmap>\r\nM0=0.0,0.0\r\nM1=399.9,299.5\r\n</MainPolygonBitmap>\r\n");
  // A successful save leaves the map marked as unmodified.
  EXPECT_EQ(mapa.Modificado(), 0);

  TMapa leido;
  ASSERT_TRUE(leido.Lee(Ruta("utm.imp"), error, nullptr)) << error.Cadena();
  EXPECT_EQ(leido.Ancho, 400);
  EXPECT_EQ(leido.Alto, 300);
  EXPECT_EQ(leido.Color_Transparente, 0x894317);  // not written, so the default
  EXPECT_EQ(leido.Tiempo_Recarga, 30);
  EXPECT_EQ(leido.Offset.x, 1.5);
  EXPECT_EQ(leido.Offset.y, -2.25);
  EXPECT_EQ(leido.Tipo_Mapa(), MAPA_TIPO_2 | MAPA_TIPO_IMAGEN);
  ASSERT_EQ(leido.Puntos.Numero(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(leido.Puntos[i].Pixel.x, puntos[i][0]);
    EXPECT_EQ(leido.Puntos[i].Coordenada.x, puntos[i][2]);
    EXPECT_EQ(leido.Puntos[i].Coordenada.y, puntos[i][3]);
  }
  ASSERT_EQ(leido.Poligono_Bitmap.Numero(), 2);
  EXPECT_NEAR(leido.Poligono_Bitmap[1].x, 399.9, 1e-9);
  // The fit moved by the offset: the offset enters the fit only.
  vector2D plano;
  // The stored coordinate of point 0 is still 430053, as checked above, while the same pixel put
  // through the fit gives 430054.5.
  leido.Pixel_a_Plano(leido.Puntos[0].Pixel, plano);
  EXPECT_NEAR(plano.x, 430053 + 1.5, 1e-3);
}

TEST_F(IMPTest, HipermapaCapas) {
  Escribe("capa1.imp", kCabecera + kGeo + kPuntosGeo);
  Escribe("capa2.map", std::string("not a map file\r\n"));
  // No Map section and no points of its own: with layers the file needs no image name. The layer
  // is named without a folder and is found beside the hyper map.
  const std::string hiper = kCabecera + "<Header>\r\nProjection=1,Lat/Long,\r\nDatum=WGS 84\r\n</Header>\r\n"
                                        "<HiperMapLayers>\r\n<HLayer><File>capa1.imp</File><MaxZoomLevel>50</MaxZoomLevel></HLayer>\r\n"
                                        "<HLayer><File>capa1.imp</File><MinZoomLevel>5</MinZoomLevel></HLayer>\r\n"
                                        "</HiperMapLayers>\r\n";
  TMapa mapa;
  ASSERT_TRUE(Lee(hiper, mapa, "hiper.imp")) << error.Cadena();
  ASSERT_TRUE(mapa.Es_Hipermapa());
  // The same file named twice gives two separate map objects, each with the zoom limits of its own
  // HLayer entry.
  ASSERT_EQ(mapa.Capas->Mapas.Numero(), 2);
  EXPECT_EQ(mapa.Capas->Mapas[0].Zoom_Maximo, 50);
  EXPECT_EQ(mapa.Capas->Mapas[1].Zoom_Minimo, 5);
  EXPECT_TRUE(mapa.Capas->Mapas[0].Flags & FLAG_ELEM_16);
  EXPECT_EQ(mapa.Busca_Capa(mapa.Capas->Mapas.Puntero(1)), mapa.Capas->Mapas.Puntero(1));
  // The hyper map has no points, so the answer has to come from its layers, which span 2.0 to 2.1
  // and 41.45 to 41.5.
  EXPECT_TRUE(mapa.Contiene_Coordenada(TPuntoCoord(2.05, 41.47)));

  // A hyper map is written as its header only.
  ASSERT_TRUE(mapa.Guarda_Como(Ruta("hiper2.imp"), error, nullptr)) << error.Cadena();
  const std::string escrito = carpeta.lee("hiper2.imp");
  // 11 is the length of the closing tag with its CR LF. Ending there shows that no Map,
  // Calibration or layer section follows the header.
  EXPECT_EQ(escrito.substr(escrito.size() - 11), "</Header>\r\n");

  struct Caso {
    const char* capa;
    const char* error;
  };
  // The first layer is refused by its extension, and no such file is written here. The second has
  // a known extension and exists, but its content is not what the reader for that kind expects.
  // Both messages are longer than the part looked for.
  const Caso casos[] = {{"capa.xyz", "unknown file type: "}, {"capa2.map", "OziExplorer"}};
  for (const Caso& c : casos) {
    TMapa otro;
    EXPECT_FALSE(Lee(kCabecera + "<HiperMapLayers>\r\n<HLayer><File>" + c.capa + "</File></HLayer>\r\n</HiperMapLayers>\r\n",
                     otro, "hiper3.imp"));
    EXPECT_NE(std::string(error.Cadena()).find(c.error), std::string::npos) << error.Cadena();
  }
}

// A file naming itself, directly or through others, and chains deeper than
// 8 files end with false instead of recursing.
TEST_F(IMPTest, AnidamientoLimitado) {
  TMapa mapa;
  // The file must be saved under the very name its File line gives, or it would not refer to
  // itself. A complete map follows that line, so the failure comes from the nested reading alone.
  EXPECT_FALSE(Lee(kCabecera + "File=yo.imp\r\n" + kGeo + kPuntosGeo, mapa, "yo.imp"));
  EXPECT_NE(std::string(error.Cadena()).find("Error reading submap: "), std::string::npos);

  Escribe("a.imp", kCabecera + "File=b.imp\r\n");
  Escribe("b.imp", kCabecera + "File=a.imp\r\n");
  TMapa ciclo;
  EXPECT_FALSE(ciclo.Lee(Ruta("a.imp"), error, nullptr));

  Escribe("hiper.imp", kCabecera + "<HiperMapLayers>\r\n<HLayer><File>hiper.imp</File></HLayer>\r\n</HiperMapLayers>\r\n");
  TMapa hiper;
  EXPECT_FALSE(hiper.Lee(Ruta("hiper.imp"), error, nullptr));

  // A chain of n files, each naming the next, the last a real map.
  for (const int n : {8, 9}) {
    // The count includes the file opened first. For n = 8 the files are c8_0 to c8_7, and only
    // c8_7 holds a map; this is the longest chain that loads. With n = 9 the map would be in c9_8,
    // one file too deep. The number in the names keeps the two chains apart.
    for (int i = 0; i < n; ++i) {
      const std::string siguiente = i + 1 < n ? "File=c" + std::to_string(n) + "_" + std::to_string(i + 1) + ".imp\r\n" : "";
      Escribe("c" + std::to_string(n) + "_" + std::to_string(i) + ".imp",
              kCabecera + siguiente + (i + 1 == n ? kGeo + kPuntosGeo : std::string()));
    }
    TMapa cadena;
    EXPECT_EQ(cadena.Lee(Ruta("c" + std::to_string(n) + "_0.imp"), error, nullptr) != 0, n <= 8) << n;
  }
}

TEST_F(IMPTest, GuardadoRechazado) {
  TMapa mapa;
  EXPECT_FALSE(mapa.Guarda_Como(Ruta("m.map"), error, nullptr));
  EXPECT_STREQ(error.Cadena(), "Maps are saved as IMP files only");
  // The extension is right this time, so the save gets as far as creating the file and fails on
  // the folder. The message must name the file, which the message of the first refusal does not.
  EXPECT_FALSE(mapa.Guarda_Como(Ruta("no/such/folder/m.imp"), error, nullptr));
  EXPECT_NE(std::string(error.Cadena()).find("m.imp"), std::string::npos);
}

}  // namespace

namespace {

// Turns a path with slashes into the backslash form used inside map files. The argument is a copy,
// so the caller's string stays as it was.
std::string Ruta_Sistema(std::string nativa) {
  for (char& c : nativa)
    if (c == '/') c = '\\';
  return nativa;
}

// Stands in for the program's file-kind hook. The test files have lower-case extensions, so the
// test relies on Extension_Es ignoring case; -1 means that the kind is not known.
int Tipo_Por_Extension(const char* ruta) {
  const DString r(ruta);
  if (Extension_Es(r, "TRK")) return ELEMENTO_TRACK;
  if (Extension_Es(r, "WPT")) return ELEMENTO_BALIZAS;
  if (Extension_Es(r, "IMP")) return ELEMENTO_MAPA;
  return -1;
}

// Tracks and waypoint files join the other layers of a hyper map; the
// file kind comes from the installed file-kind hook.
TEST_F(IMPTest, HipermapaConTrackYBalizas) {
  Pon_Tipo_Elemento_Fichero(&Tipo_Por_Extension);
  Escribe("capa.imp", kCabecera + kGeo + kPuntosGeo);
  const std::string datos = std::string(LURMA_TEST_DATA);
  TMapa mapa;
  // The result is kept instead of asserted at once. A failing ASSERT returns from the test, and
  // TearDown does not remove the file-kind hook, so it has to be taken out before the check.
  const bool bien = Lee(kCabecera + "<HiperMapLayers>\r\n<HLayer><File>capa.imp</File></HLayer>\r\n<HLayer><File>" +
                            Ruta_Sistema(datos + "/tracks/golden.trk") +
                            "</File></HLayer>\r\n<HLayer><File>" + Ruta_Sistema(datos + "/elements/gpsbabel/puntos.wpt") +
                            "</File></HLayer>\r\n</HiperMapLayers>\r\n",
                        mapa, "hiper.imp");
  Pon_Tipo_Elemento_Fichero(nullptr);
  ASSERT_TRUE(bien) << error.Cadena();
  // The IMP layer goes to Mapas; the track and the waypoints go to Otros in the order of their
  // entries, with the enclosing map as the track's Padre.
  ASSERT_EQ(mapa.Capas->Mapas.Numero(), 1);
  ASSERT_EQ(mapa.Capas->Otros.Numero(), 2);
  EXPECT_EQ(mapa.Capas->Otros[0].Tipo, ELEMENTO_TRACK);
  EXPECT_EQ(mapa.Capas->Otros[1].Tipo, ELEMENTO_BALIZAS);
  EXPECT_TRUE(mapa.Capas->Otros[1].Flags & FLAG_ELEM_16);
  EXPECT_EQ(mapa.Capas->Otros[0].Padre, &mapa);
}

}  // namespace
