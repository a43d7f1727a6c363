/*
 * Classifies files by extension and builds the texts for map scales and route legs.
 * Instala_Tipos_Fichero registers the classifier, which goes through the kinds in a fixed order
 * and consults the format table and the loaded plug-ins for each. Lista_Escalas fills a value list
 * with entries worded by Texto_Escala, which turns a scale number into metres per pixel and
 * compares it with the view's resolution.
 */
#include "app/documento/Tipos_Fichero.h"

#include <cstdio>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Catalogo_Campos.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TPuntoCoord.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/TElementoGrafica.h"
#include "plugins/host/Formatos_Fichero.h"
#include "plugins/host/TListaMapasPlugIn.h"

namespace {

// Whether a loaded plug-in declares the path's extension as a format of the kind.
bool Declarado_Por_PlugIn(int tipo, const DString& ruta) {
  // Kinds without a case here can only be recognised by the format table.
  switch (tipo) {
    case ELEMENTO_MAPA:
      return Lista_PlugIns.Existe_PlugIn_Calibracion(ruta) || Lista_PlugIns.Busca_PlugIn_MapaVectorial(ruta) >= 0;
    case ELEMENTO_BALIZAS: return Lista_PlugIns.Busca_PlugIn_Wpts(ruta) >= 0;
    case ELEMENTO_TRACK: return Lista_PlugIns.Busca_PlugIn_Track(ruta) >= 0;
    case ELEMENTO_RELIEVE: return Lista_PlugIns.Existe_PlugIn_DEM(ruta);
    default: return false;
  }
}

}  // namespace

void Instala_Tipos_Fichero() { Pon_Tipo_Elemento_Fichero(Tipo_Fichero_Por_Extension); }

int Tipo_Fichero_Por_Extension(const char* nombre) {
  const DString ruta(nombre);
  if (Extension(ruta).Es_Vacia()) return FICHERO_DESCONOCIDO;
  const TFormatoFichero* formato = Formato_Fichero(ruta);
  // The list ends with FICHERO_DESCONOCIDO, and the first kind that matches wins. For each kind
  // the table is tested first, so its plug-ins are asked only if that fails.
  for (const int* tipo = Orden_Tipos_Fichero(); *tipo != FICHERO_DESCONOCIDO; ++tipo)
    if ((formato && formato->tipo == *tipo) || Declarado_Por_PlugIn(*tipo, ruta)) return *tipo;
  return FICHERO_DESCONOCIDO;
}

void Texto_Escala(int32_t numero, DString& texto, double resolucion, bool invierte, bool es_resolucion) {
  // 25000 gives 2.5, which takes one decimal: "2.5 m/pix   1:25000".
  const double m = numero * 0.0001;
  const int decimales = m > 4.0 ? 0 : (m > 1.0 ? 1 : 2);
  texto.Formatea("%.*f m/pix   ", decimales, m);
  if (es_resolucion) {
    texto += Idioma_GPS.Texto(185);
    return;
  }
  texto += "1:";
  texto += static_cast<int>(numero);
  if (resolucion > 0.00001) {
    // With the view at 5 m per pixel, scale 25000 (2.5 m) is finer and gets text 145; `invierte`
    // swaps the two texts.
    const bool mas_fina = (resolucion > m) != invierte;
    texto += " (";
    texto += Idioma_GPS.Texto(mas_fina ? 145 : 144);
    texto += ")";
  }
}

void Vacia_Lista_Valores(VectorP<TValCampo>& lista, bool propietaria) { lista.Vacia(propietaria); }

void Lista_Escalas(IDC_LurmaGPS* vista, VectorP<TValCampo>& lista, bool& actual_listado, double actual,
                   bool invierte) {
  double r = -1.0;
  if (vista) {
    const double escala = vista->Retorna_Escala();
    // Turns pixels per metre into metres per pixel, without dividing by a scale near zero. Without
    // a view `r` stays at -1, which leaves out both the view's entry and the remarks.
    r = escala > 0.000001 ? 1.0 / escala : escala;
  }
  // The list's own ownership flag decides whether the old entries are deleted.
  Vacia_Lista_Valores(lista, lista.Propios());
  lista.Anyade(new TValCampo(0, Idioma_GPS.Texto(143).Cadena(), 0));
  actual_listado = false;
  DString texto;
  if (actual > 0.00000001) {
    // Inverse of the 0.0001 factor: 2.5 metres per pixel becomes 25000, with any fraction cut off.
    Texto_Escala(static_cast<int32_t>(actual * 10000), texto, r, invierte, false);
    lista.Anyade(new TValCampo(actual, texto.Cadena(), 0));
    actual_listado = true;
  }
  if (r > 0.0000001) {
    Texto_Escala(static_cast<int32_t>(r * 10000), texto, r, invierte, true);
    lista.Anyade(new TValCampo(r, texto.Cadena(), 0));
  }
  static const int32_t kFijas[] = {5000000, 2000000, 1000000, 500000, 200000, 100000,
                                   50000,   20000,   10000,   5000,   2000,   1000};
  for (int32_t n : kFijas) {
    Texto_Escala(n, texto, r, invierte, false);
    lista.Anyade(new TValCampo(n, texto.Cadena(), 0));
  }
}

void Escribe_Texto_Tramo(const TPuntoCoord& desde, const TPuntoCoord& hasta, DString& texto) {
  texto += Idioma_GPS.Texto(7);
  texto += "= ";
  double distancia = desde.Distancia(hasta, 1);
  int32_t unidad = 0;
  DString parte;
  TUnidades::Texto_Distancia(distancia, unidad, parte, false);
  texto += parte;
  texto += "\r\n";
  Nombre_Corto_Campo(20, parte);
  texto += parte;
  texto += "=";
  const double angulo = TUnidades::A_Unidad_Usuario(desde.Azimut(hasta), MAGNITUD_ANGULO);
  // The angle is cut to a whole number and padded to three digits, so 7.9 reads 007.
  parte.Formatea("%03d", static_cast<int>(angulo));
  texto += parte;
  texto += Idioma_GPS.Texto(97);
}
