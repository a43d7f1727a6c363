// The moving-map data-field frame: a configurable list of data fields, each
// in a box with its short label on a grey band, the value in the largest
// font that fits and the unit below. Row mode (0) shows the fields side by
// side in a 34-pixel strip; page mode (1) fills the client area with up to
// four rows. A field whose value leaves its alarm range turns red with
// white text and asks for its alarm sound at every refresh while it stays
// out of range. A tap-and-hold offers editing the list, the field's alarm,
// removing the field and the field's own commands.
//
// Colours are 0x00BBGGRR. Text fitting tries "Arial" 130, 90, 70, 50, 30,
// 22, 14, 13, 12, 11, 10 (and 5 on surfaces of multiplier 2 or more) and
// takes the first that fits; measured with Liberation Sans as the "Arial"
// stand-in.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TRangoValores.h"
#include "graphics/TElementoGrafica.h"
#include "graphics/values/TColorIG.h"
#include "graphics/values/TFontIG.h"
#include "shell/paneles/TFramePoliv.h"

class TFrameCamposMovingMap;
class TstringConfig;

// The field chooser of command 230 on a text setting holding a field list;
// true when the setting was changed. The main window installs it; without
// one command 230 only rebuilds the fields.
using TEligeCampos = bool (*)(TstringConfig& ajuste);
TEligeCampos Pon_Elige_Campos(TEligeCampos elige);
// The alarm dialog of command 234 on one field's range (1 OK, 2 Cancel);
// without one installed the program's alarm dialog opens.
using TDialogoAlarmaCampo = int (*)(TRangoValores& rango, int32_t campo);
TDialogoAlarmaCampo Pon_Dialogo_Alarma_Campo(TDialogoAlarmaCampo dialogo);

// One field of the frame (owned by it).
class TFrame_Visor_Campo {
 public:
  TFrame_Visor_Campo(TFrameCamposMovingMap* frame, TDatos_LurmaGPS* propietario, int32_t id);

  // Asks the document for the value, takes the unit and tests the alarm.
  void Actualiza_Valor();

  TFrameCamposMovingMap* Frame;
  TDatos_LurmaGPS* Propietario;
  DString Etiqueta;
  int32_t Id;
  TRangoValores Rango{"Alarms"};
  TValCampo Valor;
  DString Nombre_Unidad;
  TColorIG Fondo = TColorIG::Blanco();
  TColorIG Color_Texto;  // black
  TRectIG Caja;
  int Indice_Font = -1;
  int Pintados = 0;
  // Whether the last refresh found the value out of its enabled limits.
  bool En_Alarma = false;
};

class TFrameCamposMovingMap : public TFramePoliv {
 public:
  // Mode 0 row, 1 page.
  explicit TFrameCamposMovingMap(int modo);
  ~TFrameCamposMovingMap() override;

  void Pinta(IDC& idc, const TRectIG& area, int full) override;
  void Actualiza() override;
  void Pon_Propietario(TDatos_LurmaGPS* propietario) override;
  int Altura_Preferida() override { return Modo == 0 ? 34 : 1000; }
  void Menu_Contextual(const TPuntoIG& punto, TVectorComandas& lista) override;
  bool Ejecuta_Comando(int comando) override;

  // The boxes of n fields in an area of w x h, in list order.
  static void Calcula_Cajas(int modo, int n, int w, int h, Vector<TRectIG>& cajas);
  // The first field whose box holds the point, else 0; -1 when no box does
  // and `exacto` is set.
  int Indice_En_Punto(const TPuntoIG& punto, bool exacto = false) const;
  // Fits the text into the rectangle with one of the fit fonts and draws
  // it; the chosen font's index.
  int Pinta_Texto_Ajustado(IDC& idc, const DString& texto, TRectIG rect, uint32_t flags);

  int Numero_Campos() const { return Campos.Numero(); }
  TFrame_Visor_Campo* Campo(int i) const { return Campos.Puntero(i); }
  int Numero_Fonts() const { return Fonts.Numero(); }
  const TFontIG* Font(int i) const { return Fonts.Puntero(i); }
  TstringConfig* Ajuste_En_Uso() const { return Ajuste; }
  int Indice_Tocado() const { return Tocado; }

 private:
  void Prepara_Fonts(const IDC& idc);
  void Pinta_Campo(IDC& idc, TFrame_Visor_Campo& campo, int full);
  void Pinta_Flecha(IDC& idc, TFrame_Visor_Campo& campo, const TRectIG& valor);
  void Pinta_Icono(IDC& idc, TFrame_Visor_Campo& campo, const TRectIG& valor);

  VectorP<TFrame_Visor_Campo> Campos{0, 10, true};
  VectorP<TFontIG> Fonts{0, 10, true};
  TFontIG Font_Etiqueta;
  TFontIG Font_Unidad;
  int Tocado = 0;
  bool Tocado_Exacto = false;
  uint8_t Modo;
  TstringConfig* Ajuste = nullptr;
};
