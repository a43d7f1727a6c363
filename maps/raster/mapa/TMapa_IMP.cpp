// The IMP calibration text: the keyed form (read and written), the earlier
// line form (read only), reading from memory, and the nesting guard of
// calibration files that name other files.
#include <cmath>
#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/TBalizas.h"
#include "geodesy/Importa_Proyeccion.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/Textos_Coordenadas.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/mapa/TMapa.h"
#include "tracks/TVolGPS.h"

namespace {

// Escribe_IMP writes this line first and Lee_IMP compares the whole first line with it to choose
// the keyed form. If the text changes, files saved earlier go to Lee_IMP_Antiguo, which takes
// their first line for an image name.
constexpr const char* kCabeceraIMP = "LurmaGPS MAP File";
constexpr const char* kSinImagen = "Map does not specify a image file name.";

// The paths being read on this thread, outermost first.
thread_local std::vector<std::string> lecturas_abiertas;

// Section of the keyed form that the reader is in. Closing tags such as </Map> match no known name
// and so lead back to FUERA, where only the File key has an effect.
enum Seccion { FUERA, CABECERA, MAPA, CALIBRACION, POLIGONO_BITMAP, POLIGONO_COORDS };

// A text of a language section, or the English literal when it lacks it.
DString Texto_O(DString t, const char* literal) {
  if (t.Es_Vacia() || t.Compara("_???_") == 0) t = literal;
  return t;
}

// The comma-separated fields of a value, empty ones kept.
int Campos(const DString& valor, VectorI<DString>& campos) {
  // Clearing first lets a caller pass the same vector for line after line. Since empty fields keep
  // their place, "10,20,,5,6" still has its coordinates at indexes 3 and 4.
  campos.Vacia();
  return valor.Separa(",", campos, -1, true);
}

DString Real(double valor, int decimales) {
  DString t;
  t.Pon_Decimales(decimales);
  t += valor;
  return t;
}

// Works on a copy so that the caller's text does not gain the line end. Lee_IMP_Texto takes the
// same CR and LF off again.
void Escribe_Linea(TFicheroJVQ& f, const DString& linea) {
  DString l = linea;
  l += "\r\n";
  f << l;
}

void Escribe_Clave(TFicheroJVQ& f, const char* clave, const DString& valor) {
  DString l = clave;
  l += "=";
  l += valor;
  Escribe_Linea(f, l);
}

void Escribe_Clave(TFicheroJVQ& f, const char* clave, int32_t valor) {
  DString t;
  t += valor;
  Escribe_Clave(f, clave, t);
}

bool Termina_En(const DString& texto, const char* fin) {
  const int n = static_cast<int>(std::char_traits<char>::length(fin));
  // Without this test a text shorter than the ending would give Subcadena a negative start.
  if (texto.Longitud() < n) return false;
  DString cola = texto.Subcadena(texto.Longitud() - n, texto.Longitud());
  return Nombres_Iguales(cola.Cadena(), fin);
}

}  // namespace

// Shared by both readers: the keyed form passes the datum name it looked for, the line form passes
// an index as text.
DString Texto_Datum_No_Encontrado(const DString& nombre) {
  DString t = Texto_O(Idioma_GPS.Texto(56), "Datum not found: ");
  t += nombre;
  return t;
}

// ---------------------------------------------------------------- nesting

TLecturaAnidada::TLecturaAnidada(const DString& ruta) {
  // A refusal only leaves permitida_ unset, so the caller has to ask Permitida() before it reads
  // on.
  if (static_cast<int>(lecturas_abiertas.size()) >= kProfundidadMaximaMapas) return;
  // Only paths still open are compared. A naming B naming A is refused, while one file read twice
  // in succession is accepted, because the first reading has left the list by then.
  for (const std::string& abierta : lecturas_abiertas)
    if (Nombres_Iguales(abierta.c_str(), ruta.Cadena())) return;
  lecturas_abiertas.emplace_back(ruta.Cadena());
  permitida_ = true;
}

// Removes the last path, and only if this object added one. Guards must therefore end in the
// reverse order of their creation, as local variables do.
TLecturaAnidada::~TLecturaAnidada() {
  if (permitida_) lecturas_abiertas.pop_back();
}

// ---------------------------------------------------------------- points

void TPuntoUnion::Texto_IMP(DString& texto) const {
  // The assignment drops whatever the caller had in texto. A geographic point gives, for instance,
  // "120.000,80.500,A,-3.70000000,40.40000000".
  texto = Real(Pixel.x, 3);
  texto += ",";
  texto += Real(Pixel.y, 3);
  texto += ",";
  // Both branches write one field before the two coordinates, so Lee_Texto_IMP finds them at the
  // same indexes. That reader does not look at the "A"; the type declared in the header decides.
  if (Coordenada.tipo != TCoordenada::kUTM) {
    texto += "A,";
    texto += Real(Coordenada.x, 8);
    texto += ",";
    texto += Real(Coordenada.y, 8);
  } else {
    DString zona;
    Zona_UTM_a_Texto(Coordenada.zona, zona);
    texto += zona;
    texto += ",";
    texto += Real(Coordenada.x, 3);
    texto += ",";
    texto += Real(Coordenada.y, 3);
  }
}

// Reads one calibration point whose coordinate kind, tipo, comes from the header and not from the
// line. The checks come before the first assignment, so a refused line leaves the point as it was.
bool TPuntoUnion::Lee_Texto_IMP(const DString& valor, int tipo) {
  VectorI<DString> c(0, 8, true);
  if (Campos(valor, c) < 5) return false;
  DString px = c[0], py = c[1];
  // A blank pixel field is refused here, since converting it would pass for a real position. The
  // coordinate fields get no such test.
  if (px.Quita_Espacios().Es_Vacia() || py.Quita_Espacios().Es_Vacia()) return false;
  Pixel = vector2D(px.A_Real(), py.A_Real());
  const double a = c[3].A_Real(), b = c[4].A_Real();
  // Plane coordinates go to Plano_Dado and leave Coordenada untouched.
  if (tipo == COORDS_PLANO) {
    Plano_Dado = vector2D(a, b);
  } else if (tipo != COORDS_UTM) {
    Coordenada = TCoordenada();
    Coordenada.tipo = TCoordenada::kGeografica;
    Coordenada.x = a;
    Coordenada.y = b;
  } else {
    Coordenada = TCoordenada();
    Coordenada.tipo = TCoordenada::kUTM;
    DString zona = c[2];
    zona.Quita_Espacios();
    Lee_Zona_UTM(Coordenada.zona, zona.Cadena());
    Coordenada.x = a;
    // A negative northing is counted from the equator, so the southern false northing of
    // 10,000,000 m is added: -500000 becomes 9500000.
    Coordenada.y = b < 0 ? b + 10000000.0 : b;
  }
  return true;
}

// ---------------------------------------------------------------- reading

bool TMapa::Lee_IMP(const DString& ruta, DString& error) {
  Ejes_Independientes = 0;
  // The guard lives until this method returns, so the path stays on the list while any submaps or
  // layers it names are being read.
  TLecturaAnidada guarda(ruta);
  if (!guarda.Permitida()) {
    error = "Map files nested too deep or naming themselves: ";
    error += ruta;
    return false;
  }
  // The file is small: it is read at once and its lines parsed in memory.
  std::string contenido;
  if (!Lee_Fichero_Calibracion(ruta, contenido)) {
    Nombre_Imagen.Vacia();
    DString plantilla = Idioma_GPS.Texto(50);
    Formatea_Seguro(error, plantilla.Cadena(), "Error opening file %s", Ruta_Para_Usuario(ruta).Cadena());
    return false;
  }
  // contenido is declared before fichero and so outlives the reader built on its bytes.
  TFicheroJVQdatos fichero(FJVQ_LECTURA | FJVQ_TEXTO, contenido.data(), static_cast<int32_t>(contenido.size()));
  // Set before parsing because Lee_Hipercapas quotes Ruta in its error text.
  Ruta = ruta;
  DString linea;
  fichero.get_linea_texto(linea);
  const int lf = linea.Busca_Caracter('\n');
  if (lf >= 0) linea = linea.Subcadena(0, lf);
  if (linea.Compara(kCabeceraIMP) == 0) {
    // For a file, an unknown projection or datum makes the whole reading fail. Lee_IMP_Memoria
    // instead hands the flag to its caller.
    bool calibrado = true;
    const bool bien = Lee_IMP_Texto(ruta, fichero, error, calibrado);
    return bien && calibrado;
  }
  // The first line has already been taken from the reader, so it is passed along; in the line form
  // it is the image name.
  return Lee_IMP_Antiguo(ruta, fichero, linea, error);
}

// Parses the keyed form without asking for the heading; if the heading is there, it is skipped as
// a line without "=". Ruta changes only on success, and true may still come with calibrado false.
bool TMapa::Lee_IMP_Memoria(const DString& ruta, const DString& texto, DString& error, bool& calibrado) {
  TFicheroJVQdatos fichero(FJVQ_LECTURA | FJVQ_TEXTO, texto.Cadena(), texto.Longitud());
  const bool bien = Lee_IMP_Texto(ruta, fichero, error, calibrado);
  if (bien) Ruta = ruta;
  return bien;
}

// Tags select a section and key=value lines are handled according to it. False means the map
// cannot be used; true with calibrado false means it was read but its projection or datum was not
// recognised. Values are converted as they arrive, so Coordinates must precede the P lines and
// Datum the coordinate polygon.
bool TMapa::Lee_IMP_Texto(const DString& base, TFicheroJVQ& fichero, DString& error, bool& calibrado) {
  calibrado = true;
  Poligono_Bitmap.Vacia();
  int datum = -1;
  int tipo_coords = COORDS_UTM;
  int seccion = FUERA;
  int punto = 0;
  bool hay_poligono_coords = false;
  // Index of the working datum, in which the vertices of Poligono_Coords are kept.
  const int trabajo = Lista_Datums.Resuelve(-1);
  VectorI<DString> c(0, 8, true);
  for (;;) {
    DString linea;
    fichero.get_linea_texto(linea);
    const int cr = linea.Busca_Caracter('\r');
    if (cr >= 0) linea = linea.Subcadena(0, cr) + linea.Subcadena(cr + 1, linea.Longitud());
    const int lf = linea.Busca_Caracter('\n');
    if (lf >= 0) linea = linea.Subcadena(0, lf) + linea.Subcadena(lf + 1, linea.Longitud());
    // Line ends are already removed here, so a blank line ends the reading just as the end of the
    // data does.
    if (linea.Es_Vacia()) break;

    if (linea[0] == '<') {
      if (linea.Compara("<Header>") == 0) {
        seccion = CABECERA;
      } else if (linea.Compara("<Map>") == 0) {
        seccion = MAPA;
      } else if (linea.Compara("<Calibration>") == 0) {
        seccion = CALIBRACION;
      } else if (linea.Compara("<MainPolygonBitmap>") == 0) {
        seccion = POLIGONO_BITMAP;
      } else if (linea.Compara("<MainPolygonCoords>") == 0) {
        seccion = POLIGONO_COORDS;
      } else if (linea.Compara("<Layers>") == 0) {
        // The vector map is created on demand from the ending of Nombre_Vectorial, so the
        // VectorMap key has to come before this tag.
        if (!Vectorial) {
          if (!Termina_En(Nombre_Vectorial, "mpvf") && !Termina_En(Nombre_Vectorial, "vmap")) return false;
          Vectorial = Crea_Vectorial_Mapa(this);
          if (!Vectorial) return false;
        }
        DString simbolos;
        Ruta_Simbolos(simbolos, 0);
        if (!Vectorial->Lee_Bloque_Capas(fichero, simbolos)) return false;
        seccion = FUERA;
      } else if (linea.Compara("<HiperMapLayers>") == 0) {
        // The tag is the root element of an XML block, so it is put back for the XML reader to
        // find.
        fichero.Devuelve_Texto(linea);
        if (!Lee_Hipercapas(base, fichero, error)) return false;
        seccion = FUERA;
      } else if (linea.Compara("<ContextMenu>") == 0) {
        error = "Err: <ContextMenu>";
        return false;
      } else {
        seccion = FUERA;
      }
      continue;
    }

    DString clave, valor;
    // Lines with no "=" or with nothing before it are passed over without an error.
    if (linea.Busca_Caracter('=') <= 0 || !linea.Separa_Clave_Valor(clave, valor)) continue;
    clave.Quita_Espacios();
    auto es = [&clave](const char* k) { return clave.Compara(k) == 0; };

    switch (seccion) {
      case FUERA:
        // The named map is read into this same object, with a relative path resolved against base.
        // The loop then goes on, so keys that follow can replace what the submap set.
        if (es("File")) {
          DString ruta = valor;
          ruta.Quita_Espacios();
          Haz_Absoluto(ruta, base);
          DString error_sub;
          if (!Lee(ruta, error_sub, nullptr)) {
            error = "Error reading submap: ";
            error += error_sub;
            return false;
          }
        }
        break;
      case CABECERA:
        if (es("Projection")) {
          DString e;
          if (!Proyeccion.Lee_Texto(valor, e)) {
            // Second attempt: the text after the first comma is tried as an ECW projection name,
            // so "x,NUTM30" gives "NUTM30". If that fails too, reading continues with the map
            // marked as not calibrated.
            const int coma = valor.Busca_Caracter(',');
            DString nombre = coma >= 0 ? valor.Subcadena(coma + 1, valor.Longitud()) : DString();
            if (coma < 0 || !Lee_Proyeccion_ECW(Proyeccion, nombre, e)) calibrado = false;
          }
        } else if (es("Datum")) {
          const int d = Lista_Datums.Busca_Datum(valor);
          // An unknown datum does not stop the reading. datum keeps its earlier value, -1 if none
          // was found, and the error text stays for the caller.
          if (d < 0) {
            error = Texto_Datum_No_Encontrado(valor);
            calibrado = false;
          } else {
            datum = d;
          }
        } else if (es("ProjectionToView")) {
          if (!Proyeccion_Vista) Proyeccion_Vista = new TProyeccion;
          if (!Proyeccion_Vista->Lee_Texto(valor, error)) {
            // Deleted and set to null so that no half-read projection remains for Escribe_IMP to
            // write.
            delete Proyeccion_Vista;
            Proyeccion_Vista = nullptr;
            return false;
          }
        } else if (es("Coordinates")) {
          tipo_coords = valor.A_Entero();
        } else if (es("MaxZoomLevel")) {
          Zoom_Maximo = static_cast<float>(valor.A_Real());
        } else if (es("MinZoomLevel")) {
          Zoom_Minimo = static_cast<float>(valor.A_Real());
        } else if (es("ReqVersion")) {
          const double v = valor.A_Real();
          // The version is compared in hundredths. The small addition offsets binary rounding:
          // 4.35 * 100 falls just below 435 and would floor to 434.
          if (Retorna_Version_Programa() < static_cast<int>(std::floor((v + 0.0001) * 100))) {
            error += "m2 ";
            error += Texto_O(Idioma_GPS.Texto(49), "File version not supported");
            return false;
          }
        } else if (es("Type")) {
          Tipo_Bits = valor.A_Entero();
        } else if (es("Name")) {
          Nombre_Mostrado = valor;
        }
        break;
      case MAPA:
        if (es("Bitmap")) {
          Nombre_Imagen = valor;
        } else if (es("BitmapWidth")) {
          Ancho = valor.A_Entero();
        } else if (es("BitmapHeight")) {
          Alto = valor.A_Entero();
        } else if (es("BitsPerPixel")) {
          Bits_Pixel = valor.A_Entero();
        } else if (es("MemoryUse")) {
          Memoria_Uso = valor.A_Entero();
        } else if (es("Remote")) {
          Remoto = valor.A_Entero() != 0;
        } else if (es("VectorMap")) {
          Nombre_Vectorial = valor;
        } else if (es("TransparentColor")) {
          Color_Transparente = valor.A_Entero();
        } else if (es("TolTransparentColor")) {
          // Only the low byte is kept, so 300 becomes 44.
          Tolerancia_Transparente = static_cast<uint8_t>(valor.A_Entero() & 0xFF);
        } else if (es("ReloadTime")) {
          Tiempo_Recarga = valor.A_Entero();
        }
        break;
      case CALIBRACION:
        // Any key starting with P is a point, and its number is ignored: points fill the slots in
        // order of appearance, so P0 and P3 become points 0 and 1.
        if (clave[0] == 'P') {
          if (!Puntos.Punto(punto).Lee_Texto_IMP(valor, tipo_coords)) {
            error = "Error reading calibration point IMP2";
            return false;
          }
          ++punto;
        } else if (es("Offset")) {
          if (Campos(valor, c) >= 2) Offset = vector2D(c[0].A_Real(), c[1].A_Real());
        }
        break;
      case POLIGONO_BITMAP:
        if (clave[0] == 'M' && Campos(valor, c) >= 2) Poligono_Bitmap.Anyade(new vector2D(c[0].A_Real(), c[1].A_Real()));
        break;
      case POLIGONO_COORDS:
        if (clave[0] == 'M' && Campos(valor, c) >= 2) {
          TPuntoGrados g(c[0].A_Real(), c[1].A_Real());
          DString e;
          // Vertices are given in the map's datum and moved to the working one. With no known
          // datum they are taken to be in the working datum already. Escribe_IMP makes the
          // opposite change.
          const int desde = datum < 0 ? trabajo : datum;
          if (desde != trabajo) Transforma_Grados_Datum(g, desde, trabajo, e);
          Poligono_Coords.Anyade_Punto(TPuntoCoord(g.x, g.y));
          hay_poligono_coords = true;
        }
        break;
    }
  }

  // An image, a vector map or at least one loaded layer is enough; Capas stays null until a layer
  // has loaded.
  if (Nombre_Imagen.Es_Vacia() && Nombre_Vectorial.Es_Vacia() && !Capas) {
    error = kSinImagen;
    return false;
  }
  Datum_Mapa = datum;
  Puntos_Plano = tipo_coords == COORDS_PLANO;
  // With calibrado false the calculation is skipped and the method still returns true, leaving the
  // flag to tell the caller.
  if (!calibrado || Calcula_Calibracion(error)) {
    // Done after the loop because the rectangle needs all the vertices, and after the calibration
    // has been dealt with.
    if (hay_poligono_coords) {
      Poligono_Coords.Calcula_Rectangulo();
      Calcula_Transformacion();
      Poligono_Bitmap_Desde_Coords();
    }
    return true;
  }
  // A map with only a vector file is accepted even if its calibration fails. error is then filled
  // although the result is true, so callers must go by the returned value.
  if (!Nombre_Vectorial.Es_Vacia() && Nombre_Imagen.Es_Vacia()) {
    error = kSinImagen;
    return true;
  }
  return false;
}

// Reads the whole XML block first, then loads the files of each HLayer in order. Maps and reliefs
// go to Capas->Mapas, tracks and waypoints to Capas->Otros. When one layer fails the method stops,
// and layers added before it stay in Capas.
bool TMapa::Lee_Hipercapas(const DString& base, TFicheroJVQ& fichero, DString& error) {
  TItemXML raiz("HiperMapLayers");
  TParamLecturaXML opciones;
  TLectorXML lector;
  if (!lector.Lee_Documento(opciones, fichero, raiz, error)) return false;
  // Last map or relief loaded. The zoom limits apply to it, so they must follow its File item;
  // before the first one they are ignored.
  TMapa* ultimo = nullptr;
  for (int i = 0; i < raiz.Num_Hijos(); ++i) {
    if (!raiz.Existe_Hijo(i)) continue;
    TItemXML& capa = raiz.Hijo(i);
    if (capa.nombre.Compara("HLayer") != 0) continue;
    for (int j = 0; j < capa.Num_Hijos(); ++j) {
      if (!capa.Existe_Hijo(j)) continue;
      TItemXML& item = capa.Hijo(j);
      if (item.nombre.Compara("File") == 0) {
        DString ruta = item.valor;
        ruta.Quita_Espacios();
        Haz_Absoluto(ruta, base);
        int tipo = Retorna_Tipo_Elemento_Fichero(ruta.Cadena());
        // The extension decides only when the general lookup does not know the type.
        if (tipo < 0 && (Extension_Es(ruta, "IMP") || Extension_Es(ruta, "MAP"))) tipo = ELEMENTO_MAPA;
        TElementoGPS* nueva = nullptr;
        TMapa* mapa = nullptr;
        if (tipo == ELEMENTO_TRACK) {
          nueva = new TVolGPS(this);
        } else if (tipo == ELEMENTO_BALIZAS) {
          nueva = new TBalizas(this);
        } else if (tipo == ELEMENTO_RELIEVE) {
          nueva = mapa = Crea_Relieve_Mapa(this);
        } else if (tipo == ELEMENTO_MAPA) {
          nueva = mapa = new TMapa(this);
        }
        if (!nueva) {
          error = "Hipermap layer cannot be created: ";
          error += Ruta;
          error += " unknown file type: ";
          error += ruta;
          return false;
        }
        if (!nueva->Lee(ruta, error, nullptr)) {
          // The element is not in Capas yet, so it has to be released here.
          delete nueva;
          return false;
        }
        nueva->Flags |= FLAG_ELEM_16;
        // Created with the first layer that loads, so an empty block leaves Capas null and does
        // not count as map content.
        if (!Capas) Capas = new TCapasHipermapa;
        if (mapa) {
          Capas->Mapas.Anyade(mapa);
          ultimo = mapa;
        } else {
          Capas->Otros.Anyade(nueva);
        }
      } else if (item.nombre.Compara("MaxZoomLevel") == 0) {
        if (ultimo) ultimo->Zoom_Maximo = static_cast<float>(item.valor.A_Real());
      } else if (item.nombre.Compara("MinZoomLevel") == 0) {
        if (ultimo) ultimo->Zoom_Minimo = static_cast<float>(item.valor.A_Real());
      }
    }
  }
  return true;
}

// Here the position of a line gives its meaning: image, two points of four integers, an unused
// line, width, height, zone of point 0, datum index, projection, zone of point 1 and a level that
// announces further data. The items from the width on are optional to the parser, but without a
// valid datum index the reading fails at the end.
bool TMapa::Lee_IMP_Antiguo(const DString& ruta, TFicheroJVQ& fichero, const DString& primera, DString& error) {
  // Items after the first come one logical line each; false at the end.
  auto item = [&fichero](DString& texto) {
    fichero.get_linea_texto(texto);
    return !texto.Es_Vacia();
  };
  DString imagen = primera;
  imagen.Quita_Espacios();
  if (imagen.Es_Vacia()) {
    error = kSinImagen;
    return false;
  }
  Haz_Absoluto(imagen, ruta);
  Nombre_Imagen = imagen;
  DString t;
  for (int p = 0; p < 2; ++p) {
    TPuntoUnion& punto = Puntos.Punto(p);
    double v[4] = {0, 0, 0, 0};
    for (double& x : v) {
      if (!item(t)) return false;
      x = t.A_Entero();
    }
    punto.Pixel = vector2D(v[0], v[1]);
    punto.Coordenada = TCoordenada();
    punto.Coordenada.tipo = TCoordenada::kUTM;
    punto.Coordenada.x = v[2];
    punto.Coordenada.y = v[3];
  }
  // It must still be consumed, or the width would be read from the wrong line.
  item(t);  // not used
  int datum = -1;
  bool zona_1 = false;
  TZonaUTM zona0;
  if (item(t)) {
    Ancho = t.A_Entero();
    if (item(t)) Alto = t.A_Entero();
  }
  if (item(t)) {
    Lee_Zona_UTM(zona0, t.Cadena());
    Puntos.Punto(0).Coordenada.zona = zona0;
    if (item(t)) datum = t.A_Entero();
    DString proyeccion;
    if (item(t)) proyeccion = t;
    if (!proyeccion.Es_Vacia()) {
      if (!Proyeccion.Lee_Texto(proyeccion, error)) return false;
    } else {
      Proyeccion.Crea_Proyeccion(0);
    }
    if (item(t)) {
      Lee_Zona_UTM(Puntos.Punto(1).Coordenada.zona, t.Cadena());
      zona_1 = true;
      if (item(t)) {
        const int n = t.A_Entero();
        // Level 1 adds a table of points, level 2 also the bits per pixel; higher levels are
        // refused.
        if (n > 2) {
          error += "m1 ";
          error += Texto_O(Idioma_GPS.Texto(49), "File version not supported");
          return false;
        }
        if (n > 0 && item(t)) {
          const int m = t.A_Entero();
          // The table starts again at point 0, so it replaces the two points read above. Each
          // entry takes five lines, four numbers and a zone, and kMaximoPuntosBinario limits how
          // many are read.
          for (int i = 0; i < m && i < static_cast<int>(kMaximoPuntosBinario); ++i) {
            double v[4] = {0, 0, 0, 0};
            for (double& x : v) {
              if (!item(t)) return false;
              x = t.A_Entero();
            }
            if (!item(t)) return false;
            TPuntoUnion& punto = Puntos.Punto(i);
            punto.Pixel = vector2D(v[0], v[1]);
            punto.Coordenada = TCoordenada();
            punto.Coordenada.tipo = TCoordenada::kUTM;
            punto.Coordenada.x = v[2];
            punto.Coordenada.y = v[3];
            Lee_Zona_UTM(punto.Coordenada.zona, t.Cadena());
          }
          if (n > 1 && item(t)) Bits_Pixel = t.A_Entero();
        }
      }
    }
  } else {
    Proyeccion.Crea_Proyeccion(0);
  }
  // Without a zone of its own, point 1 takes that of point 0.
  if (!zona_1) Puntos.Punto(1).Coordenada.zona = Puntos.Punto(0).Coordenada.zona;
  // Must wait until here, since the table of points may have replaced the zone of point 0.
  Proyeccion.Asigna_Zona(Puntos.Punto(0).Coordenada.zona);
  // This form stores the datum as an index into Lista_Datums, so its range is checked before it is
  // kept. The message shows the index, or no number when it is missing or negative.
  if (datum < 0 || datum >= Lista_Datums.Numero()) {
    DString indice;
    if (datum >= 0) indice += datum;
    error = Texto_Datum_No_Encontrado(indice);
    return false;
  }
  Datum_Mapa = datum;
  return Proyecta_Calibracion(error);
}

// ---------------------------------------------------------------- writing

bool TMapa::Escribe_IMP(TFicheroJVQ& f) {
  f.Pon_Separador(0);
  Escribe_Linea(f, kCabeceraIMP);
  Escribe_Linea(f, "<Header>");
  Escribe_Linea(f, "Version=2");
  Escribe_Linea(f, "VerLurmaGPS=6.6.e");
  DString proyeccion;
  // The vector map's own projection, when it has one, takes precedence over that of this object.
  if (Vectorial && Vectorial->Retorna_Proyeccion_2())
    Vectorial->Retorna_Proyeccion_2()->Retorna_Texto(proyeccion);
  else
    Proyeccion.Retorna_Texto(proyeccion);
  Escribe_Clave(f, "Projection", proyeccion);
  if (Proyeccion_Vista) {
    DString vista;
    Proyeccion_Vista->Retorna_Texto(vista);
    Escribe_Clave(f, "ProjectionToView", vista);
  }
  const TPuntoUnion* p0 = Puntos.Puntero(0);
  // One coordinate kind is declared for the whole file and taken from point 0; if there is no such
  // point, 1 is written.
  Escribe_Clave(f, "Coordinates", p0 && p0->Coordenada.tipo == TCoordenada::kUTM ? 0 : 1);
  Escribe_Clave(f, "Datum", Nombre_Datum());
  // Limits of -0.5 or less count as not set. If just one is set both are written, so the unset one
  // keeps its negative value in the file.
  if (Zoom_Maximo > -0.5f || Zoom_Minimo > -0.5f) {
    Escribe_Clave(f, "MaxZoomLevel", Real(Zoom_Maximo, 3));
    Escribe_Clave(f, "MinZoomLevel", Real(Zoom_Minimo, 3));
  }
  Escribe_Linea(f, "</Header>");
  if (Es_Hipermapa()) {
    Borra_Modificado();
    return true;
  }
  Escribe_Linea(f, "<Map>");
  if (!Nombre_Imagen.Es_Vacia()) {
    // The name is made relative to Ruta, so Ruta must already hold the destination; Guarda_IMP
    // sees to that before calling.
    Relativo_Si_Mismo_Directorio(Nombre_Imagen, Ruta);
    Escribe_Clave(f, "Bitmap", Nombre_Imagen);
    Escribe_Clave(f, "BitsPerPixel", Bits_Pixel);
  }
  if (!Nombre_Vectorial.Es_Vacia()) {
    Relativo_Si_Mismo_Directorio(Nombre_Vectorial, Ruta);
    Escribe_Clave(f, "VectorMap", Nombre_Vectorial);
  }
  if (Vectorial && Vectorial->Declara_Escala())
    Escribe_Clave(f, "ScaleMpix", Real(Vectorial->Retorna_Tamanyo_Pixel(), 8));
  if (Vectorial && !Vectorial->Imagenes_POI.Es_Vacia())
    Escribe_Clave(f, "PoiImages", ::Nombre_Fichero(Vectorial->Imagenes_POI));
  Escribe_Clave(f, "BitmapWidth", Ancho);
  Escribe_Clave(f, "BitmapHeight", Alto);
  // -1 means no transparent colour, and the tolerance is then left out as well.
  if (Color_Transparente != -1) {
    Escribe_Clave(f, "TransparentColor", Color_Transparente);
    Escribe_Clave(f, "TolTransparentColor", static_cast<int32_t>(Tolerancia_Transparente));
  }
  if (Tiempo_Recarga > 1.0) Escribe_Clave(f, "ReloadTime", Real(Tiempo_Recarga, 1));
  Actualiza_Flags();
  Escribe_Clave(f, "Type", Tipo_Bits);
  Escribe_Linea(f, "</Map>");
  if (!Nombre_Imagen.Es_Vacia() || !Nombre_Vectorial.Es_Vacia()) {
    Escribe_Linea(f, "<Calibration>");
    for (int i = 0; i < Puntos.Numero(); ++i) {
      const TPuntoUnion* p = Puntos.Puntero(i);
      // An empty slot leaves a gap in the numbers written, which the reader closes because it
      // counts the points itself.
      if (!p) continue;
      DString clave = "P";
      clave += i;
      DString valor;
      p->Texto_IMP(valor);
      Escribe_Clave(f, clave.Cadena(), valor);
    }
    // An offset within 0.000001 of zero on both axes is left out.
    if (std::fabs(Offset.x) > 1e-6 || std::fabs(Offset.y) > 1e-6) {
      DString valor = Real(Offset.x, 8);
      valor += ",";
      valor += Real(Offset.y, 8);
      Escribe_Clave(f, "Offset", valor);
    }
    Escribe_Linea(f, "</Calibration>");
  }
  // At most one polygon is written. The pixel one is preferred, but when a vector map is named the
  // coordinate one is used instead, if it has points.
  if (Poligono_Bitmap.Numero() > 0 && Nombre_Vectorial.Es_Vacia()) {
    Escribe_Linea(f, "<MainPolygonBitmap>");
    for (int i = 0; i < Poligono_Bitmap.Numero(); ++i) {
      const vector2D* v = Poligono_Bitmap.Puntero(i);
      if (!v) continue;
      DString clave = "M";
      clave += i;
      DString valor = Real(v->x, 1);
      valor += ",";
      valor += Real(v->y, 1);
      Escribe_Clave(f, clave.Cadena(), valor);
    }
    Escribe_Linea(f, "</MainPolygonBitmap>");
  } else if (Poligono_Coords.Num_Puntos() > 0) {
    const int trabajo = Lista_Datums.Resuelve(-1);
    // Reverse of the reading: vertices go from the working datum to that of the map, and no change
    // is made when the map has none.
    const int hacia = Datum_Mapa < 0 ? trabajo : Datum_Mapa;
    Escribe_Linea(f, "<MainPolygonCoords>");
    for (int i = 0; i < Poligono_Coords.Num_Puntos(); ++i) {
      TPuntoGrados g(Poligono_Coords.Puntos[i].x, Poligono_Coords.Puntos[i].y);
      DString e;
      if (hacia != trabajo) Transforma_Grados_Datum(g, trabajo, hacia, e);
      DString clave = "M";
      clave += i;
      DString valor = Real(g.x, 7);
      valor += ",";
      valor += Real(g.y, 7);
      Escribe_Clave(f, clave.Cadena(), valor);
    }
    Escribe_Linea(f, "</MainPolygonCoords>");
  }
  Borra_Modificado();
  return true;
}

bool TMapa::Guarda_IMP(const DString& ruta, DString& error) {
  Calcula_Transformacion();
  Marca_Mundo();
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO)) {
    DString plantilla = Idioma_GPS.Texto(51);
    Formatea_Seguro(error, plantilla.Cadena(), "Error creating file %s", Ruta_Para_Usuario(ruta).Cadena());
    return false;
  }
  // Kept so that a failed save can give the map its former path back.
  const DString antes = Ruta;
  Ruta = ruta;
  Escribe_IMP(fichero);
  fichero.Cierra();
  // Checked after closing, so that a failure while the last data is written out also counts.
  if (fichero.Hay_Error()) {
    Ruta = antes;
    DString plantilla = Idioma_GPS.Texto(51);
    Formatea_Seguro(error, plantilla.Cadena(), "Error creating file %s", Ruta_Para_Usuario(ruta).Cadena());
    return false;
  }
  return true;
}

// The extension is checked before anything is opened, so a wrong one leaves the destination
// untouched.
bool TMapa::Guarda_Formato(const DString& ruta, DString& error) {
  if (!Extension_Es(ruta, "IMP")) {
    error = Texto_O(Idioma_Mapas.Texto(50), "Maps are saved as IMP files only");
    return false;
  }
  return Guarda_IMP(ruta, error);
}

// Returns 1 when saved and 0 otherwise. With a vector map it returns 0 without setting error, so
// an empty text does not mean success.
int TMapa::Guarda_Como(const DString& ruta, DString& error, TMonitorProc* /*monitor*/) {
  // A map with a vector map is not written back.
  if (Vectorial) return 0;
  return Guarda_Formato(ruta, error) ? 1 : 0;
}
