// The moving object's drawing.
#include "app/TDatosMovilMovingMap.h"
#include "graphics/IDC_LurmaGPS.h"

// Gives the moving object's drawing methods empty bodies: calling them changes nothing on the
// view, and the first Pinta answers false.
bool TDatosMovilMovingMap::Pinta(IDC_LurmaGPS*, bool, bool) { return false; }
void TDatosMovilMovingMap::Pinta(IDC_LurmaGPS*, int, int64_t) {}
void TDatosMovilMovingMap::Pinta_Nuevo_Punto(IDC_LurmaGPS*, bool, bool) {}
void TDatosMovilMovingMap::Carga_Icono() {}
void TDatosMovilMovingMap::Calcula_Bitmap_Girado(double) {}
void TDatosMovilMovingMap::Pinta_Tramo_Actual(IDC_LurmaGPS*) {}
