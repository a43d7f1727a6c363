// The application's language table and its global sections. The sections are
// registered in a fixed order: it is their order in the definition file and
// in the cache, and the letter of a reference {Xn} ('A' + position).
#pragma once
#include "base/idioma/TIdiomaDef.h"

// One global section class per section of the application; only the name
// and the letter differ.
#define LURMA_SECCION_IDIOMA(Clase, nombre, letra) \
  class Clase : public TIdiomaSeccion {            \
   public:                                         \
    Clase() : TIdiomaSeccion(nombre, letra) {}     \
  };

LURMA_SECCION_IDIOMA(TIdiomaMacros, "Macros", 'D')
LURMA_SECCION_IDIOMA(TIdiomaZevar, "Competicion", 'F')
LURMA_SECCION_IDIOMA(TIdiomaOpciones, "Opciones", 'G')
LURMA_SECCION_IDIOMA(TIdiomaMenu, "Menu", 'H')
LURMA_SECCION_IDIOMA(TIdiomaVuelos, "Vuelos", 'I')
LURMA_SECCION_IDIOMA(TIdiomaRutas, "Rutas", 'J')
LURMA_SECCION_IDIOMA(TIdiomaMapas, "Mapas", 'K')
LURMA_SECCION_IDIOMA(TIdiomaBalizas, "Balizas", 'L')
LURMA_SECCION_IDIOMA(TIdiomaComm, "Comunicaciones", 'M')
LURMA_SECCION_IDIOMA(TIdiomaRelieves, "Relieves", 'N')
LURMA_SECCION_IDIOMA(TIdiomaRace, "Race", 'O')
LURMA_SECCION_IDIOMA(TIdiomaOLC, "OLC", 'P')
LURMA_SECCION_IDIOMA(TIdiomaTrackServer, "TrackServer", 'Q')
LURMA_SECCION_IDIOMA(TIdiomaMovingmap, "MovingMap", 'R')
LURMA_SECCION_IDIOMA(TIdiomaGraficas, "Graphs", 'S')
LURMA_SECCION_IDIOMA(TIdiomaPocketLurmaComm, "LurmaPocketComm", 'T')
LURMA_SECCION_IDIOMA(TIdiomaCapas, "Layers", 'U')
LURMA_SECCION_IDIOMA(TIdioma3D, "3D", 'V')
LURMA_SECCION_IDIOMA(TIdiomaFotos, "Fotos", 'W')
LURMA_SECCION_IDIOMA(TIdiomaVideo, "Video", 'X')

#undef LURMA_SECCION_IDIOMA

// Section "ZarazERI": the general texts; text 1 is the program's title.
class TIdiomaGPS : public TIdiomaSeccion {
 public:
  TIdiomaGPS() : TIdiomaSeccion("ZarazERI", 'E') {}

  // Text 20, shown directly by a dialog; taken anew after every good load
  // (null when the section has no line 20).
  TIdiomaLinea* Linea_20 = nullptr;
};

class TIdiomaDefGPS : public TIdiomaDef {
 public:
  TIdiomaDefGPS();

  // Registers the languages section and the global sections, then loads
  // with text variant 1 (the variant argument is not used).
  bool Inicializa(int idioma, DString& error, int variante) override;
  bool Inicializa(int idioma, DString& error) { return Inicializa(idioma, error, 1); }
  // Always a first load for the base (a language change may add lines too),
  // then the post-load steps: the title, the reference to text 20 of
  // "ZarazERI" and the brand name.
  bool Carga(DString& error, bool primera) override;
  bool Carga(DString& error) { return Carga(error, true); }
  // The code of the language setting General/num_idioma.
  const char* Codigo_Idioma() const override;
  // "%VUELO%", "%VUELOS%", "%MAPA%", "%MAPAS%", winning over the file's own.
  void Define_Macros(VectorP<TMacroIdiomaDef>& macros) override;
};

// The global sections, in registration order after "Idiomas".
extern TIdiomaWindows Idioma_Windows;
extern TIdiomaPrinter Idioma_Printer;
extern TIdiomaMacros Idioma_Macros;
extern TIdiomaGPS Idioma_GPS;
extern TIdiomaZevar Idioma_Zevar;
extern TIdiomaOpciones Idioma_Opciones;
extern TIdiomaMenu Idioma_Menu;
extern TIdiomaVuelos Idioma_Vuelos;
extern TIdiomaRutas Idioma_Rutas;
extern TIdiomaMapas Idioma_Mapas;
extern TIdiomaBalizas Idioma_Balizas;
extern TIdiomaComm Idioma_Comm;
extern TIdiomaRelieves Idioma_Relieves;
extern TIdiomaRace Idioma_Race;
extern TIdiomaOLC Idioma_OLC;
extern TIdiomaTrackServer Idioma_TrackServer;
extern TIdiomaMovingmap Idioma_Movingmap;
extern TIdiomaGraficas Idioma_Graficas;
extern TIdiomaPocketLurmaComm Idioma_PocketLurmaComm;
extern TIdiomaCapas Idioma_Capas;
extern TIdioma3D Idioma_3D;
extern TIdiomaFotos Idioma_Fotos;
extern TIdiomaVideo Idioma_Video;

// The application's table; IdiomaDef_Global points to it.
extern TIdiomaDefGPS IdiomaDefGPS_Global;

// The brand name that replaces "LurmaGPS" in every text when set (empty by
// default).
extern const char* Nombre_Marca;

// The program's title, placed into text 1 of "ZarazERI" after every load.
const char* Titulo_Programa();

// The language setting General/num_idioma: through the installed reader when
// there is one (tests), else from the configuration object; -1 (not chosen
// yet) without either.
using TLectorNumIdioma = int (*)();
TLectorNumIdioma Pon_Lector_Num_Idioma(TLectorNumIdioma lector);
int Num_Idioma_Configurado();
