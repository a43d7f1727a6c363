// The program's own track text files (extensions TRK and PLE): header lines
// keyed by one letter, the area line, then one point line per point with its
// companion lines; and the live append that keeps a recorded track's file up
// to date while bounding the points held in memory.
//
// The writer and the reader agree on every header line, so that a file
// gives back what was saved: the colour line is read split at blanks and
// commas, the logger text is trimmed, the statistics line is read in the
// order written and as reals. A ";" inside a text is written as ",", since
// the line reader takes ";" as the start of a comment.
#include <algorithm>
#include <climits>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/core/Vector.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/TFitxCont.h"
#include "elements/TThreadBlockElem.h"
#include "geodesy/TListaDatums.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr const char* kAberrantes = "There are some aberrant points in this track";
// The fewest bytes a point line takes: a count read from a file never
// reserves more points than the rest of the file can hold.
constexpr int32_t kBytesMinimosPunto = 24;

int Sistema_Guardar() { return Config_Global ? Config_Global->Coordenadas_Sistema_Guardar.Valor() : 1; }

// A text as one line value: ";" would cut it on reading and a line break
// would end the line early.
void Anyade_Valor(DString& linea, const DString& valor) {
  const char* s = valor.Cadena();
  for (; *s; ++s) {
    const char c = *s;
    linea += c == ';' ? ',' : (c == '\r' || c == '\n') ? ' ' : c;
  }
}

void Linea_Texto(DString& salida, const char* clave, const DString& valor, bool siempre = false) {
  if (valor.Es_Vacia() && !siempre) return;
  salida += clave;
  Anyade_Valor(salida, valor);
  salida += "\r\n";
}

void Anyade_Real(DString& texto, double valor, int decimales) {
  DString numero;
  numero.Pon_Decimales(decimales);
  numero += valor;
  texto += numero;
}

// The value after the key: from the third character, trimmed.
DString Valor_Linea(const DString& linea) {
  DString v(linea.Longitud() > 2 ? linea.Cadena() + 2 : "");
  v.Quita_Blancos();
  return v;
}

// Text lines of the header that carry one field: key and member.
struct TLineaTexto {
  char clave;
  const char* prefijo;
  DString TVolGPS::*campo;
  bool minimo;  // read only when the line is longer than 3 characters
};

constexpr TLineaTexto kLineasTexto[] = {
    {'P', "P  ", &TVolGPS::Id_Logger, false},        {'Q', "Q  ", &TVolGPS::Texto_Logger, false},
    {'N', "N  ", &TVolGPS::Piloto, true},            {'J', "J  ", &TVolGPS::Piloto_2, true},
    {'I', "I  ", &TVolGPS::Nombre_Icono, true},      {'b', "b  ", &TVolGPS::Nombre_Icono_3D, true},
    {'D', "D  ", &TVolGPS::Despegue, true},          {'d', "d  ", &TVolGPS::Aterrizaje, true},
    {'Z', "Z  ", &TVolGPS::Copiloto, false},         {'R', "R  ", &TVolGPS::Nombre_Polar, false},
    {'s', "s  ", &TVolGPS::Nombre_Corto, false},     {'j', "j ", &TVolGPS::Id_Competicion, false},
    {'k', "k ", &TVolGPS::Clase_Competicion, false}, {'g', "g ", &TVolGPS::Id_Planeador, false},
    {'e', "e ", &TVolGPS::Tipo_Planeador, false},    {'f', "f ", &TVolGPS::Id_Usuario, false},
};

const TLineaTexto* Busca_Linea(char clave) {
  for (const TLineaTexto& l : kLineasTexto)
    if (l.clave == clave) return &l;
  return nullptr;
}

// The I record text of the extension columns ("I", count, then per column
// its first and last column and its code).
DString Texto_I(const Vector<TCampoPuntVol>& campos) {
  DString texto;
  if (campos.Numero() == 0) return texto;
  texto.Formatea("I%02d", campos.Numero());
  const DString sin_nombre;
  for (int i = 0; i < campos.Numero(); ++i) campos[i].Escribe_Definicion(texto, sin_nombre);
  return texto;
}

void Lee_Texto_I(const DString& texto, Vector<TCampoPuntVol>& campos) {
  campos.Vacia();
  const int n = texto.Longitud();
  for (int p = 3; p + 7 <= n; p += 7) {
    TCampoPuntVol c;
    c.Lee_Definicion(texto.Subcadena(p, p + 7));
    campos.Inserta(&c);
  }
}

}  // namespace

// ---------------------------------------------------------------- writing

int TVolGPS::Guarda_TRK(DString& error, TMonitorProc* monitor) {
  // An extension that is already TRK keeps its letter case: on file systems
  // that tell case apart, "x.trk" and "x.TRK" are two files.
  if (!Extension_Es(Ruta, "PLE") && !Extension_Es(Ruta, "TRK")) Cambia_Extension(Ruta, "TRK");
  TFicheroJVQ fichero;
  if (!fichero.Abre(Ruta, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO)) {
    error = Texto_Fallo_Guardado(Ruta, fichero);
    return 0;
  }
  Escribe_TRK(fichero, monitor);
  // The safe save replaces the old file only when everything reached the
  // disk; otherwise the old file and its copy stay as they were. A failure
  // of that replacement is known only after closing.
  fichero.Cierra();
  if (fichero.Hay_Error()) {
    error = Texto_Fallo_Guardado(Ruta, fichero);
    return 0;
  }
  return 1;
}

int TVolGPS::Escribe_TRK(TFicheroJVQ& fichero, TMonitorProc* monitor) {
  fichero.Pon_Separador(0);
  const int sistema = Sistema_Guardar();
  DString s;
  s += "G  ";
  s += Lista_Datums.Nombre_Datum_Configurado();
  s += "\r\nU  ";
  s += sistema;
  s += "\r\n";
  for (const TLineaTexto& l : kLineasTexto) {
    if (l.clave == 'Z') break;  // the lines after the description
    Linea_Texto(s, l.prefijo, this->*l.campo);
  }
  s += "C  ";
  s += Color.Retorna_Rojo();
  s += ' ';
  s += Color.Retorna_Verde();
  s += ' ';
  s += Color.Retorna_Azul();
  s += ',';
  s += static_cast<int>(Ancho_Linea);
  s += ',';
  Anyade_Real(s, Ancho_Linea_Metros, 3);
  s += "\r\n";
  if (Diferencia_Propia) {
    DString d;
    s += "L  ";
    s += Diferencia.Texto_Completo(d);
    s += "\r\n";
  }
  s += "V  ";
  Anyade_Real(s, Descenso_Max_Guardado, 1);
  s += ' ';
  Anyade_Real(s, Ascenso_Max_Guardado, 1);
  s += ' ';
  s += Entero_132;
  s += ' ';
  s += Altitud_Max_Guardada;
  s += ' ';
  s += Entero_Guardado;
  s += ' ';
  s += Altitud_Min_Guardada;
  s += ' ';
  Anyade_Real(s, Distancia_Recta_Guardada, 1);
  s += ' ';
  Anyade_Real(s, Reales_Guardados[2], 1);
  s += Distancias_Propias ? " 1\r\n" : " 0\r\n";
  if (!Descripcion.Es_Vacia()) {
    Vector<DString> partes;
    const char* d = Descripcion.Cadena();
    for (;;) {
      const char* fin = std::strchr(d, '\r');
      DString parte;
      parte.Copia_N(d, fin ? static_cast<int>(fin - d) : static_cast<int>(std::strlen(d)));
      parte.Quita_Caracter('\n');
      Linea_Texto(s, "M  ", parte, true);
      if (!fin) break;
      d = fin + 1;
    }
  }
  for (const char* clave = "ZRs"; *clave; ++clave) {
    const TLineaTexto* l = Busca_Linea(*clave);
    Linea_Texto(s, l->prefijo, this->*l->campo);
  }
  {
    DString fecha, dif;
    s += "E ";
    s += static_cast<int>(Sin_Tiempos ? 1 : 0);
    s += '|';
    s += static_cast<int>(Linea_E ? 1 : 0);
    s += '|';
    s += Hora_Guardada.Texto_Fecha_Hora(fecha);
    s += '|';
    s += Diferencia_Guardada.Texto_Completo(dif);
    s += '|';
    s += static_cast<int>(Horas_Editables ? 1 : 0);
    s += '|';
    s += Puntos.Numero();
    s += "\r\n";
  }
  Linea_Texto(s, "i ", Textos_IGC[5].Es_Vacia() ? Texto_I(Campos_Extra) : Textos_IGC[5]);
  for (const char* clave = "jkgef"; *clave; ++clave) {
    const TLineaTexto* l = Busca_Linea(*clave);
    Linea_Texto(s, l->prefijo, this->*l->campo);
  }
  {
    TRectCoord area;
    Anyade_a_Rectangulo(area);
    double x1, y1, x2, y2;
    area.Retorna_Esquinas(x1, y1, x2, y2);
    s += "z  ";
    Anyade_Real(s, x1, 6);
    s += ',';
    Anyade_Real(s, y1, 6);
    s += ',';
    Anyade_Real(s, x2, 6);
    s += ',';
    Anyade_Real(s, y2, 6);
    s += "\r\n";
  }
  fichero << s;
  if (monitor) monitor->Inicia(Puntos.Numero());
  DString linea;
  for (int32_t i = 0; i < Puntos.Numero(); ++i) {
    if (!Puntos.Existe(i)) continue;
    linea.Limpia();
    Puntos[i].Escribe_Linea(linea, sistema);
    linea += "\r\n";
    fichero << linea;
    if (monitor) monitor->Avanza(1);
  }
  fichero.Cierra();
  Borra_Modificado();
  return 1;
}

// ---------------------------------------------------------------- reading

int TVolGPS::Lee_TRK(const DString& ruta, DString& error, TMonitorProc* monitor, bool solo_cabecera) {
  Ruta = ruta;
  if (ruta.Es_Vacia()) return 1;
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Error opening file %s", Ruta_Para_Usuario(ruta).Cadena());
    return 0;
  }
  return Lee_TRK_Datos(fichero, error, monitor, solo_cabecera);
}

int TVolGPS::Lee_TRK_Abierto(TFicheroJVQ& fichero, DString& error, TMonitorProc* monitor) {
  const int r = Lee_TRK_Datos(fichero, error, monitor, false);
  Estadisticas_Pendientes = 1;
  if (r) Recalculate();
  return r;
}

int TVolGPS::Lee_TRK_Datos(TFicheroJVQ& fichero, DString& error, TMonitorProc* monitor, bool solo_cabecera) {
  Estadisticas_Pendientes = 1;
  Proyeccion = TProyeccion();  // the points read have no plane positions yet
  Descripcion.Vacia();
  Diferencia_Propia = 0;
  Diferencia = TDifTemps();
  const int datum_configurado = Lista_Datums.Resuelve(-1);
  int datum = datum_configurado;
  int sistema = 0;
  const int64_t longitud = fichero.Retorna_Longitud();
  if (monitor) {
    monitor->Inicia(static_cast<int32_t>(std::min<int64_t>(longitud, INT32_MAX)));
    monitor->Pon_Hechos(0);
  }
  DString linea;
  for (;;) {
    fichero.get_linea_texto(linea);
    if (linea.Es_Vacia()) {
      // A "VOID" line reads as empty: only the end of the file ends the reading.
      if (fichero.Fin_Fichero()) break;
      continue;
    }
    const char clave = linea.Caracter(0);
    switch (clave) {
      case 'T': {
        TPuntVol& p = Puntos.Inserta_Nuevo();
        if (!p.Lee_Linea(linea, sistema)) {
          // The line is dropped: a default point would stand at a made-up
          // position that the statistics and the drawing would then use.
          Puntos.Borra_Ultimo();
          error = kAberrantes;
        } else if (datum != datum_configurado) {
          p.Cambia_Datum(datum, datum_configurado);
        }
        break;
      }
      case 't':
        if (Puntos.Numero() > 0) Puntos[Puntos.Numero() - 1].Lee_Linea_Tramo(linea);
        break;
      case 'a':
      case 'A':
        if (Puntos.Numero() > 0) {
          TPuntVol& p = Puntos[Puntos.Numero() - 1];
          TListaFitxCont*& lista = clave == 'a' ? p.Ficheros : p.Crea_Datos_Tramo().Ficheros;
          if (!lista) lista = new TListaFitxCont(this);
          lista->Lee_Linea(linea);
        }
        break;
      case 'G': {
        const DString nombre = Valor_Linea(linea);
        datum = Lista_Datums.Busca_Datum(nombre);
        if (datum < 0) {
          error = Idioma_GPS.Texto(56);
          error += nombre;
          return 0;
        }
        break;
      }
      case 'U':
        sistema = Valor_Linea(linea).A_Entero();
        break;
      case 'C': {
        VectorI<DString> partes;
        Valor_Linea(linea).Separa(" ,", partes, 20);
        if (partes.Numero() >= 3)
          Color = TColorIG(partes[0].A_Entero() & 0xFF, partes[1].A_Entero() & 0xFF, partes[2].A_Entero() & 0xFF);
        if (partes.Numero() >= 4) Ancho_Linea = partes[3].A_Entero();
        if (partes.Numero() >= 5) Ancho_Linea_Metros = partes[4].A_Real();
        break;
      }
      case 'L':
        if (Diferencia.Lee_Texto(Valor_Linea(linea))) Diferencia_Propia = 1;
        break;
      case 'V': {
        VectorI<DString> partes;
        Valor_Linea(linea).Separa(" ", partes, 20);
        const int n = partes.Numero();
        auto real = [&](int i) { return partes[i].A_Real(); };
        // A value beyond the integer range is clamped to it.
        auto entero = [&](int i) {
          const double v = real(i);
          return v >= INT32_MAX ? INT32_MAX : v <= INT32_MIN ? INT32_MIN : static_cast<int32_t>(v == v ? v : 0);
        };
        if (n >= 2) {
          Descenso_Max_Guardado = static_cast<float>(real(0));
          Ascenso_Max_Guardado = static_cast<float>(real(1));
        }
        if (n >= 5) {
          Entero_132 = entero(2);
          Altitud_Max_Guardada = entero(3);
          Entero_Guardado = entero(4);
        }
        if (n >= 7) {
          Altitud_Min_Guardada = entero(5);
          Distancia_Recta_Guardada = real(6);
        }
        if (n >= 9) {
          Reales_Guardados[2] = static_cast<float>(real(7));
          Distancias_Propias = partes[8].A_Entero() != 0 ? 1 : 0;
        }
        break;
      }
      case 'M': {
        if (!Descripcion.Es_Vacia()) Descripcion += "\r\n";
        if (linea.Longitud() > 3) Descripcion += linea.Cadena() + 3;
        break;
      }
      case 'E': {
        VectorI<DString> partes;
        DString(linea.Longitud() > 2 ? linea.Cadena() + 2 : "").Separa("|", partes, 20, true);
        const int n = partes.Numero();
        if (n >= 1) Sin_Tiempos = partes[0].A_Entero() != 0 ? 1 : 0;
        if (n >= 2) Linea_E = partes[1].A_Entero() != 0 ? 1 : 0;
        if (n >= 5) Horas_Editables = partes[4].A_Entero() != 0 ? 1 : 0;
        if (n >= 6 && !solo_cabecera && Puntos.Numero() == 0)
          Reserva_Puntos_Fichero(partes[5].A_Entero(), longitud - fichero.Retorna_Posicion(), kBytesMinimosPunto, true);
        break;
      }
      case 'i':
        Textos_IGC[5] = Valor_Linea(linea);
        Lee_Texto_I(Textos_IGC[5], Campos_Extra);
        break;
      case 'z':
        if (solo_cabecera) {
          VectorI<DString> partes;
          Valor_Linea(linea).Separa(",", partes, 20, true);
          if (partes.Numero() == 4) {
            Area.Asigna_Esquinas(partes[0].A_Real(), partes[1].A_Real(), partes[2].A_Real(), partes[3].A_Real());
            return 1;
          }
        }
        break;
      case 'F':
        return 1;
      default:
        if (const TLineaTexto* l = Busca_Linea(clave)) {
          if (!l->minimo || linea.Longitud() > 3) this->*l->campo = Valor_Linea(linea);
        }
        break;
    }
    if (monitor) {
      monitor->Pon_Hechos(static_cast<int32_t>(std::min<int64_t>(fichero.Retorna_Posicion(), INT32_MAX)));
      if (monitor->Cancelado()) {
        error = Idioma_GPS.Texto(81);
        return 0;
      }
    }
  }
  return 1;
}

// ---------------------------------------------------------------- element operations

// Lee and Guarda_Como: TVolGPS_Ficheros.cpp (every format by extension).

// ---------------------------------------------------------------- live append

int TVolGPS::GravateAppendReduciendo(DString& error, int32_t limite, TMonitorProc* monitor) {
  const bool igc = Extension_Es(Ruta, "IGC");
  const bool texto = Extension_Es(Ruta, "TRK") || Extension_Es(Ruta, "PLE");
  bool guardado = false;
  if (!igc && !texto && Puntos_Escritos > 0) {
    error = "Error name in GravateAppendReduciendo";
    return 0;
  }
  if (!texto && !igc) {
    if (!Guarda(error, monitor)) return 0;
    guardado = true;
  }
  const int32_t n = Puntos.Numero();
  if (n == 0) return 1;
  if (!guardado && igc) {
    // The IGC file is cut at its record, appended to and signed again.
    if (!Anyade_IGC(error)) return 0;
  } else if (!guardado) {
    if (!Existe_Fichero(Ruta) || Hora_Ultimo_Escrito.Es_Nulo()) {
      // Written here in its format: the save would lead back to the append
      // while the track is in append mode.
      Firma_Vista = 0;
      if (!Guarda_TRK(error, monitor)) return 0;
    } else {
      const int32_t desde = Indice_Punto_Hora(Hora_Ultimo_Escrito, 1) + 1;
      TFicheroJVQ fichero;
      if (!fichero.Abre(Ruta, FJVQ_ANYADIR | FJVQ_TEXTO)) {
        error = Texto_Fallo_Guardado(Ruta, fichero);
        return 0;
      }
      fichero.Pon_Separador(0);
      const int sistema = Sistema_Guardar();
      DString linea;
      for (int32_t i = desde; i < n; ++i) {
        linea.Limpia();
        Puntos[i].Escribe_Linea(linea, sistema);
        linea += "\r\n";
        fichero << linea;
      }
      fichero.Cierra();
      if (fichero.Hay_Error()) {
        error = Texto_Fallo_Guardado(Ruta, fichero);
        return 0;
      }
    }
  }
  if (!Hora_Inicio_Guardada.Es_Valido()) Hora_Inicio_Guardada = Puntos[0].Hora;
  Hora_Ultimo_Escrito = Puntos[n - 1].Hora;
  // A file of another format cannot take appended points: they all stay in
  // memory for the next whole save.
  if ((texto || igc) && limite >= 0 && n > limite) {
    {
      TThreadBlockElem guarda(this, true);
      Puntos.Borra_Primeros(n - limite);
    }
    Puntos_Escritos += n - limite;
    Estadisticas_Pendientes = 1;
  }
  return 1;
}
