#include "tracks/TPuntVol.h"

#include "base/texto/TLectorXML.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/TFitxCont.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/Textos_Coordenadas.h"
#include "graphics/TElementoGrafica.h"
#include "plugins/include/lurma_plugin.h"
#include "tracks/TDatosTramoTrack.h"

namespace {

constexpr float kSinAltitud = -999.0f;

// Equal texts, compared in line: the names tested here are short and the
// test is made for every element of a large file.
inline bool Es_Nombre(const char* a, const char* b) {
  while (*b && *a == *b) ++a, ++b;
  return *a == *b;
}

int Modo_Altitud() { return Config_Global ? Config_Global->Tracks_Altitude_Mode_Baro_GPS.Valor() : 0; }

// What "%.6f" writes. A value whose millionths lie clearly off a half is
// written from its rounded count of millionths; the rest (halves, huge and
// non-finite values) goes to to_chars, which rounds the exact value too.
char* Fijo_Seis(char* q, char* fin, double v) {
  if (std::fabs(v) < 1e9) {
    const double k = std::nearbyint(v * 1e6);
    // The exact v x 1e6 - k, rounded once: k is the nearest count when it is under a half.
    if (std::fabs(std::fma(v, 1e6, -k)) < 0.499) {
      const auto n = static_cast<uint64_t>(std::fabs(k));
      auto entero = static_cast<uint32_t>(n / 1000000);
      auto millonesimas = static_cast<uint32_t>(n % 1000000);
      if (std::signbit(v)) *q++ = '-';
      char cifras[10];
      int c = 0;
      do {
        cifras[c++] = static_cast<char>('0' + entero % 10);
        entero /= 10;
      } while (entero);
      while (c > 0) *q++ = cifras[--c];
      *q++ = '.';
      for (int i = 5; i >= 0; --i) {
        q[i] = static_cast<char>('0' + millonesimas % 10);
        millonesimas /= 10;
      }
      return q + 6;
    }
  }
  return std::to_chars(q, fin, v, std::chars_format::fixed, 6).ptr;
}

}  // namespace

TPuntVol::~TPuntVol() {
  delete Ficheros;
  delete Datos_Tramo;
}

void TPuntVol::Inicializa_Valores() {
  Posicion.x = 200.0;
  Posicion.y = 0;
  Posicion.altitud = -1.0f;
  Unido = 1;
  Altitud_GPS = -9000.0f;
  Altitud_Presion = -9000.0f;
  Ficheros = nullptr;
  Validez = 0xFFu;
  Letra = 0;
  Velocidad = 0;
  Velocidad_Aire = 0;
  Velocidad_Viento = 0;
  Direccion_Viento = 0;
  Velocidad_Vertical = -1000.0f;
  Temperatura = -1.0f;
  Satelites = -1;
  Rumbo = -1.0f;
  Marca_X = 0;
  Marca_Y = 0;
  Plano = vector3D(0, 0, 0);
  Datos_Tramo = nullptr;
  Distancia_Inicio = -1.0f;
  Distancia_Ruta = -1.0f;
}

void TPuntVol::Copia(const TPuntVol& o) {
  if (this == &o) return;
  Posicion = o.Posicion;
  Hora = o.Hora;
  Unido = o.Unido;
  Altitud_GPS = o.Altitud_GPS;
  Altitud_Presion = o.Altitud_Presion;
  Validez = o.Validez;
  Letra = o.Letra;
  Velocidad = o.Velocidad;
  Velocidad_Aire = o.Velocidad_Aire;
  Velocidad_Viento = o.Velocidad_Viento;
  Direccion_Viento = o.Direccion_Viento;
  Velocidad_Vertical = o.Velocidad_Vertical;
  Temperatura = o.Temperatura;
  Satelites = o.Satelites;
  Rumbo = o.Rumbo;
  Marca_X = o.Marca_X;
  Marca_Y = o.Marca_Y;
  Plano = o.Plano;
  Distancia_Inicio = o.Distancia_Inicio;
  Distancia_Ruta = o.Distancia_Ruta;
  if (o.Ficheros) {
    if (!Ficheros) Ficheros = new TListaFitxCont(nullptr);
    Ficheros->Copia_De(*o.Ficheros);
  } else {
    delete Ficheros;
    Ficheros = nullptr;
  }
  if (o.Datos_Tramo) {
    Crea_Datos_Tramo().Copia_Valores(*o.Datos_Tramo);
  } else {
    delete Datos_Tramo;
    Datos_Tramo = nullptr;
  }
}

TDatosTramoTrack& TPuntVol::Crea_Datos_Tramo() {
  if (!Datos_Tramo) Datos_Tramo = new TDatosTramoTrack();
  return *Datos_Tramo;
}

// ---------------------------------------------------------------- altitude and validity

float TPuntVol::Altitud() const {
  const float T = kSinAltitud;
  if (Posicion.altitud >= T && Altitud_GPS < T && Altitud_Presion < T) return Posicion.altitud;
  if (Altitud_Presion <= T && Altitud_GPS > T) return Altitud_GPS;
  if (Altitud_GPS <= T && Altitud_Presion > T) return Altitud_Presion;
  return Modo_Altitud() != 0 ? Altitud_GPS : Altitud_Presion;
}

void TPuntVol::Pon_Altitud(float altitud) {
  Posicion.altitud = altitud;
  Altitud_GPS = altitud;
  Altitud_Presion = altitud;
}

char TPuntVol::Letra_Validez(double altitud) const {
  if (Letra) return Letra;
  const bool con_altitud = (Validez & 0x6u) != 0 || altitud > -100.0;
  return ((Validez & 1u) && con_altitud && (Validez & 0x18u) == 0x18u) ? 'A' : 'V';
}

void TPuntVol::Pon_Letra_Validez(char letra) {
  Letra = letra;
  if (letra == 'A') {
    Validez |= 0x1Fu;
  } else {
    Validez &= ~0x7u;
    Validez |= 0x18u;
  }
}

// ---------------------------------------------------------------- field values

bool TPuntVol::Retorna_Val_Campo(int32_t campo, TValCampo& valor) {
  switch (campo) {
    case 4:
      valor.valor = Velocidad_Aire;
      break;
    case 6:
      valor.valor = Altitud();
      break;
    case 11:
      if (Temperatura > -1.0f) {
        valor.valor = Temperatura;
      } else {
        valor.valor = 0;
        valor.texto = "-";
      }
      break;
    case 13:
      valor.valor = Satelites;
      valor.texto.Vacia();
      if (Satelites >= 0)
        valor.texto += static_cast<int>(Satelites);
      else
        valor.texto = "-";
      break;
    case 24:
      Texto_Configurado(Posicion, valor.texto, false);
      valor.adjunto1 = reinterpret_cast<uintptr_t>(&Posicion);
      break;
    case 43:
      valor.valor = Altitud_GPS < -1000.0f ? -1000.0 : Altitud_GPS;
      break;
    case 44:
      valor.valor = Altitud_Presion < -1000.0f ? -1000.0 : Altitud_Presion;
      break;
    default:
      break;
  }
  return true;
}

void TPuntVol::Cambia_Datum(int desde, int hacia) { Posicion.Cambia_Datum(desde, hacia); }

// ---------------------------------------------------------------- text line

namespace {

void Anyade_Real(DString& texto, double valor) {
  texto += ' ';
  texto += valor;
}

// Carriage returns, line feeds and "|" (the field separator) become safe
// characters so that the segment line keeps its fields.
void Anyade_Nombre_Tramo(DString& texto, const DString& nombre) {
  DString limpio(nombre);
  limpio.Reemplaza_Caracter('\r', ' ');
  limpio.Reemplaza_Caracter('\n', ' ');
  limpio.Reemplaza_Caracter('|', '/');
  texto += limpio;
}

// Items separated by runs of blanks, at most `maximo`.
void Divide_Blancos(const DString& linea, Vector<DString>& items, int maximo) {
  const char* s = linea.Cadena();
  int i = 0;
  while (s[i] && items.Numero() < maximo) {
    while (s[i] == ' ' || s[i] == '\t') ++i;
    if (!s[i]) break;
    const int inicio = i;
    while (s[i] && s[i] != ' ' && s[i] != '\t') ++i;
    DString item;
    item.Copia_N(s + inicio, i - inicio);
    items.Inserta(&item);
  }
}

// Parts separated by "|", empty parts kept.
void Divide_Barras(const char* s, Vector<DString>& partes) {
  const char* inicio = s;
  for (;; ++s) {
    if (*s == '|' || *s == 0) {
      DString parte;
      parte.Copia_N(inicio, static_cast<int>(s - inicio));
      partes.Inserta(&parte);
      if (*s == 0) break;
      inicio = s + 1;
    }
  }
}

}  // namespace

void TPuntVol::Escribe_Linea(DString& texto, int sistema) const {
  texto += "T  ";
  Escribe_Texto(Posicion, texto, " ", sistema);
  DString fecha;
  texto += ' ';
  texto += Hora.Texto_Fecha_Hora(fecha);
  texto += Unido ? " s" : " N";
  const float altitud = Altitud();
  if (altitud < -1000.0f)
    texto += " -9999";
  else
    Anyade_Real(texto, altitud);
  Anyade_Real(texto, Velocidad);
  Anyade_Real(texto, Velocidad_Aire);
  Anyade_Real(texto, Velocidad_Viento);
  texto += ' ';
  texto += static_cast<int>(Direccion_Viento);
  Anyade_Real(texto, Velocidad_Vertical);
  Anyade_Real(texto, Temperatura);
  texto += ' ';
  texto += static_cast<int>(Satelites);
  texto += " -1";
  Anyade_Real(texto, Rumbo);
  if (Datos_Tramo && !Datos_Tramo->Es_Vacio()) {
    const TDatosTramoTrack& d = *Datos_Tramo;
    texto += "\r\nt ";
    texto += static_cast<unsigned>(d.Color);
    texto += '|';
    Anyade_Nombre_Tramo(texto, d.Nombre);
    texto += '|';
    texto += static_cast<int>(d.Ancho);
    texto += '|';
    texto += static_cast<int>(d.Estilo);
    texto += '|';
    texto += static_cast<double>(d.Ancho_Metros);
    if (d.Ficheros && d.Ficheros->Numero() > 0) {
      texto += "\r\n";
      d.Ficheros->Texto_Lineas(texto, true);
      texto.Borra(texto.Longitud() - 2, 2);  // the caller ends the last line
    }
  }
  if (Ficheros && Ficheros->Numero() > 0) {
    texto += "\r\n";
    Ficheros->Texto_Lineas(texto, false);
    texto.Borra(texto.Longitud() - 2, 2);
  }
}

bool TPuntVol::Lee_Linea(const DString& linea, int sistema) {
  Vector<DString> items;
  Divide_Blancos(linea, items, 100);
  const int n = items.Numero();
  if (n < 6) return false;
  if (!Lee_Campos(Posicion, items, 1, sistema)) return false;
  // A date or time of day that does not read whole (an hour, minute or
  // second out of its range) gives no time rather than one that cannot be
  // written back.
  const bool fecha = Hora.Lee_Fecha_Mes(items[4]);
  const bool hora = Hora.Lee_Hora(items[5]);
  if (!fecha || !hora || Hora.hora < 0 || Hora.minuto < 0 || !(Hora.segundos >= 0.0f)) Hora = TTempsUTC();
  Unido = (n > 6 && items[6].Caracter(0) == 'N') ? 0 : 1;
  if (n > 7) Pon_Altitud(static_cast<float>(items[7].A_Real()));
  if (n > 8) {
    Velocidad = static_cast<float>(items[8].A_Real());
    if (Velocidad < -1.0f) Velocidad = -1.0f;
  }
  if (n > 9) Velocidad_Aire = static_cast<float>(items[9].A_Real());
  if (n > 10) Velocidad_Viento = static_cast<float>(items[10].A_Real());
  if (n > 11) Direccion_Viento = items[11].A_Entero();
  if (n > 12) Velocidad_Vertical = static_cast<float>(items[12].A_Real());
  if (n > 13) Temperatura = static_cast<float>(items[13].A_Real());
  if (n > 14) Satelites = static_cast<int8_t>(items[14].A_Entero());
  if (n > 16) Rumbo = static_cast<float>(items[16].A_Real());
  Validez |= 1u;
  return true;
}

void TPuntVol::Lee_Linea_Tramo(const DString& linea) {
  if (linea.Longitud() < 2) return;
  Vector<DString> partes;
  Divide_Barras(linea.Cadena() + 2, partes);
  const int n = partes.Numero();
  TDatosTramoTrack& d = Crea_Datos_Tramo();
  if (n > 0) d.Color = static_cast<uint32_t>(std::strtoul(partes[0].Cadena(), nullptr, 10));
  if (n > 1) d.Nombre = partes[1];
  if (n > 2) d.Ancho = static_cast<int16_t>(partes[2].A_Entero());
  if (n > 3) d.Estilo = static_cast<int16_t>(partes[3].A_Entero());
  if (n > 4) d.Ancho_Metros = static_cast<float>(partes[4].A_Real());
}

// ---------------------------------------------------------------- GPX

void TPuntVol::Lee_Atributo_GPX(const char* nombre, const DString& valor, int& encontrados) {
  // Every name below starts with "l", "e" or "t".
  if (nombre[0] != 'l' && nombre[0] != 'e' && nombre[0] != 't') return;
  if (Es_Nombre(nombre, "lat")) {
    Posicion.y = valor.A_Real();
    encontrados |= 1;
  } else if (Es_Nombre(nombre, "lon")) {
    Posicion.x = valor.A_Real();
    encontrados |= 2;
  } else if (Es_Nombre(nombre, "ele")) {
    // The GPS altitude too, so that the track knows it carries altitudes.
    Posicion.altitud = static_cast<float>(valor.A_Real());
    Altitud_GPS = Posicion.altitud;
  } else if (Es_Nombre(nombre, "time")) {
    Lee_Hora_GPX(valor, Hora);
  }
}

void TPuntVol::Escribe_GPX(TItemXML& padre) const {
  TItemXML* item = padre.Nuevo_Hijo("trkpt");
  item->tipo = 0;
  TPuntoGrados p(Posicion.x, Posicion.y, Posicion.altitud);
  DString error;
  Transforma_Grados_Datum(p, -1, 0, error);
  DString texto;
  texto.Formatea("%.6f", p.y);
  item->Anyade_Hijo("lat", texto.Cadena());
  texto.Formatea("%.6f", Longitud_GPX(p.x));
  item->Anyade_Hijo("lon", texto.Cadena());
  const float altitud = Altitud();
  if (altitud > kSinAltitud) {
    texto.Vacia();
    texto += static_cast<double>(altitud);
    item->Anyade_Hijo("ele", texto.Cadena(), 0);
  }
  if (!Hora.Es_Nulo() && Hora.Es_Valido()) {
    Texto_Hora_GPX(Hora, texto);
    item->Anyade_Hijo("time", texto.Cadena(), 0);
  }
}

void TPuntVol::Escribe_Texto_GPX(TLectorXML& escritor, int profundidad, DString& texto) const {
  TPuntoGrados p(Posicion.x, Posicion.y, Posicion.altitud);
  DString error;
  Transforma_Grados_Datum(p, -1, 0, error);
  char numeros[400];
  char* q = numeros;
  auto anyade = [&q](const char* t) {
    while (*t) *q++ = *t++;
  };
  auto numero = [&q, &numeros](double v) { q = Fijo_Seis(q, numeros + sizeof numeros, v); };
  anyade("<trkpt lat=\"");
  numero(p.y);
  anyade("\" lon=\"");
  numero(Longitud_GPX(p.x));
  *q++ = '"';
  escritor.Escribe_Sangria(profundidad);
  escritor.Escribe_Texto(numeros, static_cast<size_t>(q - numeros));
  const float altitud = Altitud();
  const bool con_altitud = altitud > kSinAltitud;
  const bool con_hora = !Hora.Es_Nulo() && Hora.Es_Valido();
  if (!con_altitud && !con_hora) {
    escritor.Escribe_Texto("/>\r\n", 4);
    return;
  }
  escritor.Escribe_Texto(">\r\n", 3);
  auto hijo = [&](const char* abre, size_t n_abre, const char* cierra, size_t n_cierra) {
    escritor.Escribe_Sangria(profundidad + 1);
    escritor.Escribe_Texto(abre, n_abre);
    escritor.Escribe_Texto(texto.Cadena(), static_cast<size_t>(texto.Longitud()));
    escritor.Escribe_Texto(cierra, n_cierra);
  };
  if (con_altitud) {
    texto.Vacia();
    texto += static_cast<double>(altitud);
    hijo("<ele>", 5, "</ele>\r\n", 8);
  }
  if (con_hora) {
    Texto_Hora_GPX(Hora, texto);
    hijo("<time>", 6, "</time>\r\n", 9);
  }
  escritor.Escribe_Sangria(profundidad);
  escritor.Escribe_Texto("</trkpt>\r\n", 10);
}

// ---------------------------------------------------------------- plug-in record

bool TPuntVol::Desde_Registro_PlugIn(const TPuntoPlugIn& registro) {
  // A plug-in's position that is not a number cannot be converted either.
  if (!std::isfinite(registro.longitud) || !std::isfinite(registro.latitud) || std::fabs(registro.latitud) > 90.0)
    return false;
  TPuntoGrados p(registro.longitud, registro.latitud, registro.altitud);
  DString error;
  if (!Transforma_Grados_Datum(p, 0, -1, error)) return false;
  Posicion.x = p.x;
  Posicion.y = p.y;
  Altitud_GPS = static_cast<float>(registro.altitud);
  Altitud_Presion = static_cast<float>(registro.altitud_presion);
  Posicion.altitud = -9999.0f;
  Posicion.altitud = Altitud();
  Hora.Fija_Segundos_Desde_1970(registro.tiempo);
  return true;
}

void TPuntVol::A_Registro_PlugIn(TPuntoPlugIn& registro) const {
  TPuntoGrados p(Posicion.x, Posicion.y, Posicion.altitud);
  DString error;
  Transforma_Grados_Datum(p, -1, 0, error);
  registro.longitud = p.x;
  registro.latitud = p.y;
  registro.altitud = Altitud_GPS;
  registro.altitud_presion = Altitud_Presion;
  registro.tiempo = Hora.Segundos_Desde_1970();
}
