// Reading grids from their files: the header and its keys, world, projection
// and offset files, samples, the failures and their texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "entorno_dem.h"
#include "geodesy/TProyeccionVirtual.h"
#include "terrain/Tdem.h"

namespace {

using prueba_dem::kPrjUTM;
using prueba_dem::Muestras16;
using prueba_dem::S;

// Two rows of three 16-bit samples make 12 bytes, which is exactly what kMuestras holds. Change
// NROWS, NCOLS or NBITS here and the sample list has to change with them, or the tests that use
// both stop on the size check.
const std::string kCabecera =
    "BYTEORDER I\nLAYOUT BIL\nNROWS 2\nNCOLS 3\nNBANDS 1\nNBITS 16\n"
    "ULXMAP 431000\nULYMAP 4582000\nXDIM 30\nYDIM 30\nNODATA -9999\n";
// Stored row by row from row 0: 100 200 300, then 400 500 600. Every sample is different, so a
// wrong column, row or offset shows up as a wrong value; cell (2, 1) is 600.
const std::vector<int16_t> kMuestras{100, 200, 300, 400, 500, 600};

// Each test writes its grids into the fixture's folder under a name of its own, then reads them
// through Lee. Because the folder is shared within a test, a file written for one grid can affect
// a later read there, as default.prj does.
class DemFiles : public prueba_dem::EntornoDem {
 protected:
  // A complete grid "name": header, samples and projection.
  void Completo(const std::string& nombre, const std::string& cabecera = kCabecera) {
    Escribe(nombre, {{"hdr", cabecera}, {"bil", Muestras16(kMuestras, true)}, {"prj", kPrjUTM}});
  }
  // With datos false only the header side is read, and a missing samples file is then no error.
  bool Lee(Tdem& d, const std::string& nombre, DString& error, bool datos = true) {
    return d.Lee2(Ruta(nombre), error, datos, false, nullptr);
  }
};

TEST_F(DemFiles, AHeaderWithItsSamples) {
  Completo("a");
  Tdem d;
  DString error;
  ASSERT_TRUE(Lee(d, "a.hdr", error)) << S(error);
  EXPECT_EQ(d.Filas, 2);
  EXPECT_EQ(d.Columnas, 3);
  EXPECT_EQ(d.Bytes_Muestra, 2);
  EXPECT_EQ(d.Bytes_Fila, 6);
  EXPECT_EQ(d.Tamanyo_Buffer, 12);
  EXPECT_EQ(d.Little_Endian, 1);
  EXPECT_EQ(d.Proyeccion_Dem.Retorna_Tipo(), PROY_UTM);
  // The corner is the position of the first sample, and the rectangle runs from sample to sample,
  // so three columns span two steps: 431000 + 2 * 30 = 431060. Likewise two rows span one step,
  // 4582000 - 30 = 4581970.
  EXPECT_DOUBLE_EQ(d.Rect_Plano.x_min, 431000);
  EXPECT_DOUBLE_EQ(d.Rect_Plano.x_max, 431060);
  EXPECT_DOUBLE_EQ(d.Rect_Plano.y_max, 4582000);
  EXPECT_DOUBLE_EQ(d.Rect_Plano.y_min, 4581970);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(2, 1), 600);
  // The mean divides each extent by the number of cells, not by the steps between them: 30 / 2 =
  // 15 and 60 / 3 = 20 give 17.5, well below the 30 of the header. The wide tolerance leaves room
  // for extents measured on the ground rather than on the plane.
  EXPECT_NEAR(d.Tamanyo_Celda_Medio, 0.5 * (30.0 / 2 + 60.0 / 3), 0.5);
  EXPECT_TRUE(d.Esquinas.valido);
  // A position read back from a cell answers that cell's sample.
  TPuntoCoord p;
  // The cell goes out to a coordinate and comes back through the projection, so the altitude is
  // compared with a tolerance; a tiny shift from the sample blends in a little of its neighbours.
  ASSERT_TRUE(d.Celda_a_Coord(1, 1, p));
  EXPECT_NEAR(d.Retorna_Altura(p, 0, -9999), 500, 1e-3);
  EXPECT_TRUE(d.Cubre(p, true, true));
  TPuntoCoord lejos(10.0, 41.0);
  EXPECT_DOUBLE_EQ(d.Retorna_Altura(lejos, 0, -77), -77);
  EXPECT_FALSE(d.Cubre(lejos, true, false));
  // Altitudes of a point list, and the grid's own rectangle.
  VectorP<TPuntoCoord> puntos;
  puntos.Anyade(new TPuntoCoord(p));
  puntos.Anyade(new TPuntoCoord(lejos));
  // No default can be passed here: a point outside the grid gets -1, unlike Retorna_Altura, which
  // answers the caller's own value.
  d.Pon_Alturas(puntos, 0);
  EXPECT_NEAR(puntos[0].altitud, 500, 1e-3);
  EXPECT_FLOAT_EQ(puntos[1].altitud, -1);
  TRectCoord r;
  EXPECT_TRUE(d.Anyade_a_Rectangulo(r));
  TPuntoCoord primera, ultima;
  ASSERT_TRUE(d.Celda_a_Coord(0, 0, primera));
  ASSERT_TRUE(d.Celda_a_Coord(2, 1, ultima));
  EXPECT_TRUE(r.Contiene(primera));
  EXPECT_TRUE(r.Contiene(ultima));
}

TEST_F(DemFiles, HeaderEdges) {
  // The table fixes what the header reader tolerates. Keys match in either case, but the value of
  // BYTEORDER does not: a lowercase i is an error. Text after a semicolon is dropped, tabs
  // separate as blanks do, and the last line needs no line end. A cell size of 0.0000001 counts as
  // zero. In "row_bytes", 1500000000 columns of 2 bytes are 3000000000 bytes per row, beyond a
  // signed 32-bit integer, and the answer is the text for missing columns.
  struct Caso {
    const char* nombre;
    std::string cabecera;
    bool bien;
    const char* error;
  } casos[] = {
      {"lower", "byteorder I\nnrows 2\nNcols 3\nnbits 16\nulxmap 431000\nulymap 4582000\nxdim 30\nydim 30\n", true, ""},
      {"semicolon", "; written by hand\nBYTEORDER I\nNROWS 2 ; rows\nNCOLS\t3\nNBITS 16\nULXMAP 431000\nULYMAP 4582000\nXDIM 30\nYDIM 30",
       true, ""},
      {"order_i", "BYTEORDER i\nNROWS 2\nNCOLS 3\nNBITS 16\n", false, "Error in BYTEORDER DEM HDR"},
      {"envi", "ENVI\nNROWS 2\nNCOLS 3\n", false, "LurmaGPS cannot read ENVI dem files"},
      {"no_rows", "NCOLS 3\nNBITS 16\nXDIM 30\nYDIM 30\n", false, "Wrong HDR format, no NROWS or NCOLS defined."},
      {"zero_cols", "NROWS 2\nNCOLS 0\nNBITS 16\n", false, "Wrong HDR format, no NROWS or NCOLS defined."},
      {"one_part", "NROWS 2\nNCOLS 3\nNBITS\n", false, "Error 1 in DEM HDR"},
      {"empty", "", false, "Error 1 in DEM HDR"},
      {"dx_zero", "NROWS 2\nNCOLS 3\nNBITS 16\nXDIM 0.0000001\nYDIM 30\n", false, "Error in dx or dy value"},
      {"row_bytes", "NROWS 2\nNCOLS 1500000000\nNBITS 16\n", false, "Wrong HDR format, no NROWS or NCOLS defined."},
  };
  for (const Caso& c : casos) {
    // The samples and the projection are good in every case, so only the header can make the read
    // fail.
    Completo(c.nombre, c.cabecera);
    Tdem d;
    DString error;
    EXPECT_EQ(Lee(d, std::string(c.nombre) + ".hdr", error), c.bien) << c.nombre;
    // On success the text must stay empty, which is why error is declared afresh for each case.
    EXPECT_EQ(S(error), c.error) << c.nombre;
    if (c.bien) {
      // The first sample of the second row is right only if the column count and the byte order
      // were both taken from the header.
      EXPECT_DOUBLE_EQ(d.Valor_Celda(0, 1), 400) << c.nombre;
    } else {
      // A failed read leaves an empty grid.
      EXPECT_EQ(d.Filas, 0) << c.nombre;
      EXPECT_EQ(d.Columnas, 0) << c.nombre;
      EXPECT_FALSE(d.Datos_En_Memoria()) << c.nombre;
      EXPECT_TRUE(d.Proyeccion_Dem.Esta_Vacia()) << c.nombre;
    }
  }
}

TEST_F(DemFiles, HeaderValues) {
  const std::string base = "BYTEORDER M\nNROWS 2\nNCOLS 3\nNBITS 16\nULXMAP 431000\nULYMAP 4582000\nXDIM 30\nYDIM 30\n";
  Escribe("v", {{"hdr", base + "NODATA -99.7\nNBANDS 3\nSOMETHING else\n"},
                {"bil", Muestras16(kMuestras, false)},
                {"prj", kPrjUTM}});
  Tdem d;
  DString error;
  ASSERT_TRUE(Lee(d, "v.hdr", error)) << S(error);
  // The fraction is cut off toward zero; rounding would have given -100.
  EXPECT_EQ(d.Nodata, -99);
  // NBANDS is kept as read but takes no part in the size check: the samples file holds 12 bytes,
  // one band, and is accepted.
  EXPECT_EQ(d.Bandas, 3);
  EXPECT_EQ(d.Little_Endian, 0);
  // 200 is 0x00C8; with its bytes swapped it would read 0xC800, which is -14336.
  EXPECT_DOUBLE_EQ(d.Valor_Celda(1, 0), 200);
}

TEST_F(DemFiles, AWorldFileOverridesTheHeaderCorner) {
  Completo("w");
  // The order is x size, two rotation terms, y size, then x and y of the first sample. The y size
  // is negative because rows run south, yet dy is kept as 4, and y_min is 4600000 - 4.
  carpeta.escribe("w.blw", "2\n0\n0\n-4\n500000\n4600000\n");
  Tdem d;
  DString error;
  ASSERT_TRUE(Lee(d, "w.hdr", error)) << S(error);
  EXPECT_DOUBLE_EQ(d.dx, 2);
  EXPECT_DOUBLE_EQ(d.dy, 4);
  EXPECT_DOUBLE_EQ(d.Rect_Plano.x_min, 500000);
  EXPECT_DOUBLE_EQ(d.Rect_Plano.x_max, 500004);
  EXPECT_DOUBLE_EQ(d.Rect_Plano.y_max, 4600000);
  EXPECT_DOUBLE_EQ(d.Rect_Plano.y_min, 4599996);
  // One short of its six values changes nothing.
  Completo("w5");
  // The five values present differ from those of the header, so a reader that applied them one by
  // one would be caught: dx would be 2 instead of 30.
  carpeta.escribe("w5.blw", "2\n0\n0\n-4\n500000\n");
  Tdem e;
  ASSERT_TRUE(Lee(e, "w5.hdr", error)) << S(error);
  EXPECT_DOUBLE_EQ(e.dx, 30);
  EXPECT_DOUBLE_EQ(e.Rect_Plano.x_min, 431000);
}

TEST_F(DemFiles, SamplesFiles) {
  // One byte too many: the size text.
  Escribe("largo", {{"hdr", kCabecera}, {"bil", Muestras16(kMuestras, true) + "x"}, {"prj", kPrjUTM}});
  Tdem d;
  DString error;
  // The file has 13 bytes where the header asks for 12. The sizes must be equal; a longer file is
  // not simply cut.
  EXPECT_FALSE(Lee(d, "largo.hdr", error));
  EXPECT_EQ(S(error), "The size of the DEM data does not match its header");
  EXPECT_FALSE(d.Datos_En_Memoria());

  // Without a .bil the .dem is read.
  Escribe("solo_dem", {{"hdr", kCabecera}, {"dem", Muestras16(kMuestras, true)}, {"prj", kPrjUTM}});
  Tdem e;
  ASSERT_TRUE(Lee(e, "solo_dem.hdr", error)) << S(error);
  EXPECT_DOUBLE_EQ(e.Valor_Celda(2, 0), 300);

  // Neither: the text names the .DEM path.
  Escribe("sin_datos", {{"hdr", kCabecera}, {"prj", kPrjUTM}});
  Tdem f;
  EXPECT_FALSE(Lee(f, "sin_datos.hdr", error));
  EXPECT_EQ(S(error), "Error opening file " + carpeta.en("sin_datos.DEM"));
  // Without samples wanted the header alone reads.
  EXPECT_TRUE(Lee(f, "sin_datos.hdr", error, false)) << S(error);
  EXPECT_EQ(f.Filas, 2);

  // A header whose rows x bytes per row wraps to 0 in 32 bits over an empty file.
  Escribe("vuelta", {{"hdr", "NROWS 32768\nNCOLS 65536\nNBITS 16\n"}, {"bil", ""}, {"prj", kPrjUTM}});
  Tdem g;
  // 32768 rows of 131072 bytes are 2^15 * 2^17 = 2^32. The product has to be taken in 64 bits, or
  // it becomes 0 and matches the empty file.
  EXPECT_FALSE(Lee(g, "vuelta.hdr", error));
  EXPECT_EQ(S(error), "The size of the DEM data does not match its header");

  // No NBITS: 0 bytes per sample would fit the empty file, and its 6e9
  // cells would be walked. Refused with the header's name, as are sizes
  // that are not read.
  for (const char* nbits : {"", "NBITS 8\n", "NBITS 12\n"}) {
    SCOPED_TRACE(nbits);
    Escribe("sin_nbits", {{"hdr", std::string("BYTEORDER I\nNROWS 3\nNCOLS 2000000000\n") + nbits},
                          {"bil", ""}, {"prj", kPrjUTM}});
    Tdem h;
    EXPECT_FALSE(Lee(h, "sin_nbits.hdr", error));
    // A search backwards from position 0 can only match at the start, so this checks that the text
    // begins with the header's path.
    EXPECT_EQ(S(error).rfind(carpeta.sistema("sin_nbits.HDR") + ": the header gives ", 0), 0u) << S(error);
    EXPECT_NE(S(error).find("NBITS 16 or 32 is read"), std::string::npos) << S(error);
  }
}

TEST_F(DemFiles, BigEndianFloats) {
  std::string bytes;
  // All four values are exact in binary, so they can be compared without a tolerance.
  for (float v : {110.5f, -3.25f, 2000.0f, 0.125f}) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    // Shifting the number itself puts the highest byte first whatever the byte order of the
    // machine running the test.
    for (int i = 3; i >= 0; --i) bytes += static_cast<char>(u >> (8 * i));
  }
  Escribe("flotante", {{"hdr", "BYTEORDER M\nNROWS 2\nNCOLS 2\nNBITS 32\nPIXELTYPE FLOAT\n"}, {"bil", bytes},
                       {"prj", kPrjUTM}});
  Tdem d;
  DString error;
  ASSERT_TRUE(Lee(d, "flotante.hdr", error)) << S(error);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(0, 0), 110.5);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(1, 0), -3.25);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(0, 1), 2000);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(1, 1), 0.125);
}

TEST_F(DemFiles, ProjectionFiles) {
  // default.prj beside the grid stands in for a missing x.prj.
  Escribe("sin_prj", {{"hdr", "BYTEORDER I\nNROWS 2\nNCOLS 3\nNBITS 16\nULXMAP 2\nULYMAP 42\nXDIM 0.001\nYDIM 0.001\n"},
                      {"bil", Muestras16(kMuestras, true)}});
  Tdem d;
  DString error;
  // This read must come before default.prj is written, since from then on the same grid reads
  // well.
  EXPECT_FALSE(Lee(d, "sin_prj.hdr", error));
  EXPECT_EQ(S(error), "Error opening file " + carpeta.en("sin_prj.PRJ"));
  carpeta.escribe("default.prj", "Projection GEOGRAPHIC\nDatum European 1950\n");
  ASSERT_TRUE(Lee(d, "sin_prj.hdr", error)) << S(error);
  EXPECT_EQ(d.Proyeccion_Dem.Retorna_Tipo(), PROY_LATLON);
  EXPECT_EQ(d.Datum, Lista_Datums.Busca_Datum("European 1950"));

  // The bracketed form as GDAL writes it is read where the projection can
  // be held; otherwise it is refused with the file and the reason.
  const std::string geo =
      "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],"
      "UNIT[\"degree\",0.0174532925199433]]";
  Escribe("wkt", {{"hdr", kCabecera}, {"bil", Muestras16(kMuestras, true)},
                  {"prj", "PROJCS[\"WGS 84 / UTM zone 31N\"," + geo +
                              ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
                              "PARAMETER[\"central_meridian\",3],PARAMETER[\"scale_factor\",0.9996],"
                              "PARAMETER[\"false_easting\",500000],PARAMETER[\"false_northing\",0],"
                              "UNIT[\"metre\",1],AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]]\n"}});
  Tdem w;
  ASSERT_TRUE(Lee(w, "wkt.hdr", error)) << S(error);
  // The central meridian 3 is that of zone 31: (3 + 183) / 6 = 31.
  EXPECT_EQ(w.Proyeccion_Dem.Retorna_Tipo(), PROY_UTM);
  EXPECT_EQ(w.Esquinas_Leidas.esquina1.zona.numero, 31);
  EXPECT_EQ(w.Datum, Lista_Datums.Busca_Datum("WGS 84"));
  Escribe("wkt_no", {{"hdr", kCabecera}, {"bil", Muestras16(kMuestras, true)},
                     {"prj", "PROJCS[\"Sinusoidal\"," + geo + ",PROJECTION[\"Sinusoidal\"],UNIT[\"metre\",1]]\n"}});
  Tdem e;
  EXPECT_FALSE(Lee(e, "wkt_no.hdr", error));
  EXPECT_EQ(S(error), carpeta.sistema("wkt_no.PRJ") + ": its projection Sinusoidal is not one the program reads");
  // The header was good and had a size; a projection refused later still leaves the grid empty.
  EXPECT_EQ(e.Filas, 0);

  // A UTM projection gives its zone to the corners as read.
  Completo("zona");
  Tdem f;
  ASSERT_TRUE(Lee(f, "zona.hdr", error)) << S(error);
  EXPECT_EQ(f.Esquinas_Leidas.esquina1.zona.numero, 31);
  EXPECT_EQ(f.Esquinas_Leidas.esquina2.zona.numero, 31);
}

TEST_F(DemFiles, OffsetFiles) {
  // Without a .ext file, the exact name W020N90 or W020N40 gives a column offset of -1. A .ext
  // file replaces that value instead of adding to it: 2, not 1. Its numbers may be hexadecimal
  // (0x10 is 16) or negative, blanks around the equals sign are accepted, and unknown keys and
  // lines without the sign are passed over.
  struct {
    const char* nombre;
    const char* ext;  // null: no .ext file
    int32_t columna, fila;
  } casos[] = {
      {"W020N90", nullptr, -1, 0},
      {"W020N40", nullptr, -1, 0},
      {"w020n90", nullptr, 0, 0},  // the name must match exactly
      {"E020N90", nullptr, 0, 0},
      {"W020N90", "offset_grid_x=2\n", 2, 0},
      {"plain", "offset_grid_x = 0x10\noffset_grid_y=-3\nother=5\nno equals sign\n", 16, -3},
  };
  for (const auto& c : casos) {
    // A folder per case is needed because W020N90 appears twice, and a .ext left by one case would
    // alter another. It also keeps W020N90 and w020n90 apart where file names ignore case.
    CarpetaTemporal propia;
    const std::string n = c.nombre;
    propia.escribe(n + ".hdr", kCabecera);
    propia.escribe(n + ".bil", Muestras16(kMuestras, true));
    propia.escribe(n + ".prj", kPrjUTM);
    if (c.ext) propia.escribe(n + ".ext", c.ext);
    Tdem d;
    DString error;
    ASSERT_TRUE(d.Lee2(DString(propia.sistema(n + ".hdr").c_str()), error, true, false, nullptr)) << S(error);
    EXPECT_EQ(d.Offset_Columna, c.columna) << n;
    EXPECT_EQ(d.Offset_Fila, c.fila) << n;
  }
  // Column offset -1: every sample one column to the left of the one asked for.
  CarpetaTemporal hoja;
  hoja.escribe("W020N90.hdr", kCabecera);
  hoja.escribe("W020N90.bil", Muestras16(kMuestras, true));
  hoja.escribe("W020N90.prj", kPrjUTM);
  Tdem d;
  DString error;
  ASSERT_TRUE(d.Lee2(DString(hoja.sistema("W020N90.hdr").c_str()), error, true, false, nullptr));
  EXPECT_DOUBLE_EQ(d.Valor_Celda(2, 0), 200);
  // Column 0 - 1 is held at 0. Without that, the index 1 * 3 - 1 = 2 would fall on 300, the end of
  // the row above.
  EXPECT_DOUBLE_EQ(d.Valor_Celda(0, 1), 400);  // clamped at the first column
}

TEST_F(DemFiles, ReadOptionsAndUnknownFiles) {
  Completo("o");
  struct {
    // The options are looked for anywhere in the text. They outrank sin_datos: /nofilter loads the
    // samples even when it is 1, and /nobits leaves them out even when it is 0. With both present,
    // /nobits wins.
    const char* opciones;
    int sin_datos;
    bool datos;
  } casos[] = {{nullptr, 0, true}, {nullptr, 1, false}, {" /nobits ", 0, false}, {"/nofilter", 1, true},
               {"x/nofilter/nobits", 0, false}};
  for (const auto& c : casos) {
    Tdem d;
    DString error;
    ASSERT_TRUE(d.Lee_Opciones(Ruta("o.hdr"), error, nullptr, c.sin_datos, c.opciones)) << S(error);
    EXPECT_EQ(d.Datos_En_Memoria() != 0, c.datos) << (c.opciones ? c.opciones : "none");
    EXPECT_EQ(d.Filas, 2);
  }
  // Data freed and loaded again from the grid's own path.
  Tdem d;
  DString error;
  ASSERT_TRUE(d.Lee_Opciones(Ruta("o.hdr"), error, nullptr, 1, nullptr));
  // No path is given: the grid remembers the one it was read from, even when that read left the
  // samples out.
  EXPECT_TRUE(d.Carga_Datos());
  EXPECT_DOUBLE_EQ(d.Valor_Celda(1, 1), 500);
  d.Libera_Datos();
  EXPECT_FALSE(d.Datos_En_Memoria());
  // Freeing the samples keeps the header values, so the grid can still be described or loaded
  // again.
  EXPECT_EQ(d.Filas, 2);

  Tdem e;
  // There is no o.xyz on disk either, yet the answer concerns the type: the extension is judged
  // before the file is opened.
  EXPECT_FALSE(e.Lee(Ruta("o.xyz"), error, nullptr));
  EXPECT_EQ(S(error), "Unknown file type: " + carpeta.en("o.xyz"));  // as the user's system writes it
  EXPECT_FALSE(e.Lee(Ruta("nada.hdr"), error, nullptr));
  EXPECT_EQ(S(error), "Error opening file " + carpeta.en("nada.HDR"));
}

// A picture map that records the datum changes passed to it.
class MapaPrueba : public TElementoGPS {
 public:
  MapaPrueba() : TElementoGPS(ELEMENTO_MAPA) {}
  // The call is only recorded, in order, so the test can check both the pair and how many times it
  // arrived.
  void Cambia_Datum(int desde, int hasta) override { cambios.emplace_back(desde, hasta); }
  std::vector<std::pair<int, int>> cambios;
};

TEST_F(DemFiles, ADatumChangeMovesTheCornersAndReachesThePicture) {
  Completo("datum");
  // The map is a local object, which works because the grid does not free a map handed to its
  // constructor. It is declared first so that it outlives the grid.
  MapaPrueba mapa;
  Tdem d(nullptr, &mapa);
  DString error;
  ASSERT_TRUE(Lee(d, "datum.hdr", error)) << S(error);
  const TRectCoord antes = d.Esquinas;
  const int wgs = Lista_Datums.Busca_Datum("WGS 84"), ed50 = Lista_Datums.Busca_Datum("European 1950");
  d.Cambia_Datum(wgs, ed50);
  // Both axes are added so that a shift along either one is enough.
  EXPECT_GT(std::fabs(d.Esquinas.esquina1.x - antes.esquina1.x) + std::fabs(d.Esquinas.esquina1.y - antes.esquina1.y),
            1e-5);
  ASSERT_EQ(mapa.cambios.size(), 1u);
  EXPECT_EQ(mapa.cambios[0], std::make_pair(wgs, ed50));
  d.Cambia_Datum(ed50, wgs);
  // Going there and back is not exact, so the corners are compared within 1e-6, a tenth of the
  // smallest shift accepted above.
  EXPECT_NEAR(d.Esquinas.esquina1.x, antes.esquina1.x, 1e-6);
  EXPECT_NEAR(d.Esquinas.esquina2.y, antes.esquina2.y, 1e-6);
}

TEST_F(DemFiles, HeaderFromMemory) {
  // The keys come in another order, with CR LF line ends and no end on the last line.
  const std::string texto = "NROWS 4\r\nNCOLS 5\r\nNBITS 16\r\nXDIM 2.5\r\nYDIM -2.5\r\nULXMAP 10\r\nULYMAP 20";
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, texto.data(), static_cast<int32_t>(texto.size()));
  Tdem d;
  DString error;
  // Lee_HDR reads the header alone, so neither samples nor a projection are needed here.
  ASSERT_TRUE(d.Lee_HDR(f, error)) << S(error);
  EXPECT_EQ(d.Filas, 4);
  EXPECT_EQ(d.Columnas, 5);
  // dy < 0: row 0 is the southernmost; the rectangle is ordered all the same.
  EXPECT_DOUBLE_EQ(d.Rect_Plano.y_min, 20);
  // ULYMAP is still row 0, and the rows now climb from it: 20 + 3 * 2.5 = 27.5. The other way, a y
  // of 25 is row (25 - 20) / 2.5 = 2.
  EXPECT_DOUBLE_EQ(d.Rect_Plano.y_max, 27.5);
  EXPECT_DOUBLE_EQ(d.Celda_a_Plano(0, 3).y, 27.5);
  EXPECT_DOUBLE_EQ(d.Plano_a_Celda(vector2D(12.5, 25)).y, 2);
}

}  // namespace
