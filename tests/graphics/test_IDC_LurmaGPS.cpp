#include "graphics/IDC_LurmaGPS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/core/DString.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/TRasterizadorIG.h"

namespace {

const TZonaUTM kZona(31, 'T');
constexpr double kEste = 500000, kNorte = 4500000;

// A view of 240 x 320 pixels on UTM zone 31 with north up.
class VistaMapa : public ::testing::Test {
 protected:
  void SetUp() override {
    Lista_Datums.Vacia();
    DString error;
    const std::string ruta = std::string(LURMA_TEST_DATA "/../../geodesy/data/datumsb.dat");
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(ruta.c_str(), error)) << error.Cadena();
    v.rect_fijo = TRectIG(0, 0, 240, 320);
    v.matriz_base[1][1] = -1;  // the plane's y up the screen
    TProyeccion utm;
    ASSERT_TRUE(utm.Crea_Proyeccion(0));
    utm.Asigna_Zona(kZona);
    v.Asigna_Proyeccion(utm);
    ASSERT_NE(v.Retorna_Proyeccion(), nullptr);
    v.Calcula_Transformacion();
  }

  static TPuntoCoord Punto(double este, double norte) {
    TPuntoCoord c;
    c.Asigna_UTM(TPuntoUTM(este, norte, kZona, 0));
    return c;
  }
  vector2D Pantalla(const TPuntoCoord& c) {
    vector2D p(0, 0);
    EXPECT_TRUE(v.Coord_a_Pantalla(c, p));
    return p;
  }

  IDC_LurmaGPS v;
};

TEST_F(VistaMapa, LimitesDeEscala) {
  struct Caso {
    double escala, factor, esperada;
  } casos[] = {{1.5e-5, 0.5, 1e-5}, {4000, 2, 5000}, {2, 0.25, 0.5}};
  for (const Caso& c : casos) {
    v.escala = c.escala;
    v.Zoom(c.factor, nullptr);
    EXPECT_DOUBLE_EQ(v.escala, c.esperada);
    EXPECT_DOUBLE_EQ(v.Retorna_Escala(), c.esperada);
  }
  v.limita_escala = false;
  v.escala = 4000;
  v.Zoom(2, nullptr);
  EXPECT_DOUBLE_EQ(v.escala, 8000);
}

TEST_F(VistaMapa, InclinacionArrastrando) {
  v.modo = TZoomScrolls::MODO_INCLINA;
  v.Pulsa(TPuntoIG(100, 200));
  v.Mueve(TPuntoIG(100, 100), true);  // without perspective nothing changes
  EXPECT_DOUBLE_EQ(v.inclinacion, 0.87);
  v.perspectiva = 1;
  v.Pulsa(TPuntoIG(100, 200));
  v.Mueve(TPuntoIG(100, 100), true);
  EXPECT_NEAR(v.inclinacion, 0.77, 1e-12);
  v.Mueve(TPuntoIG(100, 300), true);  // down by 200: held at the limit
  EXPECT_DOUBLE_EQ(v.inclinacion, 0.87);
  v.Mueve(TPuntoIG(100, -1000), true);
  EXPECT_DOUBLE_EQ(v.inclinacion, 0);
}

TEST_F(VistaMapa, BandaDelHorizonte) {
  struct Caso {
    int perspectiva;
    double inclinacion;
    int32_t alto;
  } casos[] = {{1, 0.87, 32}, {1, 0.5, 0}, {1, 0.3, 0}, {1, 0.6, 8}, {0, 0.87, 0}};
  for (const Caso& c : casos) {
    v.perspectiva = c.perspectiva;
    v.inclinacion = c.inclinacion;
    v.Calcula_Transformacion();
    EXPECT_EQ(v.alto_horizonte, c.alto) << c.inclinacion;
  }
}

TEST_F(VistaMapa, AjusteARectangulo) {
  TRectCoord r;
  r.esquina1.Asigna_UTM(TPuntoUTM(kEste, kNorte, kZona, 0));
  r.esquina2.Asigna_UTM(TPuntoUTM(kEste + 1000, kNorte + 500, kZona, 0));
  r.valido = true;
  struct Caso {
    bool margen;
    double escala;
  } casos[] = {{false, 0.24}, {true, 0.216}};
  for (const Caso& c : casos) {
    v.escala = 1;
    v.Asigna_Escala(1);
    ASSERT_TRUE(v.Ajusta_A_Rect(r, c.margen));
    EXPECT_NEAR(v.Retorna_Escala(), c.escala, 1e-9);
    EXPECT_NEAR(v.escala, c.escala, 1e-9);
    const vector2D centro = Pantalla(Punto(kEste + 500, kNorte + 250));
    EXPECT_NEAR(centro.x, 120, 0.5);
    EXPECT_NEAR(centro.y, 160, 0.5);
  }
  // Smaller than a metre on both sides: nothing changes.
  TRectCoord punto;
  punto.esquina1.Asigna_UTM(TPuntoUTM(kEste, kNorte, kZona, 0));
  punto.esquina2 = punto.esquina1;
  punto.valido = true;
  const double antes = v.escala;
  EXPECT_TRUE(v.Ajusta_A_Rect(punto, false));
  EXPECT_DOUBLE_EQ(v.escala, antes);
}

// Plane points map as origin - offset + scale x R x B x p; with the base
// mirror north is up, and a rotation turns the view about the centre.
TEST_F(VistaMapa, PuntoUTMAPixelYVuelta) {
  struct Caso {
    double rotacion;
    int perspectiva;
  } casos[] = {{0, 0}, {0.7, 0}, {0, 1}, {-2.1, 1}};
  const TPuntoCoord centro = Punto(kEste, kNorte);
  for (const Caso& c : casos) {
    v.rotacion = c.rotacion;
    v.perspectiva = c.perspectiva;
    v.Calcula_Transformacion();
    v.Centra_En_Coord(centro, 0.5);
    const vector2D pc = Pantalla(centro);
    EXPECT_NEAR(pc.x, 120, 0.5);
    EXPECT_NEAR(pc.y, 160, 0.5);
    for (const auto& d : {vector2D(100, 0), vector2D(0, 100), vector2D(-150, 80), vector2D(60, -200)}) {
      const TPuntoCoord c0 = Punto(kEste + d.x, kNorte + d.y);
      const vector2D p = Pantalla(c0);
      if (!c.perspectiva) {
        // 0.5 px per metre; with north up a positive rotation turns the
        // map clockwise on the screen.
        vector2D giro = d;
        giro.Gira(-c.rotacion);
        EXPECT_NEAR(p.x, pc.x + giro.x * 0.5, 0.5);
        EXPECT_NEAR(p.y, pc.y - giro.y * 0.5, 0.5);
      }
      TPuntoCoord vuelta;
      ASSERT_TRUE(v.Pantalla_a_Coord(p, vuelta));
      const vector2D otra = Pantalla(vuelta);
      EXPECT_NEAR(otra.x, p.x, 0.5);
      EXPECT_NEAR(otra.y, p.y, 0.5);
      TPuntoUTM u;
      vuelta.A_UTM(u, -1);
      EXPECT_NEAR(u.x, kEste + d.x, 0.5 / 0.5);
      EXPECT_NEAR(u.y, kNorte + d.y, 0.5 / 0.5);
    }
  }
}

// Centring on a coordinate puts it on the centre pixel itself, whatever the
// mirror, rotation or perspective: the conversion to a pixel must not land
// one pixel short when the real position falls a hair below the centre.
TEST_F(VistaMapa, CentradoEnElPixelCentral) {
  struct Caso {
    double espejo_x;
    double rotacion;
    int perspectiva;
    double escala;
  } casos[] = {{1, 0, 0, 0.5},   {1, 0.3, 0, 0.37}, {1, -2.5, 0, 1.3},   {1, 3.14159265358979, 0, 0.5},
               {-1, 0, 0, 0.5},  {-1, 1.1, 0, 2.2}, {1, 0, 1, 0.5},      {1, 0.8, 1, 0.73},
               {-1, -1.7, 1, 1.9}};
  const TPuntoIG centro = v.Retorna_Rect().Centro();
  for (const Caso& c : casos) {
    v.matriz_base[0][0] = c.espejo_x;
    v.rotacion = c.rotacion;
    v.perspectiva = c.perspectiva;
    v.Calcula_Transformacion();
    int fuera = 0, total = 0;
    for (int i = 0; i < 40; ++i) {
      const TPuntoCoord punto = Punto(kEste + 37.3 * i - 611.7, kNorte + 11.9 * i * i - 903.1);
      v.Centra_En_Coord(punto, c.escala);
      TPuntoIG p;
      ASSERT_TRUE(v.Coord_a_Pixel(punto, p));
      ++total;
      if (p != centro) ++fuera;
    }
    EXPECT_EQ(fuera, 0) << "of " << total << " mirror " << c.espejo_x << " rotation " << c.rotacion
                        << " perspective " << c.perspectiva;
  }
}

// Under perspective the far half of the view shows more ground per pixel.
TEST_F(VistaMapa, EscalaEnPerspectiva) {
  v.escala = 0.5;
  v.perspectiva = 1;
  v.Calcula_Transformacion();
  v.Centra_En_Coord(Punto(kEste, kNorte), 0.5);
  EXPECT_LT(v.escala_superior, v.escala_inferior);
  EXPECT_NEAR(v.Retorna_Escala_Real(0), v.escala_superior, 1e-12);
  EXPECT_NEAR(v.Retorna_Escala_Real(320), v.escala_inferior, 1e-12);
  v.perspectiva = 0;
  v.Calcula_Transformacion();
  EXPECT_NEAR(v.Retorna_Escala_Real(0), 0.5, 0.01);  // pixels per metre of UTM
}

TEST_F(VistaMapa, ReemplazoDeProyecciones) {
  TProyeccion* primera = v.Retorna_Proyeccion();
  TProyeccion igual;
  igual.Crea_Proyeccion(0);
  igual.Asigna_Zona(kZona);
  v.Asigna_Proyeccion(igual);
  EXPECT_EQ(v.Retorna_Proyeccion(), primera);
  EXPECT_EQ(v.Numero_Proyecciones_Reemplazadas(), 0);

  // A holder elsewhere keeps the first projection; the view only keeps a
  // weak look at the second.
  std::shared_ptr<TProyeccion> retenida = v.Proyeccion_Compartida();
  TProyeccion otra;
  otra.Crea_Proyeccion(0);
  otra.Asigna_Zona(TZonaUTM(1, 'T'));
  v.Asigna_Proyeccion(otra);
  std::weak_ptr<TProyeccion> segunda = v.Proyeccion_Compartida();
  for (int zona = 2; zona <= 11; ++zona) {
    otra.Asigna_Zona(TZonaUTM(zona, 'T'));
    v.Asigna_Proyeccion(otra);
    EXPECT_LE(v.Numero_Proyecciones_Reemplazadas(), 10);
    EXPECT_FALSE(segunda.expired()) << zona;
  }
  EXPECT_EQ(v.Numero_Proyecciones_Reemplazadas(), 10);
  otra.Asigna_Zona(TZonaUTM(12, 'T'));
  v.Asigna_Proyeccion(otra);  // the 12th drops the oldest kept one: the second
  EXPECT_EQ(v.Numero_Proyecciones_Reemplazadas(), 10);
  EXPECT_TRUE(segunda.expired());
  // The first left the list earlier but lives on in its holder.
  TZonaUTM z;
  retenida->Retorna_Zona(z);
  EXPECT_EQ(z.numero, 31);
  EXPECT_EQ(retenida.use_count(), 1);
}

TEST_F(VistaMapa, VistaGuardadaYRepuesta) {
  v.Centra_En_Coord(Punto(kEste, kNorte), 0.5);
  TVistaIDCgps vista;
  v.Guarda_Vista_En(vista);
  const vector2D antes = Pantalla(Punto(kEste + 100, kNorte));
  v.rotacion = 1;
  v.Zoom(3, nullptr);
  v.Recupera_Vista(vista);  // the saved matrices as they are
  const vector2D despues = Pantalla(Punto(kEste + 100, kNorte));
  EXPECT_NEAR(despues.x, antes.x, 1e-9);
  EXPECT_NEAR(despues.y, antes.y, 1e-9);
  EXPECT_DOUBLE_EQ(v.rotacion, 0);
  EXPECT_DOUBLE_EQ(v.escala, 0.5);
}

TEST_F(VistaMapa, RectanguloVisible) {
  v.Centra_En_Coord(Punto(kEste, kNorte), 0.5);  // 480 x 640 m on the screen
  struct Caso {
    double x1, y1, x2, y2;
    bool visible;
  } casos[] = {
      {-10, -10, 10, 10, true},       // around the centre
      {-1000, -1000, 1000, 1000, true},  // covers the whole view
      {300, -10, 400, 10, false},     // wholly right of it
      {-10, 400, 10, 500, false},     // wholly above it
  };
  for (const Caso& c : casos) {
    TRectCoord r;
    r.esquina1.Asigna_UTM(TPuntoUTM(kEste + c.x1, kNorte + c.y1, kZona, 0));
    r.esquina2.Asigna_UTM(TPuntoUTM(kEste + c.x2, kNorte + c.y2, kZona, 0));
    r.valido = true;
    EXPECT_EQ(v.Rect_Coord_Visible(r), c.visible) << c.x1 << "," << c.y1;
  }
  TRectCoord vacio;
  EXPECT_FALSE(v.Rect_Coord_Visible(vacio));
}

TEST_F(VistaMapa, ConversionesSinProyeccion) {
  v.Borra_Proyeccion();
  vector2D p(1, 1);
  EXPECT_FALSE(v.Coord_a_Pantalla(Punto(kEste, kNorte), p));
  EXPECT_DOUBLE_EQ(p.x, -10000);
  TPuntoIG px(7, 7);
  EXPECT_FALSE(v.Coord_a_Pixel(Punto(kEste, kNorte), px));
  EXPECT_EQ(px, TPuntoIG(7, 7));
  vector3D h(0, 0, 0);
  EXPECT_FALSE(v.Coord_a_Pantalla3D(Punto(kEste, kNorte), h));
  EXPECT_DOUBLE_EQ(h.z, 1);
  TPuntoCoord c(1, 1);
  EXPECT_FALSE(v.Pixel_a_Coord(TPuntoIG(10, 10), c));
  EXPECT_FALSE(c.Tiene_Posicion());
  EXPECT_FLOAT_EQ(c.altitud, -9999);
  double escala = 0;
  EXPECT_FALSE(v.Retorna_Centro(c, escala));
}

// The zoom rectangle while dragging: a large one is blended blue inside
// with a frame two pixels wide, a small one only framed.
TEST_F(VistaMapa, RectanguloDeZoomDibujado) {
  struct Caso {
    TPuntoIG hasta;
    bool relleno;
    int ancho_marco;
  } casos[] = {{{110, 90}, true, 2}, {{25, 80}, false, 1}};
  for (const Caso& c : casos) {
    IDC_LurmaGPS w;
    w.rect_fijo = TRectIG(0, 0, 240, 320);
    ASSERT_TRUE(w.Empieza_Buffer_Propio(TRectIG(0, 0, 240, 320), 16));
    w.Borra(TColorIG::Negro());
    w.modo = TZoomScrolls::MODO_ZOOM_RECT;
    w.contorno_xor = true;  // its handle has no context: nothing shows
    w.Pulsa(TPuntoIG(10, 20));
    ASSERT_TRUE(w.Mueve(c.hasta, true));
    w.Pinta_Rect_Zoom(TColorIG::Rojo());
    TRasterizadorIG* r = w.Retorna_Rasterizador();
    ASSERT_NE(r, nullptr);
    auto pixel = [&](int x, int y) { return r->Retorna_Bits()[y * r->Retorna_Paso() + x]; };
    const uint16_t dentro = pixel(18, 50);
    if (c.relleno) {
      EXPECT_NE(dentro, 0);
      EXPECT_EQ(dentro & 0xF800, 0);  // blue only
      EXPECT_LT(dentro & 0x1F, 0x1F);  // blended, not solid
    } else {
      EXPECT_EQ(dentro, 0);
    }
    int marco = 0;  // red rows across the top edge
    for (int y = 15; y < 26; ++y)
      if ((pixel(18, y) & 0xF800) == 0xF800) ++marco;
    EXPECT_NEAR(marco, c.ancho_marco, 1) << c.hasta.x;
    EXPECT_EQ(pixel(200, 200), 0);
    w.Suelta(c.hasta);
  }
}

}  // namespace
