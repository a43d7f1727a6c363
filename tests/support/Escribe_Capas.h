// Test support: writes layer sets in the binary form that vector map files
// embed, and compares two sets field by field. Used by the layer tests, the
// fixture generator (tools/make-layer-fixtures) and the vector map tests.
#pragma once
#include <cstdint>
#include <string>

#include "base/ficheros/TFicheroJVQ.h"
#include "maps/vector/TCapasPolilineas.h"

// Writes a set of version v: version, count, the definitions with their
// nested sets (each in the same version) and, from version 10, the default
// layer id: the id of the first selected layer of the set (depth-first),
// else `sin_defecto`. The file must be open for binary writing.
void Escribe_Capas_Binario(TFicheroJVQ& fichero, const TCapasPolilineas& capas, int32_t version,
                           int32_t sin_defecto = -1);
// One definition of set version v, without its nested set: the byte that
// announces sub-layers (v > 11) is `con_subcapas`, and the caller writes the
// nested set right after (the fields that follow it are written by
// Escribe_Cola_Definicion).
void Escribe_Cabeza_Definicion(TFicheroJVQ& fichero, const TCapaPolilineas& capa, int32_t version,
                               bool con_subcapas);
void Escribe_Cola_Definicion(TFicheroJVQ& fichero, const TCapaPolilineas& capa, int32_t version);

// Empty when both sets hold the same layers with the same values (the
// fields the binary form of version `version` carries when it is given,
// else every field); otherwise where they first differ.
std::string Diferencia_Capas(const TCapasPolilineas& a, const TCapasPolilineas& b, int32_t version = -1);

// The three-level set of tests/data/maps/vector/capas_tres_niveles.llay, as
// objects (names keep their "|" language parts): the source of capas_v17.bin.
void Llena_Capas_Tres_Niveles(TCapasPolilineas& capas);
// A flat set whose second layer (id 3001) is selected: capas_v10.bin.
void Llena_Capas_Planas(TCapasPolilineas& capas);
