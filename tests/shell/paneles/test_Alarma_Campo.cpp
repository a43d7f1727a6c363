// Command 234 of the data-field frame opens the program's alarm dialog on
// the tapped field's range: OK changes and stores it, Cancel leaves it.
#include <gtest/gtest.h>

#include "app/documento_prueba.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Catalogo_Campos.h"
#include "graphics/idc_memoria.h"
#include "shell/dialogos/Dialogo_Alarma.h"
#include "shell/dialogos/ficheros_prueba.h"
#include "shell/paneles/TFrameCamposMovingMap.h"

namespace {

// The field's id, the second entry of the "41,3," setting below, so it sits at index 1 of the
// frame.
constexpr int32_t kCampoVelocidad = 3;

class AlarmaDesdeFrame : public PruebaFicheros {
 protected:
  AlarmaDesdeFrame() {
    Instala_Catalogo_Campos();
    // Speeds are typed and shown in km/h while the range is kept in m/s. The unit is global, so
    // the destructor sets it back to m/s.
    TUnidades::Pon_Unidad_Usuario(MAGNITUD_VELOCIDAD, UNIDAD_KM_H);
  }
  ~AlarmaDesdeFrame() override {
    TUnidades::Pon_Unidad_Usuario(MAGNITUD_VELOCIDAD, UNIDAD_M_S);
    Pon_Catalogo_Campos(nullptr);
  }
  DocumentoPrueba doc;
};

TEST_F(AlarmaDesdeFrame, TheTappedFieldsRangeChangesOnOkOnly) {
  config.TiempoReal_Campos_Status_MovingMap.Asigna("41,3,");
  TFrameCamposMovingMap f(0);
  f.Pon_Propietario(&doc);
  ASSERT_EQ(f.Numero_Campos(), 2);
  IDCMemoria idc(200, 34);
  f.Pinta(idc, TRectIG(0, 0, 200, 34), 1);
  TVectorComandas lista;
  // The tap at x = 150 of 200 lands in the second field, and the frame remembers that index for
  // command 234.
  f.Menu_Contextual(TPuntoIG(150, 20), lista);
  ASSERT_EQ(f.Indice_Tocado(), 1);

  // The answers are queued before the command, because the dialog opens and closes inside
  // Ejecuta_Comando. It returns true on Cancel as well: the command was handled, though nothing
  // changed.
  script.on_dialog(147).check(ID_ALARMA_MAXIMO_ACTIVO, true).set_text(ID_ALARMA_MAXIMO, "100").click(plat::kIdCancel);
  EXPECT_TRUE(f.Ejecuta_Comando(234));
  EXPECT_FALSE(f.Campo(1)->Rango.Maximo_Activo);

  script.on_dialog(147).check(ID_ALARMA_MAXIMO_ACTIVO, true).set_text(ID_ALARMA_MAXIMO, "100").click(plat::kIdOk);
  EXPECT_TRUE(f.Ejecuta_Comando(234));
  EXPECT_TRUE(f.Campo(1)->Rango.Maximo_Activo);
  // 100 km/h is stored as 100 / 3.6, about 27.78 m/s.
  EXPECT_NEAR(f.Campo(1)->Rango.Maximo, 100 / 3.6, 1e-6);
  EXPECT_EQ(f.Campo(1)->Rango.Numero, kCampoVelocidad);
  // A rebuild reads the stored range back.
  f.Pon_Propietario(&doc);
  EXPECT_TRUE(f.Campo(1)->Rango.Maximo_Activo);
  EXPECT_NEAR(f.Campo(1)->Rango.Maximo, 100 / 3.6, 1e-6);
  EXPECT_FALSE(f.Campo(0)->Rango.Maximo_Activo);
}

}  // namespace
