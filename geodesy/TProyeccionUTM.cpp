/*
 * Converts between geographic coordinates and UTM metres for one zone, held in zona_ and norte_.
 * norte_ is the hemisphere the parameter and zone texts go by, and Inicializa derives the zone
 * letter from it, so code that changes norte_ directly must call Inicializa for the letter to
 * follow. Zone 0 stands for no zone chosen; the readers, Asigna_Zona or Asigna_Zona_De_Coord
 * replace it. The Automatic projection at the end reuses the conversions and changes the type,
 * name and parameter handling.
 */
#include "geodesy/TProyeccionUTM.h"

#include <cstdio>

#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TRectCoord.h"
#include "geodesy/TransversaMercator.h"

namespace {

// A zone text: the number from its first two characters and the letter
// from the third (upper-cased; 'T' when there are exactly two); texts
// shorter than two characters leave the zone as it was.
void Lee_Zona(TZonaUTM& zona, const DString& texto) {
  if (texto.Longitud() < 2) return;
  zona.numero = static_cast<int8_t>(texto.Subcadena(0, 2).A_Entero());
  char letra = texto.Caracter(2);
  if (letra >= 'a' && letra <= 'z') letra = static_cast<char>(letra - 'a' + 'A');
  zona.letra = texto.Longitud() == 2 ? 'T' : letra;
}

// The zone text of a UTM zone: two digits and the letter; empty for no zone.
DString Texto_Zona_UTM(const TZonaUTM& zona) {
  DString texto;
  // Zone 5 with letter 'T' gives "05T"; number 0 with a letter still gives a text, "00T".
  if (zona.numero == 0 && zona.letra == 0) return texto;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(zona.numero));
  texto = buffer;
  if (zona.letra) texto += zona.letra;
  return texto;
}

}  // namespace

TProyeccionUTM::TProyeccionUTM(int zona, bool norte) : TProyeccionVirtual(PROY_UTM) {
  zona_.numero = static_cast<int8_t>(zona);
  norte_ = norte ? 1 : 0;
  zona_.letra = norte ? 'T' : 'D';
}

void TProyeccionUTM::Escribe_Parametros(DString& texto) const {
  texto += static_cast<int>(zona_.numero);
  texto += ",";
  texto += norte_ ? "N" : "S";
  texto += ",";
}

bool TProyeccionUTM::Lee_Parametros(const VectorI<DString>& campos) {
  if (campos.Numero() < 2) return false;
  const int n = campos[1].A_Entero();
  // Without a usable number, a zone already chosen stays along with its hemisphere, and that
  // counts as success.
  if (n < 1 && zona_.numero != 0) return true;
  // A zone number that does not exist is refused rather than wrapped into a byte.
  if (n > 60) return false;
  zona_.numero = static_cast<int8_t>(n < 0 ? 0 : n);
  if (campos.Numero() > 2) {
    const char c = campos[2].Caracter(0);
    // Only 'S' or 's' means southern; with no third field the hemisphere stays as it was.
    norte_ = (c != 'S' && c != 's') ? 1 : 0;
  }
  Inicializa();
  return true;
}

bool TProyeccionUTM::Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const {
  TPuntoGrados punto(geo.x, geo.y, geo.z);
  TPuntoUTM salida;
  DString error;
  if (!Grados_a_UTM(punto, salida, datum, datum, error, &zona_)) return false;
  plano.x = salida.x;
  plano.y = salida.y;
  return true;
}

bool TProyeccionUTM::Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const {
  TPuntoUTM punto(plano.x, plano.y, zona_, -9999);
  TPuntoGrados salida;
  DString error;
  if (!TM_a_Grados(punto, salida, datum, datum, error)) return false;
  geo.x = salida.x;
  geo.y = salida.y;
  geo.z = salida.altitud;
  return true;
}

// The letter is rebuilt as 'T' or 'D' from the hemisphere, not copied.
TProyeccionVirtual* TProyeccionUTM::Clona() const { return new TProyeccionUTM(zona_.numero, norte_ != 0); }

DString TProyeccionUTM::Retorna_Nombre() const { return Idioma_Mapas.Texto(19); }

DString& TProyeccionUTM::Retorna_Nombre_Unidades(DString& nombre) const {
  nombre = Retorna_Nombre();
  nombre += " ";
  DString zona = Idioma_GPS.Texto(12);
  zona.Quita_Ampersand();
  nombre += zona;
  nombre += " ";
  nombre += static_cast<int>(zona_.numero);
  if (!norte_) nombre += " South";
  return nombre;
}

void TProyeccionUTM::Anyade_Parametros(VectorP<TParamProy>& lista, int) {
  // The list gets the addresses of the members themselves; the zone letter follows an edit only
  // once Inicializa has run.
  Anyade_Param_Byte(lista, &zona_.numero, Idioma_GPS.Texto(12).Cadena(), 1, 60);
  Anyade_Param_Logico(lista, &norte_, Idioma_GPS.Texto(230).Cadena());
}

bool TProyeccionUTM::Coordenada_a_Plano(const TCoordenada& coordenada, vector3D& plano,
                                        int datum) const {
  // The direct way serves only UTM coordinates with datum -1; the base class handles the rest.
  if (coordenada.tipo != TCoordenada::kUTM || datum != -1)
    return TProyeccionVirtual::Coordenada_a_Plano(coordenada, plano, datum);
  TPuntoUTM punto;
  coordenada.A_UTM(punto, -1);
  if (zona_.numero == 0) return false;
  // With equal zone numbers the metres are used as they are.
  if (punto.zona.numero != zona_.numero) {
    DString error;
    if (!punto.Cambia_Zona(zona_, error)) return false;
  }
  plano.x = punto.x;
  plano.y = punto.y;
  return true;
}

bool TProyeccionUTM::Plano_a_Coordenada(const vector3D& plano, TCoordenada& coordenada, int) const {
  TPuntoUTM punto(plano.x, plano.y, zona_, static_cast<float>(plano.z));
  // Sets the letter in the local point from the northing and hemisphere; zona_ itself does not
  // change.
  Letra_Por_Norte(punto.zona, plano.y, norte_ != 0);
  coordenada.Asigna_UTM(punto);
  return true;
}

bool TProyeccionUTM::Inicializa() {
  zona_.letra = norte_ ? 'T' : 'G';
  return true;
}

// The return value tells the hemisphere, true for southern, not success.
bool TProyeccionUTM::Asigna_Zona(const TZonaUTM& zona) {
  zona_ = zona;
  const bool sur = Zona_Sur(zona);
  norte_ = sur ? 0 : 1;
  return sur;
}

void TProyeccionUTM::Retorna_Zona(TZonaUTM& zona) const {
  zona = zona_;
  // Asigna_Zona can store a zone without a letter; the caller then gets one that fits the
  // hemisphere.
  if (zona.letra == 0) zona.letra = norte_ ? 'T' : 'D';
}

bool TProyeccionUTM::Plano_a_PuntoZona(const vector3D& plano, TPuntoProyZona& punto) const {
  punto.x = plano.x;
  punto.y = plano.y;
  punto.zona = Texto_Zona_UTM(zona_);
  punto.norte = norte_;
  return true;
}

bool TProyeccionUTM::PuntoZona_a_Plano(const TPuntoProyZona& punto, vector3D& plano) const {
  const int n = punto.zona.A_Entero();
  // In the same zone and hemisphere the metres pass straight through; otherwise the point is built
  // in its own zone and moved to zona_.
  if (punto.norte == norte_ && n == zona_.numero) {
    plano.x = punto.x;
    plano.y = punto.y;
  } else {
    TPuntoUTM utm(punto.x, punto.y, TZonaUTM(), -9999);
    Lee_Zona(utm.zona, punto.zona);
    // The hemisphere flag overrides the letter that Lee_Zona took from the text.
    utm.zona.letra = punto.norte ? 'T' : 'G';
    utm.Pon_Zona(zona_);
    plano.x = utm.x;
    plano.y = utm.y;
  }
  plano.z = punto.z;
  return true;
}

void TProyeccionUTM::Retorna_Area_Valida(TRectCoord& rectangulo) const {
  // Central meridian of the zone: zone 31 gives 186 - 183 = 3 degrees east.
  const double c = 6.0 * zona_.numero - 183;
  rectangulo.Limita_Longitudes(c - 90.5, c + 90.5);
}

bool TProyeccionUTM::Asigna_Zona_De_Coord(const TPuntoCoord& punto) {
  TPuntoUTM utm;
  punto.A_UTM(utm, -1);
  // The letter is taken over with the number, and as in Asigna_Zona a true result means southern.
  zona_ = utm.zona;
  const bool sur = Zona_Sur(utm.zona);
  norte_ = sur ? 0 : 1;
  return sur;
}

void TProyeccionUTM::Lee_Texto_Zona(const DString& texto) {
  DString t = texto;
  t.Mayusculas();
  // The word has to go first, or the 'E' of "31 ZONE" would be taken for the hemisphere.
  t.Reemplaza("ZONE", "");
  t.Quita_Caracteres(" _\t");
  int numero = 0;
  char hemisferio = 0;
  for (int i = 0; i < t.Longitud(); ++i) {
    const char c = t.Caracter(i);
    if (c >= '0' && c <= '9') {
      // The limit stops a long run of digits from overflowing; the number can reach 9999 at most
      // and is then refused below.
      if (numero < 1000) numero = numero * 10 + (c - '0');
    } else {
      hemisferio = c;
    }
  }
  // Tested before anything is stored, so a refused text leaves the hemisphere alone too.
  if (numero == 0 || numero > 60) return;
  zona_.numero = static_cast<int8_t>(numero);
  norte_ = hemisferio == 'N' ? 1 : 0;
  Inicializa();
}

// ---- Automatic

TProyeccionDefault::TProyeccionDefault() : TProyeccionUTM(0, true) { tipo_ = PROY_DEFAULT; }

TProyeccionVirtual* TProyeccionDefault::Clona() const {
  TProyeccionDefault* p = new TProyeccionDefault;
  p->zona_.numero = zona_.numero;
  return p;
}

DString TProyeccionDefault::Retorna_Nombre() const { return Idioma_Mapas.Texto(74); }

void TProyeccionDefault::Anyade_Parametros(VectorP<TParamProy>& lista, int flag) {
  // Zone and hemisphere are offered as parameters only for flag 0.
  if (flag == 0) TProyeccionUTM::Anyade_Parametros(lista, flag);
}
