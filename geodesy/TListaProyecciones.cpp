/*
 * Fills and searches the table of projections, and answers conversions between degrees and plane
 * for callers that know only a type id. Carga empties the list, adds the built-in entries, then
 * the user files, and only then installs the list as the link through which conversions arrive;
 * Vacia and the destructor withdraw that link when it points here. A conversion finds its entry
 * through Busca_Tipo, which rests on Indice_Tipo, and hands the point to it. The configured system
 * comes from Config_Global when that exists and otherwise from one atomic value.
 */
#include "geodesy/TListaProyecciones.h"
#include "base/core/Orden_Globales.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TBuscaFicheros.h"
#include "geodesy/TProyeccionAlbers.h"
#include "geodesy/TProyeccionLambert.h"
#include "geodesy/TProyeccionLatLon.h"
#include "geodesy/TProyeccionMercator.h"
#include "geodesy/TProyeccionPolyconic.h"
#include "geodesy/TProyeccionSuiza.h"
#include "geodesy/TProyeccionTransversalMercator.h"
#include "geodesy/TProyeccionUTM.h"

TListaProyecciones Lista_Proyecciones LURMA_ORDEN_GLOBAL(LURMA_FILA_PROYECCIONES);

namespace {

std::atomic<int32_t> sistema_sin_configuracion{1};

// Same length and the same letters, case ignored.
bool Nombre_Igual(const char* a, const DString& b) { return a && Compara_Sin_Mayusculas(a, b.Cadena()) == 0; }

}  // namespace

int32_t Sistema_Configurado() {
  if (Config_Global) return Config_Global->Coordenadas_Sistema.Valor();
  return sistema_sin_configuracion.load();
}

// Writes to the same place Sistema_Configurado reads from, so a value stored before Config_Global
// exists is no longer seen once it does.
void Pon_Sistema_Configurado(int32_t tipo) {
  if (Config_Global)
    Config_Global->Coordenadas_Sistema.Asigna(tipo);
  else
    sistema_sin_configuracion.store(tipo);
}

TListaProyecciones::TListaProyecciones() = default;

TListaProyecciones::~TListaProyecciones() {
  if (Enlace_Proyecciones() == this) Pon_Enlace_Proyecciones(nullptr);
}

void TListaProyecciones::Vacia() {
  // The link goes before the entries, so a conversion by type id does not reach a list that is
  // being emptied. Another list that is installed keeps its link.
  if (Enlace_Proyecciones() == this) Pon_Enlace_Proyecciones(nullptr);
  proyecciones_.Vacia();
}

void TListaProyecciones::Carga() {
  // A second fill replaces the first instead of repeating every entry.
  Vacia();
  proyecciones_.Anyade(new TProyeccionDefault);
  proyecciones_.Anyade(new TProyeccionUTM(0, true));
  proyecciones_.Anyade(new TProyeccionLatLon);
  proyecciones_.Anyade(new TProyeccionMercator);
  proyecciones_.Anyade(new TProyeccionTransversalMercator);
  proyecciones_.Anyade(new TProyeccionLambert_2SP);
  proyecciones_.Anyade(new TProyeccionLambert_1SP);
  proyecciones_.Anyade(new TProyeccion_TM_BNG);
  proyecciones_.Anyade(new TProyeccion_TM_Irish);
  proyecciones_.Anyade(new TProyeccionLambert_I);
  proyecciones_.Anyade(new TProyeccionLambert_II);
  proyecciones_.Anyade(new TProyeccionLambert_III);
  proyecciones_.Anyade(new TProyeccionLambert_IV);
  proyecciones_.Anyade(new TProyeccionLambert_II_etendu);
  proyecciones_.Anyade(new TProyeccionSuiza);
  proyecciones_.Anyade(new TProyeccionLambert_Alps);
  proyecciones_.Anyade(new TProyeccionPolyconic);
  proyecciones_.Anyade(new TProyeccionAlbers);
  Carga_Ficheros();
  // Installed last, so that conversions by type id start only when the built-in and the file
  // entries are all present.
  Pon_Enlace_Proyecciones(this);
}

void TListaProyecciones::Carga_Ficheros() {
  DString patron = Directorio_Programa();
  patron += "\\projections\\LurmaTMProy_*.dat";
  std::vector<DString> rutas;
  TBuscaFicheros busqueda(patron);
  while (busqueda.Siguiente())
    if (!busqueda.Es_Directorio()) rutas.push_back(busqueda.Ruta());
  // Name order (case ignored) gives the same ids at every start.
  std::sort(rutas.begin(), rutas.end(), [](const DString& a, const DString& b) {
    const int c = Compara_Sin_Mayusculas(a.Cadena(), b.Cadena());
    // Paths that differ only in case tie in the first comparison; the second one decides between
    // them, so their order does not depend on how the folder was listed.
    return c != 0 ? c < 0 : a.Compara(b) < 0;
  });
  // The id moves on only after a file is accepted: with three files of which the second is
  // rejected, the first gets 100 and the third 101.
  int32_t tipo = kPrimerTipoFichero;
  for (const DString& ruta : rutas) {
    TProyeccion_TM_File* p = new TProyeccion_TM_File(ruta, tipo);
    if (p->Lee_Fichero()) {
      proyecciones_.Anyade(p);
      ++tipo;
    } else {
      delete p;
      DString entrada = "Error reading TM proy: ";
      entrada += " ";
      entrada += ruta;
      entrada += "\r\n";
      Registra_Global(entrada);
    }
  }
}

// The pointer leads to the list's own entry, so code that wants other parameters clones it first,
// as TProyeccion does.
TProyeccionVirtual* TListaProyecciones::Busca_Tipo(int tipo) const {
  const int i = Indice_Tipo(tipo);
  return i >= 0 ? &proyecciones_[i] : nullptr;
}

int TListaProyecciones::Indice_Tipo(int tipo) const {
  for (int i = 0; i < proyecciones_.Numero(); ++i)
    if (proyecciones_.Existe(i) && proyecciones_[i].Tipo() == tipo) return i;
  return -1;
}

// Each entry goes through all three tests before the next one is tried, so a match in the other
// names of an early entry wins over the exact short name of a later one.
TProyeccionVirtual* TListaProyecciones::Busca_Nombre(const DString& nombre) const {
  // The other names are searched with case and accents folded on both
  // sides, so the searched name is folded as the search folds the text
  // (once, when the first list of other names is reached).
  DString mayusculas;
  bool plegado = false;
  for (int i = 0; i < proyecciones_.Numero(); ++i) {
    if (!proyecciones_.Existe(i)) continue;
    TProyeccionVirtual& p = proyecciones_[i];
    if (Nombre_Igual(p.Retorna_Nombre_Corto(), nombre)) return &p;
    if (Nombre_Igual(p.Retorna_Nombre().Cadena(), nombre)) return &p;
    const DString& otros = p.Otros_Nombres();
    if (otros.Es_Vacia()) continue;
    if (!plegado) {
      mayusculas = nombre;
      mayusculas.Normaliza_Busqueda();
      mayusculas.Mayusculas(false);
      plegado = true;
    }
    // A name that folds to an empty text can match only as a short or long name; it is not
    // searched as a word.
    if (!mayusculas.Es_Vacia() &&
        otros.Busca_Palabra(mayusculas.Cadena(), 0, false, true, true) >= 0)
      return &p;
  }
  return nullptr;
}

TProyeccionVirtual* TListaProyecciones::Proyeccion_Sistema() const { return Busca_Tipo(Sistema_Configurado()); }

DString TListaProyecciones::Nombre_Elem(int i) const { return proyecciones_[i].Retorna_Nombre(); }

int TListaProyecciones::Tipo_Elem(int i) const { return proyecciones_[i].Tipo(); }

bool TListaProyecciones::Seleccionable_Elem(int i) const { return proyecciones_[i].Es_Sistema_Seleccionable(); }

bool TListaProyecciones::Modo_Elem(int i, int modo) const { return proyecciones_[i].Indicador_Modo(modo); }

bool TListaProyecciones::Existe_Tipo(int tipo) { return Indice_Tipo(tipo) >= 0; }

bool TListaProyecciones::Grados_a_Plano(int tipo, const vector3D& geo, vector3D& plano, int datum) {
  const TProyeccionVirtual* p = Busca_Tipo(tipo);
  return p && p->Grados_a_Plano(geo, plano, datum);
}

bool TListaProyecciones::Plano_a_Grados(int tipo, const vector3D& plano, vector3D& geo, int datum) {
  const TProyeccionVirtual* p = Busca_Tipo(tipo);
  return p && p->Plano_a_Grados(plano, geo, datum);
}
