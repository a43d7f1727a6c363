/*
 * Lets the user edit a font record through a dialog with a live preview. Opening copies the record
 * into the controls; from then on each change is written straight to the caller's record, and a
 * fresh preview font is built from it. Sizes are shown in points and stored as heights, converted
 * at the screen's dpi. A flag holds back notifications until the controls are filled, and the
 * preview font must be detached from its control before it is deleted.
 */
#include "shell/dialogos/Dialogo_Fuente.h"

#include <cstdlib>
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/system/codepage.h"
#include "platform/windows/draw.h"
#include "platform/windows/fonts.h"
#include "platform/windows/presenter.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

constexpr const char16_t* kTamanyos[] = {u"8", u"9", u"10", u"11", u"12", u"14", u"16", u"20", u"24", u"28", u"36"};
constexpr uint8_t kCalidadClearType = 5;
// The record's face array has 32 places, so 30 characters always leave a terminating zero; three
// characters of size allow up to 999 points.
constexpr size_t kMaximoCara = 30, kMaximoTamanyo = 3;

// Stops at the first zero or at the end of the array, so a name filling the whole array is read
// correctly too.
std::u16string Cara(const LOGFONTW& r) {
  std::u16string s;
  for (char16_t c : r.lfFaceName) {
    if (!c) break;
    s += c;
  }
  return s;
}

void Pon_Cara(LOGFONTW& r, std::u16string s) {
  if (s.size() > kMaximoCara) s.resize(kMaximoCara);
  // Clearing first removes the tail of a longer old name: "Arial" over "Times New Roman" would
  // otherwise leave letters behind and no terminator.
  std::fill(std::begin(r.lfFaceName), std::end(r.lfFaceName), u'\0');
  std::copy(s.begin(), s.end(), r.lfFaceName);
}

plat::FontRecord Registro_Plataforma(const LOGFONTW& r) {
  plat::FontRecord f;
  f.height = r.lfHeight;
  f.width = r.lfWidth;
  f.escapement = r.lfEscapement;
  f.orientation = r.lfOrientation;
  f.weight = r.lfWeight;
  f.italic = r.lfItalic;
  f.underline = r.lfUnderline;
  f.strike_out = r.lfStrikeOut;
  f.char_set = r.lfCharSet;
  f.out_precision = r.lfOutPrecision;
  f.clip_precision = r.lfClipPrecision;
  f.quality = r.lfQuality;
  f.pitch_and_family = r.lfPitchAndFamily;
  std::copy(std::begin(r.lfFaceName), std::end(r.lfFaceName), f.face);
  // The copy takes the whole array, so the last place is forced to zero in case the source had no
  // terminator.
  f.face[31] = 0;
  return f;
}

class TDialogoFuente {
 public:
  // Keeps a reference, so the record must outlive the dialog object.
  explicit TDialogoFuente(LOGFONTW& r) : registro_(r) {}
  ~TDialogoFuente() {
    // By now OK or Cancel has taken the font off the sample control, so no control is still using
    // it.
    if (muestra_) plat::gdi().delete_object(muestra_);
  }

  intptr_t Procedimiento(plat::Hwnd h, uint32_t m, uintptr_t w) {
    if (m == plat::kWmInitDialog) {
      Inicia(h);
      return 1;
    }
    if (m != plat::kWmCommand) return 0;
    // The low half of `w` is the control's id and the high half the notification code.
    const int32_t id = static_cast<int32_t>(w & 0xFFFF);
    const uint32_t codigo = static_cast<uint32_t>(w >> 16);
    const bool cambio = codigo == plat::kCbnSelChange || codigo == plat::kCbnEditChange;
    switch (id) {
      case ID_FUENTE_TAMANYO:
        // Filling the boxes can itself raise change notifications; before `iniciado_` is set they
        // would write half-prepared values into the record.
        if (cambio && iniciado_) {
          std::u16string t = Texto_Caja(h, ID_FUENTE_TAMANYO, codigo);
          if (t.size() > kMaximoTamanyo) t.resize(kMaximoTamanyo);
          const std::string ascii = plat::from_utf16(t, 1252);
          // Text without leading digits reads as 0 and gives height 0; "12" at 96 dpi gives 16.
          registro_.lfHeight = Altura_De_Puntos(std::atoi(ascii.c_str()), dpi_);
          Muestra(h);
        }
        return 1;
      case ID_FUENTE_CARA:
        if (cambio && iniciado_) {
          Pon_Cara(registro_, Texto_Caja(h, ID_FUENTE_CARA, codigo));
          Muestra(h);
        }
        return 1;
      case ID_FUENTE_NEGRITA:
      case ID_FUENTE_CURSIVA:
      case ID_FUENTE_SUBRAYADO:
      case ID_FUENTE_CLEARTYPE:
        if (codigo == plat::kBnClicked && iniciado_) {
          // Whichever box was clicked, all four are read again, so the record matches what the
          // dialog shows.
          Lee_Estilos(h);
          Muestra(h);
        }
        return 1;
      case plat::kIdOk:
      case plat::kIdCancel:
        // Must come before the dialog ends: the destructor deletes this font soon after.
        plat::set_item_font(h, ID_FUENTE_MUESTRA, nullptr);
        plat::end_dialog(h, id);
        return 1;
      default:
        return 1;
    }
  }

 private:
  // A selection change reports before the edit field follows it: the
  // chosen entry's text; an edit change: the field's text.
  static std::u16string Texto_Caja(plat::Hwnd h, int32_t id, uint32_t codigo) {
    plat::ListControl* lista = plat::list_control(h, id);
    if (codigo == plat::kCbnSelChange && lista && lista->selection() >= 0) return lista->text(lista->selection());
    return plat::item_text(h, id);
  }

  void Inicia(plat::Hwnd h) {
    Ventana_Dialogo_Actual = h;
    Dialogo_Boton_Done(h, SHDB_SHOW);
    plat::WindowSystem* ws = plat::window_system();
    dpi_ = ws ? ws->presenter().dpi() : 96;
    // A missing or senseless dpi falls back to 96, which keeps the conversions from dividing by
    // zero.
    if (dpi_ <= 0) dpi_ = 96;
    const std::u16string cara = Cara(registro_);
    if (plat::ListControl* caras = plat::list_control(h, ID_FUENTE_CARA)) {
      caras->reset();
      for (const std::string& familia : plat::installed_font_families()) {
        const int i = caras->add_string(plat::to_utf16(familia, 65001));
        // The comparison is exact; a face that is not installed selects no row, but its name still
        // appears in the field through the text set below.
        if (caras->text(i) == cara) caras->set_selection(i);
      }
    }
    plat::set_item_text(h, ID_FUENTE_CARA, cara);
    const std::u16string puntos =
        plat::to_utf16(std::to_string(Puntos_De_Altura(registro_.lfHeight, dpi_)), 1252);
    if (plat::ListControl* tamanyos = plat::list_control(h, ID_FUENTE_TAMANYO)) {
      tamanyos->reset();
      // Stays -1 when the size is not in the table, such as 13, and then just the field shows it.
      int elegido = -1;
      for (const char16_t* t : kTamanyos) {
        const int i = tamanyos->add_string(t);
        if (puntos == t) elegido = i;
      }
      tamanyos->set_selection(elegido);
    }
    plat::set_item_text(h, ID_FUENTE_TAMANYO, puntos);
    // Only a weight of exactly 700 ticks the box; other weights show as not bold, and the next
    // style click stores 400 for them.
    plat::check_button(h, ID_FUENTE_NEGRITA, registro_.lfWeight == 700);
    plat::check_button(h, ID_FUENTE_CURSIVA, registro_.lfItalic != 0);
    plat::check_button(h, ID_FUENTE_SUBRAYADO, registro_.lfUnderline != 0);
    plat::check_button(h, ID_FUENTE_CLEARTYPE, registro_.lfQuality == kCalidadClearType);
    Muestra(h);
    // Set last, once every control holds the record's values.
    iniciado_ = true;
  }

  void Lee_Estilos(plat::Hwnd h) {
    auto marcada = [h](int32_t id) { return plat::button_state(h, id) == plat::kBstChecked; };
    registro_.lfWeight = marcada(ID_FUENTE_NEGRITA) ? 700 : 400;
    registro_.lfItalic = marcada(ID_FUENTE_CURSIVA) ? 1 : 0;
    registro_.lfUnderline = marcada(ID_FUENTE_SUBRAYADO) ? 1 : 0;
    registro_.lfQuality = marcada(ID_FUENTE_CLEARTYPE) ? kCalidadClearType : 0;
  }

  void Muestra(plat::Hwnd h) {
    plat::Font* nueva = plat::gdi().create_font(Registro_Plataforma(registro_));
    // The control gets the new font before the old one is deleted, so it never refers to a deleted
    // font.
    plat::set_item_font(h, ID_FUENTE_MUESTRA, nueva);
    if (muestra_) plat::gdi().delete_object(muestra_);
    muestra_ = nueva;
    plat::show_item(h, ID_FUENTE_MUESTRA, true);
    if (plat::window_system()) plat::window_system()->invalidate(plat::dialog_item(h, ID_FUENTE_MUESTRA));
  }

  LOGFONTW& registro_;
  int32_t dpi_ = 96;
  plat::Font* muestra_ = nullptr;
  bool iniciado_ = false;
};

}  // namespace

// Computed in 64 bits so the product cannot overflow. At 96 dpi height 14 gives 1008 = 10 x 96 +
// 48, and as 48 reaches half the dpi the result is 11. A dpi of 0 or less gives 0.
int32_t Puntos_De_Altura(int32_t altura, int32_t dpi) {
  if (dpi <= 0) return 0;
  const int64_t p = static_cast<int64_t>(altura) * 72;
  return static_cast<int32_t>(p / dpi + (p % dpi >= dpi / 2 ? 1 : 0));
}

// At 96 dpi 11 points give 1056 = 14 x 72 + 48, rounded up to 15; 10 points give 960 = 13 x 72 +
// 24, which stays 13.
int32_t Altura_De_Puntos(int32_t puntos, int32_t dpi) {
  const int64_t h = static_cast<int64_t>(puntos) * dpi;
  return static_cast<int32_t>(h / 72 + (h % 72 > 35 ? 1 : 0));
}

bool Dialogo_Fuente(LOGFONTW& registro) {
  TDialogoFuente dialogo(registro);
  const intptr_t fin = Ejecuta_Dialogo(
      186, [&dialogo](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) { return dialogo.Procedimiento(h, m, w); });
  return fin == plat::kIdOk;
}
