/*
 * Runs the communications page for one GPS port profile, from filling its boxes to writing each
 * choice back into the port configuration. At initialisation the page's handle is stored under its
 * profile number, and later commands find their profile again through that handle. The boxes are
 * filled in a fixed order, ports, protocols, then speeds, because the speeds offered depend on the
 * protocol selected in its box. Choices of port, protocol and speed go straight into the profile
 * and are saved at once. The second GPS uses the same procedure with page parameter 1, in a sheet
 * opened from the first page.
 */
#include "shell/dialogos/Pagina_Comunicaciones.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TListaDatums.h"
#include "gps/Comandos_GPS.h"
#include "gps/TDescPuertoSerie.h"
#include "gps/TListaProtocolos.h"
#include "platform/dialogs/property_sheet.h"
#include "shell/dialogos/Dialogo_Mensaje.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/TSheetOpciones.h"
#include "shell/dialogos/Textos_Ventana.h"

// Each member can be replaced or emptied on its own: the callers test it first, since calling an
// empty std::function throws. The defaults pass a null first argument to the GPS commands.
TOperacionesComunicaciones Operaciones_Comunicaciones{
    [](int32_t perfil, DString& texto) { return Autodetecta_Y_Guarda(nullptr, perfil, texto); },
    [](int32_t perfil) { return Conecta_GPS(nullptr, perfil); }};

namespace {

constexpr uint32_t kIconoError = 0x10, kIconoInformacion = 0x40;
const char* const kTextoSimulador = "COM-SIMULATOR";

// The pages of profiles 0 and 1, as last initialised.
plat::Hwnd Paginas[2] = {0, 0};

// The slots are not cleared when a page closes, so one handle value could stand in both; profile 0
// then wins. An unknown handle also counts as profile 0.
int Perfil_De(plat::Hwnd h) { return h == Paginas[1] && h != Paginas[0] ? 1 : 0; }

TConfigPuertos& Puertos() { return Config_Global->Puertos; }

// Creates the profile when it is missing, so even a read through here can add one. Code that only
// wants to know whether a profile exists, as Pon_Segundo does, must ask Existe_Puerto instead.
TConfigPuerto& Perfil(int perfil) {
  if (!Puertos().Existe_Puerto(perfil)) Puertos().Inserta_Puerto(new TConfigPuerto(Config_Global), perfil);
  return Puertos().Retorna_Puerto(perfil);
}

// The protocols offered in the box: every device protocol. The two
// live-tracking entries need no serial port and stand last, so box
// positions and list indexes agree.
int Protocolos_Ofrecidos() {
  // The list is built before it is counted. The count then drops from the end while the last entry
  // is missing or needs no serial port: 12 entries whose last two need none give 10. An entry of
  // that kind in the middle would still be offered.
  Lista_Protocolos.Crea_Lista_Protocolos();
  int n = Lista_Protocolos.Numero();
  while (n > 0 && (!Lista_Protocolos.Existe(n - 1) || !Lista_Protocolos[n - 1].Usa_Puerto_Serie())) --n;
  return n;
}

void Llena_Puertos(plat::Hwnd h, int perfil) {
  // A profile seen for the first time is created and saved here, before the other boxes read it.
  if (!Puertos().Existe_Puerto(perfil)) {
    Puertos().Inserta_Puerto(new TConfigPuerto(Config_Global), -1);
    Puertos().Guarda_Puertos();
  }
  const int32_t actual = Perfil(perfil).Puerto;
  plat::ListControl* caja = plat::list_control(h, ID_COM_PUERTOS);
  if (!caja) return;
  caja->reset();
  Rellena_Lista_Puertos();
  // The port number travels as item data, which is what Comando reads back, so the text can be in
  // any language. If the stored port is not among the entries, nothing is selected and the profile
  // keeps its number.
  auto anyade = [&](const DString& texto, int32_t numero) {
    const int i = caja->add_string(Texto_Ancho(texto));
    caja->set_item_data(i, numero);
    if (numero == actual) caja->set_selection(i);
  };
  for (int i = 0; i < Lista_Puertos_Serie.Numero(); ++i) {
    if (!Lista_Puertos_Serie.Existe(i)) continue;
    DString texto("");
    Texto_Puerto(Lista_Puertos_Serie[i].Puerto, texto);
    anyade(texto, Lista_Puertos_Serie[i].Puerto);
  }
  anyade(Idioma_GPS.Texto(100), PUERTO_BUSQUEDA);
  anyade(DString(kTextoSimulador), PUERTO_SIMULADO);
}

void Llena_Protocolos(plat::Hwnd h, int perfil) {
  plat::ListControl* caja = plat::list_control(h, ID_COM_PROTOCOLOS);
  if (!caja) return;
  caja->reset();
  const int n = Protocolos_Ofrecidos();
  for (int i = 0; i < n; ++i) {
    DString nombre("");
    Lista_Protocolos[i].Retorna_Nombre(nombre);
    caja->add_string(Texto_Ancho(nombre));
  }
  const TConfigPuerto& p = Perfil(perfil);
  // The protocol name is tried before the number, so a stored choice survives a change in the
  // list's order. The number serves only when the name is empty, unknown or outside the offered
  // range; failing both, -1 leaves the box without a selection.
  int elegido = p.Nombre_Protocolo.Longitud() > 0 ? Lista_Protocolos.Busca_Protocolo(p.Nombre_Protocolo.Cadena()) : -1;
  if (elegido < 0 || elegido >= n) elegido = p.Protocolo >= 0 && p.Protocolo < n ? p.Protocolo : -1;
  caja->set_selection(elegido);
}

void Activa_Velocidades(plat::Hwnd h, bool activa) {
  plat::WindowSystem* ws = plat::window_system();
  ws->enable_window(plat::dialog_item(h, ID_COM_VELOCIDADES), activa);
  ws->enable_window(plat::dialog_item(h, ID_COM_ETQ_VELOCIDAD), activa);
}

// With `fuerza` the protocol's preferred speed is selected even when the
// profile has one.
void Llena_Velocidades(plat::Hwnd h, int perfil, bool fuerza) {
  plat::ListControl* caja = plat::list_control(h, ID_COM_VELOCIDADES);
  plat::ListControl* protocolos = plat::list_control(h, ID_COM_PROTOCOLOS);
  if (!caja || !protocolos) return;
  caja->reset();
  const int elegido = protocolos->selection();
  // Without a usable protocol the speeds are disabled and the profile is left as it was.
  if (elegido < 0 || elegido >= Protocolos_Ofrecidos()) {
    Activa_Velocidades(h, false);
    return;
  }
  Activa_Velocidades(h, true);
  TConfigPuerto& p = Perfil(perfil);
  // Filling the speeds is also a write: name and number of the protocol are stored together and
  // saved, even when the page is merely being opened.
  p.Protocolo = elegido;
  Lista_Protocolos[elegido].Retorna_Nombre(p.Nombre_Protocolo);
  Puertos().Guarda_Puertos();
  std::vector<int32_t> velocidades;
  int32_t preferida = -1;
  Lista_Protocolos[elegido].Velocidades_Admitidas(velocidades, preferida);
  // A protocol that lists no speeds keeps the box empty and disabled; the protocol itself has
  // already been saved above.
  if (velocidades.empty()) {
    Activa_Velocidades(h, false);
    return;
  }
  for (int32_t v : velocidades) caja->add_string(Texto_Ancho(std::to_string(v).c_str()));
  int i = -1;
  // With 9600 stored, 4800 preferred and both listed, the box shows 9600, or 4800 under `fuerza`.
  // A stored speed the protocol does not list also falls back to the preferred one.
  if (p.Velocidad >= 0 && !fuerza) i = caja->find_prefix(Texto_Ancho(std::to_string(p.Velocidad).c_str()));
  if (i < 0) i = caja->find_prefix(Texto_Ancho(std::to_string(preferida).c_str()));
  caja->set_selection(i);
}

void Pon_Segundo(plat::Hwnd h) {
  // The check box mirrors the existence of profile 1; there is no separate setting for it.
  const bool existe = Puertos().Existe_Puerto(1);
  plat::check_button(h, ID_COM_SEGUNDO, existe ? plat::kBstChecked : plat::kBstUnchecked);
  plat::window_system()->enable_window(plat::dialog_item(h, ID_COM_ABRE_SEGUNDO), existe);
}

void Abre_Segundo() {
  TSheetOpciones hoja;
  TPageOpciones& p = hoja.Anyade_Pagina();
  p.Plantilla = 123;
  // The same procedure serves both sheets, and parameter 1 is what makes it work on the second
  // profile and hide the controls for the second GPS and detection.
  p.Procedimiento = Proc_Pagina_Comunicaciones;
  p.Titulo = Idioma_Menu.Texto(39);
  p.Titulo += " 2";
  p.Parametro = 1;
  hoja.Titulo = p.Titulo;
  hoja.Muestra();
}

void Detecta(plat::Hwnd h, int perfil) {
  DString texto("");
  bool hallado = false;
  {
    // The inner block ends the guard's life before the boxes are refilled. The message is shown
    // for success and failure alike, as `texto` explains either; only the icon differs.
    TGuardaDialogoActual guarda;
    Ventana_Dialogo_Actual = h;
    hallado = Operaciones_Comunicaciones.Detecta && Operaciones_Comunicaciones.Detecta(perfil, texto);
    Dialogo_Mensaje(texto.Cadena(), Idioma_GPS.Texto(1).Cadena(), hallado ? 0 : kIconoError);
  }
  if (!hallado) return;
  TConfigPuerto& p = Perfil(perfil);
  // The protocol box first: filling the speed box stores the protocol it
  // shows, which must be the detected one.
  Llena_Puertos(h, perfil);
  Llena_Protocolos(h, perfil);
  Llena_Velocidades(h, perfil, false);
  if (p.Velocidad < 0)
    if (plat::ListControl* caja = plat::list_control(h, ID_COM_VELOCIDADES)) {
      // The search matches beginnings, so "4800" could also find an entry such as "48000"; the
      // full comparison accepts the exact speed only.
      const int i = caja->find_prefix(u"4800");
      if (i >= 0 && caja->text(i) == u"4800") caja->set_selection(i);
    }
  Puertos().Guarda_Puertos();
}

void Pon_Textos(plat::Hwnd h) {
  Pon_Texto_Control(h, ID_COM_ETQ_PUERTO, Idioma_Opciones.Texto(5));
  Pon_Texto_Control(h, ID_COM_ETQ_PROTOCOLO, Idioma_Opciones.Texto(2));
  Pon_Texto_Control(h, ID_COM_ETQ_VELOCIDAD, Idioma_Opciones.Texto(42));
  Pon_Texto_Control(h, ID_COM_AVANZADO, Idioma_Opciones.Texto(104));
  Pon_Texto_Control(h, ID_COM_DETECTA, Idioma_Comm.Texto(60));
  Pon_Texto_Control(h, ID_COM_SEGUNDO, Idioma_Comm.Texto(65));
  Pon_Texto_Control(h, ID_COM_ABRE_SEGUNDO, Idioma_Comm.Texto(66));
}

// Perfil_De relies on the handle stored at initialisation, so this must only run for a page that
// has been through it.
void Comando(plat::Hwnd h, int id, uint32_t codigo) {
  const int perfil = Perfil_De(h);
  switch (id) {
    case ID_COM_PUERTOS:
      if (codigo == plat::kCbnSelChange)
        if (plat::ListControl* caja = plat::list_control(h, id); caja && caja->selection() >= 0) {
          // The entry's own number, whatever its text looks like.
          Perfil(perfil).Puerto = static_cast<int32_t>(caja->item_data(caja->selection()));
          Puertos().Guarda_Puertos();
        }
      break;
    case ID_COM_PROTOCOLOS:
      // The speed stored so far was chosen for the previous protocol, so the new one's preferred
      // speed is selected. Llena_Velocidades also stores and saves the protocol.
      if (codigo == plat::kCbnSelChange) Llena_Velocidades(h, perfil, true);
      break;
    case ID_COM_VELOCIDADES:
      if (codigo == plat::kCbnSelChange)
        if (plat::ListControl* caja = plat::list_control(h, id)) {
          const int i = caja->selection();
          // -1 stands for no speed chosen; Llena_Velocidades and Detecta test for a negative
          // value.
          Perfil(perfil).Velocidad = i < 0 ? -1 : std::atoi(Texto_Estrecho(caja->text(i)).Cadena());
          Puertos().Guarda_Puertos();
        }
      break;
    case ID_COM_DATUM:
      if (codigo == plat::kCbnSelChange)
        if (plat::ListControl* caja = plat::list_control(h, id)) Perfil(perfil).Opcion = caja->selection();
      break;
    case ID_COM_AVANZADO: {
      TGuardaDialogoActual guarda;
      Ventana_Dialogo_Actual = h;
      Dialogo_Puerto_Avanzado(perfil);
      break;
    }
    case ID_COM_SEGUNDO:
      if (plat::button_state(h, id) == plat::kBstChecked) {
        if (!Puertos().Existe_Puerto(1)) Puertos().Inserta_Puerto(new TConfigPuerto(Config_Global), 1);
      } else {
        // The first profile is copied by value, so the argument does not refer to an object held
        // by the list that the call changes.
        const TConfigPuerto primero = Perfil(0);
        Puertos().Pon_Puerto_Unico(primero);
      }
      Pon_Segundo(h);
      break;
    case ID_COM_ABRE_SEGUNDO:
      Abre_Segundo();
      plat::window_system()->set_focus(h);
      break;
    case ID_COM_DETECTA:
      Detecta(h, perfil);
      break;
    case ID_COM_PRUEBA:
      if (Operaciones_Comunicaciones.Prueba_Conexion) {
        TGuardaDialogoActual guarda;
        Ventana_Dialogo_Actual = h;
        Operaciones_Comunicaciones.Prueba_Conexion(perfil);
      }
      break;
    default:
      break;
  }
}

// ---- The port settings dialog

intptr_t Proc_Puerto_Avanzado(int perfil, plat::Hwnd h, uint32_t m, uintptr_t w) {
  // The datum and the option switch belong to the profile, while the bearing and moving map
  // switches are shared: changing them from the second GPS's dialog changes them for the first
  // too.
  if (m == plat::kWmInitDialog) {
    Dialogo_Boton_Done(h, SHDB_SHOW);
    plat::window_system()->set_text(h, Texto_Ancho(Idioma_Opciones.Texto(104)));
    TConfigPuerto& p = Perfil(perfil);
    if (plat::ListControl* caja = plat::list_control(h, ID_PUERTO_DATUM)) Lista_Datums.Llena_Combo(*caja, p.Opcion);
    Pon_Texto_Control(h, ID_PUERTO_ETQ_DATUM, Idioma_Opciones.Texto(105));
    Pon_Texto_Control(h, ID_PUERTO_OPCION, Idioma_Opciones.Texto(103));
    Pon_Texto_Control(h, ID_PUERTO_RUMBO, Idioma_Opciones.Texto(107));
    Pon_Texto_Control(h, ID_PUERTO_MOVING_MAP, Idioma_Opciones.Texto(106));
    Pon_Texto_Control(h, ID_PUERTO_ETQ_ALTURA, DString("Altitude Offset"));
    plat::check_button(h, ID_PUERTO_OPCION, p.Interruptor ? plat::kBstChecked : plat::kBstUnchecked);
    plat::check_button(h, ID_PUERTO_RUMBO,
                       Config_Global->TiempoReal_Use_GPS_bearing.Valor() ? plat::kBstChecked : plat::kBstUnchecked);
    plat::check_button(h, ID_PUERTO_MOVING_MAP, Puertos().Com_ActivateMovingMap_at_Start.Valor() ? plat::kBstChecked
                                                                                                 : plat::kBstUnchecked);
    // What the profile's own protocol takes.
    uint8_t datum = 0, opcion = 0;
    // Both flags start at 0, so a profile without a known protocol shows neither the datum box nor
    // the option.
    Lista_Protocolos.Crea_Lista_Protocolos();
    if (TProtocolo* protocolo = Lista_Protocolos.Retorna_Protocolo_Puerto(perfil))
      protocolo->Usa_Datum_Geoide(datum, opcion);
    plat::show_item(h, ID_PUERTO_DATUM, datum != 0);
    plat::show_item(h, ID_PUERTO_ETQ_DATUM, datum != 0);
    plat::show_item(h, ID_PUERTO_OPCION, opcion != 0);
    return 0;
  }
  if (m != plat::kWmCommand) return 0;
  // The low 16 bits carry the control and the next 16 the notification: 0x00010402 is control 1026
  // with code 1.
  const int id = static_cast<int>(w & 0xFFFF);
  const uint32_t codigo = static_cast<uint32_t>((w >> 16) & 0xFFFF);
  if (id == ID_PUERTO_DATUM && codigo == plat::kCbnSelChange) {
    if (plat::ListControl* caja = plat::list_control(h, id)) Perfil(perfil).Opcion = Lista_Datums.Lee_Combo(*caja);
    Dialogo_Mensaje(Idioma_Comm.Texto(55).Cadena(), Idioma_GPS.Texto(1).Cadena(), kIconoInformacion);
  } else if (id == plat::kIdOk) {
    // The three switches are read only on OK; Cancel ends the dialog without touching them.
    Perfil(perfil).Interruptor = plat::button_state(h, ID_PUERTO_OPCION) == plat::kBstChecked;
    Puertos().Com_ActivateMovingMap_at_Start.Asigna(plat::button_state(h, ID_PUERTO_MOVING_MAP) == plat::kBstChecked);
    Config_Global->TiempoReal_Use_GPS_bearing.Asigna(plat::button_state(h, ID_PUERTO_RUMBO) == plat::kBstChecked);
    Puertos().Guarda_Puertos();
    plat::end_dialog(h, 1);
  } else if (id == plat::kIdCancel) {
    plat::end_dialog(h, 2);
  }
  return 0;
}

}  // namespace

intptr_t Dialogo_Puerto_Avanzado(int perfil) {
  // The profile is captured by value because the window messages do not carry it.
  return Ejecuta_Dialogo(158, [perfil](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
    return Proc_Puerto_Avanzado(perfil, h, m, w);
  });
}

intptr_t Proc_Pagina_Comunicaciones(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  if (m == plat::kWmInitDialog) {
    const auto* registro = reinterpret_cast<const plat::SheetPage*>(l);
    // A missing page record, or any parameter other than 1, means the first profile.
    const int perfil = registro && registro->param == 1 ? 1 : 0;
    // Stored before the boxes are filled, so a command that arrives meanwhile already finds its
    // profile.
    Paginas[perfil] = h;
    Llena_Puertos(h, perfil);
    Llena_Protocolos(h, perfil);
    Llena_Velocidades(h, perfil, false);
    Pon_Textos(h);
    if (perfil == 0) {
      Pon_Segundo(h);
    } else {
      plat::show_item(h, ID_COM_SEGUNDO, false);
      plat::show_item(h, ID_COM_ABRE_SEGUNDO, false);
      plat::show_item(h, ID_COM_DETECTA, false);
    }
    return 0;
  }
  if (m == plat::kWmCommand) Comando(h, static_cast<int>(w & 0xFFFF), static_cast<uint32_t>((w >> 16) & 0xFFFF));
  return 0;
}
