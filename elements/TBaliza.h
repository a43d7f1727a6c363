// TBaliza: one waypoint (element type 2): a named position with a comment,
// an altitude, a symbol and its own display settings, a link text, a
// radius, optional linked files and, on a route point, the owned path of
// the leg to the next point.
//
// Display settings are copied from the Balizas settings at construction; a
// label position of 0 and a missing label font refer to their settings each
// time the waypoint is drawn. The symbol picture is looked up once in the
// icon library and kept (the library owns it); after a failed lookup no
// search is made until the symbol is set again.
//
// Drawing (TBaliza_Pinta.cpp): the scale and visibility tests come first,
// so lists of thousands of waypoints skip the hidden ones cheaply; the
// radius circle has at most 2501 points.
#pragma once
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/utiles/TTemps.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TPuntoCoord.h"
#include "graphics/values/TColorIG.h"
#include "graphics/values/TRectIG.h"

class IDC_LurmaGPS;
class TElemDibCache;
class TFontIG;
class TIconIG;
class TListaFitxCont;
class TSimboloIG;
struct TRegistroBalizaPlugIn;

// Presentation bits: what the map shows of a waypoint.
enum : uint8_t {
  PRESENTA_NOMBRE = 1,
  PRESENTA_COMENTARIO = 2,
  PRESENTA_SIMBOLO = 4,
  PRESENTA_ALTITUD = 8,
  PRESENTA_ENLACE = 16,
  PRESENTA_RADIO = 32,
};
constexpr uint8_t kPresentacionDefecto = 39;

// Mark flags of the drawing.
enum : int { MARCA_SELECCIONADA = 1, MARCA_RESALTADA = 2 };

// The waypoint record of the plug-in interface: a position in degrees on
// datum 0 of the datum table, the altitude and three texts (null reads as
// empty).
struct TRegistroBalizaPlugIn {
  double longitud = 0;
  double latitud = 0;
  double altitud = 0;
  const char* nombre = nullptr;
  const char* comentario = nullptr;
  const char* simbolo = nullptr;
};

class TBaliza : public TElementoGPS {
 public:
  explicit TBaliza(TElementoGPS* padre = nullptr);
  ~TBaliza() override;

  // ---- copies
  // Takes the other's data but its time, link and leg path; linked files and
  // label font deeply. The picture is looked up again.
  void Copia(const TBaliza& otra);
  // The defaults of a waypoint file: display settings, radius, the comment
  // when this one has none, the linked files when the template has some.
  void Copia_Atributos(const TBaliza& plantilla);
  int Mismo_Nombre(const TBaliza& otra) const { return Nombre_Baliza.Compara(otra.Nombre_Baliza) == 0 ? 1 : 0; }
  void Borra_Tramo();

  // ---- names for devices: accents replaced, then upper-cased
  DString& Nombre_GPS(DString& texto) const;
  DString& Comentario_GPS(DString& texto) const;

  // ---- symbol
  // 1 when the picture is (or becomes) loaded.
  int Carga_Simbolo();
  TSimboloIG* Simbolo() const;
  // The symbol name changes: the picture is looked up again.
  void Pon_Simbolo(const DString& nombre);
  static uint8_t Presentacion_Defecto();
  static int Presentacion_Es_Defecto(uint8_t presentacion) { return (presentacion & 63) == 39 ? 1 : 0; }

  // ---- plug-in records
  int Lee_Registro_PlugIn(const TRegistroBalizaPlugIn& registro);

  // ---- drawing
  void Pinta(IDC_LurmaGPS* vista, int con_nombre, int con_comentario, int marcas, int detalle);
  void Pinta_Baliza(IDC_LurmaGPS* vista, const TPuntoIG& pixel, int radio_pixeles, int con_nombre,
                    int con_comentario, int marcas, int detalle);
  int Visible_En_Escala(double escala) const;
  double Radio_Pintado() const;
  static void Rect_Etiqueta(int codigo, const TPuntoIG& pixel, const TTamanyoIG& tamanyo, int margen,
                            TRectIG& rect);
  int Pinta_Simbolo(IDC_LurmaGPS* vista, const TPuntoIG& pixel);
  int Carga_Icono_Garmin(TIconIG& icono) const;
  // While one lives on a thread (a frame's drawing of many points), the
  // fall-back icon folder is looked at once for that thread's questions:
  // changes to it are seen by the next frame.
  class Lote_Iconos {
   public:
    Lote_Iconos();
    ~Lote_Iconos();
    Lote_Iconos(const Lote_Iconos&) = delete;
    Lote_Iconos& operator=(const Lote_Iconos&) = delete;
  };
  void Pinta_Radio(IDC_LurmaGPS* vista);
  void Texto_Altitud(DString& texto) const;
  // The number of segments of a radius circle of p pixels.
  static int Segmentos_Radio(double pixeles);

  // ---- element operations
  void Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion = -1) override;
  void Nombre(DString& texto, int64_t indice = -30000) override;
  void Nombre_Fichero(DString& texto) override { texto = Nombre_Baliza; }
  TListaFitxCont* Lista_Fitx() override;
  int Crea_Lista_Fitx() override;
  void Vacia() override;
  int Consulta_12() override { return 0; }
  int Valida(DString& error) override;
  void Cambia_Datum(int desde, int hasta) override;
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Consulta_19() override { return 0; }
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  int Copia_De(int tipo, TElementoGPS* destino) override;
  int Icono(int& icono, DString& nombre) override;
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Campo_Modificable(int32_t campo) override;
  int Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) override;
  int Valores_Campo(TElementoGPS* contexto, int32_t campo, VectorP<TValCampo>& valores) override;
  int Tiene_Valores_Campo(int32_t campo) override;
  int Modo_Edicion(int) override { return 3; }
  int Acepta_Tipo(TElementoGPS* elemento, int flag) override;
  int Pon_Posicion(int64_t indice, const TPuntoCoord& posicion) override;
  int Pinta_Marca(IDC_LurmaGPS* vista, const TPuntoIG& pixel, int64_t indice) override;
  int Anyade_Fichero(TElementoGPS* fichero) override;
  int Capacidades() override { return 11; }
  int Consulta_66() override { return 1; }
  void Guarda_Defectos() override;
  TPuntoCoord* Posicion(int64_t) override { return &Posicion_Baliza; }
  int Comandos_Menu(TVectorComandas& lista, int primero, int segundo, int64_t indice = -1) override;

  DString Nombre_Baliza;
  DString Comentario;
  TPuntoCoord Posicion_Baliza;  // x = 200: no position
  TTempsUTC Hora;
  int32_t Numero_Simbolo = 18;  // the Garmin symbol number
  DString Nombre_Simbolo;
  int32_t Posicion_Texto = 0;   // 0 the setting; 1 above, 2 below, 3 left, 5 centred, else right
  float Escala_Maxima = -1.0f;  // 0 or less: no limit
  TColorIG Color_Fondo;
  TColorIG Color_Texto;
  bool Texto_Transparente = true;
  uint8_t Presentacion = kPresentacionDefecto;
  DString Enlace;
  std::unique_ptr<TElementoGPS> Tramo;  // the leg path of a route point
  float Radio = 0;                       // metres; 0: none of its own
  std::unique_ptr<TListaFitxCont> Ficheros;
  std::unique_ptr<TFontIG> Fuente;
  float Distancia = 0;
  float Velocidad = -1;

 private:
  TElemDibCache* simbolo_ = nullptr;  // owned by the icon library
  bool fallo_simbolo_ = false;
};

// The id of the recorded field "Wpt:View" (registered at first use).
int32_t Campo_Wpt_View();
