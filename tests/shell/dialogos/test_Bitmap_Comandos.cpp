// Bitmap 139: the command images shared by the tool bars and the touch menu.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "shell/dialogos/TRecursosShell.h"

namespace {

// Loads the shared image list and checks its dimensions, then reads each picture back pixel by
// pixel to prove that none is nearly blank and that no two are alike.
TEST(BitmapComandos, HoldsDistinctPicturesOfSixteenPixels) {
  std::shared_ptr<const plat::ImageList> lista = Imagenes_Recurso(139);
  ASSERT_TRUE(lista);
  EXPECT_EQ(lista, Imagenes_Comandos());
  EXPECT_EQ(lista->count(), kImagenesComandos);
  EXPECT_EQ(lista->width(), 16);
  EXPECT_EQ(lista->height(), 16);
  std::set<std::vector<plat::ColorRef>> vistas;
  for (int i = 0; i < lista->count(); ++i) {
    std::vector<plat::ColorRef> p;
    int pintados = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        p.push_back(lista->pixel(i, x, y));
        // Counts the pixels that are not white; a picture needs at least 21 of its 256 to pass.
        pintados += p.back() != 0x00FFFFFF;
      }
    EXPECT_GT(pintados, 20) << i;
    EXPECT_TRUE(vistas.insert(p).second) << "picture " << i << " repeats an earlier one";
  }
}

}  // namespace
