/*
 * Lets the user view and edit a point's coordinates, zone and altitude in the configured
 * coordinate system. Ejecuta copies the caller's point into punto and runs the dialog; Inicia
 * fills the controls from it, and OK calls Lee, which parses them back. The system chosen in
 * Inicia selects one of three paths in both directions: UTM, geographic degrees or another
 * projection. The caller's point changes only after a successful OK. A single global object holds
 * the working point and window handle, so one run must finish before the next starts.
 */
#include "shell/dialogos/TForm_DialogUTM.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/Textos_Coordenadas.h"
#include "platform/dialogs/ui.h"
#include "platform/windows/surface.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Control.h"

TForm_DialogUTM Form_DialogUTM;

namespace {

constexpr size_t kMaximoZona = 10, kMaximoAltitud = 20, kMaximoLinea = 100;

DString Entero(double v) {
  char buf[32];
  // The fraction is cut here because "%.0f" alone would round; a value that is not finite prints
  // as 0.
  const double t = std::trunc(v);
  std::snprintf(buf, sizeof buf, "%.0f", std::isfinite(t) ? t : 0.0);
  return DString(buf);
}

bool Es_Letra_Cuadrante(char c) {
  // Clearing bit 0x20 folds lower case to upper: 'n' (0x6E) becomes 'N' (0x4E).
  c = static_cast<char>(c & ~0x20);
  return c == 'N' || c == 'S' || c == 'E' || c == 'W';
}

// A degree text with an optional hemisphere letter ("41.5N", "2 30' W",
// "-3.25"): S and W make the value negative. False, with a message, for a
// text with characters a degree text does not hold.
bool Lee_Grados(const DString& texto, bool latitud, double& valor, DString& error) {
  const char* s = texto.Cadena();
  bool letra = false, cifra = false;
  for (const char* c = s; *c; ++c) {
    // Unsigned, so that the bytes of a UTF-8 degree sign (0xC2 0xB0) or ordinal sign (0xC2 0xBA)
    // compare as written and are not negative.
    const unsigned char u = static_cast<unsigned char>(*c);
    if (Es_Letra_Cuadrante(*c)) {
      letra = true;
    } else if (u >= '0' && u <= '9') {
      cifra = true;
    } else if (!(u == '.' || u == '-' || u == '+' || u == ' ' || u == '\t' || u == '\'' || u == '"' ||
                 u == 0xC2 || u == 0xBA || u == 0xB0)) {
      error = "Error in format lat/lon: ";
      error += texto;
      return false;
    }
  }
  // A text made only of signs, blanks or letters, such as "N", has no value to read.
  if (!cifra) {
    error = "Error in format lat/lon: ";
    error += texto;
    return false;
  }
  DString t(texto);
  // The parser is given a hemisphere letter even when the user typed none. A longitude "-3.25"
  // goes in as "-3.25E", and the sign step below then makes the result -3.25.
  if (!letra) t += latitud ? "N" : "E";
  bool es_latitud = latitud;
  if (!Lee_Coordenada_Texto(t, es_latitud, valor, error)) return false;
  // A signed number without a letter keeps its own sign.
  if (!letra && std::strchr(s, '-')) valor = -std::fabs(valor);
  return true;
}

}  // namespace

// Here eje 0 is x or longitude and eje 1 is y or latitude, whichever row shows it. Lee relies on
// this value to assign what it reads and to name a missing coordinate. A label text already set in
// the line wins over the default one.
void TForm_DialogUTM::Prepara_Linea(TLinea& linea, int eje) {
  linea.dialogo = dialogo;
  linea.sistema = sistema;
  linea.eje = eje;
  const bool geografica = sistema == TCoordenada::kGeografica;
  DString etiqueta = linea.texto_etiqueta;
  if (etiqueta.Longitud() == 0) etiqueta = geografica ? (eje == 1 ? "LAT" : "LON") : (eje == 0 ? "x:" : "y:");
  Pon_Texto_Control(dialogo, linea.etiqueta, etiqueta);
  Pon_Texto_Control(dialogo, linea.unidad, DString(geografica ? "" : "m"));
}

void TForm_DialogUTM::Inicia(plat::Hwnd h) {
  dialogo = h;
  Ventana_Dialogo_Actual = h;
  plat::window_system()->set_text(h, Texto_UTF16(Idioma_GPS.Texto(106)));
  sistema = Sistema_Configurado();
  TProyeccionVirtual* proyeccion = Lista_Proyecciones.Busca_Tipo(sistema);
  proyeccion_zonas = proyeccion && proyeccion->Usa_Zona();
  // Testing proyeccion_zonas first also covers a null projection, since it is true only when one
  // was found.
  proyeccion_hemisferio = proyeccion_zonas && proyeccion->Usa_Hemisferio();
  plat::show_item(h, ID_UTM_ZONA, proyeccion_zonas);
  plat::show_item(h, ID_UTM_ETIQUETA_ZONA, proyeccion_zonas);
  plat::show_item(h, ID_UTM_HEMISFERIO, proyeccion_hemisferio);

  DString t1, t2, zona;
  if (sistema == TCoordenada::kUTM) {
    Prepara_Linea(linea1, 0);
    Prepara_Linea(linea2, 1);
    if (plat::ListControl* combo = plat::list_control(h, ID_UTM_HEMISFERIO)) {
      combo->reset();
      // The order matters: N is entry 0 and S entry 1, as the selection below assumes.
      combo->add_string(u"N");
      combo->add_string(u"S");
    }
    TPuntoUTM u;
    if (punto.Tiene_Posicion()) punto.A_UTM(u, -1);
    // The fields stay blank unless the conversion gives an easting above 1 and a zone number of at
    // least 1.
    if (punto.Tiene_Posicion() && u.x > 1.0 && u.zona.numero >= 1) {
      Texto_X_Coord(u, t1);
      Texto_Y_Coord(u, t2);
      Zona_UTM_a_Texto(u.zona, zona);
      // A complete zone text has at least three characters, two digits and a letter; a shorter one
      // is not shown.
      if (zona.Longitud() >= 3) {
        if (plat::ListControl* combo = plat::list_control(h, ID_UTM_HEMISFERIO))
          combo->set_selection(Zona_Sur(u.zona) ? 1 : 0);
      } else {
        zona = "";
      }
    }
  } else if (sistema == TCoordenada::kGeografica) {
    // Latitude goes in the first row here, while the other systems put x first.
    Prepara_Linea(linea1, 1);
    Prepara_Linea(linea2, 0);
    if (punto.Tiene_Posicion()) {
      // The sign is shown as a letter: y = -33.5 is written as 33.5 with 'S'.
      Texto_Coordenada(true, t1, std::fabs(punto.y), punto.y < 0 ? 'S' : 'N');
      Texto_Coordenada(false, t2, std::fabs(punto.x), punto.x < 0 ? 'W' : 'E');
    }
  } else {
    Prepara_Linea(linea1, 0);
    Prepara_Linea(linea2, 1);
    vector3D plano;
    TPuntoProyZona pz;
    if (proyeccion && punto.Tiene_Posicion() && proyeccion->Coordenada_a_Plano(TCoordenada(punto), plano, -1) &&
        proyeccion->Plano_a_PuntoZona(plano, pz)) {
      // Adding 0.5 before the cut rounds a positive coordinate to the nearest metre: 500123.6
      // shows as 500124.
      t1 = Entero(pz.x + 0.5);
      t2 = Entero(pz.y + 0.5);
      zona = pz.zona;
    }
  }
  Pon_Texto_Control(h, linea1.edit, t1);
  Pon_Texto_Control(h, linea2.edit, t2);
  Pon_Texto_Control(h, ID_UTM_ZONA, zona);

  Pon_Texto_Control(h, ID_UTM_ETIQUETA_ZONA, Idioma_GPS.Texto(12));
  DString altitud;
  // An altitude of -1000 or lower counts as not set and leaves the field empty. Lee stores -9999
  // for an empty field, so the two agree.
  if (punto.altitud > -1000.0f) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", TUnidades::Decimales_Usuario(MAGNITUD_ALTURA),
                  TUnidades::A_Unidad_Usuario(punto.altitud, MAGNITUD_ALTURA));
    altitud = buf;
  }
  Pon_Texto_Control(h, ID_UTM_ALTITUD, altitud);
  Pon_Texto_Control(h, ID_UTM_UNIDAD_ALTITUD, TUnidades::Nombre_Unidad_Usuario(MAGNITUD_ALTURA));

  DString texto = Idioma_Opciones.Texto(8);
  if (proyeccion) {
    texto += " ";
    texto += proyeccion->Retorna_Nombre();
  }
  Pon_Texto_Control(h, ID_UTM_PROYECCION, texto);
  texto = Idioma_Opciones.Texto(15);
  texto += ": ";
  if (Lista_Datums.Numero() > 0) texto += Lista_Datums.Nombre_Datum_Configurado();
  Pon_Texto_Control(h, ID_UTM_DATUM, texto);

  Dialogo_Boton_Done(h, SHDB_SHOW);
  Preferencia_Teclado(h, 0);
}

void TForm_DialogUTM::MsgError(const TLinea* linea, int tipo, const char* texto) {
  (void)linea;
  DString mensaje;
  switch (tipo) {
    case ERROR_FALTA_X:
    case ERROR_FALTA_Y:
      Formatea_Seguro(mensaje, Idioma_GPS.Texto(24).Cadena(), "The %s coordinate is missing",
                      tipo == ERROR_FALTA_X ? "X" : "Y");
      break;
    case ERROR_ZONA:
      mensaje = Idioma_GPS.Texto(26);
      break;
    // Texts that could not be parsed arrive here, and the parser's own explanation is appended to
    // the general message.
    default:
      mensaje = Idioma_GPS.Texto(25);
      if (texto) mensaje += texto;
      break;
  }
  Ansi_MessageBox(nullptr, mensaje.Cadena(), Idioma_GPS.Texto(1).Cadena(), plat::kMbIconStop);
}

// Reports an empty field itself, so the caller only has to stop on false.
bool TForm_DialogUTM::Lee_Linea_Real(const TLinea& linea, double& valor) {
  const DString t = Lee_Texto_Control(dialogo, linea.edit, kMaximoLinea);
  if (t.Longitud() == 0) {
    MsgError(&linea, linea.eje == 0 ? ERROR_FALTA_X : ERROR_FALTA_Y, nullptr);
    return false;
  }
  valor = t.A_Real(false);
  return true;
}

// Everything is read into the copy p, and punto is replaced only at the end. A failure at any
// field shows its message and returns false, which keeps the dialog open with the typed texts in
// place.
bool TForm_DialogUTM::Lee() {
  DString zona = Lee_Texto_Control(dialogo, ID_UTM_ZONA, kMaximoZona);
  TPuntoCoord p = punto;
  if (sistema == TCoordenada::kGeografica) {
    double lat = 0, lon = 0;
    // The second row holds the longitude and is read first, so with both fields empty the missing
    // X is the one reported.
    for (TLinea* linea : {&linea2, &linea1}) {
      const DString t = Lee_Texto_Control(dialogo, linea->edit, kMaximoLinea);
      if (t.Longitud() == 0) {
        MsgError(linea, linea->eje == 0 ? ERROR_FALTA_X : ERROR_FALTA_Y, nullptr);
        return false;
      }
      DString error;
      double v = 0;
      if (!Lee_Grados(t, linea->eje == 1, v, error)) {
        MsgError(linea, ERROR_TEXTO, error.Cadena());
        return false;
      }
      (linea->eje == 1 ? lat : lon) = v;
    }
    p.x = lon;
    p.y = lat;
  } else if (sistema == TCoordenada::kUTM) {
    const DString tx = Lee_Texto_Control(dialogo, linea1.edit, kMaximoLinea);
    const DString ty = Lee_Texto_Control(dialogo, linea2.edit, kMaximoLinea);
    for (const TLinea* linea : {&linea1, &linea2}) {
      if ((linea == &linea1 ? tx : ty).Longitud() == 0) {
        MsgError(linea, linea->eje == 0 ? ERROR_FALTA_X : ERROR_FALTA_Y, nullptr);
        return false;
      }
    }
    // A zone typed as two digits takes a letter from the hemisphere list: "30" becomes "30T" for N
    // and "30E" for S. The letter only marks the hemisphere here, not the point's true latitude
    // band. With nothing selected the text stays at two characters and fails the length check
    // below.
    if (zona.Longitud() == 2) {
      plat::ListControl* combo = plat::list_control(dialogo, ID_UTM_HEMISFERIO);
      const int i = combo ? combo->selection() : -1;
      if (i >= 0) zona += combo->text(i) == u"S" ? "E" : "T";
    }
    if (zona.Longitud() != 3) {
      MsgError(nullptr, ERROR_ZONA, nullptr);
      return false;
    }
    TPuntoUTM u;
    DString error;
    if (!Lee_Campos(u, tx, ty, zona, error)) {
      plat::message_beep(0);
      MsgError(nullptr, ERROR_TEXTO, error.Cadena());
      return false;
    }
    p.Asigna_UTM(u);
  } else {
    TProyeccionVirtual* proyeccion = Lista_Proyecciones.Busca_Tipo(sistema);
    double x = 0, y = 0;
    if (!Lee_Linea_Real(linea1, x) || !Lee_Linea_Real(linea2, y)) return false;
    TPuntoProyZona pz;
    pz.x = x;
    pz.y = y;
    pz.zona = zona;
    vector3D plano;
    TCoordenada c;
    // The steps run in order and stop at the first failure: zone point to plane, plane to
    // coordinate, coordinate to p. Any failure, including an unknown projection, is reported as a
    // zone error.
    if (!proyeccion || !proyeccion->PuntoZona_a_Plano(pz, plano) || !proyeccion->Plano_a_Coordenada(plano, c, -1) ||
        !c.A_Coord(p, -1)) {
      MsgError(nullptr, ERROR_ZONA, nullptr);
      return false;
    }
  }
  const DString altitud = Lee_Texto_Control(dialogo, ID_UTM_ALTITUD, kMaximoAltitud);
  // A typed altitude is in the user's unit and is converted to the base unit before it is stored.
  p.altitud = altitud.Longitud() == 0
                  ? -9999.0f
                  : static_cast<float>(TUnidades::A_Unidad_Base(altitud.A_Real(false), MAGNITUD_ALTURA));
  punto = p;
  return true;
}

// Works out the zone text again after the hemisphere list changes, using the typed coordinates,
// the zone number and the new choice. Only the zone field is rewritten. Without a northing or at
// least two zone characters it does nothing, and no message appears.
void TForm_DialogUTM::Cambia_Hemisferio() {
  const DString zona = Lee_Texto_Control(dialogo, ID_UTM_ZONA, kMaximoZona);
  const DString ty = Lee_Texto_Control(dialogo, linea2.edit, kMaximoLinea);
  if (zona.Longitud() <= 1 || ty.Longitud() == 0) return;
  plat::ListControl* combo = plat::list_control(dialogo, ID_UTM_HEMISFERIO);
  const int i = combo ? combo->selection() : -1;
  if (i < 0) return;
  // Only the first two characters count, so "30T" gives zone 30 and the old letter is dropped.
  const char numero[3] = {zona.Cadena()[0], zona.Cadena()[1], 0};
  TPuntoUTM u;
  if (!Asigna_Hemisferio(u, Lee_Texto_Control(dialogo, linea1.edit, kMaximoLinea), ty, std::atoi(numero),
                         combo->text(i) == u"N" ? 'N' : 'S'))
    return;
  DString texto;
  Zona_UTM_a_Texto(u.zona, texto);
  Pon_Texto_Control(dialogo, ID_UTM_ZONA, texto);
}

intptr_t TForm_DialogUTM::Procedimiento(plat::Hwnd h, uint32_t mensaje, uintptr_t w, intptr_t) {
  if (mensaje == plat::kWmInitDialog) {
    Inicia(h);
    return 1;
  }
  if (mensaje != plat::kWmCommand) return 0;
  // The low word of w is the control's identifier and the high word its notification code.
  const int32_t id = static_cast<int32_t>(w & 0xFFFF);
  const uint32_t codigo = static_cast<uint32_t>(w >> 16);
  if (id == ID_UTM_HEMISFERIO && codigo == plat::kCbnSelChange) {
    Cambia_Hemisferio();
    return 1;
  }
  if (id == plat::kIdOk) {
    // The dialog closes only when Lee accepted every field.
    if (Lee()) plat::end_dialog(h, plat::kIdOk);
    return 1;
  }
  if (id == plat::kIdCancel) {
    plat::end_dialog(h, plat::kIdCancel);
    return 1;
  }
  // Zero leaves the message to the default dialog handling.
  return 0;
}

bool TForm_DialogUTM::Ejecuta(TPuntoCoord& p) {
  punto = p;
  const intptr_t fin = Ejecuta_Dialogo(
      145, [this](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) { return Procedimiento(h, m, w, l); });
  Preferencia_Teclado(Ventana_Dialogo_Actual, 1);
  // The window is gone by now, so its handle is not kept for a later run.
  dialogo = 0;
  // Any ending other than OK leaves the caller's point as it was.
  if (fin != plat::kIdOk) return false;
  p = punto;
  return true;
}

bool Dialogo_Coordenadas(TPuntoCoord& punto) { return Form_DialogUTM.Ejecuta(punto); }
