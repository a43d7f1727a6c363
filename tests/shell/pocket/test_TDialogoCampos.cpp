// The field chooser: toggling and moving rows within the selection, and
// dialog 114 on a setting (an empty one shows field 3 selected).
#include <gtest/gtest.h>

#include "platform/dialogs/ui_script.h"
#include "principal_prueba.h"
#include "shell/paneles/TFrameCamposMovingMap.h"
#include "shell/pocket/TDialogoCampos.h"

namespace {

TEST(DialogoCampos, TheLastSelectedFieldStaysAndMovesKeepToTheSelection) {
  TDialogoCampos d;
  d.Disponibles = {3, 21, 41, 300};
  struct Caso {
    std::vector<int32_t> seleccion;
    const char* accion;  // "t" toggle, "+" down, "-" up
    int fila;
    std::vector<int32_t> despues;
    int fila_despues;  // -1: no move
  };
  const Caso casos[] = {
      {{21}, "t", 0, {21}, 0},              // the last selected field stays
      {{21, 41}, "t", 0, {41}, 0},          // deselected
      {{21, 41}, "t", 1, {21}, 0},          // the current row moves up to the selection's end
      {{21, 41, 300}, "+", 0, {41, 21, 300}, 1},
      {{21, 41, 300}, "-", 2, {21, 300, 41}, 1},
      {{21, 41}, "+", 1, {21, 41}, -1},     // at the end of the selection
      {{21, 41}, "-", 0, {21, 41}, -1},     // at its start
      {{21, 41}, "+", 2, {21, 41}, -1},     // an unselected row
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.accion << c.fila);
    d.Seleccionados = c.seleccion;
    d.Construye_Orden();
    const int r = c.accion[0] == 't' ? d.Conmuta(c.fila) : d.Mueve(c.fila, c.accion[0] == '+' ? 1 : -1);
    EXPECT_EQ(d.Seleccionados, c.despues);
    EXPECT_EQ(r, c.fila_despues);
    // The working order: the selection first, then every other field.
    ASSERT_EQ(d.Orden.size(), d.Disponibles.size());
    for (size_t i = 0; i < d.Seleccionados.size(); ++i) EXPECT_EQ(d.Orden[i], d.Seleccionados[i]);
  }
  // An unselected row is appended to the selection and stays current.
  d.Seleccionados = {21};
  d.Construye_Orden();
  const int32_t tercera = d.Orden[2];
  EXPECT_EQ(d.Conmuta(2), 1);
  EXPECT_EQ(d.Seleccionados, (std::vector<int32_t>{21, tercera}));
}

class CamposDialogo : public EntornoPrincipal {
 protected:
  std::vector<std::u16string> Filas(plat::Hwnd h) {
    std::vector<std::u16string> r;
    plat::ListControl* l = plat::list_control(h, TDialogoCampos::kLista);
    for (int i = 0; l && i < l->count(); ++i) r.push_back(l->text(i));
    return r;
  }
  ui::Script script{true};
};

TEST_F(CamposDialogo, AnEmptySettingShowsField3AndOkStoresTheChoice) {
  config.TiempoReal_Campos_Status_MovingMap.Asigna("");
  std::vector<std::u16string> filas;
  script.on_dialog(114).run([&](plat::Hwnd h) {
    filas = Filas(h);
    plat::list_control(h, TDialogoCampos::kLista)->set_selection(1);
    plat::click_item(h, TDialogoCampos::kMarcar);  // selects the second row's field
    plat::click_item(h, TDialogoCampos::kSubir);  // and moves it first
  }).click(plat::kIdOk);
  Comando(230);
  EXPECT_EQ(script.unused(), 0u);
  ASSERT_GE(filas.size(), 2u);
  EXPECT_EQ(filas[0].rfind(u"[X] ", 0), 0u);
  EXPECT_EQ(filas[1].rfind(u"[  ] ", 0), 0u);
  const DString guardado = config.TiempoReal_Campos_Status_MovingMap.Valor();
  const std::string texto = guardado.Cadena();
  EXPECT_EQ(texto.substr(texto.size() - 2), "3,");
  EXPECT_EQ(std::count(texto.begin(), texto.end(), ','), 2);
}

TEST_F(CamposDialogo, TheDataFieldFramesChooserIsThisDialog) {
  const TEligeCampos elige = Pon_Elige_Campos(nullptr);
  Pon_Elige_Campos(elige);
  ASSERT_NE(elige, nullptr);
  config.TiempoReal_Campos_Status_MovingMap2__Air.Asigna("21,306,");
  script.on_dialog(114).click(plat::kIdOk);
  EXPECT_TRUE(elige(config.TiempoReal_Campos_Status_MovingMap2__Air));
  EXPECT_EQ(script.unused(), 0u);
  EXPECT_STREQ(config.TiempoReal_Campos_Status_MovingMap2__Air.Valor().Cadena(), "21,306,");
}

TEST_F(CamposDialogo, CancelLeavesTheSettingUnchanged) {
  config.TiempoReal_Campos_Status_MovingMap.Asigna("21,41,");
  script.on_dialog(114).run([](plat::Hwnd h) {
    plat::list_control(h, TDialogoCampos::kLista)->set_selection(0);
    plat::click_item(h, TDialogoCampos::kMarcar);
  }).click(plat::kIdCancel);
  EXPECT_FALSE(Dialogo_Campos.Elige(config.TiempoReal_Campos_Status_MovingMap));
  EXPECT_STREQ(config.TiempoReal_Campos_Status_MovingMap.Valor().Cadena(), "21,41,");
}

}  // namespace
