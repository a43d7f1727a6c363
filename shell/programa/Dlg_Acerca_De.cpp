/*
 * One template and one dialog procedure serve both the splash and the About box, told apart by a
 * flag that each opening function sets before it creates the dialog. The template has to be
 * registered first: without it the splash is skipped and start-up goes on. The splash is modeless,
 * so its handle stays with the caller until Cierra_Splash; the About box runs inside its own call.
 * On opening, the procedure sets caption and labels, and each paint message loads the picture
 * again from the program folder.
 */
#include "shell/programa/Dlg_Acerca_De.h"

#include <sys/utsname.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "graphics/TDibIG.h"
#include "platform/windows/fonts.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

constexpr const char16_t* kTextoVersion = u"Version 2.72";
constexpr const char16_t* kTituloPrograma = u"LurmaPocket";

// Which use the dialog is in: the About box, or the splash.
bool Modo_Acerca_De = false;

// The converted text lives in a temporary, so it is copied into the returned string before the
// expression ends.
std::u16string UTF16(const DString& texto) { return std::u16string(TCadenaW(texto.Cadena()).Cadena()); }

// The system the program runs on: its name and its kernel's version
// ("System: Linux 6.1.0-18-amd64"); empty when they cannot be read.
std::u16string Texto_Sistema() {
  utsname u;
  if (uname(&u) != 0) return u"";
  std::u16string s = u"System: ";
  // Bytes are widened one by one through unsigned char: where char is signed, 0xE9 would otherwise
  // become 0xFFE9 instead of 0x00E9.
  for (const char* parte : {static_cast<const char*>(u.sysname), " ", static_cast<const char*>(u.release)})
    for (const char* c = parte; *c; ++c) s += static_cast<char16_t>(static_cast<unsigned char>(*c));
  return s;
}

void Pon_Textos(plat::Hwnd h) {
  plat::set_item_text(h, ID_ACERCA_VERSION, kTextoVersion);
  plat::set_item_text(h, ID_ACERCA_TITULO, kTituloPrograma);
  plat::set_item_text(h, ID_ACERCA_SISTEMA, Texto_Sistema());
}

void Pinta(plat::Hwnd h) {
  plat::WindowSystem* ws = plat::window_system();
  plat::PaintInfo p;
  plat::DeviceContext* dc = ws->begin_paint(h, p);
  if (!dc) return;
  plat::Rect cliente;
  ws->client_rect(h, cliente);
  // The road sketch of symbols\internal in the program folder, else the sky.
  DString ruta;
  Une_Directorio(ruta, Directorio_Programa(), DString("symbols\\internal\\autopistas.bmp"));
  // Only a missing file brings in the second picture. One that exists but cannot be read leaves
  // the background without a picture, and the version text is still drawn.
  if (!Existe_Fichero(ruta)) Une_Directorio(ruta, Directorio_Programa(), DString("symbols\\internal\\air.bmp"));
  TDibIG imagen;
  DString error;
  if (imagen.Lee_BMP(ruta, error)) {
    if (plat::DeviceContext* origen = imagen.Retorna_DC(dc))
      plat::gdi().stretch_blt(dc, 0, 0, cliente.right, cliente.bottom, origen, 0, 0, imagen.Retorna_Ancho(),
                              imagen.Retorna_Alto(), plat::kSrcCopy);
  }
  // Whole-number scale: 96 and 144 dots per inch both give 1, 192 gives 2. Below 96 the division
  // gives 0, which would make the font height and the text position zero, hence the floor of 1.
  const int32_t s = std::max(1, ws->presenter().dpi() / 96);
  plat::FontRecord r;
  r.height = 17 * s;
  r.weight = 700;
  const char16_t cara[] = u"Arial";
  // The array's end includes the closing zero, so the face name is copied already terminated.
  std::copy(std::begin(cara), std::end(cara), r.face);
  plat::Font* fuente = plat::gdi().create_font(r);
  plat::GdiObject* anterior = fuente ? plat::gdi().select_object(dc, fuente) : nullptr;
  plat::gdi().set_bk_mode(dc, plat::kTransparent);
  plat::gdi().set_text_color(dc, 0);
  const std::u16string texto = kTextoVersion;
  plat::gdi().text_out(dc, 80 * s, 50 * s, texto.c_str(), static_cast<int>(texto.size()));
  // The old font goes back first, because a font must not be deleted while it is selected in a
  // device context.
  if (anterior) plat::gdi().select_object(dc, anterior);
  if (fuente) plat::gdi().delete_object(fuente);
  ws->end_paint(h, p);
}

intptr_t Proc_Acerca_De(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  constexpr uint32_t kWmActivate = 0x0006;
  switch (m) {
    case plat::kWmInitDialog: {
      plat::ShellInitDialog datos;
      datos.flags = plat::kShidifDoneButton | plat::kShidifSizeDlgFullScreen;
      datos.dialog = h;
      Inicia_Dialogo_Shell(datos);
      Preferencia_Teclado(h, 0);
      // The flag is read only here, while the dialog is being set up, so changing it later does
      // not affect a dialog already open.
      if (Modo_Acerca_De) {
        DString titulo = Idioma_Menu.Texto(40);
        // Menu texts mark their shortcut letter with '&', which has no place in a window caption.
        titulo.Quita_Caracter_Todos('&');
        plat::window_system()->set_text(h, UTF16(titulo));
      } else {
        plat::window_system()->set_text(h, u"LurmaGPS");
        plat::show_item(h, plat::kIdOk, false);
      }
      Pon_Textos(h);
      return 1;
    }
    case kWmActivate:
      Pon_Textos(h);
      return 0;
    case plat::kWmPaint:
      Pinta(h);
      return 1;
    case plat::kWmCommand: {
      // The low 16 bits hold the control's number; the bits above them carry the notification and
      // are masked off.
      const int id = static_cast<int>(w & 0xFFFF);
      if (id == plat::kIdOk || id == plat::kIdCancel) plat::end_dialog(h, id);
      return 1;
    }
    case plat::kWmLButtonDown:
      plat::end_dialog(h, plat::kIdCancel);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// The three labels start empty because Pon_Textos fills them when the dialog opens and again on
// activation.
plat::DialogTemplate Plantilla_Acerca_De() {
  using K = plat::ControlKind;
  plat::DialogTemplate t;
  t.number = ID_DIALOGO_ACERCA_DE;
  t.caption = u"LurmaGPS";
  t.width = 240;
  t.height = 320;
  t.caption_ok = true;
  t.controls = {{ID_ACERCA_VERSION, K::static_text, 80, 180, 150, 16, u""},
                {ID_ACERCA_TITULO, K::static_text, 80, 200, 150, 16, u""},
                {ID_ACERCA_SISTEMA, K::static_text, 10, 250, 220, 16, u""},
                {plat::kIdOk, K::push_button, 170, 270, 60, 24, u"OK"}};
  return t;
}

void Muestra_Splash(plat::Hwnd& splash) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws || !plat::find_dialog_template(ID_DIALOGO_ACERCA_DE)) return;
  Modo_Acerca_De = false;
  // The flag above must be set before this call, since the set-up message that reads it arrives
  // during creation.
  splash = plat::create_dialog(ID_DIALOGO_ACERCA_DE, 0, Proc_Acerca_De, 0);
  if (!splash) return;
  ws->show_window(splash, true);
  // Paints at once: the splash is shown before the message loop runs, so a paint left waiting
  // could come too late.
  ws->update_window(splash);
}

void Cierra_Splash(plat::Hwnd& splash) {
  plat::WindowSystem* ws = plat::window_system();
  // The window may already be gone by the time start-up closes it, so the handle is checked before
  // use. It is zeroed in either case, which makes a second call harmless.
  if (splash && ws && ws->is_window(splash)) ws->destroy_window(splash);
  splash = 0;
}

void Muestra_Acerca_De(plat::Hwnd padre) {
  Modo_Acerca_De = true;
  TGuardaDialogoActual guarda;
  plat::dialog_box(ID_DIALOGO_ACERCA_DE, padre, Proc_Acerca_De, 0);
}
