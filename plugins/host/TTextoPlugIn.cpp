#include "plugins/host/TTextoPlugIn.h"

namespace {

// Called by the plug-in; nothing may leave it but a return.
void Recibe_Texto(TTextoPlugIn* objeto, const char* texto) {
  if (!objeto || !objeto->datos_host) return;
  try {
    *static_cast<DString*>(objeto->datos_host) = Texto_Seguro(texto);
  } catch (...) {
  }
}

}  // namespace

void Prepara_Texto_PlugIn(TTextoPlugIn& objeto, DString& destino) {
  objeto.funcion = Recibe_Texto;
  objeto.datos_host = &destino;
  destino = "";
}

TTextoPlugInHost::TTextoPlugInHost(DString& destino) : TTextoPlugIn{} { Prepara_Texto_PlugIn(*this, destino); }
