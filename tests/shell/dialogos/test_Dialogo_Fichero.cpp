// The file dialog by file kind over the chooser.
#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "ficheros_prueba.h"
#include "platform/carpeta_temporal.h"
#include "platform/dialogs/ui.h"
#include "plugins/host/Datos_Dialogo_Fichero.h"
#include "plugins/host/TVecDatosSubtipo.h"
#include "shell/dialogos/Dialogo_Fichero.h"

namespace {

using plat::Hwnd;

std::vector<std::pair<int, std::string>> recordadas;
void Recuerda(int tipo, const DString& carpeta) { recordadas.emplace_back(tipo, carpeta.Cadena()); }

std::string A8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += static_cast<char>(c);
  return out;
}

class DialogoFichero : public PruebaFicheros {
 protected:
  DialogoFichero() {
    recordadas.clear();
    anterior = Pon_Guarda_Carpeta_Tipo(Recuerda);
    carpeta.escribe("t.trk", "1");
    plat::headless_ui().clear();
  }
  ~DialogoFichero() override { Pon_Guarda_Carpeta_Tipo(anterior); }

  // The position of the kind that holds the extension in the registry of
  // a dialog kind, as the dialog sees it.
  static int Posicion(int tipo, bool guardar, const char* ruta) {
    DString filtro, extension, carpeta, ultimo;
    TVecDatosSubtipo tipos;
    int32_t formato = 0;
    Datos_Dialogo_Fichero(tipo, filtro, extension, carpeta, ultimo, guardar, DString(ruta), tipos, formato);
    return tipos.Busca_Extension(DString(ruta));
  }

  CarpetaTemporal carpeta;
  TGuardaCarpetaTipo anterior = nullptr;
};

TEST_F(DialogoFichero, SaveStartsFromThePathAndGivesTheExtensionBack) {
  const struct {
    const char* ruta;
    const char* nombre_visto;  // the name field on opening
    const char* escrito;       // typed before OK (null: keep)
    const char* final_nombre;  // the chosen path's name part, or its start
  } casos[] = {
      // The proposed name carries the extension of the kind preselected.
      {"x.igc", "x.igc", nullptr, "x.igc"},
      {"http://a/b.gpx", "", "web", "web."},
      {"a:b", "a_b.TRK", nullptr, "a_b.TRK"},
      {"x.igc", "x.igc", "y.txt", "y.txt"},
      {"p|q.trk", "", "z", "z.trk"},
  };
  for (const auto& c : casos) {
    std::string visto;
    int filtro = -2;
    auto& e = script.on_dialog(156).run([&](Hwnd h) {
      visto = A8(plat::item_text(h, ID_EXPLORADOR_NOMBRE));
      filtro = plat::list_control(h, ID_EXPLORADOR_FILTRO)->selection();
    });
    if (c.escrito) e.set_text(ID_EXPLORADOR_NOMBRE, c.escrito);
    e.click(plat::kIdOk);
    DString ruta(c.ruta);
    const std::string inicial = carpeta.sistema();
    ASSERT_TRUE(Dialogo_Fichero(0, ruta, 3, "Save &as", nullptr, inicial.c_str())) << c.ruta;
    EXPECT_EQ(visto, c.nombre_visto) << c.ruta;
    const std::string nombre = Nombre_Fichero(ruta).Cadena(), esperado = c.final_nombre;
    if (esperado.back() == '.')
      EXPECT_EQ(nombre.substr(0, esperado.size()), esperado) << c.ruta;
    else
      EXPECT_EQ(nombre, esperado) << c.ruta;
    EXPECT_EQ(Directorio_De(ruta).Cadena(), inicial) << c.ruta;
    if (std::string(c.ruta) == "x.igc") {
      EXPECT_EQ(filtro, Posicion(0, true, "x.igc")) << "the IGC filter preselected";
    }
  }
  ASSERT_FALSE(recordadas.empty());
  EXPECT_EQ(recordadas.back(), (std::pair<int, std::string>{0, carpeta.sistema()}));
  EXPECT_EQ(A8(script.opened().at(0).caption), "Save as");
}

// Choosing another kind while saving gives the name that kind's extension.
TEST_F(DialogoFichero, ChoosingAnotherKindChangesTheNamesExtension) {
  std::string visto;
  const int trk = Posicion(0, true, "x.trk");
  script.on_dialog(156)
      .choose(ID_EXPLORADOR_FILTRO, trk)
      .run([&](Hwnd h) { visto = A8(plat::item_text(h, ID_EXPLORADOR_NOMBRE)); })
      .click(plat::kIdOk);
  DString ruta("x.igc");
  const std::string inicial = carpeta.sistema();
  ASSERT_TRUE(Dialogo_Fichero(0, ruta, 3, "Save as", nullptr, inicial.c_str()));
  EXPECT_EQ(visto, "x.TRK");
  EXPECT_EQ(std::string(Nombre_Fichero(ruta).Cadena()), "x.TRK");
}

TEST_F(DialogoFichero, OpenRecordsRecentAppendsInModeOneAndStoresTheFormatOfKind42) {
  VectorP<DString> lista(4, 4, true);
  script.on_dialog(156).run([&](Hwnd h) { Notifica(h, plat::kNmDblClk, Fila(h, u"t.trk")); });
  DString ruta;
  const std::string inicial = carpeta.sistema();
  ASSERT_TRUE(Dialogo_Fichero(0, ruta, 1, "Open", &lista, inicial.c_str()));
  EXPECT_EQ(std::string(ruta.Cadena()), carpeta.sistema("t.trk"));
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_STREQ(lista[0].Cadena(), ruta.Cadena());
  EXPECT_STREQ(config.Ficheros_Recientes.Entrada(0).Cadena(), ruta.Cadena());

  // Kind 42: the filter in use is remembered in Windows/Last_Open_Format.
  script.on_dialog(156).choose(ID_EXPLORADOR_FILTRO, 0).set_text(ID_EXPLORADOR_NOMBRE, "f").click(plat::kIdOk);
  DString otra;
  int32_t codigo = -99;
  ASSERT_TRUE(Dialogo_Fichero(42, otra, 3, "Format", nullptr, inicial.c_str(), &codigo));
  EXPECT_EQ(config.Windows_Last_Open_Format.Valor(), 1);
  EXPECT_NE(codigo, -99);  // the kind code of the chosen filter comes back
}

// In a folder of a long path, the name accepted as it was offered and a file
// opened there come back whole, in that folder.
TEST_F(DialogoFichero, LongPathsComeBackWhole) {
  std::string larga = "d";
  while (larga.size() < 330) larga += "/" + std::string(40, 'c');
  carpeta.escribe(larga + "/t.trk", "1");
  const std::string inicial = carpeta.sistema(larga);
  ASSERT_GT(inicial.size(), 336u);
  script.on_dialog(156).click(plat::kIdOk);
  DString ruta((inicial + "\\waypoints.wpt").c_str());
  ASSERT_TRUE(Dialogo_Fichero(0, ruta, 3, "Save waypoints as", nullptr, inicial.c_str()));
  EXPECT_EQ(std::string(ruta.Cadena()), inicial + "\\waypoints.wpt");
  script.on_dialog(156).run([&](Hwnd h) { Notifica(h, plat::kNmDblClk, Fila(h, u"t.trk")); });
  DString abierta;
  ASSERT_TRUE(Dialogo_Fichero(0, abierta, 1, "Open", nullptr, inicial.c_str()));
  EXPECT_EQ(std::string(abierta.Cadena()), inicial + "\\t.trk");
}

TEST_F(DialogoFichero, UnknownKindAndCancel) {
  DString ruta("keep.trk");
  EXPECT_FALSE(Dialogo_Fichero(99, ruta, 0, "Open"));
  const auto cajas = plat::headless_ui().message_boxes();
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].caption, u"Unknown extension ");
  EXPECT_TRUE(script.opened().empty());

  script.on_dialog(156).click(plat::kIdCancel);
  EXPECT_FALSE(Dialogo_Fichero(0, ruta, 3, "Save"));
  EXPECT_STREQ(ruta.Cadena(), "keep");  // as prepared: without its extension
  EXPECT_TRUE(recordadas.empty());
}

}  // namespace
