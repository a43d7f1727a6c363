/*
 * Keeps the optional limits of a value, tests values against them and carries them to and from a
 * single comma-separated setting. Lee_Config stores the number that Guarda_Config later uses as
 * its key, so it normally comes first. Without a global configuration neither touches any setting.
 */
#include "elements/TRangoValores.h"

#include "base/ajustes/TConfig.h"

TRangoValores::TRangoValores(const char* seccion) : Seccion(seccion) {}

void TRangoValores::A_Texto(DString& texto) const {
  texto = "1,";
  // Must precede the appending of the limits, whose decimals it sets.
  texto.Pon_Decimales(8);
  texto += static_cast<int>(Maximo_Activo ? 1 : 0);
  texto += ",";
  texto += Maximo;
  texto += ",";
  texto += static_cast<int>(Minimo_Activo ? 1 : 0);
  texto += ",";
  texto += Minimo;
  texto += ",";
  texto += static_cast<int>(Flag ? 1 : 0);
  texto += ",";
  texto += Texto;
}

void TRangoValores::Lee_Texto(const DString& texto) {
  if (texto.Es_Vacia()) return;
  // Parts split at ",", empty ones kept; the seventh part, the text, is
  // everything after the sixth comma, commas included.
  const char* s = texto.Cadena();
  const char* comas[6] = {};
  int n = 0;
  for (const char* p = s; *p && n < 6; ++p)
    if (*p == ',') comas[n++] = p;
  const int partes = n + 1;
  if (partes < 5) return;
  auto parte = [&](int i) {  // part i, 1-based, for i <= 6
    const char* inicio = i == 1 ? s : comas[i - 2] + 1;
    // The last part has no comma behind it and runs to the end: in "1,1,50,0,0" there are four
    // commas, so part 5 takes this way.
    const char* fin = i - 1 < n ? comas[i - 1] : s + texto.Longitud();
    DString t;
    t.Copia_N(inicio, static_cast<int>(fin - inicio));
    return t;
  };
  Maximo_Activo = parte(2).A_Entero() != 0;
  Maximo = parte(3).A_Real();
  Minimo_Activo = parte(4).A_Entero() != 0;
  Minimo = parte(5).A_Real();
  if (partes >= 7) {
    Flag = parte(6).A_Entero() != 0;
    // comas[5] is null unless a sixth comma was found, which seven parts guarantee.
    Texto = comas[5] + 1;
  } else {
    Flag = 0;
  }
}

void TRangoValores::Lee_Config(int32_t numero) {
  Numero = numero;
  if (!Config_Global) return;
  DString clave;
  clave += numero;
  DString texto;
  if (!Config_Global->Lee_Valor(texto, Seccion.Cadena(), clave.Cadena())) return;
  Lee_Texto(texto);
}

void TRangoValores::Guarda_Config() {
  if (!Config_Global) return;
  DString clave;
  clave += Numero;
  DString texto;
  A_Texto(texto);
  Config_Global->Escribe_Valor(Seccion.Cadena(), clave.Cadena(), texto);
}

int TRangoValores::Fuera_de_Rango(double valor) const {
  // NaN fails both comparisons and so counts as inside.
  if (Maximo_Activo && valor > Maximo) return 1;
  if (Minimo_Activo && valor < Minimo) return 1;
  return 0;
}
