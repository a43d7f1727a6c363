// The track's field values: values of the whole track, values at a point,
// the field list with its groups, which fields may be edited and setting
// a field from a value.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Campos.h"
#include "elements/TFitxCont.h"
#include "elements/TThreadBlockElem.h"
#include "graphics/IDC.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

DString Texto_Si_No(bool si) {
  DString texto;
  TIdiomaLinea* linea = si ? Idioma_Windows.Si : Idioma_Windows.No;
  if (linea) texto = linea->Texto;
  texto.Quita_Caracter('&');
  return texto;
}

DString Texto_Formato(const char* formato, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, formato, v);
  return DString(buffer);
}

DString Texto_Diferencia(double segundos) {
  DString texto;
  TDifTemps(segundos).Texto_Completo(texto);
  return texto;
}

// A time-difference text: digits with ":", ".", a sign and blanks only.
bool Es_Texto_Diferencia(const DString& texto) {
  bool digito = false;
  for (const char* c = texto.Cadena(); *c; ++c) {
    if (*c >= '0' && *c <= '9')
      digito = true;
    else if (*c != ':' && *c != '.' && *c != '-' && *c != '+' && *c != ' ')
      return false;
  }
  return digito;
}

bool Tiene_Columna(const Vector<TCampoPuntVol>& columnas, int32_t campo) {
  for (int i = 0; i < columnas.Numero(); ++i)
    if (columnas.Existe(i) && columnas[i].Campo == campo) return true;
  return false;
}

}  // namespace

int TVolGPS::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  valor.texto.Vacia();
  valor.valor = 0;
  int resultado = 1;
  TThreadBlockElem guarda(this, false);
  std::lock_guard<std::recursive_mutex> cerrojo(Cerrojo_Calculo);
  try {
    Recalculate();
    auto numero = [&](double v) {
      valor.valor = v;
      Formatea_Val_Campo(campo, valor, bruto, unidad);
    };
    auto texto = [&](const DString& t) {
      valor.texto = t;
      Formatea_Val_Campo(campo, valor, bruto, unidad);
    };
    auto detalle = [&] {
      if (Detalle_Pendiente) Completa_Estadisticas();
    };
    const int32_t n = Puntos.Numero();
    const TTempsLocal S = Hora_Inicio_Local(), E = Hora_Final_Local();
    const double D = (E - S).segundos;
    const bool mismo_dia = S.dia == E.dia && S.mes == E.mes && S.anyo == E.anyo;
    const int M = Altitud_Max_Guardada > 0 ? Altitud_Max_Guardada : static_cast<int>(Altitud_Maxima);
    const int m = Altitud_Min_Guardada > 0 ? Altitud_Min_Guardada : static_cast<int>(Altitud_Minima);
    const int alt0 = n > 0 ? static_cast<int>(Puntos[0].Altitud()) : 0;
    const int alt1 = n > 0 ? static_cast<int>(Puntos[n - 1].Altitud()) : 0;
    auto guardado = [](double v) {
      const double k = std::fabs(std::trunc(v));
      return k > 0.1 && k < 10000;
    };
    auto hora_texto = [&](const TTemps& t) {
      DString h;
      if (mismo_dia)
        t.Texto_Hora(h);
      else
        t.Texto_Fecha_Hora_Numerica(h);
      valor.valor = t.Segundos_Desde_1970();
      valor.texto = h;
    };
    switch (campo) {
      case 107: case 122: case 125: case 137: case 138: case 200: case 208: case 209: case 214:
        if (n < 2) {
          valor.texto = Idioma_Vuelos.Texto(20);
          return 1;
        }
        break;
      default: break;
    }
    switch (campo) {
      case 100: texto(Ruta_Para_Usuario(Ruta)); break;  // shown to the user
      case 101: texto(Piloto.Es_Vacia() ? Nombre_Alternativo : Piloto); break;
      case 102: texto(Despegue); break;
      case 103: {
        const TDifTemps d = Diferencia_Horaria();
        valor.valor = d.segundos;
        if (Diferencia_Propia) {
          valor.texto = Texto_Diferencia(d.segundos);
        } else {
          valor.texto = " ";
          valor.texto += Idioma_Vuelos.Texto(29).Cadena();
          valor.texto += Texto_Diferencia(d.segundos).Cadena();
          valor.texto += " ";
        }
        break;
      }
      case 104: numero(guardado(Ascenso_Max_Guardado) ? Ascenso_Max_Guardado : Est_Ascenso_Maximo); break;
      case 105: numero(guardado(Descenso_Max_Guardado) ? Descenso_Max_Guardado : Est_Descenso_Maximo); break;
      case 106: texto(Copiloto); break;
      case 107: {
        valor.valor = Distancia_Recta_Guardada > 0.5 ? Distancia_Recta_Guardada
                                                     : Puntos[0].Posicion.Distancia(Puntos[n - 1].Posicion, 1);
        valor.texto = Texto_Formato("%03f", valor.valor);
        break;
      }
      case 108:
        valor.valor = D;
        valor.texto = Texto_Diferencia(D);
        break;
      case 109:
        if (Sin_Tiempos) {
          valor.texto = Idioma_Vuelos.Texto(102);
        } else {
          valor.valor = S.Segundos_Desde_1970();
          S.Texto_Fecha(valor.texto);
        }
        break;
      case 110: hora_texto(S); break;
      case 111: hora_texto(E); break;
      case 112: numero(Distancia_Total()); break;
      case 113: texto(Descripcion); break;
      case 114: texto(Id_Logger); break;
      case 115: texto(Extra_Registro_A); break;
      case 116: numero(n); break;
      case 117:
        valor.valor = Intervalo_Medio_Puntos;
        valor.texto = Intervalo_Medio_Puntos < 2.5 ? Texto_Formato("%.1f", Intervalo_Medio_Puntos)
                                                : Texto_Formato("%.0f", std::trunc(Intervalo_Medio_Puntos));
        break;
      case 118:
        valor.texto = Texto_Si_No(Tiene_Altitudes());
        valor.texto += " / ";
        valor.texto += Texto_Si_No(Con_Area != 0).Cadena();
        break;
      case 119: numero(M); break;
      case 121: numero(m); break;
      case 122: numero(alt1 - alt0); break;
      case 123: numero(M - m); break;
      case 124: numero(std::trunc(Acumulado_Altura(0, -1, true))); break;
      case 125:
      case 137:
      case 138:
        if (!Tiene_Altitudes()) {
          valor.texto = "0";
          break;
        }
        numero(campo == 125 ? M - alt0 : (campo == 137 ? alt0 : alt1));
        break;
      case 126: detalle(); numero(Velocidad_Max); break;
      case 127: numero(Velocidad_Media(true)); break;
      case 128: texto(Tipo_Planeador); break;
      case 129: texto(Id_Planeador); break;
      case 132: numero(Entero_132); break;
      case 133: texto(::Nombre_Fichero(Ruta)); break;
      case 135: valor.valor = Tiene_Altitudes(); valor.texto = Texto_Si_No(valor.valor != 0); break;
      case 136: valor.valor = Con_Area; valor.texto = Texto_Si_No(Con_Area != 0); break;
      case 139:
        valor.valor = Tiene_Datos_Firma();
        valor.texto = Texto_Si_No(valor.valor != 0);
        if (Firma_Propia) valor.texto += "     (LurmaGPS)";
        break;
      case 140: texto(Nombre_Polar); break;
      case 141: texto(Id_Competicion); break;
      case 142: texto(Clase_Competicion); break;
      case 143:
        valor.valor = Tarea ? Tarea->Distancia_Total() : 0;
        valor.texto = Texto_Formato("%03f", valor.valor);
        break;
      case 145: numero(Distancia_Media); break;
      case 147: E.Texto_Fecha(valor.texto); valor.valor = E.Segundos_Desde_1970(); break;
      case 149: return 0;
      case 153: numero(Distancia_Total_3D_Est); break;
      case 157: texto(Sensor_Presion); break;
      case 158: detalle(); numero(Est_Pendiente_Maxima); break;
      case 159: detalle(); numero(Est_Pendiente_Minima); break;
      case 160: numero(Ancho_Linea); break;
      case 161: detalle(); valor.valor = Est_Tiempo_Parado.segundos; valor.texto = Texto_Diferencia(valor.valor); break;
      case 162:
        detalle();
        valor.valor = D - Est_Tiempo_Parado.segundos;
        valor.texto = Texto_Diferencia(valor.valor);
        break;
      case 163: detalle(); valor.valor = Est_Tiempo_Ascenso.segundos; valor.texto = Texto_Diferencia(valor.valor); break;
      case 164: numero(std::fabs(Superficie())); break;
      case 169: numero(Color.Valor()); break;
      case 170: valor.texto = Nombre_Icono_3D; return 1;
      case 171:
        for (int i = 0; i < Campos_Extra.Numero(); ++i) {
          if (!Campos_Extra.Existe(i)) continue;
          DString nombre;
          if (TCatalogoCampos* c = Catalogo_Campos_Global.load()) c->Nombre_Campo(Campos_Extra[i].Campo, nombre, 0);
          valor.texto += nombre.Cadena();
          valor.texto += ", ";
        }
        break;
      case 172:
        if (Ancho_Linea_Metros < 0) return 1;
        numero(Ancho_Linea_Metros);
        break;
      case 173: texto(Aterrizaje); break;
      case 174: detalle(); numero(Reales_Guardados[2] > 0 ? Reales_Guardados[2] : Est_Energia); break;
      case 175: {
        valor.valor = Valor_Seleccionado;
        VectorP<TValCampo> valores(10, 10, true);
        Valores_Campo(this, 175, valores);
        if (TValCampo* v = valores.Puntero(Valor_Seleccionado)) valor.texto = v->texto;
        break;
      }
      case 176: {
        detalle();
        const double e = Reales_Guardados[2] > 0 ? Reales_Guardados[2] : Est_Energia;
        numero(D > 1 ? e / D : 0);
        break;
      }
      case 177:
        detalle();
        numero(Est_Tiempo_Ascenso.segundos > 1 ? Est_Energia_Ascenso / Est_Tiempo_Ascenso.segundos : 0);
        break;
      case 178: numero(Masa); break;
      case 179: numero(Coeficiente_Aire); break;
      case 180: case 181: case 182: case 183: numero(Est_Medias_Extra[campo - 180]); break;
      case 184: texto(Nombre_Corto); break;
      case 186: numero(std::trunc(Acumulado_Altura(0, -1, false))); break;
      case 200: numero(D > 1 ? (alt1 - alt0) / D : 0); break;
      case 201: case 202: case 203: valor.texto = "x"; break;
      case 208: {
        const double h = alt0 - alt1;
        numero(std::fabs(h) > 1 ? Distancia_Total() / h : 0);
        break;
      }
      case 209: {
        const double h = alt0 - alt1;
        numero(std::fabs(h) > 1 ? Puntos[0].Posicion.Distancia(Puntos[n - 1].Posicion, 1) / h : 0);
        break;
      }
      case 213: numero(Potencia_Entre(0, n - 1)); break;
      case 214: {
        const double d = Distancia_Total();
        numero(d > 1 ? -(alt0 - alt1) / d : 0);
        break;
      }
      default: resultado = 0; break;
    }
  } catch (...) {
    valor.texto = "Undef. error in TVolGPS::Retorna_Val_Campo_Global";
    resultado = 0;
  }
  return resultado;
}

int TVolGPS::Retorna_Val_Campo_Punto(int32_t campo, int32_t i, TValCampo& valor, int bruto, int unidad) {
  TThreadBlockElem guarda(this, false);
  std::lock_guard<std::recursive_mutex> cerrojo(Cerrojo_Calculo);
  const int32_t n = Puntos.Numero();
  if (n == 0) return 0;
  if (i < 0) i = 0;
  if (i >= n) i = n - 1;
  Recalculate();
  valor.texto.Vacia();
  valor.valor = 0;
  const TPuntVol& p = Puntos[i];
  auto numero = [&](double v) {
    valor.valor = v;
    Formatea_Val_Campo(campo, valor, bruto, unidad);
    return 1;
  };
  auto velocidad = [&] { return p.Velocidad > 0 ? static_cast<double>(p.Velocidad) : Velocidad_Punto(i, 1); };
  auto vertical = [&] {
    return p.Velocidad_Vertical > -100 ? static_cast<double>(p.Velocidad_Vertical) : Velocidad_Vertical(i, 1);
  };
  switch (campo) {
    case 1:
    case 34:
      if (Sin_Tiempos) {
        valor.texto = Idioma_Vuelos.Texto(102);
        return 1;
      } else {
        const TTemps t = campo == 1 ? TTemps(p.Hora) : TTemps(Hora_Local_Punto(i));
        valor.valor = t.Segundos_Desde_1970();
        t.Texto_Fecha(valor.texto);
        return 1;
      }
    case 2:
    case 35: {
      const TTemps t = campo == 2 ? TTemps(p.Hora) : TTemps(Hora_Local_Punto(i));
      valor.valor = t.Segundos_Desde_1970();
      t.Texto_Hora(valor.texto);
      return 1;
    }
    case 3: return numero(velocidad());
    case 4: case 6: case 11: case 13: case 24: case 43: case 44:
      Puntos[i].Retorna_Val_Campo(campo, valor);
      if (valor.texto.Es_Vacia()) Formatea_Val_Campo(campo, valor, bruto, unidad);
      return 1;
    case 5: case 12: case 14: case 29: case 30: case 36: case 38: case 50: case 51: case 52: case 56: case 94:
    case 97: case 331: case 332:
      return 1;
    case 8: return numero(Velocidad_Viento(i));
    case 9: return numero(Direccion_Viento(i) * kPi / 180);
    case 10: return numero(vertical());
    case 15: valor.valor = i; valor.texto.Asigna_Entero(i); return 1;
    case 16: return numero(Rumbo_Punto(i));
    case 26: case 28: case 40: {
      double radio, a_lo, a_la;
      Aceleraciones_Giro(i, false, radio, a_lo, a_la);
      return numero(campo == 26 ? radio : (campo == 28 ? a_lo : a_la));
    }
    case 27: {
      const double v = velocidad();
      const double w = Masa * Velocidad_Vertical(i, 4) * 9.8 + Coeficiente_Aire * v * v * v;
      return numero(w < 0 ? 0 : w);
    }
    case 31: {
      const double w = vertical();
      return numero(std::fabs(w) < 0.01 ? 0 : velocidad() * (-1 / w));
    }
    case 60: return numero(Pendiente_Punto(i));
    case 217: {
      const TDatosTramoTrack* d = Puntos[Inicio_Tramo(i)].Datos_Tramo;
      valor.texto = d ? d->Nombre : DString("");
      return 1;
    }
    case 1301: {
      if (i == 0) return numero(0);
      int32_t j = i - 1;
      while (j >= 1 && !Puntos[j].Ficheros) --j;
      if (j < 1) j = 0;
      return numero(static_cast<double>(p.Distancia_Inicio) - Puntos[j].Distancia_Inicio);
    }
    default: return Retorna_Val_Campo_Global(campo, valor, bruto, unidad);
  }
}

void TVolGPS::Lista_Campos(VectorP<TDatosCampo>& lista) {
  const int32_t grupos[] = {188, 189, 190, 191, 192, 193, 195, 194, 196, 197};
  for (int32_t g : grupos) Anyade_Campo(lista, g);
  for (int32_t g : grupos) Expande_Grupo_Campos(lista, g);
}

void TVolGPS::Expande_Grupo_Campos(VectorP<TDatosCampo>& lista, int32_t grupo) {
  const int k = Indice_Campo(lista, grupo);
  if (k < 0) return;
  TDatosCampo& entrada = lista[k];
  auto anyade = [&](std::initializer_list<int32_t> campos) {
    for (int32_t c : campos) Anyade_Subcampo(entrada, c);
  };
  switch (grupo) {
    case 188: anyade({133, 101, 106, 102, 113}); break;
    case 189: anyade({109, 110, 111, 108, 103, 161, 162, 163}); break;
    case 190: anyade({116, 117, 171}); break;
    case 191: anyade({160, 172, 169}); break;
    case 192: anyade({114, 115, 139}); break;
    case 193: anyade({112, 153, 107, 164}); break;
    case 194:
      anyade({127, 126});
      if (Tiene_Columna(Campos_Extra, 94)) anyade({180, 181});
      break;
    case 195: anyade({118, 119, 121, 137, 138, 125, 122, 123, 124, 186, 104, 105, 158, 159}); break;
    case 196: anyade({128, 129, 141, 142}); break;
    case 197:
      anyade({178, 179, 174, 176, 177});
      if (Tiene_Columna(Campos_Extra, 56)) anyade({182, 183});
      break;
    default: break;
  }
}

void TVolGPS::Lista_Campos_Extra(VectorP<TDatosCampo>& lista, int) { Anyade_Campo(lista, 133); }

int TVolGPS::Campo_Modificable(int32_t campo) {
  switch (campo) {
    case 101: case 102: case 103: case 106: case 113: case 128: case 129: case 140: case 141: case 142: case 149:
    case 160: case 169: case 170: case 172: case 173: case 175: case 178: case 179: case 184:
      return 1;
    case 109:
    case 104: case 105: case 107: case 108: case 110: case 119: case 121: case 137: case 138:
      return Horas_Editables ? 1 : 0;
    default:
      return campo >= 188 && campo <= 197 ? 1 : 0;
  }
}

int TVolGPS::Valores_Campo(TElementoGPS* contexto, int32_t campo, VectorP<TValCampo>& valores) {
  if (campo != 175) return TTrackRutaBase::Valores_Campo(contexto, campo, valores);
  Vector<DString> nombres;
  Nombres_Estilos_Linea(nombres);
  for (int i = 0; i < nombres.Numero(); ++i)
    valores.Anyade(new TValCampo(i, nombres.Existe(i) ? nombres[i].Cadena() : "", 175));
  return 1;
}

// Values are checked before anything changes: a value outside its field's
// range (or not a number) is refused with a reason.
int TVolGPS::Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) {
  const double v = valor.valor;
  auto fuera = [&](double minimo, double maximo, double x) { return !(x >= minimo && x <= maximo); };
  auto rechaza = [&]() {
    if (error) {
      *error = "Value out of range: ";
      *error += valor.texto.Es_Vacia() ? Texto_Formato("%g", v).Cadena() : valor.texto.Cadena();
    }
    return 0;
  };
  switch (campo) {
    case 160: if (fuera(0, 1000, v)) return rechaza(); break;
    case 169: if (fuera(0, 4294967295.0, v)) return rechaza(); break;
    case 172: if (fuera(-1, 1000000, v)) return rechaza(); break;
    case 175: if (fuera(0, 1000, v)) return rechaza(); break;
    case 178: if (fuera(0, 1000000, v)) return rechaza(); break;
    case 179: if (fuera(0, 1000000, v)) return rechaza(); break;
    default: break;
  }
  switch (campo) {
    case 101: Piloto = valor.texto; break;
    case 102: Despegue = valor.texto; break;
    case 106: Copiloto = valor.texto; break;
    case 113: Descripcion = valor.texto; break;
    case 128: Tipo_Planeador = valor.texto; break;
    case 129: Id_Planeador = valor.texto; break;
    case 141: Id_Competicion = valor.texto; break;
    case 142: Clase_Competicion = valor.texto; break;
    case 160: Ancho_Linea = static_cast<int32_t>(v); break;
    case 169: Color = TColorIG(static_cast<uint32_t>(v)); break;
    case 172: Ancho_Linea_Metros = v; break;
    case 173: Aterrizaje = valor.texto; break;
    case 175: Valor_Seleccionado = static_cast<int32_t>(v); break;
    case 178: Masa = v; break;
    case 179: Coeficiente_Aire = v; break;
    case 184: Nombre_Corto = valor.texto; break;
    default: break;
  }
  if (Horas_Editables && Puntos.Numero() == 2) {
    double x = v;
    if (!valor.texto.Es_Vacia() && std::fabs(x) < 0.0001) x = valor.texto.A_Real();
    x = TUnidades::A_Unidad_Base(x, Unidad_Campo(campo));
    switch (campo) {
      case 104: if (fuera(-10000, 10000, x)) return rechaza(); Ascenso_Max_Guardado = static_cast<float>(x); break;
      case 105: if (fuera(-10000, 10000, x)) return rechaza(); Descenso_Max_Guardado = static_cast<float>(x); break;
      case 107: if (fuera(0, 1e9, x)) return rechaza(); Distancia_Recta_Guardada = x; break;
      case 108: {
        TDifTemps d;
        if (!Es_Texto_Diferencia(valor.texto) || !d.Lee_Texto(valor.texto) || fuera(-1e9, 1e9, d.segundos)) return rechaza();
        Puntos[1].Hora = TTempsUTC(Puntos[0].Hora + d);
        break;
      }
      case 119: if (fuera(-100000, 100000, x)) return rechaza(); Altitud_Max_Guardada = static_cast<int32_t>(x); break;
      case 121: if (fuera(-100000, 100000, x)) return rechaza(); Altitud_Min_Guardada = static_cast<int32_t>(x); break;
      case 137: if (fuera(-100000, 100000, x)) return rechaza(); Puntos[0].Pon_Altitud(static_cast<float>(x)); break;
      case 138: if (fuera(-100000, 100000, x)) return rechaza(); Puntos[1].Pon_Altitud(static_cast<float>(x)); break;
      default: break;
    }
  }
  Marca_Modificado();
  Estadisticas_Pendientes = 1;
  Recalculate();
  return 1;
}
