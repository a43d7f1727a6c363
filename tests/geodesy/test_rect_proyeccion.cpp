// Rectangles carried through a projection's plane.
#include <gtest/gtest.h>

#include <cmath>

#include "entorno_proyecciones.h"
#include "geodesy/TProyeccionMercator.h"
#include "geodesy/TRectCoord.h"
#include "graphics/values/TRectIG.h"

namespace {

TEST(TRectCoordProyeccion, PlaneBoxOutlineAndBackAgree) {
  prueba_proy::Asegura_Datums();
  prueba_proy::DatumConfigurado wgs("WGS 84");
  TProyeccionMercator mercator;
  ASSERT_TRUE(mercator.Inicializa());

  TRectCoord rect(TPuntoCoord(2.0, 41.0), TPuntoCoord(3.0, 42.0));
  // Four corners plus a fifth point repeating the first, which closes the outline. The checks
  // below fix the order: lower left, lower right, upper right, upper left.
  vector2D contorno[5];
  ASSERT_TRUE(rect.Contorno_Plano(mercator, contorno));
  EXPECT_EQ(contorno[4].x, contorno[0].x);
  EXPECT_EQ(contorno[4].y, contorno[0].y);
  // Mercator keeps meridians vertical: the outline is a plane rectangle.
  EXPECT_NEAR(contorno[0].x, contorno[3].x, 1e-6);
  EXPECT_NEAR(contorno[1].x, contorno[2].x, 1e-6);
  EXPECT_GT(contorno[1].x, contorno[0].x);
  EXPECT_GT(contorno[2].y, contorno[1].y);

  TRectReal plano;
  // With vertical meridians the plane box must be exactly as wide as the outline's lower side. A
  // projection with curved or slanted meridians would not promise that.
  ASSERT_TRUE(rect.Rect_Plano(mercator, plano));
  EXPECT_NEAR(plano.x_max - plano.x_min, contorno[1].x - contorno[0].x, 1e-6);

  TRectCoord vuelta;
  ASSERT_TRUE(vuelta.Desde_Rect_Plano(plano, mercator));
  double lon_min, lon_max, lat_max, lat_min;
  // The latitude arguments come with the maximum first, unlike the longitudes. Swapping them would
  // still compile.
  vuelta.Retorna_Rect_Grados(lon_min, lon_max, lat_max, lat_min);
  EXPECT_NEAR(lon_min, 2.0, 1e-9);
  EXPECT_NEAR(lon_max, 3.0, 1e-9);
  EXPECT_NEAR(lat_min, 41.0, 1e-9);
  EXPECT_NEAR(lat_max, 42.0, 1e-9);
}

TEST(TRectCoordProyeccion, InvalidRectangleLeavesTheOutputAlone) {
  prueba_proy::Asegura_Datums();
  TProyeccionMercator mercator;
  ASSERT_TRUE(mercator.Inicializa());
  TRectCoord vacio;
  // Distinct starting values show whether the failed call wrote to its output.
  TRectReal plano(vector2D(1, 2), vector2D(3, 4));
  EXPECT_FALSE(vacio.Rect_Plano(mercator, plano));
  EXPECT_EQ(plano.x_min, 1);
  EXPECT_EQ(plano.y_max, 4);

}

}  // namespace
