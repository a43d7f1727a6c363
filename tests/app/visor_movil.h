// What the moving-map, closing and element-command tests of the controller
// share: a 240 x 320 memory view on UTM zone 31T that counts its repaints,
// a controller that records its hooks, scripted questions (the document's
// message hook and the shell's save dialogs), a recording sound output and
// the moving-object environment (fake clock, recording folder).
#pragma once
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "app/documento/Ganchos_Shell.h"
#include "app/documento/Servicios_Documento.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/movil/TThreadPitidos.h"
#include "app/movil/TThreadTiempoReal.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TBalizas.h"
#include "elements/TFitxCont.h"
#include "graphics/vista_memoria.h"
#include "lector_prueba.h"
#include "maps/raster/catalogo/mapas_prueba.h"
#include "movil_prueba.h"
#include "platform/sound/sound.h"
#include "platform/system/shell_services.h"

class VistaContada : public VistaMemoria {
 public:
  VistaContada() : VistaMemoria(240, 320, kZonaPrueba) {}
  void Repinta(const TPeticionRepintado*) override { ++repintados; }
  int repintados = 0;
};

class VisorMovil : public TVisor_LurmaGPS_Comun {
 public:
  explicit VisorMovil(IDC_LurmaGPS* vista) : TVisor_LurmaGPS_Comun(vista) {}
  bool Cierra_Elemento(TElementoGPS* e) override {
    cerrados.push_back(e);
    return true;
  }
  void Refresca_Ventana() override {
    ++refrescos;
    if (reentra && !reentrado) {
      reentrado = true;
      MsgTiempoReal(99, 0);
    }
  }
  void Pinta_Vista(IDC*) override {}
  void GPS_Desconectado() override { ++desconexiones; }
  void Muestra_Aviso(TElementoGPS* e, const char* texto, uint32_t, uint32_t) override {
    avisos.emplace_back(texto);
    avisados.push_back(e);
  }
  void Borra_Aviso() override { ++borrados; }
  void Reanuda_Moving_Map() override { ++reanudados; }
  void Inicia_Moving_Map() override { ++iniciados; }
  bool En_Primer_Plano() override { return primer_plano; }
  std::vector<TElementoGPS*> cerrados, avisados;
  std::vector<std::string> avisos;
  int refrescos = 0, desconexiones = 0, borrados = 0, reanudados = 0, iniciados = 0;
  bool primer_plano = true, reentra = false, reentrado = false;
};

// The questions: the document's message boxes answer from a script (then
// the default answer), the shell's save question answers from its own
// script (true: go on; false: cancelled), the saves are recorded.
struct Guion {
  std::deque<int> mensajes;
  int mensaje_defecto = plat::kIdYes;
  std::vector<std::string> textos;
  std::deque<bool> preguntas;
  std::vector<TElementoGPS*> preguntados, guardados_en, guardados_como;
  std::vector<std::string> rutas_guardadas;
  bool guarda_bien = true;
};
inline Guion& G() {
  static Guion g;
  return g;
}

inline int Mensaje_Guion(uint32_t, const char* texto, const char*, uint32_t, uint32_t) {
  G().textos.emplace_back(texto);
  if (G().mensajes.empty()) return G().mensaje_defecto;
  const int r = G().mensajes.front();
  G().mensajes.pop_front();
  return r;
}

class PreguntasGuion : public TServiciosDocumento {
 public:
  bool Pregunta_Guardar_Elemento(TElementoGPS* e, int) override {
    G().preguntados.push_back(e);
    if (G().preguntas.empty()) return true;
    const bool r = G().preguntas.front();
    G().preguntas.pop_front();
    return r;
  }
};

inline TGanchosShell Ganchos_Guion() {
  TGanchosShell g;
  // Loads read the file here, on this thread.
  g.Carga_Con_Progreso = [](void*, TElementoGPS* e, const DString& ruta, DString& error, int64_t, bool, uint32_t) {
    return e->Lee(ruta, error, nullptr) != 0;
  };
  g.Guarda_Elemento_En = [](void*, const DString& ruta, TElementoGPS* e) {
    G().guardados_en.push_back(e);
    G().rutas_guardadas.emplace_back(ruta.Cadena());
    return G().guarda_bien;
  };
  g.Guarda_Elemento_Como = [](void*, TElementoGPS* e, int) {
    G().guardados_como.push_back(e);
    return G().guarda_bien;
  };
  return g;
}

class EntornoVisor : public EntornoMovil {
 protected:
  void SetUp() override {
    EntornoMovil::SetUp();
    G() = Guion();
    anteriores_ = Pon_Ganchos_Shell(Ganchos_Guion());
    Pon_Servicios_Documento(&preguntas_);
    doc.Gancho_Mensaje = Mensaje_Guion;
    visor = std::make_unique<VisorMovil>(&vista);
    visor->Datos = &doc;
    vista.Centra(vista.Punto_UTM(500000, 4980000), 0.5);  // 2 m a pixel
    Estado_Bateria_Global = TEstadoBateria();
    LectorGuion::Reinicia();
    anterior_lector_ = Pon_Creador_Lector(LectorGuion::Crea);
  }
  void TearDown() override {
    doc.Flota.Para_Tiempo_Real(-1);
    Pon_Creador_Lector(anterior_lector_);
    Pon_Lector_Potencia(nullptr);
    visor.reset();
    Pon_Ganchos_Shell(anteriores_);
    Pon_Servicios_Documento(nullptr);
    EntornoMovil::TearDown();
  }

 public:
  // A map of the 20 km square around the view's centre (no picture).
  TMapa* Mapa(const char* ruta = "a.imp") {
    TMapa* m = Mapa_UTM(ruta, 490000, 4990000, 20000, 10, TColorIG(0u), false);
    EXPECT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(m));
    return m;
  }
  // A fix at an easting and northing of the zone, `segundos` after the start.
  TDatosGPSActual Fix_UTM(double este, double norte, double segundos, float velocidad = -1, float rumbo = -1) {
    TDatosGPSActual f = Fix_En(0, 0, segundos, 100, "GPGGA,", velocidad);
    f.Posicion = vista.Punto_UTM(este, norte);
    f.Posicion.altitud = 100;
    f.Rumbo = rumbo;
    return f;
  }
  // The fix handed to the own object as a reader hands it, then 5202 kind 4.
  int Posicion(const TDatosGPSActual& f) {
    doc.Flota.Pon_Dato_Actual(f);
    doc.Flota.Nuevo_Punto_Canal(0, f);
    return visor->MsgTiempoReal(4, 0);
  }
  // The map position under the view's pixel.
  TPuntoCoord Bajo(const TPuntoIG& p) {
    TPuntoCoord c;
    EXPECT_TRUE(vista.Pixel_a_Coord(p, c));
    return c;
  }
  TPuntoIG Pixel(const TPuntoCoord& c) {
    TPuntoIG p;
    EXPECT_TRUE(vista.Coord_a_Pixel(c, p));
    return p;
  }
  // A generated map file: an IMP over a 24-bit BMP of 200 x 200 pixels at
  // 100 m a pixel, covering the 20 km square around the view's centre.
  std::string Mapa_En_Disco(const std::string& nombre) {
    const int n = 200;
    std::string bmp(54 + n * n * 3, '\0');
    auto pon = [&](size_t i, uint32_t v, int bytes) {
      for (int k = 0; k < bytes; ++k) bmp[i + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    pon(2, static_cast<uint32_t>(bmp.size()), 4);
    pon(10, 54, 4);
    pon(14, 40, 4);
    pon(18, n, 4);
    pon(22, n, 4);
    pon(26, 1, 2);
    pon(28, 24, 2);
    pon(34, n * n * 3, 4);
    for (size_t i = 54; i < bmp.size(); ++i) bmp[i] = static_cast<char>(0x80);
    std::ofstream(entorno.documentos.en(nombre + ".bmp"), std::ios::binary) << bmp;
    std::ofstream(entorno.documentos.en(nombre + ".imp"))
        << "LurmaGPS MAP File\n<Header>\nProjection=0,UTM,31,N,\nCoordinates=0\nDatum=WGS 84\n</Header>\n"
        << "<Map>\nBitmap=" << nombre << ".bmp\nBitmapWidth=200\nBitmapHeight=200\n</Map>\n<Calibration>\n"
        << "P0=0,0,31N,490000,4990000\nP1=200,0,31N,510000,4990000\nP2=200,200,31N,510000,4970000\n"
        << "P3=0,200,31N,490000,4970000\n</Calibration>\n";
    return entorno.documentos.sistema(nombre + ".imp");
  }
  // The sounds played once the player has had up to 2 s for them.
  std::vector<std::string> Sonidos(size_t esperados) {
    for (int i = 0; i < 200 && sonido.played().size() < esperados; ++i) plat::sleep_ms(10);
    plat::sleep_ms(20);
    return sonido.played();
  }

  VistaContada vista;
  std::unique_ptr<VisorMovil> visor;
  plat::RecordingSoundOutput sonido;
  plat::ScopedSoundOutput sonido_activo{sonido};
  NotificadorPrueba notificador;

 private:
  TGanchosShell anteriores_;
  PreguntasGuion preguntas_;
  TCreaLector anterior_lector_ = nullptr;
};
