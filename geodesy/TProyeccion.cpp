/*
 * Keeps one projection together with the plane units, offset and altitude scale around it, and
 * turns type ids, names or stored text into such a projection. A forward conversion such as
 * Coord_a_Plano scales the altitude, calls the projection and then applies units and offset;
 * Plano_a_Coord undoes these steps in the opposite order. Text is read in stages: name recognition
 * creates the projection, the projection takes its parameters, and the tail sets the holder's own
 * fields. Lista_Proyecciones must be filled before names, or ids the factory does not build, are
 * looked up in it.
 */
#include "geodesy/TProyeccion.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "base/geometria/Calcula_Matriz_Transformacion.h"
#include "base/utiles/TEnumUnidades.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "geodesy/TProyeccionECEF.h"
#include "geodesy/TProyeccionLambert.h"
#include "geodesy/TProyeccionLatLon.h"
#include "geodesy/TProyeccionMercator.h"
#include "geodesy/TProyeccionPolyconic.h"
#include "geodesy/TProyeccionSuiza.h"
#include "geodesy/TProyeccionTransversalMercator.h"
#include "geodesy/TProyeccionUTM.h"
#include "geodesy/TPuntoCoord.h"
#include "graphics/values/TRectIG.h"

namespace {

// Null means that no recogniser is installed; Reconoce_Nombre_Actual then falls back to the search
// in the projection list.
std::atomic<TReconoceNombre> reconoce_nombre{nullptr};

// The factory table; null for ids it does not build.
TProyeccionVirtual* Nueva_Proyeccion(int tipo) {
  // The caller owns the new object. Ids without a case here, such as those from 100 up given to
  // user files, come back null and are left to the list search in Crea_Proyeccion.
  switch (tipo) {
    case 0: return new TProyeccionUTM(0, true);
    case 1: return new TProyeccionLatLon;
    case 2: return new TProyeccionMercator;
    case 3: return new TProyeccionTransversalMercator;
    case 4: return new TProyeccionLambert_2SP;
    case 5: return new TProyeccionLambert_1SP;
    case 6: return new TProyeccion_TM_BNG;
    case 7: return new TProyeccion_TM_Irish;
    case 8: return new TProyeccionLambert_I;
    case 9: return new TProyeccionLambert_II;
    case 10: return new TProyeccionLambert_III;
    case 11: return new TProyeccionLambert_IV;
    case 12: return new TProyeccionLambert_II_etendu;
    case 14: return new TProyeccionSuiza;
    case 17: return new TProyeccionLatLonGrados;
    case 18: return new TProyeccionPolyconic;
    case 19: return new TProyeccionDefault;
    case 23: return new TProyeccionECEF(PROY_ECEF);
    case 24: return new TProyeccionECEF(PROY_ECEF_ESFERA);
    default: return nullptr;
  }
}

// Fields of a text split at ',' without the empty ones.
void Campos(const DString& texto, VectorI<DString>& campos) {
  // Because empty fields are dropped, the comma that ends a parameter list adds no field:
  // "0,UTM,31,N," gives four.
  campos.Vacia();
  texto.Separa(",", campos);
}

bool Empieza_Por_Digito(const DString& texto) {
  const char c = texto.Caracter(0);
  return c >= '0' && c <= '9';
}

// A unit read back from the tail: its code when the name is known.
void Lee_Unidad(const DString& nombre, int32_t& unidad) {
  // Code 0 stands for an unknown name, and the unit then keeps the value it had.
  const int32_t codigo = TUnidades::Codigo_Unidad(nombre.Cadena());
  if (codigo != 0) unidad = codigo;
}

}  // namespace

TProyeccion::TProyeccion(const TProyeccion& otro) { Asigna(&otro); }

TProyeccion& TProyeccion::operator=(const TProyeccion& otro) {
  if (this != &otro) Asigna(&otro);
  return *this;
}

void TProyeccion::Asigna(const TProyeccion* otro) {
  // Must come before the reset, which would otherwise destroy the projection that is about to be
  // cloned.
  if (otro == this) return;
  proyeccion_.reset();
  if (!otro) return;
  // A clone keeps the two holders apart: a zone or parameter changed in one does not show in the
  // other. escala_altitud is deliberately absent from the fields copied below.
  if (otro->proyeccion_) proyeccion_.reset(otro->proyeccion_->Clona());
  unidad_x = otro->unidad_x;
  unidad_y = otro->unidad_y;
  desplazamiento = otro->desplazamiento;
}

// Tries the factory first and the list second. The old projection is released before either is
// asked, so an id that neither knows leaves the holder empty.
bool TProyeccion::Crea_Proyeccion(int tipo) {
  if (proyeccion_ && proyeccion_->Tipo() == tipo) return true;
  proyeccion_.reset();
  if (TProyeccionVirtual* nueva = Nueva_Proyeccion(tipo)) {
    proyeccion_.reset(nueva);
    return true;
  }
  if (const TProyeccionVirtual* original = Lista_Proyecciones.Busca_Tipo(tipo)) {
    proyeccion_.reset(original->Clona());
    return true;
  }
  return false;
}

void TProyeccion::Crea_TM_Meridiano(double longitud_origen) {
  TProyeccionTransversalMercator* tm = new TProyeccionTransversalMercator;
  tm->parametros.meridiano_central = longitud_origen;
  proyeccion_.reset(tm);
}

void TProyeccion::Pon_Proyeccion(TProyeccionVirtual* proyeccion) { proyeccion_.reset(proyeccion); }

// The projections the name search does not hold (the earth-centred ones,
// whose two kinds share one name) are told by the type id written before
// the name: the factory's projection of that id, when its name is the one
// written, so that every text this holder writes reads back.
bool TProyeccion::Crea_Por_Tipo(int tipo, const DString& nombre) {
  // The candidate is built apart and moved in only when its short name matches, so a mismatch
  // deletes it and leaves the held projection alone. The id is what separates 23 from 24, since
  // both carry the same name.
  std::unique_ptr<TProyeccionVirtual> nueva(Nueva_Proyeccion(tipo));
  if (!nueva || nombre.Compara(nueva->Retorna_Nombre_Corto()) != 0) return false;
  proyeccion_ = std::move(nueva);
  return true;
}

DString& TProyeccion::Retorna_Nombre(DString& nombre) const {
  nombre = "";
  if (proyeccion_) proyeccion_->Retorna_Nombre_Unidades(nombre);
  return nombre;
}

void TProyeccion::Asigna_Zona(const TZonaUTM& zona) {
  if (proyeccion_) proyeccion_->Asigna_Zona(zona);
}

void TProyeccion::Retorna_Zona(TZonaUTM& zona) const {
  // Cleared first, so that an empty holder reports zone 0 without a letter instead of what the
  // caller's variable contained.
  zona.numero = 0;
  zona.letra = 0;
  if (proyeccion_) proyeccion_->Retorna_Zona(zona);
}

void TProyeccion::Asigna_Metros_LatLon(bool metros) {
  if (proyeccion_ && proyeccion_->Tipo() == PROY_LATLON) proyeccion_->Asigna_Metros(metros);
}

bool TProyeccion::Es_Metros() const {
  // Only a Lat/Long projection can answer false; an empty holder and the other kinds count as
  // metres.
  if (!proyeccion_ || proyeccion_->Tipo() != PROY_LATLON) return true;
  return proyeccion_->Es_Metros();
}

void TProyeccion::Retorna_Factores_Escala(const TPuntoCoord& punto, double& kx, double& ky) const {
  kx = ky = 1.0;
  if (proyeccion_) proyeccion_->Retorna_Factores_Escala(punto, kx, ky);
}

int TProyeccion::Datum_Preferido() const { return proyeccion_ ? proyeccion_->Datum_Preferido() : -1; }

bool TProyeccion::Asigna_Zona_De_Coord(const TPuntoCoord& punto) {
  return proyeccion_ ? proyeccion_->Asigna_Zona_De_Coord(punto) : false;
}

bool TProyeccion::Coord_a_PuntoZona(const TPuntoCoord& punto, TPuntoProyZona& salida, int datum) const {
  vector3D plano(0, 0, 0);
  // Also covers the empty holder, since Coord_a_Plano returns false without a projection; the call
  // below relies on that.
  if (!Coord_a_Plano(punto, plano, datum)) return false;
  return proyeccion_->Plano_a_PuntoZona(plano, salida);
}

bool TProyeccion::Nombre_ECW(DString& nombre) const {
  switch (Retorna_Tipo()) {
    case PROY_UTM: {
      TZonaUTM zona;
      Retorna_Zona(zona);
      char buffer[16];
      // The zone number is padded to two digits: zone 5 gives "NUTM05" and zone 31 gives "NUTM31".
      std::snprintf(buffer, sizeof buffer, "NUTM%02d", static_cast<int>(zona.numero));
      nombre = buffer;
      return true;
    }
    case PROY_LATLON:
      nombre = "GEOGRAPHIC";
      return true;
    case PROY_BNG:
      nombre = "TMOSGB";
      return true;
    default:
      return false;
  }
}

// ---- units and offsets

void TProyeccion::Metros_a_Plano(vector3D& p) const {
  // Units come before the offset because the offset is expressed in plane units. With metres and
  // an offset of 250, an x of 1000 becomes 750.
  if (unidad_x != UNIDAD_M) p.x = TUnidades::Convierte(p.x, MAGNITUD_DISTANCIA, UNIDAD_M, unidad_x);
  if (unidad_y != UNIDAD_M) p.y = TUnidades::Convierte(p.y, MAGNITUD_DISTANCIA, UNIDAD_M, unidad_y);
  p.x -= desplazamiento.x;
  p.y -= desplazamiento.y;
}

void TProyeccion::Plano_a_Metros(vector3D& p) const {
  // Exact reverse of Metros_a_Plano: the offset is added back while the value is still in plane
  // units, so 750 with an offset of 250 gives 1000 again, and only then is it converted to metres.
  // A change in one method needs its mirror in the other.
  p.x += desplazamiento.x;
  p.y += desplazamiento.y;
  if (unidad_x != UNIDAD_M) p.x = TUnidades::Convierte(p.x, MAGNITUD_DISTANCIA, unidad_x, UNIDAD_M);
  if (unidad_y != UNIDAD_M) p.y = TUnidades::Convierte(p.y, MAGNITUD_DISTANCIA, unidad_y, UNIDAD_M);
}

// ---- conversions

bool TProyeccion::Coord_a_Plano(const TPuntoCoord& punto, vector3D& plano, int datum) const {
  if (!proyeccion_) return false;
  // The scaled altitude is stored first, so it stands as the height if the projection sets only x
  // and y. An altitude of 100 with a scale of 2 goes in as 200.
  plano.z = punto.altitud * escala_altitud;
  const vector3D geo(punto.x, punto.y, punto.altitud * escala_altitud);
  const bool r = proyeccion_->Grados_a_Plano(geo, plano, datum);
  // Runs even when the projection refused the point, so the output is meaningful only if the
  // result is true.
  Metros_a_Plano(plano);
  return r;
}

bool TProyeccion::Coord_a_XY(const TPuntoCoord& punto, vector2D& plano, int datum) const {
  vector3D p(0, 0, 0);
  const bool r = Coord_a_Plano(punto, p, datum);
  plano.x = p.x;
  plano.y = p.y;
  return r;
}

bool TProyeccion::Coordenada_a_Plano(const TCoordenada& coordenada, vector3D& plano, int datum) const {
  if (!proyeccion_) return false;
  // The scaled altitude goes into a copy because the caller's coordinate is constant and must keep
  // its own height.
  TCoordenada copia(coordenada);
  copia.altitud = static_cast<float>(coordenada.altitud * escala_altitud);
  plano.z = copia.altitud;
  const bool r = proyeccion_->Coordenada_a_Plano(copia, plano, datum);
  Metros_a_Plano(plano);
  return r;
}

bool TProyeccion::Plano_a_Coord(const vector3D& plano, TPuntoCoord& punto, int datum) const {
  vector3D copia(plano);
  Plano_a_Metros(copia);
  if (!proyeccion_) return false;
  // The plane height is still multiplied by escala_altitud here. It travels through the coordinate
  // built from the point and is divided only at the end: 200 with a scale of 2 comes back as 100.
  punto.altitud = static_cast<float>(copia.z);
  TCoordenada coordenada(punto);
  const bool r = proyeccion_->Plano_a_Coordenada(copia, coordenada, datum);
  TPuntoCoord geo;
  // The projection fills the coordinate in its own kind; this step turns it into a geographic
  // point of the same datum.
  coordenada.A_Coord(geo, datum);
  punto.x = geo.x;
  punto.y = geo.y;
  punto.altitud = static_cast<float>(geo.altitud / escala_altitud);
  return r;
}

bool TProyeccion::Plano_a_Coordenada(const vector3D& plano, TCoordenada& coordenada, int datum) const {
  vector3D copia(plano);
  Plano_a_Metros(copia);
  if (!proyeccion_) return false;
  coordenada.altitud = static_cast<float>(copia.z);
  const bool r = proyeccion_->Plano_a_Coordenada(copia, coordenada, datum);
  // Divided after the projection has run, so the projection sees the same scaled height that
  // Coordenada_a_Plano gives it.
  coordenada.altitud = static_cast<float>(coordenada.altitud / escala_altitud);
  return r;
}

bool TProyeccion::XY_a_Coord(const vector2D& plano, TPuntoCoord& punto, int datum) const {
  return Plano_a_Coord(vector3D(plano.x, plano.y, 0), punto, datum);
}

bool TProyeccion::Plano_Zona_a_Coord(const TPuntoProyZona& zona, TPuntoCoord& punto, int datum) const {
  if (!proyeccion_) return false;
  vector3D plano(0, 0, 0);
  proyeccion_->PuntoZona_a_Plano(zona, plano);
  TCoordenada coordenada;
  // On refusal the caller's point is left untouched, unlike in Plano_a_Coord, which writes its
  // output in either case.
  if (!proyeccion_->Plano_a_Coordenada(plano, coordenada, datum)) return false;
  coordenada.A_Coord(punto, datum);
  return true;
}

// ---- text form

bool TProyeccion::Estado_Por_Defecto() const {
  // Decides whether Retorna_Texto writes the tail. Differences up to 0.001 count as default, so an
  // offset of 0.0005 writes none, while one of 0.01 writes all five values.
  return unidad_x == UNIDAD_M && unidad_y == UNIDAD_M && std::fabs(escala_altitud - 1) <= 0.001 &&
         std::fabs(desplazamiento.x) <= 0.001 && std::fabs(desplazamiento.y) <= 0.001;
}

void TProyeccion::Retorna_Texto(DString& texto) const {
  if (!proyeccion_) return;
  texto.Pon_Decimales(8);
  texto += static_cast<int>(proyeccion_->Tipo());
  texto += ",";
  texto += proyeccion_->Retorna_Nombre_Corto();
  texto += ",";
  proyeccion_->Escribe_Parametros(texto);
  if (Estado_Por_Defecto()) return;
  // Set again because the projection has written its parameters into the same text in between, and
  // the tail needs eight decimals whatever that call left.
  texto.Pon_Decimales(8);
  texto += "|";
  texto += TUnidades::Nombre_Guardado(unidad_x);
  texto += ",";
  texto += TUnidades::Nombre_Guardado(unidad_y);
  texto += ",";
  texto += escala_altitud;
  texto += ",";
  texto += desplazamiento.x;
  texto += ",";
  texto += desplazamiento.y;
}

bool TProyeccion::Lee_Texto(const DString& texto, DString& error) {
  DString principal, cola;
  const int barra = texto.Busca_Caracter('|');
  // A bar in first position does not split the text, so the main part is empty only when the whole
  // text is.
  if (barra > 0) {
    principal = texto.Subcadena(0, barra);
    cola = texto.Subcadena(barra + 1, texto.Longitud());
  } else {
    principal = texto;
  }
  if (principal.Es_Vacia()) {
    error = "Projection not found";
    return false;
  }
  VectorP<DString> resto(10, 10);
  Campos(principal, resto);
  const bool digito = Empieza_Por_Digito(principal);
  // A lone id such as "1" carries neither name nor parameters and goes straight to
  // Crea_Proyeccion, which keeps a held projection that already has that id.
  if (digito && resto.Numero() < 2) return Crea_Proyeccion(principal.A_Entero());

  // The type id is not used when a name follows it: it leaves the fields.
  const int tipo = digito ? resto[0].A_Entero() : 0;
  // Afterwards the name is field 0 and the parameters start at field 1, the layout Lee_Parametros
  // expects: "0,UTM,31,N," becomes UTM, 31, N.
  if (digito) resto.Borra_Elem(0);
  const DString nombre = resto[0];
  TReconoceNombre reconoce = Reconoce_Nombre_Actual();
  // The name is tried first; the id serves only as a fallback for names the recogniser does not
  // find, and only when the text began with a digit.
  if (!reconoce(*this, nombre) && !(digito && Crea_Por_Tipo(tipo, nombre))) {
    error = "Error reading IMP file, projection not accepted: ";
    error += nombre;
    return false;
  }
  if (!proyeccion_ || !proyeccion_->Lee_Parametros(resto)) {
    error = "Error reading IMP file: ";
    error += nombre;
    return false;
  }
  if (!cola.Es_Vacia()) {
    Vector<DString> valores(6, 6);
    Campos(cola, valores);
    // A tail with fewer than five values is ignored as a whole. From
    // "m,m,1.00000000,250.00000000,-100.00000000" the offset becomes 250 and -100.
    if (valores.Numero() >= 5) {
      // The units and the altitude scale are read back as well as written,
      // so that a calibration in feet does not come back in metres.
      Lee_Unidad(valores[0], unidad_x);
      Lee_Unidad(valores[1], unidad_y);
      const double escala = valores[2].A_Real();
      // A scale the text's eight decimals cannot hold would be written back
      // as 0 and then read as none: it is none now.
      if (std::isfinite(escala) && std::fabs(escala) >= 1e-8) escala_altitud = escala;
      desplazamiento.x = valores[3].A_Real();
      desplazamiento.y = valores[4].A_Real();
    }
  }
  return true;
}

bool TProyeccion::Es_Igual(const TProyeccion& otro) const {
  // Two empty holders also end here as equal, because both pointers are null. Units, offset and
  // altitude scale take no part in the comparison.
  if (proyeccion_ == otro.proyeccion_) return true;
  if (!proyeccion_ || !otro.proyeccion_) return false;
  if (proyeccion_->Tipo() != otro.proyeccion_->Tipo()) return false;
  VectorP<TParamProy> mios(5, 5, true), suyos(5, 5, true);
  proyeccion_->Anyade_Parametros(mios, 0);
  otro.proyeccion_->Anyade_Parametros(suyos, 0);
  // Descriptors are compared by position, so the counts must agree before the loop indexes both
  // lists.
  if (mios.Numero() != suyos.Numero()) return false;
  for (int i = 0; i < mios.Numero(); ++i)
    if (!Compara_Param(mios[i], suyos[i])) return false;
  return true;
}

// ---- name recognition

TReconoceNombre Pon_Reconoce_Nombre(TReconoceNombre funcion) { return reconoce_nombre.exchange(funcion); }

TReconoceNombre Reconoce_Nombre_Actual() {
  TReconoceNombre f = reconoce_nombre.load();
  return f ? f : &Reconoce_Nombre_Lista;
}

bool Reconoce_Nombre_Lista(TProyeccion& proyeccion, const DString& nombre) {
  // Emptied before the search, so an unknown name leaves no earlier projection behind.
  proyeccion.Borra();
  const TProyeccionVirtual* encontrada = Lista_Proyecciones.Busca_Nombre(nombre);
  if (!encontrada) return false;
  // Cloned because Lee_Texto goes on to load parameters into the held projection, which must not
  // alter the list's entry.
  proyeccion.Pon_Proyeccion(encontrada->Clona());
  return true;
}

// ---- corner fit

bool Calcula_Calibracion_Esquinas(const TRectReal& rectangulo, const TProyeccion& origen,
                                  int datum_origen, const TProyeccion& destino, int datum_destino,
                                  TMatriz3& matriz) {
  const vector2D esquinas[4] = {
      vector2D(rectangulo.x_min, rectangulo.y_max), vector2D(rectangulo.x_max, rectangulo.y_max),
      vector2D(rectangulo.x_min, rectangulo.y_min), vector2D(rectangulo.x_max, rectangulo.y_min)};
  vector2D destinos[4];
  for (int i = 0; i < 4; ++i) {
    TPuntoCoord punto;
    origen.XY_a_Coord(esquinas[i], punto, datum_origen);
    // The point leaves the source plane in the source datum and has to be moved to the target's
    // datum before the target projection sees it.
    punto.Cambia_Datum(datum_origen, datum_destino);
    destinos[i] = vector2D(0, 0);
    destino.Coord_a_XY(punto, destinos[i], datum_destino);
  }
  return Calcula_Matriz_Transformacion(3, esquinas, destinos, 0, matriz);
}
