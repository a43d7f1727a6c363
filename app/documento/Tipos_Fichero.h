// File kinds by extension (from the table of file formats in
// plugins/host/Formatos_Fichero.h), the texts and value list of map-scale
// fields and the text of a straight leg between two positions.
//
// A scale number N means 1:N, i.e. N * 0.0001 metres per screen pixel
// (0.1 mm a pixel). Kind codes are element type codes plus 10 zones,
// 13 glider polar, 19 set (also GPX, KML, KMZ), 35 other, 36 photo,
// 37 video and -1 for a name that is not recognised.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "plugins/host/Formatos_Fichero.h"

class IDC_LurmaGPS;
class TPuntoCoord;
class TValCampo;

// The kind of a file from its extension (case ignored), asking the loaded plug-ins only after a row's fixed extensions
// failed, so a plug-in never changes a fixed extension's kind. Callers ask
// Retorna_Tipo_Elemento_Fichero (elements/TElementoGPS.h), which answers
// through this once Instala_Tipos_Fichero has run (start-up).
int Tipo_Fichero_Por_Extension(const char* ruta);
void Instala_Tipos_Fichero();

// "<m> m/pix   1:<N>" with 0, 1 or 2 decimals (m above 4, above 1, else),
// followed by the resolution-relative remark when `resolucion` > 1e-5; with
// `es_resolucion` the resolution label instead of "1:N".
void Texto_Escala(int32_t numero, DString& texto, double resolucion, bool invierte, bool es_resolucion);

// Refills a scale field's value list: "none" (0), the current value (metres
// per pixel) when above 1e-8, the view's resolution when there is a view,
// then the twelve fixed scales (their scale numbers as values).
void Lista_Escalas(IDC_LurmaGPS* vista, VectorP<TValCampo>& lista, bool& actual_listado, double actual,
                   bool invierte);

// Appends "<distance label>= <distance> <unit>\r\n<azimuth label>=<ddd><degrees>":
// the text of a route leg, which the route element asks through its hook.
void Escribe_Texto_Tramo(const TPuntoCoord& desde, const TPuntoCoord& hasta, DString& texto);

// Empties a value list; with `propietaria` each entry is deleted.
void Vacia_Lista_Valores(VectorP<TValCampo>& lista, bool propietaria);
