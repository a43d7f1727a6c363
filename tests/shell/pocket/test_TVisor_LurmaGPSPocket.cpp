#include <gtest/gtest.h>

#include "entorno_pocket.h"

namespace {

class VisorPocket : public EntornoPocket {};

TEST_F(VisorPocket, IsTheApplicationElementLinkedWithTheDocumentAndTheView) {
  EXPECT_EQ(visor->Tipo, ELEMENTO_APLICACION);
  EXPECT_EQ(visor->Datos, &doc);
  EXPECT_EQ(visor->Interfaz_Vista, &visor->Vista);
  EXPECT_EQ(visor->Vista.propietario, static_cast<TPropietarioVista*>(visor.get()));
  EXPECT_EQ(visor->Retorna_Version_Programa(), 272);
  EXPECT_TRUE(visor->Actividad_Reciente);
  EXPECT_EQ(visor->Modo_Lapiz, LAPIZ_NORMAL);
}

}  // namespace
