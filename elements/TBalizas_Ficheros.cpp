// Waypoint files by extension: the own text format (wpt written; wpt, mrk,
// mmk read), OziExplorer waypoint files 1.0 and 1.1, Geocaching LOC, GPX and
// the formats of plug-ins (read).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "base/utiles/TMonitorProc.h"
#include "base/utiles/TTemps.h"
#include "elements/Balizas_PlugIn.h"
#include "elements/Fichero_Sin_Datos.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/TBaliza.h"
#include "elements/TBaliza_Registros.h"
#include "elements/TBalizas.h"
#include "elements/TFitxCont.h"
#include "geodesy/TListaDatums.h"

namespace {

// Message 50 goes with the English text about opening; any other number goes with the one about
// creating. Both texts take the path as their single argument.
void Error_Abrir(DString& error, int n, const DString& ruta) {
  Formatea_Seguro(error, Idioma_GPS.Texto(n).Cadena(), n == 50 ? "Cannot open file %s" : "Cannot create file %s",
                  Ruta_Para_Usuario(ruta).Cadena());
}

// Atomic, so the reader can be replaced while another thread asks for it. The object is not owned
// here and must outlive its use.
std::atomic<const TLectorBalizasPlugIn*> Lector_PlugIn{nullptr};

}  // namespace

// Returns the previous reader, which lets the caller put it back later; null removes the present
// one.
const TLectorBalizasPlugIn* Pon_Lector_Balizas_PlugIn(const TLectorBalizasPlugIn* lector) {
  return Lector_PlugIn.exchange(lector);
}
const TLectorBalizasPlugIn* Lector_Balizas_PlugIn() { return Lector_PlugIn.load(); }

// Several readers add waypoints without marking, which skips the rectangle, so it is built here
// once at the end. It is emptied first because Anyade_a_Rectangulo only extends it. After a failed
// read it is left alone.
int TBalizas::Lee(const DString& ruta, DString& error, TMonitorProc* monitor) {
  const int r = Lee_Opciones(ruta, error, monitor, 0, nullptr);
  if (r) {
    Rectangulo.Vacia();
    Anyade_a_Rectangulo(Rectangulo);
  }
  return r;
}

// Chooses the reader by extension alone. Only the own format receives solo_cabecera; the other
// readers take in the whole file.
int TBalizas::Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int solo_cabecera,
                           const char*) {
  // Reset first, because the same object may have read an OziExplorer file before; Lee_OziExplorer
  // sets it again when needed.
  Origen_Ozi = 0;
  const TLectorBalizasPlugIn* plugin = Lector_Balizas_PlugIn();
  const bool propio = Extension_Es(ruta, "wpt") || Extension_Es(ruta, "mrk") || Extension_Es(ruta, "mmk");
  const bool gpx = Extension_Es(ruta, "gpx") || Extension_Es(ruta, "kmz");
  const bool loc = Extension_Es(ruta, "loc");
  // The built-in extensions come first, so a plug-in is asked only about a path that none of them
  // claims.
  const bool por_plugin = !propio && !gpx && !loc && plugin && plugin->Existe(ruta);
  if ((propio || gpx || loc || por_plugin) && Fichero_Sin_Datos(ruta, error)) return 0;
  if (propio) return Lee_WPT(ruta, error, monitor, solo_cabecera);
  if (gpx) return Lee_GPX(ruta, error);
  if (loc) return Lee_LOC(ruta, error);
  if (por_plugin) return Lee_PlugIn(ruta, error, monitor);
  error = "Unknown file format: ";
  error += ruta;
  return 0;
}

int TBalizas::Lee_PlugIn(const DString& ruta, DString& error, TMonitorProc* monitor) {
  // Loaded again rather than passed in, so it may differ from the one Lee_Opciones saw; hence the
  // second null test.
  const TLectorBalizasPlugIn* plugin = Lector_Balizas_PlugIn();
  if (!plugin) {
    error = "Unknown file format: ";
    error += ruta;
    return 0;
  }
  DString texto;
  if (!plugin->Lee(*this, ruta, texto, error)) return 0;
  // An empty text means that the plug-in has put the points straight into this list. Otherwise the
  // text is in the program's own format and is read from memory like a file.
  if (texto.Es_Vacia()) return 1;
  TFicheroJVQdatos memoria(FJVQ_LECTURA | FJVQ_TEXTO, texto.Cadena(), texto.Longitud());
  if (!Lee_Texto(memoria, error, monitor, 0)) return 0;
  // Must follow Lee_Texto, whose Borra_Modificado clears this same flag.
  Flags |= FLAG_ELEM_NUEVO;
  Ruta = ruta;
  return 1;
}

int TBalizas::Lee_WPT(const DString& ruta, DString& error, TMonitorProc* monitor, int solo_cabecera) {
  Ruta = ruta;
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    Error_Abrir(error, 50, ruta);
    return 0;
  }
  return Lee_Texto(fichero, error, monitor, solo_cabecera);
}

// Reads the own format line by line, the first character giving the kind of record. The first line
// is read before the loop because it may show an OziExplorer file, which goes to its own reader.
// Lines that describe a waypoint follow it, so they apply to the last one added.
int TBalizas::Lee_Texto(TFicheroJVQ& fichero, DString& error, TMonitorProc* monitor, int solo_cabecera) {
  DString linea;
  fichero.get_linea_texto(linea);
  if (std::strncmp(linea.Cadena(), "OziExplorer", 11) == 0) {
    const int r = Lee_OziExplorer(linea, fichero, error);
    fichero.Cierra();
    Borra_Modificado();
    return r;
  }
  Origen_Ozi = 0;
  Balizas.Vacia();
  // These are the values in force until a header line changes them; each later waypoint line is
  // read with the current ones.
  int sistema = 0, datum = -1;
  // Collects 'w' and 't' lines found before the first waypoint. In the sequence w, W A, w, W B,
  // the first w goes here and is copied into both A and B, while the second changes only A.
  // Waypoints from 'm' lines do not take these defaults.
  TBaliza defectos;
  bool con_defectos = false, fallo = false;
  TRegistrosBaliza::Inicia_Monitor(monitor, fichero);
  for (; !linea.Es_Vacia(); fichero.get_linea_texto(linea)) {
    const char tipo = linea.Cadena()[0];
    // The result is 0 for a line that is not a header, 2 to stop with success, and another value
    // for a header already handled. The rectangle is passed only when just the header is wanted.
    const int cabecera = TRegistrosBaliza::Lee_Linea_Cabecera(linea, datum, sistema, solo_cabecera ? &Rectangulo : nullptr);
    if (cabecera == 2) return 1;
    if (cabecera) {
      // a header line, taken
    } else if (tipo == 'W' || tipo == 'm') {
      auto* b = new TBaliza(this);
      if (tipo == 'W' && con_defectos) b->Copia_Atributos(defectos);
      const DString l = TRegistrosBaliza::Corta_Linea(linea);
      const int ok = tipo == 'W' ? TRegistrosBaliza::Lee_Linea_W(*b, l, datum, error, sistema)
                                 : TRegistrosBaliza::Lee_Linea_M(*b, l, datum, error, sistema);
      if (ok) {
        Anyade(b, -1, 0);
      } else {
        delete b;
        // A bad record is dropped and the reading goes on. The function then returns 0 at the end,
        // but the good waypoints stay in the list and error holds what the record reader left
        // there.
        fallo = true;
      }
    } else if (tipo == 'w' || tipo == 't') {
      if (Numero() > 0) {
        TRegistrosBaliza::Lee_Linea_Extra(*Balizas.Puntero(Numero() - 1), linea);
      } else {
        TRegistrosBaliza::Lee_Linea_Extra(defectos, linea);
        con_defectos = true;
      }
    } else if (tipo == 'a') {
      // Before any waypoint has been read, a linked-file line belongs to the file as a whole.
      if (Numero() > 0)
        TRegistrosBaliza::Lee_Linea_Fichero(*Balizas.Puntero(Numero() - 1), linea);
      else
        Anyade_Fitx_Linea(linea);
    }
    // The monitor can stop the reading after any line; the waypoints read so far remain in the
    // list.
    if (!TRegistrosBaliza::Sigue_Monitor(monitor, fichero)) return 0;
  }
  fichero.Cierra();
  // What was just read equals what is on disk, so neither the file nor its waypoints count as
  // changed.
  Borra_Modificado();
  return fallo ? 0 : 1;
}

int TBalizas::Anyade_Fitx_Linea(const DString& linea) {
  const bool nueva = !Ficheros_Fichero;
  if (nueva) Ficheros_Fichero = std::make_unique<TListaFitxCont>(this);
  const int r = Ficheros_Fichero->Lee_Linea_Nativa(linea);
  // A list created only for this line is removed when the line can't be read, so Lista_Fitx stays
  // null for a file without linked files. A list that already existed is kept.
  if (!r && nueva) Ficheros_Fichero.reset();
  return r;
}

// Expects the version line, the datum name, two lines that are skipped, and then one waypoint per
// line. The datum must be known before the first waypoint, since every position is read with it.
int TBalizas::Lee_OziExplorer(const DString& primera, TFicheroJVQ& fichero, DString& error) {
  Origen_Ozi = 1;
  const DString cabecera = TRegistrosBaliza::Corta_Linea(primera);
  DString limpia = cabecera;
  limpia.Quita_Blancos();
  if (limpia.Compara("OziExplorer Waypoint File Version 1.1") != 0 &&
      limpia.Compara("OziExplorer Waypoint File Version 1.0") != 0) {
    error = "Unknown OziExplorer waypoint format";
    return 0;
  }
  DString linea;
  // The rest of the header line may still be pending after the line reader.
  fichero.Lee_Linea(linea);
  // A blank first read is taken for the leftover end of the header line, and the datum is then on
  // the next one.
  if (TRegistrosBaliza::Corta_Linea(linea).Es_Vacia()) fichero.Lee_Linea(linea);
  DString nombre = TRegistrosBaliza::Corta_Linea(linea);
  nombre.Quita_Blancos();
  const int datum = Lista_Datums.Busca_Datum(nombre);
  // An unknown datum stops the reading, as no position could be placed without it.
  if (datum < 0) {
    error = Idioma_GPS.Texto(56);
    error += nombre;
    return 0;
  }
  fichero.Lee_Linea(linea);
  fichero.Lee_Linea(linea);
  for (;;) {
    linea.Vacia();
    fichero.Lee_Linea(linea);
    if (linea.Es_Vacia()) {
      // An empty physical line, or the end of the file.
      int c = fichero.get_caracter();
      if (c <= 0) break;
      fichero.Devuelve_Caracter(static_cast<char>(c));
      continue;
    }
    auto* b = new TBaliza(this);
    // The format's texts are in the Western code page.
    if (!TRegistrosBaliza::Lee_Linea_Ozi(*b, TRegistrosBaliza::Corta_Linea(Texto_De_Pagina(linea, 1252)), datum,
                                         error)) {
      delete b;
      // Unlike in the own format, one bad line ends the reading here. The waypoints already added
      // stay in the list.
      return 0;
    }
    Anyade(b, -1, 0);
  }
  return 1;
}

// No callbacks are set, so the whole document is first built under raiz and then walked. Each
// waypoint is built apart and joins the list only if it has both coordinates.
int TBalizas::Lee_LOC(const DString& ruta, DString& error) {
  TItemXML raiz;
  TLectorXML lector;
  TParamLecturaXML opciones;
  if (!lector.Lee_Fichero(opciones, ruta, raiz, error)) return 0;
  for (int i = 0; i < raiz.Num_Hijos(); ++i) {
    if (!raiz.Existe_Hijo(i) || raiz.Hijo(i).nombre.Compara("waypoint") != 0) continue;
    TItemXML& w = raiz.Hijo(i);
    auto* b = new TBaliza(this);
    bool lat = false, lon = false;
    for (int j = 0; j < w.Num_Hijos(); ++j) {
      if (!w.Existe_Hijo(j)) continue;
      TItemXML& h = w.Hijo(j);
      if (h.nombre.Compara("name") == 0) {
        DString id;
        for (int k = 0; k < h.Num_Hijos(); ++k)
          if (h.Existe_Hijo(k) && h.Hijo(k).nombre.Compara("id") == 0) id = h.Hijo(k).valor;
        // When an id is present it becomes the name and the element's text becomes the comment;
        // without one the text itself is the name. An id of GC1 with the text Old bridge gives
        // name GC1 and comment Old bridge.
        if (id.Es_Vacia()) {
          b->Nombre_Baliza = h.valor;
        } else {
          b->Nombre_Baliza = id;
          b->Comentario = h.valor;
        }
      } else if (h.nombre.Compara("coord") == 0) {
        for (int k = 0; k < h.Num_Hijos(); ++k) {
          if (!h.Existe_Hijo(k)) continue;
          TItemXML& c = h.Hijo(k);
          if (c.nombre.Compara("lat") == 0) {
            // Latitude goes into y and longitude into x.
            b->Posicion_Baliza.y = c.valor.A_Real();
            lat = true;
          } else if (c.nombre.Compara("lon") == 0) {
            b->Posicion_Baliza.x = c.valor.A_Real();
            lon = true;
          }
        }
      } else if (h.nombre.Compara("link") == 0) {
        b->Enlace = h.valor;
      }
    }
    if (lat && lon) {
      // Converted while still outside the list, so the list only receives positions in their final
      // datum.
      b->Cambia_Datum(0, -1);
      Anyade(b, -1, 0);
    } else {
      delete b;
    }
  }
  Ruta = ruta;
  return 1;
}

namespace {

// Shared by the reader's callbacks during one reading. The field encontrados belongs to the
// waypoint being read, so each start sets it back to 0.
struct TContextoBalizasGPX {
  TBalizas* fichero;
  int encontrados = 0;
};

intptr_t Inicio_Wpt(void* contexto, intptr_t, const char* nombre) {
  auto* c = static_cast<TContextoBalizasGPX*>(contexto);
  // Zero tells that no object was made for this element. For a wpt the waypoint's address is
  // returned, and the other two callbacks receive it as objeto.
  if (std::strcmp(nombre, "wpt") != 0) return 0;
  auto* b = new TBaliza(c->fichero);
  TRegistrosBaliza::Comienza_Item_GPX(*b);
  // The list owns the waypoint from the start, so a reading that fails halfway leaves nothing to
  // free. Its coordinates have not been read yet at this marking; the next append picks them up
  // for the rectangle.
  c->fichero->Anyade(b, -1, 1);
  c->encontrados = 0;
  return reinterpret_cast<intptr_t>(b);
}

void Hijo_Wpt(void* contexto, intptr_t objeto, TItemXML& item) {
  auto* c = static_cast<TContextoBalizasGPX*>(contexto);
  // The reader function needs this variable, but its value is not used here afterwards.
  int descender = 0;
  TRegistrosBaliza::Lee_Item_GPX(*reinterpret_cast<TBaliza*>(objeto), item, c->encontrados, descender);
}

// The conversion waits for the end of the element, because it needs latitude and longitude
// together.
void Fin_Wpt(void*, intptr_t objeto) { reinterpret_cast<TBaliza*>(objeto)->Cambia_Datum(0, -1); }

}  // namespace

// The callbacks turn each wpt into a waypoint as the document is read. The context is a local
// object, which is enough because the callbacks run only inside Lee_Fichero.
int TBalizas::Lee_GPX(const DString& ruta, DString& error) {
  TContextoBalizasGPX contexto{this};
  TParamLecturaXML opciones;
  opciones.contexto = &contexto;
  opciones.Comienzo = Inicio_Wpt;
  opciones.Hijo = Hijo_Wpt;
  opciones.Fin = Fin_Wpt;
  TItemXML raiz;
  TLectorXML lector;
  if (!lector.Lee_Fichero(opciones, ruta, raiz, error)) return 0;
  // Replaces the default path that marking the first waypoint may have given.
  Ruta = ruta;
  // Escribe_Texto looks at this when the waypoints are later saved in the own format and then asks
  // for the short form of each record.
  Registros_Cortos = 1;
  Asigna_Simbolo_BMP(ruta);
  return 1;
}

// A picture beside the file with the same name becomes the symbol of all its waypoints, replacing
// those that were read: trip.gpx with trip.bmp next to it gives each the symbol trip. Without such
// a picture nothing changes.
void TBalizas::Asigna_Simbolo_BMP(const DString& ruta) {
  DString bmp = ruta;
  Cambia_Extension(bmp, "bmp");
  if (!Existe_Fichero(bmp)) return;
  DString nombre;
  Nombre_Sin_Extension(bmp, nombre);
  for (int i = 0; i < Numero(); ++i)
    if (TBaliza* b = Balizas.Puntero(i)) b->Nombre_Simbolo = nombre;
}

int TBalizas::Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor) {
  // A text already in error counts as a failure, so callers must pass it empty.
  if (!error.Es_Vacia()) return 0;
  if (Extension_Es(ruta, "gpx")) {
    // The path changes only once the file is written.
    const DString anterior = Ruta;
    // Guarda_GPX takes its target from Ruta, which is why the path is set beforehand and put back
    // on failure.
    Ruta = ruta;
    const int r = Guarda_GPX(error);
    if (!r) Ruta = anterior;
    return r;
  }
  if (Extension_Es(ruta, "wpt")) {
    // The file read in the other program's format is not written over in
    // ours; another name takes our format.
    if (Origen_Ozi && Nombres_Iguales(ruta.Cadena(), Ruta.Cadena())) {
      error =
          "LurmaGPS cannot save waypoints in the OZI original format. To save in LurmaGPS format, select 'Save "
          "Waypoints As'";
      return 0;
    }
    if (!Guarda_WPT(ruta, error, monitor)) return 0;
    // The file on disk is now in our format, so the next save under the same name is allowed.
    Origen_Ozi = 0;
    return 1;
  }
  error = "Unknown file format: ";
  error += ruta;
  return 0;
}

int TBalizas::Guarda_WPT(const DString& ruta, DString& error, TMonitorProc* monitor) {
  TFicheroJVQ fichero;
  // The message names the path that could not be written.
  if (!fichero.Abre(ruta, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO)) {
    error = Texto_Fallo_Guardado(ruta, fichero);
    return 0;
  }
  if (!Escribe_Texto(fichero, monitor)) {
    // Cancelled: the old file stays as it was.
    fichero.Abandona();
    return 0;
  }
  // Closed before the error test, because buffered data may fail to reach the disk only at this
  // point.
  fichero.Cierra();
  if (fichero.Hay_Error()) {
    error = Texto_Fallo_Guardado(ruta, fichero);
    return 0;
  }
  // Path and flags change only after a complete write, so after a failure the file still counts as
  // modified and keeps its old name.
  Ruta = ruta;
  Borra_Modificado();
  return 1;
}

// Writes the datum, the coordinate system, the rectangle and then the waypoints. The reader needs
// the first two before any position, so they must stay ahead.
int TBalizas::Escribe_Texto(TFicheroJVQ& fichero, TMonitorProc* monitor) {
  fichero.Pon_Separador(0);
  Lista_Datums.Guarda_Linea_Datum(fichero);
  const int sistema = Config_Global ? static_cast<int>(Config_Global->Coordenadas_Sistema_Guardar.Valor()) : 1;
  DString linea;
  // System 0 needs no line, because Lee_Texto starts with 0 when it finds none. Without settings,
  // system 1 is written.
  if (sistema != 0) {
    linea.Formatea("U  %d\r\n", sistema);
    fichero << linea;
  }
  TRectCoord rect;
  // Computed afresh into a local rectangle, so the line matches the waypoints even if Rectangulo
  // is out of date. With nothing to cover, four zeros are written.
  Anyade_a_Rectangulo(rect);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (rect.valido) rect.Retorna_Esquinas(x1, y1, x2, y2);
  linea.Formatea("z  %f,%f,%f,%f\r\n", x1, y1, x2, y2);
  fichero << linea;
  if (monitor) monitor->Inicia(Numero());
  for (int i = 0; i < Numero(); ++i) {
    const TBaliza* b = Balizas.Puntero(i);
    if (!b) continue;
    TRegistrosBaliza::Guarda_Registro(*b, fichero, sistema, -1, !Registros_Cortos);
    if (monitor) {
      // Checked after each record, so a long save can be stopped midway; Guarda_WPT then abandons
      // the output.
      if (monitor->Cancelado()) return 0;
      monitor->Avanza(1);
    }
  }
  fichero << "\r\n\r\n";
  return 1;
}

namespace {

// The wpt elements of a waypoint file, written as they go, so that a large
// file is never held whole as items.
void Escribe_Balizas_GPX(void*, intptr_t handle, TLectorXML& escritor, int profundidad) {
  // The handle is the address that Guarda_GPX stored in the root item, so the file must stay alive
  // and unchanged until the writing ends.
  const auto* f = reinterpret_cast<const TBalizas*>(handle);
  for (int i = 0; i < f->Numero(); ++i)
    if (const TBaliza* b = f->Balizas.Puntero(i)) TRegistrosBaliza::Escribe_Texto_GPX(*b, escritor, profundidad, "wpt");
}

}  // namespace

// Only the root and its header are built as items; the waypoints are produced by the callback
// during the writing.
int TBalizas::Guarda_GPX(DString& error) {
  TItemXML raiz("gpx");
  Cabecera_Documento_GPX(raiz, *this);
  // The metadata child makes the root an element with content, so an empty
  // file needs no wpt.
  raiz.handle = reinterpret_cast<intptr_t>(this);
  TLectorXML lector;
  TParamLecturaXML opciones;
  opciones.Escribe_Hijos = Escribe_Balizas_GPX;
  return lector.Guarda_Fichero(opciones, Ruta, raiz, error) ? 1 : 0;
}

// ---------------------------------------------------------------- list pieces

int TBalizasBase::Escribe_GPX(TItemXML& item, const char* nombre, DString& error) {
  // Elements written before a failure remain in item, so the caller should discard it when the
  // result is 0.
  for (int i = 0; i < Numero(); ++i) {
    const TBaliza* b = Balizas.Puntero(i);
    if (b && !TRegistrosBaliza::Escribe_GPX(*b, item, nombre, error)) return 0;
  }
  return 1;
}

int TBalizasBase::Lee_Hijos_XML(TItemXML& item, const char* nombre) {
  Registros_Cortos = 1;
  const bool placemark = std::strcmp(nombre, "Placemark") == 0;
  for (int i = 0; i < item.Num_Hijos(); ++i) {
    if (!item.Existe_Hijo(i)) continue;
    TItemXML& h = item.Hijo(i);
    // For Placemark children, a sibling called name supplies the path of this list.
    if (placemark && h.nombre.Compara("name") == 0) Ruta = h.valor;
    if (h.nombre.Compara(nombre) != 0) continue;
    auto* b = new TBaliza(this);
    TRegistrosBaliza::Comienza_Item_GPX(*b);
    int encontrados = 0;
    // Starts at 1, the value given to Registros_Cortos above, and is shared by all the children of
    // one waypoint.
    int descender = Registros_Cortos;
    for (int j = 0; j < h.Num_Hijos(); ++j)
      if (h.Existe_Hijo(j)) TRegistrosBaliza::Lee_Item_GPX(*b, h.Hijo(j), encontrados, descender);
    // Both bits must be set: a waypoint with a latitude but no longitude is deleted, and the
    // others are still read.
    if ((encontrados & (GPX_LATITUD | GPX_LONGITUD)) == (GPX_LATITUD | GPX_LONGITUD)) {
      b->Cambia_Datum(0, -1);
      Anyade(b, -1, 0);
    } else {
      delete b;
    }
  }
  // The waypoints went in unmarked, so the rectangle is rebuilt here from an empty one.
  Rectangulo.Vacia();
  Anyade_a_Rectangulo(Rectangulo);
  return 1;
}
