// Projection descriptions written by other programs turned into the
// projection of a holder: projection names of calibration files, ECW
// projection names (tables "project.dat" and the per-kind files in
// "projections\ecw" of the program folder), the projection and setup lines
// of a MAP file, and PRJ files: the keyword form ("Projection", "Datum",
// "Zone", "Xshift", "Yshift") and the bracketed well-known text
// (geodesy/Importa_WKT.h), refused with the file's name and the reason where
// the program's projections cannot express it.
//
// Every import starts by emptying the holder, so a failed one leaves it
// empty or, when parameters failed, holding the projection with what was read.
#pragma once
#include "base/core/DString.h"

class TFicheroJVQ;
class TProyeccion;
class TProyeccionLambert_2SP;

// The projection list's entry of that name (short, long or other name), else
// the fixed table of names: "UTM" and its forms, "NUTMn" (north) and
// "SUTMn"/"MGAn" (south) for UTM zone n, geographic, Mercator, Transverse
// Mercator, Lambert Conformal Conic, the Irish, British and Swiss grids,
// Polyconic and the French Lambert zones ("(I)" ... "(IV)", "LM2FRANC").
// Names are compared exactly; "(X)..." also matches by its "(X)" prefix.
bool Reconoce_Nombre(TProyeccion& proyeccion, const DString& nombre);
// Reconoce_Nombre with the message of terrain-model readers on failure.
bool Reconoce_Nombre_DEM(TProyeccion& proyeccion, const DString& nombre, DString& error);
// An ECW projection name.
bool Lee_Proyeccion_ECW(TProyeccion& proyeccion, const DString& nombre, DString& error);
// Looks an ECW name up: its kind in "project.dat" and its line in the kind's
// file ("<kind>.dat").
bool Busca_Proyeccion_ECW(const DString& nombre, DString& tipo, DString& linea, DString& error);
// The "Map Projection" and "Projection Setup" lines of a MAP file.
bool Lee_Proyeccion_MAP(TProyeccion& proyeccion, const DString& linea_proyeccion, const DString& linea_setup,
                        DString& error);
// A keyword PRJ file: the projection and the datum index it names.
bool Lee_Proyeccion_PRJ_Fichero(TProyeccion& proyeccion, const DString& ruta, DString& error, int& datum);
bool Lee_Proyeccion_PRJ(TProyeccion& proyeccion, TFicheroJVQ& fichero, DString& error, int& datum);
// The Lambert parameters of an ECW entry; such entries are not read, so
// this always fails.
bool Lee_ECW(TProyeccionLambert_2SP& proyeccion, const DString& nombre, const DString& tipo, const DString& linea,
             DString& error);

// Makes the holder's text-form reader use Reconoce_Nombre (done when this
// module is linked in; start-up may call it to make sure).
void Instala_Reconoce_Nombre();
