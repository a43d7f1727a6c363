// The readers of a grid's files: header with raw samples and its side
// files, the program's own ".ldem", plug-in DEMs and the map-index entry.
#include <cstdlib>
#include <limits>

#include "base/core/Lanza_Error.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/ficheros/Textos_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/Importa_Proyeccion.h"
#include "geodesy/TListaDatums.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "terrain/Tdem.h"

namespace {

// Works on a copy, because Cambia_Extension edits its argument: the grid's Ruta stays as given
// while the names of its side files are derived from it.
DString Con_Extension(const DString& ruta, const char* extension) {
  DString r(ruta);
  Cambia_Extension(r, extension);
  return r;
}

// A text file over a part of a text held in memory.
class TTextoMemoria {
 public:
  explicit TTextoMemoria(const DString& texto)
      : texto_(texto), fichero_(FJVQ_LECTURA | FJVQ_TEXTO, texto_.Cadena(), texto_.Longitud()) {}
  TFicheroJVQ& Fichero() { return fichero_; }

 private:
  // Must be declared before fichero_: members are built in declaration order, and fichero_ is
  // opened over the characters of this copy. The copy also lets the caller pass a temporary, such
  // as the Subcadena results in Lee_LDEM.
  DString texto_;
  TFicheroJVQdatos fichero_;
};

}  // namespace

int Tdem::Lee(const DString& ruta, DString& error, TMonitorProc* monitor) {
  if (!Lee2(ruta, error, true, true, monitor)) return 0;
  Crea_Imagen(true, monitor);
  return 1;
}

int Tdem::Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int sin_datos,
                       const char* opciones) {
  // sin_datos counts only when there is no options text. With one, even without any option in it,
  // the samples are read unless it holds "/nobits" and the picture is built unless it holds
  // "/nofilter".
  bool con_datos = sin_datos == 0, con_imagen = true;
  if (opciones) {
    DString o(opciones);
    o.Quita_Blancos();
    con_datos = o.Busca_Texto("/nobits") < 0;
    con_imagen = o.Busca_Texto("/nofilter") < 0;
  }
  if (!Lee2(ruta, error, con_datos, con_imagen, monitor)) return 0;
  if (con_imagen) Crea_Imagen(true, monitor);
  return 1;
}

// Wraps Lee2_Pasos so that no exception leaves the reader and a failure at any step ends in the
// same empty grid. paso is passed by reference so that the step reached is still known in the
// catch, where it goes to the log and the error text.
bool Tdem::Lee2(const DString& ruta, DString& error, bool con_datos, bool con_imagen, TMonitorProc* monitor) {
  int paso = 0;
  bool bien = false;
  try {
    bien = Lee2_Pasos(ruta, error, con_datos, con_imagen, monitor, paso);
  } catch (...) {
    Registra_Captura("Tdem::Lee2", paso);
    error = "Undefined error in Tdem::Lee2 tr=";
    error += paso;
  }
  if (!bien) {
    // A failed read leaves an empty grid: nothing of a bad header is used.
    Reinicia();
    Proyeccion_Dem.Borra();
    Esquinas.Vacia();
    Esquinas_Leidas.Vacia();
    Rect_Plano = TRectReal();
    Esquina_Sup_Izq = Esquina_Inf_Der = vector2D(0, 0);
    dx = dy = 0;
    Nodata = -9999;
  }
  return bien;
}

bool Tdem::Lee2_Pasos(const DString& ruta, DString& error, bool con_datos, bool con_imagen, TMonitorProc* monitor,
                      int& paso) {
  paso = 1;
  Reinicia();
  // Set before any reader runs: Abre_HDR, Lee_BLW, Lee_PRJ, Lee_EXT and Lee_Datos all build their
  // file names from Ruta.
  Ruta = ruta;
  if (!Extension_Es(ruta, "HDR")) {
    paso = 2;
    // Plug-ins are asked before the extension is looked at, so a plug-in that accepts an ".ldem"
    // path is used instead of the program's own reader.
    if (Lista_PlugIns.Existe_PlugIn_DEM(ruta)) return Lee_PlugIn(ruta, error, con_datos, con_imagen, monitor);
    if (Extension_Es(ruta, "LDEM")) return Lee_LDEM(ruta, error, con_datos);
    error = Idioma_Mapas.Texto(24);
    error += " ";
    error += Ruta_Para_Usuario(ruta);
    return false;
  }
  paso = 3;
  {
    TFicheroJVQ fichero;
    if (!Abre_HDR(fichero, error)) return false;
    paso = 4;
    if (!Lee_HDR(fichero, error)) return false;
  }
  paso = 5;
  // Has to follow Lee_HDR, which builds the corners anew without a zone; here a UTM projection
  // gives them one. The datum and the rectangle come after both, and the samples last, since
  // Lee_Datos compares the file's length with the row size and row count of the header.
  if (!Lee_PRJ(error)) return false;
  paso = 6;
  if (!Comprueba_Celdas(error)) return false;
  paso = 7;
  Lee_EXT();
  Aplica_Datum();
  Calcula_Rectangulo();
  if (!con_datos) return true;
  paso = 8;
  return Lee_Datos(error, monitor);
}

bool Tdem::Abre_HDR(TFicheroJVQ& fichero, DString& error) {
  const DString ruta = Con_Extension(Ruta, "HDR");
  if (fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) return true;
  error = Texto_Error_Abrir(ruta);
  return false;
}

bool Tdem::Lee_HDR(TFicheroJVQ& fichero, DString& error) {
  DString linea;
  fichero.get_linea_texto(linea);
  // Tested on the first line only. That line is not lost for other headers: the loop below starts
  // with it and reads the next one at the end of each turn.
  if (linea.Compara("ENVI") == 0) {
    error = "LurmaGPS cannot read ENVI dem files";
    return false;
  }
  // Cell sizes for a header without XDIM or YDIM. A world file can still replace them below.
  dx = dy = 1.0;
  double ulx = Esquina_Sup_Izq.x, uly = Esquina_Sup_Izq.y;
  for (;;) {
    Vector<DString> partes(3, 3, true);
    // Each line must split into a keyword and a value; one that does not ends the read with an
    // error, while Lee_EXT passes over such lines.
    if (linea.Separa(" \t", partes, 2) != 2) {
      error = "Error 1 in DEM HDR";
      return false;
    }
    DString clave = partes[0];
    clave.Quita_Blancos();
    clave.Mayusculas();
    const DString& valor = partes[1];
    if (clave.Compara("BYTEORDER") == 0) {
      if (valor.Compara("I") == 0) {
        Little_Endian = 1;
      } else if (valor.Compara("M") == 0) {
        Little_Endian = 0;
      } else {
        error = "Error in BYTEORDER DEM HDR";
        return false;
      }
    } else if (clave.Compara("NROWS") == 0) {
      Filas = valor.A_Entero();
    } else if (clave.Compara("NCOLS") == 0) {
      Columnas = valor.A_Entero();
    } else if (clave.Compara("NBANDS") == 0) {
      Bandas = valor.A_Entero();
    } else if (clave.Compara("NBITS") == 0) {
      // Bits to whole bytes: 16 gives 2 and 32 gives 4. Other sizes are not refused here but in
      // Lee_Datos, so a read of the header alone does not report them.
      Bytes_Muestra = valor.A_Entero() / 8;
    } else if (clave.Compara("ULXMAP") == 0) {
      ulx = valor.A_Real();
    } else if (clave.Compara("ULYMAP") == 0) {
      uly = valor.A_Real();
    } else if (clave.Compara("XDIM") == 0) {
      dx = valor.A_Real();
    } else if (clave.Compara("YDIM") == 0) {
      dy = valor.A_Real();
    } else if (clave.Compara("NODATA") == 0) {
      const double v = valor.A_Real();
      // The range test comes before the cast because converting a double outside the 32-bit range
      // is undefined. A NaN fails both comparisons and also gives -9999; a fraction is cut, so
      // -32767.5 becomes -32767.
      Nodata = v > -2e9 && v < 2e9 ? static_cast<int32_t>(v) : -9999;
    }
    const int64_t antes = fichero.Retorna_Posicion();
    linea = "";
    fichero.get_linea_texto(linea);
    // An empty line ends the header only at the end of the file or when the position no longer
    // moves, which prevents an endless loop. A last line without a line break is not empty, so it
    // still gets its turn.
    if (linea.Es_Vacia() && (fichero.Fin_Fichero() || fichero.Retorna_Posicion() == antes)) break;
  }
  Esquina_Sup_Izq = vector2D(ulx, uly);
  // The world file overrides the header's corner and cell sizes, so it must be read before the
  // opposite corner is computed from them. An ".ldem" carries its header inside and takes nothing
  // from a neighbouring file.
  if (!Extension_Es(Ruta, "ldem")) Lee_BLW();

  // Rows, columns and the bytes of a row must be positive and fit the
  // grid's 32-bit fields.
  const int64_t bytes_fila = static_cast<int64_t>(Columnas) * Bytes_Muestra;
  if (Filas < 1 || Columnas < 1 || bytes_fila < 0 || bytes_fila > std::numeric_limits<int32_t>::max()) {
    error = "Wrong HDR format, no NROWS or NCOLS defined.";
    return false;
  }
  // The last cell is one step less than the count away from the first: 3 columns of 10 starting at
  // x = 100 end at 120, not 130. y falls as the rows advance.
  Esquina_Inf_Der = vector2D(Esquina_Sup_Izq.x + (Columnas - 1.0) * dx, Esquina_Sup_Izq.y - (Filas - 1.0) * dy);
  Esquinas_Leidas.esquina1 = TCoordenada();
  Esquinas_Leidas.esquina2 = TCoordenada();
  // The projection is not known yet, so the corners are marked as plane coordinates whatever it
  // turns out to be. Lee_PRJ adds the zone when it is UTM.
  Esquinas_Leidas.esquina1.tipo = Esquinas_Leidas.esquina2.tipo = TCoordenada::kUTM;
  Esquinas_Leidas.esquina1.Asigna_XY(Esquina_Sup_Izq);
  Esquinas_Leidas.esquina2.Asigna_XY(Esquina_Inf_Der);
  Esquinas_Leidas.valido = true;
  Ordena_Esquinas_Leidas();
  Esquinas = Esquinas_Leidas;
  Rectangulo_Desde_Esquinas();
  Bytes_Fila = static_cast<int32_t>(bytes_fila);
  return true;
}

// Optional: without the file the header's values stay. The six lines are the x cell size, two
// rotation terms, which are read but not used, the y cell size and the centre of the first cell.
// The y size is negative in a north-up file, so its sign is turned: -30 gives dy = 30.
void Tdem::Lee_BLW() {
  TFicheroJVQ fichero;
  if (!fichero.Abre(Con_Extension(Ruta, "BLW"), FJVQ_LECTURA | FJVQ_TEXTO)) return;
  double v[6];
  for (double& x : v) {
    DString linea;
    fichero.get_linea_texto(linea);
    // A world file short of its six values changes nothing.
    if (linea.Es_Vacia()) return;
    x = linea.A_Real();
  }
  dx = v[0];
  dy = -v[3];
  Esquina_Sup_Izq = vector2D(v[4], v[5]);
}

// Falls back on "default.prj" in the grid's directory, so that one file can serve a folder of
// sheets. When neither opens, the error names the grid's own PRJ.
bool Tdem::Lee_PRJ(DString& error) {
  const DString ruta = Con_Extension(Ruta, "PRJ");
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    DString defecto;
    Directorio_Con_Barra(Ruta, defecto);
    defecto += "default.prj";
    if (!fichero.Abre(defecto, FJVQ_LECTURA | FJVQ_TEXTO)) {
      error = Texto_Error_Abrir(ruta);
      return false;
    }
  }
  // Stays -1, the configured datum, unless the projection file names one.
  int datum = -1;
  if (!Lee_Proyeccion_PRJ(Proyeccion_Dem, fichero, error, datum)) return false;
  Datum = datum;
  if (Proyeccion_Dem.Retorna_Tipo() == PROY_UTM) {
    TZonaUTM zona;
    Proyeccion_Dem.Retorna_Zona(zona);
    Esquinas_Leidas.esquina1.zona = Esquinas_Leidas.esquina2.zona = zona;
  }
  return true;
}

void Tdem::Lee_EXT() {
  TFicheroJVQ fichero;
  if (!fichero.Abre(Con_Extension(Ruta, "EXT"), FJVQ_LECTURA | FJVQ_TEXTO)) {
    // Two sheets of a known set are stored one column to the east.
    DString nombre;
    Nombre_Sin_Extension(Ruta, nombre);
    if (nombre.Compara("W020N90") == 0 || nombre.Compara("W020N40") == 0) {
      // The offset is added to the column asked for, so column 10 is taken from stored column 9.
      // An EXT file, whatever it holds, takes the place of this built-in offset.
      Offset_Columna = -1;
      Offset_Fila = 0;
    }
    return;
  }
  Lee_EXT(fichero);
}

void Tdem::Lee_EXT(TFicheroJVQ& fichero) {
  for (;;) {
    const int64_t antes = fichero.Retorna_Posicion();
    DString linea;
    fichero.get_linea_texto(linea);
    // Blank lines are allowed between entries; only the end of the file or a position that does
    // not move stops the loop.
    if (linea.Es_Vacia()) {
      if (fichero.Fin_Fichero() || fichero.Retorna_Posicion() == antes) break;
      continue;
    }
    Vector<DString> partes(3, 3, true);
    // Lines without "=" are passed over. Key and value are trimmed, so "offset_grid_x = -1" is
    // accepted, and a repeated key keeps its last value.
    if (linea.Separa("=", partes, 2) != 2) continue;
    DString clave = partes[0];
    clave.Quita_Blancos();
    DString valor = partes[1];
    valor.Quita_Blancos();
    if (clave.Compara("offset_grid_x") == 0) Offset_Columna = valor.A_Entero();
    if (clave.Compara("offset_grid_y") == 0) Offset_Fila = valor.A_Entero();
  }
}

bool Tdem::Lee_Datos(DString& error, TMonitorProc* monitor) {
  TFicheroJVQ fichero;
  // Sources in order: BIL, DEM, then an LDEM of the same name, whose reader serves the samples in
  // place of a buffer.
  if (!fichero.Abre(Con_Extension(Ruta, "BIL"), FJVQ_LECTURA | FJVQ_BINARIO) &&
      !fichero.Abre(Con_Extension(Ruta, "DEM"), FJVQ_LECTURA | FJVQ_BINARIO)) {
    const DString ldem = Con_Extension(Ruta, "LDEM");
    if (Existe_Fichero(ldem)) {
      auto lector = std::make_unique<TVisorLurmaGPSFormat>();
      // The reader's own message is kept apart and dropped: if the LDEM does not open either, the
      // caller is told that the DEM file could not be opened.
      DString error_lector;
      lector_.reset();
      if (lector->Abre(ldem, error_lector, true)) {
        lector_ = std::move(lector);
        return true;
      }
    }
    error = Texto_Error_Abrir(Con_Extension(Ruta, "DEM"));
    return false;
  }
  const int64_t longitud = fichero.Retorna_Longitud();
  Libera_Buffer();
  Tamanyo_Buffer = 0;
  // Samples are 16-bit integers or 32-bit reals. Without a size of its own
  // a header would fit any file (0 bytes per sample fit an empty one) and
  // its rows and columns would be walked cell by cell.
  if (Bytes_Muestra != 2 && Bytes_Muestra != 4) {
    error.Formatea("%s: the header gives %d bytes per sample; NBITS 16 or 32 is read", Con_Extension(Ruta, "HDR").Cadena(),
                   static_cast<int>(Bytes_Muestra));
    return false;
  }
  // The length must match exactly: 3600 x 3600 samples of 2 bytes need 25920000 bytes. Bandas does
  // not enter the product, so a file with further bands or padded rows is refused.
  if (Tamanyo_Datos() != longitud) {
    error = Idioma_Relieves.Texto(65);
    return false;
  }
  // The buffer's size is a 32-bit field.
  uint8_t* bloque = longitud <= std::numeric_limits<int32_t>::max()
                        ? static_cast<uint8_t*>(std::malloc(static_cast<size_t>(longitud ? longitud : 1)))
                        : nullptr;
  if (!bloque) {
    error = "Out of menory creating the DEM memory buffer";
    return false;
  }
  // The grid takes the block before it is filled, so a failed read only has to call Libera_Buffer.
  // std::free must go with it because the block comes from malloc.
  Pon_Datos(bloque, static_cast<int32_t>(longitud), std::free);
  if (!fichero.Lee_Bloque(bloque, longitud, monitor, 10000)) {
    Libera_Buffer();
    Tamanyo_Buffer = 0;
    error = Idioma_GPS.Texto(81);
    return false;
  }
  return true;
}

// The file's extra data holds two texts joined by '|': the header, in the same format as an HDR
// file, and the projection, as in a PRJ file. Both go through the same parsers as the separate
// files, from memory.
bool Tdem::Lee_LDEM(const DString& ruta, DString& error, bool conserva_lector) {
  lector_.reset();
  auto lector = std::make_unique<TVisorLurmaGPSFormat>();
  if (!lector->Abre(ruta, error, true)) return false;
  DString extra;
  if (!lector->Lee_Datos_Extra(extra, error)) return false;
  const int barra = extra.Busca_Caracter('|');
  // Negative without a separator, 0 with an empty header; neither describes a grid.
  if (barra <= 0) return false;
  {
    TTextoMemoria cabecera(extra.Subcadena(0, barra));
    if (!Lee_HDR(cabecera.Fichero(), error)) return false;
  }
  {
    TTextoMemoria proyeccion(extra.Subcadena(barra + 1, extra.Longitud()));
    int datum = -1;
    if (!Lee_Proyeccion_PRJ(Proyeccion_Dem, proyeccion.Fichero(), error, datum)) return false;
    Datum = datum;
  }
  if (!Comprueba_Celdas(error)) return false;
  Rectangulo_Desde_Esquinas();
  // The samples stay in the file and are served by the reader, so the row size that Lee_HDR
  // computed is cleared and Tamanyo_Datos gives 0.
  Tamanyo_Buffer = 0;
  Bytes_Fila = 0;
  Aplica_Datum();
  Calcula_Rectangulo();
  // Kept only when samples were asked for and every check has passed; otherwise the local reader
  // closes on return and just the header fields remain.
  if (conserva_lector) lector_ = std::move(lector);
  return true;
}

// The plug-in delivers header text, projection text and a sample block. Once delivered, the block
// must be freed with Libera_Bloque_DEM: here on a failure or when no samples were asked for,
// otherwise by the grid, which receives that function along with it.
bool Tdem::Lee_PlugIn(const DString& ruta, DString& error, bool con_datos, bool con_imagen, TMonitorProc* monitor) {
  DString cabecera, proyeccion;
  void* bloque = nullptr;
  size_t entregados = 0;
  if (!Lista_PlugIns.Lee_DEM(ruta, cabecera, proyeccion, bloque, error, con_datos, monitor, &entregados))
    return false;
  bool bien;
  {
    TTextoMemoria texto(cabecera);
    bien = Lee_HDR(texto.Fichero(), error);
  }
  if (bien) {
    TTextoMemoria texto(proyeccion);
    int datum = -1;
    bien = Lee_Proyeccion_PRJ(Proyeccion_Dem, texto.Fichero(), error, datum);
    if (bien) Datum = datum;
  }
  bien = bien && Comprueba_Celdas(error);
  if (bien && con_datos) {
    // The header may not ask for more samples than the block holds.
    const int64_t bytes = static_cast<int64_t>(Columnas) * Bytes_Muestra * Filas;
    // Unlike a sample file, a block larger than needed is accepted. The 64-bit product cannot
    // overflow, as Lee_HDR has already limited a row to 32 bits.
    if (!bloque || bytes > static_cast<int64_t>(entregados) || bytes > std::numeric_limits<int32_t>::max()) {
      error = Idioma_Relieves.Texto(65);
      bien = false;
    }
  }
  if (!bien) {
    Libera_Bloque_DEM(bloque);
    return false;
  }
  Bytes_Fila = Columnas * Bytes_Muestra;
  if (con_datos) {
    Pon_Datos(static_cast<uint8_t*>(bloque), Bytes_Fila * Filas, Libera_Bloque_DEM);
  } else {
    Libera_Bloque_DEM(bloque);
  }
  Rectangulo_Desde_Esquinas();
  Aplica_Datum();
  Calcula_Rectangulo();
  Flags |= FLAG_ELEM_NUEVO;
  if (Padre) Padre->Flags |= FLAG_ELEM_NUEVO;
  if (con_imagen) Crea_Imagen(true, nullptr);
  return true;
}

// ---- the map-index entry

bool Tdem::Guarda_Indice(TFicheroJVQ& fichero) const {
  if (Filas < 1 || Columnas < 1 || !Esquinas_Leidas.valido) return false;
  // The order of the fields is the format: Lee_Indice reads them back in this same sequence, so a
  // change here needs the same change there. The leading 1 is the entry's version.
  fichero << int32_t{1} << Filas << Columnas << dx << dy;
  // The corners as read are stored, not those on the configured datum, so that Lee_Indice can
  // apply the datum afresh.
  fichero << Esquinas_Leidas.esquina1.x << Esquinas_Leidas.esquina1.y;
  fichero << Esquinas_Leidas.esquina2.x << Esquinas_Leidas.esquina2.y;
  DString texto;
  Proyeccion_Dem.Retorna_Texto(texto);
  fichero << texto;
  DString datum;
  // The datum is stored by name, not by its number, which is only a position in the list;
  // Lee_Indice looks the name up again.
  if (Lista_Datums.Numero() > 0) Lista_Datums.Retorna_Nombre_Datum(datum, Datum);
  fichero << datum;
  return !fichero.Hay_Error();
}

bool Tdem::Lee_Indice(TFicheroJVQ& fichero) {
  int32_t version = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  DString texto, nombre_datum, error;
  fichero >> version >> Filas >> Columnas >> dx >> dy >> x1 >> y1 >> x2 >> y2 >> texto >> nombre_datum;
  if (fichero.Hay_Error() || !Proyeccion_Dem.Lee_Texto(texto, error)) return false;
  const int datum = Lista_Datums.Busca_Datum(nombre_datum);
  if (datum < 0) return false;
  // The entry's datum is the grid's: without it the grid is placed without
  // its datum shift.
  Datum = datum;
  Esquinas_Leidas.esquina1 = TCoordenada();
  Esquinas_Leidas.esquina2 = TCoordenada();
  Esquinas_Leidas.esquina1.x = x1;
  Esquinas_Leidas.esquina1.y = y1;
  Esquinas_Leidas.esquina2.x = x2;
  Esquinas_Leidas.esquina2.y = y2;
  Esquinas_Leidas.valido = true;
  Ordena_Esquinas_Leidas();
  const TCoordenada &a = Esquinas_Leidas.esquina1, &b = Esquinas_Leidas.esquina2;
  // After the ordering, a holds the smaller x and y and b the larger. With dy > 0 row 0 is the
  // northernmost, so cell (0, 0) takes the larger y: corners at y = 100 and 400 put it at 400.
  // With a negative dy the rows run north and it takes the smaller.
  Esquina_Sup_Izq = vector2D(a.x, dy > 0 ? b.y : a.y);
  Esquina_Inf_Der = vector2D(b.x, dy > 0 ? a.y : b.y);
  if (!Comprueba_Celdas(error)) return false;
  // The entry stores bare x and y for the corners, so their zone is recovered from the projection
  // text.
  if (Proyeccion_Dem.Retorna_Tipo() == PROY_UTM) {
    TZonaUTM zona;
    Proyeccion_Dem.Retorna_Zona(zona);
    Esquinas_Leidas.esquina1.zona = Esquinas_Leidas.esquina2.zona = zona;
  }
  Aplica_Datum();
  Calcula_Rectangulo();
  return true;
}
