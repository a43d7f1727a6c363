// The touch command menu object: layout and scale, the slots a point hits,
// stylus and key navigation, what it chooses, and how it draws with and
// without its skins and icons.
#include <gtest/gtest.h>

#include <vector>

#include "app/visor/TValoresAplicacion.h"
#include "pintados_prueba.h"
#include "shell/paneles/TMenuTactil.h"

namespace {

constexpr uint32_t kFondoMenu = 0xC7C7CF, kResaltado = 0x00D77800;

class MenuTactil : public EntornoPintados {
 protected:
  void SetUp() override {
    EntornoPintados::SetUp();
    Pon_Origen_Iconos_Menu_Tactil(nullptr);
  }
  void TearDown() override {
    Pon_Origen_Iconos_Menu_Tactil(nullptr);
    EntornoPintados::TearDown();
  }
  // A page of the list with its commands.
  void Pagina(const char* titulo, const std::vector<int>& comandos) {
    auto* sub = new TVectorComandas();
    for (int c : comandos) sub->Anyade_Comando(c);
    paginas.Anyade_Submenu(titulo, sub);
  }
  // The menu over a canvas of w x h at the dpi, painted once.
  void Abre(int w, int h, int dpi) {
    Pantalla(w, h, dpi);
    lienzo = std::make_unique<Lienzo>(w, h);
    menu.Superficie.Empuja_DC(lienzo->ventana.dc());
    menu.Paginas = &paginas;
    menu.Inicializa();
    menu.Area = TRectIG(0, 0, w, h);
    menu.Pinta(lienzo->idc);
  }
  void Tecla(int tecla, bool* hecho = nullptr) {
    bool h = false;
    menu.Pon_Tecla(tecla);
    menu.Tecla(tecla, h);
    if (hecho) *hecho = h;
  }
  plat::ColorRef Pixel(int x, int y) const { return lienzo->pixel(x, y); }
  ~MenuTactil() override { menu.Superficie.Recupera_DC(); }

  TVectorComandas paginas;
  TMenuTactil menu;
  std::unique_ptr<Lienzo> lienzo;
};

TEST_F(MenuTactil, LayoutScaleByDpiAndHeight) {
  struct Caso {
    int dpi, alto;
    double escala;
    int cabecera, fila;  // the first y of slot 0 and of slot 2
  } casos[] = {
      {96, 320, 1.0, 44, 96},
      // High dpi on a low screen: 1.3, a 57.2-pixel header and rows of 67.6.
      {192, 480, 1.3, 58, 126},
      {192, 640, 2.0, 88, 192},
  };
  Pagina("one", {101, 102, 103});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dpi * 1000 + c.alto);
    Abre(240, c.alto, c.dpi);
    EXPECT_DOUBLE_EQ(menu.Escala, c.escala);
    EXPECT_EQ(menu.Slot_En(TPuntoIG(120, c.cabecera - 1)), TMenuTactil::kTitulo);
    EXPECT_EQ(menu.Slot_En(TPuntoIG(10, c.cabecera)), 0);
    EXPECT_EQ(menu.Slot_En(TPuntoIG(130, c.cabecera)), 1);
    EXPECT_EQ(menu.Slot_En(TPuntoIG(10, c.fila - 1)), 0);
    EXPECT_EQ(menu.Slot_En(TPuntoIG(10, c.fila)), 2);
    EXPECT_EQ(menu.Slot_En(TPuntoIG(1, 2)), TMenuTactil::kFlechaIzquierda);
    EXPECT_EQ(menu.Slot_En(TPuntoIG(238, 2)), TMenuTactil::kFlechaDerecha);
    EXPECT_EQ(menu.Numero_Botones, 3);
  }
}

TEST_F(MenuTactil, SelectedButtonFillsItsRowWithoutSkins) {
  Pagina("one", {101, 102, 103});
  Abre(240, 480, 192);
  bool hecho = false;
  Tecla(40, &hecho);  // Down from the title: button 0, repainted
  EXPECT_EQ(menu.Seleccionado, 0);
  EXPECT_FALSE(hecho);
  EXPECT_EQ(Pixel(2, 58), En565(kResaltado));
  EXPECT_EQ(Pixel(2, 123), En565(kResaltado));
  EXPECT_EQ(Pixel(2, 126), En565(kFondoMenu));
  EXPECT_EQ(Pixel(125, 58), En565(kFondoMenu));
}

TEST_F(MenuTactil, AllDisabledPageShowsOnlyTheHeaderAndChoosesNothing) {
  TValoresAplicacionFijos aplicacion;  // no view: 108 and 109 are disabled
  Pagina("views", {108, 10, 109});
  menu.Aplicacion = &aplicacion;
  menu.Documento = &doc;
  Abre(240, 320, 96);
  EXPECT_EQ(menu.Numero_Botones, 0);
  EXPECT_EQ(Pixel(5, 60), En565(kFondoMenu));
  bool hecho = false;
  Tecla(40);
  EXPECT_EQ(menu.Seleccionado, 0);
  Tecla(13, &hecho);
  EXPECT_TRUE(hecho);
  EXPECT_EQ(menu.Comando_Elegido(), -1);
  // Without an application every command counts as enabled.
  menu.Aplicacion = nullptr;
  menu.Pinta(lienzo->idc);
  EXPECT_EQ(menu.Numero_Botones, 2);
}

TEST_F(MenuTactil, UnknownCommandsAreLeftOut) {
  Pagina("mixed", {101, 99999, 102});
  paginas[0].Sublista->Anyade_Comando(88888, false, "own caption");
  Abre(240, 320, 96);
  ASSERT_EQ(menu.Numero_Botones, 3);
  EXPECT_EQ(menu.Comandos_Slots[0], 101);
  EXPECT_EQ(menu.Comandos_Slots[1], 102);
  EXPECT_EQ(menu.Comandos_Slots[2], 88888);
}

TEST_F(MenuTactil, StylusSelectsAndChoosesOnlyOnTheSameSlot) {
  Pagina("one", {101, 102, 103});
  Abre(240, 320, 96);
  bool hecho = true;
  // Down on button 0, up on button 1: button 1 is selected, nothing chosen.
  menu.Pulsa(TPuntoIG(10, 50));
  EXPECT_EQ(menu.Seleccionado, 0);
  EXPECT_EQ(menu.Pulsado, 0);
  menu.Suelta(TPuntoIG(130, 50), hecho);
  EXPECT_FALSE(hecho);
  EXPECT_EQ(menu.Seleccionado, 1);
  EXPECT_EQ(menu.Pulsado, TMenuTactil::kNada);
  EXPECT_EQ(menu.Comando_Elegido(), -1);
  EXPECT_EQ(sonido.beeps(), 0);
  // Down and up on button 2: chosen, with a beep.
  menu.Pulsa(TPuntoIG(10, 100));
  menu.Suelta(TPuntoIG(12, 102), hecho);
  EXPECT_TRUE(hecho);
  EXPECT_EQ(menu.Comando_Elegido(), 103);
  EXPECT_EQ(sonido.beeps(), 1);
  // A drag off the pressed slot drops the press: releasing there chooses nothing.
  menu.Pulsa(TPuntoIG(10, 50));
  menu.Arrastra(TPuntoIG(10, 100));
  menu.Suelta(TPuntoIG(10, 100), hecho);
  EXPECT_FALSE(hecho);
  // A slot without a button chooses -1.
  menu.Pulsa(TPuntoIG(130, 100));
  menu.Suelta(TPuntoIG(130, 100), hecho);
  EXPECT_TRUE(hecho);
  EXPECT_EQ(menu.Comando_Elegido(), -1);
}

TEST_F(MenuTactil, ArrowsAndKeysTurnThePagesRound) {
  Pagina("one", {101, 102, 103});
  Pagina("two", {111});
  Pagina("three", {112, 113});
  Abre(240, 320, 96);
  ASSERT_EQ(menu.Pagina, 0);
  Tecla(37);  // Left on the title: from the first page to the last
  EXPECT_EQ(menu.Pagina, 2);
  EXPECT_EQ(menu.Seleccionado, TMenuTactil::kTitulo);
  Tecla(39);  // Right on the title: from the last to the first
  EXPECT_EQ(menu.Pagina, 0);
  bool hecho = true;
  menu.Pulsa(TPuntoIG(2, 10));  // the right arrow by the stylus
  menu.Suelta(TPuntoIG(2, 10), hecho);
  EXPECT_FALSE(hecho);
  EXPECT_EQ(menu.Pagina, 2);
  EXPECT_EQ(menu.Numero_Botones, 2);
  menu.Pulsa(TPuntoIG(237, 10));
  menu.Suelta(TPuntoIG(237, 10), hecho);
  EXPECT_EQ(menu.Pagina, 0);
  // The page is kept from one opening to the next.
  Tecla(39);
  menu.Inicializa();
  EXPECT_EQ(menu.Pagina, 1);
}

TEST_F(MenuTactil, KeysMoveTheSelection) {
  Pagina("one", {101, 102, 103, 104, 105});
  Abre(240, 320, 96);
  struct Paso {
    int tecla;
    int antes, despues;
  } pasos[] = {
      {38, TMenuTactil::kNada, TMenuTactil::kTitulo},  // Up from nothing: the title
      {40, TMenuTactil::kTitulo, 0},
      {39, 0, 1},
      {40, 1, 3},
      {40, 3, 3},  // 5 is past the last button
      {37, 3, 2},
      {38, 2, 0},
      {37, 0, 0},
      {38, 0, TMenuTactil::kTitulo},
      {39, TMenuTactil::kFlechaIzquierda, TMenuTactil::kTitulo},
      {37, TMenuTactil::kFlechaDerecha, TMenuTactil::kTitulo},
      {37, TMenuTactil::kNada, 0},
      {40, TMenuTactil::kFlechaDerecha, 0},
  };
  for (const Paso& p : pasos) {
    menu.Seleccionado = p.antes;
    Tecla(p.tecla);
    EXPECT_EQ(menu.Seleccionado, p.despues) << p.tecla << " from " << p.antes;
  }
  // Keys count only once one went down in the menu.
  menu.Inicializa();
  bool hecho = true;
  menu.Tecla(40, hecho);
  EXPECT_EQ(menu.Seleccionado, TMenuTactil::kTitulo);
  EXPECT_FALSE(hecho);
}

TEST_F(MenuTactil, IconsComeFromBitmap139AndCheckedOnesAreFramedRed) {
  config.Windows_Ver_Hints_Mapa.Asigna(true);  // 107 is checked
  TValoresAplicacionFijos aplicacion;
  menu.Aplicacion = &aplicacion;
  menu.Documento = &doc;
  Pagina("one", {107, 129});
  Abre(240, 320, 96);
  ASSERT_EQ(menu.Numero_Botones, 2);
  // The left button's icon (checked) at x = 3 + 2, centred in the 52-pixel
  // row, with a red frame around it; the right one's at right - 27 + 2.
  const int y = 44 + (52 - 16) / 2, x = 240 - 27 + 2;
  int pintados = 0;
  for (int i = 0; i < 16; ++i) pintados += Pixel(x + i, y + i) != En565(kFondoMenu);
  EXPECT_GT(pintados, 3);
  EXPECT_EQ(Pixel(4, y + 8), En565(0x0000FF));
  EXPECT_EQ(Pixel(21, y + 8), En565(0x0000FF));
  EXPECT_NE(Pixel(x - 1, y + 8), En565(0x0000FF));  // not checked: no frame

  // Without the bitmap no icon is drawn.
  Pon_Origen_Iconos_Menu_Tactil([] { return std::shared_ptr<const plat::ImageList>(); });
  menu.Pinta(lienzo->idc);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Pixel(x + i, y + i), En565(kFondoMenu)) << i;
}

// Six skins of plain colours; the buttons' and arrows' with a left half
// unlike their right half, so that mirroring shows.
class MenuConPieles : public MenuTactil {
 protected:
  void SetUp() override {
    MenuTactil::SetUp();
    const uint32_t colores[6][2] = {{0x00AA00, 0x00AA00}, {0x0088FF, 0x0088FF}, {0x0000AA, 0xAA0000},
                                    {0x0000CC, 0xCC0000}, {0x00CCCC, 0xCC00CC}, {0x008080, 0x800080}};
    for (int i = 0; i < TMenuTactil::kNumeroPieles; ++i)
      Escribe_Fichero(entorno.programa.en(std::string("symbols/internal/") + TMenuTactil::Nombres_Pieles[i]),
                      Bmp24(20, 10, [&](int x, int) { return colores[i][x < 10 ? 0 : 1]; }));
  }
};

TEST_F(MenuConPieles, SkinsStretchAndMirrorInTheRightColumn) {
  Pagina("one", {101, 102});
  Abre(240, 320, 96);
  ASSERT_EQ(menu.Estado_Pieles, 1);
  EXPECT_EQ(Pixel(120, 5), En565(0x0088FF));  // the selected title
  // bot_on: left half 0x00CCCC; the right column mirrors it.
  EXPECT_EQ(Pixel(2, 60), En565(0x00CCCC));
  EXPECT_EQ(Pixel(117, 60), En565(0xCC00CC));
  EXPECT_EQ(Pixel(122, 60), En565(0xCC00CC));
  EXPECT_EQ(Pixel(237, 60), En565(0x00CCCC));
  // right_on: the right arrow as it is, the left one mirrored.
  EXPECT_EQ(Pixel(240 - menu.Margen + 1, 20), En565(0x0000AA));
  EXPECT_EQ(Pixel(1, 20), En565(0xAA0000));
}

TEST_F(MenuConPieles, OneMissingSkinMeansNone) {
  std::filesystem::remove(entorno.programa.en("symbols/internal/bot_sel.bmp"));
  Pagina("one", {101});
  Abre(240, 320, 96);
  EXPECT_EQ(menu.Estado_Pieles, 2);
  EXPECT_EQ(Pixel(120, 5), En565(kResaltado));  // the selected title in the system colour
  EXPECT_EQ(Pixel(2, 60), En565(kFondoMenu));
}

// Skins of shaded pictures whose sizes do not divide the buttons', then the
// shipped ones: the kept stretched copies draw the page pixel for pixel as a
// stretch at every paint does, through size, depth, selection and skin
// changes.
TEST_F(MenuConPieles, KeptSkinCopiesDrawWhatTheStretchDraws) {
  auto escribe_pieles = [&](uint32_t base) {
    for (int i = 0; i < TMenuTactil::kNumeroPieles; ++i)
      Escribe_Fichero(entorno.programa.en(std::string("symbols/internal/") + TMenuTactil::Nombres_Pieles[i]),
                      Bmp24(37 + i, 23 - i, [base, i](int x, int y) {
                        return (base * static_cast<uint32_t>(i + 1) + static_cast<uint32_t>(x * 5 + y * 0x0300 + x * y)) &
                               0xFFFFFF;
                      }));
  };
  escribe_pieles(0x102030);
  Pagina("one", {101, 102, 103, 107, 111});
  Pagina("two", {113, 114});
  Pantalla(480, 640, 192);
  menu.Paginas = &paginas;
  menu.Inicializa();
  struct Caso {
    int w, h, bits, seleccionado, pagina;
  };
  const Caso casos[] = {{480, 640, 16, TMenuTactil::kTitulo, 0}, {480, 640, 32, TMenuTactil::kFlechaIzquierda, 0},
                        {333, 421, 16, 0, 1}, {333, 421, 32, TMenuTactil::kFlechaDerecha, 0},
                        {480, 640, 16, 3, 0}};
  int diferentes_de_fondo = 0;
  for (int vuelta = 0; vuelta < 3; ++vuelta) {
    // New pictures loaded again: nothing of the old ones may be drawn.
    if (vuelta == 1) escribe_pieles(0x3A0F05);
    if (vuelta == 2)
      for (const char* piel : TMenuTactil::Nombres_Pieles)
        std::filesystem::copy_file(std::string(LURMA_PROGRAM_FOLDER) + "/symbols/internal/" + piel,
                                   entorno.programa.en(std::string("symbols/internal/") + piel),
                                   std::filesystem::copy_options::overwrite_existing);
    if (vuelta > 0) menu.Estado_Pieles = 0;
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::to_string(vuelta) + ": " + std::to_string(c.w) + "x" + std::to_string(c.h) + "x" +
                   std::to_string(c.bits) + " selected " + std::to_string(c.seleccionado));
      menu.Area = TRectIG(0, 0, c.w, c.h);
      menu.Seleccionado = c.seleccionado;
      menu.Pagina = c.pagina;
      VentanaMemoria guardadas(c.w, c.h, c.bits), estiradas(c.w, c.h, c.bits);
      IDCdir a, b;
      a.Empuja_DC(guardadas.dc());
      b.Empuja_DC(estiradas.dc());
      menu.Guarda_Pieles_Escaladas = true;
      menu.Pinta(a);
      ASSERT_EQ(menu.Estado_Pieles, 1);
      menu.Guarda_Pieles_Escaladas = false;
      menu.Pinta(b);
      menu.Guarda_Pieles_Escaladas = true;
      a.Recupera_DC();
      b.Recupera_DC();
      int distintos = 0;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          distintos += guardadas.pixel(x, y) != estiradas.pixel(x, y);
          diferentes_de_fondo += guardadas.pixel(x, y) != estiradas.pixel(0, c.h - 1);
        }
      EXPECT_EQ(distintos, 0);
    }
  }
  EXPECT_GT(diferentes_de_fondo, 100000);  // the skins were drawn
}

}  // namespace

namespace {

// The pages and skins the program folder ships (tools/make-touch-menu).
TEST_F(MenuTactil, ShippedPagesShowEveryCommandWithItsIcon) {
  const std::string carpeta = LURMA_PROGRAM_FOLDER;
  TVectorComandas enviadas;
  DString error;
  ASSERT_TRUE(enviadas.Lee((carpeta + "/MenuPPC2.lgd").c_str(), error)) << error.Cadena();
  ASSERT_GE(enviadas.Numero(), 2);
  for (int p = 0; p < enviadas.Numero(); ++p) {
    ASSERT_TRUE(enviadas[p].Sublista);
    const TVectorComandas& sub = *enviadas[p].Sublista;
    for (int i = 0; i < sub.Numero(); ++i) {
      DString etiqueta;
      EXPECT_EQ(Texto_Comando_Catalogo(sub[i].Comando, etiqueta), 1) << sub[i].Comando;
      const int32_t icono = Icono_Comando(sub[i].Comando, false);
      EXPECT_TRUE(icono >= 0 && icono < kImagenesComandos) << sub[i].Comando;
    }
  }
  // With the shipped skins, no command of the first page is left out.
  std::filesystem::create_directories(entorno.programa.en("symbols/internal"));
  for (const char* piel : TMenuTactil::Nombres_Pieles)
    std::filesystem::copy_file(carpeta + "/symbols/internal/" + piel,
                               entorno.programa.en(std::string("symbols/internal/") + piel));
  paginas.Asigna(enviadas);
  Abre(240, 320, 96);
  EXPECT_EQ(menu.Estado_Pieles, 1);
  EXPECT_EQ(menu.Numero_Botones, paginas[0].Sublista->Numero());
}

}  // namespace
