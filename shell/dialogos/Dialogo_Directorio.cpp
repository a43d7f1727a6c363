/*
 * Chooses folders with a tree dialog and runs the settings page that uses it. Dialogo_Directorio
 * fills the top of the tree from Carpetas_Raiz; deeper levels are read from disk as items expand,
 * and the data of a folder item points to a path held in rutas_arbol. The page edits the flights
 * folder and the map folders of Config_Global. Map folder changes are saved at once and marked in
 * pagina, and the map index is refreshed later, when Aplica_Pagina runs. Tree and page keep state
 * in file-level variables, which serve one of each at a time.
 */
#include "shell/dialogos/Dialogo_Directorio.h"

#include <cstdlib>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TDirectoriosMapas.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "maps/raster/mapa/Proceso_Lento.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui.h"
#include "platform/dialogs/views.h"
#include "platform/files/dir.h"
#include "platform/files/paths.h"
#include "platform/system/shell_services.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/Dialogo_Mensaje.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"

// May stay null: the refresh then finishes without work.
TIndiceMapas* Indice_Mapas_Opciones = nullptr;

namespace {

// The full path of every folder item of the tree, emptied at each opening;
// an item's data points to its text (the root has none).
VectorP<DString> rutas_arbol(50, 50, true);

struct TEstadoArbol {
  DString titulo;
  DString carpeta;  // the starting folder, then the chosen one
};

std::u16string U16(const DString& texto) { return std::u16string(TCadenaW(texto.Cadena()).Cadena()); }

bool Iguales(const DString& a, const DString& b) { return Nombres_Iguales(a.Cadena(), b.Cadena()); }

DString Sin_Barra_Final(DString carpeta) {
  // The length test keeps a lone "\": "\A\\" becomes "\A", but "\" stays.
  while (carpeta.Longitud() > 1 && carpeta[carpeta.Longitud() - 1] == '\\') {
    std::string s(carpeta.Cadena());
    s.pop_back();
    carpeta = DString(s.c_str());
  }
  return carpeta;
}

// Null for the root, whose data is 0; otherwise the text belongs to rutas_arbol and lives until
// the next opening.
const DString* Ruta_Item(plat::TreeView& arbol, plat::TreeItem item) {
  return reinterpret_cast<const DString*>(arbol.data(item));
}

plat::TreeItem Anyade_Carpeta(plat::TreeView& arbol, plat::TreeItem padre, const DString& ruta, const DString& texto) {
  // The item keeps the address of this string, so it needs its own heap object; the address of an
  // element stored by value could change when a vector grows.
  auto* copia = new DString(ruta);
  rutas_arbol.Anyade(copia);
  return arbol.insert_item(padre, U16(texto), 0, 1, reinterpret_cast<intptr_t>(copia), true);
}

// The subfolders of an item, in the order of the directory search; links
// to folders are not entered (they may loop).
void Lista_Hijos(plat::TreeView& arbol, plat::TreeItem item) {
  const DString* ruta = Ruta_Item(arbol, item);
  // The root has no path and was filled by Inicia_Arbol. Items with children were read before, and
  // reading again would double them; a folder without subfolders is read anew at each expansion.
  if (!ruta || !arbol.children(item).empty()) return;
  DString patron;
  Une_Directorio(patron, *ruta, DString("*.*"));
  for (const plat::DirEntry& e : plat::list_directory(Texto_A_UTF8(patron.Cadena()))) {
    if (!e.is_directory || e.is_link) continue;
    const DString nombre = Texto_De_UTF8(e.name);
    DString completa;
    Une_Directorio(completa, *ruta, nombre);
    std::string sin_barras(nombre.Cadena());
    std::erase(sin_barras, '\\');
    Anyade_Carpeta(arbol, item, completa, DString(sin_barras.c_str()));
  }
}

// The item of the folder, expanding its ancestors from the top folder
// that holds it; 0 when it is not in the tree.
plat::TreeItem Busca_Carpeta(plat::TreeView& arbol, plat::TreeItem raiz, const DString& buscada) {
  const DString objetivo = Sin_Barra_Final(buscada);
  if (objetivo.Es_Vacia()) return 0;
  plat::TreeItem mejor = 0;
  int largo = -1;
  for (plat::TreeItem top : arbol.children(raiz)) {
    const DString* ruta = Ruta_Item(arbol, top);
    if (!ruta) continue;
    if (Iguales(*ruta, objetivo)) return top;
    // Among nested top folders the deepest wins: for "\A\B\C", with "\A" and "\A\B" both on top,
    // the search goes down from "\A\B".
    if (Esta_Dentro_De(*ruta, objetivo) && ruta->Longitud() > largo) {
      mejor = top;
      largo = ruta->Longitud();
    }
  }
  for (plat::TreeItem item = mejor; item;) {
    // Expanding makes Proc_Arbol call Lista_Hijos through the item-expanding notification; without
    // it the children read next would be missing.
    arbol.expand(item, true);
    plat::TreeItem siguiente = 0;
    for (plat::TreeItem hijo : arbol.children(item)) {
      const DString* ruta = Ruta_Item(arbol, hijo);
      if (!ruta) continue;
      if (Iguales(*ruta, objetivo)) return hijo;
      if (Esta_Dentro_De(*ruta, objetivo)) siguiente = hijo;
    }
    // One level down per round; with no child on the path this is 0 and the loop ends.
    item = siguiente;
  }
  return 0;
}

void Inicia_Arbol(plat::Hwnd h, TEstadoArbol& e) {
  plat::window_system()->set_text(h, U16(e.titulo));
  plat::Cursor anterior = plat::ui().set_wait_cursor();
  Dialogo_Boton_Done(h, SHDB_SHOW);
  plat::TreeView* arbol = plat::tree_view(h, ID_ARBOL_DIRECTORIOS);
  if (!arbol) return;
  arbol->set_image_list(Imagenes_Recurso(126));
  // The items go before the strings their data points to.
  arbol->delete_all_items();
  rutas_arbol.Vacia();
  const plat::TreeItem raiz = arbol->insert_item(plat::kTreeRoot, u"root", 0, 1, 0);
  Vector<DString> carpetas(8, 8);
  Carpetas_Raiz(carpetas);
  // The top folders by their paths, as the user's system writes them.
  for (int i = 0; i < carpetas.Numero(); ++i) Anyade_Carpeta(*arbol, raiz, carpetas[i], Ruta_Para_Usuario(carpetas[i]));
  arbol->expand(raiz, true);
  plat::TreeItem elegido = Busca_Carpeta(*arbol, raiz, e.carpeta);
  // An unknown or empty starting folder falls back to the root, on which OK does nothing.
  if (!elegido) elegido = raiz;
  arbol->select(elegido);
  arbol->set_drop_highlight(elegido);
  arbol->set_first_visible(elegido);
  if (elegido == raiz) arbol->expand(raiz, true);
  plat::ui().set_cursor(anterior);
}

intptr_t Proc_Arbol(TEstadoArbol& e, plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case plat::kWmInitDialog:
      Inicia_Arbol(h, e);
      return 1;
    case plat::kWmNotify: {
      const auto* n = reinterpret_cast<const plat::NotifyTreeView*>(l);
      plat::TreeView* arbol = plat::tree_view(h, ID_ARBOL_DIRECTORIOS);
      if (!n || !arbol || n->header.id != ID_ARBOL_DIRECTORIOS) return 0;
      if (n->header.code == plat::kTvnSelChanged) arbol->set_drop_highlight(n->new_item);
      if (n->header.code == plat::kTvnItemExpanding) Lista_Hijos(*arbol, n->new_item);
      return 1;
    }
    case plat::kWmCommand: {
      const int32_t id = static_cast<int32_t>(w & 0xFFFF);
      if (id == plat::kIdOk) {
        plat::TreeView* arbol = plat::tree_view(h, ID_ARBOL_DIRECTORIOS);
        const DString* ruta = arbol ? Ruta_Item(*arbol, arbol->selection()) : nullptr;
        if (!ruta) return 1;  // nothing or the root: the dialog stays
        e.carpeta = *ruta;
        plat::end_dialog(h, 1);
      } else if (id == plat::kIdCancel) {
        plat::end_dialog(h, 2);
      }
      return 1;
    }
    default:
      return 0;
  }
}

// ---- The folders page

struct TEstadoPagina {
  bool cambiado = false;
};
// Its flag is set by Cambio_Mapas and cleared when Aplica_Pagina starts the refresh: true means
// the map index is behind the folder list.
TEstadoPagina pagina;

TConfig& Config() { return *Config_Global; }

void Rellena_Lista(plat::Hwnd h, int seleccion) {
  plat::ListControl* lista = plat::list_control(h, ID_DIRECTORIOS_LISTA);
  if (!lista) return;
  lista->reset();
  TDirectoriosMapas& d = Config().Directorios_Mapas;
  // Row i is folder i: Comando_Pagina uses the selected row directly as an index into
  // Directorios_Mapas, so the list must not be sorted or filtered.
  for (int i = 0; i < d.Numero(); ++i) lista->add_string(U16(Ruta_Para_Usuario(d[i])));
  lista->set_selection(seleccion);
}

bool Trabajo_Refresco(void*, DString&, TMonitorProc& monitor) {
  if (Indice_Mapas_Opciones) Indice_Mapas_Opciones->Actualiza_Indice(&monitor);
  return true;
}

void Aplica_Pagina(plat::Hwnd h) {
  // Shown as the user's system writes paths: stored in the program's form,
  // whole (a cut folder is another folder); one the system cannot take is
  // refused in its words and the stored folder kept.
  DString nuevo(plat::item_text(h, ID_DIRECTORIOS_VUELOS).c_str());
  for (int i = 0; i < nuevo.Longitud(); ++i)
    if (nuevo[i] == '/') nuevo[i] = '\\';
  // 0 means the path is accepted. A refusal does not end the function: a pending map refresh below
  // still runs.
  if (const int fallo = plat::path_fits(nuevo.Cadena()); fallo != 0) {
    Avisa_Ruta_Rechazada(nuevo, fallo);
  } else if (!Config().Directorios_Vuelos.Es_Igual(nuevo.Cadena())) {
    Config().Directorios_Vuelos.Asigna(nuevo);
  }
  if (!pagina.cambiado) return;
  // Cleared before the slow process, so a call to Aplica_Pagina during it does not start a second
  // refresh.
  pagina.cambiado = false;
  DString error;
  Ejecuta_Proceso_Lento(Trabajo_Refresco, nullptr, error, DString("Reading maps"), Idioma_GPS.Texto(1), 0);
  pagina.cambiado = false;
}

void Cambio_Mapas(plat::Hwnd h, int seleccion) {
  // The folders are stored at each change, but the costly index refresh is left to Aplica_Pagina,
  // so three edits in a row cost one refresh.
  Config().Directorios_Mapas.Guarda();
  pagina.cambiado = true;
  Rellena_Lista(h, seleccion);
}

void Comando_Pagina(plat::Hwnd h, int32_t id, uint32_t codigo) {
  TDirectoriosMapas& d = Config().Directorios_Mapas;
  plat::ListControl* lista = plat::list_control(h, ID_DIRECTORIOS_LISTA);
  const int elegida = lista ? lista->selection() : -1;
  TGuardaDialogoActual guarda;
  Ventana_Dialogo_Actual = h;
  // A double click acts as the change button, on the selected row.
  if (id == ID_DIRECTORIOS_LISTA && codigo == plat::kLbnDblClk) id = ID_DIRECTORIOS_CAMBIA;
  switch (id) {
    case ID_DIRECTORIOS_ELIGE_VUELOS: {
      // Stores a typed path first, so the tree opens at it; if it is refused, the tree opens at
      // the stored folder. A pending map refresh runs here too.
      Aplica_Pagina(h);
      DString carpeta = Config().Directorios_Vuelos.Valor();
      if (Dialogo_Directorio(Idioma_Opciones.Texto(99), carpeta)) {
        if (!Config().Directorios_Vuelos.Es_Igual(carpeta.Cadena())) Config().Directorios_Vuelos.Asigna(carpeta);
        plat::set_item_text(h, ID_DIRECTORIOS_VUELOS, U16(Ruta_Para_Usuario(carpeta)));
      }
      break;
    }
    case ID_DIRECTORIOS_CAMBIA:
      if (elegida >= 0 && elegida < d.Numero()) {
        DString carpeta = d[elegida];
        if (Dialogo_Directorio(Idioma_Opciones.Texto(11), carpeta)) {
          d[elegida] = carpeta;
          Cambio_Mapas(h, elegida);
        }
      }
      break;
    case ID_DIRECTORIOS_ANYADE: {
      // Empty, so the tree opens with the root selected.
      DString carpeta;
      if (Dialogo_Directorio(Idioma_Opciones.Texto(11), carpeta)) {
        d.Inserta(carpeta);
        Cambio_Mapas(h, -1);
      }
      break;
    }
    case ID_DIRECTORIOS_QUITA:
      // The last folder cannot be removed: with one folder left the command does nothing.
      if (elegida >= 0 && elegida < d.Numero() && d.Numero() >= 2) {
        d.Borra(elegida);
        Cambio_Mapas(h, -1);
      }
      break;
    case ID_DIRECTORIOS_TARJETAS:
      if (d.Anyade_Tarjetas()) Cambio_Mapas(h, -1);
      break;
    default:
      break;
  }
}

}  // namespace

void Carpetas_Raiz(Vector<DString>& carpetas) {
  carpetas.Vacia();
  // Folders are compared without their final "\", so "\A\" and "\A" give one entry, and the first
  // source that names a folder fixes its place.
  auto anyade = [&](const DString& carpeta) {
    const DString c = Sin_Barra_Final(carpeta);
    if (c.Es_Vacia()) return;
    for (int i = 0; i < carpetas.Numero(); ++i)
      if (Iguales(carpetas[i], c)) return;
    carpetas.Inserta(c);
  };
  anyade(Directorio_Programa());
  DString documentos, segundo;
  if (Carpeta_Documentos(documentos, segundo)) anyade(documentos);
  if (const char* casa = std::getenv("HOME"); casa && *casa) anyade(Ruta_De_Plataforma(casa));
  Vector<DString> tarjetas(4, 4);
  Lista_Tarjetas(tarjetas);
  for (int i = 0; i < tarjetas.Numero(); ++i) {
    // Card names are made absolute: a name "X" becomes "\X".
    DString c("\\");
    c += tarjetas[i];
    anyade(c);
  }
}

bool Dialogo_Directorio(const DString& titulo, DString& carpeta) {
  TEstadoArbol e;
  e.titulo = Sin_Ampersand(titulo);
  e.carpeta = carpeta;
  const intptr_t fin = Ejecuta_Dialogo(
      150, [&e](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) { return Proc_Arbol(e, h, m, w, l); });
  // Proc_Arbol ends with 1 on OK and 2 on Cancel; carpeta changes in the first case alone.
  if (fin != 1) return false;
  carpeta = e.carpeta;
  return true;
}

intptr_t Proc_Pagina_Directorios(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case plat::kWmInitDialog:
      plat::set_item_text(h, ID_DIRECTORIOS_VUELOS, U16(Ruta_Para_Usuario(Config().Directorios_Vuelos.Valor())));
      plat::set_item_text(h, ID_DIRECTORIOS_ETIQUETA_VUELOS, U16(Idioma_Opciones.Texto(99)));
      plat::set_item_text(h, ID_DIRECTORIOS_ETIQUETA_MAPAS, U16(Idioma_Opciones.Texto(11)));
      Rellena_Lista(h, -1);
      pagina.cambiado = false;
      return 1;
    case plat::kWmNotify: {
      const auto* n = reinterpret_cast<const plat::NotifyHeader*>(l);
      if (!n) return 0;
      if (n->code == PSN_SETACTIVE) Preferencia_Teclado(h, plat::kSipUp);
      // Leaving the page applies it: the typed flights folder is stored and a pending map refresh
      // runs.
      if (n->code == PSN_KILLACTIVE) {
        Preferencia_Teclado(h, plat::kSipDown);
        Aplica_Pagina(h);
      }
      return 0;
    }
    case plat::kWmCommand:
      // The low word of w is the control and the high word its notification code, which tells a
      // double click on the list from other events.
      Comando_Pagina(h, static_cast<int32_t>(w & 0xFFFF), static_cast<uint32_t>((w >> 16) & 0xFFFF));
      return static_cast<int32_t>(w & 0xFFFF) == ID_DIRECTORIOS_ELIGE_VUELOS ? 1 : 0;
    default:
      return 0;
  }
}
