#include "plugins/mp/TCapaX.h"

#include "plugins/mp/TCapaMP.h"

int32_t TTablaCapasXMapa::Busca_o_Anyade(int32_t clase, int32_t tipo, int32_t nivel,
                                         const DString& nombre_tipo) {
  TCapaX* capa = nullptr;
  if (!nombre_tipo.Es_Vacia()) {
    for (int i = 0; i < capas_.Numero() && !capa; ++i) {
      TCapaX& c = capas_[i];
      if (c.Clase == clase && c.Fila && c.Fila->Nombre.Compara(nombre_tipo) == 0) capa = &c;
    }
  }
  for (int i = 0; i < capas_.Numero() && !capa; ++i) {
    TCapaX& c = capas_[i];
    if (c.Clase == clase && c.Tipo == tipo) capa = &c;
  }
  if (!capa) {
    capa = new TCapaX;
    capa->Clase = clase;
    capa->Tipo = tipo;
    capa->Fila = tabla_.Busca(clase, tipo);
    capas_.Anyade(capa);
  }
  if (nivel >= 0 && nivel <= 9) capa->Niveles[nivel] = true;
  return Id_Capa_MP(clase, tipo);
}

void TTablaCapasXMapa::Anuncia_Capas(TFuncionesMapaVectorial& host) const {
  bool usado[10] = {};
  for (int i = 0; i < capas_.Numero(); ++i)
    for (int n = 0; n < 10; ++n) usado[n] = usado[n] || capas_[i].Niveles[n];

  for (int i = 0; i < capas_.Numero(); ++i) {
    const TCapaX& capa = capas_[i];
    TObjetoVectorialPlugIn registro;
    LurmaPlugIn_Inicia_Objeto(&registro);
    DString nombre;
    if (capa.Fila) {
      capa.Fila->Copia_Registro(registro);
    } else {
      nombre.Formatea("Layer-0x%04X", static_cast<unsigned>(capa.Tipo));
      registro.Nombre = nombre.Cadena();
    }
    registro.Nivel = -1;
    registro.Id_Capa = Id_Capa_MP(capa.Clase, capa.Tipo);
    if (host.Anyade_Capa) host.Anyade_Capa(&host, &registro);
  }

  // Scale limits of the levels 0 to 3; a level whose next one is unused has
  // no upper limit.
  static const float kLimites[5] = {0.0f, 4.0f, 26.666666f, 166.66667f, 0.0f};
  for (int n = 0; n < 4; ++n) {
    TObjetoVectorialPlugIn registro;
    LurmaPlugIn_Inicia_Objeto(&registro);
    DString nombre("Level-");
    nombre += n;
    registro.Id_Capa = -1;
    registro.Nivel = n + 1;
    registro.Nombre = nombre.Cadena();
    registro.Escala_Min = kLimites[n];
    registro.Escala_Max = n < 3 && usado[n + 1] ? kLimites[n + 1] : 0.0f;
    if (host.Anyade_Capa) host.Anyade_Capa(&host, &registro);
  }
}
