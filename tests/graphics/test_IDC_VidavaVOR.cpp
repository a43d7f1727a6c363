/*
 * Tests when a view repaints, what it asks of its window and when it calls its owner. The fixture
 * swaps in recording window services and a fake clock, so window size, display state and time are
 * under the test's control. A repaint goes to a registered callback, which logs whether it was
 * synchronous, or, with none registered, to the services as an invalidation, followed by an update
 * if it is synchronous.
 */
#include "graphics/IDC_VidavaVOR.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/clock.h"

namespace {

struct Repintado {
  bool sincrono;
};

void Registra(void* contexto, bool sincrono) { static_cast<std::vector<Repintado>*>(contexto)->push_back({sincrono}); }

class ServiciosRegistro : public TServiciosVista {
 public:
  bool encendida = true;
  int invalidadas = 0, actualizadas = 0;
  bool Pantalla_Encendida() override { return encendida; }
  bool Area_Cliente(void*, int32_t& ancho, int32_t& alto) override {
    ancho = 240;
    alto = 320;
    return true;
  }
  void Invalida(void*, bool borra) override {
    // Checked on each invalidation, so a call with borra set fails whichever test caused it.
    EXPECT_FALSE(borra);
    ++invalidadas;
  }
  void Actualiza(void*) override { ++actualizadas; }
};

class Propietario : public TPropietarioVista {
 public:
  int zooms = 0, miniaturas = 0;
  void Notifica_Rect_Zoom() override { ++zooms; }
  void Actualiza_Miniatura() override { ++miniaturas; }
};

class VistaVentana : public ::testing::Test {
 protected:
  void SetUp() override { previos_ = Pon_Servicios_Vista(&servicios); }
  void TearDown() override { Pon_Servicios_Vista(previos_); }

  // The last synchronous repaint `segundos` ago.
  void Ultimo_Hace(IDC_VidavaVOR& v, double segundos) {
    v.ultimo_repintado_sincrono.Ahora();
    v.ultimo_repintado_sincrono -= segundos;
  }

  plat::FakeClock reloj;
  // Declared after reloj, so it is destroyed first and never outlives the clock it refers to.
  plat::ScopedClock instalado{reloj};
  ServiciosRegistro servicios;
  TServiciosVista* previos_ = nullptr;
};

TEST_F(VistaVentana, TamanyoYModo) {
  IDC_VidavaVOR v;
  int32_t ancho = 0, alto = 0;
  v.Retorna_Tamanyo(ancho, alto);
  EXPECT_EQ(ancho, 100);
  EXPECT_EQ(alto, 100);
  int ventana = 0;
  Propietario p;
  v.Asigna_Ventana_Vista(&ventana, &p);
  v.Retorna_Tamanyo(ancho, alto);
  EXPECT_EQ(ancho, 240);
  EXPECT_EQ(alto, 320);
  EXPECT_EQ(v.modo, TZoomScrolls::MODO_DESPLAZA);
  v.escala = 2;
  v.multiplicador_escala = 1.5;
  EXPECT_DOUBLE_EQ(v.Retorna_Escala(), 3);
}

TEST_F(VistaVentana, FrenoDeRepintados) {
  // The age of the last synchronous repaint decides what becomes of the same request: at 0.5 s it
  // is done synchronously, at 1.5 s it is dropped, and at 2.5 s it is done without synchrony.
  struct Caso {
    double hace;
    int repintados;
    bool sincrono;
  } casos[] = {{0.5, 1, true}, {1.5, 0, false}, {2.5, 1, false}};
  for (const Caso& c : casos) {
    IDC_VidavaVOR v;
    std::vector<Repintado> hechos;
    v.Pon_Repintado(Registra, &hechos);
    Ultimo_Hace(v, c.hace);
    const TTempsUTC antes = v.ultimo_repintado_sincrono;
    v.Repinta_Con(true, false);
    ASSERT_EQ(static_cast<int>(hechos.size()), c.repintados) << c.hace;
    if (c.repintados) {
      EXPECT_EQ(hechos[0].sincrono, c.sincrono);
    }
    // Only a synchronous repaint moves the time of the last one.
    TTempsUTC ahora;
    ahora.Ahora();
    // Equality holds only if the clock stands still between the repaint and this reading.
    EXPECT_EQ(v.ultimo_repintado_sincrono == ahora, c.sincrono) << c.hace;
    if (!c.sincrono) {
      EXPECT_TRUE(v.ultimo_repintado_sincrono == antes);
    }
  }
}

TEST_F(VistaVentana, PeticionesSinSincronia) {
  IDC_VidavaVOR v;
  std::vector<Repintado> hechos;
  v.Pon_Repintado(Registra, &hechos);
  v.Repinta(nullptr);
  v.Repinta_Con(false, true);  // skipped
  v.Repinta_Con(false, false);
  ASSERT_EQ(hechos.size(), 2u);
  EXPECT_FALSE(hechos[0].sincrono);
  EXPECT_FALSE(hechos[1].sincrono);
  servicios.encendida = false;  // display off: nothing at all
  v.Repinta_Con(true, false);
  v.Repinta(nullptr);
  EXPECT_EQ(hechos.size(), 2u);
}

TEST_F(VistaVentana, SinFuncionDeRepintadoUsaLaVentana) {
  IDC_VidavaVOR v;
  int ventana = 0;
  v.Asigna_Ventana_Vista(&ventana, nullptr);
  v.Repinta(nullptr);
  EXPECT_EQ(servicios.invalidadas, 1);
  EXPECT_EQ(servicios.actualizadas, 0);
  Ultimo_Hace(v, 0.2);
  // 0.2 s plus 100 ms makes an age of 0.3 s, young enough for the synchronous path, so one more
  // invalidation comes with the first update.
  reloj.advance_ms(100);
  v.Repinta_Con(true, false);
  EXPECT_EQ(servicios.invalidadas, 2);
  EXPECT_EQ(servicios.actualizadas, 1);
}

TEST_F(VistaVentana, AvisosAlPropietario) {
  IDC_VidavaVOR v;
  int ventana = 0;
  Propietario p;
  v.Asigna_Ventana_Vista(&ventana, &p);
  std::vector<Repintado> hechos;
  v.Pon_Repintado(Registra, &hechos);
  // Twice the 240 x 320 client area in both directions, so the drag has content to scroll.
  v.rect_contenido = TRectIG(0, 0, 480, 640);
  v.Pulsa(TPuntoIG(10, 10));
  v.Mueve(TPuntoIG(60, 40), true);  // a pan updates the scroll bars
  EXPECT_GE(p.miniaturas, 1);
  v.modo = TZoomScrolls::MODO_ZOOM_RECT;
  v.Pulsa(TPuntoIG(10, 10));
  // Taken after the press, so that only repaints caused by the move count.
  const size_t antes = hechos.size();
  v.Mueve(TPuntoIG(60, 60), true);
  EXPECT_EQ(p.zooms, 1);
  EXPECT_GT(hechos.size(), antes);
}

}  // namespace
