// The live-tracking status cells: their texts, colours, rows, and the fleet's
// status drawing they are installed as.
#include <gtest/gtest.h>

#include "app/movil/TControlFlota.h"
#include "gps/TDatosGPSActual.h"
#include "graphics/vista_memoria.h"
#include "paneles_prueba.h"
#include "shell/paneles/Celdas_Seguimiento.h"

namespace {

// Colours are 0x00BBGGRR, so red is the low byte. kMarca differs from the colours the cells use,
// which makes untouched pixels recognisable.
constexpr uint32_t kMarca = 0x804020, kRojo = 0x0000FF, kBlanco = 0xFFFFFF, kVerde = 0x00FF00,
                   kAmarillo = 0x00FFFF, kCian = 0xFFFF00;

TEstadoCanal Canal(const char* nombre, bool v, bool d, int estado, bool ok, int cuenta) {
  TEstadoCanal c;
  c.Nombre = nombre;
  c.V = v;
  c.D = d;
  c.Estado = estado;
  c.Ok = ok;
  c.Cuenta = cuenta;
  return c;
}

// Prefix letters and name share four characters, and the count follows: "VD" leaves two for the
// name, giving "VDal12". Where the prefix holds a D, the name is in lower case. A count of -1 is
// left out while 0 is written, and an empty name leaves the count alone.
TEST(CeldasSeguimiento, TextOfAChannel) {
  struct Caso {
    TEstadoCanal canal;
    const char* texto;
  } casos[] = {
      {Canal("Alpha", false, true, 1, true, 12), "Dalp12"},
      {Canal("Alpha", true, true, 1, true, 12), "VDal12"},
      {Canal("Alpha", true, false, 1, false, 3), "VAlp3"},
      {Canal("Alpha", false, false, 1, true, -1), "Alph"},
      {Canal("Alpha", false, false, 0, true, 7), "Alph"},  // the count only for live states
      {Canal("Alpha", false, false, 2, true, 7), "Alph"},
      {Canal("ab", false, true, 5, true, 0), "Dab0"},
      {Canal("", false, false, 1, true, 4), "4"},
  };
  for (const Caso& c : casos) EXPECT_STREQ(Texto_Celda_Canal(c.canal).Cadena(), c.texto);
}

// A 20-pixel box on a canvas first filled with a marker colour.
class CeldasCaja : public ::testing::Test {
 protected:
  // Pen and brush both take the marker, so the outline of the rectangle is marked as well as its
  // inside.
  CeldasCaja() : lienzo(40, 24) {
    lienzo.idc.Asigna_Brocha(kMarca);
    lienzo.idc.Asigna_Lapiz(kMarca);
    lienzo.idc.Pinta_Rectangulo(TRectIG(0, 0, 40, 24));
  }
  // Four pixels shorter than the canvas. A third of 20, rounded down, gives rows of 6 pixels: 0 to
  // 5, 6 to 11 and 12 to 17.
  const TRectIG caja{0, 0, 40, 20};
  Lienzo lienzo;
};

TEST_F(CeldasCaja, ColourByStateInRowsOfAThird) {
  struct Caso {
    int estado;
    bool ok;
    int fila;
    uint32_t color;
  } casos[] = {{0, true, 0, kRojo}, {2, false, 1, kBlanco}, {1, true, 0, kVerde}, {7, false, 1, kAmarillo}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.estado);
    // An empty name with a count of -1 gives an empty text, so the sampled pixels show the
    // background alone. State 0 is red even though its ok flag is true.
    Pinta_Celda_Canal(lienzo.idc, caja, Canal("", false, false, c.estado, c.ok, -1), c.fila);
    EXPECT_EQ(lienzo.pixel(39, 6 * c.fila), En565(c.color));
    EXPECT_EQ(lienzo.pixel(39, 6 * c.fila + 5), En565(c.color));
  }
  // The last two pixel rows of the 20-pixel box stay as they were.
  Pinta_Celda_Estado(lienzo.idc, caja, DString("GPRS"), DString());
  EXPECT_EQ(lienzo.pixel(39, 12), En565(kCian));
  EXPECT_EQ(lienzo.pixel(39, 17), En565(kCian));
  // Two rows of 40 pixels, 80 in all, must still hold the marker.
  EXPECT_EQ(lienzo.cuenta(kMarca, 0, 18, 40, 20), 80);
  // A non-empty error text turns the status row from cyan to red, whatever the status text says.
  Pinta_Celda_Estado(lienzo.idc, caja, DString("GPRS"), DString("refused"));
  EXPECT_EQ(lienzo.pixel(39, 12), En565(kRojo));
  EXPECT_EQ(lienzo.cuenta(kMarca, 0, 18, 40, 20), 80);
}

TEST_F(CeldasCaja, TextIsBlackOnTheCell) {
  Pinta_Celda_Canal(lienzo.idc, TRectIG(0, 0, 40, 24), Canal("Alpha", false, true, 1, true, 12), 0);
  // A 24-pixel box has rows of 8 pixels. The check asks for more than a few black pixels, not an
  // exact number, so it does not depend on the glyphs' exact shape.
  EXPECT_GT(lienzo.cuenta(0, 1, 0, 40, 8), 3);
  EXPECT_EQ(lienzo.cuenta(0, 0, 0, 1, 8), 0);  // the text starts one pixel in
}

TEST(CeldasSeguimiento, ChannelFromTheFix) {
  TDatosGPSActual fix;
  fix.Codigo_Protocolo = "NMEA";
  fix.Diferencial = 1;
  fix.Estado_Enlace = 1;
  fix.Posicion_Valida = 1;
  fix.Satelites = 9;
  // With no name set, the protocol code stands in for it: "NMEA" is cut to three letters after the
  // D and put in lower case, and the satellites are the count.
  EXPECT_STREQ(Texto_Celda_Canal(Estado_Canal_De(fix)).Cadena(), "Dnme9");
  fix.Nombre = "Bravo";
  fix.Diferencial = 0;
  fix.Validos[kValidoVario] = 1;
  const TEstadoCanal c = Estado_Canal_De(fix);
  // The name now takes the place of the protocol code, the valid vario gives the V, and clearing
  // Diferencial removes the D.
  EXPECT_STREQ(Texto_Celda_Canal(c).Cadena(), "VBra9");
  EXPECT_TRUE(c.Ok);
  EXPECT_EQ(c.Estado, 1);
}

// A tracking sender that reports a failure along with an error text and never sends, to bring out
// the red status row.
class EnviadorCaido : public TEnviadorSeguimiento {
 public:
  void Envia(const TMLP_data*, int) override {}
  bool Listo_Para_Enviar() override { return false; }
  bool Fallo() override { return true; }
  DString Texto_Estado() override { return DString("GPRS"); }
  DString Texto_Error() override { return DString("refused"); }
  static TEnviadorSeguimiento* Crea() { return new EnviadorCaido; }
};

TEST(CeldasSeguimiento, InstalledAsTheFleetsStatusDrawing) {
  Instala_Celdas_Seguimiento();
  // Installing a painter returns the one before it. Swapping in an empty one is thus the way to
  // read what was installed, and the next line puts it back.
  const TPintorEstado pintor = Pon_Pintor_Estado(TPintorEstado());
  Pon_Pintor_Estado(pintor);
  ASSERT_TRUE(pintor.Pinta_Estado_GPS && pintor.Pinta_Texto_Estado);
  // A height of 30 gives three rows of 10 pixels, sampled at y = 2, 12 and 22. Column 59 is the
  // right edge, away from the text, which starts at the left.
  VistaMemoria vista(60, 30, TZonaUTM(31, 'T'));
  const TRectIG caja(0, 0, 60, 30);
  TDatosGPSActual fix;
  fix.Estado_Enlace = 0;
  pintor.Pinta_Estado_GPS(&vista, caja, fix, 0);  // the own receiver: row 0
  fix.Estado_Enlace = 2;
  pintor.Pinta_Estado_GPS(&vista, caja, fix, 1);  // the channels: row 1
  EXPECT_EQ(vista.ventana.pixel(59, 2), En565(kRojo));
  EXPECT_EQ(vista.ventana.pixel(59, 12), En565(kBlanco));
  pintor.Pinta_Estado_GPS(nullptr, caja, fix, 1);  // no view: nothing
  // The sender's error makes its row red.
  Pon_Creador_Enviador(EnviadorCaido::Crea);
  // Passing true creates the sender through the function just set. The painter is handed only
  // "GPRS" below, so it has to get the error from this sender itself.
  ASSERT_NE(Enviador_Seguimiento(true), nullptr);
  pintor.Pinta_Texto_Estado(&vista, caja, DString("GPRS"));
  EXPECT_EQ(vista.ventana.pixel(59, 22), En565(kRojo));
  // Creator and painter are global. Clearing the creator also drops the existing sender, as the
  // next check shows, so later tests start without either.
  Pon_Creador_Enviador(nullptr);
  EXPECT_EQ(Enviador_Seguimiento(false), nullptr);
  Pon_Pintor_Estado(TPintorEstado());
}

}  // namespace
