/*
 * Keeps an ordered set of layers, any of which may own a further set, and answers questions about
 * the whole tree by recursing through Subcapas. Anyade ties a layer to its set; the look-up, the
 * default mark and the containment test then walk the same lists. The two free functions at the
 * end choose one language in multilingual names: Eleccion_Idioma turns a list of codes into a
 * position, and Aplica_Idioma uses such a position to cut a name down.
 */
#include "maps/vector/TCapasPolilineas.h"

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCamposTexto.h"
#include "elements/TBibliotecaSimbolos.h"

TCapasPolilineasGlobal Capas_Polilineas_Global;

TCapasPolilineas::TCapasPolilineas(int32_t id_propietario, TElementoGPS* padre)
    : TElementoGPS(ELEMENTO_CAPAS, padre), Id_Propietario(id_propietario) {}

TCapasPolilineas::~TCapasPolilineas() = default;

void TCapasPolilineas::Anyade(TCapaPolilineas* capa) {
  // Conjunto and Capa_Padre climb through this pointer, so a layer put straight into Capas must
  // already have it set.
  capa->Padre = this;
  Capas.Anyade(capa);
}

TCapaPolilineas* TCapasPolilineas::Busca_Id(int32_t id) const {
  for (int i = 0; i < Capas.Numero(); ++i) {
    TCapaPolilineas* c = Capas.Puntero(i);
    if (!c) continue;
    if (c->Id == id) return c;
    // Descending before moving on means a sub-layer of an earlier layer wins over a later layer of
    // this set with the same id.
    if (c->Subcapas)
      if (TCapaPolilineas* s = c->Subcapas->Busca_Id(id)) return s;
  }
  return nullptr;
}

void TCapasPolilineas::Quita_Seleccion() {
  for (int i = 0; i < Capas.Numero(); ++i) {
    TCapaPolilineas* c = Capas.Puntero(i);
    if (!c) continue;
    c->Seleccionada = 0;
    if (c->Subcapas) c->Subcapas->Quita_Seleccion();
  }
}

void TCapasPolilineas::Marca_Defecto(TCapaPolilineas* capa) {
  // Clears this set and those below it, not the sets above; a null layer therefore leaves nothing
  // selected here.
  Quita_Seleccion();
  if (!capa) return;
  capa->Seleccionada = 1;
  capa->Flags |= FLAG_ELEM_VISIBLE;
}

void TCapasPolilineas::Registra_Simbolos(const DString& conjunto) {
  if (conjunto.Es_Vacia()) return;
  DString ruta(conjunto);
  Cambia_Extension(ruta, "zip");
  Biblioteca_Simbolos().Carga_Conjunto(ruta);
}

void TCapasPolilineas::Nombre_Fichero(DString& texto) {
  texto = Id_Propietario != 0 ? Idioma_Menu.Texto(136) : Idioma_Mapas.Texto(157);
}

void TCapasPolilineas::Vacia() { Capas.Vacia(); }

void TCapasPolilineas::Anyade_Hijos(VectorP<TElementoGPS>& hijos) {
  for (int i = 0; i < Capas.Numero(); ++i)
    if (TCapaPolilineas* c = Capas.Puntero(i)) hijos.Anyade(c);
}

int TCapasPolilineas::Contiene(TElementoGPS* elemento) {
  if (!elemento) return 0;
  if (elemento == this) return 1;
  for (int i = 0; i < Capas.Numero(); ++i) {
    TCapaPolilineas* c = Capas.Puntero(i);
    if (!c) continue;
    if (c == elemento) return 1;
    if (c->Subcapas && c->Subcapas->Contiene(elemento)) return 1;
  }
  return 0;
}

int TCapasPolilineasMain::Lee(const DString&, DString&, TMonitorProc*) { return 0; }

// ---------------------------------------------------------------- languages

int Eleccion_Idioma(const DString& lista) {
  if (!IdiomaDef_Global || lista.Es_Vacia()) return 0;
  const char* actual = IdiomaDef_Global->Codigo_Idioma();
  DString copia(lista);
  TCamposTexto codigos(copia, ",", 0, true);
  int eleccion = 0;
  for (int i = 0; i < codigos.Numero(); ++i) {
    DString codigo(codigos[i]);
    codigo.Quita_Blancos();
    // There is no early exit; for the list "en, es" and a current code of "ES" the result is 1.
    if (codigo.Compara_Sin_Mayusculas(actual) == 0) eleccion = i;
  }
  return eleccion;
}

void Aplica_Idioma(DString& nombre, int idioma) {
  if (nombre.Busca_Caracter('|') < 0) return;
  DString copia(nombre);
  TCamposTexto partes(copia, "|", 0, true);
  // With "Road|Carretera", position 1 gives "Carretera", while position 5 falls back to "Road".
  nombre = partes[idioma >= 0 && idioma < partes.Numero() ? idioma : 0];
  nombre.Quita_Blancos();
}
