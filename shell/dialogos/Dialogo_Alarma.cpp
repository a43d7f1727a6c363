/*
 * Edits a private copy of an alarm range in a dialog and hands it back when OK accepts it.
 * Procedimiento routes the messages: Inicia fills the controls from the copy, clicks on the boxes
 * go through Habilita, and OK goes through Lee, which converts the texts back to base units. The
 * flags in the copy follow the boxes as they are clicked, while the limits change just at OK.
 */
#include "shell/dialogos/Dialogo_Alarma.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Catalogo_Campos.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/surface.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Control.h"

namespace {

constexpr size_t kMaximoTexto = 100;

// A limit in the user's unit with one decimal. The value is rounded first:
// the string class truncates, and a limit stored in the base unit with eight
// decimals comes back a hair under what was typed (100 km/h as 99.99999997).
DString Texto_Limite(double valor) {
  DString t;
  t.Pon_Decimales(1);
  t += std::round(valor * 10) / 10;
  return t;
}

// An empty text is 0; otherwise the whole text (spaces around it aside, a
// decimal comma allowed) must be one number.
bool Lee_Limite(const DString& texto, double& valor) {
  std::string s = texto.Cadena() ? texto.Cadena() : "";
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) {
    valor = 0;
    return true;
  }
  s = s.substr(a, s.find_last_not_of(" \t") - a + 1);
  for (char& c : s)
    if (c == ',') c = '.';
  char* fin = nullptr;
  const double v = std::strtod(s.c_str(), &fin);
  // strtod must stop at the very end and give a finite number: "1,5" becomes 1.5, while "12 km",
  // "1,234.5" (now "1.234.5") and "1e999" are refused and valor keeps its old value.
  if (fin != s.c_str() + s.size() || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

class TDialogoAlarma {
 public:
  // The unit kind is taken once from the field, so Inicia and Lee convert with the same kind in
  // both directions.
  TDialogoAlarma(const TRangoValores& rango, int32_t campo)
      : copia_(rango), campo_(campo), tipo_(Unidad_Campo(campo)) {}

  const TRangoValores& Rango() const { return copia_; }

  intptr_t Procedimiento(plat::Hwnd h, uint32_t m, uintptr_t w) {
    if (m == plat::kWmInitDialog) {
      Inicia(h);
      return 1;
    }
    if (m != plat::kWmCommand) return 0;
    const int32_t id = static_cast<int32_t>(w & 0xFFFF);
    switch (id) {
      case ID_ALARMA_MAXIMO_ACTIVO:
      case ID_ALARMA_MINIMO_ACTIVO:
        Habilita(h);
        return 1;
      case ID_ALARMA_SONIDO:
        // Flag still holds the state before the click, since Habilita reads the box afterwards: 0
        // means the sound is being switched on, and with no file yet the chooser opens. Calling
        // Habilita first would turn this test round.
        if (!copia_.Flag && copia_.Texto.Es_Vacia()) Elige_Sonido(h);
        Habilita(h);
        return 1;
      case ID_ALARMA_ELIGE_SONIDO:
        if (copia_.Flag) Elige_Sonido(h);
        return 1;
      case plat::kIdOk:
        // A refused limit leaves the dialog open, because Lee has already put the focus on the
        // edit to correct.
        if (Lee(h)) plat::end_dialog(h, plat::kIdOk);
        return 1;
      case plat::kIdCancel:
        plat::end_dialog(h, plat::kIdCancel);
        return 1;
      default:
        return 0;
    }
  }

 private:
  void Inicia(plat::Hwnd h) {
    Ventana_Dialogo_Actual = h;
    Dialogo_Boton_Done(h, SHDB_SHOW);
    plat::window_system()->set_text(h, Texto_UTF16(Idioma_GPS.Texto(1)));
    DString nombre;
    Nombre_Campo(campo_, nombre);
    Pon_Texto_Control(h, ID_ALARMA_NOMBRE, nombre);
    plat::set_item_text(h, ID_ALARMA_MAXIMO_ACTIVO, Texto_UTF16(Idioma_GPS.Texto(87)));
    plat::set_item_text(h, ID_ALARMA_MINIMO_ACTIVO, Texto_UTF16(Idioma_GPS.Texto(88)));
    plat::set_item_text(h, ID_ALARMA_SONIDO, Texto_UTF16(Idioma_Movingmap.Texto(39)));
    plat::set_item_text(h, ID_ALARMA_ELIGE_SONIDO, Texto_UTF16(Idioma_Opciones.Texto(98)));
    const DString unidad = TUnidades::Nombre_Unidad_Usuario(tipo_);
    Pon_Texto_Control(h, ID_ALARMA_UNIDAD_MAXIMO, unidad);
    Pon_Texto_Control(h, ID_ALARMA_UNIDAD_MINIMO, unidad);
    auto limite = [&](int32_t edit, bool activo, double valor) {
      plat::set_edit_limit(h, edit, kMaximoTexto);
      // A limit that is off shows an empty edit, though its number stays in the copy.
      Pon_Texto_Control(h, edit, activo ? Texto_Limite(TUnidades::A_Unidad_Usuario(valor, tipo_)) : DString());
    };
    limite(ID_ALARMA_MAXIMO, copia_.Maximo_Activo, copia_.Maximo);
    limite(ID_ALARMA_MINIMO, copia_.Minimo_Activo, copia_.Minimo);
    Pon_Texto_Control(h, ID_ALARMA_FICHERO, Nombre_Fichero(copia_.Texto));
    plat::check_button(h, ID_ALARMA_MAXIMO_ACTIVO, copia_.Maximo_Activo ? plat::kBstChecked : plat::kBstUnchecked);
    plat::check_button(h, ID_ALARMA_MINIMO_ACTIVO, copia_.Minimo_Activo ? plat::kBstChecked : plat::kBstUnchecked);
    plat::check_button(h, ID_ALARMA_SONIDO, copia_.Flag ? plat::kBstChecked : plat::kBstUnchecked);
    // Must come after the boxes are set: it reads them back into the copy, and boxes still
    // unchecked would wipe the flags.
    Habilita(h);
  }

  void Lee_Casillas(plat::Hwnd h) {
    auto marcada = [h](int32_t id) { return plat::button_state(h, id) == plat::kBstChecked ? 1 : 0; };
    copia_.Maximo_Activo = marcada(ID_ALARMA_MAXIMO_ACTIVO);
    copia_.Minimo_Activo = marcada(ID_ALARMA_MINIMO_ACTIVO);
    copia_.Flag = marcada(ID_ALARMA_SONIDO);
  }

  // The boxes into the copy's flags; each box enables its own controls.
  void Habilita(plat::Hwnd h) {
    Lee_Casillas(h);
    plat::WindowSystem* ws = plat::window_system();
    auto habilita = [&](int32_t id, bool si) { ws->enable_window(plat::dialog_item(h, id), si); };
    habilita(ID_ALARMA_MAXIMO, copia_.Maximo_Activo);
    habilita(ID_ALARMA_UNIDAD_MAXIMO, copia_.Maximo_Activo);
    habilita(ID_ALARMA_MINIMO, copia_.Minimo_Activo);
    habilita(ID_ALARMA_UNIDAD_MINIMO, copia_.Minimo_Activo);
    habilita(ID_ALARMA_ELIGE_SONIDO, copia_.Flag);
    habilita(ID_ALARMA_FICHERO, copia_.Flag);
  }

  void Elige_Sonido(plat::Hwnd h) {
    // The chooser edits a local path, so a cancelled choice leaves the copy and the shown name
    // alone.
    DString ruta = copia_.Texto;
    if (!Dialogo_Fichero(ID_TIPO_FICHERO_SONIDO, ruta, 0, Idioma_Opciones.Texto(98).Cadena())) return;
    copia_.Texto = ruta;
    Pon_Texto_Control(h, ID_ALARMA_FICHERO, Nombre_Fichero(ruta));
  }

  // The boxes and the enabled limits into the copy; false (the dialog stays
  // open on the edit) when an enabled limit is not a number.
  bool Lee(plat::Hwnd h) {
    Lee_Casillas(h);
    // Both limits are read into locals and stored together: with a good maximum and a bad minimum,
    // neither number in the copy changes.
    double maximo = copia_.Maximo, minimo = copia_.Minimo;
    auto lee = [&](int32_t edit, bool activo, double& valor) {
      // A limit that is off is not parsed and keeps its stored number, whatever its edit shows.
      if (!activo) return true;
      double v = 0;
      if (!Lee_Limite(Lee_Texto_Control(h, edit, kMaximoTexto), v)) {
        plat::message_beep(0);
        plat::window_system()->set_focus(plat::dialog_item(h, edit));
        plat::select_all(h, edit);
        return false;
      }
      valor = TUnidades::A_Unidad_Base(v, tipo_);
      return true;
    };
    // The maximum is read first and a failure skips the minimum, so with two bad texts the focus
    // lands on the maximum.
    if (!lee(ID_ALARMA_MAXIMO, copia_.Maximo_Activo, maximo) || !lee(ID_ALARMA_MINIMO, copia_.Minimo_Activo, minimo))
      return false;
    copia_.Maximo = maximo;
    copia_.Minimo = minimo;
    return true;
  }

  TRangoValores copia_;
  int32_t campo_;
  int32_t tipo_;
};

}  // namespace

int Dialogo_Alarma_Campo(TRangoValores& rango, int32_t campo) {
  TDialogoAlarma dialogo(rango, campo);
  const intptr_t fin = Ejecuta_Dialogo(
      147, [&dialogo](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) { return dialogo.Procedimiento(h, m, w); });
  // Any result but kIdOk counts as Cancel and leaves the caller's range untouched.
  if (fin != plat::kIdOk) return plat::kIdCancel;
  rango = dialogo.Rango();
  // Numero is set after the copy, which would overwrite it, and before Guarda_Config, which stores
  // the range under the field id.
  rango.Numero = campo;
  rango.Guarda_Config();
  return plat::kIdOk;
}
