// The route's field values, the fields that can be set, and the FAI mode:
// its selectable values, cylinders, task distance and closure.
#include <cmath>
#include <limits>

#include "base/core/Lanza_Error.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/Campos.h"
#include "elements/Campos_Baliza.h"
#include "elements/Campos_Ruta.h"
#include "elements/Campos_Vuelo.h"
#include "tracks/TRuta.h"

namespace {
constexpr double kRadioExtremoFAI = 2500.0, kRadioGiroFAI = 400.0;

// A field value as an integer; NaN and values beyond the 32-bit range give
// the nearest bound (0 for NaN) instead of an undefined conversion.
int32_t Entero(double v) {
  // NaN makes both range comparisons below false, so without this test it would reach the cast.
  if (std::isnan(v)) return 0;
  if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// The unsigned counterpart, used for colours: fractions are cut off (255.9 gives 255) and values
// beyond either end give the nearest bound.
uint32_t Sin_Signo(double v) {
  // Written as a negated comparison so that NaN also gives 0; v <= 0 would let it through to the
  // cast.
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(v);
}

// Null for a mode other than 0 or 1. Pon_Val_Campo can store such a mode, so a caller passing a
// stored mode must test the result.
const char* Titulo_FAI(int32_t modo) {
  if (modo == 0) return "No FAI route";
  if (modo == 1) return "FAI Triangle";
  return nullptr;
}
}  // namespace

void TRuta::Lista_Campos(VectorP<TDatosCampo>& lista) {
  for (int32_t c : {CAMPORUTA_Ruta, CAMPORUTA_Distancia, CAMPOBAL_Numero_Balizas, CAMPORUTA_Area, CAMPORUTA_Color,
                    CAMPORUTA_Ancho, CAMPORUTA_Ancho_Metros, CAMPOVOL_Altitud_Maxima, CAMPOVOL_Altitud_Minima,
                    CAMPOVOL_Cambio_Altitud, CAMPOVOL_Rango_Altitud, CAMPOVOL_Ascenso_Total, CAMPORUTA_fai_record})
    Anyade_Campo(lista, c);
  if (Modo_FAI != 0) Anyade_Campo(lista, CAMPORUTA_fai_distance);
}

// Fills either the number or the text of valor, which the caller has already cleared. Setting
// formatea to false means the text is final and must not be formatted over; the result is 0 only
// for a field not handled here.
int TRuta::Campo_Global(int32_t campo, TValCampo& valor, bool& formatea) {
  const int n = Numero();
  auto altitud = [&](int i) { return static_cast<double>(Balizas[i].Posicion_Baliza.altitud); };
  // The first point seeds the result, so altitudes wholly below zero work: for -5 and -3 the
  // maximum is -3, not 0. An empty route gives 0.
  auto extremo = [&](bool mayor) {
    double r = 0;
    for (int i = 0; i < n; ++i)
      if (i == 0 || (mayor ? altitud(i) > r : altitud(i) < r)) r = altitud(i);
    return r;
  };
  switch (campo) {
    case CAMPOVOL_Duracion: valor.valor = 0; break;
    case CAMPOVOL_Altitud_Maxima: valor.valor = extremo(true); break;
    case CAMPOVOL_Altitud_Minima: valor.valor = extremo(false); break;
    // Net change from first to last point, negative when the route ends lower. The test on n keeps
    // an empty route from indexing point -1.
    case CAMPOVOL_Cambio_Altitud: valor.valor = n > 0 ? altitud(n - 1) - altitud(0) : 0; break;
    case CAMPOVOL_Rango_Altitud: valor.valor = extremo(true) - extremo(false); break;
    // Adds the climbs only: altitudes 100, 300, 250, 400 give 200 + 150 = 350, while the net
    // change is 300.
    case CAMPOVOL_Ascenso_Total: {
      double subida = 0;
      for (int i = 1; i < n; ++i)
        if (altitud(i) > altitud(i - 1)) subida += altitud(i) - altitud(i - 1);
      valor.valor = subida;
      break;
    }
    case CAMPORUTA_Ruta: valor.texto = ::Nombre_Fichero(Ruta); break;
    case CAMPORUTA_Distancia: valor.valor = Distancia_Total(); break;
    case CAMPORUTA_Area: valor.valor = Area(); break;
    case CAMPORUTA_Color: valor.valor = static_cast<double>(Color()); break;
    case CAMPORUTA_Ancho: valor.valor = Ancho; break;
    case CAMPORUTA_Ancho_Metros: valor.valor = Ancho_Metros; break;
    case CAMPORUTA_fai_record:
      valor.valor = Modo_FAI;
      // A mode without a title skips this block and is formatted as a plain number.
      if (const char* titulo = Titulo_FAI(Modo_FAI)) {
        valor.texto = titulo;
        formatea = false;
        return 1;
      }
      break;
    case CAMPORUTA_fai_distance: valor.valor = Distancia_Sin_Radios(); break;
    case CAMPOBAL_Numero_Balizas: valor.valor = n; break;
    default:
      valor.texto = "Internal Error";
      formatea = false;
      return 0;
  }
  return 1;
}

int TRuta::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  valor.texto.Vacia();
  valor.valor = 0;
  try {
    bool formatea = true;
    const int r = Campo_Global(campo, valor, formatea);
    if (formatea) Formatea_Val_Campo(campo, valor, bruto, unidad);
    return r;
  } catch (...) {
    Registra_Captura("TRuta::Retorna_Val_Campo_Global");
    valor.texto = "Undef. error in TRuta::Retorna_Val_Campo_Global";
    return 0;
  }
}

int TRuta::Campo_Baliza(int32_t i, int32_t campo, TValCampo& valor, bool& formatea, int bruto, int unidad) {
  TBaliza& b = Balizas[i];
  switch (campo) {
    case CAMPOVOL_Altitud: valor.valor = b.Posicion_Baliza.altitud; break;
    case CAMPORUTA_Tramo:
      // No leg arrives at the first point, so the value stays 0 with empty text and is not
      // formatted.
      if (i == 0) return 0;
      valor.valor = Distancia_Entre(i - 1, i);
      break;
    case CAMPORUTA_Distancia_Inicio: valor.valor = Distancia_Hasta(i); break;
    case CAMPORUTA_Rumbo:
      if (i == 0) return 0;
      valor.valor = Azimut_Tramo(i);
      break;
    case CAMPORUTA_Numero_Punto:
      valor.valor = i + 1;
      valor.texto.Vacia();
      valor.texto += static_cast<int>(i + 1);
      formatea = false;
      return 0;
    case CAMPORUTA_Baliza: valor.texto = b.Nombre_Baliza; break;
    case CAMPORUTA_Planeo: {
      if (i == 0) return 0;
      // Leg length over height gained, with altitudes cut to whole metres: 1000 m from 500.9 down
      // to 450.2 gives 1000 / (450 - 500) = -20, negative for a descent. A difference of 1 m or
      // less gives 0, which also avoids dividing by zero.
      const double dz = std::trunc(b.Posicion_Baliza.altitud) - std::trunc(Balizas[i - 1].Posicion_Baliza.altitud);
      valor.valor = std::fabs(dz) > 1.0 ? Distancia_Entre(i - 1, i) / dz : 0;
      break;
    }
    default:
      valor.texto = "Internal Error";
      formatea = false;
      // Other fields are asked of the waypoint itself, with formatea off so that the caller leaves
      // its answer as it is.
      return b.Retorna_Val_Campo_Global(campo, valor, bruto, unidad);
  }
  return 1;
}

int TRuta::Retorna_Val_Campo_Baliza(int32_t i, int32_t campo, TValCampo& valor, int bruto, int unidad) {
  valor.texto.Vacia();
  valor.valor = 0;
  try {
    if (!Balizas.Existe(i)) return 0;
    bool formatea = true;
    const int r = Campo_Baliza(i, campo, valor, formatea, bruto, unidad);
    if (formatea && r) Formatea_Val_Campo(campo, valor, bruto, unidad);
    return r;
  } catch (...) {
    Registra_Captura("TRuta::Retorna_Val_Campo_Baliza");
    valor.texto = "Undef. error in TRuta::Retorna_Val_Campo_Baliza";
    return 0;
  }
}

// Each accepted field leaves the switch by break, so the route is marked modified and 1 returned;
// an unknown field returns 0 and marks nothing.
int TRuta::Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString*) {
  const double v = valor.valor;
  switch (campo) {
    case CAMPORUTA_Color: Pon_Color(Sin_Signo(v)); break;
    case CAMPORUTA_Ancho:
      Ancho = Entero(v);
      // The callback is a plain function pointer, so the lambda cannot capture and receives the
      // route as r.
      Estilo_Tramos([](TEstiloPolilinea& e, const TRuta& r) { e.Ancho = r.Ancho; });
      break;
    case CAMPORUTA_Ancho_Metros:
      // The 1e30 limit keeps the cast within float range; NaN, infinities and larger magnitudes
      // become -1, the unset width.
      Ancho_Metros = std::isfinite(v) && std::fabs(v) < 1e30 ? static_cast<float>(v) : -1.0f;
      Estilo_Tramos([](TEstiloPolilinea& e, const TRuta& r) { e.Ancho_Metros = r.Ancho_Metros; });
      break;
    case CAMPORUTA_fai_record:
      Modo_FAI = Entero(v);
      // Overwrites every point's radius: four points get 2500, 400, 400, 2500. Going back to mode
      // 0 leaves the radii as they are.
      if (Modo_FAI != 0) {
        const int n = Numero();
        for (int i = 0; i < n; ++i)
          Balizas[i].Radio = static_cast<float>(i == 0 || i == n - 1 ? kRadioExtremoFAI : kRadioGiroFAI);
      }
      break;
    default: return 0;
  }
  Marca_Modificado();
  return 1;
}

int TRuta::Valores_Campo(TElementoGPS* contexto, int32_t campo, VectorP<TValCampo>& valores) {
  if (campo != CAMPORUTA_fai_record) return TElementoGPS::Valores_Campo(contexto, campo, valores);
  valores.Anyade(new TValCampo(0.0, Titulo_FAI(0), campo));
  valores.Anyade(new TValCampo(1.0, Titulo_FAI(1), campo));
  return 1;
}

// Works out which end was moved by comparing both with the remembered start, then copies the moved
// end onto the other. If the last point is dragged 500 m away, d0 is 0 and d3 is 500, so the first
// point follows it. This relies on Inicio_Recordado still holding the position from before the
// move.
void TRuta::Cierre_FAI() {
  const int n = Numero();
  // With nothing remembered there is no way to tell which end moved, so this call only records the
  // start.
  if (!Inicio_Recordado.Tiene_Posicion() && n > 0) {
    Inicio_Recordado = Balizas[0].Posicion_Baliza;
    return;
  }
  if (Modo_FAI == 1 && n == 4) {
    // References into the route, so the assignments below move its points, altitude included.
    TPuntoCoord& primero = Balizas[0].Posicion_Baliza;
    TPuntoCoord& ultimo = Balizas[3].Posicion_Baliza;
    if (primero.Distancia(ultimo, 1) <= 0.1) return;
    const double d0 = primero.Distancia(Inicio_Recordado, 1), d3 = ultimo.Distancia(Inicio_Recordado, 1);
    if (d0 < d3)
      primero = ultimo;
    else
      ultimo = primero;
    Inicio_Recordado = primero;
    return;
  }
  // Other routes keep the memory current too, ready for when they become a four-point triangle.
  if (n > 0) Inicio_Recordado = Balizas[0].Posicion_Baliza;
}
