// The program's own file chooser (dialog 156): the files of the current
// folder that match the chosen filter, then its subfolders, with size, date
// and an icon per file category; a combo box of filters, a name field,
// buttons for the parent folder, the folder tree and the input panel.
//
// It is driven by an open-file request record (the layout of the original
// platform's open and save dialogs) so that the file dialog fills one
// record for either. One chooser runs at a time; its state lives in one set
// of globals while it runs.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/ficheros/TStringNomFitx.h"
#include "base/utiles/TTemps.h"
#include "platform/windows/windows.h"

class TVecDatosSubtipo;
namespace plat {
class ListView;
}

// Control ids of dialog 156.
constexpr int32_t ID_EXPLORADOR_LISTA = 1045, ID_EXPLORADOR_FILTRO = 1017, ID_EXPLORADOR_NOMBRE = 1053,
                  ID_EXPLORADOR_CARPETA = 1046, ID_EXPLORADOR_ARBOL = 1100, ID_EXPLORADOR_SUBE = 1104,
                  ID_EXPLORADOR_TECLADO = 1193;

// The open-file request. Texts are of the program's code page; the filter is
// pairs of zero-ended description and pattern texts ended by an empty text.
struct TOpenFileName {
  uint32_t lStructSize = 76;
  plat::Hwnd hwndOwner = 0;
  void* hInstance = nullptr;
  const char* lpstrFilter = nullptr;
  char* lpstrCustomFilter = nullptr;
  uint32_t nMaxCustFilter = 0;
  uint32_t nFilterIndex = 0;  // 1-based
  char* lpstrFile = nullptr;  // in: the starting name; out: the chosen path
  uint32_t nMaxFile = 0;      // characters of lpstrFile, the final zero included
  char* lpstrFileTitle = nullptr;
  uint32_t nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  uint32_t Flags = 0;
  uint16_t nFileOffset = 0, nFileExtension = 0;
  const char* lpstrDefExt = nullptr;
  intptr_t lCustData = 0;
  void* lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};

// One entry of the list.
class TFileItems {
 public:
  DString Ruta;       // full path; empty for folders
  DString Nombre;     // the name without its folder
  DString Extension;  // files only
  TTemps Fecha;       // last write, as the file system keeps it (UTC)
  // Bytes; 64 bits so that files over 2 GiB show their size.
  int64_t Tamanyo = 0;
  uint8_t Es_Directorio = 0;
};

// The caller's filter: it gets the entries' full paths in list order and
// hides an entry by making its text start with "*".
using TFuncionFiltroFicheros = void (*)(void* contexto, Vector<TStringNomFitx>& rutas);

bool Explorador_Abrir(TOpenFileName& peticion, TVecDatosSubtipo* tipos, TFuncionFiltroFicheros filtro,
                      void* contexto);
// Save mode: a typed name counts even with nothing selected.
bool Explorador_Guardar(TOpenFileName& peticion, TVecDatosSubtipo* tipos, TFuncionFiltroFicheros filtro,
                        void* contexto);

// ---- Pieces of the chooser, also used by its tests and benchmark

// The icon of an extension (any case): 2 tracks, 3 maps, 4 waypoints,
// 5 routes, 6 elevation models, 7 any other. Folders are 0.
int Categoria_Fichero(const DString& extension);
// Column 1: "<n> b" below 10000 bytes, else "<n / 1024>Kb" below 1000 Kb,
// else "<n / 1048576>Mb".
DString Texto_Tamanyo(int64_t tamanyo);
// The folder one level up: the last character dropped, cut after the last
// "\" ("\" when none is left); unchanged below 2 characters.
DString Directorio_Superior(const DString& carpeta);
// The entries of a folder for the pattern list (";" between patterns):
// each pattern's files in turn, a file met by an earlier pattern skipped,
// then every folder once; the filter callback may hide entries.
void Lista_Entradas(const DString& carpeta, const DString& patrones, VectorP<TFileItems>& entradas,
                    TFuncionFiltroFicheros filtro = nullptr, void* contexto = nullptr);
// The list items of the entries in order: the name with the icon of its
// category (folders 0), the size text (files), the date; item data = index.
void Llena_Vista(plat::ListView& vista, const VectorP<TFileItems>& entradas);
// Sorts by column (0 name, byte-wise; 1 size; 2 date): an entry goes after
// the next one when the column says so; a stable merge, so any comparison
// (the size order counts equal sizes as "after") ends.
void Ordena_Entradas(VectorP<TFileItems>& entradas, int columna);
