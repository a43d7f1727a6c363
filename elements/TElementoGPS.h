// TElementoGPS: the base of every document object (waypoints and their
// files, tracks, routes, polylines, polars, maps, reliefs, layers, moving
// objects, the document lists, linked files, plug-in records). One protocol
// of 83 virtual operations, numbered from 0 in declaration order (the slot
// number is in the comment of each); the base answers every one neutrally
// (0, 1, -1, an empty text or nothing), so a class overrides only what it
// supports. A field that an element does not have is answered by 0.
//
// The elements form a tree through a non-owning owner pointer; children are
// owned by the containers of their owner. The modified mark climbs the tree;
// clearing it after a save touches only the saved element.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "graphics/TElementoGrafica.h"
#include "graphics/values/TColorIG.h"

class IDC;
class IDC_LurmaGPS;
class TListaFitxCont;
class TMonitorProc;
class TProyeccion;
class TPuntoCoord;
class TPuntoIG;
class TRectCoord;
class TRectIG;
class TVectorComandas;

// Element type codes.
enum : uint8_t {
  ELEMENTO_TRACK = 0,
  ELEMENTO_RUTA = 1,
  ELEMENTO_BALIZA = 2,
  ELEMENTO_BALIZAS = 3,
  ELEMENTO_BALIZAS_2 = 5,  // a waypoint file of the second mode
  ELEMENTO_RELIEVE = 6,
  ELEMENTO_POLILINEA = 7,
  ELEMENTO_MAPA = 8,
  ELEMENTO_MOVIL = 12,
  ELEMENTO_POLAR = 13,
  ELEMENTO_CAPA_POLILINEAS = 18,
  ELEMENTO_MAPA_VECTORIAL_FAST = 20,
  ELEMENTO_INDICE_MAPAS = 21,
  ELEMENTO_DEM = 23,
  ELEMENTO_APLICACION = 24,
  ELEMENTO_CJTO_MAPAS = 25,
  ELEMENTO_LISTA_TRACKS = 26,
  ELEMENTO_LISTA_BALIZAS = 27,
  ELEMENTO_LISTA_RUTAS = 28,
  ELEMENTO_RELIEVES = 29,
  ELEMENTO_FLOTA = 30,
  ELEMENTO_CAPAS = 31,
  ELEMENTO_AUXILIAR = 255,  // outside the document tree
};

// Bits of the flag word.
enum : uint32_t {
  FLAG_ELEM_NUEVO = 1,              // no file of its own yet: saving asks for a name
  FLAG_ELEM_GUARDA_SIN_PREGUNTAR = 2,  // closing saves a modified, not new element at once
  FLAG_ELEM_VISIBLE = 4,            // drawn and searched on the map
  FLAG_ELEM_8 = 8,
  FLAG_ELEM_16 = 16,                // set by maps, read by the command states
  FLAG_ELEM_MODIFICADO = 32,
  FLAG_ELEM_CARGADO = 64,           // a row of an element list that is loaded
};

// The text an element answers, with 0, for a field id it does not know.
inline constexpr const char* kTextoCampoDesconocido = "Internal Error";

class TElementoGPS {
 public:
  // Path empty, both busy counts 0, flags = shown.
  explicit TElementoGPS(uint8_t tipo, TElementoGPS* padre = nullptr) : Tipo(tipo), Padre(padre) {}
  TElementoGPS(const TElementoGPS&) = delete;
  TElementoGPS& operator=(const TElementoGPS&) = delete;

  // 0
  virtual ~TElementoGPS() = default;
  // 1: draws the element in a pass of the map view; `seleccion` names a
  // highlighted child or point (-1: none).
  virtual void Pinta(IDC_LurmaGPS* /*vista*/, int /*pasada*/, int64_t /*seleccion*/ = -1) {}
  // 2: the display name (of the point `indice` where the element has points).
  virtual void Nombre(DString& texto, int64_t /*indice*/ = -30000) { texto.Vacia(); }
  // 3: the name part of the path (after the last "\" or "/").
  virtual void Nombre_Fichero(DString& texto);
  // 4: the list of linked files in effect.
  virtual TListaFitxCont* Lista_Fitx() { return nullptr; }
  // 5: makes sure the element has its own list of linked files.
  virtual int Crea_Lista_Fitx() { return 0; }
  // 6: empties the contents: new, not modified.
  virtual void Vacia();
  // 7: Guarda_Como with the element's own path.
  virtual int Guarda(DString& error, TMonitorProc* monitor);
  // 8
  virtual int Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor);
  // 9
  virtual int Lee(const DString& ruta, DString& error, TMonitorProc* monitor);
  // 10: Lee, the flag and the options text (may be null) ignored.
  virtual int Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int /*flag*/,
                           const char* /*opciones*/) {
    return Lee(ruta, error, monitor);
  }
  // 11: the element a field of unit kind 27 refers to.
  virtual TElementoGPS* Consulta_11(int32_t /*campo*/) { return nullptr; }
  // 12
  virtual int Consulta_12() { return 0; }
  // 13: 1 when the element holds no data.
  virtual int Esta_Vacio() { return 0; }
  // 14: 1 when the contents are valid, else 0 and the reason.
  virtual int Valida(DString& /*error*/) { return 1; }
  // 15: a copy of the full path.
  virtual DString Fichero() { return Ruta; }
  // 16: converts every stored coordinate between two datums.
  virtual void Cambia_Datum(int /*desde*/, int /*hasta*/) {}
  // 17: the value of a field; 0 when the element does not have it.
  virtual int Retorna_Val_Campo_Global(int32_t /*campo*/, TValCampo& /*valor*/, int /*bruto*/, int /*unidad*/) {
    return 0;
  }
  // 18: the value of a field at one point.
  virtual int Retorna_Val_Campo_Punto(int32_t /*campo*/, int32_t /*punto*/, TValCampo& /*valor*/, int /*bruto*/,
                                      int /*unidad*/) {
    return 0;
  }
  // 19
  virtual int Consulta_19() { return 0; }
  // 20: whether the property form offers a button to the owner.
  virtual int Consulta_20() { return 0; }
  // 21: extends the rectangle by the element's extent; 1 when anything was added.
  virtual int Anyade_a_Rectangulo(TRectCoord& /*rect*/, int /*peticion*/ = 0) { return 0; }
  // 22: Anyade_a_Rectangulo on the rectangle of the view's contents.
  virtual int Anyade_a_Rectangulo_Vista(IDC_LurmaGPS* vista, int peticion);
  // 23: the index of a child, -1 when none.
  virtual int64_t Indice_Hijo(TElementoGPS* /*hijo*/) { return -1; }
  // 24: makes `destino` a copy of this element when `tipo` is its own type.
  virtual int Copia_De(int /*tipo*/, TElementoGPS* /*destino*/) { return 0; }
  // 25: appends the children (not owning).
  virtual void Anyade_Hijos(VectorP<TElementoGPS>& /*hijos*/) {}
  // 26
  virtual void Anyade_Hijos_2(VectorP<TElementoGPS>& hijos) { Anyade_Hijos(hijos); }
  // 27
  virtual void Anyade_Hijos_3(VectorP<TElementoGPS>& hijos) { Anyade_Hijos(hijos); }
  // 28
  virtual int Num_Hijos() { return 0; }
  // 29
  virtual int Icono(int& icono, DString& nombre) {
    icono = -1;
    nombre.Vacia();
    return 0;
  }
  // 30: whether the format of the element's file can be written back.
  virtual int Formato_Guardable() { return 1; }
  // 31: whether the extension names a format that can only be exported.
  virtual int Formato_Solo_Exportar(const char* /*extension*/) { return 0; }
  // 32: appends the element's field ids.
  virtual void Lista_Campos(VectorP<TDatosCampo>& /*lista*/) {}
  // 33
  virtual void Lista_Campos_Extra(VectorP<TDatosCampo>& lista, int /*extra*/) { Lista_Campos(lista); }
  // 34
  virtual int Campo_Modificable(int32_t /*campo*/) { return 0; }
  // 35: sets a field; `error` (may be null) receives the reason of a refusal.
  virtual int Pon_Val_Campo(int32_t /*campo*/, const TValCampo& /*valor*/, DString* /*error*/) { return 0; }
  // 36: state of the file's security record.
  virtual int Estado_Firma() { return 0; }
  // 37
  virtual int Pon_Estado_Firma(int /*estado*/) { return 1; }
  // 38: moves a child within its ordered list.
  virtual int Mueve_Hijo(TElementoGPS* /*hijo*/, int /*paso*/) { return 0; }
  // 39: the selectable values of a field by its unit kind.
  virtual int Valores_Campo(TElementoGPS* contexto, int32_t campo, VectorP<TValCampo>& valores);
  // 40: Valores_Campo with a null context into a scratch list.
  virtual int Tiene_Valores_Campo(int32_t campo);
  // 41: the unit kind of the catalogue.
  virtual int32_t Unidad_Campo(int32_t campo);
  // 42
  virtual int Consulta_42() { return 1; }
  // 43
  virtual int Consulta_43() { return 0; }
  // 44
  virtual int Consulta_44() { return 0; }
  // 45
  virtual void Aviso_45() {}
  // 46: gives the element a unique default file name.
  virtual void Nombre_Defecto() {}
  // 47
  virtual int Contiene(TElementoGPS* /*elemento*/) { return 0; }
  // 48: passes a notice from a child up the owner chain; 0 at the root.
  virtual int Hijo_Modificado(TElementoGPS* hijo, int64_t aviso) {
    return Padre ? Padre->Hijo_Modificado(hijo, aviso) : 0;
  }
  // 49
  virtual int Hijo_Modificado_2(TElementoGPS* hijo, int64_t aviso) {
    return Padre ? Padre->Hijo_Modificado_2(hijo, aviso) : 0;
  }
  // 50
  virtual int Consulta_50() { return 0; }
  // 51: sets the modified bit here and in every owner up to the root.
  virtual void Marca_Modificado();
  // 52
  virtual int Modificado() { return (Flags & FLAG_ELEM_MODIFICADO) ? 1 : 0; }
  // 53: clears the new and modified bits of this element only.
  virtual void Borra_Modificado() { Flags &= ~(FLAG_ELEM_NUEVO | FLAG_ELEM_MODIFICADO); }
  // 54
  virtual void Aviso_54() {}
  // 55: the stylus editing that the element supports in a mode.
  virtual int Modo_Edicion(int /*modo*/) { return 0; }
  // 56: whether the element accepts the given element as a child.
  virtual int Acepta_Tipo(TElementoGPS* /*elemento*/, int /*flag*/) { return 0; }
  // 57: sets the position (of point `indice`), then marks modified.
  virtual int Pon_Posicion(int64_t /*indice*/, const TPuntoCoord& /*posicion*/) { return 0; }
  // 58: draws a position marker (dragging feedback) to a pixel.
  virtual int Pinta_Marca(IDC_LurmaGPS* /*vista*/, const TPuntoIG& /*pixel*/, int64_t /*indice*/) { return 0; }
  // 59: inserts a point at a position or from an element; `indice` in and out.
  virtual int Inserta_Punto(const TPuntoCoord& /*posicion*/, int64_t& /*indice*/, TElementoGPS* /*origen*/,
                            DString& error) {
    error.Vacia();
    return 0;
  }
  // 60: takes a file as a linked file or as a child.
  virtual int Anyade_Fichero(TElementoGPS* /*fichero*/) { return 0; }
  // 61: removes a child and deletes it.
  virtual int Borra_Hijo(TElementoGPS* /*hijo*/) { return 0; }
  // 62
  virtual int Consulta_62() { return 0; }
  // 63
  virtual int Consulta_63() { return 0; }
  // 64: the type code of the children held.
  virtual int Tipo_Hijos() { return -1; }
  // 65: capability bits.
  virtual int Capacidades() { return 0; }
  // 66
  virtual int Consulta_66() { return 0; }
  // 67: stores the element's display settings as the new defaults.
  virtual void Guarda_Defectos() {}
  // 68: opens the data source.
  virtual int Prepara_Datos(TMonitorProc* /*monitor*/) { return 1; }
  // 69: copies the element's projection.
  virtual int Proyeccion(TProyeccion& /*proyeccion*/) { return 0; }
  // 70: the position (of point `indice`), or null.
  virtual TPuntoCoord* Posicion(int64_t /*indice*/ = -1) { return nullptr; }
  // 71: appends the command numbers of the context menu (of point `indice`).
  virtual int Comandos_Menu(TVectorComandas& /*lista*/, int /*en_edicion*/, int /*solo_elemento*/,
                            int64_t /*indice*/ = -1) {
    return 0;
  }
  // 72
  virtual int Consulta_72() { return 0; }
  // 73
  virtual int Consulta_73() { return 0; }
  // 74
  virtual int Consulta_74() { return -1; }
  // 75: the path of the symbol library in effect; asks the owner.
  virtual int Ruta_Simbolos(DString& ruta, int tipo) { return Padre ? Padre->Ruta_Simbolos(ruta, tipo) : 0; }
  // 76: draws a graphic field value (colour or symbol) into a list cell;
  // `valor` null: asked from the element.
  virtual int Pinta_Val_Campo(IDC* dc, const TRectIG& celda, TColorIG fondo, int32_t campo, TValCampo* valor);
  // 77: 1 for unit kinds 14 (colour) and 19 (symbol).
  virtual int Campo_Grafico(int32_t campo);
  // 78
  virtual int Consulta_78() { return 0; }
  // 79: 1 when the bulky data is loaded.
  virtual int Datos_En_Memoria() { return 1; }
  // 80
  virtual int Carga_Datos() { return 0; }
  // 81
  virtual void Libera_Datos() {}
  // 82
  virtual void Aviso_82() {}

  // Gives the element the name of a file that does not exist yet: the
  // number replaces the first "%d" of the pattern (textually, so the rest of
  // the pattern is never a format). 0 with the path unchanged when the
  // pattern has no "%d" or 101 names in a row exist.
  int Nombre_Fichero_Unico(const char* patron);
  // The same for the folder joined with the name, a number and the
  // extension (".wpt"); a "%d" in the name stays text.
  int Nombre_Fichero_Unico_En(const DString& carpeta, const DString& nombre, const char* extension);
  // The sibling before (-1) or after (+1) in the owner's children, wrapping.
  TElementoGPS* Vecino(int paso);
  // "i/n" of this element among its owner's children (1-based); 0 and
  // nothing written without owner, with fewer than 2 children or when the
  // element is not among them.
  int Texto_Posicion(DString& texto, bool& hay_anterior, bool& hay_siguiente);

  bool Visible() const { return (Flags & FLAG_ELEM_VISIBLE) != 0; }

  DString Ruta;
  uint8_t Tipo;
  // Holders of the busy guard (TThreadBlockElem), changed under its lock.
  std::atomic<uint8_t> Bloqueos_Exclusivos{0};
  std::atomic<uint8_t> Bloqueos_Compartidos{0};
  // Atomic: a reader thread's recording marks a track and its owners
  // modified while the interface shows, hides or saves them; each bit change
  // is one atomic read-modify-write, so neither side loses the other's.
  std::atomic<uint32_t> Flags{FLAG_ELEM_VISIBLE};
  TElementoGPS* Padre;
};

// The program's unique-name counter (starts at 0, never stored).
std::atomic<int32_t>& Contador_Nombre_Unico();

// The element kind of a file by its extension (0 track, 1 route, 3
// waypoint file, ...); installed by the application core. -1 until then.
using TTipoElementoFichero = int (*)(const char* ruta);
TTipoElementoFichero Pon_Tipo_Elemento_Fichero(TTipoElementoFichero funcion);
int Retorna_Tipo_Elemento_Fichero(const char* ruta);
