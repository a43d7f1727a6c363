// The moving object's drawing on a memory map view: the icon or crosses of
// fresh and stale objects, the label by fleet size, the heading line in
// metres, the rings, the turning circle, the wind arrow and the aids drawn
// with the inverting pen.
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <filesystem>
#include <thread>

#include "../graphics/vista_memoria.h"
#include "app/navegacion_prueba.h"
#include "base/ajustes/TConfig.h"
#include "elements/TBibliotecaSimbolos.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLado = 400;
constexpr plat::ColorRef kBlanco = 0xF8FCF8;  // white through 565
constexpr plat::ColorRef kNegro = 0;

class PintaMovilTest : public EntornoMovil {
 protected:
  void SetUp() override {
    EntornoMovil::SetUp();
    fs::copy(fs::path(LURMA_TEST_DATA) / "app" / "symbols", fs::path(entorno.programa.ruta()) / "symbols",
             fs::copy_options::recursive);
    config.TiempoReal_GravarTrack_MovingMap.Asigna(false);
    // Only what a test switches on is drawn.
    config.TiempoReal_Usar_Linea_Proa.Asigna(false);
    config.TiempoReal_Usar_Paralelas_Proa.Asigna(false);
    config.TiempoReal_View_Wind_Arrow.Asigna(false);
  }
  TDatosMovilMovingMap& m() { return *doc.Flota.Movil_Propio(); }
  // Flies north at the speed, then centres the view on the object.
  void Vuela(double v = 10, int fixes = 10) {
    vuelo.Recta(0, v * (fixes - 1), v);
    Centra(escala);
  }
  void Centra(double e) {
    escala = e;
    vista.Centra(m().Posicion_Actual(), e);
  }
  void Limpia() { vista.Borra(TColorIG::Blanco()); }
  TPuntoIG Pixel() {
    TPuntoIG p;
    vista.Coord_a_Pixel(m().Posicion_Actual(), p);
    return p;
  }
  // Pixels of the colour farther than `r` pixels from the point.
  int Cuenta_Lejos(plat::ColorRef color, const TPuntoIG& p, double r) {
    int n = 0;
    for (int y = 0; y < kLado; ++y)
      for (int x = 0; x < kLado; ++x)
        n += std::hypot(x - p.x, y - p.y) > r && vista.ventana.pixel(x, y) == color;
    return n;
  }
  // Whether a pixel of the colour lies within 2 pixels of the point.
  bool Cerca(plat::ColorRef color, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (vista.ventana.pixel(x + dx, y + dy) == color) return true;
    return false;
  }
  VistaMemoria vista{kLado, kLado, TZonaUTM(31, 'T')};
  Vuelo vuelo{*doc.Flota.Movil_Propio(), reloj};
  double escala = 0.2;
};

TEST_F(PintaMovilTest, NothingWithoutAPointOrWhenHidden) {
  Limpia();
  EXPECT_FALSE(m().Pinta(&vista, false, false));
  Vuela();
  m().Flags &= ~FLAG_ELEM_VISIBLE;
  EXPECT_FALSE(m().Pinta(&vista, false, false));
  m().Flags |= FLAG_ELEM_VISIBLE;
  EXPECT_TRUE(m().Pinta(&vista, false, false));
}

TEST_F(PintaMovilTest, TheNewestPartOfTheRecordedTrack) {
  config.TiempoReal_GravarTrack_MovingMap.Asigna(true);
  TVolGPS* track = Track_De_Prueba(m());
  track->Color = TColorIG::Verde();
  track->Ancho_Linea = 3;
  Vuela(10, 30);
  const int n = track->Puntos.Numero();
  ASSERT_GT(n, 4);
  Limpia();
  m().Pinta_Tramo_Actual(&vista);
  EXPECT_EQ(track->Indice_Pintado, n - 2);
  // The first point of the segment is drawn: green where the track starts.
  TPuntoIG p;
  vista.Coord_a_Pixel(track->Puntos[1].Posicion, p);
  EXPECT_TRUE(Cerca(0x00FC00, p.x, p.y));
}

TEST_F(PintaMovilTest, IconsAndCrossesOfFreshAndStaleFriends) {
  Vuela();
  TDatosMovilMovingMap& amigo = *doc.Flota.Movil(doc.Flota.Busca_o_Crea_Movil(1, DString("amigo")));
  amigo.Anyade(true, Fix_En(0, 0, vuelo.t - 1));
  auto dibuja = [&] {
    Limpia();
    amigo.Pinta(&vista, false, true);
    TPuntoIG p;
    vista.Coord_a_Pixel(amigo.Posicion_Actual(), p);
    return p;
  };
  // The icon from the symbols' archive: red at its centre.
  TPuntoIG p = dibuja();
  EXPECT_EQ(vista.ventana.pixel(p.x, p.y + 6), 0x0000F8u);
  // 11 minutes later: the error picture (blue) over it.
  reloj.advance_ms(11 * 60 * 1000);
  p = dibuja();
  EXPECT_EQ(vista.ventana.pixel(p.x, p.y), 0xF80000u);
  // Without an icon: a red cross when stale, black when fresh.
  config.TiempoReal_Nom_Bitmap_MovingMap.Asigna("no-existe.bmp");
  amigo.Fichero_Icono = "no-existe.bmp";
  p = dibuja();
  EXPECT_EQ(vista.ventana.pixel(p.x + 23, p.y), 0x0000F8u);
  EXPECT_EQ(vista.ventana.pixel(p.x + 10, p.y), kBlanco);  // the white cross over it
  amigo.Anyade(true, Fix_En(0, 0, vuelo.t + 700));
  p = dibuja();
  EXPECT_EQ(vista.ventana.pixel(p.x + 23, p.y), kNegro);
}

// The own icon (a red arrow on the transparent magenta) turned with the
// view shows only its arrow through the rasteriser the map view draws with:
// neither its transparent colour nor a black box around it.
TEST_F(PintaMovilTest, TheTurnedIconKeepsItsTransparentColour) {
  Vuela();
  for (double rotacion : {0.0, 0.7, -2.0}) {
    vista.rotacion = rotacion;
    Centra(escala);
    ASSERT_TRUE(vista.Empieza_Buffer_Propio(vista.Retorna_Rect(), 16));
    Limpia();
    ASSERT_TRUE(m().Pinta(&vista, false, false));
    vista.Termina_Buffer_Propio();
    const TPuntoIG p = Pixel();
    int rojos = 0, negros = 0, magentas = 0;
    for (int y = p.y - 30; y <= p.y + 30; ++y)
      for (int x = p.x - 30; x <= p.x + 30; ++x) {
        const plat::ColorRef v = vista.ventana.pixel(x, y);
        rojos += v == 0x0000F8;
        negros += v == kNegro;
        magentas += v == 0xF800F8;
      }
    EXPECT_GT(rojos, 60) << rotacion;
    EXPECT_EQ(negros, 0) << rotacion;
    EXPECT_EQ(magentas, 0) << rotacion;
  }
}

// The icon points along the course as the view shows it: up in a course-up
// view (turned against the course), along the course on the screen in a
// view with north up or turned otherwise.
TEST_F(PintaMovilTest, TheIconPointsAlongTheCourseOnTheScreen) {
  const double kPi = std::acos(-1.0), rumbo = kPi / 4;
  for (int i = 0; i < 10; ++i) vuelo.Fix(10 * i * std::cos(rumbo), 10 * i * std::sin(rumbo));
  for (double rotacion : {0.0, -rumbo, 0.5}) {
    vista.rotacion = rotacion;
    Centra(escala);
    ASSERT_TRUE(vista.Empieza_Buffer_Propio(vista.Retorna_Rect(), 16));
    Limpia();
    ASSERT_TRUE(m().Pinta(&vista, false, false));
    vista.Termina_Buffer_Propio();
    // The arrow is a triangle with its tip at the top of the picture: its
    // red lies mostly towards its base, so it points from the red's centre
    // of mass through the icon's centre.
    const TPuntoIG p = Pixel();
    int n = 0;
    vector2D suma(0, 0);
    for (int y = p.y - 20; y <= p.y + 20; ++y)
      for (int x = p.x - 20; x <= p.x + 20; ++x)
        if (vista.ventana.pixel(x, y) == 0x0000F8) {
          ++n;
          suma = suma + vector2D(x + 0.5 - p.x, y + 0.5 - p.y);
        }
    ASSERT_GT(n, 60) << rotacion;
    const vector2D punta(-suma.x / n, -suma.y / n);
    // The course's bearing on the screen: the course plus the view's turn.
    const double en_pantalla = rumbo + rotacion;
    const double visto = std::atan2(punta.x, -punta.y);
    EXPECT_NEAR(std::remainder(visto - en_pantalla, 2 * kPi), 0, 0.4) << "rotation " << rotacion;
  }
}

TEST_F(PintaMovilTest, TheOwnLabelNeedsASecondObject) {
  config.GPRS_GPRS_Sending_Nick.Asigna("yo");
  Vuela();
  const TPuntoIG p = Pixel();
  auto texto_debajo = [&] {
    int n = 0;
    for (int y = p.y + 16; y < p.y + 40; ++y)
      for (int x = p.x; x < p.x + 80; ++x) n += vista.ventana.pixel(x, y) == kNegro;
    return n;
  };
  Limpia();
  m().Pinta(&vista, false, false);
  EXPECT_EQ(texto_debajo(), 0);
  Limpia();
  m().Pinta(&vista, false, true);
  EXPECT_GT(texto_debajo(), 10);
}

TEST_F(PintaMovilTest, AHeadingLineInMetresAtEveryZoom) {
  config.TiempoReal_Usar_Linea_Proa.Asigna(true);
  config.TiempoReal_Pixels_Linea_Proa.Asigna(-500);
  Vuela();
  for (double e : {0.2, 0.3}) {
    SCOPED_TRACE(e);
    Centra(e);
    Limpia();
    m().Pinta(&vista, false, false);
    const TPuntoIG p = Pixel();
    TPuntoIG fin;
    vista.Coord_a_Pixel(Punto_En(90 + 500), fin);
    const int largo = p.y - fin.y;
    EXPECT_NEAR(largo, 500 * e, 2);
    EXPECT_TRUE(Cerca(kNegro, p.x, p.y - largo + 3));
    EXPECT_FALSE(Cerca(kNegro, p.x, p.y - largo - 6));
    EXPECT_TRUE(Cerca(kNegro, p.x, p.y - 30));
  }
}

TEST_F(PintaMovilTest, VariableRingsAndTheFixedRingDrawnOnce) {
  config.TiempoReal_Usar_Anillo_Variable.Asigna(true);
  config.TiempoReal_Numero_Anillos_Variable.Asigna(3);
  config.TiempoReal_Radio_Anillo_Variable.Asigna(5000.0);
  config.TiempoReal_Radio_Anillo_Fijo.Asigna(10000.0);
  // With the inverting pen a ring drawn twice would vanish.
  config.Mapa_Pintar_en_BitmapBase.Asigna(false);
  escala = 0.01;
  Vuela();
  Limpia();
  m().Pinta(&vista, false, false);
  const TPuntoIG p = Pixel();
  for (int r : {50, 100, 150}) EXPECT_TRUE(Cerca(kNegro, p.x + r, p.y)) << r;
  for (int r : {75, 125, 175}) EXPECT_FALSE(Cerca(kNegro, p.x + r, p.y)) << r;
}

TEST_F(PintaMovilTest, TurningCircleOnlyAboveOneMetrePerSecondAndBelow1000Pixels) {
  config.TiempoReal_Mostrar_Radio_Giro.Asigna(true);
  struct Caso {
    const char* que;
    double v, escala;
    bool circulo;
  } casos[] = {{"10 m/s", 10, 1, true}, {"0.5 m/s", 0.5, 20, false}, {"too large", 10, 30, false}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.que);
    // A circle of 100 m radius (0.5 m/s: of 5 m) at the speed.
    const double radio = k.v < 1 ? 5 : 100;
    for (int i = 0; i < 12; ++i) {
      const double a = i * k.v / radio;
      vuelo.Fix(radio * std::sin(a), radio * (1 - std::cos(a)), 100, static_cast<float>(k.v));
    }
    Centra(k.escala);
    Limpia();
    m().Pinta(&vista, false, false);
    EXPECT_EQ(Cuenta_Lejos(kNegro, Pixel(), 30) > 0, k.circulo);
    reloj.advance_ms(200000);
    vuelo.t += 200;
  }
}

TEST_F(PintaMovilTest, WindArrowAboveOneMetrePerSecond) {
  config.TiempoReal_View_Wind_Arrow.Asigna(true);
  const plat::ColorRef cian = 0xF8FC00;
  for (float viento : {0.5f, 5.0f}) {
    SCOPED_TRACE(viento);
    for (int i = 0; i < 3; ++i) {
      TDatosGPSActual f = Fix_En(10.0 * i, 0, vuelo.t, 100, "GPGGA,", 10);
      f.Validos[kValidoViento] = 1;
      f.Velocidad_Viento = viento;
      f.Direccion_Viento = 0;
      m().Anyade(true, f);
      reloj.advance_ms(1000);
      vuelo.t += 1;
    }
    Centra(0.2);
    Limpia();
    m().Pinta(&vista, false, false);
    EXPECT_EQ(Cuenta_Lejos(cian, Pixel(), 0) > 0, viento > 1);
    vuelo.t += 100;
    reloj.advance_ms(100000);
  }
}

TEST_F(PintaMovilTest, TheInvertingPenRestoresEveryPixelWhenDrawnTwice) {
  config.Mapa_Pintar_en_BitmapBase.Asigna(false);
  config.TiempoReal_Usar_Linea_Proa.Asigna(true);
  config.TiempoReal_Usar_Paralelas_Proa.Asigna(true);
  config.TiempoReal_Radio_Anillo_Fijo.Asigna(200.0);
  config.TiempoReal_Usar_Anillo_Variable.Asigna(true);
  TBaliza destino;
  destino.Posicion_Baliza = Punto_En(500, 300);
  m().Pon_Baliza_Destino(&destino);
  Vuela();
  // A ground of its own colour everywhere, so the inverted aids show.
  vista.Borra(TColorIG(0x336699));
  const plat::ColorRef fondo = vista.ventana.pixel(0, 0);
  m().Pinta(&vista, false, false);
  const TPuntoIG p = Pixel();
  const int distintos_una = [&] {
    int n = 0;
    for (int y = 0; y < kLado; ++y)
      for (int x = 0; x < kLado; ++x) n += std::hypot(x - p.x, y - p.y) > 30 && vista.ventana.pixel(x, y) != fondo;
    return n;
  }();
  EXPECT_GT(distintos_una, 100);
  m().Pinta(&vista, false, false);
  int distintos = 0;
  for (int y = 0; y < kLado; ++y)
    for (int x = 0; x < kLado; ++x) distintos += std::hypot(x - p.x, y - p.y) > 30 && vista.ventana.pixel(x, y) != fondo;
  EXPECT_EQ(distintos, 0);
}

}  // namespace

namespace {

// A reader thread feeds fixes with field commands to a friend following a
// route while the interface thread draws it, reads its values, rebuilds its
// terrain profile and changes its target.
class NavegacionRace : public PintaMovilTest {};

TEST_F(NavegacionRace, IntakeAgainstDrawingAndValues) {
  ColaGrabada cola;
  TRuta ruta;
  Punto_Ruta(ruta, 0, "A", "a.wav");
  Punto_Ruta(ruta, 3000, "B", "b.wav", {1000, 500});
  Punto_Ruta(ruta, 6000, "C", "c.wav");
  TDatosMovilMovingMap& amigo = *doc.Flota.Movil(doc.Flota.Busca_o_Crea_Movil(1, DString("amigo")));
  amigo.Pon_Ruta_a_Seguir(&ruta, 0, 0);
  amigo.Colision_Pedida = true;
  amigo.Anyade(true, Fix_En(0, 0, 0));
  std::atomic<bool> fin{false};
  std::thread lector([&] {
    const char* comandos[] = {"PRMLP:X903=a.bmp", "PRMLP:X904=uno", "PRMLP:X906=255", "PRMLP:X905=EC", ""};
    for (int i = 1; i < 400; ++i) {
      TDatosGPSActual f = Fix_En(10.0 * i, 0, i, 100, "GPGGA,", 10);
      f.Mensaje = comandos[i % 5];
      amigo.Anyade(true, f);
    }
    fin = true;
  });
  TBaliza otra;
  otra.Posicion_Baliza = Punto_En(100);
  Centra(0.2);
  for (int vuelta = 0; !fin; ++vuelta) {
    amigo.Pinta(&vista, vuelta % 2 == 0, true);
    TValCampo v;
    for (int32_t c : {300, 301, 302, 307, 308, 310, 313, 315, 316, 317, 903, 904, 605, 63})
      amigo.Retorna_Val_Campo_Global(c, v, 0, 0);
    DString nombre;
    amigo.Nombre_Fichero(nombre);
    amigo.Actualiza_Perfil_Delante();
    if (vuelta % 50 == 25) amigo.Pon_Baliza_Destino(&otra);
    if (vuelta % 50 == 0) amigo.Pon_Ruta_a_Seguir(&ruta, 0, 0);
  }
  lector.join();
  EXPECT_TRUE(amigo.Hay_Posicion());
}

}  // namespace
