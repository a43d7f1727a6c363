// The coordinate entry dialog over the real dialog layer, in the three kinds
// of coordinate system, with the error boxes it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/TIdiomaDefGPS.h"
#include "base/entorno_config.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "platform/dialogs.h"
#include "platform/ui_script.h"
#include "platform/ventanas_prueba.h"
#include "shell/Dialogo_Mensaje.h"
#include "shell/TEnlaceVentanas.h"
#include "shell/TForm_DialogUTM.h"
#include "shell/TRecursosShell.h"

namespace {

using plat::Hwnd;

// A test first queues the steps for the dialog and its boxes, then calls Dialogo_Coordenadas,
// which plays them and returns when the dialog closes.
class DialogoUTM : public PantallaPrueba {
 protected:
  DialogoUTM() : enlace(ws) {
    // The datum and projection lists are globals that outlive a fixture, so they are loaded only
    // when found empty.
    if (Lista_Datums.Numero() == 0) {
      DString error;
      const std::string datums = std::string(LURMA_TEST_DATA "/../../geodesy/data/datumsb.dat");
      EXPECT_TRUE(Lista_Datums.Lee_Fichero(datums.c_str(), error)) << error.Cadena();
    }
    Pon_Indice_Datum_Configurado(0);
    if (Lista_Proyecciones.Num_Elementos() == 0) Lista_Proyecciones.Carga();
    Registra_Recursos_Shell();
    plat::set_ui(&interfaz);
    Ventana_Dialogo_Actual = make(0, 0, 240, 320);
    // A script step that goes wrong is reported through this handler and so fails the running
    // test.
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
    std::filesystem::copy_file(std::filesystem::path(LURMA_TEST_DATA).parent_path().parent_path() / "shell" /
                                   "res" / "idioma.def",
                               entorno.programa.en("idioma.def"));
    DString error;
    EXPECT_TRUE(idioma.Inicializa(0, error)) << error.Cadena();
    // Short texts of known wording replace the three that the tests compare. They go in after
    // Inicializa, so that its load cannot overwrite them; "Missing %s" is shown as "Missing X" or
    // "Missing Y".
    Idioma_GPS.Pon_Texto(24, "Missing %s");
    Idioma_GPS.Pon_Texto(26, "Bad zone");
    Idioma_GPS.Pon_Texto(25, "Error: ");
  }
  ~DialogoUTM() override {
    // These globals point to things that end with the fixture, so they are cleared here.
    plat::set_ui(nullptr);
    Ventana_Dialogo_Actual = 0;
    plat::clear_dialog_templates();
    // Leaves the geographic system configured, whatever the test chose, for the tests that follow.
    Pon_Sistema_Configurado(1);
  }

  // Texts of the error boxes shown, in order (each answered with OK).
  std::u16string Mensaje(size_t i) {
    // n counts the boxes of number 167 alone; the list of opened dialogs also holds the coordinate
    // dialog, 145.
    size_t n = 0;
    for (const plat::DialogOpen& o : script.opened())
      if (o.number == 167 && n++ == i) return o.text;
    return u"(none)";
  }
  // Needed once for each expected box and before Dialogo_Coordenadas, since the box opens inside
  // that call.
  void Responde_Mensaje() { script.on_dialog(167).click(ID_BOTON_MENSAJE_1); }

  EntornoConfig entorno;
  TIdiomaDefGPS idioma;
  TEnlaceVentanas enlace;
  TInterfazShell interfaz;
  ui::Script script{true};
};

TEST_F(DialogoUTM, UtmZoneOfTwoCharactersTakesTheBandOfTheChosenHemisphere) {
  Pon_Sistema_Configurado(0);
  // hemisferio is the position in the combo: 0 for north, 1 for south.
  struct Caso {
    int hemisferio;
    bool sur;
  } casos[] = {{1, true}, {0, false}};
  for (const Caso& c : casos) {
    // The hemisphere is chosen before the zone is typed: a change of the
    // hemisphere with a zone present rewrites the zone text itself.
    script.on_dialog(145)
        .set_text(ID_UTM_EDIT_1, "500000")
        .set_text(ID_UTM_EDIT_2, "4000000")
        .choose(ID_UTM_HEMISFERIO, c.hemisferio)
        .set_text(ID_UTM_ZONA, "31")
        .click(plat::kIdOk);
    // The point starts without a position, so the result can come only from what the script types.
    TPuntoCoord p;
    ASSERT_TRUE(Dialogo_Coordenadas(p)) << c.hemisferio;
    TPuntoUTM u;
    p.A_UTM(u, -1);
    EXPECT_EQ(u.zona.numero, 31);
    EXPECT_NEAR(p.x, 3.0, 1e-6);  // 500 000 is the central meridian of zone 31
    // Southern northings count from 10 000 000 at the equator, so 4 000 000 lies 6 000 000 m below
    // it, near 54 degrees. In the north the same number lies 4 000 000 m above it, near 36.
    if (c.sur)
      EXPECT_NEAR(p.y, -54.1, 0.1);  // 4 000 000 from the southern false northing
    else
      EXPECT_NEAR(p.y, 36.1, 0.1);
  }
}

TEST_F(DialogoUTM, UtmErrorsKeepTheDialogOpenWithTheirMessage) {
  Pon_Sistema_Configurado(0);
  // Each case has one bad field: no zone, a zone one character too long, a missing number, a zone
  // number over 60, an x out of range. The last two carry text 25, "Error: ", before the message.
  struct Caso {
    const char* x;
    const char* y;
    const char* zona;
    std::u16string mensaje;
  } casos[] = {
      {"500000", "4000000", "", u"Bad zone"},
      {"500000", "4000000", "31TX", u"Bad zone"},
      {"", "4000000", "31T", u"Missing X"},
      {"500000", "", "31T", u"Missing Y"},
      {"500000", "4000000", "61T", u"Error: Error in the UTM zome. It must be a value between 1 and 60"},
      {"10", "4000000", "31T", u"Error: Error in the X Coordinate: In UTM, the x value must be between 50 000 and "
                               u"950 000"},
  };
  int caso = 0;
  for (const Caso& c : casos) {
    // OK must raise the box and leave the dialog open; the Cancel that follows closes it and makes
    // the call return false.
    script.on_dialog(145)
        .set_text(ID_UTM_EDIT_1, c.x)
        .set_text(ID_UTM_EDIT_2, c.y)
        .set_text(ID_UTM_ZONA, c.zona)
        .click(plat::kIdOk)
        .expect_open()
        .click(plat::kIdCancel);
    Responde_Mensaje();
    TPuntoCoord p(2.0, 41.0, 100);
    EXPECT_FALSE(Dialogo_Coordenadas(p));
    // The index runs on from case to case because the script keeps the boxes of the earlier ones.
    EXPECT_EQ(Mensaje(caso++), c.mensaje) << c.zona << " " << c.x;
    EXPECT_EQ(p.x, 2.0);  // the caller's point is untouched
  }
}

TEST_F(DialogoUTM, UtmOpeningShowsThePointOrEmptyFields) {
  Pon_Sistema_Configurado(0);
  std::u16string x, y, zona, hemisferio;
  // Reads the fields while the dialog is open; after Cancel the window is gone and only these
  // copies remain.
  auto lee = [&](Hwnd h) {
    x = plat::item_text(h, ID_UTM_EDIT_1);
    y = plat::item_text(h, ID_UTM_EDIT_2);
    zona = plat::item_text(h, ID_UTM_ZONA);
    plat::ListControl* combo = plat::list_control(h, ID_UTM_HEMISFERIO);
    // A negative selection means that no row is chosen.
    hemisferio = combo->selection() < 0 ? u"" : combo->text(combo->selection());
  };
  script.on_dialog(145).run(lee).click(plat::kIdCancel);
  // Longitude 3 is the central meridian of zone 31, hence x = 500000. Latitude -30 lies in band J,
  // which runs from 32 to 24 south.
  TPuntoCoord sur(3.0, -30.0);
  EXPECT_FALSE(Dialogo_Coordenadas(sur));
  EXPECT_EQ(zona, u"31J");
  EXPECT_EQ(hemisferio, u"S");
  EXPECT_EQ(x, u"500000");
  script.on_dialog(145).run(lee).click(plat::kIdCancel);
  TPuntoCoord sin_posicion;  // x = 200: no position
  EXPECT_FALSE(Dialogo_Coordenadas(sin_posicion));
  EXPECT_EQ(x, u"");
  EXPECT_EQ(y, u"");
  EXPECT_EQ(zona, u"");
}

TEST_F(DialogoUTM, HemisphereChangeRewritesTheZoneText) {
  Pon_Sistema_Configurado(0);
  std::u16string zona;
  // Band T runs from 40 to 48 north. Choosing south turns it into its mirror image G, 48 to 40
  // south, and keeps the number 31.
  script.on_dialog(145)
      .set_text(ID_UTM_ZONA, "31T")
      .choose(ID_UTM_HEMISFERIO, 1)
      .run([&](Hwnd h) { zona = plat::item_text(h, ID_UTM_ZONA); })
      .click(plat::kIdCancel);
  TPuntoCoord p(3.0, 40.0);
  EXPECT_FALSE(Dialogo_Coordenadas(p));
  EXPECT_EQ(zona, u"31G");
}

TEST_F(DialogoUTM, GeographicTextsWithAndWithoutHemisphereLetters) {
  Pon_Sistema_Configurado(1);
  // S and W make the value negative, in either case of letter; without a letter the sign of the
  // number decides. Minutes are sixtieths: "41 30' S" is -(41 + 30/60) = -41.5.
  struct Caso {
    const char* lat;
    const char* lon;
    double x, y;
  } casos[] = {
      {"41.5N", "2.25W", -2.25, 41.5},
      {"41 30' S", "3 15' E", 3.25, -41.5},
      {"12.5", "-7.75", -7.75, 12.5},
      {"0.5s", "0.25w", -0.25, -0.5},
  };
  for (const Caso& c : casos) {
    script.on_dialog(145).set_text(ID_UTM_EDIT_1, c.lat).set_text(ID_UTM_EDIT_2, c.lon).click(plat::kIdOk);
    TPuntoCoord p;
    ASSERT_TRUE(Dialogo_Coordenadas(p)) << c.lat;
    EXPECT_NEAR(p.x, c.x, 1e-9) << c.lon;
    EXPECT_NEAR(p.y, c.y, 1e-9) << c.lat;
  }
}

TEST_F(DialogoUTM, GeographicOpeningLabelsAndErrors) {
  Pon_Sistema_Configurado(1);
  std::u16string e1, e2, lat, lon, unidad;
  // Starts as true so that the check fails if the step that reads it never runs.
  bool zona_visible = true;
  // Both errors come from one opening of the dialog: first a latitude that is no number, then a
  // good latitude with an empty longitude. That is why two box answers are queued below.
  script.on_dialog(145)
      .run([&](Hwnd h) {
        e1 = plat::item_text(h, ID_UTM_ETIQUETA_1);
        e2 = plat::item_text(h, ID_UTM_ETIQUETA_2);
        lat = plat::item_text(h, ID_UTM_EDIT_1);
        lon = plat::item_text(h, ID_UTM_EDIT_2);
        unidad = plat::item_text(h, ID_UTM_UNIDAD_1);
        zona_visible = ws.is_visible(plat::dialog_item(h, ID_UTM_ZONA));
      })
      .set_text(ID_UTM_EDIT_1, "abc")
      .click(plat::kIdOk)
      .expect_open()
      .set_text(ID_UTM_EDIT_1, "10N")
      .set_text(ID_UTM_EDIT_2, "")
      .click(plat::kIdOk)
      .expect_open()
      .click(plat::kIdCancel);
  Responde_Mensaje();
  Responde_Mensaje();
  TPuntoCoord p(-2.5, 41.5);
  EXPECT_FALSE(Dialogo_Coordenadas(p));
  EXPECT_EQ(e1, u"LAT");
  EXPECT_EQ(e2, u"LON");
  EXPECT_EQ(unidad, u"");
  EXPECT_FALSE(zona_visible);
  // Only the degrees and the closing letters are compared, which leaves open how the minutes are
  // written.
  EXPECT_EQ(lat.substr(0, 2), u"41");
  EXPECT_EQ(lat.back(), u'N');
  EXPECT_EQ(lon.back(), u'W');
  EXPECT_EQ(Mensaje(0).substr(0, 7), u"Error: ");
  // Longitude is the x of the point, so its empty field is reported as X although it is the second
  // one.
  EXPECT_EQ(Mensaje(1), u"Missing X");
}

TEST_F(DialogoUTM, EmptyAltitudeIsStoredAsNoneAndLowAltitudesShowEmpty) {
  Pon_Sistema_Configurado(1);
  // Differs from the empty text expected later, so a step that did not run would be noticed.
  std::u16string mostrada = u"?";
  script.on_dialog(145).set_text(ID_UTM_ALTITUD, "").click(plat::kIdOk);
  TPuntoCoord p(2.0, 41.0, 350);
  ASSERT_TRUE(Dialogo_Coordenadas(p));
  EXPECT_EQ(p.altitud, -9999.0f);
  script.on_dialog(145).run([&](Hwnd h) { mostrada = plat::item_text(h, ID_UTM_ALTITUD); }).click(plat::kIdOk);
  p.altitud = -1200;
  ASSERT_TRUE(Dialogo_Coordenadas(p));
  EXPECT_EQ(mostrada, u"");
  EXPECT_EQ(p.altitud, -9999.0f);  // shown empty, so read back as none
  script.on_dialog(145).run([&](Hwnd h) { mostrada = plat::item_text(h, ID_UTM_ALTITUD); }).click(plat::kIdOk);
  p.altitud = 812;
  ASSERT_TRUE(Dialogo_Coordenadas(p));
  EXPECT_EQ(mostrada, u"812");
  EXPECT_FLOAT_EQ(p.altitud, 812);
}

TEST_F(DialogoUTM, ProjectionCoordinatesAreShownRoundedAndReadBackAsShown) {
  Pon_Sistema_Configurado(PROY_MERCATOR);
  TProyeccionVirtual* mercator = Lista_Proyecciones.Busca_Tipo(PROY_MERCATOR);
  ASSERT_NE(mercator, nullptr);
  // The texts are those of adding 0.5 and cutting off the fraction: 834.6 gives 835.1 and so 835,
  // 834.4 gives 834.9 and so 834, -2000.7 gives -2000.2 and so -2000.
  struct Caso {
    double x, y;
    std::u16string tx, ty;
  } casos[] = {{834.6, 1000.2, u"835", u"1000"}, {834.4, -2000.7, u"834", u"-2000"}};
  for (const Caso& c : casos) {
    TCoordenada geo;
    // The point is made backwards from plane values, so that the numbers the dialog must show are
    // known beforehand.
    ASSERT_TRUE(mercator->Plano_a_Coordenada(vector3D(c.x, c.y, 0), geo, -1));
    TPuntoCoord p;
    ASSERT_TRUE(geo.A_Coord(p, -1));
    std::u16string tx, ty;
    script.on_dialog(145)
        .run([&](Hwnd h) {
          tx = plat::item_text(h, ID_UTM_EDIT_1);
          ty = plat::item_text(h, ID_UTM_EDIT_2);
        })
        .click(plat::kIdOk);
    ASSERT_TRUE(Dialogo_Coordenadas(p));
    EXPECT_EQ(tx, c.tx);
    EXPECT_EQ(ty, c.ty);
    vector3D plano;
    ASSERT_TRUE(mercator->Coordenada_a_Plano(TCoordenada(p), plano, -1));
    // Compared with the text and not with c.x: OK reads the field again, so 834.6 comes back as
    // 835.
    EXPECT_NEAR(plano.x, std::atof(DString(c.tx.c_str()).Cadena()), 1e-3);
  }
}

}  // namespace
