/*
 * Turns projection names and descriptions from other programs into a projection object held by a
 * TProyeccion. The importers meet in Reconoce_Nombre, which asks the program's projection list
 * first and a fixed name table second; only bracketed PRJ text goes another way, to the WKT
 * reader. ECW names are looked up in two table files before that, and MAP and PRJ files add
 * parameters, datum, zone or shifts to the projection once its name is known. Failures come back
 * as false, with a message where the function has an error argument.
 */
#include "geodesy/Importa_Proyeccion.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/core/Vector.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/Importa_WKT.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionLambert.h"
#include "geodesy/TProyeccionLatLon.h"
#include "geodesy/TProyeccionMercator.h"
#include "geodesy/TProyeccionPolyconic.h"
#include "geodesy/TProyeccionSuiza.h"
#include "geodesy/TProyeccionTransversalMercator.h"
#include "geodesy/TProyeccionUTM.h"

namespace {

bool Igual(const DString& a, const char* b) { return std::strcmp(a.Cadena(), b) == 0; }

bool Empieza_Por(const DString& texto, const char* prefijo) {
  return std::strncmp(texto.Cadena(), prefijo, std::strlen(prefijo)) == 0;
}

// The zone number after a UTM prefix, read like the C library's decimal
// conversion (0 without digits); false for a number that is no UTM zone.
bool Zona_Tras(const DString& nombre, int letras, int& zona) {
  // strtol sets errno only on failure, so an older ERANGE must be cleared first. After "NUTM",
  // "31" gives zone 31, no digits give 0, and "61" or "-1" is refused; text after the digits is
  // ignored.
  errno = 0;
  const long n = std::strtol(nombre.Cadena() + letras, nullptr, 10);
  if (errno == ERANGE || n < 0 || n > 60) return false;
  zona = static_cast<int>(n);
  return true;
}

// The name cut after its first ')' when that is not its first character.
DString Prefijo(const DString& nombre) {
  // In "(UTM) Zone 30" the first ')' is at index 4, so the result is "(UTM)". A name without ')'
  // comes back whole and can then match only as a full name.
  const int cierre = nombre.Busca_Caracter(')');
  if (nombre.Es_Vacia() || cierre <= 0) return nombre;
  return nombre.Subcadena(0, cierre + 1);
}

// The projection of the fixed name table; null when no row matches.
TProyeccionVirtual* Proyeccion_De_Tabla(const DString& n) {
  // Both the full name and its "(X)" prefix are compared below. The returned object is new and
  // belongs to the caller.
  const DString p = Prefijo(n);
  int zona = 0;
  if (Igual(n, "(UTM) Universal Transverse Mercator") || Igual(n, "Universal Transverse Mercator") ||
      Igual(n, "UTM") || Igual(p, "(UTM)"))
    return new TProyeccionUTM(0, true);
  // A name with one of these three prefixes is settled here: a bad zone number gives null at once,
  // and no later row is tried. The second argument is true for north, so "MGA55" becomes zone 55
  // south.
  if (Empieza_Por(n, "NUTM")) return Zona_Tras(n, 4, zona) ? new TProyeccionUTM(zona, true) : nullptr;
  if (Empieza_Por(n, "MGA")) return Zona_Tras(n, 3, zona) ? new TProyeccionUTM(zona, false) : nullptr;
  if (Empieza_Por(n, "SUTM")) return Zona_Tras(n, 4, zona) ? new TProyeccionUTM(zona, false) : nullptr;
  if (Igual(n, "Latitude/Longitude") || Igual(n, "geographic") || Igual(n, "GEOGRAPHIC") || Igual(n, "GEODETIC")) {
    TProyeccionVirtual* latlon = new TProyeccionLatLon;
    if (latlon->Tipo() == PROY_LATLON) latlon->Asigna_Metros(false);
    return latlon;
  }
  if (Igual(n, "Mercator") || Igual(n, "MERCATOR")) return new TProyeccionMercator;
  if (Igual(n, "Transverse Mercator") || Igual(n, "TRANSVERSE MERCATOR")) return new TProyeccionTransversalMercator;
  if (Igual(n, "Lambert Conformal Conic") || Igual(n, "LAMBERT CONFORMAL CONIC")) return new TProyeccionLambert_2SP;
  if (Igual(n, "(IG) Irish Grid") || Igual(n, "Irish Grid") || Igual(p, "(IG)")) return new TProyeccion_TM_Irish;
  if (Igual(n, "(BNG) British National Grid") || Igual(n, "BGN (British National Grid)") || Igual(p, "(BNG)") ||
      Igual(n, "TMOSGB"))
    return new TProyeccion_TM_BNG;
  if (Igual(n, "(SUI) Swiss Grid") || Igual(n, "Swiss Grid") || Igual(p, "(SUI)")) return new TProyeccionSuiza;
  if (Igual(n, "Polyconic (American)") || Igual(n, "Polyconic")) return new TProyeccionPolyconic;
  if (Igual(p, "(I)")) return new TProyeccionLambert_I;
  if (Igual(p, "(II)") || Igual(n, "LM2FRANC") || Igual(n, "LM1FRE2D") || Igual(n, "LM1FRA2D"))
    return new TProyeccionLambert_II;
  if (Igual(p, "(III)")) return new TProyeccionLambert_III;
  if (Igual(p, "(IV)")) return new TProyeccionLambert_IV;
  return nullptr;
}

// A text of "ZarazERI", or the English literal when the tables lack it.
DString Texto_Idioma(int numero, const char* literal) {
  DString t = Idioma_GPS.Texto(numero);
  if (t.Compara("_???_") == 0) t = literal;
  return t;
}

// The "cannot open" message with the path put in by plain substitution of
// the first "%s": the language text is never used as a printf format.
DString Texto_No_Abre(const DString& ruta) {
  DString plantilla = Texto_Idioma(50, "Error opening file %s");
  // A language text without "%s" is replaced by the English literal, which has one, so marca is a
  // valid index when the message is put together. The path goes in as plain text, and a '%' inside
  // it has no effect.
  int marca = plantilla.Busca_Texto("%s");
  if (marca < 0) {
    plantilla = "Error opening file %s";
    marca = plantilla.Busca_Texto("%s");
  }
  DString mensaje = plantilla.Subcadena(0, marca);
  mensaje += ruta;
  // The + 2 steps over the two characters of "%s".
  mensaje += plantilla.Subcadena(marca + 2, plantilla.Longitud());
  return mensaje;
}

// The folder of the ECW tables, with its trailing '\'.
DString Carpeta_ECW() {
  DString carpeta = Directorio_Programa();
  carpeta += "\\projections\\ecw\\";
  return carpeta;
}

// A file name taken from a table stays a bare name inside its folder.
bool Es_Nombre_Simple(const DString& nombre) {
  // The name comes from the contents of project.dat and is joined to a folder path, so "..\x",
  // "a/b" and "c:x" are refused. Two dots in a row are refused anywhere, even in "a..b".
  if (nombre.Es_Vacia() || nombre.Busca_Texto("..") >= 0) return false;
  return nombre.Busca_Alguno(0, "\\/:") < 0;
}

// The lines of a whole text file (CR and LF separate them); false when it
// cannot be opened.
bool Lee_Lineas(const DString& ruta, Vector<DString>& lineas) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_BINARIO)) return false;
  DString contenido;
  fichero.Lee_Todo(contenido);
  fichero.Cierra();
  contenido.Separa("\r\n", lineas);
  return true;
}

// The name of a table line: the text before its first ',', blanks trimmed.
DString Nombre_Linea(const DString& linea) {
  // "Swiss Grid , lamcon2" gives "Swiss Grid"; a line without a comma is all name.
  const int coma = linea.Busca_Caracter(',');
  DString nombre = coma >= 0 ? linea.Subcadena(0, coma) : linea;
  nombre.Quita_Blancos();
  return nombre;
}

// Initialising this constant installs the hook as a side effect; the comma operator then supplies
// the value true.
const bool instalado = (Instala_Reconoce_Nombre(), true);

}  // namespace

void Instala_Reconoce_Nombre() { Pon_Reconoce_Nombre(&Reconoce_Nombre); }

// The holder is emptied before the search, so an unknown name also loses whatever projection it
// held.
bool Reconoce_Nombre(TProyeccion& proyeccion, const DString& nombre) {
  (void)instalado;
  proyeccion.Borra();
  // The list comes before the fixed table, so a list entry called "UTM" wins over the built-in
  // one. The entry stays with the list and the holder gets a clone of its own.
  if (const TProyeccionVirtual* lista = Lista_Proyecciones.Busca_Nombre(nombre)) {
    proyeccion.Pon_Proyeccion(lista->Clona());
    return true;
  }
  TProyeccionVirtual* nueva = Proyeccion_De_Tabla(nombre);
  if (!nueva) return false;
  proyeccion.Pon_Proyeccion(nueva);
  return true;
}

bool Reconoce_Nombre_DEM(TProyeccion& proyeccion, const DString& nombre, DString& error) {
  if (Reconoce_Nombre(proyeccion, nombre)) return true;
  error = "Error reading DEM, projection not accepted: ";
  error += nombre;
  return false;
}

bool Lee_ECW(TProyeccionLambert_2SP&, const DString&, const DString&, const DString&, DString&) { return false; }

// Works in two steps: the line of that name in project.dat gives the kind in its second field, and
// the file named after the kind is then searched for the same name. The output line is set only on
// success, but tipo may already be filled when the second step fails.
bool Busca_Proyeccion_ECW(const DString& nombre, DString& tipo, DString& linea, DString& error) {
  const DString carpeta = Carpeta_ECW();
  Vector<DString> lineas(100, 100, true);
  if (!Lee_Lineas(carpeta + "project.dat", lineas)) {
    error = "File project.dat not found";
    return false;
  }
  for (int i = 0; i < lineas.Numero(); ++i) {
    if (!lineas.Existe(i) || Nombre_Linea(lineas[i]).Compara(nombre) != 0) continue;
    Vector<DString> campos(8, 8, true);
    // A matching line without a second field does not end the search; a later line of the same
    // name may still serve.
    if (lineas[i].Separa(",", campos) < 2) continue;
    tipo = campos[1];
    tipo.Quita_Blancos();
    DString fichero_tipo = tipo + ".dat";
    Vector<DString> lineas_tipo(100, 100, true);
    // The name check stands first so that short-circuiting keeps a kind with path characters from
    // ever reaching the file system.
    if (!Es_Nombre_Simple(tipo) || !Lee_Lineas(carpeta + fichero_tipo, lineas_tipo)) {
      error = "File ";
      error += Es_Nombre_Simple(tipo) ? carpeta + fichero_tipo : fichero_tipo;
      error += " not found";
      return false;
    }
    for (int j = 0; j < lineas_tipo.Numero(); ++j) {
      if (lineas_tipo.Existe(j) && Nombre_Linea(lineas_tipo[j]).Compara(nombre) == 0) {
        linea = lineas_tipo[j];
        return true;
      }
    }
    // The first usable project.dat line decides: when its kind's file lacks the name, later lines
    // are not tried.
    error = "Projection not found in the ecw dat files";
    return false;
  }
  error = "Projection not found in the ECW project.dat file";
  return false;
}

// The tables are not the last word. A missing file, an unlisted name, another kind or an unread
// Lambert entry all lead to Reconoce_Nombre, and a success there clears the message left by the
// table search.
bool Lee_Proyeccion_ECW(TProyeccion& proyeccion, const DString& nombre, DString& error) {
  DString tipo, linea;
  if (Busca_Proyeccion_ECW(nombre, tipo, linea, error) && (Igual(tipo, "lamcon2") || Igual(tipo, "lambert2"))) {
    TProyeccionLambert_2SP* lambert = new TProyeccionLambert_2SP;
    if (Lee_ECW(*lambert, nombre, tipo, linea, error)) {
      proyeccion.Pon_Proyeccion(lambert);
      error = "";
      return true;
    }
    // The holder takes ownership only through Pon_Proyeccion, so an object that was not handed
    // over is freed here.
    delete lambert;
  }
  if (!Reconoce_Nombre(proyeccion, nombre)) {
    error = "Error reading ECW, projection not accepted: ";
    error += nombre;
    return false;
  }
  error = "";
  return true;
}

bool Lee_Proyeccion_MAP(TProyeccion& proyeccion, const DString& linea_proyeccion, const DString& linea_setup,
                        DString& error) {
  Vector<DString> campos(10, 10, true);
  // Field 0 is the line's keyword and field 1 the projection name, hence at least two fields.
  if (linea_proyeccion.Separa(",", campos) < 2) {
    error = "Error reading MAP file.";
    return false;
  }
  if (!Reconoce_Nombre(proyeccion, campos[1])) {
    error = "Error reading MAP file: projection not compatible with Lurma-GPS: ";
    error += campos[1];
    return false;
  }
  // Empty fields are kept so that every value keeps its position.
  Vector<DString> setup(12, 12, true);
  // In "Projection Setup,0,,0.9996" the last value is field 3; with the empty field dropped it
  // would become field 2 and be taken for another parameter.
  linea_setup.Separa(",", setup, -1, true);
  if (!proyeccion.Proyeccion()->Lee_Parametros_MAP(setup)) {
    error = "Error reading MAP file.";
    return false;
  }
  return true;
}

bool Lee_Proyeccion_PRJ_Fichero(TProyeccion& proyeccion, const DString& ruta, DString& error, int& datum) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    error = Texto_No_Abre(ruta);
    return false;
  }
  return Lee_Proyeccion_PRJ(proyeccion, fichero, error, datum);
}

// The first line only decides the form. "PROJCS[" has its bracket at index 6 and goes to the WKT
// reader, while a line without '[' or starting with it is read as keywords. Either way the file is
// rewound, so that the chosen reader sees it from the start.
bool Lee_Proyeccion_PRJ(TProyeccion& proyeccion, TFicheroJVQ& fichero, DString& error, int& datum) {
  DString linea;
  fichero.get_linea_texto(linea);
  if (linea.Busca_Caracter('[') > 0) {
    // The bracketed (well-known text) form, read whole; a refusal names the
    // file and says why.
    fichero.Posiciona(0);
    std::string texto;
    fichero.Lee_Todo(texto);
    DString motivo;
    if (Lee_Proyeccion_WKT(proyeccion, DString(texto.c_str()), motivo, datum)) return true;
    error = fichero.Nombre();
    error += ": ";
    error += motivo;
    return false;
  }
  fichero.Posiciona(0);
  bool hay_proyeccion = false, hay_datum = false;
  for (;;) {
    // Kept to tell an empty line that moved the file on from a read that got nowhere; without that
    // test the second case could loop for ever.
    const int64_t antes = fichero.Retorna_Posicion();
    linea = "";
    fichero.get_linea_texto(linea);
    if (linea.Es_Vacia()) {
      // An empty item is the end, or a "VOID" line.
      if (fichero.Fin_Fichero() || fichero.Retorna_Posicion() == antes) break;
      continue;
    }
    Vector<DString> partes(3, 3, true);
    // Tab is tried first, so that a value with blanks in it, such as "Transverse Mercator", is not
    // what splits the line. A line that gives fewer than two parts either way is skipped.
    if (linea.Separa("\t", partes, 2) < 2) linea.Separa(" ", partes, 2);
    if (partes.Numero() < 2) continue;
    DString clave = partes[0];
    clave.Quita_Blancos();
    const DString& valor = partes[1];
    if (Igual(clave, "Projection")) {
      DString nombre = valor;
      nombre.Quita_Blancos();
      // A name that is not recognised gets a second chance as the holder's own text form, but only
      // if it contains a comma.
      if (!Reconoce_Nombre_DEM(proyeccion, nombre, error) &&
          !(nombre.Busca_Caracter(',') >= 0 && proyeccion.Lee_Texto(nombre, error)))
        return false;
      hay_proyeccion = true;
    } else if (Igual(clave, "Datum")) {
      // The caller's datum is overwritten even when the search fails, and is then negative.
      datum = Lista_Datums.Busca_Datum(valor);
      if (datum < 0) {
        error = Texto_Idioma(56, "Datum not found: ");
        error += valor;
        return false;
      }
      hay_datum = true;
    } else if (Igual(clave, "Zone")) {
      // The zone is applied to the projection held at this moment, so its line must come after
      // "Projection"; with an empty holder it is ignored.
      if (!proyeccion.Esta_Vacia()) proyeccion.Asigna_Zona(TZonaUTM(valor.A_Entero(), 0));
    }
    if (Igual(clave, "Xshift")) proyeccion.desplazamiento.x = valor.A_Real();
    if (Igual(clave, "Yshift")) proyeccion.desplazamiento.y = valor.A_Real();
  }
  // Projection and datum may come in either order, but both are required; zone and shifts are
  // optional.
  if (hay_proyeccion && hay_datum) return true;
  error = "Data not found in PRJ file.";
  return false;
}
