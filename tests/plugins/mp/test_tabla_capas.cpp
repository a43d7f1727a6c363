// Rows of the layer table "layers_mp.dat".
#include <gtest/gtest.h>

#include "base/ficheros/TFicheroJVQ.h"
#include "platform/carpeta_temporal.h"
#include "plugins/mp/TCapaMP.h"

namespace {

// Checks how text rows become layer rows, in two steps. A TCapaMP parses one line at a time and
// copies itself into the plug-in's record, where the remaining fields are compared. After that a
// small file is read through TFicheroJVQ into a TTablaCapas, whose rows are counted and looked up
// by kind and type.
TEST(TablaCapasMP, RowsFieldByField) {
  struct Caso {
    const char* linea;
    int32_t clase, tipo;
    const char* nombre;
    const char* descripcion;  // null: none
    int32_t color1, color2;
    float ancho;
    int32_t extra1, extra2;
  };
  const Caso casos[] = {
      {"0x06,polyline,Road", 0, 0x06, "Road", nullptr, 0x000000, 0xFFFFFF, 1.0f, 0, 0},
      {" 0x2a00 ,\tPOI , Restaurant , Food place ", 3, 0x2A00, "Restaurant", "Food place", 0, 0xFFFFFF, 1, 0, 0},
      {"0x50,Polygon,Forest,,0x0000FF,0x123456,4,0x10,-3", 1, 0x50, "Forest", nullptr, 0x0000FF, 0x123456, 4, 16, -3},
      {"0x01,river,River,,,,,,", 0, 0x01, "River", nullptr, 0x000000, 0xFFFFFF, 1, 0, 0},
      {"0x02,poi,A,,255|128|1", 3, 0x02, "A", nullptr, 255 + 128 * 256 + 65536, 0xFFFFFF, 1, 0, 0},
      {"0x03,poi,B,,256|257|-1,1|2", 3, 0x03, "B", nullptr, 0 + 1 * 256 + 255 * 65536, 0x00FF00, 1, 0, 0},
      {"0x04,poi,C,,red", 3, 0x04, "C", nullptr, 0x00FF00, 0xFFFFFF, 1, 0, 0},
      {"0x10e00,polyline,Extended", 0, 0x10E00, "Extended", nullptr, 0, 0xFFFFFF, 1, 0, 0},
  };
  for (const Caso& c : casos) {
    TCapaMP fila;
    ASSERT_TRUE(fila.Lee_Linea(DString(c.linea))) << c.linea;
    EXPECT_EQ(fila.clase, c.clase) << c.linea;
    EXPECT_EQ(fila.tipo, c.tipo) << c.linea;
    EXPECT_STREQ(fila.nombre.Cadena(), c.nombre) << c.linea;
    TObjetoVectorialPlugIn r;
    fila.Copia_Registro(r);
    // An empty description field, as in the Forest row, comes out as a null pointer, not as an
    // empty string.
    if (c.descripcion)
      EXPECT_STREQ(r.descripcion, c.descripcion) << c.linea;
    else
      EXPECT_EQ(r.descripcion, nullptr) << c.linea;
    EXPECT_STREQ(r.nombre, c.nombre);
    // Red sits in the low byte: 255|128|1 gives 0x0180FF. Each part keeps its low 8 bits, so
    // 256|257|-1 becomes 0, 1, 255. An empty or absent field gives 0 here, while text that is no
    // full triple, such as red, gives 0x00FF00.
    EXPECT_EQ(r.color1, c.color1) << c.linea;
    EXPECT_EQ(r.color2, c.color2) << c.linea;
    EXPECT_EQ(r.ancho, c.ancho) << c.linea;
    EXPECT_EQ(r.extra1, c.extra1) << c.linea;
    EXPECT_EQ(r.extra2, c.extra2) << c.linea;
    // The other words keep their initial values.
    EXPECT_EQ(r.nivel, -1);
    EXPECT_EQ(r.num_puntos, -1);
    EXPECT_EQ(r.elevacion, -9999.0f);
  }
}

TEST(TablaCapasMP, AFileKeepsRowsOfThreeFieldsOrMoreInOrder) {
  CarpetaTemporal carpeta;
  carpeta.escribe("layers_mp.dat",
                  "; comment line\n\n"
                  "0x06,polyline,Road   ; trailing comment\r\n"
                  "0x07,polyline\n"
                  "   0x06 , polyline , Second road\n"
                  "0x06,polygon,Area\n");
  TFicheroJVQ fichero;
  ASSERT_TRUE(fichero.Abre(DString(carpeta.en("layers_mp.dat").c_str()), FJVQ_LECTURA | FJVQ_TEXTO));
  TTablaCapas tabla;
  // Road, Second road and Area count; the 0x07 line has two fields and is dropped.
  EXPECT_EQ(tabla.Lee(fichero), 3);
  ASSERT_EQ(tabla.Numero(), 3);
  EXPECT_STREQ(tabla[0].nombre.Cadena(), "Road");
  // The first row of a kind and type is the one found.
  ASSERT_NE(tabla.Busca(0, 0x06), nullptr);
  EXPECT_STREQ(tabla.Busca(0, 0x06)->nombre.Cadena(), "Road");
  // Kind 1 with the same type finds Area, so the two numbers form the key together.
  EXPECT_STREQ(tabla.Busca(1, 0x06)->nombre.Cadena(), "Area");
  EXPECT_EQ(tabla.Busca(3, 0x06), nullptr);
  EXPECT_EQ(tabla.Busca(0, 0x07), nullptr);
}

}  // namespace
