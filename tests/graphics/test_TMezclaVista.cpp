// Blending what a view drew over what it held before.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/IDC.h"
#include "graphics/TMezclaVista.h"
#include "graphics/TRasterizadorIG.h"

namespace {

// A view of a size that draws nowhere but through the rasteriser given.
class VistaBits : public IDC {
 public:
  void Retorna_Tamanyo(int& ancho, int& alto) const override { ancho = alto = 2; }
};

// One pixel before and after the drawing, blended with an opacity: the
// 5-6-5 result.
TEST(MezclaVista, EachChannelIsWeightedByTheOpacity) {
  const struct {
    uint16_t antes, nuevo;
    double opacidad;
    uint16_t esperado;
  } casos[] = {
      {0x0000, 0xFFFF, 0.5, static_cast<uint16_t>((15 << 11) | (31 << 5) | 15)},  // white over black
      {0xFFFF, 0x0000, 0.5, static_cast<uint16_t>((15 << 11) | (31 << 5) | 15)},  // black over white
      {0x0000, 0xFFFF, 1.0, 0xFFFF},                                            // opaque: the drawing
      {0x1234, 0xFFFF, 0.0, 0x1234},                                            // invisible: what was there
      {0xF800, 0x001F, 0.5, static_cast<uint16_t>((15 << 11) | 15)},            // red and blue mixed
  };
  for (const auto& c : casos) {
    std::vector<uint16_t> bits(4, c.antes);
    TRasterizadorIG r;
    r.Asocia_Bits(2, 2, TRasterizadorIG::FORMATO_565, bits.data());
    VistaBits vista;
    vista.Asocia_Rasterizador(&r);
    TMezclaVista mezcla(&vista, c.opacidad);
    std::fill(bits.begin(), bits.end(), c.nuevo);
    mezcla.Aplica();
    for (uint16_t b : bits) EXPECT_EQ(b, c.esperado) << c.opacidad << " " << c.antes << " " << c.nuevo;
    vista.Asocia_Rasterizador(nullptr);
  }
}

}  // namespace
