#include "elements/TGarminIcon.h"

#include <cstring>

#include "elements/Tabla_Iconos_Garmin_Datos.h"

namespace {

constexpr int32_t kNumFilas = static_cast<int32_t>(sizeof(Tabla_Iconos_Garmin) / sizeof(Tabla_Iconos_Garmin[0]));
constexpr int32_t kNumeroWaypoint = 18;
constexpr int32_t kMLRWaypoint = 53;

const TGarminIcon* Por_Nombre(const char* nombre) {
  if (!nombre) nombre = "";
  for (const TGarminIcon& f : Tabla_Iconos_Garmin)
    if (Compara_Sin_Mayusculas(f.Nombre, nombre) == 0) return &f;
  return nullptr;
}

template <class Columna>
const TGarminIcon* Por_Numero(int32_t numero, Columna columna) {
  for (const TGarminIcon& f : Tabla_Iconos_Garmin)
    if (f.*columna == numero) return &f;
  return nullptr;
}

}  // namespace

int32_t Num_Iconos_Garmin() { return kNumFilas; }

const TGarminIcon* Icono_Garmin(int32_t i) { return i >= 0 && i < kNumFilas ? &Tabla_Iconos_Garmin[i] : nullptr; }

int32_t Numero_Icono_Garmin(const char* nombre) {
  const TGarminIcon* f = Por_Nombre(nombre);
  return f ? f->Numero_Garmin : kNumeroWaypoint;
}

DString Nombre_Icono_Garmin(int32_t numero) {
  if (numero >= 0)
    if (const TGarminIcon* f = Por_Numero(numero, &TGarminIcon::Numero_Garmin)) return DString(f->Nombre);
  DString texto("_garminID");
  texto += numero;
  return texto;
}

int32_t Simbolo_D103_Garmin(const char* nombre) {
  const TGarminIcon* f = Por_Nombre(nombre);
  return f && f->Numero_D103 >= 0 ? f->Numero_D103 : 0;
}

const char* Nombre_Simbolo_D103(int32_t numero) {
  const TGarminIcon* f = numero >= 0 ? Por_Numero(numero, &TGarminIcon::Numero_D103) : nullptr;
  return f ? f->Nombre : "";
}

const char* Nombre_Icono_Ozi(int32_t numero) {
  const TGarminIcon* f = numero >= 0 ? Por_Numero(numero, &TGarminIcon::Numero_Ozi) : nullptr;
  return f ? f->Nombre : "";
}

DString Nombre_Canonico_Icono(const char* texto) {
  if (!texto) texto = "";
  for (const TGarminIcon& f : Tabla_Iconos_Garmin)
    if (Compara_Sin_Mayusculas(f.Nombre_Mostrado, texto) == 0) return DString(f.Nombre);
  return DString(texto);
}

int32_t Caracter_Icono_MLR(const char* nombre) {
  const TGarminIcon* f = Por_Nombre(nombre);
  return f && f->Codigo_MLR >= 0 ? f->Codigo_MLR : kMLRWaypoint;
}

DString Nombre_Icono_MLR(int32_t codigo) {
  if (codigo >= 0)
    if (const TGarminIcon* f = Por_Numero(codigo, &TGarminIcon::Codigo_MLR)) return DString(f->Nombre);
  DString texto;
  texto += static_cast<char>(codigo);
  return texto;
}

const char* Codigo_Icono_Magellan(const char* nombre) {
  if (!nombre) nombre = "";
  for (const TGarminIcon& f : Tabla_Iconos_Garmin)
    if (f.Codigo_Magellan && Compara_Sin_Mayusculas(f.Nombre, nombre) == 0) return f.Codigo_Magellan;
  return "ai";
}

const char* Nombre_Icono_Magellan(const char* codigo) {
  if (!codigo) return "";
  for (const TGarminIcon& f : Tabla_Iconos_Garmin)
    if (f.Codigo_Magellan && std::strcmp(f.Codigo_Magellan, codigo) == 0) return f.Nombre;
  return "";
}
