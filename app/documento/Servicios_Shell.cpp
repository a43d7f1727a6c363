/*
 * Puts the shell's dialogs behind the two ways in which the document and its controller reach
 * them. The document calls the virtual methods of one static TServiciosShell; the controller calls
 * a table of hooks that forward to the same dialog functions. Both ask their questions through a
 * TCanalPreguntas, and a hook called with a null channel uses the one of the static object.
 * Instala_Servicios_Shell connects everything and Quita_Servicios_Shell disconnects it.
 */
#include "app/documento/Servicios_Shell.h"

#include "app/documento/Ganchos_Shell.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "base/ficheros/TStringNomFitx.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/Dialogos_Entrada.h"

namespace {

TServiciosShell servicios_shell;

TCanalPreguntas& Canal(void* canal) {
  // The pointer must really be a TCanalPreguntas, since the cast checks nothing.
  return canal ? *static_cast<TCanalPreguntas*>(canal) : servicios_shell.Canal;
}

// The controller's per-path filter over the chooser's list filter.
struct TFiltroPorRuta {
  TFiltroFichero filtro;
  void* contexto;
};

void Filtra_Rutas(void* contexto, Vector<TStringNomFitx>& rutas) {
  const auto& f = *static_cast<TFiltroPorRuta*>(contexto);
  for (int i = 0; i < rutas.Numero(); ++i)
    if (!rutas[i].Es_Vacia() && !f.filtro(rutas[i], f.contexto)) rutas[i] = DString("*") + rutas[i];
}

TGanchosShell Ganchos() {
  TGanchosShell g;
  g.Pregunta = [](void* c, const char* texto, const char* titulo, uint32_t estilo) {
    return Pregunta(Canal(c), texto, titulo, estilo);
  };
  g.Abre_Elemento = [](void* c, TElementoGPS* e) { return Abre_Elemento(Canal(c), e); };
  g.Carga_Elemento = [](void* c, TElementoGPS* e, const DString& ruta, int64_t tamanyo, bool hilo, uint32_t op) {
    return Carga_Elemento(Canal(c), e, ruta, tamanyo, hilo, nullptr, static_cast<int>(op));
  };
  g.Carga_Con_Progreso = [](void* c, TElementoGPS* e, const DString& ruta, DString& error, int64_t tamanyo,
                            bool hilo, uint32_t op) {
    return Carga_Con_Progreso(Canal(c), e, ruta, error, tamanyo, hilo, nullptr, static_cast<int>(op));
  };
  g.Guarda_Elemento = [](void* c, TElementoGPS* e) { return Guarda_Elemento(Canal(c), e); };
  g.Guarda_Elemento_Como = [](void* c, TElementoGPS* e, int tipo) { return Guarda_Elemento_Como(Canal(c), e, tipo); };
  g.Guarda_Elemento_En = [](void* c, const DString& ruta, TElementoGPS* e) {
    return Guarda_Elemento_En(Canal(c), ruta, e);
  };
  g.Pregunta_Guardar_Elemento = [](void* c, TElementoGPS* e, bool con_cancelar) {
    return Pregunta_Guardar_Elemento(Canal(c), e, con_cancelar);
  };
  g.Dialogo_Fichero = [](int tipo, DString& ruta, int modo, const char* titulo, VectorP<DString>* rutas,
                         const char* carpeta, int* tipo_fichero, TFiltroFichero filtro, void* contexto) {
    // The pair lives on this stack frame, so its address is good only until the dialog call
    // returns. Without a filter both the function and its context go as null.
    TFiltroPorRuta f{filtro, contexto};
    return Dialogo_Fichero(tipo, ruta, modo, titulo, rutas, carpeta, tipo_fichero, filtro ? Filtra_Rutas : nullptr,
                           filtro ? &f : nullptr);
  };
  g.Anyade_Reciente = Anyade_Fichero_Reciente;
  g.Pide_Texto = Dialogo_Pide_Texto;
  return g;
}

}  // namespace

bool TServiciosShell::Carga_Elemento(TElementoGPS* elemento, const DString& ruta, int, bool hilo,
                                     const DString& opciones, bool informa, TMonitorProc*) {
  const char* texto_opciones = opciones.Es_Vacia() ? nullptr : opciones.Cadena();
  // The "::" is needed: inside the class the plain name finds this member, which hides the free
  // function.
  if (informa) return ::Carga_Elemento(Canal, elemento, ruta, -1, hilo, texto_opciones);
  // The failure text ends in this local and is dropped; the caller only learns false.
  DString error;
  return Carga_Con_Progreso(Canal, elemento, ruta, error, -1, hilo, texto_opciones);
}

bool TServiciosShell::Pregunta_Guardar_Elemento(TElementoGPS* elemento, int) {
  return ::Pregunta_Guardar_Elemento(Canal, elemento, true);
}

TServiciosDocumento::Respuesta TServiciosShell::Pregunta_Guardar_En_Cadena(TElementoGPS* elemento, int) {
  switch (Pregunta_Guardar_Elemento_Estado(Canal, elemento, true)) {
    case kGuardarCancelado: return Respuesta::Cancelado;
    case kGuardarFallido: return Respuesta::Fallido;
    // Every state other than cancelled or failed lets the closing go on as done.
    default: return Respuesta::Hecho;
  }
}

bool TServiciosShell::Guarda_Elemento(TElementoGPS* elemento) { return ::Guarda_Elemento(Canal, elemento); }

TServiciosShell& Instala_Servicios_Shell() {
  // The address of a static object is installed, so it stays good until the program ends.
  Pon_Servicios_Documento(&servicios_shell);
  Pon_Ganchos_Shell(Ganchos());
  Pon_Guarda_Carpeta_Tipo(Pon_Directorio_Tipo);
  return servicios_shell;
}

void Quita_Servicios_Shell() {
  // Each of the three installs is undone, so the document falls back to its default services.
  Pon_Servicios_Documento(nullptr);
  Pon_Ganchos_Shell(TGanchosShell{});
  Pon_Guarda_Carpeta_Tipo(nullptr);
}
