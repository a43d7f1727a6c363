// The application controller over a memory view: its fields and stack, the
// view operations and the fitting of the view to the document and to maps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "app/documento_prueba.h"
#include "app/entorno_app.h"
#include "app/visor/Catalogo_Comandos.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "app/visor/Utilidades_Mapa.h"
#include "geodesy/TProyeccion.h"
#include "graphics/vista_memoria.h"
#include "maps/raster/catalogo/mapas_prueba.h"
#include "maps/raster/mapa/TMapa.h"
#include "tracks/TPuntVol.h"
#include "tracks/TVolGPS.h"

namespace {

// Zone 31 covers longitudes 0 to 6 E and band T latitudes 40 to 48 N, so the degree tracks near
// 2.1 E, 41.3 N and the UTM points near easting 500000 (the 3 E meridian) fall in the same zone.
const TZonaUTM kZona(31, 'T');

// The memory view, counting repaint requests, notices and zoom steps; a
// distortion makes the first zoom step miss its target.
class VistaPrueba : public VistaMemoria {
 public:
  // The size is relied on throughout the tests: pixel (120, 160) is the centre of 240 by 320.
  VistaPrueba() : VistaMemoria(240, 320, kZona) {}
  // Nothing is painted here. The pointer itself is kept, so tests can tell a null request from the
  // default one by its address.
  void Repinta(const TPeticionRepintado* peticion) override { repintados.push_back(peticion); }
  void Notifica_Codigo(int codigo) override { avisos.push_back(codigo); }
  // The counter goes up before the comparison, so the distorted step is the one that brings it to
  // 1. Setting zooms back to 0 arms the distortion again.
  void Zoom(double factor, const TPeticionRepintado* peticion) override {
    ++zooms;
    VistaMemoria::Zoom(zooms == 1 ? factor * distorsion : factor, peticion);
  }
  std::vector<const TPeticionRepintado*> repintados;
  std::vector<int> avisos;
  int zooms = 0;
  double distorsion = 1.0;
};

// A concrete controller that records its hooks; it paints the document's
// tracks into the view.
class VisorPrueba : public TVisor_LurmaGPS_Comun {
 public:
  explicit VisorPrueba(IDC_LurmaGPS* vista) : TVisor_LurmaGPS_Comun(vista) {}
  // The close is recorded and reported as done, but the element stays in the document.
  bool Cierra_Elemento(TElementoGPS* elemento) override {
    cerrados.push_back(elemento);
    return true;
  }
  void Refresca_Ventana() override { ++refrescos; }
  // Datos is assigned after construction and may still be null, hence the early return. The tracks
  // go to the controller's own view, and the context passed in is ignored.
  void Pinta_Vista(IDC*) override {
    if (!Datos) return;
    for (int i = 0; i < Datos->Vuelos.Tracks.Numero(); ++i)
      if (TElementoGPS* t = Datos->Vuelos.Tracks.Puntero(i)) t->Pinta(Interfaz_Vista, 0);
  }
  // Tests set this to false to take the path where no timer can be started.
  bool Inicia_Timer() override { return hay_timer; }
  void Antes_De_Centrar() override { ++centrados; }
  void Tras_Ajustar_Vista(uintptr_t, uintptr_t) override { ++ajustados; }
  void Refresca_Lista_Mapas(uintptr_t palabra) override { listas.push_back(palabra); }
  std::vector<TElementoGPS*> cerrados;
  std::vector<uintptr_t> listas;
  int refrescos = 0, centrados = 0, ajustados = 0;
  bool hay_timer = true;
};

// A track that tells when it is deleted.
class TrackVigilado : public TVolGPS {
 public:
  // The flag belongs to the caller and must outlive the track, because the destructor writes
  // through the pointer.
  explicit TrackVigilado(bool* borrado) : borrado_(borrado) {}
  ~TrackVigilado() override { *borrado_ = true; }

 private:
  bool* borrado_;
};

class VisorTest : public EntornoApp {
 protected:
  void SetUp() override {
    EntornoApp::SetUp();
    visor = std::make_unique<VisorPrueba>(&vista);
    visor->Datos = &documento;
    // At this scale the view spans 480 m by 640 m around the point.
    vista.Centra(vista.Punto_UTM(500000, 4500000), 0.5);  // 2 m per pixel
  }
  void TearDown() override {
    // The controller goes first, while the view and the document it points to are still there and
    // before the base fixture is taken down.
    visor.reset();
    EntornoApp::TearDown();
  }

  // A visible track through the given degrees, handed to the document.
  TVolGPS* Track(std::vector<std::pair<double, double>> grados) {
    auto* t = new TVolGPS(&documento.Vuelos);
    for (auto [lon, lat] : grados) {
      auto* p = new TPuntVol;
      p->Posicion = TPuntoCoord(lon, lat);
      t->Anyade_Punto(p);
    }
    t->Flags |= FLAG_ELEM_VISIBLE;
    documento.Vuelos.Anyade(t);
    return t;
  }
  // A blank map of the rectangle in the projection, as the only map; it
  // sets `borrado` when deleted.
  struct MapaVigilado : TMapa {
    explicit MapaVigilado(bool* b) : borrado(b) {}
    ~MapaVigilado() override { *borrado = true; }
    bool* borrado;
  };
  // The checks are EXPECT because ASSERT returns without a value and cannot be used in a function
  // that returns one. A failed check is therefore recorded and the test goes on.
  TMapa* Blanco(const TRectCoord& r, const TProyeccion& p, bool* borrado) {
    auto* m = new MapaVigilado(borrado);
    EXPECT_TRUE(m->Calibra_Desde_Rectangulo(r, 240, 320, &p));
    EXPECT_TRUE(documento.Cjto_Mapas.Anyade_Mapa(m));
    return m;
  }
  // The scale is measured on the ground and not read from the view: the distance between two
  // pixels 100 apart on the middle row, divided by 100. At 200 m between them the result is 2.
  double Metros_Pixel() {
    TPuntoCoord a, b;
    EXPECT_TRUE(vista.Pixel_a_Coord(TPuntoIG(70, 160), a));
    EXPECT_TRUE(vista.Pixel_a_Coord(TPuntoIG(170, 160), b));
    return a.Distancia(b, 0) / 100.0;
  }
  TPuntoCoord Bajo(const TPuntoIG& p) {
    TPuntoCoord c;
    EXPECT_TRUE(vista.Pixel_a_Coord(p, c));
    return c;
  }

  // The controller is declared after the view and the document, so it is also destroyed before
  // them if TearDown has not already released it.
  VistaPrueba vista;
  DocumentoPrueba documento;
  std::unique_ptr<VisorPrueba> visor;
};

// ---- the object

TEST_F(VisorTest, ConstructionGivesTheStatedStartingState) {
  EXPECT_TRUE(visor->Acepta_Sentencias);
  EXPECT_FALSE(visor->Cursor->Activo);
  EXPECT_EQ(visor->Operacion_Pendiente, 0);
  EXPECT_EQ(visor->Interfaz_Vista, &vista);
  EXPECT_STREQ(visor->Rango_Color.Seccion.Cadena(), "Colorv");
  EXPECT_EQ(visor->Rango_Color.Numero, -1);
  // No "Colorv" entry for field -1: both limits stay off.
  EXPECT_FALSE(visor->Rango_Color.Maximo_Activo);
  EXPECT_FALSE(visor->Rango_Color.Minimo_Activo);
  // The outputs start at values other than the expected ones, here true and below 7 and 7, so a
  // call that leaves them untouched fails the test.
  bool salida = true;
  EXPECT_FALSE(visor->Reservada_12(salida));
  EXPECT_FALSE(salida);
  uintptr_t par[2] = {7, 7};
  EXPECT_FALSE(visor->Reservada_25(0, par));
  EXPECT_EQ(par[0] + par[1], 0u);
  EXPECT_TRUE(visor->En_Primer_Plano());
  EXPECT_EQ(visor->Estado_Simulacion(), 0);
}

// A scale field (706) offers the scales of the controller's view: none, the
// view's resolution (2 m per pixel) and the twelve fixed scales; with the
// controller gone only the fixed ones are left.
TEST_F(VisorTest, ScaleFieldsOfferTheScalesOfTheView) {
  TVolGPS track;
  VectorP<TValCampo> valores(10, 10, true);
  ASSERT_EQ(track.Valores_Campo(nullptr, 706, valores), 1);
  ASSERT_EQ(valores.Numero(), 14);
  EXPECT_NEAR(valores[1].valor, 2.0, 1e-6);
  EXPECT_EQ(valores[13].valor, 1000);
  // The track and the view both live on, so the lost entry shows that the view's resolution is
  // offered only during the controller's lifetime: 1 + 12 = 13 values in place of 14.
  visor.reset();
  VectorP<TValCampo> sin_vista(10, 10, true);
  ASSERT_EQ(track.Valores_Campo(nullptr, 706, sin_vista), 1);
  EXPECT_EQ(sin_vista.Numero(), 13);
}

TEST_F(VisorTest, ColouringRangeComesFromTheEntryOfTheColouringField) {
  // The entry has to exist before the controller is built, since the range is read during
  // construction. The fixture's controller was made in SetUp without it, so a second one is
  // needed.
  entorno.pon_registro("Colorv", "-1", "1,1,120.5,0,3");
  VisorPrueba otro(&vista);
  EXPECT_TRUE(otro.Rango_Color.Maximo_Activo);
  EXPECT_DOUBLE_EQ(otro.Rango_Color.Maximo, 120.5);
  EXPECT_FALSE(otro.Rango_Color.Minimo_Activo);
}

TEST_F(VisorTest, OperationStackIsLastInFirstOut) {
  // The odd starting value shows that popping an empty stack writes 0 to the code and does not
  // just leave it alone.
  int codigo = -5;
  EXPECT_EQ(visor->Desapila_Operacion(codigo), nullptr);
  EXPECT_EQ(codigo, 0);
  TVolGPS a, b;
  visor->Apila_Operacion(18, &a);
  visor->Apila_Operacion(17, &b);
  // A null element is a valid entry, so a null result alone does not mean an empty stack. The code
  // tells them apart: 20 here, 0 when nothing is left.
  visor->Apila_Operacion(20, nullptr);
  EXPECT_EQ(visor->Desapila_Operacion(codigo), nullptr);
  EXPECT_EQ(codigo, 20);
  EXPECT_EQ(visor->Desapila_Operacion(codigo), &b);
  EXPECT_EQ(codigo, 17);
  visor->Operacion_Pendiente = 18;
  // The entry with code 18 is still on the stack at this point, so the call has both a stacked and
  // a pending operation to clear.
  visor->Vacia_Operaciones();
  EXPECT_EQ(visor->Operacion_Pendiente, 0);
  EXPECT_EQ(visor->Desapila_Operacion(codigo), nullptr);
  EXPECT_EQ(codigo, 0);
}

TEST_F(VisorTest, DestroyingTheControllerDeletesTheDownloadedTracks) {
  bool borrado1 = false, borrado2 = false;
  visor->Vuelos_Descargados.Anyade(new TrackVigilado(&borrado1));
  visor->Vuelos_Descargados.Anyade(new TrackVigilado(&borrado2));
  // The release is done here and not left to TearDown, because the tracks write to flags that are
  // locals of this test. The later reset in TearDown then finds a null pointer and does nothing.
  visor.reset();
  EXPECT_TRUE(borrado1);
  EXPECT_TRUE(borrado2);
}

// ---- view operations

TEST_F(VisorTest, RepaintSetsTheFullRedrawOnceTheViewWasPainted) {
  vista.repinta_todo = false;
  vista.repintados.clear();
  // Without an argument the request is Opciones_Repintado, while an explicit null is passed on as
  // null. Before the first painting the request still reaches the view, and just the full redraw
  // flag is held back.
  visor->Repinta_Vista();
  EXPECT_FALSE(vista.repinta_todo);
  visor->Vista_Pintada = true;
  visor->Repinta_Vista(nullptr);
  EXPECT_TRUE(vista.repinta_todo);
  ASSERT_EQ(vista.repintados.size(), 2u);
  EXPECT_EQ(vista.repintados[0], &Opciones_Repintado);
  EXPECT_EQ(vista.repintados[1], nullptr);
}

// The target is the map's metres per pixel times the argument, so 2.0 and 2.0 give 4.0. A first
// step that misses the target is followed by a second, undistorted one. The accepted band is
// lopsided: 0.3 % short is left as it is, while 0.3 % long is corrected.
TEST_F(VisorTest, ZoomToMapScale) {
  struct Caso {
    const char* que;
    int mapas;             // 0: no map
    double metros_mapa;    // the last map's metres per pixel
    double argumento;
    double distorsion;     // of the first zoom step
    double esperado;       // metres per pixel after, 0: unchanged
    int zooms;
  } casos[] = {
      {"no map: 1 m/px", 0, 0, 1.0, 1.0, 1.0, 1},
      {"map below 1e-8: nothing", 1, 1e-9, 1.0, 1.0, 0, 0},
      {"2 m/px map, 2 pixels", 1, 2.0, 2.0, 1.0, 4.0, 1},
      {"first step 0.3 % short: inside the band", 1, 2.0, 2.0, 0.997, 4.0, 1},
      {"first step 0.3 % long: above the band", 1, 2.0, 2.0, 1.003, 4.0, 2},
      {"first step 1 % short: below the band", 1, 2.0, 2.0, 0.99, 4.0, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    documento.Cjto_Mapas.Vacia();
    if (c.mapas) {
      // A map of 1e-9 metres per pixel is not built directly. The raster is made at 1 m, the
      // vector part attached below supplies the tiny value, and the assertion confirms that the
      // document reports it.
      TMapa* m = Mapa_UTM("a", 499000, 4501000, 2000, c.metros_mapa > 1e-3 ? c.metros_mapa : 1.0);
      if (c.metros_mapa < 1e-3) m->Vectorial = new VectorialPrueba(c.metros_mapa);
      ASSERT_TRUE(documento.Cjto_Mapas.Anyade_Mapa(m));
      ASSERT_DOUBLE_EQ(documento.Cjto_Mapas.Metros_Pixel_Ultimo_Mapa(), c.metros_mapa);
    }
    vista.Centra(vista.Punto_UTM(500000, 4500000), 0.5);
    const double antes = Metros_Pixel();
    // Clearing the count after centring makes the next zoom step the distorted one.
    vista.zooms = 0;
    vista.distorsion = c.distorsion;
    visor->Zoom_Mapa(c.argumento);
    EXPECT_EQ(vista.zooms, c.zooms);
    // The 0.5 % tolerance would catch an uncorrected 1 % miss, but not one of 0.3 %. For the 0.3 %
    // cases the number of zoom steps is what tells them apart.
    EXPECT_NEAR(Metros_Pixel(), c.esperado ? c.esperado : antes, (c.esperado ? c.esperado : antes) * 0.005);
  }
}

TEST_F(VisorTest, FittingAPointWidensItByTheMargin) {
  TRectCoord punto;
  punto.Anyade_Punto(vista.Punto_UTM(501000, 4501000));
  TRectCoord ancho = punto;
  // The expected scale comes from fitting a rectangle widened by hand. The view is then moved
  // back, so the controller's own fit has to reach the same scale from the start.
  ancho.Infla_Metros(100.0);
  vista.Ajusta_A_Rect(ancho, false);
  const double esperado = Metros_Pixel();
  vista.Centra(vista.Punto_UTM(500000, 4500000), 0.5);
  visor->Ajusta_Vista_Rect(punto, 100.0);
  EXPECT_NEAR(Metros_Pixel(), esperado, esperado * 1e-6);
  // About 200 m over 240 pixels is 0.83 m per pixel, which shows that the margin was applied and
  // the fit did not collapse onto the point.
  EXPECT_GT(esperado, 0.5);  // some 200 m across the view
  const TPuntoCoord centro = Bajo(TPuntoIG(120, 160));
  EXPECT_LT(centro.Distancia(vista.Punto_UTM(501000, 4501000), 0), 3.0);
  ASSERT_FALSE(vista.repintados.empty());
  EXPECT_EQ(vista.repintados.back(), nullptr);
}

TEST_F(VisorTest, VisibleRectangle) {
  TRectCoord r;
  // The rectangle is given a known corner first, so the check after the refused call can show that
  // it was not overwritten.
  r.Anyade_Punto(TPuntoCoord(5, 5));
  EXPECT_FALSE(visor->Rectangulo_Visible(r, 1.0));  // no map
  EXPECT_DOUBLE_EQ(r.esquina1.x, 5);

  documento.Cjto_Mapas.Anyade_Mapa(new TMapa(&documento.Cjto_Mapas));
  struct Caso {
    double fraccion;
    TPuntoIG arriba_izquierda, abajo_derecha;
  } casos[] = {{0.99, {0, 0}, {240, 320}}, {1.5, {0, 0}, {240, 320}}, {0.75, {60, 80}, {180, 240}}};
  // The fraction sets how much is cut from each side: 0.75 leaves out 240 x 0.25 = 60 columns and
  // 320 x 0.25 = 80 rows per side, keeping 120 by 160 pixels. Both 0.99 and 1.5 give the whole
  // view.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fraccion);
    TRectCoord v;
    ASSERT_TRUE(visor->Rectangulo_Visible(v, c.fraccion));
    EXPECT_LT(v.Esquina_Sup_Izq().Distancia(Bajo(c.arriba_izquierda), 0), 1.0);
    EXPECT_LT(v.Esquina_Inf_Der().Distancia(Bajo(c.abajo_derecha), 0), 1.0);
  }
}

// The sign of the speed is the direction and takes precedence over the tilted state when a
// movement is under way. With a timer, tilting back keeps perspective on, since the movement still
// has to run. Without one the final perspective is set at once.
TEST_F(VisorTest, PerspectiveToggle) {
  struct Caso {
    const char* que;
    bool timer;
    double velocidad;
    int perspectiva;
    double velocidad_final;
    int perspectiva_final;
    double inclinacion_final;
  } casos[] = {
      {"flat: tilts up", true, 0, 0, 0.1, 1, 0},
      {"tilted: tilts back", true, 0, 1, -0.1, 1, 0.5},
      {"while tilting up: reverses", true, 0.1, 1, -0.1, 1, 0.5},
      {"while tilting back: up again", true, -0.1, 1, 0.1, 1, 0},
      {"no timer, flat: end state at once", false, 0, 0, 0.1, 1, 0.87},
      {"no timer, tilted: end state at once", false, 0, 1, -0.1, 0, 0.87},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    visor->hay_timer = c.timer;
    visor->Velocidad_Inclinacion = c.velocidad;
    vista.perspectiva = c.perspectiva;
    // The value 0.5 differs from both values the toggle writes, 0 and 0.87, so an inclination of
    // 0.5 afterwards means it was not touched.
    vista.inclinacion = 0.5;
    vista.dibujo_rapido = false;
    const int refrescos = visor->refrescos;
    visor->Cambia_Perspectiva();
    EXPECT_DOUBLE_EQ(visor->Velocidad_Inclinacion, c.velocidad_final);
    EXPECT_EQ(vista.perspectiva, c.perspectiva_final);
    EXPECT_DOUBLE_EQ(vista.inclinacion, c.inclinacion_final);
    EXPECT_TRUE(vista.dibujo_rapido);
    EXPECT_EQ(visor->refrescos, refrescos + 1);
  }
}

TEST_F(VisorTest, ZoomCommandsStepAboutTheCursorOrTheCentre) {
  struct Caso {
    int comando;
    bool cursor;
    double factor;  // of the view's pixels per metre
  } casos[] = {{101, false, 1.25}, {102, false, 0.8}, {101, true, 1.25}, {102, true, 0.8}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comando * 10 + c.cursor);
    vista.Centra(vista.Punto_UTM(500000, 4500000), 0.5);
    visor->Cursor->Activo = c.cursor;
    // The position is set even when the cursor is inactive, to check that it is then ignored and
    // the centre is used.
    visor->Cursor->x = 60;
    visor->Cursor->y = 100;
    const TPuntoIG fijo = c.cursor ? TPuntoIG(60, 100) : TPuntoIG(120, 160);
    const TPuntoCoord antes = Bajo(fijo);
    const double metros = Metros_Pixel();
    vista.avisos.clear();
    const int centrados = visor->centrados;
    EXPECT_TRUE(visor->Ejecuta_Comando(c.comando));
    EXPECT_NEAR(Metros_Pixel(), metros / c.factor, metros * 0.02);
    // The limit is 6 m. Zooming about the wrong point would show clearly: the cursor is 60 pixels
    // from the centre on each axis, and 60 x (2 - 1.6) = 24 m of shift per axis.
    EXPECT_LT(Bajo(fijo).Distancia(antes, 0), 3 * metros);  // that point kept its place
    EXPECT_EQ(vista.avisos, std::vector<int>{2});
    EXPECT_EQ(visor->centrados, centrados + 1);
  }
}

TEST_F(VisorTest, CursorToggleNeedsAView) {
  visor->Conmuta_Cursor();  // idle fleet, no map: an empty view
  EXPECT_FALSE(visor->Cursor->Activo);
  documento.Cjto_Mapas.Anyade_Mapa(new TMapa(&documento.Cjto_Mapas));
  // The list is emptied after the refused call, so it holds just the requests of the two toggles
  // that follow. The window refresh count is not reset and includes the refused call, which makes
  // three.
  vista.repintados.clear();
  visor->Conmuta_Cursor();
  EXPECT_TRUE(visor->Cursor->Activo);
  EXPECT_EQ(visor->Cursor->x, 120);
  EXPECT_EQ(visor->Cursor->y, 160);
  visor->Conmuta_Cursor();
  EXPECT_FALSE(visor->Cursor->Activo);
  EXPECT_EQ(visor->refrescos, 3);
  EXPECT_EQ(vista.repintados, (std::vector<const TPeticionRepintado*>{nullptr, nullptr}));
}

TEST_F(VisorTest, ArrowKeysScrollTheViewOrMoveTheCursor) {
  // This is the place 60 pixels right of the centre, a quarter of the width. It is taken before
  // the key, because one page step should bring it to the centre.
  const TPuntoCoord derecha = Bajo(TPuntoIG(180, 160));
  EXPECT_TRUE(visor->Tecla_Cursor(0x27));  // inactive cursor: the view pages right
  EXPECT_LT(Bajo(TPuntoIG(120, 160)).Distancia(derecha, 0), 3.0);
  EXPECT_EQ(vista.repintados.back(), nullptr);
  const TPuntoCoord centro = Bajo(TPuntoIG(120, 160));
  // With the cursor inactive even a key that is no arrow returns true. With an active cursor the
  // same key returns false, as the table below shows.
  EXPECT_TRUE(visor->Tecla_Cursor(0x41));  // another key: nothing moves
  EXPECT_LT(Bajo(TPuntoIG(120, 160)).Distancia(centro, 0), 0.01);

  visor->Cursor->Activo = true;
  EXPECT_FALSE(visor->Tecla_Cursor(0x27));  // an empty view
  ASSERT_TRUE(documento.Cjto_Mapas.Anyade_Mapa(Mapa_UTM("a", 499000, 4501000, 2000, 2.0)));
  struct Caso {
    const char* que;
    TPuntoIG desde;
    int tecla;
    bool resultado;
    TPuntoIG hasta;       // the cursor after
    TPuntoIG bajo_antes;  // the pixel, before, of the place under the cursor after
  } casos[] = {
      {"right, inside", {100, 100}, 0x27, true, {105, 100}, {105, 100}},
      {"not an arrow", {100, 100}, 0x41, false, {100, 100}, {100, 100}},
      {"right, at the edge", {232, 100}, 0x27, true, {227, 100}, {237, 100}},
      {"up, at the edge", {100, 12}, 0x26, true, {100, 17}, {100, 7}},
  };
  // The cursor steps 5 pixels. From x = 232 it would reach 237, too near the edge, so the view
  // scrolls by 10 and the cursor ends at 227 over the place that was at 237. Going up from y = 12
  // works the same way: 7 becomes 17.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    visor->Cursor->x = c.desde.x;
    visor->Cursor->y = c.desde.y;
    // The place must be read before the key is handled, since the view may scroll. Reading it anew
    // each round also allows for the scrolling left by earlier rounds.
    const TPuntoCoord lugar = Bajo(c.bajo_antes);
    EXPECT_EQ(visor->Tecla_Cursor(c.tecla), c.resultado);
    EXPECT_EQ(visor->Cursor->x, c.hasta.x);
    EXPECT_EQ(visor->Cursor->y, c.hasta.y);
    EXPECT_LT(Bajo(c.hasta).Distancia(lugar, 0), 3.0);
    if (c.resultado) {
      // The touch point keeps the pixel from before any scrolling: 237 in the right edge case,
      // although the cursor is then drawn at 227.
      EXPECT_EQ(visor->Punto_Toque.x, c.bajo_antes.x);
    }
  }
}

TEST_F(VisorTest, CommandStatesReadTheControllersView) {
  struct Caso {
    const char* que;
    int comando;
    double velocidad;
    int perspectiva;
    int32_t modo;
    bool marcado;
  } casos[] = {
      {"269 still and flat", 269, 0, 0, 0, false},
      {"269 tilted", 269, 0, 1, 0, true},
      {"269 tilting up", 269, 0.1, 0, 0, true},
      {"269 tilting back", 269, -0.1, 1, 0, false},
      {"142 rotating mode", 142, 0, 0, 5, true},
      {"142 other mode", 142, 0, 0, 1, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    visor->Velocidad_Inclinacion = c.velocidad;
    vista.perspectiva = c.perspectiva;
    vista.modo = c.modo;
    int32_t tipo = 0;
    // The mark starts as the opposite of the expected value, so a command that never sets it
    // fails. For command 269 the direction of movement decides over the present state: tilting
    // back is unmarked although perspective is still on.
    bool marcado = !c.marcado, disponible = false, habilitado = false;
    Estado_Comando(c.comando, tipo, marcado, disponible, habilitado, &visor->Valores, &documento);
    EXPECT_EQ(marcado, c.marcado);
  }
  EXPECT_TRUE(visor->Valores.Vista_Preparada());
  TVolGPS t;
  visor->Elemento_Seleccionado = &t;
  EXPECT_EQ(visor->Valores.Elemento_Seleccionado(), &t);
}

// ---- fitting the view

// The view's base comes from the top map, and the view's scale stays in
// pixels per metre whatever the map's pixel size or plane units: fitting a
// rectangle gives the metres per pixel it asks for (a degree map's pixel
// matrix taken as the base made the view some 10^4 times too far in).
TEST_F(VisorTest, FittingOverAMapGivesTheMetresPerPixelOfTheRectangle) {
  TProyeccion grados;
  grados.Crea_Proyeccion(1);
  TRectCoord demo;
  demo.Anyade_Punto(TPuntoCoord(2.0, 41.468));
  demo.Anyade_Punto(TPuntoCoord(2.096, 41.54));
  struct Caso {
    const char* que;
    std::function<TMapa*()> mapa;
    TRectCoord rect;
  } casos[] = {
      {"UTM, 2 m a pixel", [] { return Mapa_UTM("a", 499000, 4501000, 2000, 2.0); },
       TRectCoord(vista.Punto_UTM(499000, 4499000), vista.Punto_UTM(501000, 4501000))},
      {"degrees, 1024 pixels over 8 km", [&] {
         auto* m = new TMapa(&documento.Cjto_Mapas);
         EXPECT_TRUE(m->Calibra_Desde_Rectangulo(demo, 1024, 1024, &grados));
         // A map of its own, not a blank placeholder.
         m->Mapa_Vacio = false;
         m->Ruta = "demo.imp";
         m->Nombre_Imagen = "demo.bmp";
         return m;
       },
       demo},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    documento.Cjto_Mapas.Vacia();
    ASSERT_TRUE(documento.Cjto_Mapas.Anyade_Mapa(c.mapa()));
    visor->Reinicia_Vista(false, TRectCoord(), 0);
    ASSERT_TRUE(vista.Ajusta_A_Rect(c.rect, false));
    // The side needing more metres per pixel decides the fit. The 2000 m square needs 2000 / 240 =
    // 8.33 across and 2000 / 320 = 6.25 down, so 8.33 is expected, or 0.12 pixels per metre.
    const double esperado = std::max(c.rect.Retorna_Ancho_Metros() / 240, c.rect.Retorna_Alto_Metros() / 320);
    EXPECT_NEAR(Metros_Pixel(), esperado, esperado * 0.01);
    EXPECT_NEAR(vista.Retorna_Escala(), 1 / esperado, 0.01 / esperado);
    // The zoom box: a map of some 1000 pixels fitted into 240 shows about 400 %.
    EXPECT_GT(visor->Relacion_Escala(), 3.0);
    // For the UTM map the ratio is 8.33 / 2, about 4.2, and for the degree map 1024 / 240, about
    // 4.3. Both lie well inside the limits.
    EXPECT_LT(visor->Relacion_Escala(), 6.0);
  }
}

TEST_F(VisorTest, FirstDocumentWithoutAMapGetsABlankMapOfItsArea) {
  Track({{2.10, 41.30}, {2.20, 41.40}});
  // The view loses its projection to stand for one that has shown nothing yet. The fit has to give
  // it a new one, which is checked below.
  vista.Borra_Proyeccion();
  visor->Ajusta_Vista_Documento(false, 7);
  ASSERT_EQ(documento.Cjto_Mapas.Num_Mapas(), 1);
  auto* blanco = dynamic_cast<TMapa*>(documento.Cjto_Mapas.Mapas.Puntero(0));
  ASSERT_NE(blanco, nullptr);
  EXPECT_TRUE(blanco->Esta_Vacio());
  ASSERT_NE(vista.Retorna_Proyeccion(), nullptr);
  EXPECT_TRUE(visor->Rehacer_Miniatura);
  // The word passed to the fit reaches the map list refresh unchanged, and the refresh happens
  // exactly once.
  EXPECT_EQ(visor->listas, std::vector<uintptr_t>{7});
  TRectCoord visible;
  ASSERT_TRUE(visor->Rectangulo_Visible(visible, 1.0));
  EXPECT_TRUE(visible.Contiene(TPuntoCoord(2.10, 41.30)));
  EXPECT_TRUE(visible.Contiene(TPuntoCoord(2.20, 41.40)));
}

TEST_F(VisorTest, TrackAddedOverAMapKeepsCentreAndScale) {
  ASSERT_TRUE(documento.Cjto_Mapas.Anyade_Mapa(Mapa_UTM("a", 499000, 4501000, 2000, 2.0)));
  vista.Centra(vista.Punto_UTM(500000, 4500000), 0.5);
  // Centre and scale are measured once before both rounds, so a small drift adding up over them
  // would also be noticed.
  const TPuntoCoord centro = Bajo(TPuntoIG(120, 160));
  const double metros = Metros_Pixel();
  struct Caso {
    const char* que;
    TPuntoCoord a, b;
    bool ajusta;
  } casos[] = {
      {"far away, no fit", vista.Punto_UTM(600000, 4600000), vista.Punto_UTM(601000, 4601000), false},
      {"inside the view, fit", vista.Punto_UTM(499950, 4499950), vista.Punto_UTM(500050, 4500050), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    TRectCoord r;
    r.Anyade_Punto(c.a);
    r.Anyade_Punto(c.b);
    visor->listas.clear();
    // The fit is asked for in the second case too, but a 100 m square already inside the 480 m by
    // 640 m view must not make it zoom in.
    visor->Ajusta_Vista(r, c.ajusta, 5);
    EXPECT_EQ(documento.Cjto_Mapas.Num_Mapas(), 1);
    EXPECT_LT(Bajo(TPuntoIG(120, 160)).Distancia(centro, 0), metros);
    EXPECT_NEAR(Metros_Pixel(), metros, metros * 1e-6);
    EXPECT_EQ(visor->listas, std::vector<uintptr_t>{5});
  }
}

TEST_F(VisorTest, BlankPlaceholderOfAnotherProjectionIsReplaced) {
  TRectCoord area;
  area.Anyade_Punto(TPuntoCoord(2.10, 41.30));
  area.Anyade_Punto(TPuntoCoord(2.20, 41.40));
  TProyeccion utm;
  ASSERT_TRUE(utm.Crea_Proyeccion(0));
  utm.Asigna_Zona(kZona);
  bool borrado = false;
  Blanco(area, utm, &borrado);
  Track({{2.10, 41.30}, {2.20, 41.40}});
  visor->Ajusta_Vista_Documento(false, 0);
  // The deletion is checked through the flag and not by comparing pointers, as a new map could be
  // allocated at the address of the old one.
  EXPECT_TRUE(borrado);
  ASSERT_EQ(documento.Cjto_Mapas.Num_Mapas(), 1);
  TMapa* nuevo = documento.Cjto_Mapas.Mapas.Puntero(0);
  ASSERT_NE(nuevo, nullptr);
  EXPECT_TRUE(nuevo->Esta_Vacio());
  // The placeholder was made with projection kind 0, so kind 2 shows that the map now in the
  // document is a different one.
  EXPECT_EQ(nuevo->Proyeccion.Retorna_Tipo(), 2);
  EXPECT_EQ(visor->Insercion_Activa, 0u);
}

// Zero, negative and NaN scales all count as unusable, and the view is then fitted to the document
// and ignores the given area. NaN needs its own row because every ordered comparison with it is
// false, so a plain "not above zero" test written as <= would let it through.
TEST_F(VisorTest, ResetWithoutAUsableScaleOnlyFits) {
  Track({{2.10, 41.30}, {2.20, 41.40}});
  vista.Borra_Proyeccion();
  visor->Ajusta_Vista_Documento(true, 0);
  TRectCoord lejos;
  lejos.Anyade_Punto(TPuntoCoord(2.40, 41.60));
  lejos.Anyade_Punto(TPuntoCoord(2.41, 41.61));
  TPuntoCoord centro_lejos;
  ASSERT_TRUE(lejos.Retorna_Centro(centro_lejos));
  struct Caso {
    double escala;
    bool en_lejos;
  } casos[] = {{0, false}, {std::numeric_limits<double>::quiet_NaN(), false}, {-1, false}, {1.0, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.escala);
    visor->Reinicia_Vista(true, lejos, c.escala);
    const double d = Bajo(TPuntoIG(120, 160)).Distancia(centro_lejos, 0);
    if (c.en_lejos) {
      EXPECT_LT(d, 100.0);
      EXPECT_NEAR(vista.escala, 1.0, 1e-9);
    } else {
      // The far area lies more than 30 km from the track, so 5 km is enough to show that the view
      // did not go there.
      EXPECT_GT(d, 5000.0);
    }
  }
}

TEST_F(VisorTest, ShowingOrReprojectingAMapKeepsThePlaceInView) {
  // Both maps are centred on easting 500000, northing 4500000, so that place is covered whichever
  // of them is on top. Map b is added second and starts as the last one.
  TMapa* a = Mapa_UTM("a", 499000, 4501000, 2000, 2.0);
  TMapa* b = Mapa_UTM("b", 498000, 4502000, 4000, 4.0);
  ASSERT_TRUE(documento.Cjto_Mapas.Anyade_Mapa(a));
  ASSERT_TRUE(documento.Cjto_Mapas.Anyade_Mapa(b));
  vista.Centra(vista.Punto_UTM(500000, 4500000), 0.5);
  const TPuntoCoord centro = Bajo(TPuntoIG(120, 160));
  visor->Muestra_Mapa(a);
  EXPECT_EQ(documento.Cjto_Mapas.Ultimo_Mapa(), a);
  EXPECT_EQ(documento.Cjto_Mapas.Primer_Mapa_Dibujo(), a);
  EXPECT_LT(Bajo(TPuntoIG(120, 160)).Distancia(centro, 0), 10.0);

  // The mark is cleared first, so that finding it set afterwards can be put down to the
  // reprojection.
  a->Borra_Modificado();
  EXPECT_TRUE(visor->Proyecta_Calibracion_Vista(a));
  EXPECT_TRUE(a->Modificado());
  EXPECT_LT(Bajo(TPuntoIG(120, 160)).Distancia(centro, 0), 10.0);

  // Map b is closed last, since the steps above need both maps in the document. The insertion
  // state must be back at zero once the map is gone.
  visor->Cierra_Mapa_Vista(b);
  EXPECT_EQ(documento.Cjto_Mapas.Num_Mapas(), 1);
  EXPECT_EQ(visor->Insercion_Activa, 0u);
}

}  // namespace
