// The main window's bars: the shipped lists, the menu bar's menus and its
// buttons of resource 117, the tool bars built from their lists, list
// errors, the reload of message 6050, the hardware keys and the states.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/visor/Catalogo_Comandos.h"
#include "platform/system/shell_services.h"
#include "principal_prueba.h"
#include "shell/dialogos/Menus_Popup.h"

namespace {

class BarrasPrincipal : public EntornoPrincipal {
 protected:
  // The menu buttons (text buttons) of the menu bar, by their text.
  std::vector<std::u16string> Menus() const {
    std::vector<std::u16string> r;
    for (int i = 0; i < plat::bar_button_count(ventana->Barra_Menu); ++i) {
      plat::ToolbarButton b;
      plat::bar_button(ventana->Barra_Menu, i, b);
      if (b.image == plat::kTbImageNone) r.push_back(b.text);
    }
    return r;
  }
  // Boxes other than the language file's reports of lines the test's
  // language tables lack.
  static std::vector<plat::HeadlessUi::MessageBoxCall> Cajas() {
    std::vector<plat::HeadlessUi::MessageBoxCall> r;
    for (const auto& caja : plat::headless_ui().message_boxes())
      if (caja.text.rfind(u"Error in IDIOMA.DEF", 0) != 0) r.push_back(caja);
    return r;
  }
  static int Cajas_Listas() { return static_cast<int>(Cajas().size()); }
  // The built menus that a command list makes: one for each sub-list.
  static int Menus_De(const TVectorComandas& lista) {
    int n = 0;
    for (int i = 0; i < lista.Numero(); ++i)
      if (lista[i].Sublista) n += 1 + Menus_De(*lista[i].Sublista);
    return n;
  }
  static constexpr int32_t kBotones117[6] = {40070, 40071, 40109, 40077, 40126, 40074};
};

TEST_F(BarrasPrincipal, ShippedListsLoadWithoutErrorsAndFillTheBars) {
  EXPECT_EQ(Cajas_Listas(), 0);
  // Every command of the shipped lists is known to the catalogue.
  for (TVectorComandas* lista : {&Comandas_MenuPPC, &Comandas_ButtonsPPC, &Comandas_Buttons2PPC,
                                 &Comandas_Buttons3PPC, &Comandas_KeysPPC}) {
    SCOPED_TRACE(lista->Fichero.Cadena());
    EXPECT_GT(lista->Numero(), 0);
  }
  // The menu bar: one text button a menu, then the six image buttons of 117.
  const std::vector<std::u16string> menus = Menus();
  EXPECT_EQ(static_cast<int>(menus.size()), Comandas_MenuPPC.Numero());
  for (const std::u16string& m : menus) EXPECT_EQ(m.find(u'&'), std::u16string::npos);
  std::vector<int32_t> propios;
  for (int32_t c : Comandos_Barra(ventana->Barra_Menu))
    if (c >= 40000) propios.push_back(c);
  EXPECT_EQ(propios, std::vector<int32_t>(std::begin(kBotones117), std::end(kBotones117)));
  const auto tips = plat::bar_tool_tips(ventana->Barra_Menu);
  EXPECT_EQ(tips.size(), menus.size() + 6);
  EXPECT_EQ(tips[0], u"!!!mn");
  // A tool bar's buttons: the list's commands, each with its label as tip
  // and the catalogue's image; separators are not counted.
  const std::vector<int32_t> barra = Comandos_Barra(ventana->Barras[0].Ventana);
  std::vector<int32_t> lista;
  for (int i = 0; i < Comandas_ButtonsPPC.Numero(); ++i)
    if (Comandas_ButtonsPPC[i].Comando != kComandoSeparador) lista.push_back(Comandas_ButtonsPPC[i].Comando);
  EXPECT_EQ(barra, lista);
  EXPECT_EQ(ventana->Barras[0].Numero_Botones, static_cast<int>(lista.size()));
  EXPECT_EQ(ventana->Barras[0].Tool_Tips.size(), lista.size());
  plat::ToolbarButton b;
  ASSERT_TRUE(plat::bar_button(ventana->Barras[0].Ventana, plat::bar_command_index(ventana->Barras[0].Ventana, 101), b));
  EXPECT_EQ(b.image, Icono_Comando(101, false));
}

TEST_F(BarrasPrincipal, SeparatorsComboBoxAndCheckedButtonsAsInserted) {
  TVectorComandas lista;
  lista.Anyade_Comando(kComandoSeparador);
  lista.Anyade_Comando(111);
  lista.Anyade_Comando(0);  // nothing
  lista.Anyade_Comando(223);  // the panel: checked while it is visible
  TBarraHerramientas& barra = ventana->Barras[1];
  barra.Llena(lista);
  EXPECT_EQ(barra.Numero_Botones, 2);
  EXPECT_EQ(plat::bar_button_count(barra.Ventana), 3);
  plat::ToolbarButton sep;
  ASSERT_TRUE(plat::bar_button(barra.Ventana, 0, sep));
  EXPECT_TRUE(sep.style & plat::kTbStyleSep);
  plat::ListControl* combo = plat::list_control(barra.Ventana, TBarraHerramientas::kIdCombo);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->text(0), u"elem1");
  // A checked button starts without the enabled state; the refresh sets both.
  int32_t tipo = 0;
  bool marcado = false, disponible = false, habilitado = false;
  ventana->Estado_Comando_Boton(223, tipo, marcado, disponible, habilitado);
  ASSERT_TRUE(marcado);
  EXPECT_EQ(plat::bar_button_state(barra.Ventana, 223), plat::kTbStateChecked);
  barra.Actualiza_Estados(barra.Ventana, lista);
  EXPECT_EQ(plat::bar_button_state(barra.Ventana, 223), plat::kTbStateChecked | plat::kTbStateEnabled);
}

TEST_F(BarrasPrincipal, ABarOfSeparatorsOnlyIsHidden) {
  TVectorComandas separadores;
  separadores.Anyade_Comando(kComandoSeparador);
  separadores.Anyade_Comando(kComandoSeparador);
  Escribe_Lista("ButtonsPPC.lgp", separadores);
  const int mapa = Alto(ventana->Mapa.Ventana);
  Envia(TVentanaPrincipal::kMsgRecargaMenus);
  EXPECT_EQ(ventana->Barras[0].Numero_Botones, 0);
  Envia(plat::kWmSize);
  EXPECT_FALSE(ws->is_visible(ventana->Barras[0].Ventana));
  EXPECT_TRUE(ws->is_visible(ventana->Barras[1].Ventana));
  EXPECT_EQ(Alto(ventana->Mapa.Ventana), mapa + 24);
}

TEST_F(BarrasPrincipal, ReloadShowsEditedListsAndKeepsTheButtonsOf117) {
  TVectorComandas botones;
  botones.Anyade_Comando(113);
  botones.Anyade_Comando(114);
  Escribe_Lista("ButtonsPPC.lgp", botones);
  TVectorComandas menu;
  auto* sub = new TVectorComandas();
  sub->Anyade_Comando(103);
  menu.Anyade_Submenu("&one", sub);
  Escribe_Lista("MenuPPC.lgp", menu);
  const int registrados = Registro_Menus.Numero(), antes = Menus_De(Comandas_MenuPPC);
  Envia(TVentanaPrincipal::kMsgRecargaMenus);
  // The old menus (and their submenus) went with their buttons.
  EXPECT_EQ(Registro_Menus.Numero(), registrados - antes + 1);
  EXPECT_EQ(Comandos_Barra(ventana->Barras[0].Ventana), (std::vector<int32_t>{113, 114}));
  EXPECT_EQ(Menus(), std::vector<std::u16string>{u"One"});
  std::vector<int32_t> propios;
  for (int32_t c : Comandos_Barra(ventana->Barra_Menu))
    if (c >= 40000) propios.push_back(c);
  EXPECT_EQ(propios.size(), 6u);
  EXPECT_EQ(Cajas_Listas(), 0);
}

TEST_F(BarrasPrincipal, ListErrorsComeInOneBoxAndTheRestOfTheListStays) {
  TVectorComandas menu;
  auto* sub = new TVectorComandas();
  sub->Anyade_Comando(103);
  sub->Anyade_Comando(31999);
  menu.Anyade_Submenu("one", sub);
  Escribe_Lista("MenuPPC.lgp", menu);
  TVectorComandas botones;
  botones.Anyade_Comando(113);
  botones.Anyade_Comando(32000);
  Escribe_Lista("Buttons2PPC.lgp", botones);
  // A user file that is no list: the shipped default is read instead.
  std::ofstream(entorno.programa.en("Buttons3PPC.lgp"), std::ios::binary) << "no list";
  const int antes3 = Comandas_Buttons3PPC.Numero();
  Envia(TVentanaPrincipal::kMsgRecargaMenus);
  ASSERT_EQ(Cajas_Listas(), 1);
  const auto cajas = Cajas();
  EXPECT_NE(cajas[0].text.find(u"31999"), std::u16string::npos);
  EXPECT_NE(cajas[0].text.find(u"32000"), std::u16string::npos);
  EXPECT_EQ(cajas[0].style, plat::kMbIconStop);
  EXPECT_EQ(Comandas_MenuPPC[0].Sublista->Numero(), 1);
  EXPECT_EQ(Comandos_Barra(ventana->Barras[1].Ventana), std::vector<int32_t>{113});
  EXPECT_EQ(Comandas_Buttons3PPC.Numero(), antes3);
}

TEST_F(BarrasPrincipal, OnlyKeys193To198AreAssociated) {
  TVectorComandas teclas;
  for (int32_t tecla : {192, 193, 198, 199}) teclas[teclas.Anyade_Comando(223)].Parametro = tecla;
  Escribe_Lista("KeysPPC.lgp", teclas);
  Envia(TVentanaPrincipal::kMsgRecargaMenus);
  EXPECT_EQ(plat::app_key_window(192), 0u);
  EXPECT_EQ(plat::app_key_window(193), ventana->Ventana);
  EXPECT_EQ(plat::app_key_window(198), ventana->Ventana);
  EXPECT_EQ(plat::app_key_window(199), 0u);
}

TEST_F(BarrasPrincipal, ThePort1ButtonIsHiddenWithoutPortProfile1) {
  ASSERT_FALSE(config.Puertos.Existe_Puerto(1));
  EXPECT_TRUE(plat::bar_button_state(ventana->Barra_Menu, 40126) & plat::kTbStateHidden);
  auto* p = new TConfigPuerto(&config);
  config.Puertos.Inserta_Puerto(p);
  ASSERT_TRUE(config.Puertos.Existe_Puerto(1));
  Envia(TVentanaPrincipal::kMsgActualizaBarras);
  EXPECT_FALSE(plat::bar_button_state(ventana->Barra_Menu, 40126) & plat::kTbStateHidden);
}

}  // namespace
