// The painted dialogs on the headless screen: the picture viewer's sizes,
// replacement and unreadable pictures; the satellite dialog's refreshes by
// timer, by button and by message 5701; the touch-menu host's endings; the
// track graph's x-axis menu.
#include <gtest/gtest.h>

#include <string>

#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "gps/TEstadoSatelites.h"
#include "pintados_prueba.h"
#include "platform/dialogs/ui_script.h"
#include "shell/dialogos/Dialogos_Entrada.h"
#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/paneles/TMenuTactil.h"
#include "tracks/TVolGPS.h"

namespace {

using plat::Hwnd;

class DialogosPintados : public EntornoPintados {
 protected:
  void SetUp() override {
    EntornoPintados::SetUp();
    Pantalla(240, 320, 96);
    ventana_principal = Ventana(0, 0, 240, 320);
    Ventana_Dialogo_Actual = ventana_principal;
    script = std::make_unique<ui::Script>(true);
    script->set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  }
  void TearDown() override {
    script.reset();
    EntornoPintados::TearDown();
  }
  Hwnd Ventana(int x, int y, int w, int h) {
    ws->register_class("principal", [](Hwnd, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
    plat::CreateWindowArgs a;
    a.class_name = "principal";
    a.style = plat::kWsVisible;
    a.x = x;
    a.y = y;
    a.width = w;
    a.height = h;
    return ws->create_window(a);
  }
  plat::Rect Rect_Ventana(Hwnd h) {
    plat::Rect r;
    ws->window_rect(h, r);
    return r;
  }
  // A picture file of w x h pixels in the documents folder; its path.
  std::string Foto(int w, int h, const char* nombre) {
    const std::string ruta = entorno.documentos.en(nombre);
    Escribe_Fichero(ruta, Bmp24(w, h, [](int x, int) { return x % 2 ? 0x0000FFu : 0x00FF00u; }));
    return entorno.documentos.sistema(nombre);
  }
  // Ends a dialog as its caption's OK button does.
  void Cierra(Hwnd h) { ws->send(h, plat::kWmCommand, plat::kIdOk, 0); }

  std::unique_ptr<ui::Script> script;
  Hwnd ventana_principal = 0;
};

TEST_F(DialogosPintados, PictureWindowTakesThePictureProportions) {
  struct Caso {
    int w, h;
    int ancho, alto;
  } casos[] = {
      {100, 50, 104, 52},   // both scales capped at 1.04
      {460, 230, 230, 115},
      {40, 40, 50, 50},     // 41.6 grows to the least side
      {1000, 10, 230, 50},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.w * 10000 + c.h);
    const std::string ruta = Foto(c.w, c.h, "foto.bmp");
    plat::Rect r;
    bool abierta = false;
    script->on_dialog(173).run([&](Hwnd h) {
      r = Rect_Ventana(h);
      abierta = Foto_Abierta();
      ws->send(h, plat::kWmLButtonDown, 0, 0);  // a tap closes it
    });
    Dialogo_Foto(ruta.c_str());
    EXPECT_TRUE(abierta);
    EXPECT_FALSE(Foto_Abierta());
    EXPECT_EQ(r.right - r.left, c.ancho);
    EXPECT_EQ(r.bottom - r.top, c.alto);
    EXPECT_EQ(r.left, (240 - c.ancho) / 2);
    EXPECT_EQ(r.top, (320 - c.alto) / 2);
  }
}

TEST(TamanyoFoto, SidesOfZeroAreUnreadable) {
  struct Caso {
    int32_t w, h;
    bool valida;
    int32_t ancho, alto;
  } casos[] = {
      {100, 50, true, 104, 52}, {100, -50, true, 104, 52},  // a top-down bitmap
      {0, 8, false, 230, 230},  {8, 0, false, 230, 230},    {-3, 8, false, 230, 230},
  };
  for (const Caso& c : casos) {
    int32_t ancho = -1, alto = -1;
    EXPECT_EQ(Tamanyo_Foto(c.w, c.h, ancho, alto), c.valida) << c.w << "x" << c.h;
    EXPECT_EQ(ancho, c.ancho);
    EXPECT_EQ(alto, c.alto);
  }
}

TEST_F(DialogosPintados, PictureCalledWhileOpenReplacesItAndReturns) {
  const std::string grande = Foto(460, 230, "grande.bmp"), pequenya = Foto(40, 40, "pequenya.bmp");
  plat::Rect antes, despues;
  int pintados = 0;
  script->on_dialog(173).run([&](Hwnd h) {
    antes = Rect_Ventana(h);
    Dialogo_Foto(pequenya.c_str());  // returns at once: the open viewer loads it
    ws->pump_until_idle();
    despues = Rect_Ventana(h);
    // The picture's green and red columns fill the client area.
    plat::DeviceContext* dc = ws->get_dc(0);
    for (int x = despues.left; x < despues.right; ++x) {
      const plat::ColorRef c = plat::gdi().get_pixel(dc, x, despues.bottom - 2);
      pintados += c == En565(0x0000FF) || c == En565(0x00FF00);
    }
    ws->release_dc(0, dc);
    Cierra(h);
  });
  Dialogo_Foto(grande.c_str());
  EXPECT_EQ(antes.right - antes.left, 230);
  EXPECT_EQ(antes.bottom - antes.top, 115);
  EXPECT_EQ(despues.right - despues.left, 50);
  EXPECT_EQ(despues.bottom - despues.top, 50);
  EXPECT_EQ(pintados, 30);  // 40 x 40 in a client of 50 x 30: scaled by 0.75
  EXPECT_EQ(script->opened().size(), 1u);
}

TEST_F(DialogosPintados, UnreadablePictureShowsItsErrorIn230By230) {
  // A missing file, a file that is no picture, and a bitmap of no columns.
  Escribe_Fichero(entorno.documentos.en("texto.bmp"), "not a picture at all");
  const std::string vacia = Foto(0, 8, "vacia.bmp");
  for (const std::string& ruta : {entorno.documentos.sistema("falta.bmp"), entorno.documentos.sistema("texto.bmp"), vacia}) {
    SCOPED_TRACE(ruta);
    plat::Rect r;
    int tinta = 0;
    script->on_dialog(173).run([&](Hwnd h) {
      ws->pump_until_idle();
      r = Rect_Ventana(h);
      for (int y = r.top + 20; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          plat::DeviceContext* dc = ws->get_dc(0);
          tinta += plat::gdi().get_pixel(dc, x, y) == 0;
          ws->release_dc(0, dc);
        }
      Cierra(h);
    });
    Dialogo_Foto(ruta.c_str());
    EXPECT_EQ(r.right - r.left, kLadoFoto);
    EXPECT_EQ(r.bottom - r.top, kLadoFoto);
    EXPECT_GT(tinta, 20);  // the error text, in black
  }
}

// A fix whose satellite texts list two satellites.
TDatosGPSActual Fix_Satelites() {
  TDatosGPSActual fix;
  fix.Sentencias_Satelites = "$GPGSV,1,1,02,01,40,083,46,02,17,308,30*75\r\n";
  fix.Posicion_Valida = 1;
  fix.Estado_Enlace = 1;
  return fix;
}

TEST_F(DialogosPintados, SatellitesWithoutCellRefreshEvery800Ms) {
  doc.Flota.Pon_Dato_Actual(Fix_Satelites());
  Estado_Satelites.Satelites.Anyade(new TInfoSatelite());
  int al_abrir = -1, a_799 = -1, a_800 = -1;
  script->on_dialog(131).run([&](Hwnd h) {
    al_abrir = Estado_Satelites.Satelites.Numero();  // emptied at the opening
    const uint32_t inicio = reloj.tick_ms();
    while (reloj.tick_ms() - inicio < 799) {
      reloj.advance_ms(1);
      ws->pump_until_idle();
    }
    a_799 = Estado_Satelites.Satelites.Numero();
    reloj.advance_ms(1);
    ws->pump_until_idle();
    a_800 = Estado_Satelites.Satelites.Numero();
    Cierra(h);
  });
  Dialogo_Satelites(&doc, nullptr);
  EXPECT_EQ(al_abrir, 0);
  EXPECT_EQ(a_799, 0);
  EXPECT_EQ(a_800, 2);
}

TEST_F(DialogosPintados, SatellitesWithCellChangeOnlyOnMessageOrButton) {
  doc.Flota.Pon_Dato_Actual(Fix_Satelites());
  Hwnd celda = 12345, abierta = 0;
  int tras_espera = -1, tras_mensaje = -1, tras_boton = -1;
  script->on_dialog(131).run([&](Hwnd h) {
    abierta = celda;
    reloj.advance_ms(5000);
    ws->pump_until_idle();
    tras_espera = Estado_Satelites.Satelites.Numero();
    {
      // The sender's text is gone before the message is handled.
      auto texto = std::make_unique<DString>("$GPGSV,1,1,01,07,40,083,46*75\r\n");
      ASSERT_TRUE(Envia_Texto_Satelites(h, *texto, false, true));
    }
    ws->pump_until_idle();
    tras_mensaje = Estado_Satelites.Satelites.Numero();
    ws->send(h, plat::kWmCommand, 1012, 0);
    tras_boton = Estado_Satelites.Satelites.Numero();
    Cierra(h);
  });
  Dialogo_Satelites(&doc, &celda);
  EXPECT_NE(abierta, 0u);
  EXPECT_NE(abierta, 12345u);
  EXPECT_EQ(celda, 0u);
  EXPECT_EQ(tras_espera, 0);
  EXPECT_EQ(tras_mensaje, 1);
  EXPECT_EQ(tras_boton, 2);
  ASSERT_GE(Estado_Satelites.Satelites.Numero(), 1);
  EXPECT_EQ(Estado_Satelites.Satelites[0].PRN, 1);
}

TEST_F(DialogosPintados, SatelliteInfoButtonShowsField49) {
  Hwnd celda = 0;
  std::u16string texto = u"<none>";
  script->on_dialog(131).click(1013).run([&](Hwnd h) { Cierra(h); });
  script->on_dialog(167).run([&](Hwnd h) {
    texto = plat::window_system()->text(h);
    plat::end_dialog(h, plat::kIdOk);
  });
  Dialogo_Satelites(&doc, &celda);
  EXPECT_EQ(texto, u"");  // the box has no caption
  EXPECT_EQ(script->unused(), 0u);
}

// The satellite status the transfer window's satellites button opens: this
// dialog with the window's cell, under its caption, taking the texts the
// window hands it.
TEST_F(DialogosPintados, TransferWindowsSatelliteStatusIsThisDialogWithACell) {
  const TSatelitesTransferencia antes = Pon_Satelites_Transferencia(TSatelitesTransferencia());
  Instala_Satelites_Transferencia(&doc);
  const TSatelitesTransferencia satelites = Pon_Satelites_Transferencia(antes);
  ASSERT_TRUE(satelites.Abre && satelites.Envia);
  Hwnd celda = 0, abierta = 0;
  std::u16string titulo;
  int tras_texto = -1;
  script->on_dialog(131).run([&](Hwnd h) {
    abierta = celda;
    titulo = ws->text(h);
    satelites.Envia(h, DString("$GPGSV,1,1,01,07,40,083,46*75\r\n"), 2);
    ws->pump_until_idle();
    tras_texto = Estado_Satelites.Satelites.Numero();
    Cierra(h);
  });
  satelites.Abre(&celda);
  EXPECT_NE(abierta, 0u);
  EXPECT_EQ(celda, 0u);
  // The program's caption ("GPS status" in the English texts).
  EXPECT_EQ(titulo, std::u16string(TCadenaW(Idioma_Movingmap.Texto(46).Cadena()).Cadena()));
  EXPECT_EQ(tras_texto, 1);
}

class MenuDialogo : public DialogosPintados {
 protected:
  void SetUp() override {
    DialogosPintados::SetUp();
    Menu_Tactil().Pagina = 0;
    // The global list keeps the path of its first load: this test's folder.
    Comandas_MenuPPC2.Fichero = "MenuPPC2.lgp";
    TVectorComandas lista;
    auto* sub = new TVectorComandas();
    sub->Anyade_Comando(103);
    sub->Anyade_Comando(113);
    lista.Anyade_Submenu("one", sub);
    ASSERT_TRUE(lista.Guarda(entorno.programa.en("MenuPPC2.lgp").c_str()));
  }
  // Key down and up as the dialog gets them.
  void Tecla(Hwnd h, int tecla) {
    ws->send(h, plat::kWmKeyDown, static_cast<uintptr_t>(tecla), 0);
    ws->send(h, plat::kWmKeyUp, static_cast<uintptr_t>(tecla), 0);
  }
  static constexpr int kTeclaMenu = 0xC1;
};

TEST_F(MenuDialogo, MissingCommandFileEndsWithMinusOne) {
  std::filesystem::remove(entorno.programa.en("MenuPPC2.lgp"));
  script->on_dialog(163).run([&](Hwnd h) { EXPECT_TRUE(plat::dialog_ended(h)); });
  EXPECT_EQ(Dialogo_Menu_Tactil(nullptr, &doc, kTeclaMenu), -1);
}

TEST_F(MenuDialogo, EndingsByKeyStylusAndOk) {
  struct Caso {
    const char* nombre;
    std::function<void(Hwnd)> pasos;
    int comando;
  } casos[] = {
      {"the opening key's release", [this](Hwnd h) {
         Tecla(h, 40);  // selects button 0, chooses nothing
         ws->send(h, plat::kWmKeyUp, kTeclaMenu, 0);
       }, -1},
      {"a tap on a button", [this](Hwnd h) {
         ws->send(h, plat::kWmLButtonDown, 0, plat::point_lparam(130, 20 + 60));
         ws->send(h, plat::kWmLButtonUp, 0, plat::point_lparam(131, 20 + 61));
       }, 113},
      {"Down, Right and OK", [this](Hwnd h) {
         Tecla(h, 40);
         Tecla(h, 13);  // Enter's release is left to OK
         ws->send(h, plat::kWmCommand, plat::kIdOk, 0);
       }, 103},
      {"Cancel", [this](Hwnd h) {
         Tecla(h, 40);
         ws->send(h, plat::kWmCommand, plat::kIdCancel, 0);
       }, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    script->on_dialog(163).run([&](Hwnd h) { c.pasos(h); });
    EXPECT_EQ(Dialogo_Menu_Tactil(nullptr, &doc, kTeclaMenu), c.comando);
  }
  EXPECT_EQ(script->unscripted().size(), 0u);
}

TEST_F(MenuDialogo, FillsTheScreenAndPaintsBelowTheCaption) {
  plat::Rect r;
  script->on_dialog(163).run([&](Hwnd h) {
    ws->pump_until_idle();
    r = Rect_Ventana(h);
    EXPECT_EQ(Menu_Tactil().Area.top, plat::kCaptionHeight);
    EXPECT_EQ(Menu_Tactil().Numero_Botones, 2);
    // OK without a key down in the menu chooses nothing and keeps it open.
    Cierra(h);
    EXPECT_FALSE(plat::dialog_ended(h));
    ws->send(h, plat::kWmCommand, plat::kIdCancel, 0);
  });
  Dialogo_Menu_Tactil(nullptr, &doc, kTeclaMenu);
  EXPECT_EQ(r.right - r.left, 240);
  EXPECT_EQ(r.bottom - r.top, 320);
}

// A track of ten points climbing from 100 m, one a second.
TVolGPS* Track_Perfil(TDatos_LurmaGPS& doc, const std::string& ruta) {
  TVolGPS* t = doc.Busca_o_Crea_Track(DString(ruta.c_str()));
  for (int i = 0; i < 10; ++i) {
    auto* p = new TPuntVol;
    p->Posicion = Punto_En(10.0 * i, 0, static_cast<float>(100 + 10 * i));
    p->Hora = Fix_En(0, 0, i).Tiempo;
    t->Anyade_Punto(p, 0, 1);
  }
  return t;
}

// The graph draws on the dialog's light face: below the caption most of
// the client is light, and the axes, labels and curve put other colours on
// it (a client left black shows nothing).
TEST_F(DialogosPintados, TrackGraphDrawsOnALightFace) {
  TVolGPS* t = Track_Perfil(doc, entorno.documentos.sistema("perfil.trk"));
  int claros = 0, otros = 0, negros = 0;
  script->on_dialog(130).run([&](Hwnd h) {
    ws->pump_until_idle();
    const plat::Rect r = Rect_Ventana(h);
    plat::DeviceContext* dc = ws->get_dc(0);
    for (int y = r.top + 30; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
        const int rojo = c & 0xFF, verde = (c >> 8) & 0xFF, azul = (c >> 16) & 0xFF;
        if (rojo > 200 && verde > 200 && azul > 200) ++claros;
        else if (c == 0) ++negros;
        else ++otros;
      }
    ws->release_dc(0, dc);
    Cierra(h);
  });
  Dialogo_Grafica_Track(t, nullptr);
  EXPECT_GT(claros, 10 * (negros + otros)) << claros << " light, " << negros << " black, " << otros << " other";
  EXPECT_GT(negros + otros, 200) << "no axes, labels or curve";
}

TEST_F(DialogosPintados, TrackGraphAxisFromTheHoldMenu) {
  TVolGPS* t = Track_Perfil(doc, entorno.documentos.sistema("perfil.trk"));
  struct Caso {
    int32_t comando;
    const char* valor;
  } casos[] = {{2102, "0"}, {2101, "1"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comando);
    std::u16string titulo;
    script->on_dialog(130).run([&](Hwnd h) {
      titulo = ws->text(h);
      ws->set_idle_hook([&] { reloj.advance_ms(50); });
      const plat::Point p = ws->client_to_screen(h, plat::Point{100, 100});
      ws->inject_mouse(plat::WindowSystem::MouseAction::down, p.x, p.y);
      ws->pump_until_idle();
      ws->set_idle_hook(nullptr);
      ws->inject_mouse(plat::WindowSystem::MouseAction::up, p.x, p.y);
      ws->pump_until_idle();
      Cierra(h);
    });
    script->on_popup().choose(c.comando);
    Dialogo_Grafica_Track(t, nullptr);
    EXPECT_EQ(entorno.registro("Graficas", "ParamX_Graficas"), c.valor);
    EXPECT_EQ(titulo.find(u'&'), std::u16string::npos);
  }
  EXPECT_EQ(script->unused(), 0u);
}

}  // namespace
