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
#include "elements/Campos_Movil.h"
#include "elements/Campos_Ruta.h"
#include "elements/Campos_Vuelo.h"
#include "elements/TFitxCont.h"
#include "elements/TThreadBlockElem.h"
#include "graphics/IDC.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

// Turns the wind direction from degrees into radians before it is formatted; 90 becomes about
// 1.5708.
constexpr double kPi = 3.14159265358979323846;

// The words come from menu entries, where '&' marks the shortcut letter, so it is taken out before
// the word is used as a value. If the language line is null, the text stays empty.
DString Texto_Si_No(bool si) {
  DString texto;
  TIdiomaLinea* linea = si ? Idioma_Windows.Si : Idioma_Windows.No;
  if (linea) texto = linea->Texto;
  texto.Quita_Caracter('&');
  return texto;
}

// formato must take exactly one double. snprintf cuts the result to 63 characters plus the closing
// zero, so a long number cannot run past the buffer.
DString Texto_Formato(const char* formato, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, formato, v);
  return DString(buffer);
}

// Used for durations and the time zone. This text does not pass through Formatea_Val_Campo, so
// callers set valor.valor themselves.
DString Texto_Diferencia(double segundos) {
  DString texto;
  TDifTemps(segundos).Texto_Completo(texto);
  return texto;
}

// A time-difference text: digits with ":", ".", a sign and blanks only.
bool Es_Texto_Diferencia(const DString& texto) {
  // At least one digit is required, so an empty text or "-:" is refused although its characters
  // are allowed. "-1:30" passes and "1h" stops at the 'h'. Only the characters are checked here;
  // whether they form a time is left to Lee_Texto in Pon_Val_Campo.
  bool digito = false;
  for (const char* c = texto.Cadena(); *c; ++c) {
    if (*c >= '0' && *c <= '9')
      digito = true;
    else if (*c != ':' && *c != '.' && *c != '-' && *c != '+' && *c != ' ')
      return false;
  }
  return digito;
}

// Slots of the vector can be empty, hence the Existe test before each access. Expande_Grupo_Campos
// uses the answer to offer some fields only when the track has the matching column.
bool Tiene_Columna(const Vector<TCampoPuntVol>& columnas, int32_t campo) {
  for (int i = 0; i < columnas.Numero(); ++i)
    if (columnas.Existe(i) && columnas[i].Campo == campo) return true;
  return false;
}

}  // namespace

// Returns 1 when the field is known, with its number and text in valor, and 0 for the icon field,
// an unknown field or an exception. Number and text are reset first, so a case that sets only one
// of them leaves the other at 0 or empty.
int TVolGPS::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  valor.texto.Vacia();
  valor.valor = 0;
  int resultado = 1;
  // Reading passes false; the editing methods pass true around their changes of Puntos. The
  // element block comes first and the mutex second, as in Retorna_Val_Campo_Punto; keep that order
  // in both, or two threads could wait for each other. The mutex must be recursive because that
  // method still holds it when it hands a field over to this one.
  TThreadBlockElem guarda(this, false);
  std::lock_guard<std::recursive_mutex> cerrojo(Cerrojo_Calculo);
  try {
    // Must come before any value is read, so that totals and extremes match the current points.
    Recalculate();
    // The number has to be in valor before Formatea_Val_Campo runs, as that call makes the text
    // from it according to bruto and unidad.
    auto numero = [&](double v) {
      valor.valor = v;
      Formatea_Val_Campo(campo, valor, bruto, unidad);
    };
    // Text fields go through the same formatter, with the number left at 0.
    auto texto = [&](const DString& t) {
      valor.texto = t;
      Formatea_Val_Campo(campo, valor, bruto, unidad);
    };
    // The costlier statistics are completed only when a field asks for them. A case that reads
    // such a value calls this first; reading before the call could give an outdated number.
    auto detalle = [&] {
      if (Detalle_Pendiente) Completa_Estadisticas();
    };
    const int32_t n = Puntos.Numero();
    const TTempsLocal S = Hora_Inicio_Local(), E = Hora_Final_Local();
    const double D = (E - S).segundos;
    // Decides whether start and end times need their date, as in a flight that passes midnight.
    const bool mismo_dia = S.dia == E.dia && S.mes == E.mes && S.anyo == E.anyo;
    // A stored altitude above 0 wins over the calculated one; 0 or less counts as not set. The
    // calculated value loses its fraction: 1234.9 gives 1234.
    const int M = Altitud_Max_Guardada > 0 ? Altitud_Max_Guardada : static_cast<int>(Altitud_Maxima);
    const int m = Altitud_Min_Guardada > 0 ? Altitud_Min_Guardada : static_cast<int>(Altitud_Minima);
    // First and last altitude as whole numbers, both 0 for a track without points. The differences
    // below are therefore whole numbers too.
    const int alt0 = n > 0 ? static_cast<int>(Puntos[0].Altitud()) : 0;
    const int alt1 = n > 0 ? static_cast<int>(Puntos[n - 1].Altitud()) : 0;
    // Accepts a stored climb or sink rate when its whole part lies between 1 and 9999, whatever
    // its sign. 0.9 is cut to 0 and refused, -3.7 is cut to 3 and accepted, 10000 is refused; a
    // refused value gives way to the calculated one.
    auto guardado = [](double v) {
      const double k = std::fabs(std::trunc(v));
      return k > 0.1 && k < 10000;
    };
    // Writes the time alone when the track starts and ends on the same day, otherwise date and
    // time. The number is the seconds since 1970 in both cases, so it can be compared whatever the
    // text looks like.
    auto hora_texto = [&](const TTemps& t) {
      DString h;
      if (mismo_dia)
        t.Texto_Hora(h);
      else
        t.Texto_Fecha_Hora_Numerica(h);
      valor.valor = t.Segundos_Desde_1970();
      valor.texto = h;
    };
    // These fields depend on the first or last point and mean nothing with fewer than two. They
    // return a fixed text and 1, because the field itself is known. The early return also protects
    // the accesses to Puntos[0] and Puntos[n - 1] in the main switch, so a new field that uses
    // both ends belongs in this list.
    switch (campo) {
      case CAMPOVOL_Distancia_Recta:
      case CAMPOVOL_Cambio_Altitud:
      case CAMPOVOL_Altura_Ganada:
      case CAMPOVOL_Altitud_Inicio:
      case CAMPOVOL_Altitud_Final:
      case CAMPOVOL_Vario_Medio:
      case CAMPOVOL_Planeo_Medio:
      case CAMPOVOL_Planeo_Recto:
      case CAMPOVOL_Pendiente_Media:
        if (n < 2) {
          valor.texto = Idioma_Vuelos.Texto(20);
          return 1;
        }
        break;
      default: break;
    }
    switch (campo) {
      case CAMPOVOL_Fichero: texto(Ruta_Para_Usuario(Ruta)); break;  // shown to the user
      // Without a pilot name the alternative name is shown in its place.
      case CAMPOVOL_Piloto: texto(Piloto.Es_Vacia() ? Nombre_Alternativo : Piloto); break;
      case CAMPOVOL_Despegue: texto(Despegue); break;
      case CAMPOVOL_Zona_Horaria: {
        const TDifTemps d = Diferencia_Horaria();
        valor.valor = d.segundos;
        if (Diferencia_Propia) {
          valor.texto = Texto_Diferencia(d.segundos);
        } else {
          // An offset that is not the track's own gets a language text in front, so the user can
          // tell the two apart. The number is the offset in seconds either way.
          valor.texto = Idioma_Vuelos.Texto(29);
          valor.texto += " ";
          valor.texto += Texto_Diferencia(d.segundos).Cadena();
        }
        break;
      }
      case CAMPOVOL_Ascenso_Maximo:
        numero(guardado(Ascenso_Max_Guardado) ? Ascenso_Max_Guardado : Est_Ascenso_Maximo);
        break;
      case CAMPOVOL_Descenso_Maximo:
        numero(guardado(Descenso_Max_Guardado) ? Descenso_Max_Guardado : Est_Descenso_Maximo);
        break;
      case CAMPOVOL_Copiloto: texto(Copiloto); break;
      case CAMPOVOL_Distancia_Recta: {
        // A stored distance above 0.5 wins over the one measured between the first and last point.
        // Even a stored distance needs two points, because of the check above.
        valor.valor = Distancia_Recta_Guardada > 0.5 ? Distancia_Recta_Guardada
                                                     : Puntos[0].Posicion.Distancia(Puntos[n - 1].Posicion, 1);
        // The raw form skips the formatter and has six decimals: 1234.5 gives "1234.500000". The
        // width of 3 has no effect, since even zero takes eight characters.
        if (bruto)
          valor.texto = Texto_Formato("%03f", valor.valor);
        else
          numero(valor.valor);
        break;
      }
      case CAMPOVOL_Duracion:
        valor.valor = D;
        valor.texto = Texto_Diferencia(D);
        break;
      case CAMPOVOL_Fecha_Vuelo:
        // A track without times gets a language text instead of a date, and its number stays 0.
        if (Sin_Tiempos) {
          valor.texto = Idioma_Vuelos.Texto(102);
        } else {
          valor.valor = S.Segundos_Desde_1970();
          S.Texto_Fecha(valor.texto);
        }
        break;
      case CAMPOVOL_Inicio: hora_texto(S); break;
      case CAMPOVOL_Final: hora_texto(E); break;
      case CAMPOVOL_Distancia: numero(Distancia_Total()); break;
      case CAMPOVOL_Descripcion: texto(Descripcion); break;
      case CAMPOVOL_Logger: texto(Id_Logger); break;
      case CAMPOVOL_Datos_Logger: texto(Extra_Registro_A); break;
      case CAMPOVOL_Numero_Puntos: numero(n); break;
      case CAMPOVOL_Intervalo_Puntos:
        valor.valor = Intervalo_Medio_Puntos;
        // Short intervals keep one decimal, longer ones lose their fraction: 2.4 gives "2.4" and
        // 2.9 gives "2". valor.valor keeps the full value.
        valor.texto = Intervalo_Medio_Puntos < 2.5 ? Texto_Formato("%.1f", Intervalo_Medio_Puntos)
                                                : Texto_Formato("%.0f", std::trunc(Intervalo_Medio_Puntos));
        break;
      case CAMPOVOL_Altitudes_Area:
        valor.texto = Texto_Si_No(Tiene_Altitudes());
        valor.texto += " / ";
        valor.texto += Texto_Si_No(Con_Area != 0).Cadena();
        break;
      case CAMPOVOL_Altitud_Maxima: numero(M); break;
      case CAMPOVOL_Altitud_Minima: numero(m); break;
      // Change is end minus start, range is highest minus lowest, and height gained is highest
      // minus start. With start 800, end 500, highest 1500 and lowest 450 they are -300, 1050 and
      // 700.
      case CAMPOVOL_Cambio_Altitud: numero(alt1 - alt0); break;
      case CAMPOVOL_Rango_Altitud: numero(M - m); break;
      case CAMPOVOL_Ascenso_Total: numero(std::trunc(Acumulado_Altura(0, -1, true))); break;
      case CAMPOVOL_Altura_Ganada:
      case CAMPOVOL_Altitud_Inicio:
      case CAMPOVOL_Altitud_Final:
        // Without altitudes the answer is a plain "0" that does not go through the formatter.
        if (!Tiene_Altitudes()) {
          valor.texto = "0";
          break;
        }
        numero(campo == CAMPOVOL_Altura_Ganada ? M - alt0 : (campo == CAMPOVOL_Altitud_Inicio ? alt0 : alt1));
        break;
      case CAMPOVOL_Velocidad_Maxima:
        detalle();
        numero(Velocidad_Max);
        break;
      case CAMPOVOL_Velocidad_Media: numero(Velocidad_Media(true)); break;
      case CAMPOVOL_Planeador: texto(Tipo_Planeador); break;
      case CAMPOVOL_Id_Planeador: texto(Id_Planeador); break;
      case CAMPOVOL_Numero_Vuelo_Aparato: numero(Entero_132); break;
      case CAMPOVOL_Nombre_Fichero: texto(::Nombre_Fichero(Ruta)); break;
      case CAMPOVOL_Con_Altitudes:
        valor.valor = Tiene_Altitudes();
        valor.texto = Texto_Si_No(valor.valor != 0);
        break;
      case CAMPOVOL_Con_Area:
        valor.valor = Con_Area;
        valor.texto = Texto_Si_No(Con_Area != 0);
        break;
      case CAMPOVOL_Firma:
        valor.valor = Tiene_Datos_Firma();
        valor.texto = Texto_Si_No(valor.valor != 0);
        if (Firma_Propia) valor.texto += "     (LurmaGPS)";
        break;
      case CAMPOVOL_Polar: texto(Nombre_Polar); break;
      case CAMPOVOL_Id_Competicion: texto(Id_Competicion); break;
      case CAMPOVOL_Clase: texto(Clase_Competicion); break;
      case CAMPOVOL_Distancia_Tarea_Vuelo:
        // A track without a task gives distance 0 instead of failing on the null pointer.
        valor.valor = Tarea ? Tarea->Distancia_Total() : 0;
        if (bruto)
          valor.texto = Texto_Formato("%03f", valor.valor);
        else
          numero(valor.valor);
        break;
      case CAMPOVOL_Distancia_Media_Puntos: numero(Distancia_Media); break;
      case CAMPOVOL_Fecha_Ultimo_Punto:
        E.Texto_Fecha(valor.texto);
        valor.valor = E.Segundos_Desde_1970();
        break;
      // The icon has no number or text here, so the caller gets 0 as for an unknown field.
      case CAMPOVOL_Icono: return 0;
      case CAMPOVOL_Distancia_3D: numero(Distancia_Total_3D_Est); break;
      case CAMPOVOL_Sensor_Presion: texto(Sensor_Presion); break;
      case CAMPOVOL_Pendiente_Maxima:
        detalle();
        numero(Est_Pendiente_Maxima);
        break;
      case CAMPOVOL_Pendiente_Minima:
        detalle();
        numero(Est_Pendiente_Minima);
        break;
      case CAMPOVOL_Ancho_Linea: numero(Ancho_Linea); break;
      case CAMPOVOL_Tiempo_Parado:
        detalle();
        valor.valor = Est_Tiempo_Parado.segundos;
        valor.texto = Texto_Diferencia(valor.valor);
        break;
      case CAMPOVOL_Tiempo_Movimiento:
        detalle();
        // Moving time is what remains of the duration: 3600 s with 600 s stopped gives 3000 s.
        valor.valor = D - Est_Tiempo_Parado.segundos;
        valor.texto = Texto_Diferencia(valor.valor);
        break;
      case CAMPOVOL_tiempo_subiendo:
        detalle();
        valor.valor = Est_Tiempo_Ascenso.segundos;
        valor.texto = Texto_Diferencia(valor.valor);
        break;
      // Only the size of the surface is shown; a sign returned by Superficie() is dropped.
      case CAMPOVOL_Superficie: numero(std::fabs(Superficie())); break;
      case CAMPOVOL_Color: numero(Color.Valor()); break;
      case CAMPOVOL_Icono_3D: valor.texto = Nombre_Icono_3D; return 1;
      case CAMPOVOL_Campos_Extra:
        for (int i = 0; i < Campos_Extra.Numero(); ++i) {
          if (!Campos_Extra.Existe(i)) continue;
          DString nombre;
          // The catalogue pointer can be null, and the name then stays empty.
          if (TCatalogoCampos* c = Catalogo_Campos_Global.load()) c->Nombre_Campo(Campos_Extra[i].Campo, nombre, 0);
          valor.texto += nombre.Cadena();
          valor.texto += ", ";
        }
        break;
      case CAMPOVOL_Ancho_Metros:
        // A negative width in metres means that none is set: the field is known but its text stays
        // empty. Pon_Val_Campo accepts -1 for this purpose.
        if (Ancho_Linea_Metros < 0) return 1;
        numero(Ancho_Linea_Metros);
        break;
      case CAMPOVOL_Aterrizaje: texto(Aterrizaje); break;
      case CAMPOVOL_Energia:
        detalle();
        // A stored energy above 0 wins over the calculated one. Potencia_Media below makes the
        // same choice, so both fields rest on the same energy; change them together.
        numero(Reales_Guardados[2] > 0 ? Reales_Guardados[2] : Est_Energia);
        break;
      case CAMPOVOL_Categoria: {
        valor.valor = Valor_Seleccionado;
        VectorP<TValCampo> valores(10, 10, true);
        // The number is an index into the names that Valores_Campo lists. If there is no entry at
        // that index, the text stays empty.
        Valores_Campo(this, 175, valores);
        if (TValCampo* v = valores.Puntero(Valor_Seleccionado)) valor.texto = v->texto;
        break;
      }
      case CAMPOVOL_Potencia_Media: {
        detalle();
        const double e = Reales_Guardados[2] > 0 ? Reales_Guardados[2] : Est_Energia;
        // Energy divided by duration in seconds: 360000 over 3600 s gives 100. A duration of one
        // second or less gives 0, which avoids dividing by zero.
        numero(D > 1 ? e / D : 0);
        break;
      }
      case CAMPOVOL_Potencia_Ascenso_Vuelo:
        detalle();
        // Counts only the energy and the time spent climbing, with the same guard for very short
        // times.
        numero(Est_Tiempo_Ascenso.segundos > 1 ? Est_Energia_Ascenso / Est_Tiempo_Ascenso.segundos : 0);
        break;
      case CAMPOVOL_Masa: numero(Masa); break;
      case CAMPOVOL_K_Aire: numero(Coeficiente_Aire); break;
      case CAMPOVOL_RPM_Media:
      case CAMPOVOL_RPM_Maxima:
      case CAMPOVOL_Pulso_Medio:
      // The distance from CAMPOVOL_RPM_Media is the index into Est_Medias_Extra. Renumbering any
      // of these four constants changes which element is read.
      case CAMPOVOL_Pulso_Maximo: numero(Est_Medias_Extra[campo - CAMPOVOL_RPM_Media]); break;
      case CAMPOVOL_Nombre_Corto: texto(Nombre_Corto); break;
      case CAMPOVOL_Descenso_Total: numero(std::trunc(Acumulado_Altura(0, -1, false))); break;
      // Net change of altitude per second over the whole track: from 800 down to 500 in 600 s
      // gives -0.5.
      case CAMPOVOL_Vario_Medio: numero(D > 1 ? (alt1 - alt0) / D : 0); break;
      case CAMPOVOL_Extra_1:
      case CAMPOVOL_Extra_2:
      case CAMPOVOL_Extra_3: valor.texto = "x"; break;
      case CAMPOVOL_Planeo_Medio: {
        // Height lost from start to end, so the ratio is positive for a descent and negative when
        // the end is higher. 10000 flown with a loss of 500 gives 20. A difference of 1 or less
        // gives 0 rather than a huge ratio.
        const double h = alt0 - alt1;
        numero(std::fabs(h) > 1 ? Distancia_Total() / h : 0);
        break;
      }
      case CAMPOVOL_Planeo_Recto: {
        const double h = alt0 - alt1;
        // Uses the measured straight line even when a stored straight distance exists.
        numero(std::fabs(h) > 1 ? Puntos[0].Posicion.Distancia(Puntos[n - 1].Posicion, 1) / h : 0);
        break;
      }
      case CAMPOVOL_Potencia_Media_Puntos: numero(Potencia_Entre(0, n - 1)); break;
      case CAMPOVOL_Pendiente_Media: {
        const double d = Distancia_Total();
        // The sign is turned round against the glide ratio, so a climb is positive: from 500 to
        // 600 over 2000 gives 0.05.
        numero(d > 1 ? -(alt0 - alt1) / d : 0);
        break;
      }
      default: resultado = 0; break;
    }
  } catch (...) {
    // No exception leaves this method; the caller sees 0 and a text that names the place.
    valor.texto = "Undef. error in TVolGPS::Retorna_Val_Campo_Global";
    resultado = 0;
  }
  return resultado;
}

// Fields that do not belong to a point are passed on to Retorna_Val_Campo_Global, so callers can
// ask for either kind here. An index outside the track is moved to the nearest end: with 100
// points, -5 reads point 0 and 120 reads point 99. An empty track returns 0 before valor is
// touched.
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
  // A recorded speed above 0 is preferred; otherwise the speed is calculated from the track.
  auto velocidad = [&] { return p.Velocidad > 0 ? static_cast<double>(p.Velocidad) : Velocidad_Punto(i, 1); };
  // Sinking gives negative values, so 0 cannot mean "not recorded" here. Values of -100 or less
  // do, and lead to the calculated speed.
  auto vertical = [&] {
    return p.Velocidad_Vertical > -100 ? static_cast<double>(p.Velocidad_Vertical) : Velocidad_Vertical(i, 1);
  };
  switch (campo) {
    case CAMPOVOL_Fecha_UTC:
    case CAMPOVOL_Fecha:
      if (Sin_Tiempos) {
        valor.texto = Idioma_Vuelos.Texto(102);
        return 1;
      } else {
        const TTemps t = campo == CAMPOVOL_Fecha_UTC ? TTemps(p.Hora) : TTemps(Hora_Local_Punto(i));
        valor.valor = t.Segundos_Desde_1970();
        t.Texto_Fecha(valor.texto);
        return 1;
      }
    case CAMPOVOL_Hora_UTC:
    case CAMPOVOL_Hora: {
      const TTemps t = campo == CAMPOVOL_Hora_UTC ? TTemps(p.Hora) : TTemps(Hora_Local_Punto(i));
      valor.valor = t.Segundos_Desde_1970();
      t.Texto_Hora(valor.texto);
      return 1;
    }
    case CAMPOVOL_Velocidad_Suelo: return numero(velocidad());
    case CAMPOVOL_Velocidad_Aire:
    case CAMPOVOL_Altitud:
    case CAMPOVOL_Temperatura:
    case CAMPOVOL_Satelites:
    case CAMPOVOL_Posicion:
    case CAMPOVOL_Altitud_GPS:
    case CAMPOVOL_Altitud_Presion:
      // The point fills in the value itself. The formatter runs only if the point left the text
      // empty, so a text made by the point is kept.
      Puntos[i].Retorna_Val_Campo(campo, valor);
      if (valor.texto.Es_Vacia()) Formatea_Val_Campo(campo, valor, bruto, unidad);
      return 1;
    // Known fields for which this method has no value: the answer is 1 with an empty text and 0.
    // Without these cases they would fall through to the fields of the whole track.
    case CAMPOVOL_Unido:
    case CAMPOVOL_Altitud_Terreno:
    case CAMPOVOL_Distancia_Logger:
    case CAMPOVOL_Tiempo_Tarea:
    case CAMPOVOL_Distancia_Tarea:
    case CAMPOVOL_Altura_Despegue:
    case CAMPOVOL_Punto_XY_Valido:
    case CAMPOVOL_Aceleracion_X:
    case CAMPOVOL_Aceleracion_Y:
    case CAMPOVOL_Aceleracion_Z:
    case CAMPOVOL_Pulso:
    case CAMPOVOL_RPM:
    case CAMPOVOL_Comentario:
    case CAMPOPV_Icono:
    case CAMPOPV_Icon_Big: return 1;
    case CAMPOVOL_Velocidad_Viento: return numero(Velocidad_Viento(i));
    case CAMPOVOL_Direccion_Viento: return numero(Direccion_Viento(i) * kPi / 180);
    case CAMPOVOL_Vario: return numero(vertical());
    case CAMPOVOL_Numero_Punto:
      valor.valor = i;
      valor.texto.Asigna_Entero(i);
      return 1;
    case CAMPOVOL_Rumbo: return numero(Rumbo_Punto(i));
    case CAMPOVOL_Radio_Giro_Track:
    case CAMPOVOL_Aceleracion_Punto:
    case CAMPOVOL_Aceleracion_Lateral_Punto: {
      double radio, a_lo, a_la;
      // One call yields the radius and both accelerations; the field only selects which of them is
      // returned.
      Aceleraciones_Giro(i, false, radio, a_lo, a_la);
      return numero(campo == CAMPOVOL_Radio_Giro_Track ? radio : (campo == CAMPOVOL_Aceleracion_Punto ? a_lo : a_la));
    }
    case CAMPOVOL_Potencia: {
      const double v = velocidad();
      // Power for lifting the mass plus power against the air, which grows with the cube of the
      // speed. In SI units, 80 kg rising at 1 m/s and moving at 5 m/s with a coefficient of 0.2
      // gives 784 + 25 = 809 W. A descent can make the sum negative, which is shown as 0.
      const double w = Masa * Velocidad_Vertical(i, 4) * 9.8 + Coeficiente_Aire * v * v * v;
      return numero(w < 0 ? 0 : w);
    }
    case CAMPOVOL_Planeo: {
      const double w = vertical();
      // Speed divided by sink rate: 10 forward and -2 vertical gives 5, and a climb gives a
      // negative ratio. Below 0.01 of vertical speed the result is 0, to avoid a division by
      // almost zero.
      return numero(std::fabs(w) < 0.01 ? 0 : velocidad() * (-1 / w));
    }
    case CAMPOVOL_Pendiente: return numero(Pendiente_Punto(i));
    case CAMPOVOL_Nombre: {
      // Segment data hang on the first point of a segment, so the name is looked up there and not
      // at point i.
      const TDatosTramoTrack* d = Puntos[Inicio_Tramo(i)].Datos_Tramo;
      valor.texto = d ? d->Nombre : DString("");
      return 1;
    }
    case CAMPORUTA_Tramo: {
      if (i == 0) return numero(0);
      // Measures from the nearest earlier point that has files attached, or from point 0 if there
      // is none. With files at point 2 only, point 5 gives the distance from 2 to 5 and point 2
      // the distance from 0.
      int32_t j = i - 1;
      while (j >= 1 && !Puntos[j].Ficheros) --j;
      if (j < 1) j = 0;
      return numero(static_cast<double>(p.Distancia_Inicio) - Puntos[j].Distancia_Inicio);
    }
    default: return Retorna_Val_Campo_Global(campo, valor, bruto, unidad);
  }
}

void TVolGPS::Lista_Campos(VectorP<TDatosCampo>& lista) {
  const int32_t grupos[] = {CAMPOVOL_Grupo_General,   CAMPOVOL_Grupo_Tiempos,     CAMPOVOL_Grupo_Registros,
                            CAMPOVOL_Grupo_Vista,     CAMPOVOL_Grupo_GPS,         CAMPOVOL_Grupo_Distancias,
                            CAMPOVOL_Grupo_Altitudes, CAMPOVOL_Grupo_Velocidades, CAMPOVOL_Grupo_IGC,
                            CAMPOVOL_Grupo_Energia};
  // All groups are added before any is expanded, because Expande_Grupo_Campos looks its group up
  // in the list. The array order is the order of the groups in the list.
  for (int32_t g : grupos) Anyade_Campo(lista, g);
  for (int32_t g : grupos) Expande_Grupo_Campos(lista, g);
}

void TVolGPS::Expande_Grupo_Campos(VectorP<TDatosCampo>& lista, int32_t grupo) {
  // A group that is not in the list is ignored. The subfields go into the group's own entry, not
  // into the list.
  const int k = Indice_Campo(lista, grupo);
  if (k < 0) return;
  TDatosCampo& entrada = lista[k];
  auto anyade = [&](std::initializer_list<int32_t> campos) {
    for (int32_t c : campos) Anyade_Subcampo(entrada, c);
  };
  switch (grupo) {
    case CAMPOVOL_Grupo_General:
      anyade({CAMPOVOL_Nombre_Fichero, CAMPOVOL_Piloto, CAMPOVOL_Copiloto, CAMPOVOL_Despegue, CAMPOVOL_Descripcion});
      break;
    case CAMPOVOL_Grupo_Tiempos:
      anyade({CAMPOVOL_Fecha_Vuelo, CAMPOVOL_Inicio, CAMPOVOL_Final, CAMPOVOL_Duracion, CAMPOVOL_Zona_Horaria,
              CAMPOVOL_Tiempo_Parado, CAMPOVOL_Tiempo_Movimiento, CAMPOVOL_tiempo_subiendo});
      break;
    case CAMPOVOL_Grupo_Registros:
      anyade({CAMPOVOL_Numero_Puntos, CAMPOVOL_Intervalo_Puntos, CAMPOVOL_Campos_Extra});
      break;
    case CAMPOVOL_Grupo_Vista: anyade({CAMPOVOL_Ancho_Linea, CAMPOVOL_Ancho_Metros, CAMPOVOL_Color}); break;
    case CAMPOVOL_Grupo_GPS: anyade({CAMPOVOL_Logger, CAMPOVOL_Datos_Logger, CAMPOVOL_Firma}); break;
    case CAMPOVOL_Grupo_Distancias:
      anyade({CAMPOVOL_Distancia, CAMPOVOL_Distancia_3D, CAMPOVOL_Distancia_Recta, CAMPOVOL_Superficie});
      break;
    case CAMPOVOL_Grupo_Velocidades:
      anyade({CAMPOVOL_Velocidad_Media, CAMPOVOL_Velocidad_Maxima});
      // Engine speed fields are offered only if the track has extra column 94; the pulse fields
      // below depend on column 56 in the same way.
      if (Tiene_Columna(Campos_Extra, 94)) anyade({CAMPOVOL_RPM_Media, CAMPOVOL_RPM_Maxima});
      break;
    case CAMPOVOL_Grupo_Altitudes:
      anyade({CAMPOVOL_Altitudes_Area, CAMPOVOL_Altitud_Maxima, CAMPOVOL_Altitud_Minima, CAMPOVOL_Altitud_Inicio,
              CAMPOVOL_Altitud_Final, CAMPOVOL_Altura_Ganada, CAMPOVOL_Cambio_Altitud, CAMPOVOL_Rango_Altitud,
              CAMPOVOL_Ascenso_Total, CAMPOVOL_Descenso_Total, CAMPOVOL_Ascenso_Maximo, CAMPOVOL_Descenso_Maximo,
              CAMPOVOL_Pendiente_Maxima, CAMPOVOL_Pendiente_Minima});
      break;
    case CAMPOVOL_Grupo_IGC:
      anyade({CAMPOVOL_Planeador, CAMPOVOL_Id_Planeador, CAMPOVOL_Id_Competicion, CAMPOVOL_Clase});
      break;
    case CAMPOVOL_Grupo_Energia:
      anyade(
          {CAMPOVOL_Masa, CAMPOVOL_K_Aire, CAMPOVOL_Energia, CAMPOVOL_Potencia_Media, CAMPOVOL_Potencia_Ascenso_Vuelo});
      if (Tiene_Columna(Campos_Extra, 56)) anyade({CAMPOVOL_Pulso_Medio, CAMPOVOL_Pulso_Maximo});
      break;
    default: break;
  }
}

void TVolGPS::Lista_Campos_Extra(VectorP<TDatosCampo>& lista, int) { Anyade_Campo(lista, CAMPOVOL_Nombre_Fichero); }

// Three kinds of answer: fields that can be edited on any track, measured values that can be
// edited only when Horas_Editables is set, and group headings, which count as editable. The
// headings are recognised by their number lying between the first and last group constant, so a
// new group must be numbered inside that range.
int TVolGPS::Campo_Modificable(int32_t campo) {
  switch (campo) {
    case CAMPOVOL_Piloto:
    case CAMPOVOL_Despegue:
    case CAMPOVOL_Zona_Horaria:
    case CAMPOVOL_Copiloto:
    case CAMPOVOL_Descripcion:
    case CAMPOVOL_Planeador:
    case CAMPOVOL_Id_Planeador:
    case CAMPOVOL_Polar:
    case CAMPOVOL_Id_Competicion:
    case CAMPOVOL_Clase:
    case CAMPOVOL_Icono:
    case CAMPOVOL_Ancho_Linea:
    case CAMPOVOL_Color:
    case CAMPOVOL_Icono_3D:
    case CAMPOVOL_Ancho_Metros:
    case CAMPOVOL_Aterrizaje:
    case CAMPOVOL_Categoria:
    case CAMPOVOL_Masa:
    case CAMPOVOL_K_Aire:
    case CAMPOVOL_Nombre_Corto: return 1;
    case CAMPOVOL_Fecha_Vuelo:
    case CAMPOVOL_Ascenso_Maximo:
    case CAMPOVOL_Descenso_Maximo:
    case CAMPOVOL_Distancia_Recta:
    case CAMPOVOL_Duracion:
    case CAMPOVOL_Inicio:
    case CAMPOVOL_Altitud_Maxima:
    case CAMPOVOL_Altitud_Minima:
    case CAMPOVOL_Altitud_Inicio:
    case CAMPOVOL_Altitud_Final: return Horas_Editables ? 1 : 0;
    default: return campo >= CAMPOVOL_Grupo_General && campo <= CAMPOVOL_Grupo_Energia ? 1 : 0;
  }
}

int TVolGPS::Valores_Campo(TElementoGPS* contexto, int32_t campo, VectorP<TValCampo>& valores) {
  if (campo != CAMPOVOL_Categoria) return TTrackRutaBase::Valores_Campo(contexto, campo, valores);
  Vector<DString> nombres;
  Nombres_Estilos_Linea(nombres);
  // The value of each entry is its index, which is what Valor_Seleccionado holds. A missing name
  // still adds an entry with empty text; skipping it would shift the indices after it.
  for (int i = 0; i < nombres.Numero(); ++i)
    valores.Anyade(new TValCampo(i, nombres.Existe(i) ? nombres[i].Cadena() : "", 175));
  return 1;
}

// Values are checked before anything changes: a value outside its field's
// range (or not a number) is refused with a reason.
int TVolGPS::Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) {
  const double v = valor.valor;
  // Written as a negated "inside" test so that NaN, for which each comparison is false, counts as
  // outside.
  auto fuera = [&](double minimo, double maximo, double x) { return !(x >= minimo && x <= maximo); };
  // error may be null. The message quotes the text the user gave, or the number if there was no
  // text.
  auto rechaza = [&]() {
    if (error) {
      *error = "Value out of range: ";
      *error += valor.texto.Es_Vacia() ? Texto_Formato("%g", v).Cadena() : valor.texto.Cadena();
    }
    return 0;
  };
  // These checks also protect the casts further down: converting a double that does not fit the
  // integer type is undefined.
  switch (campo) {
    case CAMPOVOL_Ancho_Linea:
      if (fuera(0, 1000, v)) return rechaza();
      break;
    case CAMPOVOL_Color:
      // The upper limit is the largest value of 32 unsigned bits, which the cast to uint32_t can
      // still hold.
      if (fuera(0, 4294967295.0, v)) return rechaza();
      break;
    case CAMPOVOL_Ancho_Metros:
      if (fuera(-1, 1000000, v)) return rechaza();
      break;
    case CAMPOVOL_Categoria:
      if (fuera(0, 1000, v)) return rechaza();
      break;
    case CAMPOVOL_Masa:
      if (fuera(0, 1000000, v)) return rechaza();
      break;
    case CAMPOVOL_K_Aire:
      if (fuera(0, 1000000, v)) return rechaza();
      break;
    default: break;
  }
  switch (campo) {
    case CAMPOVOL_Piloto: Piloto = valor.texto; break;
    case CAMPOVOL_Despegue: Despegue = valor.texto; break;
    case CAMPOVOL_Copiloto: Copiloto = valor.texto; break;
    case CAMPOVOL_Descripcion: Descripcion = valor.texto; break;
    case CAMPOVOL_Planeador: Tipo_Planeador = valor.texto; break;
    case CAMPOVOL_Id_Planeador: Id_Planeador = valor.texto; break;
    case CAMPOVOL_Id_Competicion: Id_Competicion = valor.texto; break;
    case CAMPOVOL_Clase: Clase_Competicion = valor.texto; break;
    case CAMPOVOL_Ancho_Linea: Ancho_Linea = static_cast<int32_t>(v); break;
    case CAMPOVOL_Color: Color = TColorIG(static_cast<uint32_t>(v)); break;
    case CAMPOVOL_Ancho_Metros: Ancho_Linea_Metros = v; break;
    case CAMPOVOL_Aterrizaje: Aterrizaje = valor.texto; break;
    case CAMPOVOL_Categoria: Valor_Seleccionado = static_cast<int32_t>(v); break;
    case CAMPOVOL_Masa: Masa = v; break;
    case CAMPOVOL_K_Aire: Coeficiente_Aire = v; break;
    case CAMPOVOL_Nombre_Corto: Nombre_Corto = valor.texto; break;
    default: break;
  }
  // In a track of just two points with editable times, the user enters the results by hand. They
  // go to the stored values, which the reading method prefers to the calculated ones, or directly
  // to the two points.
  if (Horas_Editables && Puntos.Numero() == 2) {
    double x = v;
    // A number of about 0 with a text present means the value was given only as text, so "1200" is
    // read as 1200. The conversion to the base unit follows, so the limits below are in base
    // units.
    if (!valor.texto.Es_Vacia() && std::fabs(x) < 0.0001) x = valor.texto.A_Real();
    x = TUnidades::A_Unidad_Base(x, Unidad_Campo(campo));
    switch (campo) {
      case CAMPOVOL_Ascenso_Maximo:
        if (fuera(-10000, 10000, x)) return rechaza();
        Ascenso_Max_Guardado = static_cast<float>(x);
        break;
      case CAMPOVOL_Descenso_Maximo:
        if (fuera(-10000, 10000, x)) return rechaza();
        Descenso_Max_Guardado = static_cast<float>(x);
        break;
      case CAMPOVOL_Distancia_Recta:
        if (fuera(0, 1e9, x)) return rechaza();
        Distancia_Recta_Guardada = x;
        break;
      case CAMPOVOL_Duracion: {
        TDifTemps d;
        // The order matters: the characters are checked, then the text is read, and only then are
        // the seconds compared. The duration is not stored; it moves the end point, so a start at
        // 10:00 with 1:30:00 puts the end at 11:30.
        if (!Es_Texto_Diferencia(valor.texto) || !d.Lee_Texto(valor.texto) || fuera(-1e9, 1e9, d.segundos)) return rechaza();
        Puntos[1].Hora = TTempsUTC(Puntos[0].Hora + d);
        break;
      }
      case CAMPOVOL_Altitud_Maxima:
        if (fuera(-100000, 100000, x)) return rechaza();
        // Storing 0 or less brings the calculated altitude back, since only stored values above 0
        // are used for display.
        Altitud_Max_Guardada = static_cast<int32_t>(x);
        break;
      case CAMPOVOL_Altitud_Minima:
        if (fuera(-100000, 100000, x)) return rechaza();
        Altitud_Min_Guardada = static_cast<int32_t>(x);
        break;
      case CAMPOVOL_Altitud_Inicio:
        if (fuera(-100000, 100000, x)) return rechaza();
        Puntos[0].Pon_Altitud(static_cast<float>(x));
        break;
      case CAMPOVOL_Altitud_Final:
        if (fuera(-100000, 100000, x)) return rechaza();
        Puntos[1].Pon_Altitud(static_cast<float>(x));
        break;
      default: break;
    }
  }
  Marca_Modificado();
  // The flag must be set before Recalculate, so that the new values enter the statistics.
  Estadisticas_Pendientes = 1;
  Recalculate();
  return 1;
}
