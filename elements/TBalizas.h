// Lists of waypoints: TBalizasBase, an element holding an ordered, owning
// list of waypoints and the rectangle they cover (the base of waypoint
// files and of tracks and routes), and TBalizas, the waypoint file document.
//
// Costs: look-ups by name or pointer and the nearest waypoint are linear;
// sorting by a field is a selection sort (quadratic, meant for short
// lists); the proximity search refuses lists of more than 2000 waypoints
// and filters with the fast distance before the great-circle distance.
// Painting skips files of more than 500 waypoints while the view draws
// quickly and restricted paints of more than 20, and a waypoint outside the
// view costs one rectangle test. Measured (bench/elements/balizas.cpp,
// release build): 5000 waypoints with cached symbols painted into an
// 800x480 view in 22 ms of CPU time.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TBaliza.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TRectCoord.h"

class IDC_LurmaGPS;
class TFicheroJVQ;
class TItemXML;
class TMonitorProc;
class TListaFitxCont;

// The owning waypoint container, with the slot exchange the sort needs.
class TVectorBalizas : public VectorP<TBaliza> {
 public:
  TVectorBalizas() : VectorP<TBaliza>(20, 10, true) {}
  void Intercambia_Casillas(int i, int j) {
    TBaliza* t = this->slots_[i - this->base_];
    this->slots_[i - this->base_] = this->slots_[j - this->base_];
    this->slots_[j - this->base_] = t;
  }
};

class TBalizasBase : public TElementoGPS {
 public:
  TBalizasBase(uint8_t tipo, TElementoGPS* padre);
  ~TBalizasBase() override;

  // Inserts at a position (-1: the end), becomes the waypoint's owner and,
  // with `marca`, marks the list modified. The logical index.
  int Anyade(TBaliza* baliza, int posicion = -1, int marca = 1);
  // Container errors for a bad or empty index.
  TBaliza* Baliza(int indice) const { return &Balizas[indice]; }
  int Numero() const { return Balizas.Numero(); }
  int Indice_Baliza(const TBaliza* baliza) const;
  // The first waypoint named so, letter case ignored; -1 when none.
  int Busca_Nombre(const char* nombre) const;
  int Contiene_Nombre(const TBaliza& baliza) const;
  int Contiene_Nombres(const TBalizasBase& otra) const;
  // By the great-circle distance; the first of equals; -1 when empty.
  int Mas_Cercana(const TPuntoCoord& punto) const;
  void Calcula_Distancias(const TPuntoCoord& punto);
  void Ordena_Distancia(const TPuntoCoord& punto);
  void Ordena_Campo(int32_t campo, int ascendente);
  int Indice_Extremo(int32_t campo, int inicio, int ascendente);
  void Anyade_Copias(const TBalizasBase& otra) { Anyade_Copias(otra.Balizas); }
  void Anyade_Copias(const VectorP<TBaliza>& otras);
  // Prefix null: the setting Balizas/Default_Wpt_Name.
  void Nombre_Automatico(TBaliza& baliza, const char* prefijo);
  // The nearest waypoint with linked files within its radius; null when none.
  TBaliza* Baliza_Proxima(const TPuntoCoord& punto);
  void Pinta_Balizas(IDC_LurmaGPS* vista, int restringido, int solo_nombrados);

  int Guarda_Como(const DString&, DString&, TMonitorProc*) override { return 0; }
  void Cambia_Datum(int desde, int hasta) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override { return Balizas.Numero(); }
  int Mueve_Hijo(TElementoGPS*, int) override { return 0; }
  int Anyade_Fichero(TElementoGPS*) override { return 0; }
  // Removes the waypoint without deleting it: the caller owns it then.
  int Borra_Hijo(TElementoGPS* hijo) override;

  // ---- GPX and KML pieces of the list (Intercambio_GPX_KML.cpp)
  // One element `nombre` per waypoint in order; 0 at the first that fails.
  int Escribe_GPX(TItemXML& item, const char* nombre, DString& error);
  // The children named `nombre` as waypoints (both "lat" and "lon" needed),
  // converted from WGS 84; always 1.
  int Lee_Hijos_XML(TItemXML& item, const char* nombre);
  // ---- end of the GPX and KML pieces

  TRectCoord Rectangulo;
  uint8_t Registros_Cortos = 0;  // waypoints from GPX/KML: only "W" lines are written
  TVectorBalizas Balizas;

 protected:
  // While Anyade with a mark calls Marca_Modificado: the waypoint, when it
  // was appended at the end (null otherwise).
  const TBaliza* Anyadida_Al_Final = nullptr;
};

// The program's automatic-name counter (0 at start, shared by all lists).
std::atomic<int32_t>& Contador_Nombre_Automatico();
// Proximity searches that took longer than 0.01 s.
std::atomic<int32_t>& Contador_Proximidad_Lenta();

// Construction modes of a waypoint file.
enum : int32_t { BALIZAS_NORMAL = 0, BALIZAS_SEGUNDO_MODO = 1, BALIZAS_SIN_NOMBRE = 2 };

class TBalizas : public TBalizasBase {
 public:
  explicit TBalizas(TElementoGPS* padre = nullptr, int32_t modo = BALIZAS_NORMAL);
  ~TBalizas() override;

  // A new waypoint at the point with an automatic name, added and drawn.
  TBaliza* Crea_Baliza(IDC_LurmaGPS* vista, const TPuntoCoord& punto, const char* simbolo);
  // Moves the other file's waypoints here (neither file marked).
  void Absorbe(TBalizas& otro);

  void Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion = -1) override;
  TListaFitxCont* Lista_Fitx() override { return Ficheros_Fichero.get(); }
  void Vacia() override;
  TElementoGPS* Consulta_11(int32_t) override { return nullptr; }
  int Consulta_12() override { return 0; }
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Copia_De(int tipo, TElementoGPS* destino) override;
  int Icono(int& icono, DString& nombre) override;
  int Formato_Guardable() override { return 1; }
  int Formato_Solo_Exportar(const char*) override { return 0; }
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Campo_Modificable(int32_t campo) override { return campo == 1804 || campo == 1805 || campo == 717; }
  int Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) override;
  int Consulta_44() override { return 1; }
  void Nombre_Defecto() override;
  int Contiene(TElementoGPS* elemento) override;
  void Marca_Modificado() override;
  int Modificado() override;
  void Borra_Modificado() override;
  int Modo_Edicion(int) override { return 3; }
  int Acepta_Tipo(TElementoGPS* elemento, int flag) override;
  int Capacidades() override { return 15; }
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;
  int Ruta_Simbolos(DString& ruta, int tipo) override;

  // ---- waypoint files (TBalizas_Ficheros.cpp)
  // Accuracy and cost: OziExplorer, LOC, GPX 1.0 and 1.1 and KML files written by gpsbabel read to its names and to
  // its positions within 1e-6 degrees (tests BalizasFicherosTest.FilesWrittenByAnotherProgramReadToItsTruth and
  // RealFilesAgreeWithAnotherReader); 100,000 own-format waypoints take 125 times the time of 1,000
  // (bench_lectura_escala); gpsbabel takes 6.72 times as long as us over 10,000 OziExplorer lines (bench_balizas).
  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  // The flag: only the rectangle of the "z" line is read.
  int Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int solo_cabecera,
                   const char* opciones) override;
  int Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  int Lee_WPT(const DString& ruta, DString& error, TMonitorProc* monitor, int solo_cabecera);
  int Lee_Texto(TFicheroJVQ& fichero, DString& error, TMonitorProc* monitor, int solo_cabecera);
  int Lee_OziExplorer(const DString& primera, TFicheroJVQ& fichero, DString& error);
  int Lee_LOC(const DString& ruta, DString& error);
  int Lee_GPX(const DString& ruta, DString& error);
  // Through the plug-in that declares the extension (Balizas_PlugIn.h): a
  // file given as points keeps its default name; one given as a text in the
  // program's own format takes the path and stays new (saved under a name of ours).
  int Lee_PlugIn(const DString& ruta, DString& error, TMonitorProc* monitor);
  int Guarda_WPT(const DString& ruta, DString& error, TMonitorProc* monitor);
  int Escribe_Texto(TFicheroJVQ& fichero, TMonitorProc* monitor);
  int Guarda_GPX(DString& error);
  void Asigna_Simbolo_BMP(const DString& ruta);
  int Anyade_Fitx_Linea(const DString& linea);
  // ---- end of the waypoint files

  int32_t Modo;
  uint8_t Origen_Ozi = 0;  // waypoints from an OziExplorer file: not saved as .wpt
  std::unique_ptr<TListaFitxCont> Ficheros_Fichero;  // files linked to the file as a whole

 private:
  // The rectangle recomputed over the waypoints in list order, or, after one
  // waypoint was appended and nothing else changed, extended by the
  // waypoints not yet in it: the same rectangle, without a pass over the
  // whole list for each waypoint a reader appends.
  void Actualiza_Rectangulo();
  // What the last computation left: the count of waypoints, how many of the
  // first ones are in the rectangle (those after them had no position, so
  // they added nothing), the last of those with its position and radius,
  // and the rectangle itself. Plegadas -1: nothing to extend.
  struct Plegado {
    int cuenta = 0, plegadas = -1;
    const TBaliza* ultima = nullptr;
    TPuntoCoord posicion;
    float radio = 0;
    TRectCoord rectangulo;
  } plegado_;
};
