// The sentences that carry waypoints, track points and routes: readers and
// writers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/red/TErrorPr.h"
#include "elements/TBaliza.h"
#include "elements/TGarminIcon.h"
#include "gps/TMensajeNMEA.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"

namespace {

// Throws a communication-kind error that carries the raw sentence as its detail. Since it never
// returns, the readers below can use a field right after its check without an else branch.
[[noreturn]] void Falla(const char* mensaje, const DString& crudo) {
  Lanza_TErrorPr(TErrorPr::kComunicacion, mensaje, crudo.Cadena());
}

// Whole metres of an altitude (0 for what is not a number within range).
int Metros(double altitud) {
  // The negated test also turns NaN into 0, because every comparison with NaN is false. The bound
  // lies under the largest 32-bit int (2147483647), so the cast below stays defined.
  if (!(std::fabs(altitud) < 2e9)) return 0;
  // The cast drops the fraction towards zero: 12.9 gives 12 and -3.7 gives -3.
  return static_cast<int>(altitud);
}

// The text padded with blanks and cut to n characters.
// The receivers' texts are in the Western code page; the program's are not.
DString Texto_Receptor(const char* texto) { return Texto_De_Pagina(DString(texto), 1252); }

// With n = 6, "LAKE" becomes "LAKE" and two blanks, and "BARCELONA" becomes "BARCEL".
// Escribe_GPWPL_MLR needs this exact width to keep the icon in its column.
DString Ajusta(const DString& texto, int n) {
  DString r = texto;
  while (r.Longitud() < n) r += ' ';
  // A terminator written at position n cuts the text; positions 0 to n - 1 stay.
  if (r.Longitud() > n) r[n] = 0;
  return r;
}

// The integer of characters [desde, desde + n) of a text of `longitud`
// characters; false when the text is shorter.
bool Columnas(const char* texto, int longitud, int desde, int n, int& valor) {
  // A short text leaves valor as the caller had it, so Lee_WPWPL can test each group of columns on
  // its own.
  if (longitud < desde + n) return false;
  valor = 0;
  // Characters other than digits are skipped, so a blank-padded "  0350" reads as 350 and a wholly
  // blank group as 0.
  for (int i = desde; i < desde + n; ++i)
    if (texto[i] >= '0' && texto[i] <= '9') valor = valor * 10 + (texto[i] - '0');
  return true;
}

// Appends to the route a copy of the waypoint that a name field names; an
// empty field names none. A name not in the list throws kind 0.
void Anyade_Nombrada(TRuta& ruta, const TBalizasBase& balizas, const char* campo, const char* error,
                     const char* detalle) {
  DString nombre = campo;
  // Trimming comes before the test for empty, so a field of blanks also names no waypoint.
  nombre.Quita_Espacios();
  if (nombre.Es_Vacia()) return;
  const int i = balizas.Busca_Nombre(nombre.Cadena());
  if (i < 0) Lanza_TErrorPr(TErrorPr::kOtro, error, detalle);
  auto* copia = new TBaliza;
  copia->Copia(*balizas.Baliza(i));
  ruta.Anyade(copia);
}

// Without a configuration the mode is 0, which Texto_Baliza_Envio treats as name plus comment.
int Modo_Nombres() { return Config_Global ? Config_Global->Balizas_Mode_Sending_Names.Valor() : 0; }

}  // namespace

// Takes the position from fields 1 to 4, altitude and its unit from 5 and 6, then name, comment
// and icon. Escribe_PMGNWPL writes the same order, so a change here needs its match there.
void TMensajeNMEA::Lee_PMGNWPL(TBaliza& baliza) const {
  const int n = Numero_Campos();
  if (n < 8) Falla("NMEA-Mag: Error en el mensaje WPL", Crudo);
  if (!Lee_Posicion(baliza.Posicion_Baliza, Campo(1), Campo(2), Campo(3), Campo(4), 0))
    Falla("NMEA-Mag: Position syntax Error", Crudo);
  double altitud = Real(5);
  // Only a unit starting with F is converted: 1000 F becomes 304.8 m. Any other unit, or an empty
  // one, is taken as metres.
  if (Campo(6)[0] == 'F' || Campo(6)[0] == 'f') altitud *= 0.3048;
  baliza.Posicion_Baliza.altitud = static_cast<float>(altitud);
  baliza.Nombre_Baliza = Texto_Receptor(Campo(7));
  baliza.Comentario = Texto_Receptor(Campo(8));
  if (n > 9) {
    const char* simbolo = Nombre_Icono_Magellan(Campo(9));
    // An empty icon name leaves the waypoint's symbol as it was.
    if (simbolo[0]) baliza.Pon_Simbolo(simbolo);
  }
}

// Field 5 packs three things without separators: six characters of name, one icon character, and
// the comment from the eighth character on. Escribe_GPWPL_MLR builds the same layout.
void TMensajeNMEA::Lee_GPWPL_MLR(TBaliza& baliza) const {
  if (Numero_Campos() < 6) Falla("NMEA-MLR: Error en el mensaje WPL", Crudo);
  if (!Lee_Posicion(baliza.Posicion_Baliza, Campo(1), Campo(2), Campo(3), Campo(4), -1))
    Falla("NMEA-MLR: Position syntax Error", Crudo);
  const char* texto = Campo(5);
  // Ten characters guarantee that the icon at index 6 and the comment at index 7 exist before they
  // are read.
  if (std::strlen(texto) < 10) Falla("NMEA-MLR: Error en el mensaje WPL: ultima palabra corta", Crudo);
  baliza.Nombre_Baliza.Copia_N(texto, 6);
  // The name is padded to its six columns, so the blanks must go before it can match a name looked
  // up in the list.
  baliza.Nombre_Baliza.Quita_Espacios();
  baliza.Nombre_Baliza = Texto_Receptor(baliza.Nombre_Baliza.Cadena());
  // The cast keeps an icon code above 127 from turning negative where char is signed.
  baliza.Pon_Simbolo(Nombre_Icono_MLR(static_cast<unsigned char>(texto[6])));
  // Dashes at the end are filler and are stripped one by one below: "CAMP---" becomes "CAMP", and
  // a comment of dashes alone ends up empty.
  baliza.Comentario = Texto_Receptor(texto + 7);
  while (baliza.Comentario.Longitud() > 0 && baliza.Comentario.Ultimo() == '-') baliza.Comentario.Ultimo() = 0;
}

void TMensajeNMEA::Lee_PBRWPR(TBaliza& baliza) const {
  const int n = Numero_Campos();
  if (n < 6) Falla("NMEA-Compeo: Error in message WPR", Crudo);
  if (!Lee_Posicion(baliza.Posicion_Baliza, Campo(1), Campo(2), Campo(3), Campo(4), 0))
    Falla("NMEA-Compeo: Position syntax Error", Crudo);
  baliza.Nombre_Baliza = Texto_Receptor(Campo(5));
  if (n > 6) baliza.Comentario = Texto_Receptor(Campo(6));
  // A sentence without the altitude field gets -9999, the mark for an unknown altitude that the
  // other readers also use.
  baliza.Posicion_Baliza.altitud = n > 7 ? static_cast<float>(Entero(7)) : -9999.0f;
}

// Empties the output fields and keys first, so one object can write several sentences in turn.
// Fields go out in the order of the calls.
void TMensajeNMEA::Escribe_PMGNWPL(const TBaliza& baliza) {
  Tipo = "GNWPL";
  salida_.Vacia();
  claves_.clear();
  Anyade_Campo("PMGNWPL");
  Anyade_Posicion(baliza.Posicion_Baliza, 0);
  // Anything under -200 goes out as 0, which covers the -9999 mark of an unknown altitude; a real
  // -50 is still sent as -50.
  const int metros = baliza.Posicion_Baliza.altitud < -200 ? 0 : Metros(baliza.Posicion_Baliza.altitud);
  Inserta_Nuevo() += metros;
  Anyade_Campo("M");
  baliza.Nombre_GPS(Inserta_Nuevo());
  Marca_Clave();
  baliza.Comentario_GPS(Inserta_Nuevo());
  Anyade_Campo(Codigo_Icono_Magellan(baliza.Nombre_Simbolo.Cadena()));
}

// Finds the name as the receiver will know it by writing the whole waypoint sentence, composing it
// and parsing it back. Escribe_PMGNRTE uses it so that a route names each waypoint just as its own
// sentence did, including whatever composing changed.
DString TMensajeNMEA::Nombre_PMGNWPL(const TBaliza& baliza) {
  TMensajeNMEA m;
  m.Escribe_PMGNWPL(baliza);
  DString texto;
  m.Compone(texto);
  TMensajeNMEA leido;
  TErrorPr error;
  // A sentence that can't be parsed back gives an empty name, not an exception.
  if (!leido.Separa(texto, error)) return DString();
  return DString(leido.Campo(7));
}

// The position is written with -1 as its last argument, the value Lee_GPWPL_MLR also reads with;
// the PMGN sentences use 0 on both sides.
void TMensajeNMEA::Escribe_GPWPL(const TBaliza& baliza) {
  Tipo = "WPL";
  salida_.Vacia();
  claves_.clear();
  Anyade_Campo("GPWPL");
  Anyade_Posicion(baliza.Posicion_Baliza, -1);
  baliza.Nombre_GPS(Inserta_Nuevo());
}

void TMensajeNMEA::Escribe_GPWPL_MLR(const TBaliza& baliza) {
  Tipo = "WPL";
  salida_.Vacia();
  claves_.clear();
  Anyade_Campo("GPWPL");
  Anyade_Posicion(baliza.Posicion_Baliza, -1);
  DString nombre, comentario;
  DString& campo = Inserta_Nuevo();
  // Padding comes before the icon is appended, so the icon lands at index 6 even for a short name:
  // "LAKE", two blanks, icon, comment.
  campo = Ajusta(baliza.Nombre_GPS(nombre), 6);
  campo += static_cast<char>(Caracter_Icono_MLR(baliza.Nombre_Simbolo.Cadena()));
  campo += baliza.Comentario_GPS(comentario);
}

// Chooses the text by the configured mode: 1 sends the name, 2 the comment, and any other value
// both with a blank between.
DString TMensajeNMEA::Texto_Baliza_Envio(const TBaliza& baliza) {
  DString nombre, comentario, texto;
  switch (Modo_Nombres()) {
    case 1:
      texto = baliza.Nombre_GPS(nombre);
      break;
    case 2:
      texto = baliza.Comentario_GPS(comentario);
      break;
    default:
      texto = baliza.Nombre_GPS(nombre);
      texto += " ";
      texto += baliza.Comentario_GPS(comentario);
      break;
  }
  return texto;
}

void TMensajeNMEA::Escribe_PBRWPR(const TBaliza& baliza) {
  Tipo = "WPR";
  salida_.Vacia();
  claves_.clear();
  Anyade_Campo("PBRWPR");
  Anyade_Posicion(baliza.Posicion_Baliza, 0);
  Anyade_Campo("");
  // The 17 characters are shared by whatever the mode chose: a name of 8 and its blank leave 8 for
  // the comment.
  Inserta_Nuevo() = Ajusta(Texto_Baliza_Envio(baliza), 17);
  // Negative altitudes, the -9999 mark among them, go out as 0. The field has at least four
  // digits: 350 gives "0350".
  const int metros = baliza.Posicion_Baliza.altitud < 0 ? 0 : Metros(baliza.Posicion_Baliza.altitud);
  Inserta_Nuevo().Formatea("%04d", metros);
}

void TMensajeNMEA::Lee_PMGNTRK(TPuntVol& punto) const {
  const int n = Numero_Campos();
  if (n < 7) Falla("NMEA-Mag: Error en el mensaje NMEA PMGNTRK", Crudo);
  if (!Lee_Posicion(punto.Posicion, Campo(1), Campo(2), Campo(3), Campo(4), 0))
    Falla("NMEA-Mag: Position syntax Error", Crudo);
  // The altitude starts as unknown and is replaced only if the sentence gives a usable one.
  punto.Posicion.altitud = -9999;
  double altitud = Real(5);
  if (Campo(6)[0] == 'F' || Campo(6)[0] == 'f') altitud *= 0.3048;
  // An altitude that truncates to 0 counts as missing: 0.9 keeps the -9999 mark, 1.2 is stored.
  // Altitud_GPS is then left as it was.
  if (Metros(altitud) != 0) {
    punto.Posicion.altitud = static_cast<float>(altitud);
    punto.Altitud_GPS = static_cast<float>(altitud);
  }
  TTemps& hora = punto.Hora;
  // A fixed date and time is set first, so a point whose sentence lacks either part still has
  // definite values and nothing remains from an earlier use of the record.
  hora.anyo = 1962;
  hora.mes = 3;
  hora.dia = 23;
  hora.hora = 23;
  hora.minuto = 11;
  hora.segundos = 23;
  // Nine characters is the length of the "hhmmss.00" form that Escribe_PMGNTRK writes; a shorter
  // field leaves the fixed time. The date in field 10 is checked separately, so either can be
  // present alone.
  if (n >= 8 && std::strlen(Campo(7)) >= 9) Lee_Hora(hora, Campo(7));
  if (n > 10 && std::strlen(Campo(10)) >= 6) Lee_Fecha(hora, Campo(10));
}

// Decodes field 5 by fixed columns, counted from 0: number at 2 to 5, joined mark at 7, altitude
// at 9 to 14, time at 16 to 21, day, month and year at 23 to 28. Returns the number. Columns
// beyond the end of the text leave their values in punto unchanged.
int TMensajeNMEA::Lee_WPWPL(TPuntVol& punto) const {
  if (Numero_Campos() < 6) Falla("NMEA-MLR: Error en el mensaje NMEA WPWPL", Crudo);
  if (!Lee_Posicion(punto.Posicion, Campo(1), Campo(2), Campo(3), Campo(4), -1))
    Falla("NMEA-MLR:Position syntax Error", Crudo);
  const char* t = Campo(5);
  const int largo = static_cast<int>(std::strlen(t));
  // This length covers the number and the mark at index 7; later groups rely on the length check
  // in Columnas.
  if (largo < 10) Falla("NMEA-MLR:Error en el mensaje WPL: ultima palabra corta", Crudo);
  int numero = 0;
  Columnas(t, largo, 2, 4, numero);
  punto.Unido = t[7] == 'A' ? 1 : 0;
  int v = 0;
  if (Columnas(t, largo, 9, 6, v)) {
    punto.Posicion.altitud = static_cast<float>(v);
    punto.Altitud_GPS = static_cast<float>(v);
  }
  TTemps& hora = punto.Hora;
  if (Columnas(t, largo, 16, 2, v)) hora.hora = v;
  if (Columnas(t, largo, 18, 2, v)) hora.minuto = v;
  if (Columnas(t, largo, 20, 2, v)) hora.segundos = static_cast<float>(v);
  if (Columnas(t, largo, 23, 2, v)) hora.dia = v;
  if (Columnas(t, largo, 25, 2, v)) hora.mes = v;
  // Two-digit years are placed in the 2000s: 07 gives 2007.
  if (Columnas(t, largo, 27, 2, v)) hora.anyo = v + 2000;
  return numero;
}

void TMensajeNMEA::Escribe_PMGNTRK(const TPuntVol& punto) {
  Tipo = "GNTRK";
  salida_.Vacia();
  claves_.clear();
  Anyade_Campo("PMGNTRK");
  Anyade_Posicion(punto.Posicion, 0);
  Inserta_Nuevo() += Metros(punto.Altitud());
  Anyade_Campo("M");
  const TTemps& h = punto.Hora;
  const float s = h.segundos;
  // The range test keeps NaN, negative and huge seconds out of the cast and writes 0 for them.
  // Fractions are dropped: 9:05:07.8 gives "090507.00".
  Inserta_Nuevo().Formatea("%02d%02d%02d.00", h.hora, h.minuto, s >= 0 && s < 1e6f ? static_cast<int>(s) : 0);
  Anyade_Campo("A");
  Anyade_Campo("");
  Inserta_Nuevo().Formatea("%02d%02d%02d", h.dia, h.mes, h.anyo % 100);
}

// Adds the waypoints of one sentence to the route without clearing it, so a route split over
// several sentences builds up when the same ruta is passed for each. total and numero tell the
// caller which part this was.
void TMensajeNMEA::Lee_PMGNRTE(TRuta& ruta, const TBalizasBase& balizas, bool con_nombre, int32_t& total,
                               int32_t& numero) const {
  const int n = Numero_Campos();
  if (n < 6) Falla("NMEA-Mag: Error en el mensaje NMEA GGA", Crudo);
  total = Entero(1);
  numero = Entero(2);
  if (std::strcmp(Campo(3), "c") == 0) ruta.Numero_Ruta = Entero(4);
  // With a name the waypoints start at field 6; without one they start at 5 and the text of field
  // 4 also serves as the route's name.
  const int campo_nombre = con_nombre ? 5 : 4;
  ruta.Ruta = Campo(campo_nombre);
  for (int i = campo_nombre + 1; i < n; ++i) {
    DString nombre = Campo(i);
    // Escribe_PMGNRTE puts an "a" after each waypoint name; those fields are passed over here
    // instead of being looked up.
    if (nombre.Quita_Espacios().Compara("a") == 0) continue;
    Anyade_Nombrada(ruta, balizas, nombre.Cadena(), "NMEA-Mag: Baliza de ruta no encontrada", "");
  }
}

void TMensajeNMEA::Lee_GPRTE_MLR(TRuta& ruta, const TBalizasBase& balizas, int32_t& total, int32_t& numero) const {
  const int n = Numero_Campos();
  if (n < 5) Falla("NMEA-MLR: Error en el mensaje GPRTE", Crudo);
  total = Entero(1);
  numero = Entero(2);
  ruta.Numero_Ruta = Entero(4);
  ruta.Ruta = "RTE";
  // The sentence has no name for the route, so one is made from its number: route 3 becomes
  // "RTE3".
  ruta.Ruta += ruta.Numero_Ruta;
  // At most five names are read, fields 5 to 9, the same number Escribe_GPRTE_MLR puts in a
  // sentence.
  for (int i = 5; i <= 9 && i < n; ++i)
    Anyade_Nombrada(ruta, balizas, Campo(i), "NMEA-MLR: Baliza de ruta no encontrada", Crudo.Cadena());
}

void TMensajeNMEA::Escribe_PMGNRTE(const TRuta& ruta, int32_t total, int32_t numero, int32_t primero,
                                   int32_t cuantos) {
  Tipo = "GNRTE";
  salida_.Vacia();
  claves_.clear();
  Anyade_Campo("PMGNRTE");
  Inserta_Nuevo() += total;
  Inserta_Nuevo() += numero;
  Anyade_Campo("c");
  Inserta_Nuevo() += ruta.Numero_Ruta;
  // A negative cuantos means up to the end of the route; otherwise the range is cut at the last
  // waypoint.
  const int32_t fin = cuantos < 0 ? ruta.Balizas.Numero() : std::min(ruta.Balizas.Numero(), primero + cuantos);
  for (int i = std::max(primero, 0); i < fin; ++i)
    if (const TBaliza* b = ruta.Balizas.Puntero(i)) {
      Inserta_Nuevo() = Nombre_PMGNWPL(*b);
      Marca_Clave();
      Anyade_Campo("a");
    }
}

std::vector<DString> TMensajeNMEA::Sentencias_PMGNRTE(const TRuta& ruta) {
  // The waypoints of each sentence: as many as fit whole, counting the
  // total and the number with three digits each.
  std::vector<std::pair<int32_t, int32_t>> partes;
  const int32_t n = ruta.Balizas.Numero();
  // The test on partes forces one pass for an empty route, which so still yields one sentence,
  // without waypoints.
  for (int32_t primero = 0; primero < n || partes.empty();) {
    // Starting at one guarantees progress: a waypoint too long to fit still gets a sentence of its
    // own.
    int32_t cuantos = 1;
    while (primero + cuantos < n) {
      TMensajeNMEA m;
      // Tries the sentence with one waypoint more and measures it before any cutting. With seven
      // waypoints and room for three, the parts are (0,3), (3,3) and (6,1).
      m.Escribe_PMGNRTE(ruta, 100, 100, primero, cuantos + 1);
      if (m.Largo_Sin_Cortar() > Largo_Maximo) break;
      ++cuantos;
    }
    partes.push_back({primero, cuantos});
    primero += cuantos;
  }
  std::vector<DString> sentencias;
  // The sentences are written in a second pass because each one carries the total, known only once
  // the split is complete.
  for (size_t k = 0; k < partes.size(); ++k) {
    TMensajeNMEA m;
    m.Escribe_PMGNRTE(ruta, static_cast<int32_t>(partes.size()), static_cast<int32_t>(k + 1), partes[k].first,
                      partes[k].second);
    DString texto;
    m.Compone(texto);
    sentencias.push_back(texto);
  }
  return sentencias;
}

void TMensajeNMEA::Escribe_GPRTE_MLR(const TRuta& ruta, int32_t total, int32_t numero) {
  Tipo = "RTE";
  salida_.Vacia();
  claves_.clear();
  Anyade_Campo("GPRTE");
  Inserta_Nuevo() += total;
  Inserta_Nuevo() += numero;
  Anyade_Campo("C");
  Inserta_Nuevo().Formatea("%02d", ruta.Numero_Ruta);
  // numero counts from 1, five waypoints a sentence: 2 covers indices 5 to 9. The product is made
  // in 64 bits so that a large numero can't overflow.
  const int64_t primero = 5 * (static_cast<int64_t>(numero) - 1);
  // Each waypoint by the six characters of its name that its GPWPL
  // sentence carried, which are all the receiver keeps.
  for (int64_t i = primero < 0 ? 0 : primero; i < primero + 5 && i < ruta.Balizas.Numero(); ++i)
    if (const TBaliza* b = ruta.Balizas.Puntero(static_cast<int>(i))) {
      DString nombre;
      // Cutting to six comes before trimming, so a short name travels without its padding, as
      // Lee_GPWPL_MLR would store it.
      Inserta_Nuevo() = Ajusta(b->Nombre_GPS(nombre), 6).Quita_Espacios();
    }
}
