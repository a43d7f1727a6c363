// Waypoint formats of plug-ins. The plug-in host sits above the element
// library, so it installs here, at start-up, how a waypoint file is read
// through a plug-in (plugins/host/Lector_Balizas_PlugIn.h). Without an
// installation no extension belongs to a plug-in.
#pragma once
#include "base/core/DString.h"

class TBalizas;

struct TLectorBalizasPlugIn {
  // True when a loaded plug-in declares the path's extension as a waypoint type.
  bool (*Existe)(const DString& ruta);
  // Reads the file through its plug-in: the waypoints are appended to the
  // file (with marking) as the plug-in gives them, or, from a plug-in that
  // answers with a text, `texto` holds a file in the program's own format.
  // 1 on success; 0 with the reason in the error text.
  int (*Lee)(TBalizas& balizas, const DString& ruta, DString& texto, DString& error);
};

const TLectorBalizasPlugIn* Pon_Lector_Balizas_PlugIn(const TLectorBalizasPlugIn* lector);
const TLectorBalizasPlugIn* Lector_Balizas_PlugIn();
