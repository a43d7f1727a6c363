// The host side of the text callback object: a TTextoPlugIn whose function
// replaces the content of a host string with the text a plug-in hands over.
#pragma once
#include "base/core/DString.h"
#include "plugins/include/lurma_plugin.h"

// A text object on the caller's stack that fills `destino` (emptied here).
class TTextoPlugInHost : public TTextoPlugIn {
 public:
  explicit TTextoPlugInHost(DString& destino);
  TTextoPlugInHost(const TTextoPlugInHost&) = delete;
  TTextoPlugInHost& operator=(const TTextoPlugInHost&) = delete;

  const DString& Texto() const { return *static_cast<const DString*>(datos_host); }
};

// Makes a plain TTextoPlugIn fill `destino` (for records that hold one by value).
void Prepara_Texto_PlugIn(TTextoPlugIn& objeto, DString& destino);

// A text a plug-in returned: null is the empty text.
inline const char* Texto_Seguro(const char* texto) { return texto ? texto : ""; }
