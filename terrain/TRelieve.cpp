/*
 * Puts one altitude grid (Dem) behind the interface of a map element, so that the document can
 * read, list, draw and query a DEM like its other maps. Lee and Lee_Opciones check the kind of
 * file, replace the grid and let the new one read the file; Ruta is set only once that succeeds.
 * Most queries pass straight to the grid and give a neutral answer (the caller's default, 0 or an
 * empty text) while Dem is null.
 */
#include "terrain/TRelieve.h"

#include <cmath>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TEnumUnidades.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "elements/TThreadBlockElem.h"
#include "geodesy/TRectCoord.h"
#include "plugins/host/TListaMapasPlugIn.h"

TRelieve::TRelieve(TElementoGPS* padre) : TMapa(padre) { Tipo = ELEMENTO_RELIEVE; }

TRelieve::~TRelieve() {
  // The guard is taken as exclusive (true) before the grid goes away, and Dem is set to null so
  // that nothing run later in the destruction finds a dangling pointer.
  TThreadBlockElem guarda(this, true);
  delete Dem;
  Dem = nullptr;
}

void TRelieve::Nombre(DString& texto, int64_t) { texto.Vacia(); }

void TRelieve::Nombre_Posicion(DString& texto, const TPuntoCoord& posicion) {
  texto.Vacia();
  if (!Dem) return;
  // The default handed over, -99999, lies below the -9999 limit of the next test, so a position
  // without an altitude ends as an empty text. The number is cut, not rounded: 812.7 in the user's
  // unit shows as 812.
  const double h = Retorna_Altura(posicion, -99999.0);
  // A float grid's sample may be beyond any altitude (and beyond 32 bits).
  if (!(h > -9999.0 && h < 1e7)) return;
  texto += static_cast<int32_t>(TUnidades::A_Unidad_Usuario(h, MAGNITUD_ALTURA));
  texto += " ";
  texto += TUnidades::Nombre_Unidad_Usuario(MAGNITUD_ALTURA);
}

void TRelieve::Nombre_Fichero(DString& texto) {
  texto = ::Nombre_Fichero(Ruta);
  // For a name such as "pack|area.hdr" only "area.hdr" remains; without a bar the name stays
  // whole.
  const int barra = texto.Busca_Ultimo('|');
  if (barra >= 0) texto = texto.Subcadena(barra + 1, texto.Longitud());
}

void TRelieve::Vacia() {
  {
    // The inner block ends the guard as soon as the grid is gone; the path and the modified mark
    // are cleared outside it.
    TThreadBlockElem guarda(this, true);
    delete Dem;
    Dem = nullptr;
  }
  Ruta.Vacia();
  Borra_Modificado();
}

int TRelieve::Lee(const DString& ruta, DString& error, TMonitorProc* monitor) {
  return Lee_Opciones(ruta, error, monitor, 0, nullptr);
}

int TRelieve::Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int sin_datos,
                           const char* opciones) {
  // This refusal leaves `error` untouched, so a caller can tell it from an unknown kind of file,
  // which does set a text.
  if (Extension_Es(ruta, "3DR")) return 0;
  // Plug-ins are asked first; the fixed extensions then only widen the answer, since each step ORs
  // with the previous one.
  bool aceptada = Lista_PlugIns.Existe_PlugIn_DEM(ruta);
  for (const char* e : {"HDR", "AUX", "PRJ", "GZ", "DAT", "FIL", "TIF", "USGS", "LDEM"})
    aceptada = aceptada || Extension_Es(ruta, e);
  if (!aceptada) {
    error = Idioma_Mapas.Texto(24);
    error += " ";
    error += Ruta_Para_Usuario(ruta);
    return 0;
  }
  {
    TThreadBlockElem guarda(this, true);
    delete Dem;
    Dem = new Tdem(this, this);
  }
  Flags &= ~static_cast<uint32_t>(FLAG_ELEM_NUEVO);
  // After a failed read the new grid stays in Dem and Ruta keeps its former value, so Esta_Vacio
  // answers 0 even though the file was not read.
  if (!Dem->Lee_Opciones(ruta, error, monitor, sin_datos, opciones)) return 0;
  Ruta = ruta;
  return 1;
}

DString TRelieve::Fichero() {
  // A path "area.dat" is reported as "area.HDR". Without a grid the path is returned unchanged,
  // whatever its extension.
  if (Dem && !Extension_Es(Ruta, "HDR") && !Extension_Es(Ruta, "LDEM")) {
    DString ruta = Ruta;
    Cambia_Extension(ruta, "HDR");
    return ruta;
  }
  return Ruta;
}

void TRelieve::Cambia_Datum(int desde, int hasta) {
  if (Dem) Dem->Cambia_Datum(desde, hasta);
}

int TRelieve::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  try {
    // Answered before the grid is looked at, so the file name is available even when nothing is
    // loaded.
    if (campo == 1601) {
      valor.texto = ::Nombre_Fichero(Ruta);
      return 1;
    }
    if (!Dem) {
      valor.texto = "Internal Error";
      return 0;
    }
    return Dem->Retorna_Val_Campo_Global(campo, valor, bruto, unidad);
  } catch (...) {
    valor.texto = "Undef. error in TRelieve::Retorna_Val_Campo_Global";
    return 0;
  }
}

int TRelieve::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  // The comma expression drops the grid's own result: the answer is 1 whenever there is a grid, 0
  // otherwise.
  return Dem ? (Dem->Anyade_a_Rectangulo(rect, peticion), 1) : 0;
}

int TRelieve::Icono(int& icono, DString& nombre) {
  icono = 1;
  nombre.Vacia();
  return 1;
}

int TRelieve::Formato_Guardable() { return Extension_Es(Ruta, "TXT") ? 0 : 1; }

int TRelieve::Formato_Solo_Exportar(const char*) { return Extension_Es(Ruta, "TXT") ? 1 : 0; }

void TRelieve::Lista_Campos(VectorP<TDatosCampo>& lista) {
  Anyade_Campo(lista, 1601);
  if (!Dem) return;
  // These fields are answered by the grid, so they are offered only with one. Tdem also answers
  // 813 and 815, which are not listed here.
  for (int32_t campo : {1602, 812, 816, 1603, 1604, 807}) Anyade_Campo(lista, campo);
}

int TRelieve::Modificado() {
  if (Flags & FLAG_ELEM_MODIFICADO) return 1;
  return Dem ? Dem->Modificado() : 0;
}

int TRelieve::Comandos_Menu(TVectorComandas& lista, int primero, int segundo, int64_t) {
  lista.Anyade_Comando(Command_Relieves_Propiedades);
  lista.Anyade_Comando(Command_Relieves_Cierra);
  lista.Anyade_Comando(kComandoSeparador);
  if (!primero) lista.Anyade_Comando(Command_Relieves_Rejilla);
  if (segundo) lista.Anyade_Comando(Command_Popup_Zoom_A_Elemento);
  lista.Anyade_Comando(kComandoSeparador);
  // The order commands make sense only while DEMs are drawn as maps. A missing configuration
  // counts as that setting being on, the same rule as Dems_Como_Mapas in the DEM list; change both
  // together.
  if (!primero && !segundo && (!Config_Global || Config_Global->Mapa_Dems_as_Maps.Valor())) {
    auto* sub = new TVectorComandas;
    sub->Anyade_Comando(Command_Mapas_Al_Principio);
    sub->Anyade_Comando(Command_Mapas_Al_Final);
    lista.Anyade_Submenu(Idioma_Mapas.Texto(91).Cadena(), sub);
  }
  return 1;
}

int TRelieve::Abre_Datos(int, DString&, bool&, int, TMonitorProc*, int) {
  if (Dem) Dem->Crea_Imagen(true, nullptr);
  return 1;
}

void TRelieve::Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion) {
  if (Dem) TMapa::Pinta(vista, pasada, seleccion);
}

bool TRelieve::Pinta_Relieve(IDC_LurmaGPS* vista, bool semitransparencia_permitida) {
  if (!Visible() || !Dem) return false;
  TThreadBlockElem guarda(this, false);
  return Dem->Pinta_Imagen(vista, nullptr, semitransparencia_permitida);
}

double TRelieve::Retorna_Altura(const TPuntoCoord& posicion, double defecto) {
  // Mode 0 asks the grid for the plain bilinear altitude, without the triangle variants of modes 1
  // to 3.
  return Dem ? Dem->Retorna_Altura(posicion, 0, defecto) : defecto;
}

bool TRelieve::Cubre(const TPuntoCoord& posicion, bool ampliar, bool con_datos) {
  if (Dem) return Dem->Cubre(posicion, ampliar, con_datos);
  TRectCoord rect;
  Anyade_a_Rectangulo(rect);
  return rect.valido && rect.Contiene(posicion);
}

void TRelieve::Max_Min(double& minimo, double& maximo) {
  if (!Dem) {
    // Without a grid a range of 0 to 2000 is given, so the caller still gets a span that is not
    // empty.
    minimo = 0;
    maximo = 2000;
    return;
  }
  Dem->Calcula_Max_Min();
  minimo = Dem->Altura_Min;
  maximo = Dem->Altura_Max;
}

void TRelieve::Perfil(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& puntos, double paso,
                      bool techo) {
  if (Dem) Dem->Perfil(desde, hasta, puntos, paso, techo);
}

void TRelieve::Pon_Alturas(VectorP<TPuntoCoord>& puntos) {
  // Points where the grid gives no altitude get -1, because Tdem::Pon_Alturas overwrites the
  // altitude of every point.
  if (Dem) Dem->Pon_Alturas(puntos, 0);
}
