/*
 * Runs a modal file chooser for opening or saving, and supplies the listing, sorting and
 * formatting pieces it is built from. Ejecuta_Explorador loads the request into one shared state
 * and starts the dialog; Inicia then turns the request's texts into controls and a starting
 * folder. A change of folder or filter ends in Rellena, which reads the folder into the shared
 * entry vector and draws the rows from it. Rows carry their index in that vector, so the two have
 * to be rebuilt together. A choice leaves through Acepta_Ruta, which writes the path into the
 * request's buffer before it closes the dialog.
 */
#include "shell/dialogos/Explorador_Ficheros.h"

#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui.h"
#include "platform/dialogs/views.h"
#include "platform/files/dir.h"
#include "platform/files/paths.h"
#include "platform/system/shell_services.h"
#include "plugins/host/TVecDatosSubtipo.h"
#include "shell/dialogos/Dialogo_Directorio.h"
#include "shell/dialogos/Dialogo_Mensaje.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

// The chooser while it runs.
struct TEstadoExplorador {
  // Borrowed from the caller for one run and null between runs, so the helpers that dereference it
  // work only while the dialog is up.
  TOpenFileName* peticion = nullptr;
  // Optional; entry i describes the same kind of file as filter i of the combo box.
  TVecDatosSubtipo* tipos = nullptr;
  TFuncionFiltroFicheros filtro = nullptr;
  void* contexto = nullptr;
  bool guardar = false;
  // The starting folder and a subtype's folder are stored as given, so a closing backslash can't
  // be assumed; code that appends a name adds it first or uses Une_Directorio.
  DString carpeta;
  // Parallel: the same index is one filter, and the request's nFilterIndex is that index plus 1.
  Vector<DString> descripciones{10, 10}, patrones{10, 10};
  plat::Hwnd lista = 0;
};

TEstadoExplorador estado;
// The entries of the last fill, kept until the next run.
VectorP<TFileItems> entradas(100, 100, true);
// Whether the input panel is up; kept between runs.
bool teclado_visible = false;

std::u16string U16(const DString& texto) { return std::u16string(TCadenaW(texto.Cadena()).Cadena()); }

TTemps Fecha_UTC(int64_t segundos) {
  TTemps fecha;
  fecha.Fija_Segundos_Desde_1970(static_cast<double>(segundos));
  return fecha;
}

// An empty folder stays empty, so it does not turn into the root "\".
DString Con_Barra(const DString& carpeta) {
  DString base = carpeta;
  if (!base.Es_Vacia() && base[base.Longitud() - 1] != '\\') base += "\\";
  return base;
}

// The texts of a zero-separated list ended by an empty text.
void Separa_Filtro(const char* filtro, Vector<DString>& descripciones, Vector<DString>& patrones) {
  descripciones.Vacia();
  patrones.Vacia();
  // Even positions are descriptions, odd ones patterns: "Tracks\0*.trk;*.plt\0\0" gives "Tracks"
  // at i = 0 and "*.trk;*.plt" at i = 1, then the empty text ends the loop. A null filter leaves
  // both lists empty.
  for (int i = 0; filtro && *filtro; ++i) {
    (i % 2 == 0 ? descripciones : patrones).Inserta(DString(filtro));
    filtro += std::char_traits<char>::length(filtro) + 1;
  }
}

plat::ListView* Vista(plat::Hwnd h) { return plat::list_view(h, ID_EXPLORADOR_LISTA); }

void Pinta_Entradas(plat::Hwnd h) {
  if (plat::ListView* vista = Vista(h)) Llena_Vista(*vista, entradas);
}

void Rellena(plat::Hwnd h) {
  plat::Cursor anterior = plat::ui().set_wait_cursor();
  plat::set_item_text(h, ID_EXPLORADOR_CARPETA, U16(Ruta_Para_Usuario(estado.carpeta)));
  // When opening, the field names something in the folder just left; when saving, the user's name
  // must survive a change of folder.
  if (!estado.guardar) plat::set_item_text(h, ID_EXPLORADOR_NOMBRE, u"");
  // The rows go first because Lista_Entradas empties the vector that their item data points into.
  if (plat::ListView* vista = Vista(h)) vista->delete_all_items();
  // An nFilterIndex of 0 becomes -1 and, like one past the last pair, gives an empty pattern list,
  // which lists folders only.
  const int indice = static_cast<int>(estado.peticion->nFilterIndex) - 1;
  const DString patrones = indice >= 0 && indice < estado.patrones.Numero() ? estado.patrones[indice] : DString();
  Lista_Entradas(estado.carpeta, patrones, entradas, estado.filtro, estado.contexto);
  Pinta_Entradas(h);
  plat::ui().set_cursor(anterior);
}

// The chosen name and whether it is a folder; false when there is none.
bool Nombre_Elegido(plat::Hwnd h, DString& nombre, bool& carpeta, bool de_la_lista) {
  carpeta = false;
  if (estado.guardar && !de_la_lista) {
    // Taken whole: a cut name is another file (one too long for the system
    // is refused when it is accepted).
    const std::u16string texto = plat::item_text(h, ID_EXPLORADOR_NOMBRE);
    // A typed name is a bare file name: one with a folder separator, or a
    // folder reference, would land outside the folder shown; such a name
    // is not usable and the dialog stays open.
    if (texto.find_first_of(u"\\/") != std::u16string::npos || texto == u"." || texto == u"..") return false;
    nombre = DString(texto.c_str());
    return !nombre.Es_Vacia();
  }
  // Open mode and taps on the list take the selected row; `de_la_lista` lets a tap read the row in
  // save mode too, where OK reads the field.
  plat::ListView* vista = Vista(h);
  const int fila = vista ? vista->selection() : -1;
  if (fila < 0) return false;
  std::u16string texto = vista->item_text(fila);
  if (texto.size() > 300) texto.resize(300);
  nombre = DString(texto.c_str());
  // The row number is no substitute for the item data, which is the index into `entradas`. An
  // index out of range counts as a file.
  const intptr_t i = vista->item_data(fila);
  carpeta = i >= 0 && i < entradas.Numero() && entradas[static_cast<int>(i)].Es_Directorio;
  return true;
}

// The chosen path goes back whole: one the request's buffer or the system
// cannot hold is refused with the system's words and the dialog stays open
// (a cut path would name another file, in another folder).
void Acepta_Ruta(plat::Hwnd h, const DString& ruta) {
  TOpenFileName& p = *estado.peticion;
  const size_t n = static_cast<size_t>(ruta.Longitud());
  int fallo = plat::path_fits(ruta.Cadena());
  // The final zero needs a place too: with nMaxFile at 260, 259 characters pass and 260 are
  // refused. This check is what keeps the write at lpstrFile[n] below inside the buffer. Without a
  // buffer nothing is copied and the dialog still ends with OK.
  if (fallo == 0 && p.lpstrFile && n >= p.nMaxFile) fallo = ENAMETOOLONG;
  if (fallo != 0) {
    Avisa_Ruta_Rechazada(ruta, fallo);
    return;
  }
  if (p.lpstrFile && p.nMaxFile > 0) {
    std::copy(ruta.Cadena(), ruta.Cadena() + n, p.lpstrFile);
    p.lpstrFile[n] = 0;
  }
  Preferencia_Teclado(h, plat::kSipDown);
  plat::end_dialog(h, plat::kIdOk);
}

void Acepta(plat::Hwnd h, const DString& nombre) {
  DString ruta;
  Une_Directorio(ruta, estado.carpeta, nombre);
  Acepta_Ruta(h, ruta);
}

// Open mode: a path typed into the name field (not the name a tap on a row
// put there), in either separator form, full or from the folder shown. An
// existing file is accepted, a folder is entered; anything else keeps the
// dialog open. False when there is no typed path.
bool Ruta_Tecleada(plat::Hwnd h) {
  std::u16string texto = plat::item_text(h, ID_EXPLORADOR_NOMBRE);
  // False hands OK on to Nombre_Elegido, which takes the selected row instead.
  if (texto.empty() || texto.size() >= plat::kPathMax) return false;
  if (plat::ListView* vista = Vista(h); vista && vista->selection() >= 0 && vista->item_text(vista->selection()) == texto)
    return false;
  DString escrito(texto.c_str());
  // Separators are unified before the first character is tested, so "/maps/a.trk" counts as a full
  // path just as "\maps\a.trk" does, while "a.trk" is joined to the folder shown.
  for (int i = 0; i < escrito.Longitud(); ++i)
    if (escrito[i] == '/') escrito[i] = '\\';
  DString ruta;
  if (escrito[0] == '\\')
    ruta = escrito;
  else
    Une_Directorio(ruta, estado.carpeta, escrito);
  if (Es_Directorio(ruta)) {
    estado.carpeta = Con_Barra(ruta);
    Rellena(h);
  } else if (Existe_Fichero(ruta)) {
    Acepta_Ruta(h, ruta);
  }
  // True even when nothing by that name exists; otherwise OK would go on and accept whatever row
  // is selected.
  return true;
}

// `nombre` is a row's bare folder name: from "\Maps" and "Europe" the folder becomes
// "\Maps\Europe\".
void Entra_En(plat::Hwnd h, const DString& nombre) {
  estado.carpeta = Con_Barra(estado.carpeta);
  estado.carpeta += nombre;
  estado.carpeta += "\\";
  Rellena(h);
}

void Notificacion(plat::Hwnd h, const plat::NotifyListView& n) {
  DString nombre;
  bool carpeta = false;
  switch (n.header.code) {
    case plat::kNmClick:
      if (!Nombre_Elegido(h, nombre, carpeta, true)) return;
      // A tapped file puts its name in the field in both modes. A tapped folder clears the field
      // when opening, so that OK does not act on an earlier name; when saving, the typed name
      // stays.
      if (!carpeta)
        plat::set_item_text(h, ID_EXPLORADOR_NOMBRE, U16(nombre));
      else if (!estado.guardar)
        plat::set_item_text(h, ID_EXPLORADOR_NOMBRE, u"");
      break;
    case plat::kNmDblClk:
      if (!Nombre_Elegido(h, nombre, carpeta, true)) return;
      if (carpeta)
        Entra_En(h, nombre);
      else
        Acepta(h, nombre);
      break;
    case plat::kLvnColumnClick:
      // The sort moves entries within the vector, so the rows are redrawn to get their new
      // indexes. The order lasts until the next Rellena, which lists the folder afresh.
      Ordena_Entradas(entradas, n.sub_item);
      Pinta_Entradas(h);
      break;
    default:
      break;
  }
}

void Inicia(plat::Hwnd h) {
  TOpenFileName& p = *estado.peticion;
  plat::window_system()->set_text(h, U16(DString(p.lpstrTitle ? p.lpstrTitle : "")));
  plat::set_item_text(h, 1101, U16(Idioma_Windows.Texto(18)));
  plat::set_item_text(h, 1102, U16(Idioma_Windows.Texto(19)));
  plat::set_item_text(h, 1103, U16(Idioma_Windows.Texto(20)));
  Dialogo_Boton_Done(h, SHDB_SHOW);
  plat::set_item_text(h, ID_EXPLORADOR_NOMBRE, U16(DString(p.lpstrFile ? p.lpstrFile : "")));
  if (plat::ListView* vista = Vista(h)) {
    // Image positions are the numbers Categoria_Fichero returns, with 0 for folders; a change in
    // one needs the same change in the other.
    vista->set_image_list(Imagenes_Recurso(126));
    vista->set_full_row_select(true);
    // These column numbers are the ones Llena_Vista writes to and Va_Despues sorts by.
    vista->insert_column(0, U16(Idioma_Windows.Texto(19)), 170);
    vista->insert_column(1, U16(Idioma_Windows.Texto(21)), 50);
    vista->insert_column(2, U16(Idioma_GPS.Texto(11)), 120);
  }
  // Has to come before Rellena below, which looks up the chosen pattern in these lists.
  Separa_Filtro(p.lpstrFilter, estado.descripciones, estado.patrones);
  if (plat::ListControl* combo = plat::list_control(h, ID_EXPLORADOR_FILTRO)) {
    combo->reset();
    // A last description without a pattern is not offered.
    const int n = std::min(estado.descripciones.Numero(), estado.patrones.Numero());
    for (int i = 0; i < n; ++i) combo->add_string(U16(estado.descripciones[i]));
    combo->set_selection(static_cast<int>(p.nFilterIndex) - 1);
  }
  estado.carpeta = DString(p.lpstrInitialDir ? p.lpstrInitialDir : "");
  Rellena(h);
}

void Cambia_Filtro(plat::Hwnd h) {
  plat::ListControl* combo = plat::list_control(h, ID_EXPLORADOR_FILTRO);
  if (!combo) return;
  const int elegido = combo->selection();
  // The request holds the live choice: Rellena takes its patterns from it and the caller finds it
  // there afterwards, after Cancel too. No selection (-1) is stored as 0.
  estado.peticion->nFilterIndex = static_cast<uint32_t>(elegido + 1);
  if (estado.tipos && elegido >= 0 && elegido < estado.tipos->Numero()) {
    const TDatosSubtipo* tipo = estado.tipos->Puntero(elegido);
    // A kind with a folder of its own moves the chooser there; otherwise the folder shown stays.
    if (tipo && !tipo->Directorio.Es_Vacia()) estado.carpeta = tipo->Directorio;
    // Saving: the name takes the extension of the kind chosen.
    if (estado.guardar && tipo && tipo->Extensiones.Numero() > 0 && !tipo->Extensiones[0].Es_Vacia()) {
      DString nombre(plat::item_text(h, ID_EXPLORADOR_NOMBRE).c_str());
      // An empty field is left alone, so it never ends up holding just an extension.
      if (!nombre.Es_Vacia()) {
        Quita_Extension(nombre);
        Pon_Extension_Por_Defecto(nombre, tipo->Extensiones[0].Cadena());
        plat::set_item_text(h, ID_EXPLORADOR_NOMBRE, U16(nombre));
      }
    }
  }
  Rellena(h);
}

// Returns 1 for the messages it handles and 0 for the rest.
intptr_t Proc_Explorador(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case plat::kWmInitDialog:
      Inicia(h);
      return 1;
    case plat::kWmNotify: {
      // Only the common header is read until the id shows that the list sent the message; the
      // larger list record is assumed after that.
      const auto* cabecera = reinterpret_cast<const plat::NotifyHeader*>(l);
      if (cabecera && cabecera->id == ID_EXPLORADOR_LISTA)
        Notificacion(h, *reinterpret_cast<const plat::NotifyListView*>(l));
      return 1;
    }
    case plat::kWmCommand: {
      // The low 16 bits hold the control, the high 16 its notification: 0x000103F9 is control 1017
      // with code 1.
      const int32_t id = static_cast<int32_t>(w & 0xFFFF);
      const uint32_t codigo = static_cast<uint32_t>((w >> 16) & 0xFFFF);
      DString nombre;
      bool carpeta = false;
      switch (id) {
        case plat::kIdOk:
          if (!estado.guardar && Ruta_Tecleada(h)) break;
          // OK on a selected folder does nothing; folders are entered by a double click or a typed
          // path.
          if (Nombre_Elegido(h, nombre, carpeta, false) && !carpeta) Acepta(h, nombre);
          break;
        case plat::kIdCancel:
          Preferencia_Teclado(h, plat::kSipDown);
          plat::end_dialog(h, plat::kIdCancel);
          break;
        case ID_EXPLORADOR_SUBE:
          // A folder of fewer than 2 characters, such as "\", has no parent to go to.
          if (estado.carpeta.Longitud() >= 2) {
            estado.carpeta = Directorio_Superior(estado.carpeta);
            Rellena(h);
          }
          break;
        case ID_EXPLORADOR_ARBOL:
          if (Dialogo_Directorio(Idioma_Windows.Texto(17), estado.carpeta)) Rellena(h);
          break;
        case ID_EXPLORADOR_TECLADO:
          teclado_visible = !teclado_visible;
          Preferencia_Teclado(h, teclado_visible ? plat::kSipUp : plat::kSipDown);
          plat::window_system()->set_focus(plat::dialog_item(h, ID_EXPLORADOR_NOMBRE));
          break;
        case ID_EXPLORADOR_FILTRO:
          // The combo box sends other notifications as well; reading the folder again is needed
          // only for a new selection.
          if (codigo == plat::kCbnSelChange) Cambia_Filtro(h);
          break;
        default:
          break;
      }
      return 1;
    }
    default:
      return 0;
  }
}

bool Ejecuta_Explorador(TOpenFileName& peticion, TVecDatosSubtipo* tipos, TFuncionFiltroFicheros filtro,
                        void* contexto, bool guardar) {
  // The whole state has to be set before Ejecuta_Dialogo, because Inicia reads it while the dialog
  // starts.
  estado.peticion = &peticion;
  estado.tipos = tipos;
  estado.filtro = filtro;
  estado.contexto = contexto;
  estado.guardar = guardar;
  estado.lista = 0;
  const intptr_t fin = Ejecuta_Dialogo(156, Proc_Explorador);
  // The request and the kinds belong to the caller, so the pointers are not kept past the run.
  estado.peticion = nullptr;
  estado.tipos = nullptr;
  return fin == plat::kIdOk;
}

// Whether `a` goes after `b` in a column's order.
bool Va_Despues(const TFileItems& a, const TFileItems& b, int columna) {
  switch (columna) {
    // One character more than the shorter name takes in its final zero, so "ab" sorts before
    // "abc". The comparison is by byte value: "Z" comes before "a".
    case 0: return std::char_traits<char>::compare(a.Nombre.Cadena(), b.Nombre.Cadena(),
                                                   static_cast<size_t>(std::min(a.Nombre.Longitud(), b.Nombre.Longitud()) + 1)) > 0;
    // Folders keep size 0 and so lead the list together with empty files.
    case 1: return a.Tamanyo >= b.Tamanyo;
    case 2: return !(a.Fecha < b.Fecha);
    default: return false;
  }
}

}  // namespace

int Categoria_Fichero(const DString& extension) {
  static const struct {
    const char* extension;
    int categoria;
  } tabla[] = {{"trk", 2}, {"igc", 2}, {"plt", 2}, {"imp", 3},  {"map", 3}, {"mpv", 3},
               {"mpvf", 3}, {"rmap", 3}, {"ecw", 3}, {"wpt", 4}, {"rte", 5}, {"ldem", 6}};
  for (const auto& fila : tabla)
    if (Nombres_Iguales(extension.Cadena(), fila.extension)) return fila.categoria;
  return 7;
}

// Divisions drop the remainder: 9999 gives "9999 b", 10000 gives "9Kb" and 5000000 gives "4Mb".
DString Texto_Tamanyo(int64_t tamanyo) {
  char texto[32];
  if (tamanyo < 10000)
    std::snprintf(texto, sizeof texto, "%lld b", static_cast<long long>(tamanyo));
  else if (tamanyo / 1024 < 1000)
    std::snprintf(texto, sizeof texto, "%lldKb", static_cast<long long>(tamanyo / 1024));
  else
    std::snprintf(texto, sizeof texto, "%lldMb", static_cast<long long>(tamanyo / 1024 / 1024));
  return DString(texto);
}

DString Directorio_Superior(const DString& carpeta) {
  if (carpeta.Longitud() < 2) return carpeta;
  // Dropping the last character first makes a closing backslash irrelevant: "\Maps\Europe\" and
  // "\Maps\Europe" both give "\Maps\".
  std::string s(carpeta.Cadena(), static_cast<size_t>(carpeta.Longitud() - 1));
  const size_t barra = s.find_last_of('\\');
  return barra == std::string::npos ? DString("\\") : DString(s.substr(0, barra + 1).c_str());
}

void Lista_Entradas(const DString& carpeta, const DString& patrones, VectorP<TFileItems>& salida,
                    TFuncionFiltroFicheros filtro, void* contexto) {
  salida.Vacia();
  const DString base = Con_Barra(carpeta);
  // The access check below goes straight to the system and needs its native path, not the
  // program's backslash form.
  const std::string nativa = plat::resolve_path(Texto_A_UTF8(base.Cadena()));
  auto entrada = [&](const plat::DirEntry& d) {
    auto* e = new TFileItems;
    e->Nombre = Texto_De_UTF8(d.name);
    e->Fecha = Fecha_UTC(d.mtime_utc);
    // A folder keeps its path and extension empty and its size 0, so the filter callback sees an
    // empty text for it.
    if (d.is_directory) {
      e->Es_Directorio = 1;
    } else {
      Une_Directorio(e->Ruta, carpeta, e->Nombre);
      e->Extension = Extension(e->Nombre);
      // A file that cannot be opened shows 0 bytes.
      const std::string fichero = nativa.empty() || nativa.back() == '/' ? nativa + d.name : nativa + "/" + d.name;
      e->Tamanyo = access(fichero.c_str(), R_OK) == 0 ? static_cast<int64_t>(d.size) : 0;
    }
    salida.Anyade(e);
  };
  // The folder is read once; each pattern in turn takes its files from that
  // listing (as a search for it would, in name order), a file that an
  // earlier pattern took is not listed again; then the folders.
  DString todas = base;
  todas += "*.*";
  const std::vector<plat::DirEntry> listado = plat::list_directory(Texto_A_UTF8(todas.Cadena()));
  std::vector<bool> tomado(listado.size(), false);
  const std::string lista(patrones.Cadena());
  // For "*.trk;*.plt" the passes cut out positions 0 to 4 and 6 to 10. Empty patterns, from an
  // empty list or a doubled ";", are skipped and take no files.
  for (size_t desde = 0; desde <= lista.size();) {
    size_t hasta = lista.find(';', desde);
    if (hasta == std::string::npos) hasta = lista.size();
    const std::string patron = Texto_A_UTF8(lista.substr(desde, hasta - desde).c_str());
    desde = hasta + 1;
    if (patron.empty()) continue;
    for (size_t i = 0; i < listado.size(); ++i)
      if (!listado[i].is_directory && !tomado[i] && plat::wildcard_match(patron, listado[i].name)) {
        tomado[i] = true;
        entrada(listado[i]);
      }
  }
  for (const plat::DirEntry& d : listado)
    if (d.is_directory) entrada(d);
  if (!filtro) return;
  Vector<TStringNomFitx> rutas(salida.Numero() + 1, 10);
  // One text per entry, folders included, keeps index i the same in both vectors.
  for (int i = 0; i < salida.Numero(); ++i) rutas.Inserta(TStringNomFitx(salida[i].Ruta));
  filtro(contexto, rutas);
  // Backwards, so that a removal does not shift entries still to be checked. The smaller count
  // covers a callback that changed the length of its vector.
  for (int i = std::min(salida.Numero(), rutas.Numero()) - 1; i >= 0; --i)
    if (rutas[i].Longitud() > 0 && rutas[i][0] == '*') salida.Borra_Elem(i);
}

void Llena_Vista(plat::ListView& vista, const VectorP<TFileItems>& lista) {
  vista.delete_all_items();
  DString texto;
  for (int i = 0; i < lista.Numero(); ++i) {
    const TFileItems& e = lista[i];
    const int icono = e.Es_Directorio ? 0 : Categoria_Fichero(e.Extension);
    // The item data is what Nombre_Elegido later uses to find the entry; the other columns go to
    // the row number returned here.
    const int fila = vista.insert_item(-1, U16(e.Nombre), icono, i);
    if (!e.Es_Directorio) vista.set_item_text(fila, 1, U16(Texto_Tamanyo(e.Tamanyo)));
    vista.set_item_text(fila, 2, U16(e.Fecha.Texto_Fecha_Hora_ISO(texto)));
  }
}

void Ordena_Entradas(VectorP<TFileItems>& lista, int columna) {
  const int n = lista.Numero();
  if (n < 2) return;
  std::vector<TFileItems*> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
  // Only pointers are sorted; the entries themselves are neither copied nor moved.
  for (int i = 0; i < n; ++i) a[static_cast<size_t>(i)] = lista.Puntero(i);
  // Bottom-up merge: the right run's entry is taken only when the left
  // one goes after it.
  for (size_t ancho = 1; ancho < a.size(); ancho *= 2) {
    for (size_t inicio = 0; inicio < a.size(); inicio += 2 * ancho) {
      // Both bounds are cut at the end: with 5 entries and ancho 2, the round at inicio 4 has
      // medio = fin = 5 and copies the last entry alone.
      const size_t medio = std::min(inicio + ancho, a.size()), fin = std::min(inicio + 2 * ancho, a.size());
      size_t i = inicio, j = medio, k = inicio;
      while (i < medio && j < fin) b[k++] = Va_Despues(*a[i], *a[j], columna) ? a[j++] : a[i++];
      while (i < medio) b[k++] = a[i++];
      while (j < fin) b[k++] = a[j++];
    }
    // The merged pass becomes the input of the next one, so the result is in `a` when the loop
    // ends.
    a.swap(b);
  }
  const bool propios = lista.Propios();
  // While the vector owns its items, emptying it would delete the entries that `a` still points
  // to. Ownership is put back once they are all in again.
  lista.Pon_Propios(false);
  lista.Vacia();
  for (TFileItems* e : a) lista.Anyade(e);
  lista.Pon_Propios(propios);
}

bool Explorador_Abrir(TOpenFileName& peticion, TVecDatosSubtipo* tipos, TFuncionFiltroFicheros filtro,
                      void* contexto) {
  return Ejecuta_Explorador(peticion, tipos, filtro, contexto, false);
}

bool Explorador_Guardar(TOpenFileName& peticion, TVecDatosSubtipo* tipos, TFuncionFiltroFicheros filtro,
                        void* contexto) {
  return Ejecuta_Explorador(peticion, tipos, filtro, contexto, true);
}
