// The vector part of a calibrated map comes from the creator start-up
// installs: a fast vector map, owned by the map, that reads the IMP text's
// layer block into its layer set.
#include <gtest/gtest.h>

#include <string>

#include "entorno_mpvf.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/vector/Arranque_Vectorial.h"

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

}  // namespace
