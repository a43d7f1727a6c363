/*
 * Drives the pages of the options sheet, each with one procedure that loads its controls from the
 * global configuration and writes them back. On most pages a command stores the new value at once,
 * so there is no pending copy to apply or discard. The waypoint radius and circle and the sending
 * fields are the exception: they are read when their page is left. Values with units are kept in
 * base units and converted through TUnidades for display and back on reading. Typed numbers pass
 * through Lee_Numero, and a text it rejects leaves the stored value alone. The file, font and text
 * choosers run from the page's own command handling.
 */
#include "shell/dialogos/Paginas_Opciones.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TBuscaFicheros.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "platform/dialogs/property_sheet.h"
#include "shell/dialogos/Dialogo_Color.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/Dialogos_Entrada.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Ventana.h"

// The alarm sound through the file dialog (file kind 39, open).
TElectoresOpciones Electores_Opciones{
    [](const DString& titulo, DString& ruta) { return Dialogo_Fichero(39, ruta, 0, titulo.Cadena()); }, nullptr};

// Reads the number at the start of the text and ignores what follows it, so "250 m" gives 250.
// Only the first 99 characters count, and `valor` changes only on success, so callers may keep a
// default in it.
bool Lee_Numero(const DString& texto, double& valor) {
  const std::string t = std::string(texto.Cadena()).substr(0, 99);
  const char* p = t.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  // The start is checked by hand because strtod also accepts words such as "inf" and "nan". "7",
  // "-7", ".7" and "-.7" pass; an empty text, "-" or "abc" do not.
  if (!(std::isdigit(static_cast<unsigned char>(*p)) ||
        ((*p == '-' || *p == '+' || *p == '.') && std::isdigit(static_cast<unsigned char>(p[1]))) ||
        ((*p == '-' || *p == '+') && p[1] == '.' && std::isdigit(static_cast<unsigned char>(p[2])))))
    return false;
  char* fin = nullptr;
  const double v = std::strtod(p, &fin);
  // An overflowing number such as "1e999" comes back as infinity and is refused here.
  if (fin == p || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

namespace {

// Dereferences without a test, so the global configuration must exist before a page receives its
// first message.
TConfig& C() { return *Config_Global; }

int Marca(bool b) { return b ? plat::kBstChecked : plat::kBstUnchecked; }
bool Marcado(plat::Hwnd h, int32_t id) { return plat::button_state(h, id) == plat::kBstChecked; }
// The notification is in the high half of the word and the control id in the low half, which
// Control takes: 0x000103F9 is code 1 from control 1017.
uint32_t Notificacion(uintptr_t w) { return static_cast<uint32_t>((w >> 16) & 0xFFFF); }
int Control(uintptr_t w) { return static_cast<int>(w & 0xFFFF); }
void Etiqueta(plat::Hwnd h, int32_t id, const DString& texto) { Pon_Texto_Control(h, id, texto); }
DString Texto_De(plat::Hwnd h, int32_t id) { return Texto_Estrecho(plat::item_text(h, id)); }
void Activa(plat::Hwnd h, int32_t id, bool activo) {
  plat::window_system()->enable_window(plat::dialog_item(h, id), activo);
}
// The page notification of a WM_NOTIFY, 0 for other messages.
uint32_t Aviso_Pagina(uint32_t m, intptr_t l) {
  if (m != plat::kWmNotify || !l) return 0;
  return reinterpret_cast<const plat::SheetNotify*>(l)->header.code;
}
// The decimals are held to 0 to 9: 12.34 with 1 gives "12.3", and a negative count prints none. A
// number too long for the buffer is cut at 63 characters.
DString Numero_Texto(double v, int decimales) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", std::clamp(decimales, 0, 9), v);
  return DString(b);
}

// ---- Maps (148)

constexpr int32_t kMapasNumero = 1017, kMapasEtiqueta = 1075, kMapasRecuadros = 1074, kMapasGrid = 1119,
                  kMapasECW = 1109, kMapasBase = 1115, kMapasOculto = 1189;

}  // namespace

intptr_t Proc_Pagina_Mapas(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  if (m == plat::kWmInitDialog) {
    Etiqueta(h, kMapasEtiqueta, Idioma_Opciones.Texto(56));
    Etiqueta(h, kMapasRecuadros, Idioma_Opciones.Texto(36));
    Etiqueta(h, kMapasGrid, Idioma_Opciones.Texto(101));
    Etiqueta(h, kMapasECW, DString("cache ECW maps"));
    Etiqueta(h, kMapasBase, DString("Use BitmapBase"));
    if (plat::ListControl* caja = plat::list_control(h, kMapasNumero)) {
      caja->reset();
      for (const char16_t* t : {u"1", u"2", u"3"}) caja->add_string(t);
      // The box holds 1 to 3 at positions 0 to 2. A stored 5 is shown as 3, and a value below 1
      // selects nothing; neither is rewritten until the user picks an entry.
      const int n = C().Mapa_Num_Max_Mapas.Valor();
      caja->set_selection(n < 1 ? -1 : std::min(n, 3) - 1);
    }
    plat::check_button(h, kMapasRecuadros, Marca(C().Mapa_Pintar_RecuadrosMapas.Valor()));
    plat::check_button(h, kMapasGrid, Marca(C().DEM_Pintar_Grid_Todo__DEM.Valor()));
    plat::check_button(h, kMapasECW, Marca(C().Bitmaps_Cache_ECW.Valor()));
    plat::check_button(h, kMapasBase, Marca(C().Mapa_Pintar_en_BitmapBase.Valor()));
    // These controls are hidden only after the two check boxes among them have been loaded, so
    // they hold the stored values even though they are not seen.
    for (int32_t id : {kMapasECW, kMapasBase, kMapasOculto}) plat::show_item(h, id, false);
    return 0;
  }
  if (m != plat::kWmCommand) return 0;
  const int id = Control(w);
  // The page has a single list to read, so the control id is not tested. Returning here keeps the
  // list's notification away from the check box tests below.
  if (Notificacion(w) == plat::kCbnSelChange) {
    if (plat::ListControl* caja = plat::list_control(h, kMapasNumero); caja && caja->selection() >= 0)
      C().Mapa_Num_Max_Mapas.Asigna(caja->selection() + 1);
    return 0;
  }
  if (id == kMapasRecuadros) C().Mapa_Pintar_RecuadrosMapas.Asigna(Marcado(h, id));
  if (id == kMapasGrid) C().DEM_Pintar_Grid_Todo__DEM.Asigna(Marcado(h, id));
  if (id == kMapasECW) C().Bitmaps_Cache_ECW.Asigna(Marcado(h, id));
  if (id == kMapasBase) C().Mapa_Pintar_en_BitmapBase.Asigna(Marcado(h, id));
  return 0;
}

// ---- Start-up and views (153)

namespace {
constexpr int32_t kVistasUltimos = 1081, kVistasMaximiza = 1136, kVistasRegla = 1178, kVistasTitulo = 1179,
                  kVistasTracks = 1141, kVistasBalizas = 1176, kVistasMapas = 1177, kVistasZoom = 1183;
}

intptr_t Proc_Pagina_Vistas(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  if (m == plat::kWmInitDialog) {
    Etiqueta(h, kVistasUltimos, Idioma_Opciones.Texto(89));
    Etiqueta(h, kVistasMaximiza, Idioma_Opciones.Texto(88));
    Etiqueta(h, kVistasRegla, Idioma_Opciones.Texto(137));
    Etiqueta(h, kVistasTitulo, DString(Idioma_Menu.Texto(70)).Quita_Ampersand());  // a menu entry's text
    Etiqueta(h, kVistasTracks, Idioma_GPS.Texto(75));
    Etiqueta(h, kVistasBalizas, Idioma_GPS.Texto(76));
    Etiqueta(h, kVistasMapas, Idioma_GPS.Texto(77));
    Etiqueta(h, kVistasZoom, Idioma_Opciones.Texto(136));
    plat::check_button(h, kVistasUltimos, Marca(C().Windows_Cargar_Ultimos_Objetos.Valor()));
    // The tick stands for the stored value 3 and nothing else. Clearing it stores 2, so any other
    // value is lost once the user touches the box.
    plat::check_button(h, kVistasMaximiza, Marca(C().Windows_WindowsMaximizeModePl.Valor() == 3));
    plat::check_button(h, kVistasRegla, Marca(C().Vistas_Map_Scale_Roler.Valor()));
    plat::check_button(h, kVistasTracks, Marca(C().Vistas_Centrar_Tracks.Valor()));
    plat::check_button(h, kVistasBalizas, Marca(C().Vistas_Centrar_Waypoints.Valor()));
    plat::check_button(h, kVistasMapas, Marca(C().Vistas_Centrar_Mapas.Valor()));
    plat::check_button(h, kVistasZoom, Marca(C().Vistas_Continuous_Zoom.Valor()));
    return 0;
  }
  if (m != plat::kWmCommand) return 0;
  switch (Control(w)) {
    case kVistasUltimos: C().Windows_Cargar_Ultimos_Objetos.Asigna(Marcado(h, kVistasUltimos)); break;
    case kVistasRegla: C().Vistas_Map_Scale_Roler.Asigna(Marcado(h, kVistasRegla)); break;
    case kVistasZoom: C().Vistas_Continuous_Zoom.Asigna(Marcado(h, kVistasZoom)); break;
    case kVistasMaximiza: C().Windows_WindowsMaximizeModePl.Asigna(Marcado(h, kVistasMaximiza) ? 3 : 2); break;
    // The three centring choices are stored together whichever of them sent the command, so a
    // button that was cleared by ticking another is stored as cleared too.
    case kVistasTracks:
    case kVistasBalizas:
    case kVistasMapas:
      C().Vistas_Centrar_Tracks.Asigna(Marcado(h, kVistasTracks));
      C().Vistas_Centrar_Waypoints.Asigna(Marcado(h, kVistasBalizas));
      C().Vistas_Centrar_Mapas.Asigna(Marcado(h, kVistasMapas));
      break;
    default: break;
  }
  return 0;
}

// ---- Coordinates (122)

namespace {
constexpr int32_t kCoordSistema = 1017, kCoordDatum = 1026, kCoordFormato = 1023, kCoordEtqSistema = 1022,
                  kCoordEtqDatum = 1025;
constexpr int32_t kSistemaGeografico = 1;

// Decides from the stored system, not from the box, so a new system must be assigned before this
// is called.
void Muestra_Formato(plat::Hwnd h) {
  plat::show_item(h, kCoordFormato, C().Coordenadas_Sistema.Valor() == kSistemaGeografico);
}
}  // namespace

intptr_t Proc_Pagina_Coordenadas(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  plat::ListControl* sistemas = plat::list_control(h, kCoordSistema);
  plat::ListControl* datums = plat::list_control(h, kCoordDatum);
  plat::ListControl* formatos = plat::list_control(h, kCoordFormato);
  // The three boxes are looked up on each message, and the page does nothing unless all of them
  // exist.
  if (!sistemas || !datums || !formatos) return 0;
  if (m == plat::kWmInitDialog) {
    Lista_Datums.Llena_Combo(*datums, C().Coordenadas_Datum.Valor());
    sistemas->reset();
    const int32_t sistema = C().Coordenadas_Sistema.Valor();
    for (int i = 0; i < Lista_Proyecciones.Num_Elementos(); ++i) {
      // Entries that cannot be selected are skipped, so a box position is not a list index: if
      // element 0 is skipped, element 1 lands at position 0. The projection type goes along as
      // item data and is what gets stored.
      if (!Lista_Proyecciones.Seleccionable_Elem(i)) continue;
      const int k = sistemas->add_string(Texto_Ancho(Lista_Proyecciones.Nombre_Elem(i)));
      sistemas->set_item_data(k, Lista_Proyecciones.Tipo_Elem(i));
      if (Lista_Proyecciones.Tipo_Elem(i) == sistema) sistemas->set_selection(k);
    }
    Etiqueta(h, kCoordEtqSistema, Idioma_Opciones.Texto(8));
    Etiqueta(h, kCoordEtqDatum, Idioma_Opciones.Texto(15));
    const DString grado = Idioma_GPS.Texto(97);
    formatos->reset();
    // The position of each text is the stored format number, 0 to 3. Changing the order here would
    // change the meaning of configurations already saved.
    const DString textos[4] = {DString("dd.dddddd") + grado, DString("dd") + grado + " mm.mmm'",
                               DString("dd") + grado + " mm'ss.s\"", DString("gr, France Decimal Degrees")};
    for (const DString& t : textos) formatos->add_string(Texto_Ancho(t));
    formatos->set_selection(C().Coordenadas_Modo_Grados_Min_Seg.Valor());
    Muestra_Formato(h);
    return 0;
  }
  if (m != plat::kWmCommand || Notificacion(w) != plat::kCbnSelChange) return 0;
  // A change in one box makes the page read all three again, so this part also runs when the
  // format or the datum was the one changed.
  if (sistemas->selection() >= 0) {
    const int32_t tipo = static_cast<int32_t>(sistemas->item_data(sistemas->selection()));
    C().Coordenadas_Sistema.Asigna(tipo);
    Muestra_Formato(h);
    // A projection with a datum of its own brings the datum box to it.
    if (TProyeccionVirtual* p = Lista_Proyecciones.Busca_Tipo(tipo); p && p->Datum_Preferido() >= 0) {
      if (p->Datum_Preferido() < Lista_Datums.Numero()) {
        DString nombre("");
        Lista_Datums.Retorna_Nombre_Datum(nombre, p->Datum_Preferido());
        // The datum is looked up by name, so the box need not follow the order of the datum list.
        // A name that is not found leaves the box where it was.
        const int i = datums->find_prefix(Texto_Ancho(nombre));
        if (i >= 0) datums->set_selection(i);
      }
    }
  }
  if (formatos->selection() >= 0) C().Coordenadas_Modo_Grados_Min_Seg.Asigna(formatos->selection());
  // Read last, so that a datum selected just above for the projection is stored in the same pass.
  // A negative result means no datum, and the setting stays.
  const int datum = Lista_Datums.Lee_Combo(*datums);
  if (datum >= 0) C().Coordenadas_Datum.Asigna(datum);
  return 0;
}

// ---- Language and units (121)

namespace {
// Ties a unit box to the magnitude whose units it offers.
struct TCajaUnidad {
  int32_t control;
  int32_t tipo;
};
// Both the filling and the reading loop run over this table, so a box added here is handled in
// both directions.
constexpr TCajaUnidad kCajasUnidad[7] = {{1032, MAGNITUD_DISTANCIA},       {1033, MAGNITUD_ALTURA},
                                         {1020, MAGNITUD_VELOCIDAD},       {1027, MAGNITUD_DISTANCIA_CORTA},
                                         {1034, MAGNITUD_ACELERACION},     {1018, MAGNITUD_VARIO},
                                         {1019, MAGNITUD_AREA}};
constexpr int32_t kIdiomas = 1017;
// Runs in parallel with the text numbers below: label 1021 takes text 3 and label 1037 text 102.
// The two arrays must keep the same length and order.
constexpr int32_t kEtiquetasIdioma[8] = {1021, 1028, 1029, 1030, 1031, 1035, 1036, 1037};
constexpr int kTextosEtiquetasIdioma[8] = {3, 9, 45, 46, 62, 95, 47, 102};
}  // namespace

// A language's name as listed: cut at its first "|", without its first "&".
DString Nombre_Idioma_Lista(const DString& nombre) {
  std::string t = nombre.Cadena();
  // "&English|en" becomes "English". Without a "|" the search returns npos and substr keeps the
  // whole name.
  return Sin_Ampersand(DString(t.substr(0, t.find('|')).c_str()));
}

intptr_t Proc_Pagina_Idioma(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  plat::WindowDialog dialogo(h);
  if (m == plat::kWmInitDialog) {
    for (int i = 0; i < 8; ++i) Etiqueta(h, kEtiquetasIdioma[i], Idioma_Opciones.Texto(kTextosEtiquetasIdioma[i]));
    if (plat::ListControl* caja = plat::list_control(h, kIdiomas)) {
      caja->reset();
      // With no language table loaded the box is simply left empty. All languages are added
      // without skipping, since the box position is compared with, and stored as, the language
      // number.
      if (IdiomaDef_Global)
        for (int i = 0; i < IdiomaDef_Global->Numero_Idiomas(); ++i)
          caja->add_string(Texto_Ancho(Nombre_Idioma_Lista(IdiomaDef_Global->Nombre_Idioma(i))));
      caja->set_selection(C().General_num_idioma.Valor());
    }
    for (const TCajaUnidad& c : kCajasUnidad) TUnidades::Llena_Combo(&dialogo, c.control, c.tipo);
    return 0;
  }
  if (m != plat::kWmCommand || Notificacion(w) != plat::kCbnSelChange) return 0;
  // A change in a unit box arrives here as well, so the language is assigned only when it really
  // differs from the stored one.
  if (plat::ListControl* caja = plat::list_control(h, kIdiomas);
      caja && caja->selection() >= 0 && caja->selection() != C().General_num_idioma.Valor())
    C().General_num_idioma.Asigna(caja->selection());
  // All the unit boxes are read again, whichever one changed.
  for (const TCajaUnidad& c : kCajasUnidad) TUnidades::Lee_Combo(&dialogo, c.control, c.tipo, true);
  return 0;
}

// ---- Moving map (142)

namespace {
constexpr int32_t kMmRadios[4] = {1082, 1083, 1084, 1173};
constexpr int32_t kMmIntervalo = 1049, kMmUnidad = 1085, kMmEtq1 = 1048, kMmEtq2 = 1050, kMmIcono = 1017,
                  kMmColor = 1012, kMmAncho = 1108, kMmAlarma = 1090, kMmElige = 1013, kMmVoz = 1141;

// Set while the page writes the interval field itself, so that its own
// text change is not read back as the user's.
bool Escribiendo_Intervalo = false;

// Takes the mode from the ticked radio button and keeps the stored one when none is ticked. Only
// mode 0 (a time in seconds) and mode 1 (a distance) use the interval field; in other modes it is
// hidden together with its unit.
void Campos_Intervalo(plat::Hwnd h) {
  int modo = -1;
  for (int i = 0; i < 4; ++i)
    if (Marcado(h, kMmRadios[i])) modo = i;
  if (modo >= 0) C().TiempoReal_Modo_Intervalo_Grabacion.Asigna(modo);
  modo = C().TiempoReal_Modo_Intervalo_Grabacion.Valor();
  const bool visible = modo == 0 || modo == 1;
  plat::show_item(h, kMmIntervalo, visible);
  plat::show_item(h, kMmUnidad, visible);
  // Writing the field can send a text change straight back to the page. Without the flag a rounded
  // display would overwrite the exact value: 100 metres shown as 328 feet would be read back as
  // 99.97 metres.
  Escribiendo_Intervalo = true;
  if (modo == 0) {
    Etiqueta(h, kMmIntervalo, DString(std::to_string(C().TiempoReal_Intervalo_Grabacion.Valor()).c_str()));
    Etiqueta(h, kMmUnidad, DString("s"));
  } else if (modo == 1) {
    const double v = TUnidades::A_Unidad_Usuario(C().TiempoReal_Intervalo_Grabacion_Dist.Valor(),
                                                 MAGNITUD_DISTANCIA_CORTA);
    Etiqueta(h, kMmIntervalo, Numero_Texto(v, TUnidades::Decimales_Usuario(MAGNITUD_DISTANCIA_CORTA)));
    Etiqueta(h, kMmUnidad, TUnidades::Nombre_Unidad_Usuario(MAGNITUD_DISTANCIA_CORTA));
  }
  Escribiendo_Intervalo = false;
}

// Runs on each edit of the field, so typing "15" stores 1 and then 15. A text that is empty,
// unreadable or not above 0 keeps the last valid interval.
void Lee_Intervalo(plat::Hwnd h) {
  double v = 0;
  if (!Lee_Numero(Texto_De(h, kMmIntervalo), v) || v <= 0) return;
  const int modo = C().TiempoReal_Modo_Intervalo_Grabacion.Valor();
  // Seconds must be whole, so "2.5" is ignored. The upper limit comes before the cast because
  // converting a double beyond the int32_t range is undefined. Distances may have a fraction and
  // are stored in base units.
  if (modo == 0 && v >= 1 && v == std::floor(v) && v <= 2147483647.0)
    C().TiempoReal_Intervalo_Grabacion.Asigna(static_cast<int32_t>(v));
  else if (modo == 1)
    C().TiempoReal_Intervalo_Grabacion_Dist.Asigna(TUnidades::A_Unidad_Base(v, MAGNITUD_DISTANCIA_CORTA));
}

void Elige_Sonido(plat::Hwnd h) {
  TGuardaDialogoActual guarda;
  Ventana_Dialogo_Actual = h;
  DString ruta = C().TiempoReal_Nombre_Fitx_Alarma.Valor();
  // The chooser starts from the current file. A chooser that is not installed counts as nothing
  // chosen, and the file name is then kept.
  const bool elegido = Electores_Opciones.Sonido && Electores_Opciones.Sonido(Idioma_Opciones.Texto(98), ruta);
  C().TiempoReal_Waypoint_Alarm.Asigna(elegido);
  if (elegido) C().TiempoReal_Nombre_Fitx_Alarma.Asigna(ruta);
}
}  // namespace

intptr_t Proc_Pagina_Moving_Map(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  if (m == plat::kWmInitDialog) {
    Etiqueta(h, kMmRadios[0], Idioma_Opciones.Texto(57));
    Etiqueta(h, kMmRadios[1], Idioma_Opciones.Texto(58));
    Etiqueta(h, kMmRadios[2], Idioma_Movingmap.Texto(41));
    Etiqueta(h, kMmRadios[3], Idioma_Movingmap.Texto(91));
    Etiqueta(h, kMmEtq1, Idioma_Vuelos.Texto(19));
    Etiqueta(h, kMmEtq2, Idioma_Opciones.Texto(52));
    Etiqueta(h, kMmColor, Idioma_Vuelos.Texto(21));
    Etiqueta(h, kMmAncho, Idioma_GPS.Texto(108));
    Etiqueta(h, kMmAlarma, Idioma_Movingmap.Texto(40));
    Etiqueta(h, kMmElige, Idioma_Opciones.Texto(98));
    Etiqueta(h, kMmVoz, Idioma_Opciones.Texto(150));
    const int modo = C().TiempoReal_Modo_Intervalo_Grabacion.Valor();
    // The radio button is ticked before Campos_Intervalo is called, since that function reads the
    // mode from the buttons. A stored mode outside 0 to 3 ticks none.
    if (modo >= 0 && modo < 4) plat::check_button(h, kMmRadios[modo], plat::kBstChecked);
    Campos_Intervalo(h);
    if (plat::ListControl* caja = plat::list_control(h, kMmIcono)) {
      // The symbol collection is read by the symbol chooser; until it is
      // linked in, the box offers the current icon.
      caja->reset();
      std::string actual = C().TiempoReal_Nom_Bitmap_MovingMap.Valor().Cadena();
      // The extension is left out: "car.bmp" is listed as "car". A name without a dot is kept
      // whole, and an empty one adds no entry.
      actual = actual.substr(0, actual.find('.'));
      if (!actual.empty()) caja->set_selection(caja->add_string(Texto_Ancho(actual.c_str())));
    }
    // The tick is derived from the file name: an alarm counts as set while a sound file is stored.
    plat::check_button(h, kMmAlarma, Marca(C().TiempoReal_Nombre_Fitx_Alarma.Valor().Longitud() > 0));
    plat::check_button(h, kMmVoz, Marca(C().TiempoReal_Voice_Message_GPS_Connect.Valor()));
    return 0;
  }
  if (m != plat::kWmCommand) return 0;
  const int id = Control(w);
  const uint32_t n = Notificacion(w);
  if (id == kMmIcono && n == plat::kCbnSelChange) {
    if (plat::ListControl* caja = plat::list_control(h, id); caja && caja->selection() >= 0)
      C().TiempoReal_Nom_Bitmap_MovingMap.Asigna(Texto_Estrecho(caja->text(caja->selection())));
  } else if (id == kMmIntervalo && n == plat::kEnChange) {
    if (!Escribiendo_Intervalo) Lee_Intervalo(h);
  } else if (std::find(std::begin(kMmRadios), std::end(kMmRadios), id) != std::end(kMmRadios)) {
    Campos_Intervalo(h);
  } else if (id == kMmAncho) {
    DString texto(std::to_string(C().TiempoReal_Espesor__Track_Movingmap.Valor()).c_str());
    if (Dialogo_Pide_Texto(Idioma_GPS.Texto(108).Cadena(), Idioma_GPS.Texto(1).Cadena(), texto)) {
      double v = 0;
      // Only whole widths from 1 to 9 are taken; "10" or "2.5" keeps the current one without a
      // message.
      if (Lee_Numero(texto, v) && v >= 1 && v <= 9 && v == std::floor(v))
        C().TiempoReal_Espesor__Track_Movingmap.Asigna(static_cast<int32_t>(v));
    }
  } else if (id == kMmColor) {
    TGuardaDialogoActual guarda;
    Ventana_Dialogo_Actual = h;
    // The colour is stored as a signed number; the casts change the type for the chooser and back
    // again.
    uint32_t color = static_cast<uint32_t>(C().TiempoReal_ColorInicial__Movingmap.Valor());
    if (Dialogo_Color(color)) C().TiempoReal_ColorInicial__Movingmap.Asigna(static_cast<int32_t>(color));
  } else if (id == kMmAlarma || id == kMmElige) {
    // The choose button opens the chooser directly, and ticking the box does the same. Clearing
    // the box empties the file name, which is how the page finds the alarm off the next time it
    // opens.
    if (id == kMmElige || Marcado(h, kMmAlarma))
      Elige_Sonido(h);
    else
      C().TiempoReal_Nombre_Fitx_Alarma.Asigna(DString(""));
    Activa(h, kMmElige, C().TiempoReal_Nombre_Fitx_Alarma.Valor().Longitud() > 0);
  } else if (id == kMmVoz) {
    C().TiempoReal_Voice_Message_GPS_Connect.Asigna(Marcado(h, kMmVoz));
  }
  return 0;
}

// ---- Tracks (168)

namespace {
// The position of a button here is the stored drawing mode, 0 to 2, both when loading and when
// storing.
constexpr int32_t kTrRadios[3] = {1142, 1143, 1144};
constexpr int32_t kTrEtiqueta = 1174, kTrPolares = 1017;
}

intptr_t Proc_Pagina_Tracks(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  if (m == plat::kWmInitDialog) {
    Etiqueta(h, kTrRadios[0], Idioma_Vuelos.Texto(239));
    Etiqueta(h, kTrRadios[1], Idioma_Vuelos.Texto(237));
    Etiqueta(h, kTrRadios[2], Idioma_Vuelos.Texto(238));
    Etiqueta(h, kTrEtiqueta, Idioma_Vuelos.Texto(275));
    const int modo = C().Tracks_Modo_Pintar_Puntos_Track.Valor();
    if (modo >= 0 && modo < 3) plat::check_button(h, kTrRadios[modo], plat::kBstChecked);
    if (plat::ListControl* caja = plat::list_control(h, kTrPolares)) {
      caja->reset();
      const DString defecto = C().Tracks_Default_Polar.Valor();
      // Lists the files of the program's polars folder each time the page opens, so added files
      // appear without further setup. Folders that match the pattern are skipped.
      TBuscaFicheros busca(Directorio_Programa() + "\\polars\\*.pol");
      while (busca.Siguiente()) {
        if (busca.Es_Directorio()) continue;
        const DString nombre = Nombre_Fichero(busca.Ruta());
        const int i = caja->add_string(Texto_Ancho(nombre));
        // If the default polar is no longer in the folder, nothing is selected and the setting
        // keeps its name until another is picked.
        if (Nombres_Iguales(nombre.Cadena(), defecto.Cadena())) caja->set_selection(i);
      }
    }
    return 0;
  }
  if (m != plat::kWmCommand) return 0;
  const int id = Control(w);
  if (id == kTrPolares && Notificacion(w) == plat::kCbnSelChange) {
    if (plat::ListControl* caja = plat::list_control(h, id); caja && caja->selection() >= 0)
      C().Tracks_Default_Polar.Asigna(Texto_Estrecho(caja->text(caja->selection())));
  }
  for (int i = 0; i < 3; ++i)
    if (id == kTrRadios[i]) C().Tracks_Modo_Pintar_Puntos_Track.Asigna(i);
  return 0;
}

// ---- Waypoints (154)

namespace {
constexpr int32_t kBzRadio = 1046, kBzUnidad = 1163, kBzEtiqueta = 1120, kBzCirculo = 1141, kBzFuente = 1092;
}

intptr_t Proc_Pagina_Balizas(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  if (m == plat::kWmInitDialog) {
    // The radius is kept in base units and shown in the user's short distance unit, with the
    // decimals of that unit.
    const double radio =
        TUnidades::A_Unidad_Usuario(C().Rutas_Radio_Default_Balizas_Ruta.Valor(), MAGNITUD_DISTANCIA_CORTA);
    Etiqueta(h, kBzRadio, Numero_Texto(radio, TUnidades::Decimales_Usuario(MAGNITUD_DISTANCIA_CORTA)));
    Etiqueta(h, kBzUnidad, TUnidades::Nombre_Unidad_Usuario(MAGNITUD_DISTANCIA_CORTA));
    plat::check_button(h, kBzCirculo, Marca(C().Balizas_Draw_Circle.Valor()));
    Etiqueta(h, kBzEtiqueta, Idioma_Movingmap.Texto(51));
    Etiqueta(h, kBzCirculo, Idioma_Balizas.Texto(54));
    Etiqueta(h, kBzFuente, Idioma_Opciones.Texto(7));
    return 0;
  }
  const uint32_t aviso = Aviso_Pagina(m, l);
  // The keyboard preference is set to 0 when the page becomes active and to 1 when it is left, so
  // the two calls belong together.
  if (aviso == plat::kPsnSetActive) {
    Preferencia_Teclado(h, 0);
  } else if (aviso == plat::kPsnKillActive) {
    double v = 0;
    // An unreadable radius keeps the stored one, while the circle setting is stored in either
    // case.
    if (Lee_Numero(Texto_De(h, kBzRadio), v))
      C().Rutas_Radio_Default_Balizas_Ruta.Asigna(TUnidades::A_Unidad_Base(v, MAGNITUD_DISTANCIA_CORTA));
    C().Balizas_Draw_Circle.Asigna(Marcado(h, kBzCirculo));
    Preferencia_Teclado(h, 1);
  } else if (m == plat::kWmCommand && Control(w) == kBzFuente) {
    LOGFONTW fuente;
    // The chooser works on a copy, which goes back into the configuration only if the choice is
    // accepted. With no font chooser installed the button changes nothing.
    C().Balizas_Fuente.Copia_LogFont(fuente);
    TGuardaDialogoActual guarda;
    Ventana_Dialogo_Actual = h;
    if (Electores_Opciones.Fuente && Electores_Opciones.Fuente(fuente)) C().Balizas_Fuente.Asigna_LogFont(fuente);
  }
  return 0;
}

// ---- Elevation models (182)

namespace {
constexpr int32_t kDemGrid = 1141, kDemSombra = 1169, kDemSaltos = 1170, kDemPaso = 1017, kDemCurvas = 1171;
// The positions match the entries of the step box, so selection 2 means 500 m. A change in one
// list needs the same change in the other.
constexpr double kPasos[4] = {100.0, 200.0, 500.0, 1000.0};

// Stores the page's controls as a whole after each command. A step of 0 means that colour steps
// are off; the contour setting is then not written and keeps its last value.
void Aplica_Relieves(plat::Hwnd h) {
  C().DEM_Pintar_Grid_Todo__DEM.Asigna(Marcado(h, kDemGrid));
  C().DEM_Sombreado_Todo_DEM.Asigna(Marcado(h, kDemSombra));
  if (!Marcado(h, kDemSaltos)) {
    C().DEM_Salto_Color_Todo_DEM.Asigna(0.0);
  } else {
    const plat::ListControl* caja = plat::list_control(h, kDemPaso);
    const int i = caja ? caja->selection() : -1;
    // The index is checked before use: a missing box or an empty selection gives the first step,
    // 100 m.
    C().DEM_Salto_Color_Todo_DEM.Asigna(kPasos[i >= 0 && i < 4 ? i : 0]);
    C().DEM_Pintar_Curvas_Nivel_DEM.Asigna(Marcado(h, kDemCurvas));
  }
  // Shading can be changed only while the grid is drawn. Its stored value is not cleared when the
  // box is disabled.
  Activa(h, kDemSombra, C().DEM_Pintar_Grid_Todo__DEM.Valor());
}
}  // namespace

intptr_t Proc_Pagina_Relieves(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  if (m == plat::kWmInitDialog) {
    Etiqueta(h, kDemGrid, Idioma_Opciones.Texto(101));
    Etiqueta(h, kDemSombra, Idioma_Opciones.Texto(108));
    Etiqueta(h, kDemSaltos, Idioma_Opciones.Texto(109));
    Etiqueta(h, kDemCurvas, Idioma_Opciones.Texto(110));
    plat::check_button(h, kDemGrid, Marca(C().DEM_Pintar_Grid_Todo__DEM.Valor()));
    plat::check_button(h, kDemSombra, Marca(C().DEM_Sombreado_Todo_DEM.Valor()));
    const double paso = C().DEM_Salto_Color_Todo_DEM.Valor();
    // Any step above 1 shows the box as ticked, so the 0 stored for switched off steps shows it
    // cleared.
    plat::check_button(h, kDemSaltos, Marca(paso > 1.0));
    plat::check_button(h, kDemCurvas, Marca(C().DEM_Pintar_Curvas_Nivel_DEM.Valor()));
    if (plat::ListControl* caja = plat::list_control(h, kDemPaso)) {
      caja->reset();
      for (const char16_t* t : {u" 100 m", u" 200 m", u" 500 m", u"1000 m"}) caja->add_string(t);
      // A step that is not 100, 500 or 1000 selects 200 m. That includes 0, so after steps were
      // switched off the box offers 200 m when the page is next opened.
      caja->set_selection(paso == 100.0 ? 0 : paso == 500.0 ? 2 : paso == 1000.0 ? 3 : 1);
    }
    Activa(h, kDemSombra, C().DEM_Pintar_Grid_Todo__DEM.Valor());
    return 0;
  }
  if (m != plat::kWmCommand) return 0;
  const int id = Control(w);
  // Commands from other controls are ignored, so they cannot cause the settings to be rewritten.
  if (Notificacion(w) == plat::kCbnSelChange || id == kDemGrid || id == kDemSombra || id == kDemSaltos ||
      id == kDemPaso || id == kDemCurvas)
    Aplica_Relieves(h);
  return 0;
}

// ---- Sending (164)

namespace {
// One numeric field of the page with its label and its setting. The setting is a pointer to a
// member of TConfig, so the table holds no address of a configuration and is applied to the
// current one at each use.
struct TCampoEnvio {
  int32_t edit, etiqueta;
  const char* texto;
  TintConfig TConfig::*ajuste;
};
const TCampoEnvio kCamposEnvio[3] = {
    {1046, 1175, "GPRS Send Timing (seconds)", &TConfig::GPRS_GPRS_Sending_Timing},
    {1053, 1181, "Points per Packet", &TConfig::GPRS_GPRS_Sending_PointsPerPacket},
    {1054, 1182, "GPRS reconnect every xx KB", &TConfig::GPRS_GPRS_Kbyte_reconnect}};
}  // namespace

intptr_t Proc_Pagina_Envio(plat::Hwnd h, uint32_t m, uintptr_t, intptr_t l) {
  if (m == plat::kWmInitDialog) {
    for (const TCampoEnvio& c : kCamposEnvio) {
      Etiqueta(h, c.etiqueta, DString(c.texto));
      // The parentheses around the member access are required, because `.*` binds less tightly
      // than the call to Valor.
      Etiqueta(h, c.edit, DString(std::to_string((C().*c.ajuste).Valor()).c_str()));
    }
  } else if (Aviso_Pagina(m, l) == plat::kPsnKillActive) {
    // A value without a number, or below 1, keeps the stored one: the
    // sender divides by the points per packet.
    for (const TCampoEnvio& c : kCamposEnvio) {
      double v = 0;
      // Each field is judged on its own, so one bad entry does not stop the others from being
      // stored. A fraction is dropped by the cast: "2.7" stores 2. The upper limit keeps the cast
      // within int32_t.
      if (Lee_Numero(Texto_De(h, c.edit), v) && v >= 1 && v <= 2147483647.0)
        (C().*c.ajuste).Asigna(static_cast<int32_t>(v));
    }
  }
  return 0;
}
