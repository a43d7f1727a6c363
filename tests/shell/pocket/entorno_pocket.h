// What the application-object tests share: the moving-object environment
// (settings in memory, fake clock, a data document), a headless screen with
// the shell's bindings, a main window and a map view window that records
// what they receive, and the application object linked with both.
//
// The map view window paints through Pinta_Vista into an off-screen picture
// of the view that goes onto the paint's context, runs
// Tick_Simulacion on timer 1 and repaints on 6102. The document's message
// boxes answer from `respuestas` (then `respuesta_defecto`) and are recorded
// while no dialog window is current; with Ventana_Dialogo_Actual set they
// go to the headless screen, where a ui::Script answers them. The fleet's
// readers are the real ones; their notices (5202) reach the main window,
// which hands them to MsgTiempoReal.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/documento/Ganchos_Shell.h"
#include "app/movil/TThreadTiempoReal.h"
#include "app/movil_prueba.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "gps/TEventoGPS.h"
#include "gps/TListaProtocolos.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"
#include "maps/raster/catalogo/mapas_prueba.h"
#include "platform/dialogs/ui.h"
#include "platform/sound/sound.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/pocket/Recursos_Pocket.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "tracks/TVolGPS.h"

// What one of the two windows received.
struct MensajePocket {
  plat::Hwnd ventana;
  uint32_t numero;
  uintptr_t w;
  intptr_t l;
};

// A document message box as the hook saw it.
struct CajaMensaje {
  std::string texto, titulo;
  uint32_t estilo;
};

// NMEA without the login step: a moving map on the simulated port starts
// at once.
class NMEASinLogin : public TProtocoloNMEA {
 public:
  NMEASinLogin() { Nombre = "NMEASinLogin"; }
  bool Requiere_Login() override { return false; }
  static TProtocolo* Crea() { return new NMEASinLogin(); }
};

class EntornoPocket : public EntornoMovil {
 protected:
  // The screen of the fixture; a derived fixture may give another one.
  virtual plat::ScreenSettings Pantalla() const { return plat::ScreenSettings{240, 320, 96}; }

  void SetUp() override {
    EntornoMovil::SetUp();
    actual_ = this;
    Registra_Recursos_Pocket();
    // Loads read their file at once, on this thread.
    TGanchosShell ganchos;
    ganchos.Carga_Con_Progreso = [](void*, TElementoGPS* e, const DString& ruta, DString& error, int64_t, bool,
                                    uint32_t) { return e->Lee(ruta, error, nullptr) != 0; };
    ganchos.Carga_Elemento = [](void*, TElementoGPS* e, const DString& ruta, int64_t, bool, uint32_t) {
      DString error;
      return e->Lee(ruta, error, nullptr) != 0;
    };
    ganchos_anteriores_ = Pon_Ganchos_Shell(ganchos);
    config.Puertos.Carga_Puertos();
    presenter = std::make_unique<plat::HeadlessPresenter>(Pantalla());
    ws = std::make_unique<plat::WindowSystem>(*presenter);
    anterior_ws_ = plat::set_window_system(ws.get());
    enlace = std::make_unique<TEnlaceVentanas>(*ws);
    ws->set_step_budget(100000);
    const plat::ScreenSettings s = Pantalla();
    ws->register_class("principal_prueba", [this](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
      return Proc_Principal(h, m, w, l);
    });
    ws->register_class("vista_prueba", [this](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
      return Proc_Vista(h, m, w, l);
    });
    plat::CreateWindowArgs a;
    a.class_name = "principal_prueba";
    a.style = plat::kWsVisible;
    a.width = s.width;
    a.height = s.height;
    principal = ws->create_window(a);
    a.class_name = "vista_prueba";
    a.style = plat::kWsVisible | plat::kWsChild;
    a.parent = principal;
    ventana_vista = ws->create_window(a);

    // The real readers, whose notices reach the main window.
    Instala_Lector_Tiempo_Real();
    Lista_Protocolos.Crea_Lista_Protocolos();
    doc.Pon_Ventanas(principal, 0, ws->queue());
    doc.Gancho_Mensaje = Mensaje_Hook;
    visor = std::make_unique<TVisor_LurmaGPSPocket>();
    visor->Asigna_Datos(&doc);
    visor->Asigna_Ventana(ventana_vista);
    // UTM zone 31T, north up, 2 m a pixel around (500000, 4980000).
    IDC_VidavaVOR& v = visor->Vista;
    v.matriz_base[1][1] = -1;
    TProyeccion utm;
    utm.Crea_Proyeccion(0);
    utm.Asigna_Zona(kZonaPrueba);
    v.Asigna_Proyeccion(utm);
    v.Multiplicador = s.dpi / 96 > 0 ? s.dpi / 96 : 1;
    Centra(500000, 4980000, 0.5);
    ws->pump_until_idle();
    recibidos.clear();
  }

  void TearDown() override {
    doc.Flota.Para_Tiempo_Real(-1);
    Pon_Creador_Lector(nullptr);
    if (visor) visor->Para_Timer();
    visor.reset();
    doc.Aplicacion = &doc.aplicacion;
    if (ws) ws->destroy_window(principal);
    enlace.reset();
    plat::set_window_system(anterior_ws_);
    ws.reset();
    presenter.reset();
    Ventana_Dialogo_Actual = 0;
    Pon_Ganchos_Shell(ganchos_anteriores_);
    actual_ = nullptr;
    EntornoMovil::TearDown();
  }

 public:
  // Centres the view on an easting and northing at a scale in pixels per metre.
  void Centra(double este, double norte, double escala) {
    IDC_VidavaVOR& v = visor->Vista;
    v.Calcula_Transformacion();
    v.Centra_En_Coord(Punto_UTM(este, norte), escala);
    v.Centra_En_Coord(Punto_UTM(este, norte), escala);
  }
  TPuntoCoord Punto_UTM(double este, double norte) const {
    TPuntoCoord c;
    c.Asigna_UTM(TPuntoUTM(este, norte, kZonaPrueba, 0));
    return c;
  }
  // Port profile 0 on the simulated port, read with `protocolo`.
  void Puerto_Simulado(const char* protocolo = "NMEASinLogin") {
    if (!Lista_Protocolos.Existe_Protocolo("NMEASinLogin"))
      Lista_Protocolos.Anyade_Entrada(NMEASinLogin::Crea(), &NMEASinLogin::Crea);
    TConfigPuerto p(&config);
    p.Puerto = kPuertoSimulado;
    p.Nombre_Protocolo = protocolo;
    config.Puertos.Pon_Puerto_Unico(p);
  }
  // A track of the document: n points going north from an easting and
  // northing, `paso` metres and `dt` seconds apart from the test start.
  TVolGPS* Track(int n, double dt, double este = 500000, double norte = 4980000, double paso = 20) {
    auto* t = new TVolGPS(&doc.Vuelos);
    for (int i = 0; i < n; ++i) {
      auto* p = new TPuntVol;
      p->Posicion = Punto_UTM(este, norte + i * paso);
      p->Posicion.altitud = 100;
      p->Altitud_GPS = 100;
      TTempsUTC h = Inicio_UTC();
      h += i * dt;
      p->Hora = h;
      t->Anyade_Punto(p);
    }
    doc.Vuelos.Anyade(t);
    return t;
  }
  static TTempsUTC Inicio_UTC() {
    TTempsUTC t;
    t.anyo = kInicio.year;
    t.mes = kInicio.month;
    t.dia = kInicio.day;
    t.hora = kInicio.hour;
    return t;
  }
  // Paints the map view now (a full invalidation and the pump).
  void Pinta() {
    ws->invalidate(ventana_vista, nullptr);
    ws->pump_until_idle();
  }
  // A screen pixel of the headless screen (its 16-bit surface, read back).
  plat::ColorRef Pixel(int x, int y) {
    plat::DeviceContext* dc = ws->get_dc(0);
    const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
    ws->release_dc(0, dc);
    return c;
  }
  // A colour as the 16-bit screen gives it back.
  static plat::ColorRef En_Pantalla(uint32_t c) {
    const uint32_t r = (c & 0xFF) >> 3 << 3, g = ((c >> 8) & 0xFF) >> 2 << 2, b = ((c >> 16) & 0xFF) >> 3 << 3;
    return r | g << 8 | b << 16;
  }
  // How many pixels of the rectangle have the colour.
  int Cuenta(uint32_t color, int l, int t, int r, int b) {
    const plat::ColorRef c = En_Pantalla(color);
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += Pixel(x, y) == c;
    return n;
  }
  // The messages of one number that a window received.
  std::vector<MensajePocket> De(plat::Hwnd ventana, uint32_t numero) const {
    std::vector<MensajePocket> r;
    for (const MensajePocket& m : recibidos)
      if (m.ventana == ventana && m.numero == numero) r.push_back(m);
    return r;
  }
  // Moves the fake clock and its tick on, then dispatches what is due.
  void Avanza(uint32_t ms) {
    reloj.advance_ms(ms);
    ws->pump_until_idle();
  }

  std::unique_ptr<plat::HeadlessPresenter> presenter;
  std::unique_ptr<plat::WindowSystem> ws;
  std::unique_ptr<TEnlaceVentanas> enlace;
  plat::Hwnd principal = 0, ventana_vista = 0;
  std::unique_ptr<TVisor_LurmaGPSPocket> visor;
  std::vector<MensajePocket> recibidos;
  // Extra handling of a message number by either window (after recording).
  std::map<uint32_t, std::function<void(plat::Hwnd, uintptr_t, intptr_t)>> al_recibir;
  std::deque<int> respuestas;
  int respuesta_defecto = plat::kIdOk;
  std::vector<CajaMensaje> cajas;
  // Called inside each document message box (re-entry tests).
  std::function<void()> dentro_de_caja;
  plat::RecordingSoundOutput sonido;
  plat::ScopedSoundOutput sonido_activo{sonido};

 private:
  static int Mensaje_Hook(uint32_t, const char* texto, const char* titulo, uint32_t estilo, uint32_t) {
    EntornoPocket* e = actual_;
    if (!e) return plat::kIdOk;
    e->cajas.push_back({texto ? texto : "", titulo ? titulo : "", estilo});
    if (e->dentro_de_caja) {
      auto f = e->dentro_de_caja;
      f();
    }
    if (e->respuestas.empty()) return e->respuesta_defecto;
    const int r = e->respuestas.front();
    e->respuestas.pop_front();
    return r;
  }
  intptr_t Proc_Principal(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
    if (m == plat::kWmPaint) return 0;
    Recibe(h, m, w, l);
    if (m == kMensajeDatosGPS && visor) visor->MsgTiempoReal(static_cast<int>(w), l);
    return 0;
  }
  intptr_t Proc_Vista(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
    if (m == plat::kWmPaint) {
      plat::PaintInfo paint;
      plat::DeviceContext* dc = ws->begin_paint(h, paint);
      if (visor) {
        // Through an off-screen picture of the view, as the map view window
        // paints: its rasteriser blends the label box and the header fade.
        visor->Vista.Empieza_Pintado(dc);
        visor->Pinta_Vista(&visor->Vista);
        visor->Vista.Termina_Buffer_Propio();
      }
      ws->end_paint(h, paint);
      return 0;
    }
    Recibe(h, m, w, l);
    if (m == plat::kWmTimer && w == TIMER_SIMULACION && visor) visor->Tick_Simulacion();
    if (m == MSG_REFRESCA_VISTA) ws->invalidate(h, nullptr);
    return 0;
  }
  void Recibe(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
    recibidos.push_back({h, m, w, l});
    if (auto it = al_recibir.find(m); it != al_recibir.end()) it->second(h, w, l);
  }

  static inline EntornoPocket* actual_ = nullptr;
  plat::WindowSystem* anterior_ws_ = nullptr;
  TGanchosShell ganchos_anteriores_;
};
