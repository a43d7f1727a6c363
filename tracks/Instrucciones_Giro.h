// Turn instructions of route points: a route point's symbol number is its
// instruction code (routes computed by routing carry them). Each code may
// have an icon, shown while a route is followed, and a voice sample that
// speaks it; the distance to the point is announced in samples as well.
//
// Icons are members of F\navigation.zip and samples WAV files of
// F\sounds\current, with F the folder of the symbol sets
// (Directorios/IconosBalizas_Tot_2, "." by default).
#pragma once
#include "base/core/Vector.h"
#include "base/ficheros/TStringNomFitx.h"

class DString;

// Instruction codes that the caller uses by number.
enum : int {
  INSTRUCCION_RECTO = 100,
  INSTRUCCION_SALIDA = 401,
  INSTRUCCION_LLEGADA = 402,
  INSTRUCCION_ROTONDA_1 = 505,  // exits 1 to 8: 505 to 512
  INSTRUCCION_ROTONDA_8 = 512,
  INSTRUCCION_LUEGO = 600,  // "then": joins two announcements
};

// The sound queue of one announcement.
using TColaSonidos = Vector<TStringNomFitx>;

// 1 with the icon's path (F\navigation.zip\<icon>.bmp) when the code has an
// icon, else 0 with the path untouched.
int Icono_Instruccion(int codigo, DString& ruta);
// 1 with the sample's path (F\sounds\current\<sample>.wav) when the code has
// a voice sample, else 0 with the path untouched.
int Sonido_Instruccion(int codigo, DString& ruta);
// Appends "after", the distance (50, 80, 100 ... 800 followed by "meters",
// or 1Km or 3Km) in metres to the queue; always 1.
int Anuncia_Distancia(double metros, TColaSonidos& cola);
// Appends the samples of an instruction: a roundabout's "RbCross" and its
// exit, or the code's own sample. 1 when something was appended.
int Anuncia_Instruccion(int codigo, TColaSonidos& cola);
