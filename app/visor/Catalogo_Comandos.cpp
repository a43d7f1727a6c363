// Labels and tool-bar images of the command numbers.
#include "app/visor/Catalogo_Comandos.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TVectorComandas.h"
#include "shell/dialogos/Menus_Popup.h"

namespace {

// One row of a language label table. It names no section: Grupo pairs a whole table with one, so
// the rows of a table share it. The three row types here come before Tabla_Comandos.inc because
// its tables are built from them.
struct TEtiquetaIdioma {
  int32_t comando;
  int32_t linea;
};
// Entradas keeps the pointer and not the characters, so the text must outlive the program's use of
// the catalogue.
struct TEtiquetaFija {
  int32_t comando;
  const char* texto;
};
// The image indexes for the unchecked and the checked state. Rows must stay in ascending command
// order, because Icono_Comando searches the table in place and nothing here sorts it.
struct TIconoComando {
  int32_t comando;
  int32_t normal;
  int32_t marcado;
};

#include "app/visor/Tabla_Comandos.inc"

struct TGrupoIdioma {
  TIdiomaSeccion* seccion;
  const TEtiquetaIdioma* filas;
  size_t numero;
};

// The array reference lets the compiler deduce N, so the row count follows the table when rows are
// added.
template <size_t N>
TGrupoIdioma Grupo(TIdiomaSeccion& seccion, const TEtiquetaIdioma (&filas)[N]) {
  return {&seccion, filas, N};
}

// One label source: a language line (seccion set) or a fixed text.
struct TEntrada {
  int32_t comando;
  TIdiomaSeccion* seccion;
  int32_t linea;
  const char* texto;
  bool operator<(const TEntrada& otra) const { return comando < otra.comando; }
};

// Every language and fixed label, sorted by command number (built once).
const std::vector<TEntrada>& Entradas() {
  // Only the section and line number are stored for language labels, so the text is looked up at
  // each query and the list needs no rebuild for another language.
  static std::vector<TEntrada> entradas;
  static std::once_flag hecho;
  std::call_once(hecho, [] {
    const TGrupoIdioma grupos[] = {
        Grupo(Idioma_Menu, kEtiquetasMenu),          Grupo(Idioma_Movingmap, kEtiquetasMovingMap),
        Grupo(Idioma_Vuelos, kEtiquetasVuelos),      Grupo(Idioma_Mapas, kEtiquetasMapas),
        Grupo(Idioma_Relieves, kEtiquetasRelieves),  Grupo(Idioma_Rutas, kEtiquetasRutas),
        Grupo(Idioma_GPS, kEtiquetasZarazERI),       Grupo(Idioma_Opciones, kEtiquetasOpciones),
        Grupo(Idioma_Fotos, kEtiquetasFotos),        Grupo(Idioma_Balizas, kEtiquetasBalizas),
        Grupo(Idioma_PocketLurmaComm, kEtiquetasLurmaPocketComm), Grupo(Idioma_Zevar, kEtiquetasCompeticion),
        Grupo(Idioma_Windows, kEtiquetasWindows),    Grupo(Idioma_Race, kEtiquetasRace),
        Grupo(Idioma_Comm, kEtiquetasComunicaciones), Grupo(Idioma_Capas, kEtiquetasLayers),
        Grupo(Idioma_3D, kEtiquetasTresD),           Grupo(Idioma_Printer, kEtiquetasPrinter),
        Grupo(Idioma_Video, kEtiquetasVideo)};
    for (const TGrupoIdioma& g : grupos)
      for (size_t i = 0; i < g.numero; ++i) entradas.push_back({g.filas[i].comando, g.seccion, g.filas[i].linea, nullptr});
    for (const TEtiquetaFija& f : kEtiquetasFijas) entradas.push_back({f.comando, nullptr, 0, f.texto});
    // A stable sort keeps the insertion order of equal numbers, and the search finds the first. A
    // number in both kEtiquetasMenu and kEtiquetasFijas therefore shows its menu line.
    std::stable_sort(entradas.begin(), entradas.end());
  });
  return entradas;
}

DString Texto_Linea(const TIdiomaLinea* linea) {
  // The copy is made before the lock is released; a null line gives an empty text.
  TBloqueo bloqueo(Cerrojo_Idioma());
  return linea ? linea->Texto : DString();
}

// The labels made of language lines and fixed parts; false for other numbers.
bool Texto_Compuesto(int32_t comando, DString& texto) {
  switch (comando) {
    case Command_MovingMap_Reinicia_Odometro_2:
    case Command_MovingMap_Reinicia_Odometro_3:
      // The number shown is one less than in the command's name: Odometro_2 ends in "(Total 1)"
      // and Odometro_3 in "(Total 2)".
      Formatea_Seguro(texto, "%s (Total %d)", "%s (Total %d)", Idioma_Movingmap.Texto(58).Cadena(),
                      comando == Command_MovingMap_Reinicia_Odometro_2 ? 1 : 2);
      return true;
    case Command_MovingMap_Campos_Estado_2:
      Formatea_Seguro(texto, "%s 2", "%s 2", Idioma_Movingmap.Texto(37).Cadena());
      return true;
    case Command_Mapas_Gestor:
      texto = Idioma_Menu.Texto(5);
      texto.Primera_Mayuscula();
      return true;
    case Command_Graficas_Eje_X_Distancia:
    case Command_Graficas_Eje_X_Tiempo:
      Formatea_Seguro(texto, "%s: %s", "%s: %s", Idioma_Vuelos.Texto(78).Cadena(),
                      comando == Command_Graficas_Eje_X_Distancia ? Idioma_Vuelos.Texto(80).Cadena()
                                                                  : Idioma_Vuelos.Texto(79).Cadena());
      return true;
    case Command_Windows_Quita: texto = Texto_Linea(Idioma_Windows.Quitar); return true;
    case Command_Windows_Agrega:
      Formatea_Seguro(texto, "%s..", "%s..", Texto_Linea(Idioma_Windows.Agregar).Cadena());
      return true;
    default:
      return false;
  }
}

}  // namespace

int Texto_Comando_Catalogo(int32_t comando, DString& texto) {
  texto.Vacia();
  const std::vector<TEntrada>& entradas = Entradas();
  // The ordering compares the command number alone, so the other fields of the probe can stay
  // empty.
  const auto it = std::lower_bound(entradas.begin(), entradas.end(), TEntrada{comando, nullptr, 0, nullptr});
  bool conocido = true;
  // The table is asked first; a composed label is tried only for a number without a row.
  if (it != entradas.end() && it->comando == comando)
    texto = it->seccion ? it->seccion->Texto(it->linea) : DString(it->texto);
  else if (!Texto_Compuesto(comando, texto))
    conocido = false;
  if (!conocido) texto = "!!!!";
  // "&Zoom" becomes "Zoom", while a label that holds "&&" keeps its single marks too.
  if (texto.Busca_Texto("&&") < 0) texto.Quita_Caracter('&');
  return conocido ? 1 : 0;
}

void Instala_Catalogo_Comandos() {
  Pon_Funcion_Texto_Comando(&Texto_Comando_Catalogo);
  // The menus built by the shell take their items' states from here.
  Pon_Funcion_Estado_Comando_Menu(&Estado_Comando);
}

int32_t Icono_Comando(int32_t comando, bool marcado) {
  const auto it = std::lower_bound(std::begin(kIconos), std::end(kIconos), comando,
                                   [](const TIconoComando& a, int32_t c) { return a.comando < c; });
  // The end test must come first: a number above the last row has nothing to compare.
  if (it == std::end(kIconos) || it->comando != comando) return -1;
  return marcado ? it->marcado : it->normal;
}

int32_t Numero_Imagenes_Barra() {
  // Starting at -1 makes an empty table give 0 images; a highest index of 41 gives 42. Both
  // columns count, since a checked image may be the highest.
  int32_t mayor = -1;
  for (const TIconoComando& i : kIconos) mayor = std::max({mayor, i.normal, i.marcado});
  return mayor + 1;
}

// Counts rows, not images: two commands may share one image.
int32_t Numero_Comandos_Con_Icono() { return static_cast<int32_t>(std::size(kIconos)); }
