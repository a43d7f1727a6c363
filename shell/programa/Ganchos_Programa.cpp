#include "shell/programa/Ganchos_Programa.h"

#include "app/documento/Arranque_Documento.h"
#include "app/documento/Ganchos_Shell.h"
#include "app/documento/Procesos_Lentos.h"
#include "app/documento/Servicios_Documento.h"
#include "app/documento/Servicios_Shell.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/movil/Servicios_Navegacion.h"
#include "app/movil/TControlFlota.h"
#include "app/movil/TLectorTiempoReal.h"
#include "app/visor/Catalogo_Comandos.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/core/Registro.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Catalogo_Campos.h"
#include "elements/TBibliotecaSimbolos.h"
#include "geodesy/Importa_Proyeccion.h"
#include "gps/tracking/TThreadEnvioPuntosMLP.h"
#include "graphics/IDC_VidavaVOR.h"
#include "graphics/Texto_IG.h"
#include "maps/raster/motor/TVisorPlugInRasters.h"
#include "platform/dialogs/ui.h"
#include "platform/sound/sound.h"
#include "platform/windows/draw.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/Dialogo_Color.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/Dialogo_Ficheros_Elemento.h"
#include "shell/paneles/Celdas_Seguimiento.h"
#include "shell/pocket/TForm_Listas.h"
#include "shell/pocket/TVentanaPrincipal.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "shell/pocket/Visor_Fotos.h"

int Version_Programa() { return TVisor_LurmaGPSPocket::VERSION_PROGRAMA; }

void Instala_Ganchos_Programa() {
  Instala_Fuentes_Plataforma();
  Instala_Reconoce_Nombre();
  Instala_Catalogo_Campos();
  Instala_Biblioteca_Simbolos();
  Instala_Lector_Imagenes_Raster();
  // File kinds, routes, GPX, plug-in waypoints, vector maps, the DEM list,
  // device texts, the real-time reader and the sound player.
  Instala_Piezas_Documento();
  Instala_Catalogo_Comandos();
  Pon_Funcion_Version_Programa(&Version_Programa);
  Instala_Procesos_Lentos();
  // The question channel, load and save dialogs, file dialog, recent files
  // and the text prompt.
  Instala_Servicios_Shell();
  Pon_Abre_Fichero_Asociado(&Abre_Fichero_Asociado_Aplicacion);
  Instala_Dialogo_Color();
  Instala_Enviador_MLP();
  Instala_Celdas_Seguimiento();
  // The sound output's fall-back to silence goes into the program's log.
  plat::set_sound_notice_hook([](const std::string& texto) { Registra_Global(texto.c_str()); });
}

void Instala_Ganchos_Ventanas(TVentanaPrincipal& ventana) {
  if (!ventana.Aplicacion) return;
  Instala_Visor_Fotos(*ventana.Aplicacion);
  Instala_Formularios_Lista(*ventana.Aplicacion);
}

void Quita_Ganchos_Ventanas() {}

namespace {

// Whether an exchange-style hook holds something: it is read by putting a
// null in its place and putting it back.
template <typename T, typename F>
bool Instalado(F pon) {
  T actual = pon(T{});
  pon(actual);
  return static_cast<bool>(actual);
}

}  // namespace

std::vector<std::string> Ganchos_Sin_Instalar() {
  std::vector<std::string> faltan;
  auto mira = [&faltan](bool instalado, const char* nombre) {
    if (!instalado) faltan.emplace_back(nombre);
  };
  mira(&plat::ui() != &plat::headless_ui(), "plat::set_ui");
  {
    plat::Gdi* g = plat::set_gdi(nullptr);
    plat::Gdi* propia = plat::set_gdi(g);
    mira(g != propia, "plat::set_gdi");
  }
  mira(plat::window_system() != nullptr, "plat::set_window_system");
  mira(Instalado<TServiciosVista*>(Pon_Servicios_Vista), "Pon_Servicios_Vista");
  mira(Instalado<TServiciosDocumento*>(Pon_Servicios_Documento), "Pon_Servicios_Documento");
  mira(Instalado<TReproductorSonidos*>(Pon_Reproductor_Sonidos), "Pon_Reproductor_Sonidos");
  mira(Instalado<TCreaLector>(Pon_Creador_Lector), "Pon_Creador_Lector");
  mira(Instalado<TCreaRuta>(Pon_Creador_Rutas), "Pon_Creador_Rutas");
  mira(Instalado<TTrackARuta>(Pon_Conversor_Track_Ruta), "Pon_Conversor_Track_Ruta");
  mira(Instalado<TTextoDispositivo>(Pon_Textos_Dispositivo), "Pon_Textos_Dispositivo");
  mira(Instalado<TEjecutorLento>(Pon_Ejecutor_Proceso_Lento), "Pon_Ejecutor_Proceso_Lento");
  mira(Instalado<TDialogoLento>(Pon_Dialogo_Proceso_Lento), "Pon_Dialogo_Proceso_Lento");
  mira(Instalado<TGuardaCarpetaTipo>(Pon_Guarda_Carpeta_Tipo), "Pon_Guarda_Carpeta_Tipo");
  mira(Instalado<TAbreFicheroAsociado>(Pon_Abre_Fichero_Asociado), "Pon_Abre_Fichero_Asociado");
  mira(Instalado<TElectorColor>(Pon_Elector_Color), "Pon_Elector_Color");
  mira(Instalado<plat::SoundNoticeHook>(plat::set_sound_notice_hook), "plat::set_sound_notice_hook");
  {
    const TPintorEstado p = Pon_Pintor_Estado(TPintorEstado());
    Pon_Pintor_Estado(p);
    mira(p.Pinta_Estado_GPS && p.Pinta_Texto_Estado, "Pon_Pintor_Estado");
  }
  {
    const TGanchosShell g = Pon_Ganchos_Shell(TGanchosShell());
    Pon_Ganchos_Shell(g);
    mira(g.Pregunta && g.Carga_Elemento && g.Guarda_Elemento && g.Dialogo_Fichero && g.Anyade_Reciente &&
             g.Pide_Texto,
         "Pon_Ganchos_Shell");
  }
  return faltan;
}

std::vector<std::string> Ganchos_Ventanas_Sin_Instalar(const TVentanaPrincipal& ventana) {
  std::vector<std::string> faltan;
  auto mira = [&faltan](bool instalado, const char* nombre) {
    if (!instalado) faltan.emplace_back(nombre);
  };
  mira(static_cast<bool>(ventana.Acerca_De), "Acerca_De");
  if (!ventana.Aplicacion) {
    faltan.emplace_back("the application object");
    return faltan;
  }
  const TVisor_LurmaGPSPocket& aplicacion = *ventana.Aplicacion;
  const TGanchosPocket& g = aplicacion.Ganchos;
  mira(static_cast<bool>(g.Muestra_Foto), "Muestra_Foto");
  mira(static_cast<bool>(g.Existe_Miniatura), "Existe_Miniatura");
  mira(static_cast<bool>(g.Mueve_Miniatura), "Mueve_Miniatura");
  mira(static_cast<bool>(g.Area_Miniatura), "Area_Miniatura");
  const TVisor_LurmaGPSPocket::TGanchosComandos& c = aplicacion.Ganchos_Comandos;
  mira(static_cast<bool>(c.Abre_Miniatura), "Abre_Miniatura");
  mira(static_cast<bool>(c.Cierra_Miniatura), "Cierra_Miniatura");
  mira(static_cast<bool>(c.Elige_Campos), "Elige_Campos");
  mira(static_cast<bool>(c.Dialogo_Satelites), "Dialogo_Satelites");
  mira(static_cast<bool>(c.Abre_Lista), "Abre_Lista");
  mira(static_cast<bool>(c.Elige_Baliza), "Elige_Baliza");
  mira(static_cast<bool>(c.Elige_Ruta), "Elige_Ruta");
  mira(static_cast<bool>(c.Elige_Inicio), "Elige_Inicio");
  mira(static_cast<bool>(c.Elige_Mapa_Indice), "Elige_Mapa_Indice");
  return faltan;
}
