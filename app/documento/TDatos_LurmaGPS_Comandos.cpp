// The document's commands for the GPS device, the live-tracking channels and
// the requests of the external application interface.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/documento/Servicios_Documento.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "gps/Comandos_GPS.h"
#include "gps/TListaProtocolos.h"
#include "platform/dialogs/ui.h"
#include "tracks/TRuta.h"

namespace {

// Returned by value, so callers take Cadena() inside the call that uses it: the temporary text
// lives only until the end of that statement.
DString Titulo() { return Idioma_GPS.Texto(1); }

// The fields of a request, empty ones kept.
VectorI<DString> Campos(const DString& texto, const char* separadores) {
  VectorI<DString> campos;
  // Empty fields must hold their place because callers read by index: "Camp,,2.5,41.3,120" still
  // has its longitude at 2, whereas dropping the empty comment would move it to 1.
  texto.Separa(separadores, campos, -1, true);
  return campos;
}

// A decimal number filling the whole field (blanks around it allowed).
bool Lee_Real(const DString& campo, double& valor) {
  DString t = campo;
  t.Quita_Espacios();
  if (t.Es_Vacia()) return false;
  char* fin = nullptr;
  // strtod sets errno on a range error but never clears it, so a value left by an earlier call
  // would reject a good number.
  errno = 0;
  const double v = std::strtod(t.Cadena(), &fin);
  // Text left after the number ("12.5x") fails on *fin, "1e400" on errno, and "nan" or "inf",
  // which strtod accepts, on isfinite. `valor` is written only on success.
  if (errno != 0 || !fin || *fin != 0 || !std::isfinite(v)) return false;
  valor = v;
  return true;
}

// A WGS 84 position from a client: longitude within +-180 and latitude
// within +-90, both numbers, else false (nothing is to change). A missing or
// bad altitude reads 0. The result is on the configured datum.
bool Lee_Posicion(const DString& lon, const DString& lat, const DString& alt, TPuntoCoord& punto) {
  double x = 0, y = 0, z = 0;
  // Checked before `punto` is touched, so a refused position leaves the caller's point as it was.
  // The limits themselves, 180 and 90, are accepted.
  if (!Lee_Real(lon, x) || !Lee_Real(lat, y) || std::fabs(x) > 180.0 || std::fabs(y) > 90.0) return false;
  if (!Lee_Real(alt, z)) z = 0;
  punto = TPuntoCoord(x, y, static_cast<float>(z));
  // From WGS 84 (0) to the configured datum (-1); the reply to text request "5" makes the opposite
  // change.
  punto.Cambia_Datum(0, -1);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- devices

// The Yes/No/Cancel question before sending several items: Yes goes on; No
// shows `negativa` and stops; Cancel stops.
bool TDatos_LurmaGPS::Confirma_Envio(const DString& pregunta, const DString& negativa) {
  const int r = Muestra_Mensaje(pregunta.Cadena(), Titulo().Cadena(), plat::kMbYesNoCancel | plat::kMbIconQuestion);
  if (r == plat::kIdNo) Muestra_Mensaje(negativa.Cadena(), Titulo().Cadena(), plat::kMbIconInformation);
  return r != plat::kIdNo && r != plat::kIdCancel;
}

void TDatos_LurmaGPS::Envia_Balizas_Dispositivo() {
  TBalizas* activas = Retorna_Balizas_Activas();
  // With no file loaded the lookup creates an empty one, so that case also ends in this message.
  if (activas->Numero() == 0) {
    Muestra_Mensaje(Idioma_Balizas.Texto(1).Cadena(), Titulo().Cadena(), plat::kMbIconStop);
    return;
  }
  Envia_Balizas_GPS(Notificador, *activas, 0);
}

void TDatos_LurmaGPS::Envia_Tracks_Dispositivo() {
  int tracks;
  {
    // The lock covers only the count. Holding it through the question below would block a reader
    // thread in Busca_o_Crea_Track until the user answered.
    TBloqueo bloqueo(Cerrojo_Listas);
    tracks = Vuelos.Tracks.Numero();
  }
  // No tracks ends silently, one goes without a question, two or more need a Yes.
  if (tracks == 0 || (tracks > 1 && !Confirma_Envio(Idioma_Comm.Texto(45), Idioma_Comm.Texto(46)))) return;
  Envia_Track_GPS(Notificador, Vuelos);
}

void TDatos_LurmaGPS::Envia_Rutas_Dispositivo() {
  const int rutas = Rutas.Rutas.Numero();
  if (rutas == 0 || (rutas > 1 && !Confirma_Envio(Idioma_Comm.Texto(14), Idioma_Comm.Texto(15)))) return;
  // Each route may ask for its own number; cancelling or mistyping one skips that route only, and
  // the loop goes on with the next.
  for (int i = 0; i < Rutas.Rutas.Numero(); ++i)
    if (auto* ruta = dynamic_cast<TRuta*>(Rutas.Rutas.Puntero(i))) Envia_Ruta_Dispositivo(*ruta);
}

void TDatos_LurmaGPS::Envia_Ruta_Dispositivo(TRuta& ruta) {
  TProtocolo* protocolo = Lista_Protocolos.Numero() > 0 ? Lista_Protocolos.Retorna_Protocolo_Puerto(0) : nullptr;
  // Without a known protocol the number is asked for as well, as if the device wanted one.
  if (!protocolo || protocolo->Pide_Numero_Ruta()) {
    DString texto;
    if (ruta.Numero_Ruta > 0) texto += static_cast<int>(ruta.Numero_Ruta);
    DString pregunta = Idioma_Rutas.Texto(4);
    pregunta.Quita_Caracter('&');
    if (!Servicios_Documento().Pide_Texto(Idioma_Rutas.Texto(8).Cadena(), pregunta.Cadena(), texto)) return;
    const int numero = texto.A_Entero();
    if (numero < 1 || numero > 20) {
      Muestra_Mensaje(Idioma_Rutas.Texto(31).Cadena(), Titulo().Cadena(), plat::kMbIconStop);
      return;
    }
    // Stored before sending, since the send receives only the route. It stays there and is
    // proposed the next time the question appears.
    ruta.Numero_Ruta = numero;
  }
  Envia_Rutas_GPS(Notificador, ruta);
}

void TDatos_LurmaGPS::Muestra_Identificacion() {
  DString modelo, version, serie, extra;
  if (!Identifica_GPS(Notificador, modelo, version, serie, extra)) return;
  DString texto = modelo;
  texto += "\r\n SN:";
  texto += serie;
  texto += "\r\n";
  texto += version;
  texto += "\r\n";
  texto += extra;
  Muestra_Mensaje(texto.Cadena(), Idioma_GPS.Texto(4).Cadena(), plat::kMbOk);
}

// ---------------------------------------------------------------- channels

void TDatos_LurmaGPS::Activa_Canal(int, bool inicia, int opcion_parada, bool sin_login, int canal) {
  // Works as a toggle: a channel already on goes straight to the stop below, whatever `inicia`
  // says. On an idle channel without `inicia` there is no login and no reader, only the cleared
  // selection.
  if (!Flota.Canal_Activo(canal)) {
    const bool login = !inicia || sin_login || Login_GPS(Notificador, canal);
    if (login) {
      // The reader starts with the document's notifier; either way the
      // fleet's selection is cleared (Inicia_Canal with no channel).
      if (inicia) Flota.Inicia_Tiempo_Real(canal, Notificador);
      Flota.Inicia_Canal(-1);
      return;
    }
  }
  Desactiva_Canal(opcion_parada, canal);
}

// The fleet's stop takes no option: every stop waits for the reader to end.
void TDatos_LurmaGPS::Desactiva_Canal(int, int canal) { Flota.Para_Canal(canal); }

// ---------------------------------------------------------------- external interface

void TDatos_LurmaGPS::Ejecuta_Peticion_API(int32_t numero, const DString& parametro) {
  // Cases that change a waypoint leave by break and reach Ajusta_Vista at the end; refused
  // requests and the message return before it.
  switch (numero) {
    case 12: {
      const VectorI<DString> c = Campos(parametro, ",");
      TPuntoCoord punto;
      // Fields are name, comment, longitude, latitude, altitude and an optional symbol. The
      // position is read before the active file is fetched, so a bad request does not create an
      // empty file.
      if (c.Numero() < 5 || !Lee_Posicion(c[2], c[3], c[4], punto)) return;
      TBalizas* activas = Retorna_Balizas_Activas();
      auto* baliza = new TBaliza(activas);
      baliza->Nombre_Baliza = c[0];
      baliza->Comentario = c[1];
      baliza->Posicion_Baliza = punto;
      if (c.Numero() > 5) baliza->Pon_Simbolo(c[5]);
      activas->Anyade(baliza, -1, 1);
      break;
    }
    case 13: {
      TBalizas* activas = Retorna_Balizas_Activas();
      // The whole parameter is the name, commas included.
      const int i = activas->Busca_Nombre(parametro.Cadena());
      if (i < 0) return;
      // The fleet must let go of the waypoint while index i still finds it; after the removal i
      // would name another waypoint or none.
      Flota.Quita_Referencias(activas->Baliza(i));
      activas->Balizas.Borra_Elem(i);
      activas->Marca_Modificado();
      break;
    }
    case 16: {
      const VectorI<DString> c = Campos(parametro, ",");
      TPuntoCoord punto;
      // Exactly name, longitude, latitude and altitude. The altitude is replaced too: an
      // unreadable one sets it to 0.
      if (c.Numero() != 4 || !Lee_Posicion(c[1], c[2], c[3], punto)) return;
      TBalizas* activas = Retorna_Balizas_Activas();
      const int i = activas->Busca_Nombre(c[0].Cadena());
      if (i < 0) return;
      activas->Baliza(i)->Posicion_Baliza = punto;
      activas->Marca_Modificado();
      break;
    }
    case 18: {
      // Split at '|' so that the message may contain commas. Field 0 is not used; 1 to 4 are text,
      // title, style and extra value, and missing ones read as empty.
      const VectorI<DString> c = Campos(parametro, "|");
      auto campo = [&](int i) { return i < c.Numero() ? c[i] : DString(); };
      Muestra_Mensaje(campo(1).Cadena(), campo(2).Cadena(), static_cast<uint32_t>(campo(3).A_Entero()),
                      static_cast<uint32_t>(campo(4).A_Entero()));
      return;
    }
    default:
      return;
  }
  Ajusta_Vista(0, 0);
}

void TDatos_LurmaGPS::Ejecuta_Peticion_API_Texto(const DString& parametro, DString& respuesta) {
  respuesta.Vacia();
  const int coma = parametro.Busca_Caracter(',');
  // "5,0" gives code "5" and argument "0"; without a comma the whole text is the code and the
  // argument is empty.
  const DString codigo = coma >= 0 ? parametro.Subcadena(0, coma) : parametro;
  const DString argumento = coma >= 0 ? parametro.Subcadena(coma + 1, parametro.Longitud()) : DString();
  TBalizas* activas = Retorna_Balizas_Activas();
  if (codigo.Compara("4") == 0) {
    respuesta += activas->Numero();
    return;
  }
  if (codigo.Compara("5") == 0) {
    double n = -1;
    // Indices start at 0: with three waypoints 0, 1 and 2 pass, 3 fails the range and 1.5 the
    // floor test. Testing the double first keeps the later cast to int within range.
    if (!Lee_Real(argumento, n) || n < 0 || n >= activas->Numero() || n != std::floor(n)) {
      respuesta = "Error:Out of Range";
      return;
    }
    const TBaliza& b = *activas->Baliza(static_cast<int>(n));
    // A copy, so that converting to WGS 84 for the reply does not alter the stored waypoint.
    TPuntoCoord p = b.Posicion_Baliza;
    p.Cambia_Datum(-1, 0);
    respuesta.Formatea("%.8f,%.8f,%.1f,%s,%s,%s", p.x, p.y, static_cast<double>(p.altitud), b.Nombre_Baliza.Cadena(),
                       b.Comentario.Cadena(), b.Nombre_Simbolo.Cadena());
    return;
  }
  if (codigo.Compara("6") == 0) {
    // The whole request is split, so c[0] is the code "6". Unlike numbered request 12, the
    // position comes before the name: "6,2.5,41.3,120,Camp,by the river".
    const VectorI<DString> c = Campos(parametro, ",");
    TPuntoCoord punto;
    if (c.Numero() < 5 || !Lee_Posicion(c[1], c[2], c[3], punto)) {
      respuesta = "Error:Wrong Parameters";
      return;
    }
    auto* baliza = new TBaliza(activas);
    baliza->Nombre_Baliza = c[4];
    if (c.Numero() > 5) baliza->Comentario = c[5];
    if (c.Numero() > 6) baliza->Pon_Simbolo(c[6]);
    baliza->Posicion_Baliza = punto;
    activas->Anyade(baliza, -1, 1);
    respuesta = "ok";
    return;
  }
  if (codigo.Compara("7") == 0) {
    // "ok" also when no waypoint bears the name: clients rely on it.
    const int i = activas->Busca_Nombre(argumento.Cadena());
    if (i >= 0) {
      Flota.Quita_Referencias(activas->Baliza(i));
      activas->Balizas.Borra_Elem(i);
      activas->Marca_Modificado();
    }
    respuesta = "ok";
    return;
  }
  respuesta = "Error:Wrong command";
}
