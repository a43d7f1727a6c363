/*
 * Builds the application's text table from idioma.def and the global section objects below.
 * Inicializa runs the base set-up, attaches the sections afresh and ends in Carga, which loads the
 * texts, sets the program title and swaps the product name for the brand. The configured language
 * number comes from an installed reader function or, without one, from the configuration object.
 */
#include "base/TIdiomaDefGPS.h"

#include <atomic>
#include <cstring>

#include "base/TConfig.h"

// The sections, constructed in registration order before the table.
TIdiomaWindows Idioma_Windows;
TIdiomaPrinter Idioma_Printer;
TIdiomaMacros Idioma_Macros;
TIdiomaGPS Idioma_GPS;
TIdiomaZevar Idioma_Zevar;
TIdiomaOpciones Idioma_Opciones;
TIdiomaMenu Idioma_Menu;
TIdiomaVuelos Idioma_Vuelos;
TIdiomaRutas Idioma_Rutas;
TIdiomaMapas Idioma_Mapas;
TIdiomaBalizas Idioma_Balizas;
TIdiomaComm Idioma_Comm;
TIdiomaRelieves Idioma_Relieves;
TIdiomaRace Idioma_Race;
TIdiomaOLC Idioma_OLC;
TIdiomaTrackServer Idioma_TrackServer;
TIdiomaMovingmap Idioma_Movingmap;
TIdiomaGraficas Idioma_Graficas;
TIdiomaPocketLurmaComm Idioma_PocketLurmaComm;
TIdiomaCapas Idioma_Capas;
TIdioma3D Idioma_3D;
TIdiomaFotos Idioma_Fotos;
TIdiomaVideo Idioma_Video;

TIdiomaDefGPS IdiomaDefGPS_Global;
TIdiomaDef* IdiomaDef_Global = &IdiomaDefGPS_Global;

namespace {

std::atomic<TLectorNumIdioma> Lector_Num_Idioma{nullptr};

const char* const kProducto = "LurmaGPS";

}  // namespace

const char* Nombre_Marca = "";

const char* Titulo_Programa() { return "LurmaGPS"; }

void Pon_Lector_Num_Idioma(TLectorNumIdioma lector) { Lector_Num_Idioma.store(lector); }

int Num_Idioma_Configurado() {
  if (TLectorNumIdioma lector = Lector_Num_Idioma.load()) return lector();
  TConfig* config = Config_Global;
  // Without a reader or a configuration object the result is -1, which Codigo_Idioma maps to "en"
  // like any other unlisted number.
  return config ? config->General_num_idioma.Valor() : -1;
}

TIdiomaDefGPS::TIdiomaDefGPS() : TIdiomaDef("idioma.def") {}

bool TIdiomaDefGPS::Inicializa(int idioma, DString& error, int) {
  // The application's texts always use variant 1, whatever the caller passes.
  TIdiomaDef::Inicializa(idioma, error, 1);
  // The list is emptied first so that a repeated call does not attach the sections twice.
  Quita_Secciones();
  TIdiomaSeccion* const secciones[] = {
      &idiomas_,         &Idioma_Windows,  &Idioma_Printer,      &Idioma_Macros,        &Idioma_GPS,
      &Idioma_Zevar,     &Idioma_Opciones, &Idioma_Menu,         &Idioma_Vuelos,        &Idioma_Rutas,
      &Idioma_Mapas,     &Idioma_Balizas,  &Idioma_Comm,         &Idioma_Relieves,      &Idioma_Race,
      &Idioma_OLC,       &Idioma_TrackServer, &Idioma_Movingmap, &Idioma_Graficas,      &Idioma_PocketLurmaComm,
      &Idioma_Capas,     &Idioma_3D,       &Idioma_Fotos,        &Idioma_Video,
  };
  for (TIdiomaSeccion* seccion : secciones) Anyade_Seccion(seccion);
  return Carga(error);
}

bool TIdiomaDefGPS::Carga(DString& error, bool) {
  bool ok = TIdiomaDef::Carga(error, true);
  // Done whether or not the load succeeded, and ahead of the brand replacement below.
  Idioma_GPS.Pon_Texto(1, Titulo_Programa());
  TBloqueo bloqueo(Cerrojo_Idioma());
  // Linea_20 points into the section's own line list, so it is taken again after each successful
  // load.
  if (ok) Idioma_GPS.Linea_20 = Idioma_GPS.Lineas.Puntero(20);
  const char* marca = Nombre_Marca;
  // A null or empty brand leaves the texts as they are. So does one that contains "LurmaGPS": the
  // name would still be found after the replacement, and another pass would lengthen the text
  // again.
  if (marca && *marca && !std::strstr(marca, kProducto)) {
    for (int s = 0; s < secciones_.Numero(); ++s) {
      TIdiomaSeccion* seccion = secciones_.Puntero(s);
      if (!seccion) continue;
      for (int i = 0; i < seccion->Lineas.Numero(); ++i)
        if (TIdiomaLinea* linea = seccion->Lineas.Puntero(i)) linea->Texto.Reemplaza(kProducto, marca);
    }
  }
  return ok;
}

const char* TIdiomaDefGPS::Codigo_Idioma() const {
  switch (Num_Idioma_Configurado()) {
    case 1: return "es";
    case 2: return "fr";
    case 3: return "it";
    case 4: return "de";
    case 8: return "ca";
    default: return "en";
  }
}

void TIdiomaDefGPS::Define_Macros(VectorP<TMacroIdiomaDef>& macros) {
  // The closing % matters: "%VUELO%" does not occur inside "%VUELOS%", so singular and plural
  // cannot be confused.
  Pon_Macro(macros, "%VUELO%", "track");
  Pon_Macro(macros, "%VUELOS%", "tracks");
  Pon_Macro(macros, "%MAPA%", "carta");
  Pon_Macro(macros, "%MAPAS%", "cartas");
}
