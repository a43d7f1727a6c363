// Loading a map: reading its description by file kind (Lee) and opening
// its data for drawing (Abre_Datos): the picture, the vector map or the
// layers of a hyper map.
#include <cmath>
#include <memory>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TMonitorProc.h"
#include "geodesy/Importa_Proyeccion.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/TRectCoord.h"
#include "maps/raster/mapa/Proceso_Lento.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat.h"
#include "plugins/host/TListaMapasPlugIn.h"

namespace {

// The longest calibration text taken from a plug-in.
constexpr int kMaximoCalibracionPlugIn = 2010;

DString Texto_O(const DString& t, const char* literal) { return Texto_O_Literal(t, literal); }

// The raw end of the text is compared, ignoring case and without asking for a dot, so "roads.MPVF"
// ends in "mpvf" and so would "roadsmpvf". The length test comes first because a shorter text
// would give Subcadena a negative start.
bool Termina_En(const DString& texto, const char* fin) {
  const int n = static_cast<int>(std::char_traits<char>::length(fin));
  if (texto.Longitud() < n) return false;
  return texto.Subcadena(texto.Longitud() - n, texto.Longitud()).Compara_Sin_Mayusculas(fin) == 0;
}

bool Empieza_Por(const DString& texto, const char* inicio) {
  const int n = static_cast<int>(std::char_traits<char>::length(inicio));
  if (texto.Longitud() < n) return false;
  return texto.Subcadena(0, n).Compara_Sin_Mayusculas(inicio) == 0;
}

// Extensions read as vector maps by the vector-map subsystem.
bool Es_Extension_Vectorial(const DString& ruta) {
  for (const char* e : {"MPV", "DBX", "TXT", "GML", "MPVF", "VMAP"})
    if (Extension_Es(ruta, e)) return true;
  return false;
}

// Picture names that count as present without a local file.
bool Es_Imagen_Remota(const DString& nombre) {
  return Extension_Es(nombre, "top50") || (Extension_Es(nombre, "ecw") && Empieza_Por(nombre, "ecwp://")) ||
         Empieza_Por(nombre, "http://") || Empieza_Por(nombre, "lgfile:");
}

// Picture kinds the picture loader reads here (ECW has no reader on this
// system: it opens only through a plug-in that declares it).
bool Es_Imagen_Legible(const DString& nombre) {
  for (const char* e : {"bmp", "RMAP", "ldem", "GIF"})
    if (Extension_Es(nombre, e)) return true;
  return Lista_PlugIns.Existe_PlugIn_Raster(nombre);
}

// What Abre_Imagen hands to Tarea_Lee_Imagen through a void pointer. It lives on the stack of
// Abre_Imagen, so it is valid only until the slow process returns.
struct TTareaImagen {
  TMapa* mapa;
  TDibIGformat* imagen;
  DString nombre;
  int opcion;
};

// The same kind of parcel for Tarea_Abre_Vectorial. With informa set, a vector map that cannot be
// calibrated from its extent is an error; without it the map opens all the same.
struct TTareaVectorial {
  TMapa* mapa;
  bool informa;
};

}  // namespace

// ---------------------------------------------------------------- reading

int TMapa::Lee(const DString& ruta, DString& error, TMonitorProc* monitor) {
  // Anything left from an earlier read must go: the test for an empty outline further down decides
  // whether the default outline is made.
  Poligono_Coords.Puntos.Vacia();
  Ancho = Alto = -1;
  bool bien = false;
  // The first match wins, so the order matters: a calibration plug-in that claims MAP, HMAP or
  // RMAP is used before the readers below, and a vector plug-in comes before the built-in vector
  // extensions.
  if (Extension_Es(ruta, "IMP")) {
    bien = Lee_IMP(ruta, error);
  } else if (Lista_PlugIns.Existe_PlugIn_Calibracion(ruta)) {
    bien = Lee_Calibracion_PlugIn(ruta, error);
  } else if (Extension_Es(ruta, "MAP")) {
    bien = Lee_MAP_Ozi(ruta, error);
  } else if (Extension_Es(ruta, "HMAP")) {
    bien = Lee_Hipermapa(ruta, error);
  } else if (Extension_Es(ruta, "RMAP")) {
    bien = Lee_RMAP(ruta, error);
  } else if (Lista_PlugIns.Existe_PlugIn_MapaVectorial(ruta)) {
    // A calibration file beside the vector file has priority over it: for "roads.shp", an existing
    // "roads.imp" is read instead.
    DString imp = ruta;
    Cambia_Extension(imp, "imp");
    bien = Existe_Fichero(imp) ? Lee_IMP(imp, error) : Lee_Vectorial(ruta, error, monitor);
  } else if (Es_Extension_Vectorial(ruta)) {
    bien = Lee_Vectorial(ruta, error, monitor);
    if (bien) {
      // This has the last word on the flag: Lee_Vectorial may just have copied it from the vector
      // interface, and for an MPV file it is taken off again.
      if (Extension_Es(ruta, "MPV"))
        Flags &= ~FLAG_ELEM_NUEVO;
      else
        Flags |= FLAG_ELEM_NUEVO;
    }
  } else {
    error = Texto_O(Idioma_Mapas.Texto(24), "Unknown file type:");
    error += " ";
    error += Ruta_Para_Usuario(ruta);
    return 0;
  }
  if (!bien) return 0;
  // Without a transformation the read fails only when the map names a picture. A hyper map is left
  // out because Abre_Datos calibrates it later from its layers.
  if (!Es_Hipermapa() && !Calcula_Transformacion() && !Nombre_Imagen.Es_Vacia()) {
    error = "Error creating transformation matrix for this map";
    return 0;
  }
  // An outline takes four points at least (a .MAP file's three corners
  // give none).
  if (Poligono_Coords.Num_Puntos() == 0 && Poligono_Bitmap.Numero() == 0)
    Poligono_Por_Defecto();
  else if (Poligono_Bitmap.Numero() >= 4)
    Poligono_Coords_Desde_Bitmap();
  Marca_Mundo();
  Actualiza_Flags();
  return 1;
}

// The plug-in supplies calibration as IMP text, which is parsed from memory as if it came from a
// file. Ruta changes only when the parse succeeds.
bool TMapa::Lee_Calibracion_PlugIn(const DString& ruta, DString& error) {
  DString texto;
  if (!Lista_PlugIns.Lee_Calibracion(ruta, texto, error)) return false;
  // The plug-in's text buffer holds at most this many characters.
  if (texto.Longitud() > kMaximoCalibracionPlugIn) texto = texto.Subcadena(0, kMaximoCalibracionPlugIn);
  bool calibrado = false;
  if (!Lee_IMP_Memoria(ruta, texto, error, calibrado)) return false;
  Ruta = ruta;
  return true;
}

// A hyper map is a folder: "alps.hmap" is read through "alps.hmap\mainfile.imp". That goes back
// into Lee, which takes its IMP branch, and the outer Lee then repeats its closing steps on the
// result.
bool TMapa::Lee_Hipermapa(const DString& ruta, DString& error) {
  DString principal = ruta;
  principal += "\\mainfile.imp";
  TMonitorProc monitor;
  return Lee(principal, error, &monitor) != 0;
}

// One file holds both the picture and its calibration text. Only the text is read here;
// Nombre_Imagen is set to the same file so that Abre_Imagen finds the picture in it later.
bool TMapa::Lee_RMAP(const DString& ruta, DString& error) {
  TVisorLurmaGPSFormat visor;
  if (!visor.Abre(ruta, error, true)) return false;
  DString texto;
  bool bien = visor.Lee_Datos_Extra(texto, error);
  if (bien) {
    bool calibrado = false;
    bien = Lee_IMP_Memoria(ruta, texto, error, calibrado);
  }
  if (bien) {
    Ruta = ruta;
    Nombre_Imagen = ruta;
  }
  // Reached on success and on failure alike, once the viewer has been opened.
  visor.Cierra();
  return bien;
}

// Makes the interface once and keeps it. The choice rests on the ending of Nombre_Vectorial, so
// that name must be set before the call; with other endings the result is false unless an
// interface already exists.
bool TMapa::Crea_Vectorial() {
  if (Vectorial) return true;
  if (!Termina_En(Nombre_Vectorial, "mpvf") && !Termina_En(Nombre_Vectorial, "vmap")) return false;
  Vectorial = Crea_Vectorial_Mapa(this);
  return Vectorial != nullptr;
}

bool TMapa::Lee_Vectorial(const DString& ruta, DString& error, TMonitorProc* monitor) {
  if (!Vectorial) {
    Nombre_Vectorial = ruta;
    Crea_Vectorial();
    if (!Vectorial) {
      error = "Format not supported: ";
      error += ::Nombre_Fichero(ruta);
      return false;
    }
  }
  const bool de_plugin = Lista_PlugIns.Existe_PlugIn_MapaVectorial(ruta);
  bool bien = true;
  // For a plug-in file only the projection is read at this point; the data itself waits for
  // Abre_Vectorial.
  if (de_plugin) {
    bien = Lee_Proyeccion_PRJ(ruta, error);
  } else {
    bien = Vectorial->Abre(ruta, error, monitor, false) != 0;
    if (bien && (Vectorial->Flags & FLAG_ELEM_NUEVO)) Flags |= FLAG_ELEM_NUEVO;
  }
  if (!bien) {
    // The pointer is cleared with the object, so that a later read makes a new interface instead
    // of using a deleted one.
    delete Vectorial;
    Vectorial = nullptr;
    return false;
  }
  Tipo_Bits = Vectorial->Tipo_Mapa;
  Actualiza_Flags();
  const int trabajo = Lista_Datums.Resuelve(-1);
  // A different datum is refused only if the interface cannot accept the working one. The message
  // names the datum of the file, not the working datum.
  if (Vectorial->Datum != trabajo && !Vectorial->Acepta_Datum(trabajo)) {
    DString nombre;
    Lista_Datums.Retorna_Nombre_Datum(nombre, Vectorial->Datum);
    error = Texto_O(Idioma_Mapas.Texto(200), "The map is in another datum:");
    error += " ";
    error += nombre;
    return false;
  }
  Marca_Fuente_Vectorial = static_cast<uint8_t>(Vectorial->Flag & 1);
  // The calibration must stay on the left of the "or": it has to run for plug-in files too,
  // although for them a failure is accepted, as their data has not been opened here.
  if (Calibra_Desde_Vectorial() || de_plugin) {
    Ruta = ruta;
    Nombre_Vectorial = ruta;
    return true;
  }
  error = "Error 1 opening the MPV file";
  return false;
}

// Tries the .prj with the name of the map, then "default.prj" in the same folder. A first file
// that exists but cannot be read also leads to the second, and the caller gets one general message
// instead of the detail in e.
bool TMapa::Lee_Proyeccion_PRJ(const DString& ruta, DString& error) {
  DString prj = ruta;
  Cambia_Extension(prj, "prj");
  int datum = 0;
  DString e;
  if (Existe_Fichero(prj) && Lee_Proyeccion_PRJ_Fichero(Proyeccion, prj, e, datum)) return true;
  DString defecto;
  Une_Directorio(defecto, Directorio_De(ruta), DString("default.prj"));
  if (Existe_Fichero(defecto) && Lee_Proyeccion_PRJ_Fichero(Proyeccion, defecto, e, datum)) return true;
  error = Texto_O(Idioma_Mapas.Texto(76), "Error reading the projection file");
  return false;
}

// ---------------------------------------------------------------- calibration from extents

bool TMapa::Calibra_Desde_Rectangulo(const TRectCoord& r, double w, double h, const TProyeccion* p) {
  // Makes a calibration of two points out of an extent. The corners are projected to the plane,
  // and the picture size is the largest one inside w x h that keeps the same scale on both axes.
  Ejes_Independientes = 1;
  Datum_Mapa = Lista_Datums.Resuelve(-1);
  TPuntoUnion& p0 = Puntos.Punto(0);
  TPuntoUnion& p1 = Puntos.Punto(1);
  p0.Coordenada = r.esquina1;
  p1.Coordenada = r.esquina2;
  p0.Valido = p1.Valido = 1;
  bool polar = false;
  // One corner with a UTM y beyond 8,000,000 in size is enough to count the whole extent as polar.
  // Then a given projection of type 2 is not used and type 1 is created in its place.
  for (const TCoordenada* c : {&r.esquina1, &r.esquina2}) {
    TPuntoUTM u;
    c->A_UTM(u, Datum_Mapa);
    if (std::fabs(u.y) > 8000000) polar = true;
  }
  if (p && !(polar && p->Retorna_Tipo() == 2))
    Proyeccion = *p;
  else
    Proyeccion.Crea_Proyeccion(polar ? 1 : 2);
  p0.Pixel = p1.Pixel = vector2D(0, 0);
  DString error;
  if (!Proyecta_Calibracion(error)) return false;
  double dx = static_cast<float>(p1.Plano.x - p0.Plano.x);
  double dy = static_cast<float>(p1.Plano.y - p0.Plano.y);
  // An extent with no width or height, such as a single point, would otherwise divide by zero
  // below.
  if (std::fabs(dx) < 1e-4) dx = 1e-4;
  if (std::fabs(dy) < 1e-4) dy = 1e-4;
  const double sx = w / std::fabs(dx);
  const double sy = h / std::fabs(dy);
  // The axis with the smaller scale fills its side and the other is cut. For 2000 x 1000 plane
  // units in a 1000 x 1000 box, sx is 0.5 and sy is 1, so the picture is 1000 x 500 at 2 units per
  // pixel, with esquina1 at pixel (0, 500) and esquina2 at (1000, 0).
  if (sx >= sy) {
    // The larger scale is the divisor of the next line, so this test also stops a division by zero
    // when w and h are zero.
    if (sx < 1e-8) return false;
    p1.Pixel.x = w * sy / sx;
    p0.Pixel.y = h;
    Ancho = static_cast<int32_t>(p1.Pixel.x);
    Alto = static_cast<int32_t>(h);
  } else {
    if (sy < 1e-8) return false;
    p0.Pixel.y = h * sx / sy;
    p1.Pixel.x = w;
    Ancho = static_cast<int32_t>(w);
    Alto = static_cast<int32_t>(p0.Pixel.y);
  }
  // With no layers the map is taken for an empty one and loses its path. Callers with real content
  // have to undo this, as Calibra_Desde_Vectorial does with Ruta and Mapa_Vacio.
  if (!Capas) {
    Mapa_Vacio = 1;
    Ruta = Texto_Mapa_Vacio();
    Nombre_Imagen.Vacia();
  }
  return Calcula_Transformacion();
}

bool TMapa::Calibra_Desde_Vectorial() {
  if (!Vectorial) return false;
  TRectCoord r;
  Vectorial->Anyade_a_Rectangulo(r, 0);
  if (!r.valido) return false;
  // Gives a single point, or a line along one axis, an area that can be scaled.
  if (r.Retorna_Ancho_Metros() < 50 || r.Retorna_Alto_Metros() < 50) r.Infla_Metros(50);
  const double m = Vectorial->Retorna_Tamanyo_Pixel();
  double w = 1000, h = 1000;
  // A map 20000 m x 10000 m with pixels of 10 m asks for 2000 x 1000. Without a usable pixel size
  // the box stays at 1000 x 1000.
  if (m > 1e-6) {
    w = r.Retorna_Ancho_Metros() / m;
    h = r.Retorna_Alto_Metros() / m;
  }
  // The view projection, when there is one, takes the place of the vector map's own.
  const TProyeccion* p = Proyeccion_Vista ? Proyeccion_Vista : Vectorial->Retorna_Proyeccion();
  const DString ruta = Ruta;
  const bool bien = Calibra_Desde_Rectangulo(r, w, h, p);
  Ruta = ruta;
  Mapa_Vacio = 0;
  return bien;
}

// ---------------------------------------------------------------- opening the data

int TMapa::Abre_Datos(int flags, DString& error, bool& falta_fichero, int flag_trabajo, TMonitorProc* monitor,
                      int opcion_imagen) {
  Fecha_Datos.Ahora();
  // All layers are tried, even after one fails, and their extents are joined. The hyper map is
  // then calibrated over the whole, in a box of 10000 x 10000, with the projection of the first
  // layer.
  if (Es_Hipermapa()) {
    bool todas = true;
    TRectCoord rect;
    for (int i = 0; i < Capas->Mapas.Numero(); ++i) {
      TMapa* capa = Capas->Mapas.Puntero(i);
      if (!capa) continue;
      capa->Observador = Observador;
      if (!capa->Abre_Datos(flags, error, falta_fichero, flag_trabajo, monitor, 0)) todas = false;
      capa->Anyade_a_Rectangulo(rect, 0);
    }
    if (!todas) {
      // A file missing in a layer is not reported as the missing file of this map.
      falta_fichero = false;
      return 0;
    }
    TMapa* primera = Capas->Mapas.Puntero(0);
    const bool bien = Calibra_Desde_Rectangulo(rect, 10000, 10000, primera ? &primera->Proyeccion : nullptr);
    Mapa_Vacio = 0;
    return bien ? 1 : 0;
  }
  if (!Nombre_Imagen.Es_Vacia() && !Abre_Imagen(error, falta_fichero, flag_trabajo, monitor, opcion_imagen))
    return 0;
  if (!Nombre_Vectorial.Es_Vacia()) {
    // Bit 2 of flags asks for a message when the vector map has no elements. It is ignored for
    // names ending in "sdf" and for an MPV map that already has an outline.
    const bool informa = (flags & 2) && !Termina_En(Nombre_Vectorial, "sdf") &&
                         (!Extension_Es(Ruta, "MPV") || Poligono_Coords.Num_Puntos() == 0);
    if (!Abre_Vectorial(error, informa, flag_trabajo, monitor)) return 0;
  }
  // Set only after the picture and the vector map, where named, have opened. A hyper map returns
  // earlier and does not get this mark here.
  if (flags & 4) Datos_Abiertos = 1;
  return 1;
}

DString TMapa::Ruta_Imagen() const {
  if (Empieza_Por(Nombre_Imagen, "ecwp://") || Empieza_Por(Nombre_Imagen, "http://") ||
      Extension_Es(Nombre_Imagen, "top50") || Empieza_Por(Nombre_Imagen, "lgfile:"))
    return Nombre_Imagen;
  DString nombre = Nombre_Imagen;
  if (!Es_Absoluto(nombre)) Haz_Absoluto(nombre, Ruta);
  // A map moved together with its picture still opens: if "d:\old\a.gif" is gone and the map is
  // "e:\maps\a.imp", the result is "e:\maps\a.gif". The result may not exist either; Abre_Imagen
  // tests that.
  if (!Existe_Fichero(nombre) && !Ruta.Es_Vacia())
    Une_Directorio(nombre, Directorio_De(Ruta), ::Nombre_Fichero(Nombre_Imagen));
  return nombre;
}

bool TMapa::Abre_Imagen(DString& error, bool& falta_fichero, int flag_trabajo, TMonitorProc* monitor,
                        int opcion_imagen) {
  falta_fichero = false;
  const DString nombre = Ruta_Imagen();
  // The old picture goes before the new one is checked, so a failed opening leaves the map without
  // a picture.
  Libera_Imagenes();
  error.Vacia();
  // The last case accepts a path that goes on inside a file: for "tiles.dat\a.bmp", the part taken
  // as the folder exists but is not a directory.
  const bool presente = Existe_Fichero(nombre) || Es_Imagen_Remota(nombre) ||
                        (Existe_Fichero(Directorio_De(nombre)) && !Es_Directorio(Directorio_De(nombre)));
  if (!presente) {
    falta_fichero = true;
    Formatea_Seguro(error, Idioma_GPS.Texto(50).Cadena(), "Error opening file %s", Nombre_Imagen.Cadena());
    return false;
  }
  if (!Es_Imagen_Legible(nombre)) {
    error = Texto_O(Idioma_Mapas.Texto(138), "Picture format not supported");
    return false;
  }
  auto* imagen = new TDibIGformat;
  if (monitor) {
    monitor->Pon_Texto(nombre);
    // With a monitor the picture is read directly in this call, and the map already points to it
    // during the read. On failure both pointers are cleared before the object is deleted.
    Imagen = Imagen_Rotada = imagen;
    Angulo_Rotada = 0;
    if (!imagen->Lee_Fichero(nombre, error, 1, opcion_imagen)) {
      Imagen = Imagen_Rotada = nullptr;
      delete imagen;
      return false;
    }
    return true;
  }
  TTareaImagen tarea{this, imagen, nombre, opcion_imagen};
  DString error_tarea;
  DString texto;
  Formatea_Seguro(texto, Idioma_GPS.Texto(82).Cadena(), "Opening %s", ::Nombre_Fichero(nombre).Cadena());
  const bool bien = Ejecuta_Proceso_Lento(&TMapa::Tarea_Lee_Imagen, &tarea, error_tarea, texto, Idioma_GPS.Texto(1),
                                          flag_trabajo);
  if (!bien || !Imagen) {
    if (Imagen != imagen) delete imagen;
    Imagen = Imagen_Rotada = nullptr;
    if (Extension_Es(nombre, "jpg")) {
      error = Texto_O(Idioma_Mapas.Texto(138), "Picture format not supported");
    } else {
      Formatea_Seguro(error, Idioma_Mapas.Texto(26).Cadena(), "Error reading picture %s", Ruta_Para_Usuario(nombre).Cadena());
      error += " ";
      error += error_tarea;
    }
    return false;
  }
  return true;
}

// The map gets the picture only after a complete read. On failure the map is left as it was and
// Abre_Imagen deletes the object.
bool TMapa::Tarea_Lee_Imagen(void* contexto, DString& error, TMonitorProc& /*monitor*/) {
  auto* t = static_cast<TTareaImagen*>(contexto);
  if (!t->imagen->Lee_Fichero(t->nombre, error, 1, t->opcion)) return false;
  t->mapa->Imagen = t->mapa->Imagen_Rotada = t->imagen;
  t->mapa->Angulo_Rotada = 0;
  return true;
}

bool TMapa::Abre_Vectorial(DString& error, bool informa, int flag_trabajo, TMonitorProc* monitor) {
  const int trabajo = Lista_Datums.Resuelve(-1);
  if (Lista_Datums.Resuelve(Datum_Mapa) != trabajo) {
    error = Texto_O(Idioma_Mapas.Texto(200), "The map is in another datum:");
    // The index is checked because a datum outside the list has no name to show.
    if (Datum_Mapa >= 0 && Datum_Mapa < Lista_Datums.Numero()) {
      DString nombre;
      Lista_Datums.Retorna_Nombre_Datum(nombre, Datum_Mapa);
      error += " ";
      error += nombre;
    }
    return false;
  }
  if (!Crea_Vectorial() && !Vectorial) {
    error = "Format not supported: ";
    error += ::Nombre_Fichero(Nombre_Vectorial);
    return false;
  }
  TTareaVectorial tarea{this, informa};
  // Both routes run the same task; a caller with its own monitor runs it directly instead of
  // through the slow process.
  if (monitor) return Tarea_Abre_Vectorial(&tarea, error, *monitor);
  DString texto;
  Formatea_Seguro(texto, Idioma_GPS.Texto(82).Cadena(), "Opening %s", ::Nombre_Fichero(Nombre_Vectorial).Cadena());
  return Ejecuta_Proceso_Lento(&TMapa::Tarea_Abre_Vectorial, &tarea, error, texto, Idioma_GPS.Texto(1),
                               flag_trabajo);
}

bool TMapa::Tarea_Abre_Vectorial(void* contexto, DString& error, TMonitorProc& /*monitor*/) {
  auto* t = static_cast<TTareaVectorial*>(contexto);
  TMapa& m = *t->mapa;
  TInterfazVectorial& v = *m.Vectorial;
  DString nombre = m.Nombre_Vectorial;
  // Only the file name is kept when the path is relative or no longer exists: "data\roads.mpvf" is
  // looked for as "roads.mpvf" in the folder of the map.
  if (!(Es_Absoluto(nombre) && Existe_Fichero(nombre)))
    Une_Directorio(nombre, Directorio_De(m.Ruta), ::Nombre_Fichero(m.Nombre_Vectorial));
  // The layer style file: the map's own, else "default.llay" beside it,
  // else the program's.
  DString estilo = m.Ruta;
  Cambia_Extension(estilo, "llay");
  bool propio = Existe_Fichero(estilo);
  if (!propio) {
    Une_Directorio(estilo, Directorio_De(m.Ruta), DString("default.llay"));
    if (!Existe_Fichero(estilo)) {
      estilo = "default.llay";
      En_Directorio_Programa(estilo);
    }
  }
  const bool hay_estilo = Existe_Fichero(estilo);
  // The style is normally read before the data is opened. For a shp whose interface asks for it,
  // the reading waits until the file is open.
  const bool diferido = hay_estilo && v.Lee_Capas_Tras_Abrir() && Termina_En(nombre, "shp");
  // A style that cannot be opened is passed over without an error. Ruta_Estilo is set only for the
  // map's own style, so a shared default is not recorded as belonging to this map.
  auto lee_estilo = [&]() {
    TFicheroJVQ f;
    if (!f.Abre(estilo, FJVQ_LECTURA | FJVQ_TEXTO)) return;
    v.Lee_Bloque_Capas(f, estilo);
    if (propio) v.Ruta_Estilo = estilo;
  };
  if (hay_estilo && !diferido) lee_estilo();
  if (!v.Abre_Con_Proyeccion(nombre, error, &m.Proyeccion, m.Datum_Mapa)) return false;
  // The calibration is tried whether or not informa is set; informa only decides if its failure
  // stops the opening.
  if (v.Calibra_Por_Extension && !m.Calibra_Desde_Vectorial() && t->informa) {
    error = "Error, the vector map has no elements";
    return false;
  }
  if (diferido) lee_estilo();
  m.Nombre_Vectorial = v.Ruta;
  return true;
}
