// The thermal-centring frame: while the followed moving object circles,
// every refresh writes the current climb into one of 16 sectors of a
// compass circle, the one of the object's heading turned a quarter turn
// towards the inside of the circle. Sectors passed over by more than a full
// turn since they were written take the current climb too. The frame
// paints the sectors coloured by climb (-3 to +3 m/s), labels the best and
// the worst, shows the turn arrow ("left.bmp" / "right.bmp" of the program
// folder) and the object on the circle, and prints the climb and altitude.
// Command 241 switches between the panel strip and the whole client area.
// Angles are radians, counter-clockwise from east; colours 0x00BBGGRR.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "graphics/TColorVariableParams.h"
#include "graphics/values/TColorIG.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "shell/paneles/TFramePoliv.h"

class TDatosMovilMovingMap;

// Draws the moving object's symbol at the point turned by the heading at
// scale 1.0; false when it drew nothing. The moving-map drawing installs
// it; until then the frame draws a filled circle.
using TPintorMovilCirculo = bool (*)(TDatosMovilMovingMap& movil, IDC& idc, const TPuntoIG& punto, double rumbo);
TPintorMovilCirculo Pon_Pintor_Movil_Circulo(TPintorMovilCirculo pintor);
// Installs the moving object's own icon (TDatosMovilMovingMap::Pinta_Simbolo).
void Instala_Pintor_Movil_Circulo();

struct TDatoSectorCirculo {
  double Valor = 0;
  double Angulo = 0;  // A when last written
  double Giro = 0;    // accumulated turn T when last written
};

class TFrameCenterThermals : public TFramePoliv {
 public:
  TFrameCenterThermals();
  ~TFrameCenterThermals() override;

  void Pinta(IDC& idc, const TRectIG& area, int full) override;
  void Actualiza() override;
  void Pon_Propietario(TDatos_LurmaGPS* propietario) override { Propietario_ = propietario; }
  int Altura_Preferida() override { return Ampliado ? 1000 : 100; }
  void Menu_Contextual(const TPuntoIG& punto, TVectorComandas& lista) override;
  bool Ejecuta_Comando(int comando) override;

  // Refreshes without circling so far (one counter for the program).
  static int Sin_Circular;

  double Rumbo = 0;
  double Angulo = 0;  // A
  double Giro = 0;    // T
  double Mejor = 0, Peor = 0;
  double Angulo_Mejor = -1.0, Angulo_Peor = -1.0;
  int Direccion = 0;
  VectorP<TDatoSectorCirculo> Sectores{16, 10, true};
  TColorVariableParams Escala;
  uint8_t Ampliado = 0;
  TDibIGformat Flecha_Izquierda, Flecha_Derecha;
  TColorIG Transparente;
  DString Texto_Ascenso, Texto_Altitud;

 private:
  void Pinta_Circulo(IDC& idc, const TRectIG& r);
  void Pinta_Textos(IDC& idc, const TRectIG& r, bool vertical);
  bool Carga_Flechas();
};

// A value in the real form with one decimal, truncated ("-1.2", "0.5").
DString Texto_Un_Decimal(double valor);
