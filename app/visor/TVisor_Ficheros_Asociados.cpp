// Opening the files linked to an element: sounds go to the sound thread,
// pictures to the notice hook, anything else to the desktop's program
// through Abre_Con_Shell (which refuses programs and missing files).
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/movil/TThreadPitidos.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TFitxCont.h"
#include "shell/dialogos/Dialogo_Ficheros_Elemento.h"

// Works in two ways. A negative index opens linked files by kind, and tipo then matters; an index
// from 0 up opens that one file by its extension and ignores tipo. Without a list, the element's
// own is used.
void TVisor_LurmaGPS_Comun::Abre_Fichero_Asociado(TElementoGPS* elemento, TListaFitxCont* lista, int tipo,
                                                  int indice) {
  if (!lista && elemento) lista = elemento->Lista_Fitx();
  if (!lista) return;
  if (indice < 0) {
    if (TFitxCont* sonido = lista->Busca_Tipo(FITX_SONIDO); sonido && Existe_Fichero(sonido->Ruta))
      Pitidos().Reproduce(sonido->Ruta, false);
    if (tipo == FITX_DOCUMENTO) return;
    for (int imagen : {FITX_IMAGEN, FITX_VIDEO})
      if (TFitxCont* f = lista->Busca_Tipo(imagen); f && Existe_Fichero(f->Ruta))
        Muestra_Aviso(elemento, f->Ruta.Cadena(), 0, 0);
    // No test for the file here, unlike the sounds and pictures above, because Abre_Con_Shell
    // refuses missing ones.
    if (TFitxCont* documento = lista->Busca_Tipo(FITX_DOCUMENTO)) Abre_Con_Shell(documento->Ruta);
    return;
  }
  // The list may be shorter than the caller believes, so an index past its end opens nothing.
  if (indice >= lista->Numero()) return;
  TFitxCont* f = lista->Puntero(indice);
  if (!f) return;
  if (Extension_Es(f->Ruta, "wav"))
    Pitidos().Reproduce(f->Ruta, false);
  else if (Extension_En_Lista(f->Ruta, "jpg;bmp;png"))
    Muestra_Aviso(elemento, f->Ruta.Cadena(), 0, 0);
  else
    Abre_Con_Shell(f->Ruta);
}

void TVisor_LurmaGPS_Comun::Abre_Ficheros_Baliza(TElementoGPS* elemento, const DString& nombre) {
  if (!Datos || !Datos->Busca_Baliza(elemento)) return;
  // The files of the waypoint in edit; a track in edit has none to offer.
  TListaFitxCont* lista = nullptr;
  // lista stays null unless a waypoint the document still holds is in edit.
  if (Elemento_Editado && Elemento_Editado->Tipo == ELEMENTO_BALIZA && Datos->Busca_Baliza(Elemento_Editado))
    lista = Elemento_Editado->Lista_Fitx();
  // Without a name, a null lista is still useful: Abre_Fichero_Asociado then takes the element's
  // own list.
  if (nombre.Es_Vacia()) {
    Abre_Fichero_Asociado(elemento, lista, FITX_SIN_TIPO, -1);
    return;
  }
  if (!lista) return;
  // The name may be the whole path or just the file name, in any case: "FOTO.jpg" finds a path
  // ending in "/foto.jpg". The first match is opened.
  for (int i = 0; i < lista->Numero(); ++i)
    if (TFitxCont* f = lista->Puntero(i);
        f && (f->Ruta.Compara_Sin_Mayusculas(nombre) == 0 || Nombre_Fichero(f->Ruta).Compara_Sin_Mayusculas(nombre) == 0)) {
      // With an index given, the type passed has no effect.
      Abre_Fichero_Asociado(elemento, lista, FITX_MODELO_3D, i);
      return;
    }
}

// True means that the request reached a viewer, not that a file was opened.
bool Abre_Fichero_Asociado_Aplicacion(TAplicacionElementos* aplicacion, TElementoGPS* elemento, int indice) {
  auto* visor = dynamic_cast<TVisor_LurmaGPS_Comun*>(aplicacion);
  if (!visor || !elemento) return false;
  visor->Abre_Fichero_Asociado(elemento, elemento->Lista_Fitx(), FITX_SIN_TIPO, indice);
  return true;
}
