// Field lists and field values. A field list (TListaCampos, graphics/
// TElementoGrafica.h) names field ids in display order, each with an
// optional count and sub-list; settings keep it as a text of ids, each with
// an optional ":" and count and followed by ",". TValCampo carries one value
// in the base unit of its kind; Formatea_Val_Campo writes its text by the
// field's unit kind in the user's units (about 0.6 us a value, 2.3 times
// snprintf of the same numbers; bench_campos).
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/Catalogo_Campos.h"
#include "graphics/TElementoGrafica.h"

class TElementoGPS;
class TSimboloIG;

// ---- field lists
// Appends a new entry (count -1, no sub-list).
TDatosCampo* Anyade_Campo(VectorP<TDatosCampo>& lista, int32_t campo);
// The first entry with that id, -1 when none.
int Indice_Campo(const VectorP<TDatosCampo>& lista, int32_t campo);
// Removes and deletes the first entry with that id (and its sub-list).
void Borra_Campo(VectorP<TDatosCampo>& lista, int32_t campo);
void Borra_Campo_Indice(VectorP<TDatosCampo>& lista, int indice);
// The entry's sub-list (owning, capacity 20, step 10), created when missing.
VectorP<TDatosCampo>& Sublista(TDatosCampo& entrada);
TDatosCampo* Anyade_Subcampo(TDatosCampo& entrada, int32_t campo);
// Moves every sub-list entry into the list right after its parent.
void Aplana_Campos(VectorP<TDatosCampo>& lista);
// Sorts the entries from `primero` to `ultimo` by their long names (byte order).
void Ordena_Campos(VectorP<TDatosCampo>& lista, int primero, int ultimo);
// "3,21:2,300," (counts above 0 only; sub-lists are not written).
void Campos_a_Texto(const VectorP<TDatosCampo>& lista, DString& texto);
// Appends the entries of a text (empty parts dropped, negative ids skipped,
// a part that is no number reads as id 0). The list is not emptied first.
void Texto_a_Campos(VectorP<TDatosCampo>& lista, const DString& texto);
// Empties the list and fills it with the fields the data panels may show.
void Campos_Defecto(VectorP<TDatosCampo>& lista);

// ---- values
// Writes the value's text by the field's unit kind. Unless `bruto`, the
// value is converted into the user's unit (the record's value and unit then
// hold it); with `con_unidad` a blank and the unit name follow.
void Formatea_Val_Campo(int32_t campo, TValCampo& valor, int bruto, int con_unidad);
// "name: value  " for every field of the list, asked from the element.
void Texto_Valores_Campos(TElementoGPS* elemento, DString& texto, const VectorP<TDatosCampo>& lista, bool corto);

// ---- hooks installed by higher subsystems
// The map scales that the current view offers around a value (unit kind 13);
// appended to the list, non-zero when any was. Installed by the application
// core; without it nothing is offered.
using TEscalasVista = int (*)(TElementoGPS* elemento, double escala, VectorP<TValCampo>& valores);
TEscalasVista Pon_Escalas_Vista(TEscalasVista funcion);
int Escalas_Vista(TElementoGPS* elemento, double escala, VectorP<TValCampo>& valores);
// The picture of a symbol file name (kept by the icon library), or null.
using TBuscaSimbolo = TSimboloIG* (*)(const DString& nombre);
TBuscaSimbolo Pon_Busca_Simbolo_Campo(TBuscaSimbolo funcion);
TSimboloIG* Busca_Simbolo_Campo(const DString& nombre);
