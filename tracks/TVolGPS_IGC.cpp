// IGC track files: the writer's record sequence, the reader, the security
// record's check and the program's IGC file names.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/Campos_Registrados.h"
#include "elements/Catalogo_Campos.h"
#include "elements/TFitxCont.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/Textos_Coordenadas.h"
#include "graphics/TElementoGrafica.h"
#include "platform/files/files.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TFirmaIGC.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr int kLongitudB = 35;
constexpr float kSinAltitudIGC = -9999.0f;
// How far a fix's time of day may go back before it is on the next day (s).
constexpr int kRetrocesoIGC = 3600;

// The day (counted from 1 January 1970) and the second of that day of a time.
int64_t Dia_Desde_1970(const TTemps& t) { return static_cast<int64_t>(std::floor(t.Segundos_Desde_1970() / 86400.0)); }
int64_t Segundo_Del_Dia(const TTemps& t) {
  const double s = t.Segundos_Desde_1970();
  return static_cast<int64_t>(s - std::floor(s / 86400.0) * 86400.0);
}

// Whether a fix at `hora` needs an "HFDTE" line of its own. Past midnight
// the times roll on, as IGC readers expect: the program's reader dates a
// fix on the day of `fecha` (the fix before, or midnight of the last
// "HFDTE" line), a day later when its time of day is more than an hour
// before that; a fix that this does not date right (a day or more later, or
// a time that steps back within a day) gets the line. Readers that roll
// whenever the time of day goes back even by a second (gpsbabel's) keep the
// date they gave the fix before in `llana` (updated): the line also goes
// before a fix they would misdate and that it sets right, one whose time of
// day is not before theirs (a fix that goes back the file cannot date for
// them without misleading the program's reader).
bool Linea_Fecha_IGC(const TTemps& hora, const TTemps& fecha, TTemps* llana) {
  if (!hora.Es_Valido() || hora.Es_Nulo()) return false;
  bool linea = false;
  if (fecha.Es_Valido() && !fecha.Es_Nulo()) {
    const int64_t antes = static_cast<int64_t>(std::floor(fecha.Segundos_Desde_1970()));
    int64_t leido = Dia_Desde_1970(fecha) * 86400 + Segundo_Del_Dia(hora);
    if (leido < antes - kRetrocesoIGC) leido += 86400;
    linea = leido != static_cast<int64_t>(std::floor(hora.Segundos_Desde_1970()));
  }
  if (llana && llana->Es_Valido() && !llana->Es_Nulo()) {
    const int64_t segundo = Segundo_Del_Dia(hora), dia = Dia_Desde_1970(hora);
    const bool vuelve = segundo < Segundo_Del_Dia(*llana);
    if (!vuelve && Dia_Desde_1970(*llana) != dia) linea = true;
    const int64_t dado = (linea ? dia : Dia_Desde_1970(*llana)) + (vuelve ? 1 : 0);
    llana->Fija_Segundos_Desde_1970(static_cast<double>(dado * 86400 + segundo));
  }
  return linea;
}

bool Empieza(const char* linea, const char* prefijo) { return std::strncmp(linea, prefijo, std::strlen(prefijo)) == 0; }

// The digits of columns [desde, desde + n) (0-based); false when one is not a digit.
bool Digitos(const char* t, int desde, int n, int& valor) {
  valor = 0;
  for (int i = desde; i < desde + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    valor = valor * 10 + (t[i] - '0');
  }
  return true;
}

// An altitude field: five characters, "-0412" for negative values. Read as
// the C library reads a decimal integer (leading blanks, a sign, the digits
// up to the first other character) within the field.
int Altitud_Campo(const char* t) {
  int i = 0;
  while (i < 5 && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
  // "0x" opens a hexadecimal number for the text's own conversion.
  if (i == 0 && t[0] == '0' && t[1] == 'x') {
    DString parte;
    parte.Copia_N(t, 5);
    return parte.A_Entero();
  }
  bool negativo = false;
  if (i < 5 && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  int v = 0;
  for (; i < 5 && t[i] >= '0' && t[i] <= '9'; ++i) v = v * 10 + (t[i] - '0');
  return negativo ? -v : v;
}

void Texto_Altitud(double altitud, DString& texto) {
  char b[16];
  const int v = static_cast<int>(altitud);
  if (altitud < -999.5 || v > 99999)
    std::snprintf(b, sizeof b, "%05d", altitud < 0 ? 0 : 99999);
  else if (v < 0)
    std::snprintf(b, sizeof b, "-%04d", -v);
  else
    std::snprintf(b, sizeof b, "%05d", v);
  texto += b;
}

// The text after the first ":" when that is not the first character.
bool Valor_Tras_Dos_Puntos(const DString& linea, DString& valor) {
  const int i = linea.Busca_Caracter(':');
  if (i <= 0) return false;
  valor = linea.Cadena() + i + 1;
  return true;
}

// Cuts a text at every CR and LF and appends prefix + piece + CRLF per piece.
void Lineas_Con_Prefijo(const DString& texto, const char* prefijo, DString& salida) {
  const char* p = texto.Cadena();
  while (*p) {
    const size_t n = std::strcspn(p, "\r\n");
    if (n > 0) {
      salida += prefijo;
      DString pieza;
      pieza.Copia_N(p, static_cast<int>(n));
      salida += pieza;
      salida += "\r\n";
    }
    p += n;
    while (*p == '\r' || *p == '\n') ++p;
  }
}

// The values that a fix record's extension columns carry, in base units.
bool Valor_Columna(TPuntVol& p, int32_t campo, TValCampo& v) {
  switch (campo) {
    case 3: v.valor = p.Velocidad; return true;
    case 4: v.valor = p.Velocidad_Aire; return true;
    case 5: v.valor = p.Unido; return true;
    case 8: v.valor = p.Velocidad_Viento; return true;
    case 9: v.valor = p.Direccion_Viento; return true;
    case 10: v.valor = p.Velocidad_Vertical; return p.Velocidad_Vertical > -999.0f;
    case 11: v.valor = p.Temperatura; return true;
    case 13: v.valor = p.Satelites; return true;
    case 16: v.valor = p.Rumbo; return true;
    case 38: v.valor = p.Validez & 1u; return true;
    default: return p.Retorna_Val_Campo(campo, v);
  }
}

}  // namespace

// ---------------------------------------------------------------- extension columns

void Escribe_Registro_I(const Vector<TCampoPuntVol>& columnas, DString& texto) {
  VectorQ<int32_t> registrados;
  for (int i = 0; i < columnas.Numero(); ++i) {
    if (columnas[i].Campo < kPrimerCampoRegistrado) continue;
    DString registro;
    Texto_Campo_Registrado(columnas[i].Campo, registro);
    texto += registro;
    texto += "\r\n";
    registrados.Inserta_Nuevo() = columnas[i].Campo;
  }
  DString parte;
  parte.Formatea("I%02d", columnas.Numero());
  texto += parte;
  for (int i = 0; i < columnas.Numero(); ++i) {
    DString nombre;
    for (int k = 0; k < registrados.Numero(); ++k)
      if (registrados[k] == columnas[i].Campo) {
        nombre.Formatea(">%02d", k);
        break;
      }
    columnas[i].Escribe_Definicion(texto, nombre);
  }
}

void Lee_Registro_I(Vector<TCampoPuntVol>& columnas, const DString& linea, const VectorP<TDatosCampo>& declarados) {
  columnas.Vacia();
  int n = 0;
  if (linea.Longitud() < 3 || !Digitos(linea.Cadena(), 1, 2, n)) return;
  for (int i = 0; i < n && 3 + 7 * i + 7 <= linea.Longitud(); ++i) {
    const DString entrada = linea.Subcadena(3 + 7 * i, 3 + 7 * i + 7);
    TCampoPuntVol c;
    c.Lee_Definicion(entrada);
    if (entrada[4] == '>') {
      // A declared field by its place among the "LXLG FIELD" records.
      int k = -1;
      c.Campo = Digitos(entrada.Cadena(), 5, 2, k) && declarados.Existe(k) ? declarados[k].id : -1;
    }
    columnas.Inserta(c);
  }
}

void Anyade_Columna(Vector<TCampoPuntVol>& columnas, int32_t campo, int ancho) {
  if (ancho < 0) {
    if (campo != 14) return;
    ancho = 8;
  }
  if (Busca_Campo(columnas, campo) >= 0) return;
  TCampoPuntVol c;
  c.Campo = campo;
  c.Primera = columnas.Numero() ? columnas[columnas.Numero() - 1].Ultima + 1 : kLongitudB + 1;
  c.Ultima = c.Primera + ancho - 1;
  columnas.Inserta(c);
}

int Busca_Campo(const Vector<TCampoPuntVol>& columnas, int32_t campo) {
  for (int i = 0; i < columnas.Numero(); ++i)
    if (columnas.Existe(i) && columnas[i].Campo == campo) return i;
  return -1;
}

// ---------------------------------------------------------------- points

bool TPuntVol::Guarda_IGC(DString& linea, const Vector<TCampoPuntVol>& columnas, TTemps& fecha, DString& error,
                          TTemps* llana) {
  linea.Vacia();
  if (Linea_Fecha_IGC(Hora, fecha, llana)) {
    DString d;
    d.Formatea("HFDTE%02d%02d%02d\r\n", Hora.dia, Hora.mes, Hora.anyo % 100);
    linea += d;
  }
  fecha = Hora;
  // The B record apart: its extension columns count from its own first character.
  DString b, parte;
  b.Formatea("B%02d%02d%02d", Hora.hora, Hora.minuto, static_cast<int>(Hora.segundos));
  TPuntoGrados g(Posicion.x, Posicion.y, Posicion.altitud);
  if (!Transforma_Grados_Datum(g, -1, 0, error)) {
    g = TPuntoGrados(Posicion.x, Posicion.y, Posicion.altitud);
  }
  Texto_IGC(g, parte);
  b += parte;
  // A fix without any altitude is what the format calls a 2D fix: "V",
  // with the GPS altitude 00000.
  const float altitud = Altitud();
  b += Altitud_GPS < -999.0f && altitud < -999.0f ? 'V' : Letra_Validez(altitud);
  Texto_Altitud(Altitud_Presion, b);
  double gps = Altitud_GPS;
  if (Altitud_GPS < -999.0f && Altitud_Presion < -999.0f && Posicion.altitud >= 0) gps = std::trunc(Posicion.altitud);
  Texto_Altitud(gps, b);
  for (int j = 0; j < columnas.Numero(); ++j) {
    TValCampo v;
    if (Valor_Columna(*this, columnas[j].Campo, v)) columnas[j].Escribe_Valor(v.valor, b);
  }
  linea += b;
  linea += "\r\n";
  if (Datos_Tramo) {
    const TDatosTramoTrack& t = *Datos_Tramo;
    Lineas_Con_Prefijo(t.Nombre, "LXLG     TRC", linea);
    if (t.Color != 0xFFFFFFFFu || t.Ancho > 0 || t.Ancho_Metros > 0 || t.Estilo >= 0) {
      parte.Formatea("LXLG     TRX%d,%u,%d,%d,", Unido ? 1 : 0, t.Color, static_cast<int>(t.Ancho),
                     static_cast<int>(t.Estilo));
      linea += parte;
      linea += static_cast<double>(t.Ancho_Metros);
      linea += "\r\n";
    }
    if (t.Ficheros && t.Ficheros->Numero()) {
      t.Ficheros->Texto_IGC(linea, true);
      linea += "\r\n";
    }
  } else if (!Unido) {
    linea += "LXLG     TRX0\r\n";
  }
  if (Ficheros && Ficheros->Numero()) {
    Ficheros->Texto_IGC(linea, false);
    linea += "\r\n";
  }
  return true;
}

bool TPuntVol::Lee_IGC(const DString& linea, TTemps& fecha, const Vector<TCampoPuntVol>& columnas) {
  const int longitud = linea.Longitud();
  if (longitud < kLongitudB) return false;
  const char* t = linea.Cadena();
  int h, mi, s, glat, mlat, glon, mlon;
  if (!Digitos(t, 1, 2, h) || !Digitos(t, 3, 2, mi) || !Digitos(t, 5, 2, s) || !Digitos(t, 7, 2, glat) ||
      !Digitos(t, 9, 5, mlat) || !Digitos(t, 15, 3, glon) || !Digitos(t, 18, 5, mlon))
    return false;
  // Loggers that round up write 60.000 minutes for the next whole degree
  // ("14560000E" is 146 degrees); more than 60 minutes is no position.
  if (h > 23 || mi > 59 || s > 59 || mlat > 60000 || mlon > 60000) return false;
  if ((t[14] != 'N' && t[14] != 'S') || (t[23] != 'E' && t[23] != 'W')) return false;
  constexpr double kMilesima = 1.6666666666666667e-5;
  double lat = glat + mlat * kMilesima, lon = glon + mlon * kMilesima;
  if (lat > 90.0 || lon > 180.0) return false;
  if (t[14] == 'S') lat = -lat;
  if (t[23] == 'W') lon = -lon;
  TPuntoGrados g(lon, lat, 0);
  DString error;
  if (!Transforma_Grados_Datum(g, 0, -1, error)) return false;
  Posicion.x = g.x;
  Posicion.y = g.y;
  Altitud_Presion = static_cast<float>(Altitud_Campo(t + 25));
  Altitud_GPS = static_cast<float>(Altitud_Campo(t + 30));
  // A 2D fix carries no GPS altitude: its 00000 is no value.
  if (t[24] == 'V' && Altitud_GPS == 0.0f) Altitud_GPS = kSinAltitudIGC;
  Posicion.altitud = -9999.0f;
  Posicion.altitud = Altitud();
  TTemps hora(fecha.anyo, fecha.mes, fecha.dia, h, mi, s);
  if (hora.Es_Valido() && fecha.Es_Valido()) {
    // A time of day more than an hour before the previous fix's rolls past
    // midnight; a smaller step back is a fix out of order.
    if (hora.Segundos_Desde_1970() < fecha.Segundos_Desde_1970() - kRetrocesoIGC) {
      hora += 86400;
    }
    fecha = hora;
  }
  Hora = hora;
  Pon_Letra_Validez(t[24]);
  Unido = 1;
  for (int j = 0; j < columnas.Numero(); ++j) {
    if (!columnas.Existe(j)) continue;
    const TCampoPuntVol& columna = columnas[j];
    if (columna.Campo < 0) continue;
    // A value without text (its text is no buffer at all, so that taking
    // it costs no allocation).
    TValCampo v;
    v.id = columna.Campo;
    v.valor = columna.Lee_Valor(t, longitud);
    Pon_Val_Campo(columna.Campo, v);
  }
  return true;
}

void TPuntVol::Pon_Val_Campo(int32_t campo, const TValCampo& v) {
  const float r = static_cast<float>(v.valor);
  switch (campo) {
    case 1:
      if (!v.texto.Es_Vacia()) {
        TTemps t;
        if (t.Lee_Fecha_Hora(v.texto)) Hora = t;
      } else if (v.valor > 1.0) {
        TTemps t;
        t.Fija_Segundos_Desde_1970(v.valor);
        Hora.Pon_Fecha(t);
      }
      break;
    case 2: {
      TTemps t = Hora;
      if (t.Lee_Hora(v.texto)) Hora = t;
      break;
    }
    case 3: Velocidad = r; break;
    case 4: Velocidad_Aire = r; break;
    case 5: Unido = v.valor != 0 ? 1 : 0; break;
    case 8: Velocidad_Viento = r; break;
    case 9: Direccion_Viento = static_cast<int32_t>(v.valor); break;
    case 10: Velocidad_Vertical = r; break;
    case 11: Temperatura = r; break;
    case 13: Satelites = static_cast<int8_t>(v.valor); break;
    case 16: Rumbo = r; break;
    case 38:
      if (v.valor != 0) Validez |= 1u; else Validez &= ~1u;
      break;
    case 43: Altitud_GPS = r; break;
    case 44: Altitud_Presion = r; break;
    default: break;
  }
}

void TPuntVol::Lee_Linea_TRX(const DString& linea) {
  const char* t = linea.Cadena();
  std::string partes[5];
  int n = 0;
  for (const char* p = t + (linea.Longitud() >= 12 ? 12 : linea.Longitud()); n < 5; ++p) {
    if (*p == ',' || *p == 0) {
      ++n;
      if (*p == 0) break;
    } else {
      partes[n] += *p;
    }
  }
  Unido = DString(partes[0].c_str()).A_Entero() != 0 ? 1 : 0;
  if (n < 2) return;
  TDatosTramoTrack& d = Crea_Datos_Tramo();
  d.Color = static_cast<uint32_t>(std::strtoll(partes[1].c_str(), nullptr, 10));
  if (n > 2) d.Ancho = static_cast<int16_t>(DString(partes[2].c_str()).A_Entero());
  if (n > 3) d.Estilo = static_cast<int16_t>(DString(partes[3].c_str()).A_Entero());
  if (n > 4) d.Ancho_Metros = static_cast<float>(DString(partes[4].c_str()).A_Real());
}

void TPuntVol::Lee_Adjunto_IGC(const DString& linea, TVolGPS* track, bool tramo) {
  if (tramo && !Datos_Tramo) return;
  TListaFitxCont*& lista = tramo ? Datos_Tramo->Ficheros : Ficheros;
  const bool nueva = lista == nullptr;
  if (nueva) lista = new TListaFitxCont(track);
  if (!lista->Lee_Linea(linea) && nueva) {
    delete lista;
    lista = nullptr;
  }
}

// ---------------------------------------------------------------- writing

int TVolGPS::Guarda_Fichero_IGC(DString& error, int con_firma) {
  // A name ending in ".igc" keeps it: on a file system that tells case
  // apart, "IGC" would name another file.
  if (!Extension_Es(Ruta, "IGC")) Cambia_Extension(Ruta, "IGC");
  // Written to a new file beside it (exclusively, under a name no one can
  // guess) that replaces it by a rename: the old file stays whole until
  // the new one takes its name. An IGC file keeps no .BAK.
  TFicheroJVQ f;
  f.Pon_Copia_BAK(false);
  if (!f.Abre(Ruta, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO)) {
    error = Texto_Fallo_Guardado(Ruta, f);
    return 0;
  }
  const int bien = Guarda_IGC(f, error, con_firma);
  if (!bien) {
    f.Abandona();
    if (error.Es_Vacia()) error = Texto_Fallo_Guardado(Ruta, f);
    return 0;
  }
  f.Cierra();
  if (f.Hay_Error()) {
    // A write that failed (a full disk) says so, with the system's reason.
    error = Texto_Fallo_Guardado(Ruta, f);
    return 0;
  }
  return 1;
}

int TVolGPS::Guarda_IGC(TFicheroJVQ& f, DString& error, int con_firma) {
  f.Pon_Separador(0);
  if (!Texto_IGC_Fuente.Es_Vacia() && con_firma) {
    f << Texto_IGC_Fuente;
    Borra_Modificado();
    return f.Hay_Error() ? 0 : 1;
  }
  if (!con_firma) return Guarda_IGC_2(f, error);
  auto firma = std::make_shared<TFirmaIGC>();
  f.Pon_Gancho_Escritura(Gancho_Firma_IGC, firma.get());
  const int bien = Guarda_IGC_2(f, error);
  f.Pon_Gancho_Escritura(nullptr, nullptr);
  if (!bien) return 0;
  DString registro;
  firma->Texto_Registro(registro);
  f << registro;
  if (f.Hay_Error()) return 0;
  Firma_Grabacion = firma;
  Longitud_Firmada = firma->bytes;
  return 1;
}

int TVolGPS::Guarda_IGC_2(TFicheroJVQ& f, DString& error) {
  DString t, parte;
  t.Reserva(4096);
  if (Registro_A.Es_Vacia()) {
    Registro_A = "AXLG";
    Registro_A += Texto_Logger;
    Registro_A += Id_Logger;
    if (!Extra_Registro_A.Es_Vacia()) {
      Registro_A += "|";
      Registro_A += Extra_Registro_A;
    }
    Registro_A += "\r\n";
  }
  t += Registro_A;
  const TTempsUTC inicio = Hora_Inicio();
  parte.Formatea("HFDTE%02d%02d%02d\r\n", inicio.dia, inicio.mes, inicio.anyo % 100);
  t += parte;
  auto linea = [&t](const char* clave, const DString& valor, bool siempre) {
    if (!siempre && valor.Es_Vacia()) return;
    t += clave;
    t += valor;
    t += "\r\n";
  };
  linea("HFPLTPilot:", Piloto, true);
  const double dif = Diferencia_Horaria().segundos;
  const int horas = static_cast<int>(dif > 0 ? (dif + 0.5) / 3600 : (dif - 0.5) / 3600);
  parte.Formatea("HFTZOTimezone:%d\r\n", -horas);
  t += parte;
  linea("HFSITSite:", Despegue, true);
  linea("HPGTYGliderType:", Tipo_Planeador, true);
  linea("HPGIDGliderID:", Id_Planeador, true);
  t += "HFDTM100DATUM:WGS-1984\r\n";
  linea("HFCIDCOMPETITIONID:", Id_Competicion, true);
  linea("HFCCLCOMPETITIONCLASS:", Clase_Competicion, true);
  linea("HFSCMSecondCrewMember:", Copiloto, false);
  linea("HFPRSPRESSALTSENSOR:", Sensor_Presion, false);
  t += Textos_IGC[1];
  t += Textos_IGC[2];
  linea("LXLG     ICON:", Nombre_Icono, false);
  linea("LXLG     3DICON:", Nombre_Icono_3D, false);
  const uint32_t c = Color.Valor();
  parte.Formatea("LXLG     COLOR:%03d%03d%03d\r\n", static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255),
                 static_cast<int>((c >> 16) & 255));
  t += parte;
  if (Ancho_Linea != 2) {
    parte.Formatea("LXLG     WIDTH:%d\r\n", static_cast<int>(Ancho_Linea));
    t += parte;
  }
  if (Ancho_Linea_Metros > 0) {
    t += "LXLG     WIDT_M:";
    t += Ancho_Linea_Metros;
    t += "\r\n";
  }
  linea("LXLG     EMAIL:", Email, false);
  linea("LXLG     USERID:", Id_Usuario, false);
  linea("LXLG     POLAR:", Nombre_Polar, false);
  linea("LXLG     LANDING:", Aterrizaje, false);
  linea("LXLG     SHORTNAME:", Nombre_Corto, false);
  Lineas_Con_Prefijo(Descripcion, "L", t);
  if (auto* tarea = dynamic_cast<TRuta*>(Tarea)) {
    f << t;
    t.Vacia();
    tarea->Guarda_IGC(f, TTempsLocal(inicio, Diferencia_Horaria()));
  }
  parte.Formatea("LXLG POINTSCOUNT:%d\r\n", Puntos.Numero());
  t += parte;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  TRectCoord rect;
  for (int32_t i = 0; i < Puntos.Numero(); ++i)
    if (Puntos.Existe(i)) rect.Anyade_Punto(Puntos[i].Posicion);
  rect.Retorna_Esquinas(x1, y1, x2, y2);
  parte.Formatea("LXLG COORDBOX:%.6f,%.6f,%.6f,%.6f\r\n", x1, y1, x2, y2);
  t += parte;
  if (!Textos_IGC[5].Es_Vacia()) {
    DString i_texto;
    i_texto.Copia_N(Textos_IGC[5].Cadena(), static_cast<int>(std::strcspn(Textos_IGC[5].Cadena(), "\r\n")));
    t += i_texto;
  } else {
    Escribe_Registro_I(Campos_Extra, t);
  }
  t += "\r\n";
  f << t;
  // What the readers have after the header's "HFDTE": midnight of that date.
  TTemps fecha(inicio.anyo, inicio.mes, inicio.dia), llana = fecha;
  DString bloque;
  bloque.Reserva(65536);
  for (int32_t i = 0; i < Puntos.Numero(); ++i) {
    if (!Puntos.Existe(i)) continue;
    if (!Puntos[i].Guarda_IGC(parte, Campos_Extra, fecha, error, &llana)) {
      parte.Formatea(" >>np=%d", i);
      error += parte;
      return 0;
    }
    bloque += parte;
    if (bloque.Longitud() > 60000) {
      f << bloque;
      bloque.Vacia();
    }
  }
  bloque += "LXLG     VERSION:6.6.e\r\n";
  f << bloque;
  return f.Hay_Error() ? 0 : 1;
}

// ---------------------------------------------------------------- reading

int TVolGPS::Abre_IGC(const DString& ruta, DString& error, TMonitorProc* monitor, int cabecera) {
  Ruta = ruta;
  TFicheroJVQ f;
  if (!f.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Cannot open file %s", Ruta_Para_Usuario(ruta).Cadena());
    return 0;
  }
  return Lee_IGC(f, error, monitor, cabecera);
}

int TVolGPS::Lee_IGC_Texto(const DString& texto, DString& error) {
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, texto.Cadena(), texto.Longitud());
  return Lee_IGC(f, error, nullptr, 0);
}

int TVolGPS::Lee_IGC_Memoria(const DString& texto, DString& error, bool& intacto) {
  error.Vacia();
  const int r = Lee_IGC_Texto(texto, error);
  // A B record that could not be read leaves its text in the error without failing the reading.
  intacto = r && error.Es_Vacia() && (Registros_B_Iguales || Puntos.Numero() == 0);
  return r;
}

int TVolGPS::Lee_IGC(TFicheroJVQ& f, DString& error, TMonitorProc* monitor, int cabecera) {
  std::string datos;
  f.Lee_Todo(datos);
  Texto_IGC_Fuente.Vacia();
  Texto_Firma.Vacia();
  Registro_A.Vacia();
  for (int i = 1; i < 6; ++i) Textos_IGC[i].Vacia();
  Diferencia_Propia = 0;
  Firma_Vista = 0;
  Firma_Propia = 0;
  Firma_Grabacion.reset();
  Longitud_Firmada = -1;
  TTempsUTC fecha;
  bool con_fecha = false;
  VectorP<TDatosCampo> declarados;
  const int64_t total = static_cast<int64_t>(datos.size());
  if (monitor) monitor->Inicia(static_cast<int32_t>(total > INT32_MAX ? INT32_MAX : total));
  int64_t firmados = -1, fin_firmable = 0, pos = 0;
  int corto = 1 << 30, largo = 0;
  bool ruta_nueva = true;
  // The first point of the segment in progress: another maker's L records
  // between fixes are comments and join its text rather than start a segment.
  int32_t inicio_tramo = Inicio_Tramo(Puntos.Numero() - 1);
  // The points are taken into one array sized by the B records the text
  // holds (the lines that start with "B"), so none is allocated on its own.
  if (!cabecera && Puntos.Numero() == 0) {
    int64_t registros_b = 0;
    const char* const principio = datos.data();
    const char* const final = principio + total;
    for (const char* q = principio; (q = static_cast<const char*>(std::memchr(q, 'B', static_cast<size_t>(final - q))));
         ++q)
      if (q == principio || q[-1] == '\n' || q[-1] == '\r') ++registros_b;
    if (registros_b > 0) Reserva_Puntos(static_cast<int>(std::min<int64_t>(registros_b, INT32_MAX)), true);
  }
  DString linea;
  while (pos < total) {
    const char* inicio = datos.data() + pos;
    // The line ends at the first CR or LF (or the end of the text).
    const size_t resto = static_cast<size_t>(total - pos);
    const void* lf = std::memchr(inicio, '\n', resto);
    const size_t hasta_lf = lf ? static_cast<size_t>(static_cast<const char*>(lf) - inicio) : resto;
    const void* cr = std::memchr(inicio, '\r', hasta_lf);
    const size_t n = cr ? static_cast<size_t>(static_cast<const char*>(cr) - inicio) : hasta_lf;
    int64_t siguiente = pos + static_cast<int64_t>(n);
    if (siguiente < total && datos[siguiente] == '\r') ++siguiente;
    if (siguiente < total && datos[siguiente] == '\n') ++siguiente;
    if (monitor) {
      monitor->Avanza(static_cast<int32_t>(siguiente - pos));
      if (monitor->Cancelado()) {
        error = Idioma_GPS.Texto(81);
        return 0;
      }
    }
    pos = siguiente;
    // Empty lines are passed over wherever they stand.
    if (n == 0) continue;
    linea.Copia_N(inicio, static_cast<int>(n));
    const char* t = linea.Cadena();
    auto con_fin = [&linea]() {
      DString c(linea);
      c += "\r\n";
      return c;
    };
    bool es_g = false;
    switch (t[0]) {
      case 'A': {
        DString resto((Empieza(t, "AXXX") || Empieza(t, "AXLG")) ? (n > 4 ? t + 4 : "") : t + 1);
        resto.Quita_Espacios();
        const int barra = resto.Busca_Caracter('|');
        if (barra >= 0) {
          Id_Logger = resto.Subcadena(0, barra);
          Extra_Registro_A = resto.Cadena() + barra + 1;
        } else {
          Id_Logger = resto;
        }
        Registro_A = con_fin();
        break;
      }
      case 'I':
        Textos_IGC[5] = con_fin();
        Lee_Registro_I(Campos_Extra, linea, declarados);
        break;
      case 'B': {
        if (!con_fecha) {
          error = "Record HFDTE is necesary in the file to select a date";
          return 0;
        }
        if (static_cast<int>(n) < corto) corto = static_cast<int>(n);
        if (static_cast<int>(n) > largo) largo = static_cast<int>(n);
        TPuntVol& p = Puntos.Inserta_Nuevo();
        if (!p.Lee_IGC(linea, fecha, Campos_Extra)) {
          Puntos.Borra_Ultimo();
          error = "Error reading IGC points";
        }
        break;
      }
      case 'G':
        es_g = true;
        Firma_Vista = 1;
        Texto_Firma += linea;
        break;
      case 'C': {
        auto* tarea = dynamic_cast<TRuta*>(Tarea);
        if (!tarea) {
          delete Tarea;
          Tarea = tarea = new TRuta(this);
        }
        tarea->Lee_Linea_IGC(linea, ruta_nueva ? 1 : 0);
        ruta_nueva = false;
        break;
      }
      case 'L':
        if (Puntos.Numero() == 0) {
          DString valor;
          const bool hay = Valor_Tras_Dos_Puntos(linea, valor);
          if (Empieza(t, "LLURMAGPSVERSION") || Empieza(t, "LXLG     VERSION")) {
          } else if (Empieza(t, "LLURMAGPSICON") || Empieza(t, "LXLG     ICON")) {
            if (hay) Nombre_Icono = valor;
          } else if (Empieza(t, "LLURMAGPS3DIC") || Empieza(t, "LXLG     3DIC")) {
            if (hay) Nombre_Icono_3D = valor;
          } else if (Empieza(t, "LLURMAGPSEMAIL") || Empieza(t, "LXLG     EMAIL")) {
            if (hay) Email = valor;
          } else if (Empieza(t, "LXLG     POLAR")) {
            if (hay) Nombre_Polar = valor;
          } else if (Empieza(t, "LXLG     LANDING:")) {
            if (hay) Aterrizaje = valor;
          } else if (Empieza(t, "LXLG     SHORTNAME:")) {
            if (hay) Nombre_Corto = valor;
          } else if (Empieza(t, "LLURMAGPSUSERID") || Empieza(t, "LXLG     USERID")) {
            if (hay) Id_Usuario = valor;
          } else if (Empieza(t, "LLURMAGPSCOLOR") || Empieza(t, "LXLG     COLOR")) {
            if (hay) {
              auto comp = [&valor](int i) {
                return valor.Longitud() > i ? valor.Subcadena(i, i + 3 < valor.Longitud() ? i + 3 : valor.Longitud()).A_Entero() : 0;
              };
              Color = TColorIG(static_cast<uint32_t>(comp(0) + comp(3) * 256 + comp(6) * 65536));
            }
          } else if (Empieza(t, "LLURMAGPSWIDTH") || Empieza(t, "LXLG     WIDTH")) {
            if (hay) Ancho_Linea = valor.A_Entero();
          } else if (Empieza(t, "LXLG     WIDT_M")) {
            if (hay) Ancho_Linea_Metros = valor.A_Real();
          } else if (Empieza(t, "LXLG FIELD")) {
            TCampoPuntVol::Anyade_Campo_Registro_L(linea, declarados);
          } else if (Empieza(t, "LXLG POINTSCOUNT")) {
            const int64_t cuenta = n > 17 ? std::strtoll(t + 17, nullptr, 10) : 0;
            if (cuenta < 10000000) Reserva_Puntos_Fichero(cuenta, total - pos, kLongitudB + 2, true);
          } else if (Empieza(t, "LXLG COORDBOX")) {
            if (cabecera) {
              DString caja(n > 14 ? t + 14 : "");
              caja.Quita_Espacios();
              double v[4];
              int k = 0;
              const char* q = caja.Cadena();
              for (; k < 4 && *q; ++k) {
                char* fin = nullptr;
                v[k] = std::strtod(q, &fin);
                if (fin == q) break;
                q = fin;
                if (*q == ',') ++q; else if (*q) { k = 9; break; }
              }
              if (k == 4 && !*q) {
                Area.Asigna_Esquinas(v[0], v[1], v[2], v[3]);
                return 1;
              }
            }
          } else {
            Descripcion += con_fin().Cadena() + 1;
          }
        } else {
          TPuntVol& p = Puntos[Puntos.Numero() - 1];
          if (Empieza(t, "LLURMAGPSVERSION") || Empieza(t, "LXLG     VERSION")) {
          } else if (Empieza(t, "LLURMAGPSTRX") || Empieza(t, "LXLG     TRX")) {
            p.Lee_Linea_TRX(linea);
          } else if (Empieza(t, "LLURMAGPSTRC") || Empieza(t, "LXLG     TRC")) {
            p.Crea_Datos_Tramo().Nombre += con_fin().Cadena() + 12;
          } else if (Empieza(t, "LLURMAGPSTRA") || Empieza(t, "LXLG     TRA")) {
            p.Lee_Adjunto_IGC(con_fin(), this, false);
          } else if (Empieza(t, "LXLG     TTA")) {
            p.Lee_Adjunto_IGC(con_fin(), this, true);
          } else {
            Puntos[inicio_tramo].Crea_Datos_Tramo().Nombre += con_fin().Cadena() + 1;
          }
          if (p.Datos_Tramo) inicio_tramo = Puntos.Numero() - 1;
        }
        break;
      case 'H': {
        DString codigo = linea.Subcadena(2, n >= 5 ? 5 : static_cast<int>(n));
        DString valor;
        const bool hay = Valor_Tras_Dos_Puntos(linea, valor);
        if (hay) valor.Quita_Espacios();
        if (codigo.Compara("DTE") == 0) {
          // "HFDTEddmmyy", or "HFDTEDATE:ddmmyy,nn" of current recorders.
          const char* d = t + 5;
          if (n >= 5 && Empieza(d, "DATE:")) d += 5;
          int dia = 0, mes = 0, anyo = 0;
          if (std::strlen(d) >= 6 && Digitos(d, 0, 2, dia) && Digitos(d, 2, 2, mes) && Digitos(d, 4, 2, anyo))
            fecha = TTemps(anyo, mes, dia);
          else
            fecha = TTemps();
          con_fecha = true;
        } else if (codigo.Compara("PLT") == 0) {
          if (hay) Piloto = valor;
        } else if (codigo.Compara("SIT") == 0) {
          if (hay) Despegue = valor;
        } else if (codigo.Compara("GTY") == 0) {
          if (hay) Tipo_Planeador = valor;
        } else if (codigo.Compara("GID") == 0) {
          if (hay) Id_Planeador = valor;
        } else if (codigo.Compara("CID") == 0) {
          if (hay) Id_Competicion = valor;
        } else if (codigo.Compara("CCL") == 0) {
          if (hay) Clase_Competicion = valor;
        } else if (codigo.Compara("SCM") == 0) {
          if (hay) Copiloto = valor;
        } else if (codigo.Compara("PRS") == 0) {
          if (hay) Sensor_Presion = valor;
        } else if (codigo.Compara("TZO") == 0) {
          if (hay) {
            Diferencia = TDifTemps(-valor.A_Entero() * 3600.0);
            Diferencia_Propia = 1;
          }
        } else if (codigo.Compara("DTM") != 0) {
          Textos_IGC[1] += con_fin();
        }
        break;
      }
      default:
        break;
    }
    // The signed bytes end after the last line before the first G line
    // that is not empty: blank lines before the record are not signed.
    if (firmados < 0) {
      if (es_g)
        firmados = fin_firmable;
      else
        fin_firmable = pos;
    }
  }
  Registros_B_Iguales = corto == largo ? 1 : 0;
  if (Firma_Vista && firmados >= 0) {
    if (Es_Firma_Propia()) {
      Firma_Propia = 1;
      if (!TFirmaIGC::Comprueba(datos.data(), firmados, Texto_Firma)) {
        DString aviso("Detected modified LurmaGPS IGC file ");
        aviso += Ruta;
        aviso += " ";
        aviso += Texto_Firma;
        Registra_Global(aviso);
        Firma_Vista = 0;
        Firma_Propia = 0;
        Texto_Firma.Vacia();
      } else {
        Longitud_Firmada = firmados;
      }
    } else {
      Texto_IGC_Fuente.Copia_N(datos.data(), static_cast<int>(datos.size()));
    }
  } else {
    Firma_Vista = 0;
  }
  bool presion = false, gps = false;
  for (int32_t i = 0; i < Puntos.Numero(); ++i) {
    if (Puntos[i].Altitud_Presion > 0.5f) presion = true;
    if (Puntos[i].Altitud_GPS > 0.5f) gps = true;
  }
  for (int32_t i = 0; i < Puntos.Numero(); ++i) {
    TPuntVol& p = Puntos[i];
    if (presion && gps) break;
    if (!presion) p.Altitud_Presion = kSinAltitudIGC;
    if (!gps) p.Altitud_GPS = kSinAltitudIGC;
    // The working altitude was taken from the columns as read: it follows
    // the one that is left (none when both are gone).
    p.Posicion.altitud = kSinAltitudIGC;
    p.Posicion.altitud = p.Altitud();
  }
  Estadisticas_Pendientes = 1;
  Recalculate();
  Borra_Modificado();
  return 1;
}

bool TVolGPS::Es_Firma_Propia() const { return TFirmaIGC::Es_Registro_Propio(Texto_Firma); }

// ---------------------------------------------------------------- file names

namespace {

char Digito_36(int v) {
  if (v < 0) v = 0;
  v %= 36;
  return static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10);
}

DString Id_Logger_Configurado() {
  return Config_Global ? Config_Global->Tracks_Default_IGC_Name.Valor() : DString("xYYY");
}

}  // namespace

void TVolGPS::Nombre_IGC_Largo(DString& nombre, int vuelo) {
  const TTempsLocal t = Hora_Inicio_Local();
  nombre.Formatea("%04d-%02d-%02d-LGP-%s-%02d", t.anyo, t.mes, t.dia, Id_Logger_Configurado().Cadena(), vuelo);
}

void TVolGPS::Nombre_IGC_Corto(DString& nombre, int vuelo) {
  const TTempsLocal t = Hora_Inicio_Local();
  DString id = Id_Logger_Configurado();
  if (id.Longitud() < 4) id.Inserta(0, "x");
  nombre.Vacia();
  nombre += Digito_36(t.anyo % 10);
  nombre += Digito_36(t.mes);
  nombre += Digito_36(t.dia);
  DString cuatro;
  cuatro.Copia_N(id.Cadena(), id.Longitud() < 4 ? id.Longitud() : 4);
  nombre += cuatro;
  nombre += Digito_36(vuelo);
}

void Nombre_IGC_Libre(DString& nombre, const DString& carpeta) {
  TTempsLocal hoy;
  hoy.Ahora();
  const bool trk = Config_Global && Config_Global->Tracks_Default_Track_Format.Valor() == 1;
  for (int n = 1; n <= 98; ++n) {
    DString base;
    base.Formatea("%04d-%02d-%02d-LGP-%s-%02d%s", hoy.anyo, hoy.mes, hoy.dia, Id_Logger_Configurado().Cadena(), n,
                  trk ? ".TRK" : ".IGC");
    nombre = carpeta;
    if (!nombre.Es_Vacia() && nombre.Ultimo() != '\\') nombre += "\\";
    nombre += base;
    if (!plat::file_exists(Texto_A_UTF8(nombre.Cadena()))) return;
  }
}

// ---------------------------------------------------------------- live recording

namespace {

// The signed length of an IGC text (the end of the last line that is not
// empty before the first G line; the whole text without one).
int64_t Longitud_Firmable(const std::string& datos) {
  int64_t pos = 0, fin = 0;
  const int64_t total = static_cast<int64_t>(datos.size());
  while (pos < total) {
    int64_t e = pos;
    while (e < total && datos[e] != '\r' && datos[e] != '\n') ++e;
    const bool vacia = e == pos;
    if (!vacia && datos[pos] == 'G') return fin;
    if (e < total && datos[e] == '\r') ++e;
    if (e < total && datos[e] == '\n') ++e;
    pos = e;
    if (!vacia) fin = pos;
  }
  return fin;
}

}  // namespace

int TVolGPS::Anyade_IGC(DString& error) {
  const int32_t n = Puntos.Numero();
  if (n == 0) return 1;
  const std::string nativa = Texto_A_UTF8(Ruta.Cadena());
  if (!plat::file_exists(nativa) || Hora_Ultimo_Escrito.Es_Nulo()) {
    Firma_Vista = 0;
    if (!Guarda_Fichero_IGC(error, 1)) return 0;
  } else {
    int32_t primero = 0;
    while (primero < n && (!Puntos.Existe(primero) || Puntos[primero].Hora <= Hora_Ultimo_Escrito)) ++primero;
    plat::File f;
    if (!f.open(nativa, plat::File::Access::read_write, plat::File::Creation::open_existing)) {
      error = Texto_Fallo_Guardado(Ruta, errno, Paso_Abrir);
      return 0;
    }
    const int64_t tamanyo = f.size();
    if (!Firma_Grabacion || Longitud_Firmada < 0 || Longitud_Firmada > tamanyo) {
      // No digest kept (another run wrote the file): hash its signed bytes again.
      std::string datos(static_cast<size_t>(tamanyo), '\0');
      if (f.read(datos.data(), tamanyo) != tamanyo) {
        error = Texto_Fallo_Guardado(Ruta, errno, Paso_Leer);
        return 0;
      }
      Longitud_Firmada = Longitud_Firmable(datos);
      Firma_Grabacion = std::make_shared<TFirmaIGC>();
      Firma_Grabacion->Anyade(datos.data(), Longitud_Firmada);
    }
    DString texto, linea;
    TTemps fecha = Hora_Ultimo_Escrito, llana = fecha;
    for (int32_t i = primero; i < n; ++i) {
      if (!Puntos.Existe(i)) continue;
      if (!Puntos[i].Guarda_IGC(linea, Campos_Extra, fecha, error, &llana)) {
        linea.Formatea(" >>np=%d", i);
        error += linea;
        return 0;
      }
      texto += linea;
    }
    DString registro;
    TFirmaIGC& firma = *Firma_Grabacion;
    firma.Anyade(texto.Cadena(), texto.Longitud());
    firma.Texto_Registro(registro);
    // Cut at the record, append the records, sign: each step on the disk
    // before the next one starts.
    const int64_t largo = texto.Longitud();
    bool bien = f.truncate(Longitud_Firmada) && f.sync() && f.seek(Longitud_Firmada) &&
                f.write(texto.Cadena(), largo) == largo && f.sync() &&
                f.write(registro.Cadena(), registro.Longitud()) == registro.Longitud() && f.sync();
    if (!bien) {
      const int e = errno;
      Firma_Grabacion.reset();
      error = Texto_Fallo_Guardado(Ruta, e, Paso_Escribir);
      return 0;
    }
    Longitud_Firmada += largo;
  }
  if (!Hora_Inicio_Guardada.Es_Valido() || Hora_Inicio_Guardada.Es_Nulo()) Hora_Inicio_Guardada = Puntos[0].Hora;
  Hora_Ultimo_Escrito = Puntos[n - 1].Hora;
  return 1;
}
