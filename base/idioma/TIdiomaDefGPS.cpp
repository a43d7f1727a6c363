/*
 * Builds the application's text table: the global language sections, the table object that
 * registers them, and the base-class pointer to that table. Inicializa empties the section list,
 * registers the sections in their fixed order and ends in Carga, which reads the texts and then
 * puts in the title and the brand. The configured language number comes from an installed reader
 * or from the configuration object, and Codigo_Idioma turns it into a two-letter code.
 */
#include "base/core/Orden_Globales.h"
#include "base/idioma/TIdiomaDefGPS.h"

#include <atomic>
#include <cstring>

#include "base/ajustes/TConfig.h"

// The sections, constructed in registration order before the table.
TIdiomaWindows Idioma_Windows LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaPrinter Idioma_Printer LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaMacros Idioma_Macros LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaGPS Idioma_GPS LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaZevar Idioma_Zevar LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaOpciones Idioma_Opciones LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaMenu Idioma_Menu LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaVuelos Idioma_Vuelos LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaRutas Idioma_Rutas LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaMapas Idioma_Mapas LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaBalizas Idioma_Balizas LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaComm Idioma_Comm LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaRelieves Idioma_Relieves LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaRace Idioma_Race LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaOLC Idioma_OLC LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaTrackServer Idioma_TrackServer LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaMovingmap Idioma_Movingmap LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaGraficas Idioma_Graficas LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaPocketLurmaComm Idioma_PocketLurmaComm LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaCapas Idioma_Capas LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdioma3D Idioma_3D LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaFotos Idioma_Fotos LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
TIdiomaVideo Idioma_Video LURMA_ORDEN_GLOBAL((LURMA_FILA_IDIOMA - 1));
static TTrazaGlobal Traza_Secciones LURMA_ORDEN_GLOBAL(LURMA_FILA_IDIOMA - 1)("secciones");

TIdiomaDefGPS IdiomaDefGPS_Global LURMA_ORDEN_GLOBAL(LURMA_FILA_IDIOMA);
static TTrazaGlobal Traza_Idioma LURMA_ORDEN_GLOBAL(LURMA_FILA_IDIOMA)("idioma");
// The address is a constant, so the pointer is set before any constructor runs; the table behind
// it is usable only once it has been constructed itself.
TIdiomaDef* IdiomaDef_Global = &IdiomaDefGPS_Global;

namespace {

std::atomic<TLectorNumIdioma> Lector_Num_Idioma{nullptr};

const char* const kProducto = "LurmaGPS";

}  // namespace

// Read while Carga runs, so it must be set before the load it is meant to affect.
const char* Nombre_Marca = "";

const char* Titulo_Programa() { return "LurmaGPS"; }

// Hands back the reader that was installed before, so a caller can restore it afterwards.
TLectorNumIdioma Pon_Lector_Num_Idioma(TLectorNumIdioma lector) { return Lector_Num_Idioma.exchange(lector); }

int Num_Idioma_Configurado() {
  // The reader is loaded once into a local: a swap to null between the test and the call cannot
  // lead to a null call.
  if (TLectorNumIdioma lector = Lector_Num_Idioma.load()) return lector();
  TConfig* config = Config_Global;
  return config ? config->General_num_idioma.Valor() : -1;
}

TIdiomaDefGPS::TIdiomaDefGPS() : TIdiomaDef("idioma.def") {}

bool TIdiomaDefGPS::Inicializa(int idioma, DString& error, int) {
  // The application's texts always use variant 1, whatever the caller passes.
  TIdiomaDef::Inicializa(idioma, error, 1);
  // The list is emptied first so that positions count from idiomas_ at 0, also on a second call.
  // Position 4, Idioma_GPS, must match its letter 'E' ('A' + 4); inserting a section in the middle
  // shifts the letters of those after it.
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
  // Placed before the brand pass, so the title in text 1 takes the brand name as well.
  Idioma_GPS.Pon_Texto(1, Titulo_Programa());
  TBloqueo bloqueo(Cerrojo_Idioma());
  if (ok) Idioma_GPS.Linea_20 = Idioma_GPS.Lineas.Puntero(20);
  const char* marca = Nombre_Marca;
  // A brand that itself contains the product name is left out, since replacing would put the name
  // back inside its own replacement.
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

// Numbers without a case, among them -1 for a language not chosen yet, give "en".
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

// The closing percent sign keeps singular and plural apart: "%VUELO%" does not occur inside
// "%VUELOS%", so their order here does not matter.
void TIdiomaDefGPS::Define_Macros(VectorP<TMacroIdiomaDef>& macros) {
  Pon_Macro(macros, "%VUELO%", "track");
  Pon_Macro(macros, "%VUELOS%", "tracks");
  Pon_Macro(macros, "%MAPA%", "carta");
  Pon_Macro(macros, "%MAPAS%", "cartas");
}
