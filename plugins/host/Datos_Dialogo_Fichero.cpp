/*
 * Turns a dialog kind into the settings of an open or save dialog. A first switch refuses kinds it
 * does not list before an output is touched; a second builds the filter, through the registry or
 * as literal text, and picks a default extension and folder. Both defaults stay in locals until
 * the end, where a remembered folder of the kind takes precedence over the default one. Settings
 * come from Config_Global, which may be null, so its reads are guarded.
 */
#include "plugins/host/Datos_Dialogo_Fichero.h"

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "plugins/host/Ganchos_PlugIns.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "plugins/host/TVecDatosSubtipo.h"

namespace {

// Takes the setting as a pointer to member so that the null check on Config_Global is made in one
// place; without configuration the answer is an empty string.
DString Ajuste(TstringConfig TConfig::*ajuste) {
  return Config_Global ? (Config_Global->*ajuste).Valor() : DString();
}

// Registers the codes in the order written, so reordering a list at a call changes the order of
// the calls that build the filter.
void Subtipos(TVecDatosSubtipo& r, DString& filtro, std::initializer_list<int32_t> codigos) {
  for (int32_t c : codigos) r.Anyade_Subtipo(c, filtro);
}

}  // namespace

bool Datos_Dialogo_Fichero(int tipo, DString& filtro, DString& extension, DString& carpeta,
                           DString& ultimo_fichero, bool guardar, const DString& fichero_actual,
                           TVecDatosSubtipo& r, int32_t& ultimo_formato) {
  // The kinds listed here must match the cases of the second switch. One added only below would
  // still be refused; one added only here would answer true with an empty extension and at most a
  // remembered folder.
  switch (tipo) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 8: case 11: case 13: case 14: case 16: case 23:
    case 26: case 30: case 31: case 32: case 39: case 40: case 42: case 44: case 45: case 47: case 49:
    case 50: case 51: case 55:
      break;
    default:
      return false;
  }
  DString defecto_extension, defecto_carpeta;
  const TListaMapasPlugIn& plugins = Lista_PlugIns;
  switch (tipo) {
    case 0:
      r.Anyade_Tracks(filtro, guardar, true);
      // A current file with an extension keeps it as the default; one without, such as a track not
      // yet named, gets TRK.
      defecto_extension = Extension(fichero_actual);
      if (defecto_extension.Es_Vacia()) defecto_extension = "TRK";
      defecto_carpeta = Ajuste(&TConfig::Directorios_Vuelos);
      // Without configuration `ultimo_fichero` keeps the value the caller gave it.
      if (Config_Global) ultimo_fichero = Config_Global->Ficheros_Recientes.Files_Last_Track.Valor();
      break;
    case 1:
      Subtipos(r, filtro, {10, 1001, 1000});
      break;
    case 2:
      r.Anyade_Subtipo(193, filtro);
      // OziExplorer .map calibrations are read (never written) by the map
      // reader itself, not by a plug-in: they are listed when opening.
      if (!guardar) Subtipos(r, filtro, {194, 202, 211, 192, 197});
      plugins.Anyade_Filtros_Calibracion(r, filtro);
      r.Anyade_Todos(Idioma_Mapas.Texto(2), filtro);
      defecto_carpeta = Primer_Directorio_Mapas();
      break;
    case 3:
      // Assigned, not appended, so text already in `filtro` is replaced; kinds 8, 11, 26, 39, 40
      // and 47 do the same.
      filtro = Idioma_Mapas.Texto(3) + "(*.BMP)|*.bmp";
      defecto_extension = "BMP";
      break;
    case 4:
      // Saved: only the kinds a waypoint file writes (its own text and GPX).
      r.Anyade_Subtipo(700, filtro);
      r.Anyade_Subtipo(705, filtro);
      if (!guardar) r.Anyade_Subtipo(709, filtro);
      plugins.Anyade_Filtros_Wpts(r, filtro);
      if (!guardar) r.Anyade_Todos(DString("Waypoints"), filtro);
      defecto_extension = "WPT";
      defecto_carpeta = Ajuste(&TConfig::Directorios_Balizas);
      break;
    case 5:
    case 55:
      r.Anyade_Subtipo(800, filtro);
      if (!guardar) Subtipos(r, filtro, {801, 802});
      r.Anyade_Subtipo(803, filtro);
      // Kind 55 shares the route rows, extension and folder of kind 5 and adds the track rows
      // after them.
      if (tipo == 55) {
        r.Anyade_Tracks(filtro, guardar, false);
        r.Anyade_Todos(DString("Routes & Tracks"), filtro);
      }
      defecto_extension = "RTE";
      defecto_carpeta = Ajuste(&TConfig::Directorios_Rutas);
      break;
    case 8:
      filtro = Idioma_Zevar.Texto(38) + "|*.txt";
      defecto_extension = "TXT";
      break;
    case 11:
      filtro = Idioma_GPS.Texto(15) + "|*.html";
      defecto_extension = "HTML";
      break;
    case 13:
      Subtipos(r, filtro, {1200, 1201, 1202});
      if (!guardar) r.Anyade_Todos(Idioma_Menu.Texto(27), filtro);
      defecto_extension = "CJT";
      defecto_carpeta = Ajuste(&TConfig::Directorios_Perfiles);
      break;
    case 14:
    case 16:
      r.Anyade_Subtipo(502, filtro);
      defecto_carpeta = Primer_Directorio_Mapas();
      break;
    case 23:
      r.Anyade_Subtipo(502, filtro);
      defecto_carpeta = Ajuste(&TConfig::Directorios_Relieves);
      break;
    case 26:
      filtro = Idioma_Mapas.Texto(2) + "(*.IMP)|*.imp";
      defecto_extension = "IMP";
      defecto_carpeta = Primer_Directorio_Mapas();
      break;
    case 30:
      Subtipos(r, filtro, {14, 15, 16});
      if (!guardar) {
        r.Anyade_Subtipo(24, filtro);
        r.Anyade_Todos(Idioma_Mapas.Texto(3), filtro);
      }
      break;
    case 31:
      Subtipos(r, filtro, {14, 15, 16, 17, 26, 202});
      plugins.Anyade_Filtros_Raster(r, filtro, true);
      defecto_extension = "BMP";
      defecto_carpeta = Primer_Directorio_Mapas();
      break;
    case 32:
      // Only a default folder is chosen: the filter passes through as given and the extension
      // comes back empty.
      defecto_carpeta = Primer_Directorio_Mapas();
      break;
    case 39:
      filtro = Idioma_GPS.Texto(125) + "|*.WAV|Executable files (*.EXE)|*.EXE";
      defecto_extension = "WAV";
      break;
    case 40:
      filtro = "Executable files (*.EXE)|*.EXE";
      defecto_extension = "EXE";
      break;
    case 42:
      r.Anyade_Subtipo(602, filtro);
      plugins.Anyade_Filtros_Calibracion(r, filtro);
      Subtipos(r, filtro, {600, 700, 709, 800, 502});
      defecto_carpeta = Ajuste(&TConfig::Directorios_Vuelos);
      // Format 2 is the fallback when there is no configuration to read the last choice from.
      ultimo_formato = Config_Global ? Config_Global->Windows_Last_Open_Format.Valor() : 2;
      break;
    case 44:
    case 45:
      filtro += "All files (*.*)|*.*";
      break;
    case 47:
      filtro = Idioma_GPS.Texto(125) + "|*.WAV";
      break;
    case 49:
      Subtipos(r, filtro, {704, 1001, 1000});
      break;
    case 50:
      r.Anyade_Subtipo(1100, filtro);
      defecto_carpeta = Directorio_Programa() + "\\scripts";
      break;
    case 51:
      r.Anyade_Subtipo(15, filtro);
      defecto_extension = "PHOTO";
      defecto_carpeta = Ajuste(&TConfig::Directorios_Fotos);
      break;
  }
  // Written for each accepted kind, so a kind without a default hands back an empty extension and
  // not the caller's earlier value.
  extension = defecto_extension;
  DString recordada = Carpeta_Recordada(tipo);
  carpeta = !recordada.Es_Vacia() ? recordada : defecto_carpeta;
  return true;
}
