// Route files: the own text format (.rte), the task declaration of IGC
// files (C records) and the route pieces of GPX documents.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/Fichero_Sin_Datos.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/TBaliza_Registros.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TRectCoord.h"
#include "geodesy/Textos_Coordenadas.h"
#include "tracks/Piezas_GPX_Tracks.h"
#include "tracks/TRuta.h"

namespace {

// Without a configuration the answer is 1. A 0 is also a real choice: Guarda_Texto then writes no
// "U" line.
int Sistema_Guardar() { return Config_Global ? static_cast<int>(Config_Global->Coordenadas_Sistema_Guardar.Valor()) : 1; }

// Cuts toward zero instead of rounding: 2.1234567 gives 2.123456 and -2.1234567 gives -2.123456.
// The corners of the "z" line are therefore not rounded up by "%.6f".
double Trunca_6(double v) { return std::trunc(v * 1e6) / 1e6; }

}  // namespace

// ---------------------------------------------------------------- text files

int TRuta::Lee(const DString& ruta, DString& error, TMonitorProc* monitor) {
  return Lee_Opciones(ruta, error, monitor, 0, nullptr);
}

int TRuta::Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int solo_rectangulo,
                        const char*) {
  // A wrong extension is refused before Ruta is touched, so the route keeps the path it had.
  if (!Extension_Es(ruta, "RTE")) {
    error = "Unknown file format: ";
    error += ruta;
    return 0;
  }
  // Here the route does take the new path, although the answer is 0 and no points are read.
  if (Fichero_Sin_Datos(ruta, error)) {
    Ruta = ruta;
    return 0;
  }
  return Lee_Fichero_Ruta(ruta, error, monitor, solo_rectangulo);
}

int TRuta::Lee_Fichero_Ruta(const DString& ruta, DString& error, TMonitorProc* monitor, int solo_rectangulo) {
  // Set before the opening, so after a failed open the route already carries the new path.
  Ruta = ruta;
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Cannot open file %s", Ruta_Para_Usuario(ruta).Cadena());
    return 0;
  }
  const int r = Lee_Texto(fichero, error, monitor, solo_rectangulo);
  fichero.Cierra();
  return r;
}

// Reads line by line, the first character choosing the record, until an empty line. Points are
// added to those already held, since nothing is emptied here. The line read for the format test is
// also the first one the loop handles.
int TRuta::Lee_Texto(TFicheroJVQ& fichero, DString& error, TMonitorProc* monitor, int solo_rectangulo) {
  DString linea;
  fichero.get_linea_texto(linea);
  if (std::strncmp(linea.Cadena(), "OziExplorer", 11) == 0) {
    error = "Pocket version does not read ozi routes";
    return 0;
  }
  // Both live across the whole loop: what a header line puts in them applies to the point lines
  // after it, so headers must come before the points they describe.
  int datum = -1, sistema = 0;
  bool fallo = false;
  TRegistrosBaliza::Inicia_Monitor(monitor, fichero);
  for (; !linea.Es_Vacia(); fichero.get_linea_texto(linea)) {
    const char tipo = linea.Cadena()[0];
    const int cabecera = TRegistrosBaliza::Lee_Linea_Cabecera(linea, datum, sistema, solo_rectangulo ? &Rectangulo : nullptr);
    // A 2 ends the reading with success at once; the lines that follow are not loaded.
    if (cabecera == 2) return 1;
    if (cabecera) {
      // a header line, taken
    } else if (tipo == 'R') {
      // Colour first; width and number last, so that a name holding ","
      // does not move them.
      Vector<DString> partes;
      const int n = TRegistrosBaliza::Contenido_Linea(linea).Separa(",", partes, -1, true);
      if (n >= 1) Pon_Color(static_cast<uint32_t>(std::strtoul(partes[0].Cadena(), nullptr, 10)));
      if (n == 3) Ancho = partes[2].A_Entero();
      // The pieces 255, A, B, 2, 7 (a route named "A,B") give n = 5: the width is partes[3] = 2
      // and the number partes[4] = 7. With exactly three pieces the third is the width and the
      // number stays as it was.
      if (n >= 4) {
        Ancho = partes[n - 2].A_Entero();
        Numero_Ruta = partes[n - 1].A_Entero();
      }
    } else if (tipo == 'W' || tipo == 'm') {
      auto* b = new TBaliza(this);
      const DString l = TRegistrosBaliza::Corta_Linea(linea);
      const int ok = tipo == 'W' ? TRegistrosBaliza::Lee_Linea_W(*b, l, datum, error, sistema)
                                 : TRegistrosBaliza::Lee_Linea_M(*b, l, datum, error, sistema);
      if (ok) {
        Anyade(b, -1, 1);
      } else {
        // The waypoint never entered the list, so it must be freed here. Reading goes on with the
        // next line, but the final answer will be 0 even though the good points are kept.
        delete b;
        fallo = true;
      }
    } else if (tipo == 'w') {
      // Lines "w" and "a" complete the waypoint read last, so they are skipped while the list is
      // empty.
      if (Numero() > 0) TRegistrosBaliza::Lee_Linea_Extra(*Baliza(Numero() - 1), linea);
    } else if (tipo == 'a') {
      if (Numero() > 0) TRegistrosBaliza::Lee_Linea_Fichero(*Baliza(Numero() - 1), linea);
    } else if (tipo == 'p' && Numero() > 0) {
      Vector<DString> campos;
      // At most four fields: the first three are for the position, the fourth, if there, is the
      // altitude.
      const int n = TRegistrosBaliza::Contenido_Linea(linea).Separa(" ", campos, 4);
      TPuntoCoord p;
      if (n >= 3 && Lee_Campos(p, campos, 0, sistema)) {
        if (n > 3) p.altitud = static_cast<float>(campos[3].A_Real());
        // Path points belong to the leg that leaves the last waypoint read. Its polyline is
        // created by the first "p" line and the later ones add to it.
        const int ultimo = Numero() - 1;
        if (!Tramo(ultimo)) Pon_Tramo(new TPolilineaCoords(this), ultimo);
        p.Cambia_Datum(datum, -1);
        Tramo(ultimo)->Anyade_Punto(p);
      }
    }
    // On cancelling, the points read so far stay in the route.
    if (!TRegistrosBaliza::Sigue_Monitor(monitor, fichero)) return 0;
  }
  Borra_Modificado();
  return fallo ? 0 : 1;
}

int TRuta::Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor) {
  DString destino = ruta;
  // A name without a backslash is taken as a bare file name and goes to the configured routes
  // folder, or to "." without a configuration.
  if (!std::strchr(ruta.Cadena(), '\\')) {
    const DString carpeta = Config_Global ? Config_Global->Directorios_Rutas.Valor() : DString(".");
    Une_Directorio(destino, carpeta, ruta);
  }
  if (!Extension_Es(destino, "RTE")) {
    error = "Unknown file format: ";
    error += ruta;
    return 0;
  }
  // The route keeps its old path when the new file cannot be written.
  const DString anterior = Ruta;
  // Must be set before saving: Guarda_Fichero_Ruta opens Ruta, and Guarda_Texto takes the name in
  // the "R" line from it.
  Ruta = destino;
  const int r = Guarda_Fichero_Ruta(error, monitor);
  if (!r) Ruta = anterior;
  return r;
}

// A 0 with `error` left unchanged means that the user cancelled; a failed opening or writing fills
// it in.
int TRuta::Guarda_Fichero_Ruta(DString& error, TMonitorProc* monitor) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(Ruta, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO)) {
    error = Texto_Fallo_Guardado(Ruta, fichero);
    return 0;
  }
  if (!Guarda_Texto(fichero, monitor)) {
    // Cancelled: the old file stays as it was.
    fichero.Abandona();
    return 0;
  }
  // A write that fails at the flush or the replacement is known only after closing.
  fichero.Cierra();
  if (fichero.Hay_Error()) {
    error = Texto_Fallo_Guardado(Ruta, fichero);
    return 0;
  }
  return 1;
}

// The order of the lines is part of the format: datum and system come first because Lee_Texto
// applies them while it advances, and each waypoint is followed by the points of its leg.
int TRuta::Guarda_Texto(TFicheroJVQ& fichero, TMonitorProc* monitor) {
  fichero.Pon_Separador(0);
  Lista_Datums.Guarda_Linea_Datum(fichero);
  const int sistema = Sistema_Guardar();
  DString linea;
  // 0 is the value Lee_Texto starts with, so it needs no line.
  if (sistema != 0) {
    linea.Formatea("U  %d\r\n", sistema);
    fichero << linea;
  }
  DString nombre;
  Nombre_Sin_Extension(Ruta, nombre);
  // Width and number close the line, where Lee_Texto counts them from the end.
  linea.Formatea("R  %u,%s,%d,%d\r\n", static_cast<unsigned>(Color()), nombre.Cadena(), static_cast<int>(Ancho),
                 static_cast<int>(Numero_Ruta));
  fichero << linea;
  TRectCoord rect;
  if (Anyade_a_Rectangulo(rect) && rect.valido) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    rect.Retorna_Esquinas(x1, y1, x2, y2);
    linea.Formatea("z  %.6f,%.6f,%.6f,%.6f\r\n", Trunca_6(x1), Trunca_6(y1), Trunca_6(x2), Trunca_6(y2));
    fichero << linea;
  }
  if (monitor) monitor->Inicia(Numero());
  for (int i = 0; i < Numero(); ++i) {
    const TBaliza* b = Balizas.Puntero(i);
    if (!b) continue;
    TRegistrosBaliza::Guarda_Registro(*b, fichero, sistema, -1, true);
    if (const TPolilineaCoords* t = Tramo(i)) {
      for (int k = 0; k < t->Puntos.Numero(); ++k) {
        linea = "p  ";
        Escribe_Texto(t->Puntos[k], linea, " ", sistema);
        DString altitud;
        altitud.Formatea(" %.1f\r\n", static_cast<double>(t->Puntos[k].altitud));
        linea += altitud;
        fichero << linea;
      }
    }
    if (monitor) {
      monitor->Avanza(1);
      // Leaves before the closing lines; Guarda_Fichero_Ruta then abandons the file.
      if (monitor->Cancelado()) return 0;
    }
  }
  // The empty lines are what ends the loop of Lee_Texto.
  fichero << "\r\n\r\n";
  fichero.Cierra();
  Borra_Modificado();
  return 1;
}

// ---------------------------------------------------------------- IGC C records

void TRuta::Lee_Linea_IGC(const DString& linea_entera, int primera) {
  const DString linea = TRegistrosBaliza::Corta_Linea(linea_entera);
  const char* s = linea.Cadena();
  const int n = linea.Longitud();
  // Two digits starting at `desde`, or 0 when the line ends before them: "07" gives 0 * 10 + 7 =
  // 7.
  auto numero = [&](int desde) -> int {
    if (desde + 2 > n) return 0;
    return (s[desde] - '0') * 10 + (s[desde + 1] - '0');
  };
  if (primera) {
    // Operation 6 of a route resets its flags only: points already held stay.
    Vacia();
    // Offsets after the "C": day 1, month 3, year 5, hour 7, minute 9, second 11. The seconds end
    // at offset 12, hence the minimum length of 13.
    if (n >= 13) Hora_Declaracion = TTempsUTC(TTemps(numero(5), numero(3), numero(1), numero(7), numero(9), numero(11)));
    // Offsets 19 to 22 hold the task number, 23 and 24 the point count, which is not read, and the
    // text starts at 25.
    Numero_Tarea = linea.Subcadena(19, n < 23 ? n : 23);
    Ruta = n > 25 ? DString(s + 25) : DString();
  } else {
    TPuntoGrados g;
    // The position fills offsets 1 to 17 and the name follows. A record with either coordinate at
    // zero is skipped, as IGC declarations use zeros for a place not given.
    if (n >= 18 && Lee_IGC(g, linea.Subcadena(1, 18)) && std::fabs(g.y) > 1e-9 && std::fabs(g.x) > 1e-9) {
      DString error;
      // From datum 0 to -1, the reverse of the change in Guarda_IGC; both must stay paired.
      Transforma_Grados_Datum(g, 0, -1, error);
      auto* b = new TBaliza(this);
      b->Posicion_Baliza = TPuntoCoord(g.x, g.y, b->Posicion_Baliza.altitud);
      b->Nombre_Baliza = DString(s + 18);
      Anyade(b, -1, 1);
    }
  }
  Borra_Modificado();
}

void TRuta::Guarda_IGC(TFicheroJVQ& fichero, const TTemps& fecha) {
  const TTemps& d = Hora_Declaracion;
  // Exactly four characters, so that the fields after it keep their offsets: "12" becomes "0012"
  // and "12345" becomes "1234".
  DString tarea = Numero_Tarea.Longitud() > 4 ? Numero_Tarea.Subcadena(0, 4) : Numero_Tarea;
  while (tarea.Longitud() < 4) tarea.Inserta(0, "0");
  DString linea;
  // The fixed part is 1 + 6 + 6 + 6 + 4 + 2 = 25 characters, so the route text falls where
  // Lee_Linea_IGC looks for it. The second date comes from `fecha`, not from the declaration.
  linea.Formatea("C%02d%02d%02d%02d%02d%02d%02d%02d%02d%s%02d%s\r\n", static_cast<int>(d.dia),
                 static_cast<int>(d.mes), static_cast<int>(d.anyo % 100), static_cast<int>(d.hora),
                 static_cast<int>(d.minuto), static_cast<int>(d.segundos), static_cast<int>(fecha.dia),
                 static_cast<int>(fecha.mes), static_cast<int>(fecha.anyo % 100), tarea.Cadena(), Numero(),
                 Ruta.Cadena());
  fichero << linea;
  for (int i = 0; i < Numero(); ++i) {
    const TBaliza* b = Balizas.Puntero(i);
    if (!b) continue;
    // Works on a copy; the waypoint keeps its own datum.
    TPuntoGrados g(b->Posicion_Baliza.x, b->Posicion_Baliza.y);
    DString error;
    Transforma_Grados_Datum(g, -1, 0, error);
    DString texto;
    Texto_IGC(g, texto);
    linea = "C";
    linea += texto;
    linea += b->Nombre_Baliza;
    linea += "\r\n";
    fichero << linea;
  }
}

// ---------------------------------------------------------------- GPX

int TRuta::Lee_Nombre_GPX(const TItemXML& item) {
  if (item.nombre.Compara("name") != 0) return 0;
  // The first name wins, and a route that already has a path keeps it. The answer is 1 in both
  // cases, because the item was recognised.
  if (Ruta.Es_Vacia()) Ruta = item.valor;
  return 1;
}

int TRuta::Lee_GPX(TItemXML& item, DString&) {
  for (int i = 0; i < item.Num_Hijos(); ++i)
    if (item.Existe_Hijo(i)) Lee_Nombre_GPX(item.Hijo(i));
  return Lee_Hijos_XML(item, "rtept");
}

int TRuta::Escribe_GPX(TItemXML& rte, DString& error) {
  DString nombre;
  Nombre_Sin_Extension(Ruta, nombre);
  rte.Anyade_Hijo("name", nombre.Cadena(), 0);
  return TBalizasBase::Escribe_GPX(rte, "rtept", error);
}

// Reads the first "rte" child only; further routes in the document are ignored.
int TRuta::Lee_Fichero_GPX(TItemXML& documento, DString& error) {
  for (int i = 0; i < documento.Num_Hijos(); ++i)
    if (documento.Existe_Hijo(i) && documento.Hijo(i).nombre.Compara("rte") == 0)
      return Lee_GPX(documento.Hijo(i), error);
  error = "There are no routes in this GPX file!";
  return 0;
}

int TRuta::Guarda_Fichero_GPX(DString& error) {
  TItemXML raiz("gpx");
  Cabecera_Documento_GPX(raiz, *this);
  TItemXML* rte = raiz.Nuevo_Hijo("rte");
  rte->tipo = 0;
  // The document is complete in memory before the file is written, so a failure here does not
  // reach the file.
  if (!Escribe_GPX(*rte, error)) return 0;
  TLectorXML lector;
  TParamLecturaXML opciones;
  return lector.Guarda_Fichero(opciones, Ruta, raiz, error) ? 1 : 0;
}

int TRuta::Lee_GPX_KML_Ruta(const DString& ruta, DString& error) {
  Instala_GPX_Tracks();
  VectorP<TElementoGPS> documentos(10, 10, true);
  TParamLecturaXML opciones;
  if (!::Lee_GPX_KML(opciones, ruta, documentos, error)) return 0;
  for (int i = 0; i < documentos.Numero(); ++i) {
    TElementoGPS* d = documentos.Puntero(i);
    if (d && d->Tipo == ELEMENTO_RUTA) {
      // Copia writes into its argument: the found route is copied into this one. The cast relies
      // on the Tipo test just above, and later routes are not looked at.
      static_cast<TRuta*>(d)->Copia(*this);
      return 1;
    }
  }
  error = "No rte sections in this file!";
  return 0;
}
