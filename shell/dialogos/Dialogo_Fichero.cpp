/*
 * Gathers what a file chooser needs for one kind of file, runs it and settles the path that comes
 * back. The kind's registry data comes first, then the caller's path, folder and wanted type
 * adjust it, and the result is packed into a request that points at local buffers. After a choice,
 * the filter picked decides the extension. The folder saver is shared by the whole program through
 * an atomic pointer, and the recent list and last format live in the global configuration.
 */
#include "shell/dialogos/Dialogo_Fichero.h"

#include <atomic>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "platform/files/paths.h"
#include "plugins/host/Datos_Dialogo_Fichero.h"
#include "plugins/host/TVecDatosSubtipo.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

// Null until a saver is installed; Dialogo_Fichero then skips remembering the folder.
std::atomic<TGuardaCarpetaTipo> guarda_carpeta{nullptr};

}  // namespace

// Erases one "&" at most, so "&Abrir" becomes "Abrir" and a second "&" stays in the text.
DString Sin_Ampersand(const DString& texto) {
  std::string s(texto.Cadena());
  const size_t i = s.find('&');
  if (i != std::string::npos) s.erase(i, 1);
  return DString(s.c_str());
}

// The swap is one atomic step, so the caller gets exactly the saver it replaced and can put it
// back later.
TGuardaCarpetaTipo Pon_Guarda_Carpeta_Tipo(TGuardaCarpetaTipo guarda) { return guarda_carpeta.exchange(guarda); }

void Anyade_Fichero_Reciente(const DString& ruta) {
  // Without a configuration the path is silently not recorded.
  if (Config_Global) Config_Global->Ficheros_Recientes.Anyade_Fichero(ruta);
}

bool Dialogo_Fichero(int tipo, DString& ruta, int modo, const char* titulo, VectorP<DString>* lista,
                     const char* carpeta_inicial, int32_t* tipo_fichero, TFuncionFiltroFicheros filtro,
                     void* contexto) {
  // Modes 2 and 4 count as saving for the registry data and the extension rules, although they run
  // the open chooser further down.
  const bool guardar = modo == 2 || modo == 3 || modo == 4;
  DString texto_filtro, extension, carpeta, nombre_defecto;
  TVecDatosSubtipo tipos;
  // The filter index counts from 1 while `tipos` counts from 0, hence the +1 and -1 at each
  // crossing.
  int32_t indice = 1;
  int32_t ultimo_formato = 0;
  // When the kind's data cannot be had, `extension` is what the box displays, and the call ends
  // before any chooser opens.
  if (!Datos_Dialogo_Fichero(tipo, texto_filtro, extension, carpeta, nombre_defecto, guardar, ruta, tipos,
                             ultimo_formato)) {
    TGuardaDialogoActual guarda;
    Ansi_MessageBox(plat::window_pointer(Ventana_Dialogo_Actual), extension.Cadena(), "Unknown extension ", 0);
    return false;
  }
  // Kind 42 reopens on the filter used last; a stored value under 1 leaves the first filter.
  if (tipo == 42 && ultimo_formato >= 1) indice = ultimo_formato;
  // The caller's extension, kept in its own spelling when the chosen kind has it.
  DString extension_dada;
  // This extension survives to the end when the chosen filter lists none of its own; otherwise the
  // filter's replaces it.
  if (guardar && !Extension(ruta).Es_Vacia()) {
    extension = Extension(ruta);
    extension_dada = extension;
  }
  DString quitada;  // the extension taken off the proposed name
  // A type asked for by the caller wins over the name's extension. Without one, a saved name whose
  // extension is found at position 2 preselects filter 3 and loses that extension, which is kept
  // in `quitada`.
  const int buscado = tipo_fichero ? tipos.Busca_Tipo(*tipo_fichero) : -1;
  if (buscado >= 0) {
    indice = buscado + 1;
  } else if (guardar && !ruta.Es_Vacia()) {
    const int k = tipos.Busca_Extension(ruta);
    if (k >= 0) {
      indice = k + 1;
      quitada = Extension(ruta);
      Quita_Extension(ruta);
    }
  }
  // The folder is settled by rising priority: the kind's remembered one, the caller's, then that
  // of an absolute path.
  if (carpeta_inicial) carpeta = carpeta_inicial;
  // A URL is no file path, so its text must not reach the name field.
  if (std::string(ruta.Cadena()).find("://") != std::string::npos) ruta = "";
  if (Es_Absoluto(ruta) && !Directorio_De(ruta).Es_Vacia()) carpeta = Directorio_De(ruta);
  std::string nombre(Nombre_Fichero(ruta).Cadena());
  // A colon cannot stay in the proposed name: "12:30" is offered as "12_30".
  for (char& c : nombre)
    if (c == ':') c = '_';
  if (nombre.find('|') != std::string::npos) nombre.clear();
  if ((modo == 0 || modo == 1) && nombre.empty()) nombre = nombre_defecto.Cadena();
  // Saving: the proposed name shows the extension of the kind preselected.
  // Saving: the proposed name shows the extension of the kind preselected
  // (the caller's own spelling when it is that kind's).
  if (modo == 3 && !nombre.empty() && Extension(DString(nombre.c_str())).Es_Vacia()) {
    // Null when the index matches no kind; the name then gets an extension only if one was taken
    // off before.
    const TDatosSubtipo* k = tipos.Puntero(indice - 1);
    const DString propia = !quitada.Es_Vacia() ? quitada
                           : k && k->Extensiones.Numero() > 0 ? k->Extensiones[0]
                                                             : DString();
    if (!propia.Es_Vacia()) nombre += std::string(".") + propia.Cadena();
  }

  // The request: "|" becomes the zero between texts, two zeros end it.
  std::string filtro_ceros(texto_filtro.Cadena());
  for (char& c : filtro_ceros)
    if (c == '|') c = '\0';
  // The text now holds zeros inside, so it has to be handed over by pointer and not copied as a
  // plain C string.
  filtro_ceros.append(2, '\0');
  // Room for the longest path the system takes: a chosen path is never cut.
  std::vector<char> fichero(plat::kPathMax, 0);
  std::vector<char> titulo_fichero(plat::kNameMax + 1, 0);
  // `copy` writes no terminator; stopping one short of the buffer leaves its last zero in place.
  nombre.copy(fichero.data(), fichero.size() - 1);
  const DString titulo_limpio = Sin_Ampersand(DString(titulo ? titulo : ""));
  // The request stores bare pointers into locals of this function, so these must stay alive and
  // unresized until the chooser returns.
  TOpenFileName peticion;
  peticion.hwndOwner = Ventana_Dialogo_Actual;
  peticion.lpstrFilter = filtro_ceros.c_str();
  peticion.nFilterIndex = static_cast<uint32_t>(indice);
  peticion.lpstrFile = fichero.data();
  peticion.nMaxFile = static_cast<uint32_t>(fichero.size());
  peticion.lpstrFileTitle = titulo_fichero.data();
  peticion.nMaxFileTitle = static_cast<uint32_t>(titulo_fichero.size());
  peticion.lpstrInitialDir = carpeta.Cadena();
  peticion.lpstrTitle = titulo_limpio.Cadena();
  const bool elegido = modo == 3 ? Explorador_Guardar(peticion, &tipos, filtro, contexto)
                                 : Explorador_Abrir(peticion, &tipos, filtro, contexto);
  if (!elegido) return false;

  ruta = fichero.data();
  // The user may have changed the filter, so the kind is looked up again from the index that came
  // back.
  indice = static_cast<int32_t>(peticion.nFilterIndex);
  if (const TDatosSubtipo* k = tipos.Puntero(indice - 1)) {
    if (k->Extensiones.Numero() > 0) {
      extension = k->Extensiones[0];
      // If the caller gave "PLT" and the chosen kind's list has a match for it, "PLT" is used
      // instead of the list's first entry.
      for (int i = 0; i < k->Extensiones.Numero(); ++i)
        if (!extension_dada.Es_Vacia() && Nombres_Iguales(k->Extensiones[i].Cadena(), extension_dada.Cadena()))
          extension = extension_dada;
    }
    if (tipo_fichero) *tipo_fichero = k->Tipo;
  }
  if (tipo == 42 && Config_Global) Config_Global->Windows_Last_Open_Format.Asigna(indice);
  if (Extension(ruta).Es_Vacia() && !extension.Es_Vacia()) Pon_Extension_Por_Defecto(ruta, extension.Cadena());
  // Loaded once, so the pointer tested is the pointer called even if another thread swaps it.
  if (TGuardaCarpetaTipo guarda = guarda_carpeta.load()) guarda(tipo, Directorio_De(ruta));
  if (modo == 1 && lista) lista->Anyade(new DString(ruta));
  Anyade_Fichero_Reciente(ruta);
  return true;
}
