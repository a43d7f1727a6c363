// The message box, the small input dialogs and our template table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "base/utiles/TEnumUnidades.h"
#include "geodesy/TPuntoCoord.h"
#include "gps/TDialogoTransferencia.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui_script.h"
#include "platform/ventanas_prueba.h"
#include "shell/dialogos/Dialogo_Color.h"
#include "shell/dialogos/Dialogo_Mensaje.h"
#include "shell/dialogos/Dialogos_Entrada.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Control.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

using plat::ControlKind;
using plat::Hwnd;

// The source root lies two directories above the test data: a value of "/src/tests/data" gives
// "/src". A trailing slash would use up one of the two steps, because parent_path first drops the
// empty last element.
const std::filesystem::path kRaizFuentes =
    std::filesystem::path(LURMA_TEST_DATA).parent_path().parent_path();

// Each test queues its answers with script.on_dialog() first and then calls the dialog function,
// which blocks while the script works through the steps in order. What a step sees is copied into
// locals of the test and checked after the call returns, so those locals must outlive the call.
class Dialogos : public PantallaPrueba {
 protected:
  // The templates must be registered before a dialog opens. The main window becomes the current
  // one so that a test can see it replaced by a dialog and put back. The failure handler uses
  // ADD_FAILURE, which marks the test failed but lets it run on to its other checks.
  Dialogos() : enlace(ws) {
    Registra_Recursos_Shell();
    main_window = make(0, 0, 240, 320);
    Ventana_Dialogo_Actual = main_window;
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  }
  // This body runs before the members are destroyed, so the global window is reset while the
  // script and the window link still exist. Clearing the templates also drops one that a test
  // registered for itself, such as 9001.
  ~Dialogos() override {
    Ventana_Dialogo_Actual = 0;
    plat::clear_dialog_templates();
  }

  // The result is in the coordinates that window_rect gives for whole windows; the picture tests
  // use it directly as screen pixel positions.
  plat::Rect item_rect(Hwnd dialog, int32_t id) {
    plat::Rect r;
    ws.window_rect(plat::dialog_item(dialog, id), r);
    return r;
  }

  TEnlaceVentanas enlace;
  Hwnd main_window = 0;
  // Declared last, so it is built after the link and the main window handle, and destroyed before
  // them.
  ui::Script script{true};
};

TEST_F(Dialogos, TextPromptReturnsTheEditedTextOnOk) {
  Hwnd seen = 0;
  std::u16string prompt;
  // The start values differ from the expected 0 and 2, so a selection that was never written would
  // show up.
  size_t a = 1, b = 0;
  plat::Rect place;
  // The inspecting step stands before set_text, so it sees the dialog as it opened, with "10" in
  // the field. That text has two characters, hence the expected selection from 0 to 2.
  script.on_dialog(125)
      .run([&](Hwnd h) {
        seen = Ventana_Dialogo_Actual;
        prompt = plat::item_text(h, ID_PIDE_TEXTO_PREGUNTA);
        plat::edit_selection(h, ID_PIDE_TEXTO_EDIT, a, b);
        ws.window_rect(h, place);
      })
      .set_text(ID_PIDE_TEXTO_EDIT, "25")
      .click(1);
  DString texto("10");
  EXPECT_TRUE(Dialogo_Pide_Texto("Width?", "Track", texto));
  EXPECT_STREQ(texto.Cadena(), "25");
  EXPECT_EQ(prompt, u"Width?");
  EXPECT_EQ(a, 0u);  // the starting text wholly selected
  EXPECT_EQ(b, 2u);
  EXPECT_EQ(place.left, 2);
  EXPECT_EQ(place.top, 30);
  EXPECT_EQ(seen, script.opened().at(0).dialog);  // the dialog was the current one
  EXPECT_EQ(Ventana_Dialogo_Actual, main_window);  // and the opener's is back
  // The script still holds the handle after the dialog has closed, which makes it possible to ask
  // whether the window itself is gone.
  EXPECT_FALSE(ws.is_window(script.opened().at(0).dialog));
}

TEST_F(Dialogos, TextPromptKeepsOpenOnEmptyOkAndCancelReturnsFalse) {
  // OK on an empty field stores the empty text but does not end the dialog, so the Cancel that
  // follows decides the return value. Without that second click the call would have nothing to end
  // it.
  script.on_dialog(125).set_text(ID_PIDE_TEXTO_EDIT, "").click(1).expect_open().click(2);
  DString texto("abc");
  EXPECT_FALSE(Dialogo_Pide_Texto("Name?", "Waypoint", texto));
  EXPECT_STREQ(texto.Cadena(), "");  // the empty OK before the Cancel

  script.on_dialog(125).set_text(ID_PIDE_TEXTO_EDIT, "xyz").click(2);
  DString otro("abc");
  EXPECT_FALSE(Dialogo_Pide_Texto("Name?", "Waypoint", otro));
  // Here no OK came before the Cancel, so the typed "xyz" is dropped and the caller's text stays
  // as it was.
  EXPECT_STREQ(otro.Cadena(), "abc");

  // At most 99 characters are taken.
  script.on_dialog(125).set_text(ID_PIDE_TEXTO_EDIT, std::string(150, 'k').c_str()).click(1);
  EXPECT_TRUE(Dialogo_Pide_Texto("Name?", "Waypoint", otro));
  EXPECT_EQ(otro.Longitud(), 99);
}

// The GPS transfers' dialogs once installed: the hooks are put back after.
class DialogosGPS : public Dialogos {
 protected:
  // Each Pon_ function returns the hook that was set before, so the initialisers save the old
  // hooks and clear them in one step. They run before the body, which means that the installation
  // cannot overwrite a hook that has not been saved yet.
  DialogosGPS()
      : vista(Pon_Vista_Transferencia(nullptr)),
        pregunta(Pon_Pregunta_Nombre_Track(nullptr)),
        posicion(Pon_Edita_Posicion(nullptr)) {
    Instala_Dialogos_GPS();
  }
  // Puts the saved hooks back before the base fixture takes its templates and current window away.
  ~DialogosGPS() override {
    Pon_Vista_Transferencia(vista);
    Pon_Pregunta_Nombre_Track(pregunta);
    Pon_Edita_Posicion(posicion);
  }
  TFabricaVistaTransferencia vista;
  TFuncionPreguntaNombreTrack pregunta;
  TFuncionEditaPosicion posicion;
};

TEST_F(DialogosGPS, TrackNameQuestionAsksAndTakesTheChoice) {
  TVolGPS track;
  // The expected name "Monday flight" is this path without its directory and its extension.
  track.Ruta = "\\tracks\\Monday flight.trk";
  struct Caso {
    // The ids are clicked in this order, and the last one has to close the dialog.
    std::vector<int32_t> pulsa;
    bool sigue;
    const char* nombre;
  };
  const Caso casos[] = {
      {{1}, true, "Monday flight"},                            // own name, checked at start
      {{ID_NOMBRE_TRACK_ACTIVO, 1}, true, "ACTIVE LOG"},       // the active log
      {{ID_NOMBRE_TRACK_ACTIVO, 2}, false, "unchanged"},       // Cancel
  };
  for (const Caso& c : casos) {
    int propio = -1, activo = -1;
    std::u16string pregunta;
    // The reference keeps the queued entry open for more steps, so the clicks of the case can be
    // appended behind the inspection before the dialog is run.
    auto& e = script.on_dialog(160).run([&](Hwnd h) {
      propio = plat::button_state(h, ID_NOMBRE_TRACK_PROPIO);
      activo = plat::button_state(h, ID_NOMBRE_TRACK_ACTIVO);
      pregunta = plat::item_text(h, ID_NOMBRE_TRACK_PREGUNTA);
    });
    for (int32_t id : c.pulsa) e.click(id);
    // A marker value: after a Cancel it must still be there, which shows that the choice of the
    // active log was not written early.
    DString nombre("unchanged");
    EXPECT_EQ(Pide_Nombre_Track(track, nombre), c.sigue) << c.nombre;
    EXPECT_STREQ(nombre.Cadena(), c.nombre);
    // Both states were read before the case's clicks, so they are the same in each round. The
    // initial -1 would remain if the inspecting step had not run.
    EXPECT_EQ(propio, 1);
    EXPECT_EQ(activo, 0);
    EXPECT_EQ(pregunta, std::u16string(TCadenaW(Idioma_Vuelos.Texto(218).Cadena()).Cadena()));
  }
  EXPECT_EQ(script.opened().size(), 3u);
}

TEST_F(DialogosGPS, PositionDialogRunsOnTheSameTemplateAsTheCoordinateEntry) {
  script.on_dialog(145).click(2);
  TPuntoCoord p(2.5, 41.25);
  const TPuntoCoord antes = p;
  EXPECT_FALSE(Edita_Posicion(p));
  // Exact comparison is right here: Cancel must leave the coordinates untouched, not write back
  // values that went through the text fields and lost digits.
  EXPECT_EQ(p.x, antes.x);
  EXPECT_EQ(p.y, antes.y);
  ASSERT_EQ(script.opened().size(), 1u);
  EXPECT_EQ(script.opened()[0].number, 145);
}

// A transfer shows window 108 over the current window (disabled meanwhile),
// and passes the window's Cancel on to the transfer.
TEST_F(DialogosGPS, TransferShowsItsWindowAndPassesItsCancelOn) {
  // The script answers modal dialogs; this one stays open under the transfer's own loop.
  const plat::DialogOpenHook guion = plat::set_dialog_open_hook(nullptr);
  // Setting the hook to null returns the installed factory, which is called at once to make the
  // view. This also uninstalls it, so the dialogs are installed again on the next line.
  std::unique_ptr<TVistaTransferencia> hecha = Pon_Vista_Transferencia(nullptr)();
  Instala_Dialogos_GPS();
  // This pointer only looks at the object; hecha owns it, and resetting hecha later is what closes
  // the window.
  auto* vista = dynamic_cast<TVistaTransferenciaVentana*>(hecha.get());
  ASSERT_NE(vista, nullptr);
  const Hwnd h = vista->Ventana();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(plat::dialog_number(h), 108);
  EXPECT_TRUE(ws.is_visible(h));
  EXPECT_FALSE(ws.is_enabled(main_window));
  EXPECT_EQ(Ventana_Dialogo_Actual, h);
  vista->Pon_Titulo(DString("GPS transfer"));
  vista->Pon_Texto(kControlOperacion, DString("Download tracks"));
  vista->Progreso(10, 4);
  EXPECT_EQ(ws.text(h), u"GPS transfer");
  EXPECT_EQ(plat::item_text(h, kControlOperacion), u"Download tracks");
  EXPECT_EQ(plat::progress_position(h, kControlBarra), 4);

  // Cancel pressed before the loop's first turn reaches the transfer then:
  // it asks the thread to stop and disables the button. The window then runs
  // modally, taking the transfer's messages, until the end comes.
  TDialogoTransferencia dialogo(nullptr, 9, nullptr, 0, *vista);
  ASSERT_TRUE(plat::click_item(h, kControlCancelar));
  // The click has only been noted so far, since the transfer has not looked at it yet. The button
  // therefore stays enabled until the loop below has run.
  EXPECT_TRUE(ws.is_enabled(plat::dialog_item(h, kControlCancelar)));
  int turnos = 0;
  bool cancelar_habilitado = true;
  // The idle hook drives the loop: each turn moves the fake clock on by 5 ms, so ten turns make 50
  // ms without real waiting. On turn 10 it first reads the state of the Cancel button and then
  // posts the end message; the comparison with == makes sure that only one is posted.
  ws.set_idle_hook([&] {
    fake_clock.advance_ms(5);
    if (++turnos == 10) {
      cancelar_habilitado = ws.is_enabled(plat::dialog_item(h, kControlCancelar));
      plat::UiMessage fin;
      fin.number = kMensajeFin;
      fin.wparam = 1;
      // The string travels as a plain pointer in lparam. The test keeps no copy of the pointer, so
      // from here on the string belongs to the side that takes the message.
      fin.lparam = reinterpret_cast<intptr_t>(new DString());
      dialogo.Cola().post(std::move(fin));
    }
  });
  // Blocks until the end message has been handled; the idle hook must be in place before this
  // call, as it is what posts that message.
  vista->En_Espera(dialogo);
  // The hook holds references to locals of this test, so it is removed as soon as the loop is
  // over.
  ws.set_idle_hook(nullptr);
  EXPECT_FALSE(cancelar_habilitado);
  EXPECT_TRUE(dialogo.Terminado());
  // The result is the wparam of the end message, 1, although Cancel was pressed: the button only
  // asks for a stop, and the end message decides the outcome.
  EXPECT_EQ(dialogo.Resultado(), 1);
  EXPECT_GE(turnos, 10);
  hecha.reset();
  EXPECT_FALSE(ws.is_window(h));
  EXPECT_TRUE(ws.is_enabled(main_window));
  EXPECT_EQ(Ventana_Dialogo_Actual, main_window);
  // The script's own hook goes back in before the fixture destroys the script.
  plat::set_dialog_open_hook(guion);
}

// The satellites button, shown by the transfer's first satellite text,
// opens the installed satellite status over the window; the texts that
// come while it is open reach it, and the transfer's end closes it with
// Cancel before the transfer ends with its own result. Without a satellite
// status installed the button opens nothing and the transfer carries on.
TEST_F(DialogosGPS, SatellitesButtonOpensTheSatelliteStatusUntilTheTransferEnds) {
  const plat::DialogOpenHook guion = plat::set_dialog_open_hook(nullptr);
  for (const bool instalado : {true, false}) {
    SCOPED_TRACE(instalado ? "installed" : "not installed");
    Hwnd satelites = 0, dueno = 0;
    intptr_t fin_satelites = -1;
    std::vector<std::string> textos;
    // In the second round both functions stay empty, which is how "no satellite status installed"
    // is expressed.
    TSatelitesTransferencia gancho;
    if (instalado) {
      // Abre does not return until its dialog ends. It therefore has to hand out the window
      // through celda during the init message, so that texts arriving in the meantime can be sent
      // there. The pointer is captured by value because it is a parameter of this call.
      gancho.Abre = [&](Hwnd* celda) {
        fin_satelites = Ejecuta_Dialogo(131, [&, celda](Hwnd h, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
          if (m == plat::kWmInitDialog) {
            *celda = satelites = h;
            dueno = ws.owner(h);
            return 1;
          }
          if (m != plat::kWmCommand) return 0;
          // Ends with whatever command id arrived in the low 16 bits, so the value stored in
          // fin_satelites tells which command closed the dialog.
          plat::end_dialog(h, static_cast<intptr_t>(w & 0xFFFF));
          return 1;
        });
      };
      // Records text and number together, as in "second 2". A text sent to a window other than the
      // satellite dialog would read "second (elsewhere) 2" and fail the comparison below.
      gancho.Envia = [&](Hwnd h, const DString& texto, intptr_t bits) {
        textos.push_back(std::string(texto.Cadena()) + (h == satelites ? "" : " (elsewhere)") + " " +
                         std::to_string(bits));
      };
    }
    // Set before the view is created and put back at the end of the round, because the functions
    // in gancho refer to locals of this round.
    const TSatelitesTransferencia antes = Pon_Satelites_Transferencia(gancho);
    std::unique_ptr<TVistaTransferencia> hecha = Pon_Vista_Transferencia(nullptr)();
    Instala_Dialogos_GPS();
    auto* vista = dynamic_cast<TVistaTransferenciaVentana*>(hecha.get());
    ASSERT_NE(vista, nullptr);
    const Hwnd h = vista->Ventana();
    TDialogoTransferencia dialogo(nullptr, 9, nullptr, 0, *vista);
    // Posts one message to the transfer's queue. String pointers go in w for a satellite text and
    // in l for the end message, so the casts at the calls must match the message number.
    auto manda = [&dialogo](uint32_t numero, uintptr_t w, intptr_t l) {
      plat::UiMessage m;
      m.number = numero;
      m.wparam = w;
      m.lparam = l;
      dialogo.Cola().post(std::move(m));
    };
    int turnos = 0;
    bool boton_visible = false, abierto_al_final = false;
    ws.set_idle_hook([&] {
      fake_clock.advance_ms(5);
      // The count is raised before the switch, so if a turn comes while the click of turn 10 is
      // still being handled, it goes on with 11 instead of repeating the click. The gaps between
      // the steps leave the transfer some turns to take each message.
      switch (++turnos) {
        case 1:
          manda(kMensajeSatelites, reinterpret_cast<uintptr_t>(new DString("first")), 0);
          break;
        case 10:
          boton_visible = ws.is_visible(plat::dialog_item(h, kControlSatelites));
          // Runs the satellite status (when there is one) from here on.
          plat::click_item(h, kControlSatelites);
          break;
        case 11:
          manda(kMensajeSatelites, reinterpret_cast<uintptr_t>(new DString("second")), 2);
          break;
        case 20:
          // Read before the end message is posted, to prove that the transfer's end closes the
          // dialog and not something earlier.
          abierto_al_final = satelites && ws.is_window(satelites);
          manda(kMensajeFin, 1, reinterpret_cast<intptr_t>(new DString()));
          break;
        default:
          break;
      }
    });
    vista->En_Espera(dialogo);
    ws.set_idle_hook(nullptr);
    EXPECT_TRUE(boton_visible);
    EXPECT_TRUE(dialogo.Terminado());
    EXPECT_EQ(dialogo.Resultado(), 1);
    EXPECT_GE(turnos, 20);
    if (instalado) {
      EXPECT_NE(satelites, 0u);
      EXPECT_EQ(dueno, h);
      EXPECT_TRUE(abierto_al_final);
      EXPECT_EQ(fin_satelites, plat::kIdCancel);
      EXPECT_FALSE(ws.is_window(satelites));
      // "first" is absent because it came before the dialog was open; it only made the button
      // appear. Only the text posted on turn 11 finds a window to go to.
      EXPECT_EQ(textos, std::vector<std::string>{"second 2"});
    } else {
      EXPECT_EQ(satelites, 0u);
    }
    // The view goes first, while the hook it may use is still set, and only then is the earlier
    // hook put back.
    hecha.reset();
    Pon_Satelites_Transferencia(antes);
  }
  plat::set_dialog_open_hook(guion);
}

TEST_F(Dialogos, MessageBoxStylesButtonsAndAnswers) {
  struct Caso {
    uint32_t style;
    int32_t press;  // a slot, or 0 for a tap outside the buttons
    // The value Dialogo_Mensaje returns, or -1 where the tap must leave the box open and the
    // answer is not compared.
    int expected;
    std::u16string first, second, third;  // the texts of the visible slots
  };
  // Widens each byte to one UTF-16 unit. The step through unsigned char matters for bytes from
  // 0x80 up: 0xE9 becomes 0x00E9, while a signed char would be extended to 0xFFE9.
  auto texto = [](const TIdiomaLinea* l) {
    DString t = l->Texto;
    std::u16string u;
    for (const char* p = t.Cadena(); *p; ++p) u += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return u;
  };
  const std::u16string ok = texto(Idioma_Windows.Aceptar), cancel = texto(Idioma_Windows.Cancelar),
                       yes = texto(Idioma_Windows.Si), no = texto(Idioma_Windows.No);
  // The slot is not the answer: the first slot gives 1 for style 0 but 6 for style 4, and the
  // third slot of style 3 gives 2. A tap outside closes the box with 2 only where OK is the sole
  // button. Style 0x24 behaves like 4, so the 0x20 bit changes neither the buttons nor their
  // answers.
  const Caso casos[] = {
      {0, ID_BOTON_MENSAJE_1, 1, ok, u"", u""},
      {0, 0, 2, ok, u"", u""},
      {1, ID_BOTON_MENSAJE_2, 2, ok, cancel, u""},
      {1, 0, -1, ok, cancel, u""},  // no tap closing: still open
      {3, ID_BOTON_MENSAJE_3, 2, yes, no, cancel},
      {4, ID_BOTON_MENSAJE_1, 6, yes, no, u""},
      {0x24, ID_BOTON_MENSAJE_2, 7, yes, no, u""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.style);
    std::u16string texts[3];
    bool still_open = false;
    // Only visible slots are read, so a hidden button leaves its text empty and matches the u"" of
    // the case.
    auto& entry = script.on_dialog(167).run([&](Hwnd h) {
      const int32_t slots[3] = {ID_BOTON_MENSAJE_1, ID_BOTON_MENSAJE_2, ID_BOTON_MENSAJE_3};
      for (int i = 0; i < 3; ++i)
        if (ws.is_visible(plat::dialog_item(h, slots[i]))) texts[i] = plat::item_text(h, slots[i]);
    });
    if (c.press)
      entry.click(c.press);
    else
      entry.run([&](Hwnd h) {
        plat::Rect r;
        ws.window_rect(h, r);
        // The tap lands 5 pixels inside the lower left corner of the box, away from the buttons.
        // Both down and up are injected and then pumped, since the state of the dialog is only
        // meaningful once the input has been handled.
        ws.inject_mouse(plat::WindowSystem::MouseAction::down, r.left + 5, r.bottom - 5);
        ws.inject_mouse(plat::WindowSystem::MouseAction::up, r.left + 5, r.bottom - 5);
        ws.pump_until_idle();
        still_open = !plat::dialog_ended(h);
      });
    // The box is still open in this case, so a real button press has to follow or the modal call
    // would not return.
    if (c.expected < 0) entry.click(ID_BOTON_MENSAJE_1);
    const int answer = Dialogo_Mensaje("Text", "Caption", c.style);
    if (c.expected < 0)
      EXPECT_TRUE(still_open);
    else
      EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(texts[0], c.first);
    EXPECT_EQ(texts[1], c.second);
    EXPECT_EQ(texts[2], c.third);
  }
}

TEST_F(Dialogos, MessageBoxLayoutFollowsTheTextWithinTheClientArea) {
  plat::Rect yes, no, cancel, client;
  int32_t short_top = 0;
  script.on_dialog(167)
      .run([&](Hwnd h) {
        // Pending messages are handled first, so that the rectangles are taken after the buttons
        // have been placed.
        ws.pump_until_idle();
        plat::dialog_client_rect(h, client);
        yes = item_rect(h, ID_BOTON_MENSAJE_1);
        no = item_rect(h, ID_BOTON_MENSAJE_2);
        cancel = item_rect(h, ID_BOTON_MENSAJE_3);
      })
      .click(ID_BOTON_MENSAJE_1);
  EXPECT_EQ(Dialogo_Mensaje("Save the track?", "LurmaGPS", 3), 6);
  EXPECT_EQ(yes.top, no.top);  // Yes and No on the first row
  EXPECT_LT(no.left, cancel.left + 200);
  // The second row starts 10 pixels below the first: with a top of 100 and a height of 26, Cancel
  // would be at 136.
  EXPECT_EQ(cancel.top, yes.top + (yes.bottom - yes.top) + 10);  // Cancel on a second row
  EXPECT_EQ(yes.bottom - yes.top, cancel.bottom - cancel.top);
  // Kept as the lower mark for the medium text further down; yes itself is overwritten by the next
  // boxes.
  short_top = yes.top;
  EXPECT_LT(short_top, client.top + 60);

  std::string long_text;
  // 120 times 5 characters make a text of 600, far more than fits above the buttons, so the limit
  // at the bottom decides the position.
  for (int i = 0; i < 120; ++i) long_text += "word ";
  script.on_dialog(167)
      .run([&](Hwnd h) {
        ws.pump_until_idle();
        yes = item_rect(h, ID_BOTON_MENSAJE_1);
      })
      .click(ID_BOTON_MENSAJE_1);
  Dialogo_Mensaje(long_text.c_str(), "LurmaGPS", 0);
  // client still holds the rectangle of the first box, so this check also relies on the client
  // area being the same for each text.
  EXPECT_EQ(yes.top, client.bottom - 50);  // pushed down, never below 50 px above the bottom

  std::string middle;
  // 60 characters need several lines but do not reach the limit, so the button row must lie
  // strictly between the short and the long case. This proves that the position follows the text
  // and does not just switch between two places.
  for (int i = 0; i < 12; ++i) middle += "word ";
  script.on_dialog(167)
      .run([&](Hwnd h) {
        ws.pump_until_idle();
        yes = item_rect(h, ID_BOTON_MENSAJE_1);
      })
      .click(ID_BOTON_MENSAJE_1);
  Dialogo_Mensaje(middle.c_str(), "LurmaGPS", 0);
  EXPECT_GT(yes.top, short_top);
  EXPECT_LT(yes.top, client.bottom - 50);
}

// The text is read between the caption bar and the button row, whatever
// the buttons and however often they were placed again.
TEST_F(Dialogos, MessageBoxShowsItsTextAboveTheButtons) {
  // These styles show one, two, three and two buttons, so the text is checked above one button row
  // as well as two.
  const uint32_t styles[] = {0, 1, 3, 4};
  for (uint32_t style : styles) {
    SCOPED_TRACE(style);
    int ink = 0;
    script.on_dialog(167)
        .run([&](Hwnd h) {
          ws.pump_until_idle();
          plat::Rect client, dialog;
          plat::dialog_client_rect(h, client);
          ws.window_rect(h, dialog);
          const plat::Rect first = item_rect(h, ID_BOTON_MENSAJE_1);
          // The strip begins where the client area does and ends at the top of the first button.
          // Neither the caption nor the button texts can add to the count.
          ink = dark_pixels(plat::Rect{dialog.left, dialog.top + client.top, dialog.right, first.top});
        })
        .click(ID_BOTON_MENSAJE_1);
    Dialogo_Mensaje("The replay has ended. Quit the program now?", "LurmaGPS", style);
    EXPECT_GT(ink, 150);  // some forty letters, a few dark pixels each
  }
}

TEST_F(Dialogos, SystemBitShowsThePlainBoxWithTheRestOfTheStyle) {
  script.on_message_box().answer(plat::kIdNo);
  // 0x104 is 0x100 plus 4. The 0x100 bit selects the plain message box and is taken off, so the
  // script must see style 4.
  EXPECT_EQ(Dialogo_Mensaje("Delete?", "LurmaGPS", 0x104), plat::kIdNo);
  ASSERT_EQ(script.opened().size(), 1u);
  EXPECT_TRUE(script.opened()[0].message_box);
  EXPECT_EQ(script.opened()[0].style, 4u);
  EXPECT_EQ(script.opened()[0].text, u"Delete?");
}

TEST_F(Dialogos, UnscriptedMessageBoxIsRecordedAndTheMissingTextBoxHasItsOwner) {
  ui::Script loose;  // replaces the strict one while it lives
  TInterfazShell interfaz;
  // From here plat::ui() leads to the shell's own box, so a call through the platform interface
  // opens dialog 167. The object is a local, which is why the pointer is cleared again before the
  // test ends.
  plat::set_ui(&interfaz);
  // No answer was queued: the script notes the box as unscripted and the call comes back with OK.
  // The style is recorded unchanged, including its 0x40 bit.
  EXPECT_EQ(plat::ui().message_box(nullptr, u"Saved", u"LurmaGPS", 0x40), plat::kIdOk);
  ASSERT_EQ(loose.unscripted().size(), 1u);
  EXPECT_EQ(loose.unscripted()[0].number, 167);
  EXPECT_EQ(loose.unscripted()[0].text, u"Saved");
  EXPECT_EQ(loose.unscripted()[0].caption, u"LurmaGPS");
  EXPECT_EQ(loose.unscripted()[0].style, 0x40u);

  const Hwnd owner = make(0, 0, 100, 100);
  Hwnd box_owner = 0;
  // This entry looks at the owner but clicks nothing, so the box still counts as unscripted. That
  // is why two unscripted boxes are expected at the end, not one.
  loose.on_dialog(167).run([&](Hwnd h) { box_owner = ws.owner(h); });
  Pon_Ventana_Idioma(plat::window_pointer(owner));
  // Arms the notice. The new section has no texts, so asking for number 5 opens the box, and
  // asking for 6 must not open another.
  Aviso_Idioma_Pendiente = true;
  TIdiomaSeccion seccion("Prueba", 'Z');
  seccion.Texto(5);
  seccion.Texto(6);  // the box only once
  // Both globals point to things this test created and are cleared before those go away.
  Pon_Ventana_Idioma(nullptr);
  plat::set_ui(nullptr);
  ASSERT_EQ(loose.opened().size(), 2u);
  EXPECT_EQ(loose.opened()[1].number, 167);
  EXPECT_EQ(ws.is_window(loose.opened()[1].dialog), false);
  EXPECT_EQ(loose.unscripted().size(), 2u);
  EXPECT_EQ(loose.unscripted()[1].caption, u"Idioma");
  EXPECT_EQ(box_owner, owner);
}

TEST_F(Dialogos, OffsetShowsIntegersAndKeepsUntouchedFieldsExact) {
  struct Caso {
    const char* x;  // null: the field is left alone
    const char* y;
    int32_t button;
    bool ok;
    double rx, ry;
  };
  // The fields show 12 and -3 for 12.7 and -3.25, so an untouched field must not be read back or
  // OK would lose the fraction. An edited field is read as a real number, "-8.5" giving -8.5, and
  // text without a number gives 0. After Cancel, even two valid entries are ignored.
  const Caso casos[] = {
      {nullptr, nullptr, 1, true, 12.7, -3.25},
      {"12.7", nullptr, 1, true, 12.7, -3.25},
      {"40", "-8.5", 1, true, 40.0, -8.5},
      {"99", "99", 2, false, 12.7, -3.25},
      {"abc", nullptr, 1, true, 0.0, -3.25},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.x ? c.x : "untouched");
    std::u16string shown_x, shown_y, caption;
    auto& entry = script.on_dialog(159).run([&](Hwnd h) {
      shown_x = plat::item_text(h, ID_DESPLAZAMIENTO_X);
      shown_y = plat::item_text(h, ID_DESPLAZAMIENTO_Y);
      caption = ws.text(h);
    });
    if (c.x) entry.set_text(ID_DESPLAZAMIENTO_X, c.x);
    if (c.y) entry.set_text(ID_DESPLAZAMIENTO_Y, c.y);
    entry.click(c.button);
    vector2D v(12.7, -3.25);
    EXPECT_EQ(Dialogo_Desplazamiento(v), c.ok);
    // The fraction is cut towards zero: -3.25 shows as -3, where rounding down would give -4.
    EXPECT_EQ(shown_x, u"12");
    EXPECT_EQ(shown_y, u"-3");
    EXPECT_DOUBLE_EQ(v.x, c.rx);
    EXPECT_DOUBLE_EQ(v.y, c.ry);
  }
}

// The segment dialog edits the record of the segment's first point (point 0's,
// attached when missing); a chosen colour marks the track modified at once
// and survives a Cancel.
TEST_F(Dialogos, SegmentDialogEditsTheRecordOfTheSegmentsFirstPoint) {
  EntornoConfig entorno;
  // The language file must be in the program directory before Inicializa reads it; the expected
  // English captions below depend on it.
  std::filesystem::copy_file(kRaizFuentes / "shell" / "res" / "idioma.def", entorno.programa.en("idioma.def"));
  TIdiomaDefGPS idioma;
  DString error;
  ASSERT_TRUE(idioma.Inicializa(0, error)) << error.Cadena();

  struct Caso {
    int32_t punto;
    const char* ancho;   // null: the field is left alone
    const char* nombre;  // likewise
    bool color;          // the colour button is used and the chooser says OK
    int32_t boton;
    bool ok, modificado;
    int32_t registro;  // the point whose record holds the segment
    int16_t ancho_final;
    const char* nombre_final;
    uint32_t color_final;
    std::u16string ancho_visto;
  };
  // The track has points 0 to 4 and a record on point 3, so points 0 to 2 belong to the record of
  // point 0, and 3 and 4 to that of point 3. Point 6 is taken as the last point and -3 as the
  // first. An empty width keeps 4, while 70000 and -70000 stop at the 16-bit limits 32767 and
  // -32768. OK marks the track modified even when nothing was edited.
  const Caso casos[] = {
      {1, "7", "Climb", false, 1, true, true, 0, 7, "Climb", 0xFFFFFFFFu, u""},
      {0, nullptr, nullptr, false, 1, true, true, 0, -1, "", 0xFFFFFFFFu, u""},
      {4, "", "Glide", false, 1, true, true, 3, 4, "Glide", 0x0000FFu, u"4"},
      {3, "70000", nullptr, false, 1, true, true, 3, 32767, "B", 0x0000FFu, u"4"},
      {6, "-70000", nullptr, false, 1, true, true, 3, -32768, "B", 0x0000FFu, u"4"},
      {-3, "5", nullptr, false, 1, true, true, 0, 5, "", 0xFFFFFFFFu, u""},
      {2, "9", "X", false, 2, false, false, 0, -1, "", 0xFFFFFFFFu, u""},
      {2, "9", nullptr, true, 2, false, true, 0, -1, "", 0x00FF00u, u""},
      {4, nullptr, nullptr, true, 1, true, true, 3, 4, "B", 0x00FF00u, u"4"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.punto);
    TVolGPS track;
    for (int i = 0; i < 5; ++i) track.Anyade_Punto(new TPuntVol());
    TDatosTramoTrack& b = track.Puntos[3].Crea_Datos_Tramo();
    b.Nombre = "B";
    b.Ancho = 4;
    b.Color = 0x0000FF;
    // Building the track must not count as a change, so the mark is cleared just before the dialog
    // is tried.
    track.Borra_Modificado();

    Hwnd owner_of_chooser = 0;
    // Stands in for the colour chooser: it picks a fixed colour and answers OK. It also notes
    // which window was current, to show that the chooser is opened from the segment dialog, and
    // expects no automatic option to be offered.
    Pon_Elector_Color([&](uint32_t& color, bool* automatico) {
      EXPECT_EQ(automatico, nullptr);
      owner_of_chooser = Ventana_Dialogo_Actual;
      color = 0x00FF00;
      return true;
    });
    std::u16string caption, ancho, nombre, boton, etiqueta_ancho, etiqueta_nombre;
    auto& entry = script.on_dialog(165).run([&](Hwnd h) {
      caption = ws.text(h);
      ancho = plat::item_text(h, ID_TRAMO_ANCHO);
      nombre = plat::item_text(h, ID_TRAMO_NOMBRE);
      boton = plat::item_text(h, ID_TRAMO_COLOR);
      etiqueta_ancho = plat::item_text(h, ID_TRAMO_ETIQUETA_ANCHO);
      etiqueta_nombre = plat::item_text(h, ID_TRAMO_ETIQUETA_NOMBRE);
    });
    if (c.ancho) entry.set_text(ID_TRAMO_ANCHO, c.ancho);
    if (c.nombre) entry.set_text(ID_TRAMO_NOMBRE, c.nombre);
    // The check is queued right after the click, so it runs while the dialog is still open and
    // before the closing button of the case.
    if (c.color)
      entry.click(ID_TRAMO_COLOR).run([&](Hwnd h) {
        EXPECT_EQ(owner_of_chooser, h);
        EXPECT_EQ(track.Modificado(), 1);  // at once, before the dialog ends
      });
    entry.click(c.boton);
    EXPECT_EQ(Dialogo_Tramo_Track(&track, c.punto), c.ok);
    // Removed in each round, because the function refers to owner_of_chooser, which ends with the
    // round.
    Pon_Elector_Color(nullptr);

    EXPECT_EQ(caption, u"Track segment");
    EXPECT_EQ(boton, u"&Colour");
    EXPECT_EQ(etiqueta_ancho, u"Line width");
    EXPECT_EQ(etiqueta_nombre, u"Name");
    EXPECT_EQ(ancho, c.ancho_visto);
    // The name was read before the edits, so it is the stored one: "B" for the record of point 3
    // and empty for a newly attached record.
    EXPECT_EQ(nombre, c.registro == 3 ? u"B" : u"");
    EXPECT_EQ(track.Modificado(), c.modificado ? 1 : 0);
    const TDatosTramoTrack* r = track.Puntos[c.registro].Datos_Tramo;
    // Holds for the cancelled cases too: the record of point 0 is attached when the dialog opens
    // and stays, with width -1 and no name, without marking the track modified by itself.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Ancho, c.ancho_final);
    EXPECT_STREQ(r->Nombre.Cadena(), c.nombre_final);
    EXPECT_EQ(r->Color, c.color_final);
    // Points 1, 2 and 4 must stay without a record; one there would start a new segment in the
    // middle of an existing one.
    for (int i = 1; i < 5; ++i)
      if (i != 3) {
        EXPECT_EQ(track.Puntos[i].Datos_Tramo, nullptr) << i;
      }
  }

  // Without a chooser the colour button changes nothing; a track without
  // points opens no dialog.
  TVolGPS track;
  track.Anyade_Punto(new TPuntVol());
  track.Borra_Modificado();
  script.on_dialog(165).click(ID_TRAMO_COLOR).click(2);
  EXPECT_FALSE(Dialogo_Tramo_Track(&track, 0));
  EXPECT_EQ(track.Modificado(), 0);
  EXPECT_EQ(track.Puntos[0].Datos_Tramo->Color, 0xFFFFFFFFu);
  // The count is taken before the two calls, so an opened dialog would show even though both
  // return false anyway.
  const size_t abiertos = script.opened().size();
  TVolGPS vacio;
  EXPECT_FALSE(Dialogo_Tramo_Track(&vacio, 0));
  EXPECT_FALSE(Dialogo_Tramo_Track(nullptr, 0));
  EXPECT_EQ(script.opened().size(), abiertos);
}

// The unit combo boxes fill and read a real dialog's combo box through the
// dialog seam, and the user's choice there becomes the user's unit.
TEST_F(Dialogos, UnitComboWorksOverARealComboBox) {
  EntornoConfig entorno;
  TConfig config;
  // A small template for this test alone, with a combo box and an OK button; the fixture's
  // destructor removes it with the others.
  plat::register_dialog_templates(
      {{9001, u"Units", 0, 0, 200, 120, false, 1,
        {{1020, ControlKind::combo_list, 6, 6, 150, 80, u""}, {1, ControlKind::push_button, 6, 80, 80, 26, u"OK"}}}});
  std::u16string shown;
  int32_t read = -1;
  // The text is read before the choice, so it shows the unit that was filled in as current.
  // Choosing entry 1 of the list then moves from km to the mile.
  script.on_dialog(9001)
      .run([&](Hwnd h) { shown = plat::item_text(h, 1020); })
      .choose(1020, 1)
      .click(1);
  // The procedure fills the combo box on the init message and reads it on OK. The reading must
  // come before end_dialog, while the control still holds the choice.
  Ejecuta_Dialogo(9001, [&](Hwnd h, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    plat::WindowDialog dialogo(h);
    if (m == plat::kWmInitDialog) TUnidades::Llena_Combo(&dialogo, 1020, MAGNITUD_DISTANCIA);
    if (m == plat::kWmCommand && (w & 0xFFFF) == plat::kIdOk) {
      read = TUnidades::Lee_Combo(&dialogo, 1020, MAGNITUD_DISTANCIA, true);
      plat::end_dialog(h, plat::kIdOk);
    }
    return 0;
  });
  EXPECT_EQ(shown, u"km");
  EXPECT_EQ(read, UNIDAD_MILLA);
  // The choice is not just returned but also written to the settings store, where it can be read
  // back as text.
  EXPECT_EQ(entorno.registro("Units", "Unidad_Distancia"), "2");
}

TEST_F(Dialogos, PictureOfTheMessageBoxHasEachButtonsTextInsideIt) {
  int inside[3] = {0, 0, 0};
  script.on_dialog(167)
      .run([&](Hwnd h) {
        ws.pump_until_idle();
        // The picture goes to the temporary directory and is deleted at once; a file of more than
        // 100 bytes is enough to show that something was written.
        const std::string png = ::testing::TempDir() + "dialog167.png";
        EXPECT_TRUE(presenter.save_png(png));
        EXPECT_GT(std::filesystem::file_size(png), 100u);
        std::remove(png.c_str());
        plat::DeviceContext* dc = plat::gdi().get_screen_dc();
        const int32_t slots[3] = {ID_BOTON_MENSAJE_1, ID_BOTON_MENSAJE_2, ID_BOTON_MENSAJE_3};
        for (int i = 0; i < 3; ++i) {
          const plat::Rect r = item_rect(h, slots[i]);
          // Leaves out 3 pixels on each side, so that the button's border is not counted as text.
          for (int32_t y = r.top + 3; y < r.bottom - 3; ++y)
            for (int32_t x = r.left + 3; x < r.right - 3; ++x) {
              const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
              // A pixel counts as dark only if all three colour channels are below 0x60: 0x50 in
              // each counts, but one channel at 0x70 rules it out.
              if ((c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60) ++inside[i];
            }
        }
        plat::gdi().release_dc(nullptr, dc);
      })
      .click(ID_BOTON_MENSAJE_3);
  EXPECT_EQ(Dialogo_Mensaje("Keep the changes?", "LurmaGPS", 3), 2);
  for (int n : inside) EXPECT_GT(n, 10);
}

TEST_F(Dialogos, PictureOfTheMessageBoxShowsItsTextAboveTheButtons) {
  int dark = 0;
  script.on_dialog(167)
      .run([&](Hwnd h) {
        ws.pump_until_idle();
        plat::Rect ventana;
        ws.window_rect(h, ventana);
        const plat::Rect boton = item_rect(h, ID_BOTON_MENSAJE_1);
        plat::DeviceContext* dc = plat::gdi().get_screen_dc();
        // Starts 30 pixels below the top of the window to keep the caption out of the count, and
        // stops 2 pixels above the button to keep its edge out.
        for (int32_t y = ventana.top + 30; y < boton.top - 2; ++y)
          for (int32_t x = ventana.left + 2; x < ventana.right - 2; ++x) {
            const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
            if ((c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60) ++dark;
          }
        plat::gdi().release_dc(nullptr, dc);
      })
      .click(ID_BOTON_MENSAJE_1);
  Dialogo_Mensaje("Cannot save /tmp/x.igc: No space left on device", "LurmaGPS", 0);
  EXPECT_GT(dark, 30);
}

// A path wider than the box goes on over several lines instead of being cut
// at the edge: the text shows as more lines of ink than it has words.
TEST_F(Dialogos, PictureOfTheMessageBoxSplitsAPathWiderThanTheBox) {
  int bands = 0;
  script.on_dialog(167)
      .run([&](Hwnd h) {
        ws.pump_until_idle();
        plat::Rect ventana;
        ws.window_rect(h, ventana);
        const plat::Rect boton = item_rect(h, ID_BOTON_MENSAJE_1);
        plat::DeviceContext* dc = plat::gdi().get_screen_dc();
        bool before = false;
        for (int32_t y = ventana.top + 22; y < boton.top - 2; ++y) {
          bool ink = false;
          // The scan of a row stops at the first dark pixel, since only whether the row has ink
          // matters.
          for (int32_t x = ventana.left + 2; x < ventana.right - 2 && !ink; ++x) {
            const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
            ink = (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60;
          }
          // A band starts where an inked row follows a clear one: the rows clear, ink, ink, clear,
          // ink make two bands. Lines of text are told apart by the clear rows between them.
          if (ink && !before) ++bands;
          before = ink;
        }
        plat::gdi().release_dc(nullptr, dc);
      })
      .click(ID_BOTON_MENSAJE_1);
  Dialogo_Mensaje("Cannot save \\home\\pilot\\Documents\\Vuelos_moving_map\\2026-12-17_morning_flight_over_the_ridge.igc",
                  "LurmaGPS", 0);
  EXPECT_GE(bands, 3);
}

// Every control a dialog procedure reaches exists in our template with the
// kind the procedure treats it as.
TEST_F(Dialogos, TemplatesHoldTheControlsTheirProceduresReach) {
  struct Uso {
    int32_t plantilla, id;
    ControlKind kind;
  };
  // The ids are mostly written as plain numbers, so a template whose control is renumbered fails
  // here even if a named constant is changed along with it.
  const Uso usos[] = {
      {108, 1002, ControlKind::static_text}, {108, 1003, ControlKind::static_text},
      {108, 1004, ControlKind::static_text}, {108, 1005, ControlKind::static_text},
      {108, 1006, ControlKind::static_text}, {108, 1001, ControlKind::progress_bar},
      {108, 1094, ControlKind::push_button}, {108, 2, ControlKind::push_button},
      {113, 1009, ControlKind::static_text}, {113, 1010, ControlKind::static_text},
      {113, 1001, ControlKind::progress_bar}, {113, 2, ControlKind::push_button},
      {125, ID_PIDE_TEXTO_PREGUNTA, ControlKind::static_text}, {125, ID_PIDE_TEXTO_EDIT, ControlKind::edit},
      {125, 1, ControlKind::push_button}, {125, 2, ControlKind::push_button},
      {159, ID_DESPLAZAMIENTO_X, ControlKind::edit}, {159, ID_DESPLAZAMIENTO_Y, ControlKind::edit},
      {159, 1, ControlKind::push_button}, {159, 2, ControlKind::push_button},
      {160, 1118, ControlKind::static_text}, {160, 1116, ControlKind::radio_button},
      {160, 1117, ControlKind::radio_button}, {160, 1, ControlKind::push_button},
      {165, 1046, ControlKind::edit}, {165, 1042, ControlKind::edit},
      {165, 1138, ControlKind::push_button}, {165, 1139, ControlKind::static_text},
      {165, 1044, ControlKind::static_text}, {165, 1, ControlKind::push_button},
      {167, ID_BOTON_MENSAJE_1, ControlKind::push_button}, {167, ID_BOTON_MENSAJE_2, ControlKind::push_button},
      {167, ID_BOTON_MENSAJE_3, ControlKind::push_button},
  };
  for (const Uso& u : usos) {
    const plat::DialogTemplate* t = plat::find_dialog_template(u.plantilla);
    ASSERT_NE(t, nullptr) << u.plantilla;
    // The loop does not stop at the first match, so the check for exactly one finds a missing
    // control as well as an id used twice in the same template.
    int found = 0;
    for (const plat::ControlTemplate& c : t->controls)
      if (c.id == u.id) {
        ++found;
        EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(u.kind)) << u.plantilla << "/" << u.id;
      }
    EXPECT_EQ(found, 1) << u.plantilla << "/" << u.id;
  }
}

}  // namespace

TEST(TextosControl, PlainAsciiAndCodePageTextsReachTheControlsAlike) {
  struct Caso {
    const char* texto;
    std::u16string esperado;
  };
  // The bytes are read as UTF-8: C3 A9 becomes U+00E9 and E2 82 AC becomes U+20AC. The four bytes
  // F0 9F 8F 94 stand for U+1F3D4, which needs two UTF-16 units, D83C and DFD4.
  const Caso casos[] = {{"WPT 12 [m]", u"WPT 12 [m]"}, {"", u""}, {"caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
                       {"\xE6\x9D\xB1\xF0\x9F\x8F\x94", u"\u6771\U0001F3D4"}};
  for (const Caso& c : casos) EXPECT_EQ(Texto_UTF16(c.texto), c.esperado) << c.texto;
  // A null pointer is accepted and gives the same result as an empty text; the cast states which
  // pointer type is meant.
  EXPECT_EQ(Texto_UTF16(static_cast<const char*>(nullptr)), u"");
}
