/*
 * Collects the distinct layers of a map while its objects are read, then describes them to the
 * host. Busca_o_Anyade runs when an object starts and links a new layer to its table row, if there
 * is one. Anuncia_Capas runs once at the end, since the level limits depend on which levels were
 * used.
 */
#include "plugins/mp/TCapaX.h"

#include "plugins/mp/TCapaMP.h"

int32_t TTablaCapasXMapa::Busca_o_Anyade(int32_t clase, int32_t tipo, int32_t nivel,
                                         const DString& nombre_tipo) {
  TCapaX* capa = nullptr;
  if (!nombre_tipo.Es_Vacia()) {
    for (int i = 0; i < capas_.Numero() && !capa; ++i) {
      TCapaX& c = capas_[i];
      if (c.clase == clase && c.fila && c.fila->nombre.Compara(nombre_tipo) == 0) capa = &c;
    }
  }
  for (int i = 0; i < capas_.Numero() && !capa; ++i) {
    TCapaX& c = capas_[i];
    if (c.clase == clase && c.tipo == tipo) capa = &c;
  }
  if (!capa) {
    capa = new TCapaX;
    capa->clase = clase;
    capa->tipo = tipo;
    capa->fila = tabla_.Busca(clase, tipo);
    capas_.Anyade(capa);
  }
  if (nivel >= 0 && nivel <= 9) capa->niveles[nivel] = true;
  return Id_Capa_MP(clase, tipo);
}

void TTablaCapasXMapa::Anuncia_Capas(TFuncionesMapaVectorial& host) const {
  bool usado[10] = {};
  for (int i = 0; i < capas_.Numero(); ++i)
    for (int n = 0; n < 10; ++n) usado[n] = usado[n] || capas_[i].niveles[n];

  for (int i = 0; i < capas_.Numero(); ++i) {
    const TCapaX& capa = capas_[i];
    TObjetoVectorialPlugIn registro;
    LurmaPlugIn_Inicia_Objeto(&registro);
    // Declared outside the branch because the record points into it until the host has been
    // called.
    DString nombre;
    if (capa.fila) {
      capa.fila->Copia_Registro(registro);
    } else {
      nombre.Formatea("Layer-0x%04X", static_cast<unsigned>(capa.tipo));
      registro.nombre = nombre.Cadena();
    }
    // Set after Copia_Registro, which overwrites the whole record.
    registro.nivel = -1;
    registro.id_capa = Id_Capa_MP(capa.clase, capa.tipo);
    if (host.anyade_capa) host.anyade_capa(&host, &registro);
  }

  // Scale limits of the levels 0 to 3; a level whose next one is unused has
  // no upper limit.
  static const float kLimites[5] = {0.0f, 4.0f, 26.666666f, 166.66667f, 0.0f};
  for (int n = 0; n < 4; ++n) {
    TObjetoVectorialPlugIn registro;
    LurmaPlugIn_Inicia_Objeto(&registro);
    DString nombre("Level-");
    nombre += n;
    registro.id_capa = -1;
    registro.nivel = n + 1;
    registro.nombre = nombre.Cadena();
    registro.escala_min = kLimites[n];
    // With objects only in levels 0 and 1, level 0 runs from 0 to 4 and level 1 from 4 without
    // upper limit.
    registro.escala_max = n < 3 && usado[n + 1] ? kLimites[n + 1] : 0.0f;
    if (host.anyade_capa) host.anyade_capa(&host, &registro);
  }
}
