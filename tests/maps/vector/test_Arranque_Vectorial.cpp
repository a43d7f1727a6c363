// The vector part of a calibrated map comes from the creator start-up
// installs: a fast vector map, owned by the map, that reads the IMP text's
// layer block into its layer set.
#include <gtest/gtest.h>

#include <string>

#include "entorno_dibujo_mpvf.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/vector/Arranque_Vectorial.h"
#include "tracks/TPolilineaCoords.h"

namespace {

class ArranqueVectorialTest : public EntornoMPVF {
 protected:
  void TearDown() override {
    Quita_Piezas_Vectoriales();
    EntornoMPVF::TearDown();
  }
  // A map naming `vectorial`, with a layer block of two layers.
  static bool Lee(TMapa& mapa, const char* vectorial, DString& error) {
    const std::string texto = std::string("LurmaGPS MAP File\r\n"
                                          "<Header>\r\nProjection=1,Lat/Long,\r\nCoordinates=1\r\nDatum=WGS 84\r\n"
                                          "</Header>\r\n<Map>\r\nVectorMap=") +
                              vectorial +
                              "\r\nBitmapWidth=400\r\nBitmapHeight=300\r\n</Map>\r\n"
                              "<Calibration>\r\nP0=0,0,A,2.0,41.5\r\nP1=400,300,A,2.1,41.45\r\n</Calibration>\r\n"
                              "<Layers>\r\nL1=3000,Road\r\nL2=101,Lake\r\n";
    bool calibrado = false;
    return mapa.Lee_IMP_Memoria("m.imp", DString(texto.c_str()), error, calibrado);
  }
};

TEST_F(ArranqueVectorialTest, MapsVectorPartThroughTheCreator) {
  DString error;
  {
    TMapa sin_creador;
    EXPECT_FALSE(Lee(sin_creador, "v.mpvf", error));
    EXPECT_EQ(sin_creador.Vectorial, nullptr);
  }
  Instala_Piezas_Vectoriales();
  for (const char* nombre : {"v.mpvf", "v.VMAP"}) {
    TMapa mapa;
    ASSERT_TRUE(Lee(mapa, nombre, error)) << nombre << ": " << error.Cadena();
    auto* fast = dynamic_cast<TMapaVectorialFast*>(mapa.Vectorial);
    ASSERT_NE(fast, nullptr) << nombre;
    EXPECT_EQ(fast->Padre, &mapa);
    EXPECT_EQ(fast->Tipo, 20);
    ASSERT_EQ(fast->Capas.Numero(), 2);
    EXPECT_EQ(fast->Capas.Capa(0)->Id, 3000);
    EXPECT_STREQ(fast->Capas.Capa(1)->Nombre_Capa.Cadena(), "Lake");
    // The map reaches the layer set through the interface.
    TInterfazVectorial& v = *mapa.Vectorial;
    EXPECT_EQ(v.Retorna_Capas(), &fast->Capas);
    EXPECT_EQ(v.Retorna_Proyeccion_2(), &fast->Proyeccion);
  }
  // Only a fast vector map name makes one.
  TMapa otro;
  EXPECT_FALSE(Lee(otro, "v.shp", error));
  EXPECT_EQ(otro.Vectorial, nullptr);
  Quita_Piezas_Vectoriales();
  TMapa quitado;
  EXPECT_FALSE(Lee(quitado, "v.mpvf", error));
}

// A polyline of a layer takes the layer's colour and minimum width where
// its own style leaves them unset, once start-up has installed the layer
// style; without it the line is black and one pixel wide.
TEST_F(ArranqueVectorialTest, PolylineOfALayerTakesTheLayerStyle) {
  TCapasPolilineas capas_linea;
  TCapaPolilineas* capa = Estilo(capas_linea, 3000, TColorIG::Rojo(), TColorIG::Blanco(), 0, 0, 4);
  VistaVect v;
  TPolilineaCoords linea;
  linea.Anyade_Punto(v.Posicion(kE0 + 900, kN0 + 1000));
  linea.Anyade_Punto(v.Posicion(kE0 + 1100, kN0 + 1000));
  linea.Calcula_Rectangulo();
  linea.Calcula_Longitud();
  linea.Capa = capa;
  auto dibuja = [&v, &linea] {
    v.Prepara(1000, 1000);
    linea.Pinta_Modo(&v, PINTA_POLILINEA_NORMAL, nullptr, true);
  };
  const uint16_t rojo = C565(TColorIG::Rojo()), negro = C565(TColorIG::Negro()), azul = C565(TColorIG::Azul());
  struct Caso {
    const char* nombre;
    bool instalado;
    uint32_t propio;  // the polyline's own colour, 0xFFFFFFFF unset
    uint16_t color;   // the colour the line is drawn in
    int minimo;       // pixels of that colour at least (the line is 200 px long)
  };
  const Caso casos[] = {
      {"no layer style: black, 1 px", false, 0xFFFFFFFFu, negro, 150},
      {"layer style: red, 4 px", true, 0xFFFFFFFFu, rojo, 4 * 190},
      {"own colour over the layer's", true, TColorIG::Azul().Valor(), azul, 4 * 190},
  };
  for (const Caso& c : casos) {
    if (c.instalado)
      Instala_Piezas_Vectoriales();
    else
      Quita_Piezas_Vectoriales();
    linea.Crea_Estilo().Color = c.propio;
    dibuja();
    EXPECT_GE(v.Cuenta(c.color), c.minimo) << c.nombre;
    if (c.color != rojo) {
      EXPECT_EQ(v.Cuenta(rojo), 0) << c.nombre;
    }
  }
  // The name switch and a hollow brush pass on as the label switch and
  // the outline-only fill mode.
  Instala_Piezas_Vectoriales();
  TEstiloCapaPolilinea estilo;
  capa->Mostrar_Nombre = 0;
  capa->Estilo_Brocha = 1;
  ASSERT_TRUE(Pon_Estilo_De_Capa(nullptr)(capa, estilo));
  Instala_Piezas_Vectoriales();
  EXPECT_FALSE(estilo.Etiquetas);
  EXPECT_EQ(estilo.Modo_Relleno, 1);  // hollow: outlines only
  EXPECT_EQ(estilo.Ancho, 4);
  // Any other element gives no style.
  TPolilineaCoords otra;
  EXPECT_FALSE(Pon_Estilo_De_Capa(nullptr)(&otra, estilo));
}

}  // namespace
