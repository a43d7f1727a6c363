// Reading .MAP calibration files: points, scale factor, grid points, the
// UTM retry of geographic maps, image names from other machines, outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "entorno_mapas.h"
#include "geodesy/TDatum.h"
#include "geodesy/TPuntoCoord.h"

namespace {

std::string Punto_Geo(int n, double px, double py, int lat_g, double lat_m, char ns, int lon_g, double lon_m, char ew) {
  char l[200];
  std::snprintf(l, sizeof l, "Point%02d,xy,%g,%g,in, deg,%d,%.5f,%c,%d,%.5f,%c, grid, , , ,N\r\n", n, px, py, lat_g,
                lat_m, ns, lon_g, lon_m, ew);
  return l;
}

std::string Punto_Rejilla(int n, double px, double py, int zona, double este, double norte) {
  char l[200];
  std::snprintf(l, sizeof l, "Point%02d,xy,%g,%g,in, deg, , ,N, , ,E, grid,%d,%.2f,%.2f,N\r\n", n, px, py, zona, este,
                norte);
  return l;
}

std::string Mapa(const std::string& imagen, const std::string& proyeccion, const std::string& puntos,
                 const std::string& linea6 = "Reserved 1", const std::string& extra = "") {
  return "OziExplorer Map Data File Version 2.2\r\nTitle\r\n" + imagen + "\r\n1 ,Map Code,\r\nWGS 84,WGS 84,0,0,WGS 84\r\n" +
         linea6 + "\r\nReserved 2\r\nMagnetic Variation,,,E\r\nMap Projection," + proyeccion +
         ",PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\r\n" + puntos + "Projection Setup,,,,,,,,,,\r\n" + extra;
}

const std::string kDosPuntos = Punto_Geo(1, 0, 0, 41, 30, 'N', 2, 0, 'E') + Punto_Geo(2, 400, 300, 41, 27, 'N', 2, 6, 'E');

class MAPTest : public EntornoMapas {
 protected:
  bool Lee(const std::string& texto, TMapa& mapa) {
    error.Vacia();
    return mapa.Lee(Escribe("m.map", texto), error, nullptr);
  }
  DString error;
};

TEST_F(MAPTest, PuntosLeidos) {
  struct Caso {
    std::string puntos;
    int leidos;  // -1: refused
  };
  const Caso casos[] = {
      {Punto_Geo(1, 0, 0, 41, 30, 'N', 2, 0, 'E'), -1},
      {Punto_Geo(1, 0, 0, 41, 30, 'N', 2, 0, 'E') + "Point02,xy, , ,in, deg,41,27,N,2,6,E, grid, , , ,N\r\n", -1},
      {Punto_Geo(1, 0, 0, 41, 30, 'N', 2, 0, 'E') + "Point02,xy,400,300,in, deg,41,27,N\r\n", -1},  // short line
      {kDosPuntos, 2},
  };
  for (const Caso& c : casos) {
    TMapa mapa;
    EXPECT_EQ(Lee(Mapa("a.bmp", "Latitude/Longitude", c.puntos), mapa), c.leidos > 0) << c.puntos;
    if (c.leidos < 0)
      EXPECT_STREQ(error.Cadena(), "Error: Could not read 2 calibration points.");
    else
      EXPECT_EQ(mapa.Puntos.Numero(), c.leidos);
  }
}

TEST_F(MAPTest, CabeceraRechazada) {
  TMapa mapa;
  EXPECT_FALSE(Lee("Not a map\r\n", mapa));
  EXPECT_STREQ(error.Cadena(), "This .MAP seems not to be an OziExplorer map file");
  std::string otro_datum = Mapa("a.bmp", "Latitude/Longitude", kDosPuntos);
  otro_datum.replace(otro_datum.find("WGS 84,WGS 84"), 13, "Nowhere 1900,x");
  EXPECT_FALSE(Lee(otro_datum, mapa));
  EXPECT_STREQ(error.Cadena(), "Datum not found: Nowhere 1900");
  EXPECT_FALSE(mapa.Lee(Ruta("none.map"), error, nullptr));
  EXPECT_STREQ(error.Cadena(), "Map file not found.");
}

TEST_F(MAPTest, FactorDeEscalaYMinutos) {
  struct Caso {
    const char* linea6;
    double factor;  // pixels read are divided by it
  };
  const Caso casos[] = {{"MSF,0.5", 0.5}, {"MSF,0", 1.0}, {"MSF,2.0", 2.0}, {"Reserved 1", 1.0}};
  for (const Caso& c : casos) {
    TMapa mapa;
    const std::string puntos = Punto_Geo(1, 10, 20, 41, 30, 'N', 2, 0, 'E') +
                               Punto_Geo(2, 400, 300, 41, 27.5, 'N', 2, 6.25, 'W');
    ASSERT_TRUE(Lee(Mapa("a.bmp", "Latitude/Longitude", puntos, c.linea6), mapa)) << error.Cadena();
    EXPECT_DOUBLE_EQ(mapa.Puntos[0].Pixel.x, 10 / c.factor) << c.linea6;
    EXPECT_DOUBLE_EQ(mapa.Puntos[1].Pixel.y, 300 / c.factor) << c.linea6;
    EXPECT_DOUBLE_EQ(mapa.Puntos[1].Coordenada.y, 41 + 27.5 / 60);
    EXPECT_DOUBLE_EQ(mapa.Puntos[1].Coordenada.x, -(2 + 6.25 / 60));
    // Without IWH or MMPXY lines the size is the largest point pixel.
    EXPECT_EQ(mapa.Ancho, static_cast<int>(400 / c.factor));
  }
}

TEST_F(MAPTest, PuntosDeRejillaUTM) {
  TMapa mapa;
  const std::string puntos = Punto_Rejilla(1, 0, 0, 31, 430000, 4591500) + Punto_Rejilla(2, 400, 300, 31, 432000, 4590000) +
                             Punto_Rejilla(3, 400, 0, 31, 0.3, 4591500) + Punto_Rejilla(4, 0, 300, 0, 430000, 4590000);
  ASSERT_TRUE(Lee(Mapa("a.bmp", "(UTM) Universal Transverse Mercator", puntos), mapa)) << error.Cadena();
  // The easting below 0.5 and the zone 0 gave no point.
  ASSERT_EQ(mapa.Puntos.Numero(), 2);
  EXPECT_EQ(mapa.Puntos[1].Coordenada.x, 432000);
  EXPECT_EQ(mapa.Puntos[1].Coordenada.zona.numero, 31);
  EXPECT_EQ(mapa.Ejes_Independientes, 0);
  vector2D plano;
  mapa.Pixel_a_Plano(vector2D(200, 150), plano);
  EXPECT_NEAR(plano.x, 431000, 1e-6);
  EXPECT_NEAR(plano.y, 4590750, 1e-6);
}

// A geographic map whose later points miss the fit by more than 5 % of the
// map is read again as UTM; one that fits stays geographic.
TEST_F(MAPTest, GeograficoQueFallaSeLeeComoUTM) {
  const std::string puntos = kDosPuntos + Punto_Geo(3, 400, 0, 41, 30, 'N', 2, 6, 'E') +
                             Punto_Geo(4, 0, 300, 41, 27, 'N', 1, 58.2, 'E');  // 0.03 degree west of its place
  TMapa mapa;
  ASSERT_TRUE(Lee(Mapa("a.bmp", "Latitude/Longitude", puntos), mapa)) << error.Cadena();
  EXPECT_EQ(mapa.Proyeccion.Retorna_Tipo(), 0);
  TZonaUTM zona;
  mapa.Proyeccion.Retorna_Zona(zona);
  EXPECT_EQ(zona.numero, 31);
  vector2D plano;
  mapa.Pixel_a_Plano(vector2D(200, 150), plano);
  EXPECT_NEAR(plano.x, 420000, 20000);
  EXPECT_NEAR(plano.y, 4590000, 20000);

  // A small geographic map that fits stays geographic.
  TMapa bien;
  ASSERT_TRUE(Lee(Mapa("a.bmp", "Latitude/Longitude",
                       kDosPuntos + Punto_Geo(3, 400, 0, 41, 30, 'N', 2, 6, 'E')),
                  bien));
  EXPECT_EQ(bien.Proyeccion.Retorna_Tipo(), 1);
  EXPECT_EQ(bien.Ejes_Independientes, 1);
}

TEST_F(MAPTest, ImagenDeOtraMaquina) {
  Escribe("x.jpg", "picture");
  struct Caso {
    std::string linea;
    std::string esperado;
  };
  const Caso casos[] = {
      {"C:\\maps\\x.jpg", carpeta.sistema("x.jpg")},
      {"x.jpg", carpeta.sistema("x.jpg")},
      {"sub\\y.jpg", carpeta.sistema("sub\\y.jpg")},
      {"C:\\maps\\missing.jpg", "C:\\maps\\missing.jpg"},
  };
  for (const Caso& c : casos) {
    TMapa mapa;
    ASSERT_TRUE(Lee(Mapa(c.linea, "Latitude/Longitude", kDosPuntos), mapa)) << error.Cadena();
    EXPECT_STREQ(mapa.Nombre_Imagen.Cadena(), c.esperado.c_str()) << c.linea;
  }
}

TEST_F(MAPTest, Contornos) {
  const std::string tres = "MMPLL,1,2.0,41.5\r\nMMPLL,2,2.1,41.5\r\nMMPLL,3,2.1,41.45\r\n";
  const std::string pixeles = "MMPXY,1,0,0\r\nMMPXY,2,399,0\r\nMMPXY,3,399,299\r\nIWH,Map Image Width/Height,400,300\r\n";
  TMapa sin;
  ASSERT_TRUE(Lee(Mapa("a.bmp", "Latitude/Longitude", kDosPuntos, "Reserved 1", tres + pixeles), sin));
  EXPECT_EQ(sin.Poligono_Coords.Num_Puntos(), 0);
  EXPECT_EQ(sin.Poligono_Bitmap.Numero(), 3);
  EXPECT_EQ(sin.Ancho, 400);
  EXPECT_EQ(sin.Alto, 300);
  TMapa con;
  ASSERT_TRUE(Lee(Mapa("a.bmp", "Latitude/Longitude", kDosPuntos, "MSF,0.5", tres + "MMPLL,4,2.0,41.45\r\n" + pixeles), con));
  ASSERT_EQ(con.Poligono_Coords.Num_Puntos(), 4);
  EXPECT_EQ(con.Poligono_Coords.Puntos[3].y, 41.45);  // not divided by the factor
  EXPECT_EQ(con.Ancho, 800);
  EXPECT_EQ(con.Poligono_Bitmap[1].x, 798);
}

// The lines told apart by their first field and the unused point slots are
// read as the whole split lines say: spaces around the key count for
// nothing, look-alike keys and blank pixel fields for no line.
TEST_F(MAPTest, LineasPorSuPrimerCampo) {
  struct Caso {
    std::string puntos, extra;
    int puntos_leidos, ancho, vertices;  // outline pixels (4: the picture's corners)
  };
  const std::string blanco = "Point03,xy,   ,  ,in, deg,41,27,N,2,6,E, grid, , , ,N\r\n";
  const Caso casos[] = {
      {kDosPuntos, "  IWH  ,Map Image Width/Height,500,300\r\n", 2, 500, 4},
      {kDosPuntos, "IWHX,Map Image Width/Height,500,300\r\nXIWH,a,600,300\r\n", 2, 400, 4},
      {kDosPuntos, "MMPXY ,1,0,0\r\n MMPXY,2,450,0\r\nMMPXY\t,3,460,0\r\nMMPXYZ,4,470,0\r\n", 2, 450, 2},
      {kDosPuntos + blanco, "", 2, 400, 4},
      {kDosPuntos + "Point03,xy,10,\r\n", "", 2, 400, 4},
      {kDosPuntos + "Point03,xy,\t,5,in, deg,41,27,N,2,6,E, grid, , , ,N\r\n", "", 3, 400, 4},
      {kDosPuntos, "; a comment\r\n\t IWH,a,500,300 ; and another\r\n\r\n \t\r\n", 2, 500, 4},
      {kDosPuntos, "IWH,a,500,300;\r\nVOID\r\nIWH,a,600,300\r\n", 2, 500, 4},
      {kDosPuntos, "IWH,a,500,300" + std::string(1, '\0') + "IWH,a,600,300", 2, 600, 4},
      {kDosPuntos, "IWH,a,500,300\rIWH,a,700,300\t \n;IWH,a,800,300", 2, 700, 4},
      // Pixel values no int holds leave their line out.
      {kDosPuntos, "IWH,a,1000000000000000000000000000000,300\r\nIWH,a,450,-1000000000000000000000000000000\r\n", 2, 400, 4},
      {kDosPuntos, "MMPXY,1,5000000000,0\r\nMMPXY,2,450,0\r\n", 2, 450, 1},
      {kDosPuntos + "Point03,xy,1000000000000,5,in, deg,41,27,N,2,6,E, grid, , , ,N\r\n", "", 3, 400, 4},
  };
  for (const Caso& c : casos) {
    TMapa mapa;
    ASSERT_TRUE(Lee(Mapa("a.bmp", "Latitude/Longitude", c.puntos, "Reserved 1", c.extra), mapa)) << error.Cadena();
    EXPECT_EQ(mapa.Puntos.Numero(), c.puntos_leidos) << c.puntos << c.extra;
    EXPECT_EQ(mapa.Ancho, c.ancho) << c.extra;
    EXPECT_EQ(mapa.Poligono_Bitmap.Numero(), c.vertices) << c.extra;
  }
}

}  // namespace

// Every datum name OziExplorer writes on line 5 (its list, kept beside the
// fixtures by tools/make-ozi-datum-names) is known: the map reads, on a
// datum that puts every point within 1 m of where OziExplorer's ellipsoid
// and shift put it. The table's own datum of the name keeps its meaning.
TEST_F(MAPTest, EveryOziExplorerDatumName) {
  std::ifstream lista(kCalibracion + "ozi_datum_names.txt");
  ASSERT_TRUE(lista) << "missing fixture";
  // Earth-centred position on WGS 84 of a latitude and longitude on a datum.
  auto geocentrico = [](double lat, double lon, double a, double inv_f, double dx, double dy, double dz) {
    const double f = 1 / inv_f, e2 = 2 * f - f * f, p = lat * M_PI / 180, l = lon * M_PI / 180;
    const double n = a / std::sqrt(1 - e2 * std::sin(p) * std::sin(p));
    return std::vector<double>{n * std::cos(p) * std::cos(l) + dx, n * std::cos(p) * std::sin(l) + dy,
                               n * (1 - e2) * std::sin(p) + dz};
  };
  std::string linea;
  int nombres = 0;
  while (std::getline(lista, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    std::vector<std::string> campos;
    for (size_t desde = 0;;) {
      const size_t barra = linea.find(" | ", desde);
      campos.push_back(linea.substr(desde, barra == std::string::npos ? std::string::npos : barra - desde));
      if (barra == std::string::npos) break;
      desde = barra + 3;
    }
    ASSERT_EQ(campos.size(), 6u) << linea;
    const std::string& nombre = campos[0];
    SCOPED_TRACE(nombre);
    ++nombres;
    std::string texto = Mapa("a.bmp", "Latitude/Longitude", kDosPuntos);
    texto.replace(texto.find("WGS 84,WGS 84"), 13, nombre + ",WGS 84");
    TMapa mapa;
    ASSERT_TRUE(Lee(texto, mapa)) << error.Cadena();
    const TDatum& d = Lista_Datums.Retorna_Datum(mapa.Datum_Mapa);
    double peor = 0;
    for (int lat = -80; lat <= 80; lat += 20)
      for (int lon = -180; lon < 180; lon += 30) {
        const auto nuestro = geocentrico(lat, lon, d.a, d.inverso_aplanamiento, d.dx, d.dy, d.dz);
        const auto suyo = geocentrico(lat, lon, std::stod(campos[1]), std::stod(campos[2]), std::stod(campos[3]),
                                      std::stod(campos[4]), std::stod(campos[5]));
        peor = std::max(peor, std::hypot(nuestro[0] - suyo[0], nuestro[1] - suyo[1], nuestro[2] - suyo[2]));
      }
    EXPECT_LE(peor, 1.0) << d.nombre.Cadena();
    // Elsewhere the name means the table's datum of that name, as before.
    const int propio = Lista_Datums.Busca_Datum(nombre.c_str());
    ASSERT_GE(propio, 0);
    EXPECT_EQ(std::string(Lista_Datums.Retorna_Datum(propio).nombre.Cadena()).find("(OziExplorer)"), std::string::npos);
  }
  EXPECT_EQ(nombres, 123);
  // "S42" is the short name of Pulkovo 1942, with its own shift, outside a .MAP file.
  const TDatum& pulkovo = Lista_Datums.Retorna_Datum(Lista_Datums.Busca_Datum("S42"));
  EXPECT_STREQ(pulkovo.nombre.Cadena(), "Pulkovo 1942");
  EXPECT_EQ(pulkovo.dy, -130);
}
