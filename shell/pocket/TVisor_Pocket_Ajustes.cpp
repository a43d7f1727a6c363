// Commands that change settings and the view through small dialogs: the
// overview window, the rotation, the rings, the countdown values of the
// followed moving object, the options sheet and the offset of a map.
#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TCursorEspera.h"
#include "base/utiles/TEnumUnidades.h"
#include "maps/raster/mapa/TMapa.h"
#include "shell/dialogos/Dialogo_Opciones.h"
#include "shell/dialogos/Dialogos_Entrada.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

namespace {

// Degrees per radian and its inverse: the view keeps its rotation in radians, while the rotation
// dialog shows and reads degrees.
constexpr double kGradosRadian = 57.29577951308232;
constexpr double kRadianesGrado = 0.017453292519943295;

DString Titulo() { return Idioma_GPS.Texto(1); }

// A prompt followed by " [", the user's unit of a kind and "]".
DString Con_Unidad(const DString& pregunta, int32_t tipo) {
  DString t = pregunta;
  t += " [";
  t += TUnidades::Nombre_Unidad_Usuario(tipo);
  t += "]";
  return t;
}

DString Texto_Real(double valor) {
  DString t;
  t += valor;
  return t;
}

// Asks a distance of a kind in the user's unit, starting from a base value;
// true with the answer in base units.
bool Pide_Distancia(const DString& pregunta, int32_t tipo, double actual, double& valor) {
  // The same string carries the preset into the dialog and the answer out of it. The preset is the
  // stored value turned into the user's unit, so the answer has to go back through the same kind
  // of magnitude. A cancel returns before `valor` is written.
  DString texto = Texto_Real(TUnidades::A_Unidad_Usuario(actual, tipo));
  if (!Dialogo_Pide_Texto(Con_Unidad(pregunta, tipo).Cadena(), Titulo().Cadena(), texto)) return false;
  valor = TUnidades::A_Unidad_Base(texto.A_Real(), tipo);
  return true;
}

}  // namespace

void TVisor_LurmaGPSPocket::Alterna_Miniatura() {
  if (!Config_Global) return;
  TboolConfig& ver = Config_Global->Vistas_Ver_Mapa_Miniatura;
  // The setting is flipped first and then read back, so the branches below act on the new state:
  // now off closes the window, now on opens it.
  ver.Asigna(!ver.Valor());
  if (!ver.Valor()) {
    if (Ganchos_Comandos.Cierra_Miniatura) Ganchos_Comandos.Cierra_Miniatura();
    return;
  }
  if (Ganchos_Comandos.Abre_Miniatura) Ganchos_Comandos.Abre_Miniatura(*this);
  // The picture is marked for rebuilding before the window is placed and the repaint is asked, so
  // that the reopened overview does not rely on a picture from before it was closed.
  Rehacer_Miniatura = true;
  Coloca_Miniatura();
  Repinta_Vista();
}

void TVisor_LurmaGPSPocket::Pide_Rotacion() {
  // The dialog starts from the current rotation in degrees. An answer of 90 is stored as 90 *
  // 0.01745 = 1.5708 rad; a cancel leaves the view as it was.
  DString texto = Texto_Real(Vista.rotacion * kGradosRadian);
  if (!Dialogo_Pide_Texto(Idioma_Mapas.Texto(39).Cadena(), Titulo().Cadena(), texto)) return;
  Vista.rotacion = texto.A_Real() * kRadianesGrado;
  Vista.Zoom(1.0, nullptr);
  Refresca_Ventana();
}

void TVisor_LurmaGPSPocket::Anillos_Variables() {
  if (!Config_Global) return;
  TConfig& c = *Config_Global;
  // The command is a toggle. Switching off asks nothing and keeps radius and ring count, which
  // become the presets the next time it is switched on.
  if (c.TiempoReal_Usar_Anillo_Variable.Valor()) {
    c.TiempoReal_Usar_Anillo_Variable.Asigna(false);
    return;
  }
  double radio = 0;
  if (!Pide_Distancia(Idioma_Movingmap.Texto(44), MAGNITUD_DISTANCIA_CORTA, c.TiempoReal_Radio_Anillo_Variable.Valor(),
                      radio))
    return;
  DString numero;
  numero += c.TiempoReal_Numero_Anillos_Variable.Valor();
  // Cancelling this second question does not cancel the command: the stored count stays and the
  // rings are still switched on with the new radius. An answer of 25 is cut to 10, while 0 or -3
  // is ignored and the old count stays.
  if (Dialogo_Pide_Texto(Idioma_Movingmap.Texto(45).Cadena(), Titulo().Cadena(), numero)) {
    int anillos = numero.A_Entero();
    if (anillos > 10) anillos = 10;
    if (anillos > 0) c.TiempoReal_Numero_Anillos_Variable.Asigna(anillos);
  }
  // The radius is held in a local until both questions are over, and the switch is set last, so
  // the rings are never on with the old radius.
  c.TiempoReal_Radio_Anillo_Variable.Asigna(radio);
  c.TiempoReal_Usar_Anillo_Variable.Asigna(true);
}

void TVisor_LurmaGPSPocket::Anillo_Fijo() {
  if (!Config_Global) return;
  TConfig& c = *Config_Global;
  if (c.TiempoReal_Usar_Anillo_Fijo.Valor()) {
    c.TiempoReal_Usar_Anillo_Fijo.Asigna(false);
  } else {
    double radio = 0;
    // A cancelled question leaves the ring off, and the line after this branch then sets the
    // parallels to off as well.
    if (Pide_Distancia(Idioma_Opciones.Texto(50), MAGNITUD_DISTANCIA_CORTA, c.TiempoReal_Radio_Anillo_Fijo.Valor(),
                       radio)) {
      c.TiempoReal_Radio_Anillo_Fijo.Asigna(radio);
      c.TiempoReal_Usar_Anillo_Fijo.Asigna(true);
    }
  }
  // The parallels of the heading follow the ring for this run only.
  c.TiempoReal_Usar_Paralelas_Proa.Pon_En_Memoria(c.TiempoReal_Usar_Anillo_Fijo.Valor());
}

void TVisor_LurmaGPSPocket::Valor_Movil(int indice) {
  TDatosMovilMovingMap* movil = Datos ? Datos->Flota.Retorna_Movil_Actual() : nullptr;
  if (!movil || indice < 0 || indice > 2) return;
  const float actual = movil->Valor_Odometro(indice);
  // A value that is counting down is disarmed at the figure it has reached, without a question.
  // Only a value at rest leads to the prompt below, which is preset with that figure.
  if (movil->Odometro_Descontando(indice)) {
    movil->Pon_Odometro(indice, actual, false);
    return;
  }
  DString texto = Texto_Real(TUnidades::A_Unidad_Usuario(actual, MAGNITUD_DISTANCIA));
  bool pendiente = false;
  // An answer that comes back with `pendiente` set is treated like a cancel: the value is not
  // armed.
  if (!Pide_Texto_Dialogo(Titulo().Cadena(), Idioma_Movingmap.Texto(140).Cadena(), texto, pendiente) || pendiente)
    return;
  const double valor = TUnidades::A_Unidad_Base(texto.A_Real(), MAGNITUD_DISTANCIA);
  // The limit applies after the conversion to base units: 0.5, zero and negative distances arm
  // nothing and leave the old value in place.
  if (valor >= 1.0) movil->Pon_Odometro(indice, static_cast<float>(valor), true);
}

void TVisor_LurmaGPSPocket::Opciones(int paginas) {
  if (!Config_Global) return;
  TConfig& c = *Config_Global;
  // Datum, language and activity are noted before the sheet opens because the sheet changes the
  // settings in place; afterwards the old values could no longer be compared. The old datum is
  // also needed as the starting point of the document's conversion.
  const int datum = c.Coordenadas_Datum.Valor();
  const int idioma = c.General_num_idioma.Valor();
  const bool activa = Datos && Datos->Flota.Hay_Actividad();
  Dialogo_Opciones(Datos ? Datos->Indice_Mapas.get() : nullptr, paginas);
  if (Datos && c.Coordenadas_Datum.Valor() != datum) Datos->Cambia_Datum_Documento(datum, c.Coordenadas_Datum.Valor());
  if (c.General_num_idioma.Valor() != idioma) {
    TCursorEspera espera;
    IdiomaDefGPS_Global.Cambia_Idioma(c.General_num_idioma.Valor());
  }
  // This tests the activity from before the sheet, and the moving map is stopped and started again
  // even when no setting was changed.
  if (activa) {
    Para_Moving_Map();
    Reanuda_Moving_Map();
  }
  Refresca_Ventana();
  Repinta_Vista();
}

void TVisor_LurmaGPSPocket::Desplaza_Mapa() {
  if (!Datos) return;
  TCjtoCharts& mapas = Datos->Cjto_Mapas;
  TMapa* mapa = mapas.Busca_Mapa(Elemento_Editado);
  // When the edited element yields no map, a single open map is taken in its place. With two or
  // more open maps the choice would be ambiguous, so nothing happens.
  if (!mapa && mapas.Num_Mapas() == 1) mapa = mapas.Mapas.Puntero(0);
  if (!mapa) return;
  // The dialog works on a copy, so a cancel leaves the map's offset untouched.
  vector2D desplazamiento = mapa->Offset;
  if (!Dialogo_Desplazamiento(desplazamiento)) return;
  mapa->Offset = desplazamiento;
  // The shifted calibration has no file of its own: only save-as keeps it.
  mapa->Flags |= FLAG_ELEM_NUEVO;
  Cambia_Extension(mapa->Ruta, "imp");
  // Comes last, because the calibration has to be projected with the new offset already in the
  // map.
  Proyecta_Calibracion_Vista(mapa);
}
