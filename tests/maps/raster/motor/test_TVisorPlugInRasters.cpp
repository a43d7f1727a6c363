// The raster viewer served by plug-ins, with the test plug-in
// LurmaPlugIn_testraster.so (a procedural image, see plugin_testraster.c):
// pictures read whole, drawn directly or through cells as the plug-in's
// options say, the cache options, the lock around zone calls, the download
// service against a loopback server, and the address and route entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "base/entorno_config.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TMonitorProc.h"
#include "entorno_raster.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TParamsZona.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat_Cache.h"
#include "maps/raster/motor/TVisorPlugInRasters.h"
#include "platform/carpeta_temporal.h"
#include "platform/loopback_server.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "plugins/host/TMonitorProcessPlugIn.h"

namespace {

namespace fs = std::filesystem;

// The test plug-in's pixel (x, y).
TColorIG Pixel_Imagen(int32_t x, int32_t y) {
  return TColorIG(((x >> 8) * 16 + (y >> 8)) & 255, y & 255, x & 255);
}

// Every 37th pixel of the bitmap is the image's pixel at origin + step *
// (i, j), within the loss of a 16-bit copy (3 bits of red and blue, 2 of green).
void Compara_Imagen(const TDibIG& dib, int32_t x0, int32_t y0, int32_t paso) {
  const int32_t alto = std::abs(dib.Retorna_Alto());
  const int tolerancia = dib.Retorna_Bits_Pixel() == 16 ? 8 : 0;
  int distintos = 0;
  for (int32_t j = 0; j < alto; j += 37)
    for (int32_t i = 0; i < dib.Retorna_Ancho(); i += 37) {
      // Bitmap rows are stored bottom-up unless the height is negative.
      const TColorIG c = dib.Retorna_Color(i, dib.Retorna_Alto() > 0 ? alto - 1 - j : j);
      const TColorIG e = Pixel_Imagen(x0 + paso * i, y0 + paso * j);
      const int d = std::max({std::abs(c.Retorna_Rojo() - e.Retorna_Rojo()), std::abs(c.Retorna_Verde() - e.Retorna_Verde()),
                              std::abs(c.Retorna_Azul() - e.Retorna_Azul())});
      distintos += d > tolerancia;
    }
  EXPECT_EQ(distintos, 0);
}

// Draws a zone of the picture into a bitmap of the destination's size, which
// must show the image at the zone's origin, `paso` image pixels a pixel.
void Dibuja(TDibIGformat& pic, const TRectIG& zona, const TRectIG& destino, int32_t paso) {
  TDibIGformat dib;
  TParamsZona params;
  params.dib = &dib;
  params.multithread = false;
  TRectIG origen = zona;
  ASSERT_EQ(pic.Pinta_Zona(origen, destino, params), 1) << params.error.Cadena();
  // Reduced or at 1:1, the bitmap to blit is the destination's size.
  EXPECT_EQ(origen, TRectIG(0, 0, destino.Ancho(), destino.Alto()));
  EXPECT_EQ(dib.Retorna_Ancho(), destino.Ancho());
  Compara_Imagen(dib, zona.left, zona.top, paso);
}

class PlugInRaster : public ::testing::Test {
 protected:
  void SetUp() override {
    DString error;
    ASSERT_GE(Lista_PlugIns.Anyade_PlugIn(Ruta_De_Plataforma(LURMA_PLUGIN_TESTRASTER), error), 0) << error.Cadena();
  }
  void TearDown() override { Lista_PlugIns.Descarga_PlugIns(); }

  DString Raster(const std::string& nombre, const std::string& contenido) {
    carpeta.escribe(nombre, contenido);
    return Ruta_De_Plataforma(carpeta.en(nombre));
  }
  std::unique_ptr<TVisorPlugInRasters> Abre(const std::string& contenido) {
    auto visor = std::make_unique<TVisorPlugInRasters>();
    DString error;
    EXPECT_TRUE(visor->Abre(Raster("v.traster", contenido), error, true)) << error.Cadena();
    return visor;
  }

  EntornoConfig entorno;
  CarpetaTemporal carpeta;
};

TEST_F(PlugInRaster, PicturesAreReadWholeDrawnDirectlyOrThroughCellsAsThePlugInAsks) {
  // Small enough: one zone read into the picture.
  TDibIGformat chico;
  DString error;
  ASSERT_TRUE(chico.Lee_Fichero(Raster("chico.traster", "300 200 1\n"), error)) << error.Cadena();
  EXPECT_FALSE(chico.Es_Delegado());
  EXPECT_EQ(chico.Retorna_Ancho(), 300);
  EXPECT_EQ(std::abs(chico.Retorna_Alto()), 200);
  EXPECT_EQ(chico.Retorna_Cabecera()->biXPelsPerMeter, 7874);
  Compara_Imagen(chico, 0, 0, 1);

  // Without cache_it the plug-in viewer itself draws every zone.
  TDibIGformat directo;
  ASSERT_TRUE(directo.Lee_Fichero(Raster("directo.traster", "3000 2000 0\ncache_dx=256\n"), error)) << error.Cadena();
  ASSERT_TRUE(directo.Es_Delegado());
  EXPECT_EQ(directo.Retorna_Ancho(), 3000);
  EXPECT_NE(dynamic_cast<TVisorPlugInRasters*>(directo.Delegado()), nullptr);
  Dibuja(directo, TRectIG(1000, 600, 1400, 1000), TRectIG(0, 0, 200, 200), 2);

  // With cache_it and 256 x 256 a cache viewer cuts 256-pixel cells.
  TDibIGformat celdas;
  ASSERT_TRUE(celdas.Lee_Fichero(Raster("celdas.traster", "3000 2000 0\ncache_it=1\r\ncache_dx=256\ncache_dy=256\r\n"),
                                 error))
      << error.Cadena();
  ASSERT_TRUE(celdas.Es_Delegado());
  auto* cache = dynamic_cast<TVisorLurmaGPSFormat_Cache*>(celdas.Delegado());
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->Ancho_Celda(), 256);
  EXPECT_EQ(cache->Alto_Celda(), 256);
  EXPECT_NE(dynamic_cast<TVisorPlugInRasters*>(cache->Fuente().get()), nullptr);
  Dibuja(celdas, TRectIG(300, 300, 600, 500), TRectIG(0, 0, 300, 200), 1);
  std::shared_ptr<TCeldaRaster_GENERAL> celda = Celda_De(Cache_Celdas_General(), cache->Capa(0), 1, 1);
  ASSERT_NE(celda, nullptr);
  ASSERT_TRUE(celda->Cargada());
  EXPECT_EQ(celda->Bitmap().Retorna_Ancho(), 256);
  EXPECT_EQ(std::abs(celda->Bitmap().Retorna_Alto()), 256);
  Compara_Imagen(celda->Bitmap(), 256, 256, 1);
}

TEST_F(PlugInRaster, CacheOptionsComeFromThePlugInsOptionsText) {
  struct Caso {
    const char* opciones;
    bool cache;
    TOpcionesCacheRaster esperado;
    int32_t formato;
  } casos[] = {
      {"cache_dx=256\n", false, {}, 0},
      {"cache_it=1\ncache_multithread=1\ncache_quality=0.25\ncache_dx=128\ncache_dy=512\nbarritas=0\n"
       "cutsburder=1\nconcurrent=3\ncache_disk=1\npixelformat=565\n",
       true, {true, 0.25, 128, 512, false, true, 3, true}, 565},
      // Sides the cache cannot cut take 256.
      {"cache_it=1\ncache_dx=0\ncache_dy=-4\n", true, {false, 0.5, 256, 256, true, false, 0, false}, 0},
      {"cache_it=1\ncache_dx=100000\ncache_dy=64\n", true, {false, 0.5, 256, 64, true, false, 0, false}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.opciones);
    auto visor = Abre(std::string("3000 2000 0\n") + c.opciones);
    TOpcionesCacheRaster o;
    ASSERT_EQ(visor->Opciones_Cache(o), c.cache);
    if (!c.cache) continue;
    EXPECT_EQ(o.segundo_plano, c.esperado.segundo_plano);
    EXPECT_EQ(o.sesgo_nivel, c.esperado.sesgo_nivel);
    EXPECT_EQ(o.ancho_celda, c.esperado.ancho_celda);
    EXPECT_EQ(o.alto_celda, c.esperado.alto_celda);
    EXPECT_EQ(o.barras_progreso, c.esperado.barras_progreso);
    EXPECT_EQ(o.corta_bordes, c.esperado.corta_bordes);
    EXPECT_EQ(o.concurrentes, c.esperado.concurrentes);
    EXPECT_EQ(o.cache_disco, c.esperado.cache_disco);
    EXPECT_EQ(visor->Formato_Color(), c.formato);
  }
  auto visor = Abre("3000 2000 0\nlayer_scales=2,0.5\n");
  Vector<double> escalas;
  ASSERT_TRUE(visor->Escalas_Capas(escalas));
  ASSERT_EQ(escalas.Numero(), 2);
  EXPECT_EQ(escalas[1], 0.5);
  EXPECT_FALSE(Abre("3000 2000 0\n")->Escalas_Capas(escalas));
}

TEST_F(PlugInRaster, OpeningAndZoneFailures) {
  TDibIGformat dib;
  DString error;
  EXPECT_FALSE(dib.Lee_Fichero(Raster("roto.traster", "not a size\n"), error));
  EXPECT_STREQ(error.Cadena(), "not a test raster");
  EXPECT_TRUE(dib.Esta_Vacio());
  EXPECT_FALSE(dib.Lee_Fichero(Ruta_De_Plataforma(carpeta.en("ninguno.traster")), error));
  EXPECT_STREQ(error.Cadena(), "cannot read the test raster");

  TVisorPlugInRasters cerrado;
  EXPECT_FALSE(cerrado.Abre(Raster("roto.traster", "0 5 0\n"), error, true));
  EXPECT_FALSE(cerrado.Abierto());
  EXPECT_EQ(cerrado.Raster().indice_plugin, -1);
  EXPECT_EQ(cerrado.Raster().servicio_descarga, nullptr);

  auto visor = Abre("3000 2000 0\n");
  TParamsZona sin_dib;
  EXPECT_FALSE(visor->Lee_Zona(TRectIG(0, 0, 10, 10), TRectIG(0, 0, 10, 10), sin_dib));
  EXPECT_STREQ(sin_dib.error.Cadena(), "params.dib==NULL !");
  TDibIGformat destino;
  TParamsZona vacia;
  vacia.dib = &destino;
  EXPECT_FALSE(visor->Lee_Zona(TRectIG(10, 10, 10, 10), TRectIG(0, 0, 10, 10), vacia));
  EXPECT_STREQ(vacia.error.Cadena(), "empty zone");
  EXPECT_EQ(vacia.resultado, 0);
  // Closed: the plug-in is told and the handle forgets its service.
  EXPECT_NE(visor->Raster().servicio_descarga, nullptr);
  visor->Cierra();
  EXPECT_EQ(visor->Raster().indice_plugin, -1);
  EXPECT_EQ(visor->Raster().servicio_descarga, nullptr);
}

// Two threads read a zone at once; the plug-in reports the most calls it saw
// under way together.
TEST_F(PlugInRaster, ZoneCallsAreSerialisedUnlessThePlugInAllowsConcurrentOnes) {
  struct Caso {
    const char* concurrent;
    double vistos;
  } casos[] = {{"concurrent=0\n", 1.0}, {"concurrent=2\n", 2.0}};
  for (const Caso& c : casos) {
    auto visor = Abre(std::string("3000 2000 0\ntest_meet=1\n") + c.concurrent);
    double escala[2] = {0, 0};
    bool ok[2] = {false, false};
    auto lee = [&](int k) {
      TDibIGformat destino;
      TParamsZona params;
      params.dib = &destino;
      ok[k] = visor->Lee_Zona(TRectIG(0, 0, 64, 64), TRectIG(0, 0, 64, 64), params);
      escala[k] = params.escala_informada;
    };
    std::thread a(lee, 0), b(lee, 1);
    a.join();
    b.join();
    EXPECT_TRUE(ok[0] && ok[1]);
    EXPECT_EQ(std::max(escala[0], escala[1]), c.vistos) << c.concurrent;
  }
}

// The service the viewer hands the plug-in, called as a plug-in calls it.
TEST_F(PlugInRaster, DownloadServiceIntoABufferOrAFile) {
  const std::string nombre_largo(150, 'n'), tipo_largo = "image/" + std::string(120, 't');
  const std::string remoto = "2000 1500 0\ncache_dx=300\n";
  testnet::LoopbackServer servidor([&](int fd) {
    const std::string pedido = testnet::read_request(fd);
    if (pedido.find("GET /diez") == 0)
      testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
    else if (pedido.find("GET /fichero") == 0)
      testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + tipo_largo +
                                 "\r\nContent-Disposition: attachment; filename=\"" + nombre_largo +
                                 ".png\"\r\nContent-Length: 5\r\n\r\nhello");
    else if (pedido.find("GET /raster") == 0)
      testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(remoto.size()) + "\r\n\r\n" + remoto);
    else
      testnet::send_text(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  });
  auto visor = Abre("3000 2000 0\n");
  auto* servicio = static_cast<TServicioDescargaPlugIn*>(visor->Raster().servicio_descarga);
  ASSERT_NE(servicio, nullptr);
  ASSERT_EQ(servicio->tamanyo, static_cast<int32_t>(sizeof(TServicioDescargaPlugIn)));
  const std::string sin_carpeta = carpeta.en(std::string(200, 'c') + "/f.png");
  struct Caso {
    int32_t modo;
    std::string ruta;
    int32_t tamanyo_buffer;
    std::string fichero;
    int32_t respuesta;
    std::string buffer, texto1, texto2, error;
  } casos[] = {
      {0, "/diez", 4, "", 1, "0123", "", "", ""},
      {0, "/diez", 20, "", 1, "0123456789", "", "", ""},
      {0, "/nada", 4, "", 0, "", "", "", "Error HTTP status 404"},
      {1, "/fichero", 0, carpeta.en("f.png"), 1, "", (nombre_largo + ".png").substr(0, 98), tipo_largo.substr(0, 98), ""},
      {1, "/fichero", 0, sin_carpeta, 0, "", "", "", "*90"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta + " " + std::to_string(c.tamanyo_buffer));
    TPeticionDescargaPlugIn p{};
    p.tamanyo = sizeof p;
    p.modo = c.modo;
    const std::string url = servidor.url(c.ruta);
    p.url = url.c_str();
    p.fichero = c.fichero.empty() ? nullptr : c.fichero.c_str();
    char buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    p.buffer = buffer;
    p.buffer_tamanyo = c.tamanyo_buffer;
    ASSERT_EQ(servicio->funcion(servicio->contexto, &p), c.respuesta) << p.error;
    if (c.modo == 0 && c.respuesta) {
      EXPECT_EQ(std::string(buffer), c.buffer);
      EXPECT_EQ(buffer[c.buffer.size() + 1], 'x');
    }
    EXPECT_EQ(std::string(p.texto1), c.texto1);
    EXPECT_EQ(std::string(p.texto2), c.texto2);
    if (c.error == "*90") {
      EXPECT_EQ(std::string(p.error).size(), 90u) << p.error;
    } else {
      EXPECT_EQ(std::string(p.error), c.error);
    }
  }
  EXPECT_EQ(carpeta.lee("f.png"), "hello");
  // The progress object of a zone call carries its monitor into the download.
  TMonitorProc monitor;
  monitor.Cancela();
  TMonitorProcessPlugInPriv progreso(&monitor);
  const std::string url = servidor.url("/diez");
  char buffer[16] = {};
  TPeticionDescargaPlugIn p{};
  p.tamanyo = sizeof p;
  p.url = url.c_str();
  p.buffer = buffer;
  p.buffer_tamanyo = 10;
  p.progreso = &progreso;
  EXPECT_EQ(servicio->funcion(servicio->contexto, &p), 0);
  EXPECT_STREQ(p.error, "Operation Canceled");
  // An object of the plug-in's own carries no monitor.
  const TTablaMonitorPlugIn tabla_ajena = *progreso.tabla;
  TMonitorProcessPlugIn ajeno{&tabla_ajena};
  p.progreso = &ajeno;
  EXPECT_EQ(servicio->funcion(servicio->contexto, &p), 1);
  EXPECT_STREQ(buffer, "0123456789");
  // A record shorter than the interface's is refused untouched.
  p.tamanyo = 8;
  buffer[0] = 0;
  EXPECT_EQ(servicio->funcion(servicio->contexto, &p), 0);
  EXPECT_STREQ(buffer, "");
  // A plug-in reading a remote raster fetches it through the service while opening.
  auto abierto = Abre(servidor.url("/raster") + "\n");
  EXPECT_EQ(abierto->Ancho(), 2000);
  EXPECT_EQ(abierto->Opciones().Cache_Dx, 300);
}

TEST_F(PlugInRaster, AddressAndRouteEntriesReachThePlugIn) {
  TDibIGformat dib;
  DString error;
  ASSERT_TRUE(dib.Lee_Fichero(Raster("c.traster", "3000 2000 0\ncache_it=1\ncache_dx=256\ncache_dy=256\n"), error));
  // Through the cache viewer in front of the plug-in viewer, as maps ask.
  TVisorGrandesBitmaps* visor = dib.Delegado();
  ASSERT_NE(visor, nullptr);
  DString direccion, ruta;
  EXPECT_EQ(visor->Localizacion(3.5, -4, direccion), 1);
  EXPECT_STREQ(direccion.Cadena(), "Street 3.5,-4");
  EXPECT_EQ(visor->Calcula_Ruta(1, 2, 3, 4, &ruta), 1);
  EXPECT_STREQ(ruta.Cadena(), "route 1 2 3 4");
  double x = 7, y = 8;
  EXPECT_EQ(visor->Coords_Localizacion(DString("Street 1"), x, y), 0);
}

}  // namespace

namespace {

class PlugInRasterRace : public PlugInRaster {};

// Loader threads of one raster download at once: each call is served, the
// ones finding the viewer's client busy by a client of their own.
TEST_F(PlugInRasterRace, DownloadsFromSeveralLoadersAtOnce) {
  testnet::LoopbackServer servidor([](int fd) {
    testnet::read_request(fd);
    testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
  });
  auto visor = Abre("3000 2000 0\nconcurrent=4\n");
  auto* servicio = static_cast<TServicioDescargaPlugIn*>(visor->Raster().servicio_descarga);
  ASSERT_NE(servicio, nullptr);
  const std::string url = servidor.url("/t");
  int buenas[4] = {0, 0, 0, 0};
  auto descarga = [&](int k) {
    for (int i = 0; i < 5; ++i) {
      char buffer[16];
      TPeticionDescargaPlugIn p{};
      p.tamanyo = sizeof p;
      p.url = url.c_str();
      p.buffer = buffer;
      p.buffer_tamanyo = 10;
      buenas[k] += servicio->funcion(servicio->contexto, &p) == 1 && std::string(buffer) == "0123456789";
    }
  };
  std::thread hilos[4] = {std::thread(descarga, 0), std::thread(descarga, 1), std::thread(descarga, 2),
                          std::thread(descarga, 3)};
  for (std::thread& h : hilos) h.join();
  EXPECT_EQ(buenas[0] + buenas[1] + buenas[2] + buenas[3], 20);
}

}  // namespace
