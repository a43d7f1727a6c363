// The map index on temporary folder trees: the file's version, the date
// rule, skipped folders, pictures and their calibrations, "mainfile.imp",
// link loops, the file's sections, safe writing and bounded reading, and
// the lookups on tables of entries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../../graphics/vista_memoria.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/utiles/TMonitorProc.h"
#include "base/utiles/TVectorComandas.h"
#include "mapas_prueba.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "maps/raster/mapa/TPresupuestoMemoria.h"

namespace {

// An IMP text of a geographic map with a picture of this name.
std::string Texto_IMP(const std::string& imagen, int ancho = 400, double lon = 2.0) {
  char b[800];
  std::snprintf(b, sizeof b,
                "LurmaGPS MAP File\n<Header>\nProjection=1,Lat/Long,\nCoordinates=1\nDatum=WGS 84\n</Header>\n"
                "<Map>\nBitmap=%s\nBitmapWidth=%d\nBitmapHeight=300\n</Map>\n<Calibration>\n"
                "P0=0,0,A,%.8f,41.50000000\nP1=399,0,A,%.8f,41.50000000\nP2=399,299,A,%.8f,41.45000000\n"
                "P3=0,299,A,%.8f,41.45000000\n</Calibration>\n",
                imagen.c_str(), ancho, lon, lon + 0.1, lon + 0.1, lon);
  return b;
}

std::vector<std::string> Nombres(TIndiceMapas& indice) {
  std::vector<std::string> r;
  for (int i = 0; i < indice.Num_Mapas(); ++i) r.emplace_back(Nombre_Fichero(indice.Mapa(i)->Ruta).Cadena());
  return r;
}

class IndiceMapas : public EntornoCatalogo {
 protected:
  void SetUp() override {
    EntornoCatalogo::SetUp();
    indice.Ruta_Indice = Ruta("indexmap.dat");
    config.Directorios_Relieves.Asigna(DString("."));
  }
  // The folder list of the refresh.
  void Carpetas(const std::string& lista) { config.Directorios_Mapas.Directorios_Maps2.Asigna(DString(lista.c_str())); }
  std::string Indice_En_Disco() { return carpeta.lee("indexmap.dat"); }
  void Fecha(const std::string& nombre, std::chrono::seconds desplazamiento) {
    namespace fs = std::filesystem;
    fs::last_write_time(carpeta.en(nombre), fs::last_write_time(carpeta.en(nombre)) + desplazamiento);
  }
  TIndiceMapas indice;
};

TEST_F(IndiceMapas, AnotherVersionMeansAFullScanAndANewFile) {
  carpeta.escribe("mapas/a.imp", Texto_IMP("a.bmp"));
  carpeta.escribe("mapas/sub/b.imp", Texto_IMP("b.bmp"));
  carpeta.escribe("indexmap.dat", std::string("\x06\0\0\0\0\0\0\0", 8));
  Carpetas(carpeta.sistema("mapas"));
  EXPECT_FALSE(indice.Abre_Fichero_Indice());
  ASSERT_TRUE(indice.Actualiza_Indice(nullptr));
  EXPECT_EQ(Nombres(indice), (std::vector<std::string>{"a.imp", "b.imp"}));
  const std::string disco = Indice_En_Disco();
  ASSERT_GE(disco.size(), 12u);
  EXPECT_EQ(disco.substr(0, 4), std::string("\x07\0\0\0", 4));
  TIndiceMapas leido;
  leido.Ruta_Indice = indice.Ruta_Indice;
  EXPECT_TRUE(leido.Abre_Fichero_Indice());
  EXPECT_EQ(Nombres(leido), Nombres(indice));
  EXPECT_FALSE(config.Mapa_Scan_forMaps_NextTime.Valor());
}

TEST_F(IndiceMapas, ADateMovedBySixtySecondsKeepsTheEntry) {
  struct Caso {
    int segundos;
    int ancho;
  } casos[] = {{60, 400}, {-60, 400}, {61, 500}, {-61, 500}};
  for (const Caso& c : casos) {
    CarpetaTemporal t;
    t.escribe("m/a.imp", Texto_IMP("a.bmp", 400));
    TIndiceMapas ind;
    ind.Ruta_Indice = DString(t.sistema("indexmap.dat").c_str());
    Carpetas(t.sistema("m"));
    ASSERT_TRUE(ind.Actualiza_Indice(nullptr));
    ASSERT_EQ(ind.Num_Mapas(), 1);
    const auto antes = std::filesystem::last_write_time(t.en("m/a.imp"));
    t.escribe("m/a.imp", Texto_IMP("a.bmp", 500));
    std::filesystem::last_write_time(t.en("m/a.imp"), antes + std::chrono::seconds(c.segundos));
    ASSERT_TRUE(ind.Actualiza_Indice(nullptr));
    ASSERT_EQ(ind.Num_Mapas(), 1);
    EXPECT_EQ(ind.Mapa(0)->Ancho, c.ancho) << c.segundos;
  }
}

TEST_F(IndiceMapas, SkippedFoldersAndHiddenSubfolders) {
  carpeta.escribe("a/uno.imp", Texto_IMP("uno.bmp"));
  carpeta.escribe("0x/cero.imp", Texto_IMP("cero.bmp"));
  carpeta.escribe("sub/dos.imp", Texto_IMP("dos.bmp"));
  carpeta.escribe("sub/.oculta/tres.imp", Texto_IMP("tres.bmp"));
  carpeta.escribe("sub/visible/cuatro.imp", Texto_IMP("cuatro.bmp"));
  const auto antes = std::filesystem::current_path();
  std::filesystem::current_path(carpeta.ruta());
  Carpetas("a;0x;sub;");
  const bool bien = indice.Actualiza_Indice(nullptr);
  std::filesystem::current_path(antes);
  ASSERT_TRUE(bien);
  EXPECT_EQ(Nombres(indice), (std::vector<std::string>{"dos.imp", "cuatro.imp"}));
}

TEST_F(IndiceMapas, PicturesAndTheirCalibrations) {
  // A TIF indexed alone gives way to the IMP that calibrates it; the TIF is
  // then no map of its own.
  carpeta.escribe("m/x.tif", "II*");
  carpeta.escribe("m/x.imp", Texto_IMP("x.tif"));
  auto* tif = Mapa_UTM<TChartIndex>("", 500000, 4500100, 100, 1, TColorIG(0u), false);
  tif->Ruta = Ruta("m/x.tif");
  tif->Nombre_Imagen = tif->Ruta;
  struct stat st;
  ASSERT_EQ(::stat(carpeta.en("m/x.tif").c_str(), &st), 0);
  tif->Fecha_Fichero.Fija_Segundos_Desde_1970(static_cast<double>(st.st_mtime));
  indice.Inserta_Mapa(tif);
  // An OziExplorer file for a picture already calibrated is not added.
  carpeta.escribe("m/y.imp", Texto_IMP("y.bmp"));
  {
    std::ifstream f(kCalibracion + "geo4.map", std::ios::binary);
    std::string ozi((std::istreambuf_iterator<char>(f)), {});
    const size_t p = ozi.find("geo4.bmp");
    ASSERT_NE(p, std::string::npos);
    ozi.replace(p, 8, "y.bmp");
    carpeta.escribe("m/y.map", ozi);
  }
  // A calibration named "mainfile.imp" is indexed under its folder.
  carpeta.escribe("m/h/mainfile.imp", Texto_IMP("capa.bmp"));
  bool cambiado = false;
  indice.Explora_Carpeta(Ruta("m"), cambiado, nullptr);
  EXPECT_TRUE(cambiado);
  EXPECT_EQ(Nombres(indice), (std::vector<std::string>{"h", "x.imp", "y.imp"}));
  EXPECT_STREQ(indice.Mapa(0)->Ruta.Cadena(), Ruta("m/h").Cadena());
  for (int i = 0; i < indice.Num_Mapas(); ++i) EXPECT_TRUE(indice.Mapa(i)->Visto);
}

// During a scan the entries are found by path and by picture name through
// name tables: a path that differs only in case, and of several entries
// using one picture name the first in path order.
TEST_F(IndiceMapas, TheScanFindsEntriesByNameWhateverTheirCase) {
  struct Caso {
    const char* otra;  // an entry using the bare picture name "x.tif"
    std::vector<std::string> mapas;
  } casos[] = {
      // The TIF entry comes first: the IMP that calibrates it takes its place.
      {"z/k.imp", {"A.IMP", "x.imp", "k.imp"}},
      // The other entry comes first: the IMP is not added.
      {"0/k.imp", {"k.imp", "A.IMP", "x.tif"}},
  };
  for (const Caso& c : casos) {
    CarpetaTemporal t;
    TIndiceMapas ind;
    // An entry for the file at `disco` (with its date), indexed as `ruta`.
    auto entrada = [&](const std::string& disco, const std::string& ruta, const std::string& imagen) {
      auto* m = Mapa_UTM<TChartIndex>("", 500000, 4500100, 100, 1, TColorIG(0u), false);
      m->Ruta = DString(t.sistema(ruta).c_str());
      m->Nombre_Imagen = imagen.c_str();
      struct stat st;
      if (::stat(t.en(disco).c_str(), &st) == 0)
        m->Fecha_Fichero.Fija_Segundos_Desde_1970(static_cast<double>(st.st_mtime));
      ind.Inserta_Mapa(m);
      return m;
    };
    t.escribe("m/a/x.tif", "II*");
    t.escribe("m/a/x.imp", Texto_IMP("x.tif"));
    t.escribe("m/q/a.imp", Texto_IMP("a.bmp"));
    entrada("m/a/x.tif", "m/a/x.tif", t.sistema("m/a/x.tif"));
    entrada(c.otra, c.otra, "x.tif");
    // Indexed under another case of the same path: seen, not read again.
    TChartIndex* mayusculas = entrada("m/q/a.imp", "m/Q/A.IMP", "a.bmp");
    bool cambiado = false;
    ind.Explora_Carpeta(DString(t.sistema("m").c_str()), cambiado, nullptr);
    EXPECT_EQ(Nombres(ind), c.mapas) << c.otra;
    EXPECT_EQ(ind.Busca_Mapa(DString(t.sistema("m/q/a.imp").c_str())), mayusculas) << c.otra;
    EXPECT_TRUE(mayusculas->Visto) << c.otra;
  }
}

TEST_F(IndiceMapas, ALinkLoopEndsTheScan) {
  carpeta.escribe("m/a/uno.imp", Texto_IMP("uno.bmp"));
  std::filesystem::create_directory_symlink(carpeta.en("m"), carpeta.en("m/a/vuelta"));
  std::filesystem::create_directory_symlink(carpeta.en("m/a"), carpeta.en("m/otra"));
  Carpetas(carpeta.sistema("m"));
  ASSERT_TRUE(indice.Actualiza_Indice(nullptr));
  // One folder reached by three names is scanned once.
  EXPECT_EQ(Nombres(indice), std::vector<std::string>{"uno.imp"});
}

TEST_F(IndiceMapas, TheProgressRecordCountsAndCancels) {
  for (const char* n : {"a", "b", "c"}) carpeta.escribe(std::string("m/") + n + ".imp", Texto_IMP(std::string(n) + ".bmp"));
  carpeta.escribe("m/nada.txt", "x");
  Carpetas(carpeta.sistema("m"));
  TMonitorProc progreso;
  ASSERT_TRUE(indice.Actualiza_Indice(&progreso));
  EXPECT_EQ(progreso.Hechos(), 3);
  EXPECT_EQ(progreso.Total(), 0);  // nothing was in the file
  EXPECT_NE(std::string(progreso.Texto().Cadena()).find("2/0 c.imp"), std::string::npos) << progreso.Texto().Cadena();
  // Cancelled: the scan stops and the file is not written.
  const std::string antes = Indice_En_Disco();
  carpeta.escribe("m/d.imp", Texto_IMP("d.bmp"));
  TMonitorProc cancelado;
  cancelado.Cancela();
  ASSERT_TRUE(indice.Actualiza_Indice(&cancelado));
  EXPECT_EQ(Indice_En_Disco(), antes);
}

TEST_F(IndiceMapas, TheThreeSectionsRoundTrip) {
  carpeta.escribe("m/a.imp", Texto_IMP("a.bmp"));
  carpeta.escribe("m/b.imp", Texto_IMP("b.bmp", 400, 3.0));
  bool cambiado = false;
  indice.Explora_Carpeta(Ruta("m"), cambiado, nullptr);
  auto* dem = new TDemIndice();
  dem->Ruta = "\\d\\z.ldem";
  dem->Filas = 10;
  dem->Columnas = 20;
  dem->dx = dem->dy = 0.01;
  dem->Proyeccion_Dem.Crea_Proyeccion(1);
  dem->Datum = 0;
  dem->Esquinas_Leidas.esquina1.x = 2.0;
  dem->Esquinas_Leidas.esquina1.y = 41.0;
  dem->Esquinas_Leidas.esquina2.x = 2.19;
  dem->Esquinas_Leidas.esquina2.y = 41.09;
  dem->Esquinas_Leidas.valido = true;
  indice.Inserta_DEM(dem);
  auto* otro = new TIndexElemRect();
  otro->Ruta = "\\t\\vuelo.igc";
  otro->Tipo = 0;
  otro->Extension.Anyade_Punto(TPuntoCoord(2.5, 41.25));
  otro->Extension.Anyade_Punto(TPuntoCoord(2.75, 41.5));
  indice.Inserta_Otro(otro);
  ASSERT_TRUE(indice.Guarda_Fichero_Indice());
  // tools/make-index-seeds keeps this file as the fuzz target's seed.
  if (const char* semilla = std::getenv("LURMA_SEMILLA_INDICE"))
    std::filesystem::copy_file(carpeta.en("indexmap.dat"), semilla, std::filesystem::copy_options::overwrite_existing);
  TIndiceMapas leido;
  leido.Ruta_Indice = indice.Ruta_Indice;
  ASSERT_TRUE(leido.Abre_Fichero_Indice());
  ASSERT_EQ(Nombres(leido), (std::vector<std::string>{"a.imp", "b.imp"}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(leido.Mapa(i)->Nombre_Imagen.Cadena(), indice.Mapa(i)->Nombre_Imagen.Cadena());
    EXPECT_EQ(leido.Mapa(i)->Fecha_Fichero.Segundos_Desde_1970(), indice.Mapa(i)->Fecha_Fichero.Segundos_Desde_1970());
    EXPECT_FALSE(leido.Mapa(i)->Visto);
    // The calibration is fitted again: the same pixel lands on the same place.
    TPuntoCoord a, b;
    ASSERT_TRUE(leido.Mapa(i)->Pixel_a_Coord(vector2D(100, 100), a));
    ASSERT_TRUE(indice.Mapa(i)->Pixel_a_Coord(vector2D(100, 100), b));
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
  }
  ASSERT_EQ(leido.Num_DEMs(), 1);
  EXPECT_STREQ(leido.Dem(0)->Ruta.Cadena(), "\\d\\z.ldem");
  EXPECT_EQ(leido.Dem(0)->Filas, 10);
  EXPECT_EQ(leido.Dem(0)->Columnas, 20);
  ASSERT_EQ(leido.Num_Otros(), 1);
  EXPECT_EQ(leido.Otro(0)->Tipo, 0);
  EXPECT_NEAR(leido.Otro(0)->Extension.esquina1.x, otro->Extension.esquina1.x, 1e-9);
  EXPECT_NEAR(leido.Otro(0)->Extension.esquina2.y, otro->Extension.esquina2.y, 1e-9);
  EXPECT_TRUE(leido.Contiene_Entrada(leido.Mapa(1)));
  EXPECT_TRUE(leido.Contiene_Entrada(leido.Dem(0)));
  EXPECT_FALSE(leido.Contiene_Entrada(indice.Mapa(0)));
  EXPECT_EQ(leido.Memoria_Indice() - leido.Mapa(0)->Memoria_Usada(false) - leido.Mapa(1)->Memoria_Usada(false), 408);
}

// A DEM entry reads back whatever the projection of its grid: the
// earth-centred ones too, which the projection names alone do not tell.
TEST_F(IndiceMapas, DemEntriesOfEveryProjectionReadBack) {
  for (const int tipo : {0, 1, 23, 24}) {
    SCOPED_TRACE(tipo);
    TIndiceMapas escrito;
    escrito.Ruta_Indice = indice.Ruta_Indice;
    auto* dem = new TDemIndice();
    dem->Ruta = "\\d\\z.hdr";
    dem->Filas = 10;
    dem->Columnas = 20;
    dem->dx = dem->dy = 100;
    ASSERT_TRUE(dem->Proyeccion_Dem.Crea_Proyeccion(tipo));
    dem->Datum = 0;
    dem->Esquinas_Leidas.esquina1.x = 4000000;
    dem->Esquinas_Leidas.esquina1.y = 100000;
    dem->Esquinas_Leidas.esquina2.x = 4002000;
    dem->Esquinas_Leidas.esquina2.y = 101000;
    dem->Esquinas_Leidas.valido = true;
    escrito.Inserta_DEM(dem);
    ASSERT_TRUE(escrito.Guarda_Fichero_Indice());
    TIndiceMapas leido;
    leido.Ruta_Indice = indice.Ruta_Indice;
    ASSERT_TRUE(leido.Abre_Fichero_Indice());
    ASSERT_EQ(leido.Num_DEMs(), 1);
    EXPECT_EQ(leido.Dem(0)->Proyeccion_Dem.Retorna_Tipo(), tipo);
  }
}

// Fails the second map record, after the first one was written.
struct IndiceQueFalla : TIndiceMapas {
  bool Guarda_Registro_Mapa(TChartIndex& mapa, TFicheroJVQ& fichero) override {
    if (++escritos == 2) return false;
    // A refresh while one runs comes back at once.
    ocupado = !Actualiza_Indice(nullptr);
    return TIndiceMapas::Guarda_Registro_Mapa(mapa, fichero);
  }
  int escritos = 0;
  bool ocupado = false;
};

TEST_F(IndiceMapas, AFailedWriteKeepsTheOldFileWhole) {
  carpeta.escribe("m/a.imp", Texto_IMP("a.bmp"));
  Carpetas(carpeta.sistema("m"));
  ASSERT_TRUE(indice.Actualiza_Indice(nullptr));
  const std::string antes = Indice_En_Disco();
  ASSERT_FALSE(antes.empty());
  carpeta.escribe("m/b.imp", Texto_IMP("b.bmp"));
  IndiceQueFalla falla;
  falla.Ruta_Indice = indice.Ruta_Indice;
  // The refresh sees the new map, and its write fails on that record.
  ASSERT_TRUE(falla.Actualiza_Indice(nullptr));
  EXPECT_EQ(falla.escritos, 2);
  EXPECT_TRUE(falla.ocupado);
  EXPECT_EQ(Indice_En_Disco(), antes);
  EXPECT_FALSE(carpeta.existe("indexmap.dat.$$$"));
  EXPECT_EQ(falla.Num_Mapas(), 2);
}

TEST_F(IndiceMapas, BadFilesAreRefusedWithinTheirBytes) {
  carpeta.escribe("m/a.imp", Texto_IMP("a.bmp"));
  carpeta.escribe("m/b.imp", Texto_IMP("b.bmp"));
  Carpetas(carpeta.sistema("m"));
  ASSERT_TRUE(indice.Actualiza_Indice(nullptr));
  const std::string bueno = Indice_En_Disco();
  auto entero = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  struct Caso {
    const char* que;
    std::string bytes;
    int mapas;
  } casos[] = {
      {"empty", "", 0},
      {"version only", entero(7), 0},
      {"huge map count", entero(7) + entero(0) + entero(0x7FFFFFFF), 0},
      {"huge DEM count", entero(7) + entero(0) + entero(0) + entero(0x7FFFFFFF), 0},
      {"negative count", entero(7) + entero(0) + entero(0xFFFFFFFF), 0},
      {"huge path length", entero(7) + entero(1) + entero(1) + std::string("\xFF\xFF", 2) + std::string(40, 'a'), 0},
      {"cut in the second map", bueno.substr(0, bueno.size() / 2 + 40), 1},
      {"cut before the end", bueno.substr(0, bueno.size() - 3), 2},
  };
  for (const Caso& c : casos) {
    carpeta.escribe("indexmap.dat", c.bytes);
    EXPECT_FALSE(indice.Abre_Fichero_Indice()) << c.que;
    EXPECT_EQ(indice.Num_Mapas(), c.mapas) << c.que;
  }
  carpeta.escribe("indexmap.dat", bueno);
  EXPECT_TRUE(indice.Abre_Fichero_Indice());
}

class IndiceTabla : public IndiceMapas {
 protected:
  // Entries a..f (in path order) of a vector map covering everything: v is
  // the pixels per metre, kind bits, remote flag, memory need.
  void SetUp() override {
    IndiceMapas::SetUp();
    struct Entrada {
      const char* nombre;
      double v;
      int32_t tipo;
      bool remoto;
      int32_t memoria;
    } entradas[] = {
        {"a", 1, 1, false, 0},  {"b", 2, 1, false, 0},       {"c", 4, 1, false, 0},
        {"d", 8, 1, true, 0},   {"e", 16, 1, false, 2 << 20}, {"f", 0.5, 2, false, 0},
    };
    for (const Entrada& e : entradas) {
      auto* m = new TChartIndex();
      m->Ruta = DString("\\x\\") + e.nombre + ".imp";
      m->Nombre_Imagen = DString(e.nombre) + ".bmp";
      m->Vectorial = new VectorialPrueba(1.0 / e.v);
      m->Nombre_Imagen.Vacia();
      m->Tipo_Bits = e.tipo;
      m->Remoto = e.remoto;
      m->Memoria_Uso = e.memoria;
      indice.Inserta_Mapa(m);
    }
    Pon_Megas_Maximos_Mapas(1);
  }
  void TearDown() override { Pon_Megas_Maximos_Mapas(0); }
  std::string Nombre(int i) { return i < 0 ? "-" : Nombre_Fichero(indice.Mapa(i)->Ruta).Cadena(); }
};

TEST_F(IndiceTabla, TheBestMapByMode) {
  struct Caso {
    int modo;
    double objetivo;
    int32_t tipos;
    const char* mejor;
  } casos[] = {
      {1, 0, 1, "c.imp"},    // the finest; d is remote, e over the budget
      {1, 0, 2, "f.imp"},    {1, 0, 4, "-"},
      {2, 1.9, 1, "b.imp"},  {2, 100, 3, "c.imp"}, {2, 0.6, 3, "f.imp"},
      {3, 1.5, 1, "c.imp"},  // finer than the target: the finest
      {3, 4, 1, "-"},        // 4 is not finer than 4
      {4, 3, 1, "b.imp"},    // the next coarser
      {4, 0.9, 1, "-"},      {4, 0.9, 3, "f.imp"}, {4, 1.00005, 1, "-"},
      {0, 1, 3, "-"},        {5, 1, 3, "-"},
  };
  const TPuntoCoord p(2.05, 41.47);
  for (const Caso& c : casos)
    EXPECT_EQ(Nombre(indice.Busca_Mejor_Mapa(p, c.objetivo, c.modo, c.tipos)), c.mejor)
        << c.modo << " " << c.objetivo << " " << c.tipos;
  EXPECT_EQ(Nombre(indice.Mejor_Mapa_Dos_Puntos(p, TPuntoCoord(2.06, 41.48))), "c.imp");
  // Nothing covers the point: none.
  for (int i = 0; i < indice.Num_Mapas(); ++i) static_cast<VectorialPrueba*>(indice.Mapa(i)->Vectorial)->cubre = false;
  EXPECT_EQ(indice.Busca_Mejor_Mapa(p, 0, 1, 3), -1);
}

TEST_F(IndiceTabla, MapsAtAPointFinestFirst) {
  struct Caso {
    bool incluye;
    const char* filtro;
    std::vector<std::string> lista;
  } casos[] = {
      {false, "", {"e.imp", "c.imp", "b.imp", "a.imp", "f.imp"}},
      {true, "", {"e.imp", "d.imp", "c.imp", "b.imp", "a.imp", "f.imp"}},
      {true, "d", {"d.imp"}},
      {false, "d", {}},
      {false, "IMP", {"e.imp", "c.imp", "b.imp", "a.imp", "f.imp"}},
  };
  for (const Caso& c : casos) {
    VectorP<TMapa> lista(0, 10, false);
    indice.Mapas_En_Punto(TPuntoCoord(2.05, 41.47), lista, c.incluye, DString(c.filtro), false);
    std::vector<std::string> r;
    for (int i = 0; i < lista.Numero(); ++i) r.emplace_back(Nombre_Fichero(lista.Puntero(i)->Ruta).Cadena());
    EXPECT_EQ(r, c.lista) << c.incluye << " " << c.filtro;
  }
}

TEST_F(IndiceTabla, NamesResolvedAndMarked) {
  indice.Mapa(1)->Nombre_Imagen = "\\fotos\\Vista.JPG";
  struct Caso {
    const char* nombre;
    bool resuelto;
    const char* ruta;
  } casos[] = {{"C.IMP", true, "\\x\\c.imp"},
               {"\\otro\\sitio\\a.imp", true, "\\x\\a.imp"},
               {"vista.jpg", true, "\\x\\b.imp"},
               {"z.imp", false, "z.imp"}};
  for (const Caso& c : casos) {
    DString n(c.nombre);
    EXPECT_EQ(indice.Resuelve_Nombre_Mapa(n), c.resuelto) << c.nombre;
    EXPECT_STREQ(n.Cadena(), c.ruta);
  }
  EXPECT_EQ(indice.Busca_Mapa_Imagen("\\FOTOS\\vista.jpg"), indice.Mapa(1));
  EXPECT_EQ(indice.Busca_Mapa_Imagen("\\otro\\vista.jpg"), nullptr);  // another folder's picture
  EXPECT_EQ(indice.Busca_Mapa("\\X\\C.IMP"), indice.Mapa(2));
  EXPECT_EQ(indice.Busca_Mapa("\\x\\z.imp"), nullptr);
  Vector<DString> nombres(0, 10, true);
  for (const char* n : {"a.imp", "Vista.jpg", "\\y\\A.IMP", "b.imp", "z.imp"}) nombres.Inserta(DString(n));
  indice.Marca_Duplicados(nombres);
  std::vector<std::string> r;
  for (int i = 0; i < nombres.Numero(); ++i) r.emplace_back(nombres[i].Cadena());
  EXPECT_EQ(r, (std::vector<std::string>{"a.imp", "Vista.jpg", "*y\\A.IMP", "*.imp", "z.imp"}));
}

TEST_F(IndiceMapas, TheBestDemAtAPoint) {
  // Stand-in headers: cell size, grid size, extent in degrees.
  auto dem = [](const char* ruta, double celda, int filas, int columnas) {
    auto* d = new TDemIndice();
    d->Ruta = ruta;
    d->Tamanyo_Celda_Medio = celda;
    d->Filas = filas;
    d->Columnas = columnas;
    d->Esquinas.Anyade_Punto(TPuntoCoord(2, 41));
    d->Esquinas.Anyade_Punto(TPuntoCoord(3, 42));
    return d;
  };
  struct Caso {
    double celda_b;
    int filas_b;
    const char* mejor;
  } casos[] = {
      {105, 50, "b"},   // similar resolution, fewer points
      {105, 200, "a"},  // similar, more points
      {95, 50, "b"},    {50, 500, "b"},  // clearly finer
      {120, 10, "a"},   // clearly coarser
  };
  for (const Caso& c : casos) {
    TIndiceMapas ind;
    ind.Inserta_DEM(dem("a", 100, 100, 100));
    ind.Inserta_DEM(dem("b", c.celda_b, c.filas_b, 100));
    const int i = ind.Mejor_DEM_Punto(TPuntoCoord(2.5, 41.5));
    ASSERT_GE(i, 0);
    EXPECT_STREQ(ind.Dem(i)->Ruta.Cadena(), c.mejor) << c.celda_b << " " << c.filas_b;
    EXPECT_EQ(ind.Mejor_DEM_Punto(TPuntoCoord(5, 41.5)), -1);
  }
}

}  // namespace

namespace {

// The refresh as the slow job runs it, while the interface thread looks up
// the best map and draws the entries' outlines.
class IndiceRace : public IndiceMapas {};

TEST_F(IndiceRace, ARefreshWhileTheInterfaceLooksUpAndDraws) {
  for (int i = 0; i < 30; ++i) {
    const std::string n = "m/" + std::to_string(i % 3) + "/" + std::to_string(i) + ".imp";
    carpeta.escribe(n, Texto_IMP(std::to_string(i) + ".bmp", 400, 2.0 + 0.01 * i));
  }
  Carpetas(carpeta.sistema("m"));
  VistaMemoria v(80, 60, kZonaPrueba);
  v.Centra(Punto_UTM(420000, 4594000), 0.01);
  std::atomic<bool> fin{false};
  std::thread trabajo([&] {
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
      TMonitorProc progreso;
      indice.Actualiza_Indice(&progreso);
      // A changed map is read again in the next pass.
      Fecha("m/0/0.imp", std::chrono::seconds(120));
    }
    fin = true;
  });
  int vistas = 0;
  while (!fin || vistas == 0) {
    for (int modo = 1; modo <= 4; ++modo) indice.Busca_Mejor_Mapa(TPuntoCoord(2.15, 41.47), 0.01, modo, 3);
    {
      std::lock_guard<std::recursive_mutex> g(indice.Bloqueo());
      VectorP<TMapa> lista(0, 10, false);
      indice.Mapas_En_Punto(TPuntoCoord(2.15, 41.47), lista, false, DString(), false);
      for (int i = 0; i < lista.Numero(); ++i) EXPECT_GT(lista.Puntero(i)->Pixeles_Por_Metro_Datos(), 0);
    }
    indice.Pinta_Marcos(&v, 0);
    ++vistas;
  }
  trabajo.join();
  EXPECT_EQ(indice.Num_Mapas(), 30);
  EXPECT_FALSE(TIndiceMapas::Refrescando());
}

}  // namespace

namespace {

// The outlines kept projected draw what each entry's own outline drawing
// draws, pixel for pixel: over zooms and pans, after the view's projection
// changes, after an entry is added and when the folder of the outlines
// changes (an entry without any outline included).
TEST_F(IndiceMapas, KeptOutlinesDrawWhatEachEntryDraws) {
  for (int i = 0; i < 24; ++i) {
    const std::string ruta = std::string(i % 3 ? "\\m\\a\\" : "\\m\\b\\") + std::to_string(i) + ".imp";
    indice.Inserta_Mapa(Mapa_UTM<TChartIndex>(ruta.c_str(), 300000 + 37000 * (i % 6), 4700000 - 29000 * (i / 6),
                                              40000 + 3000 * (i % 5), 100, TColorIG(0u), false));
  }
  auto* sin_calibrar = new TChartIndex();
  sin_calibrar->Ruta = "\\m\\a\\x.imp";
  indice.Inserta_Mapa(sin_calibrar);
  VistaMemoria nueva(120, 90, kZonaPrueba), antigua(120, 90, kZonaPrueba);
  auto compara = [&](const char* carpeta, const char* caso) {
    for (VistaMemoria* v : {&nueva, &antigua}) v->Borra(TColorIG::Blanco());
    const plat::ColorRef fondo = antigua.ventana.pixel(0, 0);
    indice.Pinta_Marcos_Carpeta(nueva, DString(carpeta));
    {
      std::lock_guard<std::recursive_mutex> g(indice.Bloqueo());
      for (int i = 0; i < indice.Num_Mapas(); ++i)
        if (!*carpeta || Esta_Dentro_De(DString(carpeta), indice.Mapa(i)->Ruta)) indice.Mapa(i)->Pinta_Marco(&antigua, 0);
    }
    int distintos = 0, trazados = 0;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) {
        distintos += nueva.ventana.pixel(x, y) != antigua.ventana.pixel(x, y);
        trazados += antigua.ventana.pixel(x, y) != fondo;
      }
    EXPECT_EQ(distintos, 0) << caso;
    return trazados;
  };
  struct Caso {
    double este, norte, escala;
    const char* carpeta;
  };
  // The folder changes only where said, so each case below tests one change.
  const Caso casos[] = {{520000, 4600000, 0.001, "\\m\\a"}, {150000, 4200000, 0.003, "\\m\\a"},
                        {420000, 4650000, 0.0005, ""}, {420000, 4650000, 0.002, ""}, {345000, 4690000, 0.004, ""}};
  int con_trazos = 0;
  for (const Caso& c : casos) {
    for (VistaMemoria* v : {&nueva, &antigua}) v->Centra(v->Punto_UTM(c.este, c.norte), c.escala);
    con_trazos += compara(c.carpeta, "zoom and pan") > 0;
  }
  EXPECT_GE(con_trazos, 4);
  for (VistaMemoria* v : {&nueva, &antigua}) {
    TProyeccion otra;
    otra.Crea_Proyeccion(1);  // latitude and longitude
    v->Asigna_Proyeccion(otra);
    v->Centra(v->Punto_UTM(420000, 4650000), 0.0005);
  }
  EXPECT_GT(compara("", "another projection"), 0);
  indice.Inserta_Mapa(Mapa_UTM<TChartIndex>("\\m\\a\\nuevo.imp", 400000, 4670000, 20000, 10, TColorIG(0u), false));
  EXPECT_GT(compara("", "an entry added"), 0);
  EXPECT_GT(compara("\\m\\b", "another folder"), 0);
}

// The cheap box test never refuses a point the full test accepts: points on
// a grid over and around a UTM map (its edges are curves in degrees) and a
// turned one.
TEST_F(IndiceMapas, TheQuickBoxNeverRefusesAPointOfTheMap) {
  std::unique_ptr<TChartIndex> recto(Mapa_UTM<TChartIndex>("r", 500000, 4600000, 200000, 100, TColorIG(0u), false));
  std::unique_ptr<TChartIndex> girado(Mapa_UTM<TChartIndex>("g", 400000, 4600000, 50000, 50, TColorIG(0u), false));
  // Turn the second one by a third of a right angle.
  girado->Puntos.Punto(1).Coordenada.Asigna_UTM(TPuntoUTM(400000 + 50000 * 0.866 + 50000 * 0.5,
                                                          4600000 - 50000 * 0.866 + 50000 * 0.5, kZonaPrueba, 0));
  DString error;
  ASSERT_TRUE(girado->Proyecta_Calibracion(error));
  ASSERT_TRUE(girado->Calcula_Transformacion());
  int dentro = 0, rechazados = 0;
  for (TChartIndex* m : {recto.get(), girado.get()})
    for (double x = 0; x <= 4.5; x += 0.05)
      for (double y = 40.5; y <= 42.5; y += 0.05) {
        const TPuntoCoord p(x, y);
        const bool contiene = m->Contiene_Coordenada(p);
        EXPECT_EQ(m->Contiene_Rapido(p), contiene) << x << "," << y;
        dentro += contiene;
        rechazados += !m->Puede_Contener(p);
      }
  EXPECT_GT(dentro, 200);
  EXPECT_GT(rechazados, 2000);  // the box does reject
}

}  // namespace

namespace {

TEST_F(IndiceMapas, OneMapIndexedNowAndTheEntryAsAnElement) {
  carpeta.escribe("m/a.imp", Texto_IMP("a.bmp", 400));
  config.Mapa_Scan_forMaps_NextTime.Asigna(false);
  ASSERT_TRUE(indice.Actualiza_Mapa(Ruta("m/a.imp")));
  EXPECT_TRUE(config.Mapa_Scan_forMaps_NextTime.Valor());
  ASSERT_EQ(indice.Num_Mapas(), 1);
  // Again under another case of the path: the entry is replaced, not doubled.
  carpeta.escribe("m/a.imp", Texto_IMP("a.bmp", 500));
  DString otra = Ruta("m/a.imp");
  otra.Mayusculas();
  std::filesystem::rename(carpeta.en("m"), carpeta.en("M"));
  std::filesystem::rename(carpeta.en("M/a.imp"), carpeta.en("M/A.IMP"));
  ASSERT_TRUE(indice.Actualiza_Mapa(Ruta("M/A.IMP")));
  ASSERT_EQ(indice.Num_Mapas(), 1);
  EXPECT_EQ(indice.Mapa(0)->Ancho, 500);
  EXPECT_FALSE(indice.Actualiza_Mapa(Ruta("M/falta.imp")));
  EXPECT_EQ(indice.Num_Mapas(), 1);
  TChartIndex* e = indice.Mapa(0);
  EXPECT_EQ(e->Tipo, ELEMENTO_INDICE_MAPAS);
  EXPECT_TRUE(e->Es_Indice());
  DString nombre;
  e->Nombre(nombre);
  EXPECT_STREQ(nombre.Cadena(), "A.IMP");
  TVectorComandas menu;
  e->Comandos_Menu(menu, 0, 0);
  ASSERT_EQ(menu.Numero(), 3);
  EXPECT_EQ(menu[0].Comando, 361);
  EXPECT_TRUE(menu[0].Seleccionado);
  EXPECT_NE(std::string(menu[0].Titulo.Cadena()).find(": \"A.IMP\""), std::string::npos) << menu[0].Titulo.Cadena();
  EXPECT_EQ(menu[1].Comando, 367);
  EXPECT_EQ(menu[2].Comando, 329);
}

}  // namespace
