// Everything an open or save dialog of one kind needs: its filter text and
// registry (TVecDatosSubtipo), default extension, starting folder and, for
// some kinds, the last file or the last chosen format. Formats served by
// plug-ins join the pairs of their kind.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TVecDatosSubtipo;

// Fills the outputs for a dialog kind (0..57) and answers true; any kind it
// does not know answers false and leaves every output unchanged. Pairs are
// appended to the filter text given; `ultimo_fichero` is set for kind 0 and
// `ultimo_formato` for kind 42 only. The starting folder is the remembered
// folder of the kind, else the kind's default folder, else empty.
bool Datos_Dialogo_Fichero(int tipo_dialogo, DString& filtro, DString& extension, DString& carpeta,
                           DString& ultimo_fichero, bool guardar, const DString& fichero_actual,
                           TVecDatosSubtipo& registro, int32_t& ultimo_formato);
