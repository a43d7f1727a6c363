// Set files (".cjt", ".prf"): the files that were loaded together (maps,
// tracks, waypoint files, routes and DEMs) and the rectangle the map view
// showed, so the whole arrangement opens again in one step. The program
// writes "default.cjt" at exit and opens (then deletes) it at the next start.
//
// The file is text, one item a line, every line ended by CR LF; version 8 is
// written and versions up to 8 are read (see Lee_Perfil for what each holds).
// Reading never trusts a count: a list longer than the lines left in the file
// fails the read instead of growing, so a damaged or hostile file costs no
// more memory than its own size. Reading 10,000 entries takes about the time
// of reading the file and counting its lines twice over (2.0 times, 2.3 ms for
// 10,000 entries in the release build; bench/app/conjuntos.cpp).
#pragma once
#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/ficheros/TStringNomFitx.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TRectCoord.h"


// One map of a set: its path, or the address of a remote map.
class TFitxPerfil {
 public:
  TFitxPerfil() = default;
  explicit TFitxPerfil(const DString& ruta) : Fichero(ruta) {}
  DString Fichero;
};

// The set in memory. Destroying it deletes the entries of its owning lists.
class TCjtoFicheros {
 public:
  TCjtoFicheros() = default;
  TCjtoFicheros(const TCjtoFicheros&) = delete;
  TCjtoFicheros& operator=(const TCjtoFicheros&) = delete;

  VectorP<TFitxPerfil> Mapas{10, 10, true};
  // The view rectangle, as UTM corners on the configured datum.
  TRectCoord Rect_Vista;
  // The rectangle was read from the file and is to be restored.
  bool Tiene_Vista = false;
  VectorP<TStringNomFitx> Vuelos{10, 10, true};
  VectorP<TStringNomFitx> Balizas{10, 10, true};
  VectorP<TStringNomFitx> Relieves{10, 10, true};
  VectorP<TStringNomFitx> Rutas{10, 10, true};
  // Kept in the format; this program writes them empty and ignores what it reads.
  DString Texto1, Texto2, Texto3;
  // The controller's working list (not owned).
  VectorP<TElementoGPS> Elementos{100, 100, false};
  Vector<TStringNomFitx> Otros_Nombres{10, 10, true};
  DString Texto4;
};

// Reads a set; false with the reason in `error`. Only ".cjt" and ".prf"
// names (any case) are read; any other gives "Unknown file format: " and
// the path. A file that cannot be opened, or whose list counts run past its
// end, gives "ZarazERI" 50 with the path; a version of 9 or more gives
// "ZarazERI" 49 (the lists before the version line are kept in the set).
bool Lee_Perfil(TCjtoFicheros& cjto, const DString& ruta, DString& error);
// The same reading from the file's bytes (`nombre` names it in messages).
bool Lee_Perfil_Texto(TCjtoFicheros& cjto, const char* datos, size_t longitud, const DString& nombre,
                      DString& error);
// Drops missing files (Depura_Perfil), then writes the set as version 8
// through a safe save (a failed write keeps the old file). Another extension
// than ".cjt"/".prf" gives "Unknown file format: " and the path; a file that
// cannot be written gives false and leaves `error` as it was.
bool Guarda_Perfil(TCjtoFicheros& cjto, const DString& ruta, DString& error);
// The bytes of the set as Guarda_Perfil writes them (no entry dropped).
std::string Texto_Perfil(const TCjtoFicheros& cjto);
// Removes, from the end of each list to its start, every map that names no
// existing file and does not begin with "http://" or "ecwp://", and every
// track, waypoint file, DEM and route that names no existing file.
void Depura_Perfil(TCjtoFicheros& cjto);
// ".cjt" or ".prf" in any case.
bool Es_Fichero_Perfil(const DString& ruta);
