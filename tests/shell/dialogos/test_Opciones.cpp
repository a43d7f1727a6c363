// The options sheet and its pages, driven through the headless screen: what
// each control stores, what stays stored after Cancel, and the texts that do
// not parse.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "gps/TListaProtocolos.h"
#include "platform/comms/serial.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/property_sheet.h"
#include "platform/dialogs/ui_script.h"
#include "platform/ventanas_prueba.h"
#include "platform/windows/fonts.h"
#include "shell/dialogos/Dialogo_Mensaje.h"
#include "shell/dialogos/Dialogo_Opciones.h"
#include "shell/dialogos/Pagina_Comunicaciones.h"
#include "shell/dialogos/Paginas_Opciones.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/TSheetOpciones.h"
#include "shell/dialogos/Textos_Ventana.h"

namespace {

using plat::Hwnd;
namespace fs = std::filesystem;

const fs::path kRaiz = fs::path(LURMA_TEST_DATA).parent_path().parent_path();

// Tab positions of the pages in mode 0.
enum Pestanya { kMapas, kVistas, kComunicaciones, kCoordenadas, kMovingMap, kCarpetas, kIdioma, kTracks, kBalizas,
                kRelieves, kEnvio };

std::u16string Ancho(const DString& t) { return Texto_Ancho(t); }

// Fixture for the options sheet. It puts the language file, the port profiles, the resources, the
// datums and the protocols in place, because the pages fill their boxes from these when they are
// made.
class Opciones : public PantallaPrueba {
 protected:
  Opciones() {
    // The language is read from the temporary program folder, so the file must be copied there
    // before the texts are loaded.
    fs::copy_file(kRaiz / "shell" / "res" / "idioma.def", entorno.programa.en("idioma.def"));
    DString error;
    EXPECT_TRUE(IdiomaDefGPS_Global.Inicializa(0, error)) << error.Cadena();
    config.Puertos.Carga_Puertos();
    Registra_Recursos_Shell();
    main_window = make(0, 0, 240, 320);
    Ventana_Dialogo_Actual = main_window;
    // The list is global and may still hold the datums of an earlier test, so it is emptied before
    // reading.
    Lista_Datums.Vacia();
    EXPECT_TRUE(Lista_Datums.Lee_Fichero((kRaiz / "geodesy" / "data" / "datumsb.dat").string().c_str(), error));
    Lista_Protocolos.Crea_Lista_Protocolos();
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  }
  ~Opciones() override {
    Ventana_Dialogo_Actual = 0;
    plat::clear_dialog_templates();
    // The detection callback of a test refers to that test's locals, which no longer exist at this
    // point.
    Operaciones_Comunicaciones.Detecta = nullptr;
    Electores_Opciones = guardados;
  }

  // Opens the options sheet in `modo`, shows the tab and runs the steps on
  // its page; the sheet then ends with OK or Cancel.
  void En_Pagina(int modo, int pestanya, const std::function<void(Hwnd)>& pasos, bool ok = true) {
    script.on_dialog(plat::kPropertySheetNumber)
        .run([&](Hwnd hoja) {
          // A failed ASSERT leaves this lambda only: the steps are skipped, but the click queued
          // behind it still closes the sheet.
          ASSERT_TRUE(plat::sheet_select_page(hoja, pestanya));
          // A page is made when its tab is first selected, so its window is asked for after the
          // selection.
          pasos(plat::sheet_page_window(hoja, pestanya));
        })
        .click(ok ? plat::kIdOk : plat::kIdCancel);
    // Runs the sheet until it closes. The steps have to be queued before this call.
    Dialogo_Opciones(nullptr, modo);
  }
  void Elige(Hwnd pagina, int32_t id, int i) { plat::list_control(pagina, id)->choose(i); }
  // Gives the position of the first entry with exactly this text, or -1, which a caller must not
  // pass on as a choice.
  int Busca(Hwnd pagina, int32_t id, const std::u16string& texto) {
    plat::ListControl* caja = plat::list_control(pagina, id);
    for (int i = 0; i < caja->count(); ++i)
      if (caja->text(i) == texto) return i;
    return -1;
  }
  // Needs a box with something selected; a test in which nothing may be selected looks at
  // selection() first.
  std::u16string Elegido(Hwnd pagina, int32_t id) {
    plat::ListControl* caja = plat::list_control(pagina, id);
    return caja->text(caja->selection());
  }
  bool Visible(Hwnd pagina, int32_t id) { return ws.is_visible(plat::dialog_item(pagina, id)); }
  bool Activo(Hwnd pagina, int32_t id) { return ws.is_enabled(plat::dialog_item(pagina, id)); }

  EntornoConfig entorno;
  TConfig config;
  Hwnd main_window = 0;
  ui::Script script{true};
  // A copy taken before the constructor's body runs, from which the destructor restores the file
  // choosers that a test replaced.
  const TElectoresOpciones guardados = Electores_Opciones;
};

// ---- The sheet

TEST(TitulosPestanya, FirstAmpersandGoesAndTheFirstLetterIsRaised) {
  const struct {
    const char* entrada;
    const char* salida;
  } casos[] = {{"&opciones", "Opciones"}, {"&&abc", "&Abc"}, {"GPS &transfer", "GPS transfer"},
               {"maps", "Maps"},          {"", ""},          {"&1 map", "1 map"}};
  // Just one ampersand goes: "&&abc" keeps its second and still has its letter raised. In "&1 map"
  // a digit comes first, and the later letters are left as they are.
  for (const auto& c : casos) EXPECT_STREQ(Titulo_Pestanya(c.entrada).Cadena(), c.salida) << c.entrada;
}

// A static label draws its text as it stands: no page shows a menu entry's
// accelerator mark ("&Fit to screen") in one.
TEST_F(Opciones, StaticLabelsShowNoAcceleratorMarks) {
  std::vector<std::string> marcados;
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd h) {
        for (int i = 0; i < plat::sheet_page_count(h); ++i) {
          if (!plat::sheet_select_page(h, i)) continue;
          for (Hwnd c : ws.children(plat::sheet_page_window(h, i)))
            if (plat::is_control(c) && plat::control_kind(c) == plat::ControlKind::static_text &&
                ws.text(c).find(u'&') != std::u16string::npos)
              marcados.push_back(Texto_Estrecho(ws.text(c)).Cadena());
        }
      })
      .click(1);
  Dialogo_Opciones(nullptr, 0);
  // The text after the check is evaluated only when the check fails, so front() is not reached on
  // an empty list.
  EXPECT_TRUE(marcados.empty()) << marcados.front();
}

TEST_F(Opciones, ModeZeroShowsTheElevenTabsInOrderAndModeOneTheCommunicationsTab) {
  std::vector<std::u16string> titulos, solo;
  plat::Rect lugar;
  std::u16string titulo_hoja;
  int mostradas = 0;
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd h) {
        titulos = plat::sheet_tab_titles(h);
        // Counts the pages that really could be shown; the number of titles alone would not reveal
        // a page that fails to open.
        for (int i = 0; i < plat::sheet_page_count(h); ++i) mostradas += plat::sheet_select_page(h, i) ? 1 : 0;
      })
      .click(1);
  Dialogo_Opciones(nullptr, 0);
  EXPECT_EQ(mostradas, 11);  // the folders page among them
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd h) {
        solo = plat::sheet_tab_titles(h);
        ws.window_rect(h, lugar);
        titulo_hoja = ws.text(h);
      })
      .click(1);
  Dialogo_Opciones(nullptr, 1);
  // The titles come from several language tables and pass through the same clean-up as the tabs,
  // so this list fixes the order of the pages rather than their wording.
  const DString esperados[11] = {Idioma_Opciones.Texto(17), Idioma_Opciones.Texto(90), Idioma_Menu.Texto(39),
                                 Idioma_Opciones.Texto(1),  Idioma_Movingmap.Texto(53), Idioma_Opciones.Texto(13),
                                 Idioma_Opciones.Texto(14), Idioma_Menu.Texto(42),     Idioma_Menu.Texto(17),
                                 Idioma_Menu.Texto(61),     DString("GPRS")};
  ASSERT_EQ(titulos.size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(titulos[i], Ancho(Titulo_Pestanya(esperados[i].Cadena()))) << i;
  // One title is checked as plain text too, since the loop above would also agree if both sides
  // were wrong in the same way.
  EXPECT_EQ(titulos[kTracks], u"Tracks");  // "&tracks"
  ASSERT_EQ(solo.size(), 1u);
  EXPECT_EQ(solo[0], titulos[kComunicaciones]);
  EXPECT_EQ(titulo_hoja, Ancho(Idioma_Opciones.Texto(0)));
  EXPECT_EQ(lugar.right - lugar.left, 240);  // maximised over the main window
  EXPECT_EQ(lugar.bottom - lugar.top, 320);
  EXPECT_EQ(Ventana_Dialogo_Actual, main_window);
}

// The check box writes its setting the moment it is clicked, both in memory and in the stored
// settings, so Cancel has nothing left to hold back.
TEST_F(Opciones, CancelAfterACheckBoxChangeLeavesTheNewValueStored) {
  config.Mapa_Pintar_RecuadrosMapas.Asigna(true);
  En_Pagina(0, kMapas, [&](Hwnd p) { plat::click_item(p, 1074); }, false);
  EXPECT_FALSE(config.Mapa_Pintar_RecuadrosMapas.Valor());
  EXPECT_EQ(entorno.registro("Mapa", "Pintar_RecuadrosMapas"), "0");
}

TEST_F(Opciones, OneAfterAnotherGoesBackFromTheFirstPageToItself) {
  // Two bare templates stand in for pages; the fixture's destructor clears them again.
  plat::register_dialog_templates({{9101, u"A", 0, 0, 200, 100, false, 1, {}}, {9102, u"B", 0, 0, 200, 100, false, 1, {}}});
  std::vector<int32_t> vistos;
  // The returned step keeps its own copy of the code, because it runs long after this call has
  // ended; the list of visited pages is shared by reference.
  auto fin = [&](intptr_t codigo) {
    return [&vistos, codigo](Hwnd h) {
      vistos.push_back(plat::dialog_number(h));
      plat::end_dialog(h, codigo);
    };
  };
  script.on_dialog(9101).run(fin(kPaginaAnterior));
  script.on_dialog(9101).run(fin(1));
  script.on_dialog(9102).run(fin(kPaginaAnterior));
  script.on_dialog(9101).run(fin(1));
  script.on_dialog(9102).run(fin(1));
  TSheetOpciones hoja;
  hoja.Una_Tras_Otra = true;
  hoja.Anyade_Pagina().Plantilla = 9101;
  hoja.Anyade_Pagina().Plantilla = 9102;
  // Going back from the first page shows it again; OK moves to the second, back returns to the
  // first, and two more OKs finish. That is the sequence 9101, 9101, 9102, 9101, 9102, and the
  // last page's code is the result.
  EXPECT_EQ(hoja.Muestra(), 1);
  EXPECT_EQ(vistos, (std::vector<int32_t>{9101, 9101, 9102, 9101, 9102}));
  // Any other result ends at once.
  script.on_dialog(9101).run(fin(2));
  // The second page has no step queued: a result other than OK or back must end the run before it
  // opens.
  EXPECT_EQ(hoja.Muestra(), 2);
}

// ---- Communications

TEST_F(Opciones, ThePortComesFromTheChosenEntrysOwnNumber) {
  // COM2 and COM3 (which the list offers too) without a device.
  plat::set_serial_device_path(1, "/nonexistent/lurma-com2");
  // Device numbers count from 0, so 1 is COM2 and 2 is COM3.
  plat::set_serial_device_path(2, "/nonexistent/lurma-com3");
  std::vector<std::pair<std::u16string, int32_t>> elegidos;
  const std::u16string com2 = u"COM2: /nonexistent/lurma-com2 (not connected)",
                       com3 = u"COM3: /nonexistent/lurma-com3 (not connected)";
  En_Pagina(1, 0, [&](Hwnd p) {
    plat::ListControl* caja = plat::list_control(p, ID_COM_PUERTOS);
    // An entry as a longer port list would give it, with a description.
    const int diez = caja->add_string(u"COM10: USB serial");
    // The entry is added at the end of the box with the number 9, so neither its position nor its
    // order among the others can produce the expected port.
    caja->set_item_data(diez, 9);
    for (const std::u16string& texto : {std::u16string(u"COM-SIMULATOR"), std::u16string(u"COM10: USB serial"), com3,
                                        com2, std::u16string(u"Bluetooth")}) {
      const int i = Busca(p, ID_COM_PUERTOS, texto);
      // A missing entry is reported and passed over, because -1 is no position to choose.
      if (i < 0) {
        ADD_FAILURE() << "no entry";
        continue;
      }
      caja->choose(i);
      // Read right after the choice, which shows that the port is stored at once and not when the
      // sheet closes.
      elegidos.push_back({texto, config.Puertos.Retorna_Puerto(0).Puerto});
    }
  });
  const std::vector<std::pair<std::u16string, int32_t>> esperados = {
      {u"COM-SIMULATOR", -104}, {u"COM10: USB serial", 9}, {com3, 2}, {com2, 1}, {u"Bluetooth", -101}};
  // The device paths belong to the process, so they are cleared before the comparison.
  plat::set_serial_device_path(1, "");
  plat::set_serial_device_path(2, "");
  EXPECT_EQ(elegidos, esperados);
  // Bluetooth was chosen last, so its number is the one in the saved profile line.
  EXPECT_NE(entorno.registro("Com", "config0").find(",-101,"), std::string::npos);
}

TEST_F(Opciones, ProtocolChangesSelectThePreferredSpeedOrDisableTheSpeedBox) {
  TConfigPuerto& p0 = config.Puertos.Retorna_Puerto(0);
  p0.Nombre_Protocolo = "Garmin";
  p0.Velocidad = 9600;
  config.Puertos.Guarda_Puertos();
  std::u16string al_abrir, tras_mlr;
  bool activo_auto = true, etiqueta_auto = true;
  int32_t velocidad_auto = 0;
  En_Pagina(1, 0, [&](Hwnd p) {
    al_abrir = Elegido(p, ID_COM_VELOCIDADES);
    Elige(p, ID_COM_PROTOCOLOS, Busca(p, ID_COM_PROTOCOLOS, u"MLR"));
    tras_mlr = Elegido(p, ID_COM_VELOCIDADES);
    // The first speed offered for MLR is 19200; picking it gives a value that differs from the
    // 38400 preferred a moment ago.
    Elige(p, ID_COM_VELOCIDADES, 0);
    Elige(p, ID_COM_PROTOCOLOS, 0);  // Auto-Detect admits no speeds
    activo_auto = Activo(p, ID_COM_VELOCIDADES);
    etiqueta_auto = Activo(p, ID_COM_ETQ_VELOCIDAD);
    velocidad_auto = config.Puertos.Retorna_Puerto(0).Velocidad;
    // The live-tracking entries are not offered.
    EXPECT_EQ(Busca(p, ID_COM_PROTOCOLOS, u"Lurma-Broadcast"), -1);
    EXPECT_EQ(plat::list_control(p, ID_COM_PROTOCOLOS)->count(), 19);
  });
  EXPECT_EQ(al_abrir, u"9600");
  EXPECT_EQ(tras_mlr, u"38400");  // MLR's preferred speed, though the profile had one
  EXPECT_FALSE(activo_auto);
  EXPECT_FALSE(etiqueta_auto);
  // Switching to a protocol without speeds disables the box and its label but leaves the stored
  // speed alone, so 19200 from the step before is still there.
  EXPECT_EQ(velocidad_auto, 19200);  // unchanged by a protocol without speeds
  EXPECT_STREQ(config.Puertos.Retorna_Puerto(0).Nombre_Protocolo.Cadena(), "Auto-Detect");
  EXPECT_EQ(config.Puertos.Retorna_Puerto(0).Protocolo, 0);
}

TEST_F(Opciones, SecondGpsSwitchAndItsOwnSheet) {
  config.Puertos.Inserta_Puerto(new TConfigPuerto(&config), 1);
  // A port of its own for profile 0, so that an edit landing in the wrong profile would be seen.
  config.Puertos.Retorna_Puerto(0).Puerto = 4;
  config.Puertos.Guarda_Puertos();
  bool oculto = false;
  int32_t puerto_1 = 0, puerto_0 = 0;
  std::u16string titulo;
  bool marcado = false, tras_quitar = true;
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd hoja) {
        const Hwnd p = plat::sheet_page_window(hoja, 0);
        marcado = plat::button_state(p, ID_COM_SEGUNDO) == plat::kBstChecked && Activo(p, ID_COM_ABRE_SEGUNDO);
        // This click opens the second sheet and comes back when that sheet has closed; its steps
        // are the ones queued next. Profile 1 therefore still exists while it is edited, and the
        // following click removes it.
        plat::click_item(p, ID_COM_ABRE_SEGUNDO);
        plat::click_item(p, ID_COM_SEGUNDO);  // unchecked: one profile left
        tras_quitar = Activo(p, ID_COM_ABRE_SEGUNDO);
      })
      .click(1);
  // The second sheet: its page edits profile 1 and hides the three controls.
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd hoja) {
        titulo = ws.text(hoja);
        const Hwnd p = plat::sheet_page_window(hoja, 0);
        oculto = !Visible(p, ID_COM_SEGUNDO) && !Visible(p, ID_COM_ABRE_SEGUNDO) && !Visible(p, ID_COM_DETECTA);
        Elige(p, ID_COM_PUERTOS, Busca(p, ID_COM_PUERTOS, u"COM-SIMULATOR"));
        // Both profiles are read inside the step, since profile 1 is gone once the first sheet
        // goes on.
        puerto_1 = config.Puertos.Retorna_Puerto(1).Puerto;
        puerto_0 = config.Puertos.Retorna_Puerto(0).Puerto;
      })
      .click(1);
  Dialogo_Opciones(nullptr, 1);
  EXPECT_TRUE(marcado);
  EXPECT_TRUE(oculto);
  EXPECT_EQ(titulo, Ancho(Idioma_Menu.Texto(39)) + u" 2");
  EXPECT_EQ(puerto_1, PUERTO_SIMULADO);
  // The second sheet changed profile 1 alone.
  EXPECT_EQ(puerto_0, 4);
  EXPECT_FALSE(tras_quitar);
  EXPECT_EQ(config.Puertos.Numero_Puertos(), 1);
  EXPECT_FALSE(config.Puertos.Existe_Puerto(1));
  EXPECT_EQ(config.Puertos.Retorna_Puerto(0).Puerto, 4);
  // Removing the profile is saved as well, not just done in memory.
  EXPECT_EQ(entorno.registro("Com", "total_puertos"), "1");
}

TEST_F(Opciones, DetectionRefillsTheBoxesOrShowsItsFailure) {
  struct Caso {
    bool hallado;
    // With -1 the page is expected to pick the protocol's preferred speed, 4800 for NMEA; a real
    // speed such as 38400 is shown as it is.
    int32_t velocidad;  // what detection writes
    std::u16string puerto, protocolo, velocidad_vista;
  };
  const Caso casos[] = {{true, -1, u"COM5", u"NMEA", u"4800"},
                        {true, 38400, u"COM5", u"NMEA", u"38400"},
                        {false, 0, u"COM1", u"Garmin", u"9600"}};
  for (const Caso& c : casos) {
    // Every round starts from the same saved profile, which the failed detection must leave on the
    // page: COM1, Garmin, 9600.
    TConfigPuerto& p0 = config.Puertos.Retorna_Puerto(0);
    p0.Puerto = 0;
    p0.Nombre_Protocolo = "Garmin";
    p0.Velocidad = 9600;
    config.Puertos.Guarda_Puertos();
    // Stands in for the real detection: on success it writes the profile it is asked for, and on
    // failure it gives a text and changes nothing.
    Operaciones_Comunicaciones.Detecta = [&](int32_t perfil, DString& texto) {
      texto = c.hallado ? "Found" : "Nothing";
      if (!c.hallado) return false;
      TConfigPuerto& p = config.Puertos.Retorna_Puerto(perfil);
      p.Puerto = 4;
      p.Velocidad = c.velocidad;
      p.Nombre_Protocolo = "NMEA";
      return true;
    };
    std::u16string mensaje;
    // Queued ahead of the sheet's steps although the message opens later: steps wait for the
    // dialog with their number.
    script.on_dialog(167).run([&](Hwnd h) { mensaje = ws.text(h); }).click(ID_BOTON_MENSAJE_1);
    std::u16string puerto, protocolo, velocidad;
    En_Pagina(1, 0, [&](Hwnd p) {
      plat::click_item(p, ID_COM_DETECTA);
      puerto = Elegido(p, ID_COM_PUERTOS);
      protocolo = Elegido(p, ID_COM_PROTOCOLOS);
      velocidad = Elegido(p, ID_COM_VELOCIDADES);
    });
    EXPECT_EQ(mensaje, Ancho(Idioma_GPS.Texto(1)));
    // The entry's text goes on with details of the device, so only "COM5" or "COM1" is compared.
    EXPECT_EQ(puerto.substr(0, 4), c.puerto);
    EXPECT_EQ(protocolo, c.protocolo);
    EXPECT_EQ(velocidad, c.velocidad_vista);
  }
}

TEST_F(Opciones, PortSettingsEditTheProfileOfThePageThatOpenedThem) {
  config.Puertos.Inserta_Puerto(new TConfigPuerto(&config), 1);
  // The two profiles use protocols with different settings, so the controls seen in the dialog
  // tell which profile it was opened for.
  config.Puertos.Retorna_Puerto(0).Nombre_Protocolo = "Garmin";  // no datum, no option flag
  TConfigPuerto& p1 = config.Puertos.Retorna_Puerto(1);
  p1.Nombre_Protocolo = "NMEA";  // both
  p1.Interruptor = false;
  config.Puertos.Guarda_Puertos();
  const int wgs84 = Lista_Datums.Busca_Datum("WGS 84");
  ASSERT_GE(wgs84, 0);
  bool datum_visible = false, opcion_visible = false;
  // The windows are nested: the first sheet opens the second, whose advanced button opens the port
  // settings, and each waits for the one above it to close.
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd hoja) { plat::click_item(plat::sheet_page_window(hoja, 0), ID_COM_ABRE_SEGUNDO); })
      .click(1);
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd hoja) { plat::click_item(plat::sheet_page_window(hoja, 0), ID_COM_AVANZADO); })
      .click(1);
  script.on_dialog(158)
      .run([&](Hwnd h) {
        datum_visible = Visible(h, ID_PUERTO_DATUM);
        opcion_visible = Visible(h, ID_PUERTO_OPCION);
        Elige(h, ID_PUERTO_DATUM, wgs84);
      })
      .click(ID_PUERTO_OPCION)
      .click(ID_PUERTO_MOVING_MAP)
      .click(1);
  script.on_dialog(167).click(ID_BOTON_MENSAJE_1);
  const bool moving_antes = config.Puertos.Com_ActivateMovingMap_at_Start.Valor();
  Dialogo_Opciones(nullptr, 1);
  ASSERT_GE(script.opened().size(), 4u);
  // The windows are listed in the order they opened: two sheets, the port settings, and at
  // position 3 the message.
  EXPECT_EQ(script.opened()[3].text, Ancho(Idioma_Comm.Texto(55)));
  EXPECT_TRUE(datum_visible);
  EXPECT_TRUE(opcion_visible);
  EXPECT_EQ(config.Puertos.Retorna_Puerto(1).Opcion, wgs84);
  EXPECT_TRUE(config.Puertos.Retorna_Puerto(1).Interruptor);
  EXPECT_EQ(config.Puertos.Retorna_Puerto(0).Opcion, 0);  // profile 0 untouched
  // Compared with the value before, because the click inverts it. This switch belongs to all the
  // ports together, not to one profile.
  EXPECT_NE(config.Puertos.Com_ActivateMovingMap_at_Start.Valor(), moving_antes);
}

// ---- Coordinates and language

TEST_F(Opciones, CoordinateSystemMovesTheDatumAndHidesTheFormat) {
  // The global list is emptied and loaded again, so the positions found below do not depend on
  // earlier tests.
  Lista_Proyecciones.Vacia();
  Lista_Proyecciones.Carga();
  // A selectable projection with a datum of its own, and one without.
  int con_datum = -1, sin_datum = -1;
  for (int i = 0; i < Lista_Proyecciones.Num_Elementos(); ++i) {
    // Type 1 is left out because it is the system the test starts from, the one that shows the
    // format box.
    if (!Lista_Proyecciones.Seleccionable_Elem(i) || Lista_Proyecciones.Tipo_Elem(i) == 1) continue;
    const int d = Lista_Proyecciones.Elem(i).Datum_Preferido();
    // The preferred datum must not be 0: the test starts with datum 0, and a move to the same one
    // could not be seen.
    if (d >= 0 && con_datum < 0 && d != 0) con_datum = i;
    if (d < 0 && sin_datum < 0) sin_datum = i;
  }
  // The test depends on what the projection table contains, so it is skipped rather than failed
  // when either kind is missing.
  if (con_datum < 0 || sin_datum < 0) GTEST_SKIP() << "no projection of each kind";
  config.Coordenadas_Sistema.Asigna(1);
  config.Coordenadas_Datum.Asigna(0);
  config.Coordenadas_Modo_Grados_Min_Seg.Asigna(2);
  bool formato_geo = false, formato_otro = true;
  En_Pagina(0, kCoordenadas, [&](Hwnd p) {
    formato_geo = Visible(p, 1023);
    // The box keeps the projection type as the data of its entries, so the entry is found by type
    // and not by its position in the projection list.
    auto elige_tipo = [&](int indice) {
      plat::ListControl* caja = plat::list_control(p, 1017);
      for (int i = 0; i < caja->count(); ++i)
        if (caja->item_data(i) == Lista_Proyecciones.Tipo_Elem(indice)) caja->choose(i);
    };
    elige_tipo(sin_datum);
    formato_otro = Visible(p, 1023);
    // A projection without a datum of its own leaves the chosen datum alone.
    EXPECT_EQ(config.Coordenadas_Datum.Valor(), 0);
    elige_tipo(con_datum);
  });
  EXPECT_TRUE(formato_geo);
  EXPECT_FALSE(formato_otro);
  EXPECT_EQ(config.Coordenadas_Modo_Grados_Min_Seg.Valor(), 2);  // kept while hidden
  EXPECT_EQ(config.Coordenadas_Sistema.Valor(), Lista_Proyecciones.Tipo_Elem(con_datum));
  DString esperado(""), guardado("");
  Lista_Datums.Retorna_Nombre_Datum(esperado, Lista_Proyecciones.Elem(con_datum).Datum_Preferido());
  Lista_Datums.Retorna_Nombre_Datum(guardado, config.Coordenadas_Datum.Valor());
  // The stored datum's name may go on after the preferred one, so only the beginning is compared.
  EXPECT_EQ(std::string(guardado.Cadena()).substr(0, esperado.Longitud()), esperado.Cadena());
}

TEST_F(Opciones, LanguageNamesAndAUnitChangeThatLeavesTheLanguageAlone) {
  // The name ends at the first bar and loses one ampersand: "Fran&cais|fr|1252" gives "Francais",
  // and "&A&B|x" keeps its second mark.
  EXPECT_STREQ(Nombre_Idioma_Lista(DString("Fran&cais|fr|1252")).Cadena(), "Francais");
  EXPECT_STREQ(Nombre_Idioma_Lista(DString("English")).Cadena(), "English");
  EXPECT_STREQ(Nombre_Idioma_Lista(DString("&A&B|x")).Cadena(), "A&B");
  std::u16string idioma_visto;
  En_Pagina(0, kIdioma, [&](Hwnd p) {
    idioma_visto = plat::list_control(p, 1017)->text(0);
    Elige(p, 1032, 1);  // miles
  });
  EXPECT_EQ(idioma_visto, u"English");
  EXPECT_EQ(entorno.registro("General", "num_idioma"), "<none>");
  EXPECT_EQ(entorno.registro("Units", "Unidad_Distancia"), "2");
}

// ---- Moving map, tracks and waypoints

TEST_F(Opciones, RecordingIntervalInFeetAndTextsThatDoNotCount) {
  config.TiempoReal_Modo_Intervalo_Grabacion.Asigna(1);
  config.TiempoReal_Intervalo_Grabacion_Dist.Asigna(50.0);
  // The user's units are shared by the whole process, so a test that depends on one sets it
  // itself.
  TUnidades::Pon_Unidad_Usuario(MAGNITUD_DISTANCIA_CORTA, UNIDAD_PIE);
  std::vector<double> guardados;
  std::u16string texto_tras_cero;
  En_Pagina(0, kMovingMap, [&](Hwnd p) {
    // The page reacts to every change of the text. 328 feet x 0.3048 is 99.97 metres, which is
    // what gets stored; zero, a negative number and letters are passed over.
    for (const char16_t* t : {u"328", u"0", u"-5", u"abc"}) {
      plat::set_item_text(p, 1049, t);
      guardados.push_back(config.TiempoReal_Intervalo_Grabacion_Dist.Valor());
    }
    texto_tras_cero = plat::item_text(p, 1049);
    plat::click_item(p, 1082);  // mode 0: seconds
  });
  ASSERT_EQ(guardados.size(), 4u);
  EXPECT_NEAR(guardados[0], 99.97, 0.01);
  for (size_t i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(guardados[i], guardados[0]);
  // A text that does not count is left in the box as typed, so the user can go on correcting it.
  EXPECT_EQ(texto_tras_cero, u"abc");
  EXPECT_EQ(config.TiempoReal_Modo_Intervalo_Grabacion.Valor(), 0);
}

TEST_F(Opciones, TrackWidthsOutsideOneToNineAreIgnored) {
  for (const char* ancho : {"10", "0", "x", "7", "4.5"}) {
    // One dialog is queued for each text, and the clicks further down open them in this order.
    script.on_dialog(125).set_text(1038, ancho).click(1);
  }
  std::vector<int32_t> vistos;
  En_Pagina(0, kMovingMap, [&](Hwnd p) {
    for (int i = 0; i < 5; ++i) {
      plat::click_item(p, 1108);
      vistos.push_back(config.TiempoReal_Espesor__Track_Movingmap.Valor());
    }
  });
  // The width starts at 3 and stays there for 10, 0 and "x". 7 is taken, and then "4.5" is refused
  // as a whole, not cut to 4.
  EXPECT_EQ(vistos, (std::vector<int32_t>{3, 3, 3, 7, 7}));
}

TEST_F(Opciones, AlarmSoundBoxAndACancelledFileDialog) {
  config.TiempoReal_Nombre_Fitx_Alarma.Asigna(DString("\\sounds\\beep.wav"));
  config.TiempoReal_Waypoint_Alarm.Asigna(true);
  bool elige_activo = true;
  DString inicio("");
  // Replaces the file dialog: it notes the path it was offered to start from and answers as if the
  // user had cancelled.
  Electores_Opciones.Sonido = [&](const DString&, DString& ruta) {
    inicio = ruta;
    return false;
  };
  En_Pagina(0, kMovingMap, [&](Hwnd p) {
    EXPECT_EQ(plat::button_state(p, 1090), plat::kBstChecked);
    plat::click_item(p, 1013);  // cancelled: the name stays, the alarm is off
    EXPECT_STREQ(config.TiempoReal_Nombre_Fitx_Alarma.Valor().Cadena(), "\\sounds\\beep.wav");
    EXPECT_FALSE(config.TiempoReal_Waypoint_Alarm.Valor());
    // Unchecking the box empties the sound's name and disables the button that chooses one.
    plat::click_item(p, 1090);  // unchecked
    elige_activo = Activo(p, 1013);
  });
  EXPECT_STREQ(inicio.Cadena(), "\\sounds\\beep.wav");
  EXPECT_STREQ(config.TiempoReal_Nombre_Fitx_Alarma.Valor().Cadena(), "");
  EXPECT_FALSE(elige_activo);
}

TEST_F(Opciones, WaypointRadiusAndCircleAreStoredWhenThePageIsLeft) {
  TUnidades::Pon_Unidad_Usuario(MAGNITUD_DISTANCIA_CORTA, UNIDAD_M);
  config.Rutas_Radio_Default_Balizas_Ruta.Asigna(400.0);
  config.Balizas_Draw_Circle.Asigna(true);
  struct Caso {
    const char16_t* texto;
    double radio;
  };
  // The two texts that give no number must leave the radius at 400, while the circle's box is
  // stored in all three rounds.
  for (const Caso& c : {Caso{u"250", 250.0}, Caso{u"abc", 400.0}, Caso{u"", 400.0}}) {
    config.Rutas_Radio_Default_Balizas_Ruta.Asigna(400.0);
    config.Balizas_Draw_Circle.Asigna(true);
    double mientras = 0;
    bool circulo_mientras = false;
    script.on_dialog(plat::kPropertySheetNumber)
        .run([&](Hwnd hoja) {
          plat::sheet_select_page(hoja, kBalizas);
          const Hwnd p = plat::sheet_page_window(hoja, kBalizas);
          plat::set_item_text(p, 1046, c.texto);
          plat::click_item(p, 1141);
          // Read while the page is still showing: neither the typed radius nor the click has
          // reached the settings yet.
          mientras = config.Rutas_Radio_Default_Balizas_Ruta.Valor();
          circulo_mientras = config.Balizas_Draw_Circle.Valor();
          // Selecting another tab is what stores the page's values, so the Cancel that follows
          // comes too late to drop them.
          plat::sheet_select_page(hoja, kRelieves);
        })
        .click(2);
    Dialogo_Opciones(nullptr, 0);
    EXPECT_DOUBLE_EQ(mientras, 400.0);
    EXPECT_TRUE(circulo_mientras);
    EXPECT_DOUBLE_EQ(config.Rutas_Radio_Default_Balizas_Ruta.Valor(), c.radio);
    EXPECT_FALSE(config.Balizas_Draw_Circle.Valor());
  }
}

TEST_F(Opciones, PolarBoxListsThePolarFolder) {
  config.Tracks_Default_Polar.Asigna(DString("b.pol"));
  int vacia = -1;
  En_Pagina(0, kTracks, [&](Hwnd p) { vacia = plat::list_control(p, 1017)->count(); });
  // Without the folder the box is empty, and opening the page must not wipe the stored name.
  EXPECT_EQ(vacia, 0);
  EXPECT_STREQ(config.Tracks_Default_Polar.Valor().Cadena(), "b.pol");
  fs::create_directories(entorno.programa.en("polars"));
  for (const char* f : {"a.pol", "B.POL", "c.txt"}) std::ofstream(entorno.programa.en(std::string("polars/") + f)) << "x";
  std::u16string elegido;
  int n = 0;
  En_Pagina(0, kTracks, [&](Hwnd p) {
    n = plat::list_control(p, 1017)->count();
    elegido = Elegido(p, 1017);
    Elige(p, 1017, Busca(p, 1017, u"a.pol"));
    plat::click_item(p, 1144);
  });
  EXPECT_EQ(n, 2);
  // The stored "b.pol" finds B.POL and c.txt is not offered: neither the name nor the extension
  // depends on case.
  EXPECT_EQ(elegido, u"B.POL");
  EXPECT_STREQ(config.Tracks_Default_Polar.Valor().Cadena(), "a.pol");
  EXPECT_EQ(config.Tracks_Modo_Pintar_Puntos_Track.Valor(), 2);
}

// ---- Maps, views, relief and sending

TEST_F(Opciones, MapCountShowsAtMostThree) {
  const struct {
    int32_t guardado;
    // A stored 5 is shown as 3, the last entry, and 0 selects nothing.
    std::u16string visto;
  } casos[] = {{5, u"3"}, {1, u"1"}, {0, u""}};
  for (const auto& c : casos) {
    config.Mapa_Num_Max_Mapas.Asigna(c.guardado);
    std::u16string visto;
    En_Pagina(0, kMapas, [&](Hwnd p) {
      plat::ListControl* caja = plat::list_control(p, 1017);
      // With nothing selected there is no text to ask for.
      visto = caja->selection() < 0 ? u"" : caja->text(caja->selection());
      EXPECT_FALSE(Visible(p, 1109));
      EXPECT_FALSE(Visible(p, 1115));
    });
    EXPECT_EQ(visto, c.visto);
  }
  En_Pagina(0, kMapas, [&](Hwnd p) { Elige(p, 1017, 2); });
  // The number is the position plus one: position 2 stores 3.
  EXPECT_EQ(config.Mapa_Num_Max_Mapas.Valor(), 3);
}

TEST_F(Opciones, DemGridOnTwoPagesShowsEachPagesCreationValue) {
  config.DEM_Pintar_Grid_Todo__DEM.Asigna(true);
  int en_relieves = -1;
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd hoja) {
        // The sheet opens on the maps page, and the relief page has not been made yet, so that
        // page will read the value this click stores.
        plat::click_item(plat::sheet_page_window(hoja, kMapas), 1119);  // off on the maps page
        plat::sheet_select_page(hoja, kRelieves);
        en_relieves = plat::button_state(plat::sheet_page_window(hoja, kRelieves), 1141);
        plat::click_item(plat::sheet_page_window(hoja, kRelieves), 1141);  // on again
        plat::sheet_select_page(hoja, kMapas);
        // Coming back to a page does not read the settings again: the box still shows its own last
        // state, although the other page has switched the grid on since.
        EXPECT_EQ(plat::button_state(plat::sheet_page_window(hoja, kMapas), 1119), plat::kBstUnchecked);
      })
      .click(1);
  Dialogo_Opciones(nullptr, 0);
  EXPECT_EQ(en_relieves, plat::kBstUnchecked);  // made after the change
  EXPECT_TRUE(config.DEM_Pintar_Grid_Todo__DEM.Valor());
}

TEST_F(Opciones, ColourStepsFollowTheBoxes) {
  // A stored step that the box does not offer, such as 1 or 700, shows the 200 m entry. The check
  // box is off for 1 and on for the larger values.
  const struct {
    double guardado;
    int saltos;
    std::u16string paso;
  } casos[] = {{1.0, plat::kBstUnchecked, u" 200 m"}, {100.0, plat::kBstChecked, u" 100 m"},
               {200.0, plat::kBstChecked, u" 200 m"}, {700.0, plat::kBstChecked, u" 200 m"},
               {1000.0, plat::kBstChecked, u"1000 m"}};
  for (const auto& c : casos) {
    config.DEM_Salto_Color_Todo_DEM.Asigna(c.guardado);
    int saltos = -1;
    std::u16string paso;
    En_Pagina(0, kRelieves, [&](Hwnd p) {
      saltos = plat::button_state(p, 1170);
      paso = Elegido(p, 1017);
    });
    EXPECT_EQ(saltos, c.saltos) << c.guardado;
    EXPECT_EQ(paso, c.paso) << c.guardado;
  }
  // Zero stands for no steps, the state the clicks below start from and return to.
  config.DEM_Salto_Color_Todo_DEM.Asigna(0.0);
  config.DEM_Pintar_Curvas_Nivel_DEM.Asigna(false);
  double sin_saltos = -1;
  En_Pagina(0, kRelieves, [&](Hwnd p) {
    plat::click_item(p, 1170);
    plat::click_item(p, 1171);
    // Position 2 is the 500 m entry, and choosing it stores the number of metres.
    Elige(p, 1017, 2);
    EXPECT_DOUBLE_EQ(config.DEM_Salto_Color_Todo_DEM.Valor(), 500.0);
    EXPECT_TRUE(config.DEM_Pintar_Curvas_Nivel_DEM.Valor());
    plat::click_item(p, 1170);
    sin_saltos = config.DEM_Salto_Color_Todo_DEM.Valor();
  });
  EXPECT_DOUBLE_EQ(sin_saltos, 0.0);
  EXPECT_TRUE(config.DEM_Pintar_Curvas_Nivel_DEM.Valor());  // left as it was
}

TEST_F(Opciones, SendingValuesWithoutANumberOrBelowOneKeepTheStoredValue) {
  const struct {
    const char16_t* texto;
    int32_t guardado;
  } casos[] = {{u"letters", 4}, {u"0", 4}, {u"-3", 4}, {u"12", 12}, {u" 7 points", 7}};
  // The number is read from the start of the text: spaces before it and words after it do no harm,
  // so " 7 points" gives 7. A value below 1 counts as no number, and the 4 stays.
  for (const auto& c : casos) {
    config.GPRS_GPRS_Sending_PointsPerPacket.Asigna(4);
    En_Pagina(0, kEnvio, [&](Hwnd p) { plat::set_item_text(p, 1053, c.texto); });
    EXPECT_EQ(config.GPRS_GPRS_Sending_PointsPerPacket.Valor(), c.guardado);
  }
  // The other value on the same page must not be touched by these edits.
  EXPECT_EQ(config.GPRS_GPRS_Sending_Timing.Valor(), 30);
}

}  // namespace

namespace {

// Every page changed and the sheet closed with OK: the settings file that
// the start-up of the next run reads gives the same values back.
TEST_F(Opciones, SettingsRoundTripThroughTheSettingsFile) {
  // The file has to be in place before the configuration starts; it is the same one that is
  // written and read back below.
  entorno.programa.escribe("gps.ini", "; settings\r\n");
  // A second configuration beside the fixture's. The sheet's changes must land in this one, since
  // it is the one saved.
  TConfig ini;
  ini.Inicializa();
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd hoja) {
        // Moving to the next page also leaves the one before, which stores the values kept back
        // until then, such as the waypoint radius. EXPECT is used because ASSERT cannot stand in a
        // lambda that returns a value.
        auto pagina = [&](int i) {
          EXPECT_TRUE(plat::sheet_select_page(hoja, i)) << i;
          return plat::sheet_page_window(hoja, i);
        };
        Elige(pagina(kMapas), 1017, 0);
        plat::click_item(pagina(kVistas), 1136);
        Hwnd com = pagina(kComunicaciones);
        Elige(com, ID_COM_PUERTOS, Busca(com, ID_COM_PUERTOS, u"COM-SIMULATOR"));
        Elige(pagina(kCoordenadas), 1023, 3);
        plat::click_item(pagina(kMovingMap), 1084);
        Elige(pagina(kIdioma), 1033, 1);
        plat::click_item(pagina(kTracks), 1143);
        // The number is taken in the user's current short unit, so the checks below compare the
        // two configurations and rule out 400 instead of expecting 123.
        plat::set_item_text(pagina(kBalizas), 1046, u"123");
        plat::click_item(pagina(kRelieves), 1169);
        plat::set_item_text(pagina(kEnvio), 1046, u"45");
      })
      .click(1);
  // Noted beforehand because the click inverts the box, whatever its state was.
  const bool sombreado = ini.DEM_Sombreado_Todo_DEM.Valor();
  Dialogo_Opciones(nullptr, 0);
  ini.Guarda_Fichero_Ini();
  const std::string texto = entorno.programa.lee("gps.ini");
  for (const char* linea : {"Num_Max_Mapas=1", "WindowsMaximizeModePl=3", "Modo_Grados_Min_Seg=3",
                            "Modo_Intervalo_Grabacion=2", "Modo_Pintar_Puntos_Track=1", "GPRS_Sending_Timing=45"})
    EXPECT_NE(texto.find(linea), std::string::npos) << linea;

  // A fresh object that knows nothing of the edits, so its values can come only from what was
  // saved.
  TConfig lee;
  lee.Inicializa();
  EXPECT_EQ(lee.Mapa_Num_Max_Mapas.Valor(), 1);
  EXPECT_EQ(lee.Windows_WindowsMaximizeModePl.Valor(), 3);
  EXPECT_EQ(lee.Puertos.Retorna_Puerto(0).Puerto, PUERTO_SIMULADO);
  EXPECT_EQ(lee.Coordenadas_Modo_Grados_Min_Seg.Valor(), 3);
  EXPECT_EQ(lee.TiempoReal_Modo_Intervalo_Grabacion.Valor(), 2);
  EXPECT_EQ(lee.Units_Unidad_Alturas.Valor(), ini.Units_Unidad_Alturas.Valor());
  EXPECT_EQ(TUnidades::Unidad_Usuario(MAGNITUD_ALTURA), UNIDAD_PIE);  // read from the new instance
  EXPECT_EQ(lee.Tracks_Modo_Pintar_Puntos_Track.Valor(), 1);
  EXPECT_DOUBLE_EQ(lee.Rutas_Radio_Default_Balizas_Ruta.Valor(), ini.Rutas_Radio_Default_Balizas_Ruta.Valor());
  EXPECT_NE(lee.Rutas_Radio_Default_Balizas_Ruta.Valor(), 400.0);
  EXPECT_EQ(lee.DEM_Sombreado_Todo_DEM.Valor(), !sombreado);
  EXPECT_EQ(lee.GPRS_GPRS_Sending_Timing.Valor(), 45);
}

}  // namespace

namespace {

// Every page, as it opens with its texts: no two shown controls overlap,
// each label's text fits its box word-wrapped, and the page fits above the
// sheet's tab row.
TEST_F(Opciones, EveryPageIsLaidOutWithoutOverlapsAndWithWholeLabels) {
  // Each page gets a sheet of its own, so its layout does not depend on pages shown before it.
  for (int p = 0; p < 11; ++p) {
    SCOPED_TRACE(p);
    En_Pagina(0, p, [&](Hwnd pagina) {
      ws.pump_until_idle();
      std::vector<std::pair<Hwnd, plat::Rect>> shown;
      for (Hwnd c : ws.children(pagina)) {
        // Hidden controls may share a place with shown ones, so they are left out.
        if (!ws.is_visible(c)) continue;
        plat::Rect r;
        ws.window_rect(c, r);
        shown.push_back({c, r});
      }
      plat::DeviceContext* dc = ws.get_dc(0);
      // The text is measured with the dialog's own font; with another one selected, the heights
      // would say nothing about the page.
      plat::GdiObject* old = plat::gdi().select_object(dc, plat::dialog_ui_font());
      for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [c, r] = shown[i];
        for (size_t j = 0; j < i; ++j) {
          const plat::Rect& o = shown[j].second;
          // Right and bottom edges lie outside a rectangle, so controls that merely touch are
          // apart: one ending at 100 and the next starting at 100 do not overlap.
          const bool apart = r.left >= o.right || o.left >= r.right || r.top >= o.bottom || o.top >= r.bottom;
          EXPECT_TRUE(apart) << "controls " << ws.get_long(c, plat::WindowSystem::Field::id) << " and "
                             << ws.get_long(shown[j].first, plat::WindowSystem::Field::id);
        }
        if (plat::control_kind(c) != plat::ControlKind::static_text) continue;
        const std::u16string texto = ws.text(c);
        // The width is fixed to that of the label, and the measuring call fills in the height that
        // the wrapped text needs. Nothing is drawn, and ampersands count as ordinary characters.
        plat::Rect e{0, 0, r.right - r.left, 0};
        plat::gdi().draw_text(dc, texto.data(), static_cast<int>(texto.size()), &e,
                              plat::kDtWordBreak | plat::kDtCalcRect | plat::kDtNoPrefix);
        EXPECT_LE(e.bottom, r.bottom - r.top) << "label " << ws.get_long(c, plat::WindowSystem::Field::id);
      }
      // The previous font goes back before the context is released, so the dialog's font is not
      // left selected in it.
      plat::gdi().select_object(dc, old);
      ws.release_dc(0, dc);
    });
  }
}

}  // namespace
