// The moving object's field values, the fields it lists and lets the user
// edit, the field commands a fix carries, its display name and its menu.
//
// Values are read on the interface thread while the intake runs: the window
// under its shared guard, the rest copied under the object's locks.
#include <cmath>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/movil/TDatosMovilMovingMap.h"
#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TEnumUnidades.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"
#include "elements/Campos_Movil.h"
#include "elements/Campos_Vuelo.h"
#include "elements/TBibliotecaSimbolos.h"
#include "elements/TGeoCode.h"
#include "elements/TThreadBlockElem.h"
#include "geodesy/Angulos.h"
#include "geodesy/Textos_Coordenadas.h"
#include "gps/tracking/TEnviadorSeguimiento.h"
#include "gps/tracking/TProtocolo_ZRK.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "tracks/TTrackRutaBase.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kNoDisponible = "--";

// Runs f on the global settings, or returns defecto while Config_Global is null. The type of
// defecto comes from f's result, so a plain false or DString() is converted to it and both
// branches agree.
template <class F>
auto Ajuste(F f, decltype(f(*Config_Global)) defecto) {
  return Config_Global ? f(*Config_Global) : defecto;
}

// A field command's file name: a bare name only (no folder, "..", drive or
// URL scheme), so the tracking service cannot make the program read any
// local file or fetch any address.
bool Nombre_Desnudo(const DString& nombre) {
  const std::string s = nombre.Cadena();
  // The search for ".." covers the whole name, so "a..b.png" is refused as well as "..\a.png".
  if (s.empty() || s == "." || s.find("..") != std::string::npos) return false;
  // The cast to unsigned char matters where char is signed: an accented letter would otherwise be
  // negative, count as less than 32 and be refused as a control character.
  for (char c : s)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

// The recorded track's pilot and colour change under its exclusive guard:
// field commands arrive on the reader thread while the interface draws it.
void Pon_Piloto_Track(TVolGPS* track, const DString& piloto) {
  if (!track) return;
  // The true argument asks for the exclusive guard, which is held until the function returns; the
  // assignment has to stay inside that scope.
  TThreadBlockElem g(track, true);
  track->Piloto = piloto;
}

void Pon_Color_Track(TVolGPS* track, uint32_t color) {
  if (!track) return;
  TThreadBlockElem g(track, true);
  track->Color = TColorIG(color);
}

DString Texto_Hora_Corta(const TTemps& t) {
  DString texto;
  t.Texto_Hora(texto);
  return texto;
}

}  // namespace

// Returns a copy made under Cerrojo, so the caller can go on using the text after the lock is
// released, while a field command replaces Fichero_Icono.
DString TDatosMovilMovingMap::Icono_Configurado() {
  TBloqueo b(Cerrojo);
  return Fichero_Icono;
}

// Hands out a reference to the member itself, for reading or assigning, and takes no lock. The
// caller must hold Cerrojo for as long as it uses the reference, as the three callers here do. An
// id other than the three named falls through to Correo, so check the id first.
DString& TDatosMovilMovingMap::Texto_Campo(int32_t campo) {
  return campo == CAMPOFLOTA_Canal       ? Texto_Canal
         : campo == CAMPOFLOTA_Flota     ? Texto_Flota
         : campo == CAMPOMOVIL_Matricula ? Matricula
                                         : Correo;
}

// Without a document the object counts as alone, which gives the same answers as a fleet of one
// wherever the count is compared with 2.
int TDatosMovilMovingMap::Moviles_En_Flota() { return Documento ? Documento->Flota.Numero_Moviles() : 1; }

// Another object shows its nickname, or its name if the nickname is empty. The user's own shows
// plain "GPS" when alone, and "MyGPS: " plus the configured nickname once the fleet has two or
// more.
void TDatosMovilMovingMap::Nombre_Fichero(DString& texto) {
  if (!Es_Propio()) {
    TBloqueo b(Cerrojo);
    texto = Apodo.Es_Vacia() ? Nombre : Apodo;
    return;
  }
  if (Moviles_En_Flota() < 2) {
    texto = "GPS";
    return;
  }
  texto = "MyGPS: ";
  texto += Ajuste([](TConfig& c) { return c.GPRS_GPRS_Sending_Nick.Valor(); }, DString());
}

// Fills valor for one field. False means there is no position or something threw. True can still
// come with "--" for a value not available now, or with zero and an empty text where the field has
// nothing to show. A case either leaves a number for Formatea_Val_Campo at the end, or writes its
// own text and clears formatea.
bool TDatosMovilMovingMap::Valor_Campo(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  try {
    valor.id = campo;
    // The odometers are answered ahead of the position test, so they can be read before the first
    // fix.
    if (campo == CAMPOVOL_Odometro || campo == CAMPOVOL_Odometro_Total_A || campo == CAMPOPV_Odometro_Total_B) {
      valor.valor = Valor_Odometro(campo == CAMPOVOL_Odometro ? 0 : campo == CAMPOVOL_Odometro_Total_A ? 1 : 2);
      Formatea_Val_Campo(campo, valor, bruto, unidad);
      return true;
    }
    if (!Hay_Posicion()) return false;
    // Cleared here because several cases return early without writing anything; the caller then
    // gets zero and an empty text instead of what valor held before.
    valor.valor = 0;
    valor.texto.Vacia();
    // The cases work on these local copies of the fix and the values, so one call does not mix
    // data from before and after an update within either of them.
    const TDatosGPSActual fix = Ultimo_Fix();
    const TValoresMovil v = Lee_Valores();
    // Needs both a link state other than 0 and a position flagged valid. Cases that depend on a
    // live fix test this one flag.
    const bool valido = fix.Estado_Enlace != 0 && fix.Posicion_Valida;
    TPuntVol ultimo;
    const bool hay_ultimo = Ultimo_Punto(ultimo);
    const TPuntoCoord posicion = ultimo.Posicion;
    TVolGPS* track = Track();
    // Stays true while the case leaves just a number. Writing a finished text must clear it, or
    // the closing Formatea_Val_Campo call would run on that field too.
    bool formatea = true;
    auto texto = [&](const DString& t) {
      valor.texto = t;
      formatea = false;
    };
    auto no_disponible = [&] { texto(DString(kNoDisponible)); };
    // Writes seconds as a duration text. It leaves valor.valor alone, so a case that also wants
    // the number must set it itself.
    auto tiempo = [&](double s) {
      DString t;
      TDifTemps(s).Texto(t);
      texto(t);
    };
    // The navigation values, copied at once.
    double progreso, recorrido, fuera, siguiente, final, t_siguiente, t_final, rumbo_siguiente;
    TBaliza* destino;
    TTrackRutaBase* seguido;
    {
      // One hold covers the whole group, so distances, times and target belong together. The
      // braces end it before the switch, where the ground contact case takes this same lock again.
      TBloqueo b(Cerrojo_Navegacion);
      progreso = Progreso_Ruta;
      recorrido = Distancia_Recorrida;
      fuera = Distancia_Fuera_Ruta;
      siguiente = Distancia_Siguiente;
      final = Distancia_Final;
      t_siguiente = Tiempo_Siguiente;
      t_final = Tiempo_Final;
      rumbo_siguiente = Rumbo_Siguiente;
      destino = Baliza_Destino;
      seguido = Seguido();
    }
    // Arrival is the local clock plus the remaining seconds: at 14:50 with 900 s left it gives
    // 15:05. Zero or negative seconds mean there is no estimate and give "--".
    auto hora_llegada = [&](double s) {
      if (s <= 0) return no_disponible();
      TTempsLocal t;
      t.Ahora();
      t += s;
      t.Normaliza();
      texto(Texto_Hora_Corta(t));
    };
    // Glide ratio needed to reach a waypoint: distance divided by the height above it, so 10000
    // with 500 of height gives 20. A height difference under 1 either way gives a fixed 100, which
    // avoids dividing by almost nothing. Below the waypoint the ratio comes out negative.
    auto planeo_necesario = [&](double distancia, const TBaliza* hasta) {
      if (!destino) return no_disponible();
      const double dh = ultimo.Altitud() - hasta->Posicion_Baliza.altitud;
      valor.valor = std::fabs(dh) < 1 ? 100 : distancia / dh;
    };
    switch (campo) {
      case CAMPOVOL_Posicion_Referencia:
        // With no reference point set the field is left blank, not "--", and the call still
        // succeeds.
        if (!Punto_Referencia.Tiene_Posicion()) return true;
        Texto_Configurado(Punto_Referencia, valor.texto, false);
        formatea = false;
        break;
      case CAMPOVOL_Distancia_Referencia: {
        if (!Punto_Referencia.Tiene_Posicion()) return true;
        double d = posicion.Distancia(Punto_Referencia, 1);
        valor.valor = d;
        int32_t codigo = 0;
        // The text is made here by TUnidades, so bruto and unidad have no effect on this field;
        // valor.valor still carries the raw distance.
        TUnidades::Texto_Distancia(d, codigo, valor.texto);
        formatea = false;
        break;
      }
      case CAMPOVOL_Azimut_Referencia:
        if (!Punto_Referencia.Tiene_Posicion()) return true;
        valor.valor = posicion.Azimut(Punto_Referencia);
        break;
      case CAMPOVOL_Aceleracion:
      case CAMPOVOL_Radio_Giro:
      case CAMPOVOL_Aceleracion_Lateral: {
        TBloqueo b(Cerrojo);
        // Reading one of these three fields has a side effect: it raises Valores_Vuelo, under the
        // same lock that covers the values.
        Valores_Vuelo = true;
        valor.valor = campo == CAMPOVOL_Aceleracion  ? Aceleracion_Longitudinal
                      : campo == CAMPOVOL_Radio_Giro ? Radios_Giro[0]
                                                     : Aceleracion_Lateral;
        break;
      }
      case CAMPOVOL_Coordenadas_GPS:
        // The comma writes "--" and then returns true: the field is known but has no value for
        // now. The early return skips the formatting and leaves valor.valor at 0.
        if (!valido) return no_disponible(), true;
        Texto_Configurado(posicion, valor.texto, false);
        formatea = false;
        break;
      case CAMPOVOL_Velocidad:
        if (!valido) return no_disponible(), true;
        // A negative speed is shown as 0.
        valor.valor = v.Velocidad < 0 ? 0 : v.Velocidad;
        break;
      case CAMPOVOL_Curso:
        if (!valido) return no_disponible(), true;
        valor.valor = v.Rumbo;
        break;
      case CAMPOVOL_Altura_Suelo: {
        // Retorna_Altura is given -9999 as its answer for unknown ground, and the same figure
        // stands in when there is no document. Testing against -9998 avoids comparing doubles for
        // equality. With an altitude of 850 over ground at 620 the field shows 230.
        const double suelo = Documento ? Documento->Retorna_Altura(posicion, -9999) : -9999;
        if (!valido || suelo < -9998 || ultimo.Altitud() < -9998) return no_disponible(), true;
        valor.valor = ultimo.Altitud() - suelo;
        break;
      }
      case CAMPOVOL_Altitud_Actual:
        if (!valido || ultimo.Altitud() < -200) return no_disponible(), true;
        valor.valor = ultimo.Altitud();
        break;
      case CAMPOVOL_Direccion_Postal:
        if (Geocodigo) Geocodigo->Texto(valor.texto);
        formatea = false;
        break;
      case CAMPOVOL_Estado_GPS:
        valor.texto = fix.Texto_Extra1;
        valor.texto += fix.Texto_Extra2;
        formatea = false;
        break;
      case CAMPOVOL_Altitud_Suelo: {
        // Unlike the height above ground, this needs no valid fix: it looks up the terrain under
        // the last point.
        const double suelo = Documento ? Documento->Retorna_Altura(posicion, -9999) : -9999;
        if (suelo < -9998) return no_disponible(), true;
        valor.valor = suelo;
        break;
      }
      case CAMPOVOL_Planeo_Actual: valor.valor = Retorna_Planeo(); break;
      case CAMPOVOL_Pendiente_Actual: {
        // The false argument takes the shared guard, enough for reading while the intake is kept
        // from changing the points. The index is the newest point, and the slope is limited to the
        // range -2 to 2, so 3.5 is reported as 2.
        TThreadBlockElem g(&Ventana, false);
        valor.valor = std::clamp(Ventana.Pendiente_Punto(Ventana.Puntos.Numero() - 1), -2.0, 2.0);
        break;
      }
      case CAMPOVOL_Potencia_Ascenso: {
        TThreadBlockElem g(&Ventana, false);
        if (track) Ventana.Masa = track->Masa;
        // Covers the whole window, from its oldest entry at index 0 to the last one.
        valor.valor = Ventana.Potencia_Entre(0, Ventana.Puntos.Numero() - 1);
        break;
      }
      case CAMPOVOL_Vario_Actual: {
        if (!valido) return no_disponible(), true;
        TThreadBlockElem g(&Ventana, false);
        valor.valor = Ventana.Velocidad_Vertical(Ventana.Puntos.Numero() - 1, 1);
        break;
      }
      case CAMPOVOL_Distancia_Contacto_Suelo: {
        // Called before Cerrojo_Navegacion is taken; the result is then read under that lock. A
        // negative distance stands for no contact and shows "--".
        Calcula_Colision();
        TBloqueo b(Cerrojo_Navegacion);
        if (Distancia_Contacto < 0) return no_disponible(), true;
        valor.valor = Distancia_Contacto;
        break;
      }
      case CAMPOVOL_Velocidad_Viento_Actual:
        // Wind flagged valid in the fix is preferred, and the wind in the object's own values is
        // the fallback. The direction field below follows the same rule, so the two come from the
        // same source.
        valor.valor = fix.Validos[kValidoViento] ? fix.Velocidad_Viento : v.Velocidad_Viento;
        break;
      case CAMPOVOL_Direccion_Viento_Actual:
      case CAMPOMOVIL_Direccion_Viento:
        valor.valor = fix.Validos[kValidoViento] ? fix.Direccion_Viento : v.Direccion_Viento;
        break;
      case CAMPOVOL_Sentido_Giro:
        valor.valor = v.Direccion_Giro;
        // The text is just the sign, with a space for zero; the number itself stays in
        // valor.valor.
        texto(DString(v.Direccion_Giro > 0 ? "+" : v.Direccion_Giro < 0 ? "-" : " "));
        break;
      case CAMPOVOL_Altitud_Maxima_Actual: valor.valor = v.Altitud_Maxima; break;
      case CAMPOVOL_Velocidad_Maxima_Actual:
        valor.valor = v.Velocidad_Maxima;
        // Shows the larger of the two maxima: 30 here and 34 in the track gives 34.
        if (track && track->Velocidad_Maxima() > valor.valor) valor.valor = track->Velocidad_Maxima();
        break;
      case CAMPOVOL_Tiempo_Proceso:
        valor.valor = Tiempo_Proceso;
        valor.texto = "";
        valor.texto += Tiempo_Proceso;
        formatea = false;
        break;
      case CAMPOVOL_Temperatura_Actual:
      case CAMPOVOL_Velocidad_Aire_Actual: {
        // The point's own field at that place (74) and its climb (75).
        TValCampo p;
        // The point is asked for the field if there is a last point at all; otherwise -1 stands
        // for a missing value.
        const bool hay = hay_ultimo && ultimo.Retorna_Val_Campo(campo, p);
        const double x = hay ? p.valor : -1;
        if (campo == CAMPOVOL_Temperatura_Actual && x <= -1) return no_disponible(), true;
        if (campo == CAMPOVOL_Velocidad_Aire_Actual && x < 0) return no_disponible(), true;
        valor.valor = x > -1 ? x : 0;
        break;
      }
      case CAMPOVOL_Bateria_GPS: texto(DString("3.2v")); break;
      case CAMPOVOL_Puntos_Track_Actual: valor.valor = track ? track->Puntos.Numero() : 0; break;
      case CAMPOVOL_Estado_Envio: {
        DString t("Off");
        TEnviadorSeguimiento* enviador = Enviador_Seguimiento(false);
        if (enviador) {
          const DString estado = enviador->Texto_Estado();
          // The sender's text replaces "Off" when sending is enabled, even if that text is empty.
          // With sending disabled it still does so as long as there is something to report.
          if (Ajuste([](TConfig& c) { return c.GPRS_GPRS_Sending_Enabled.Valor(); }, false) || !estado.Es_Vacia())
            t = estado;
        }
        texto(t);
        break;
      }
      case CAMPOVOL_Estres:
        valor.valor = fix.Estres;
        valor.texto = "";
        valor.texto += fix.Estres;
        formatea = false;
        break;
      case CAMPOVOL_Tiempo_Parado_Actual:
        if (!track) return true;
        tiempo(track->Est_Tiempo_Parado.segundos);
        break;
      case CAMPOVOL_Duracion_Actual:
        if (!track) return true;
        tiempo(track->Duracion().segundos);
        break;
      case CAMPOVOL_Tiempo_Movimiento_Actual:
        if (!track) return texto(DString("")), true;
        // Moving time is the track's duration less its stopped time: 3600 s with 600 s stopped
        // gives 3000. The floor at 0 covers a stopped time larger than the duration.
        tiempo(std::max(0.0, track->Duracion().segundos - track->Est_Tiempo_Parado.segundos));
        break;
      case CAMPOVOL_Imagen: {
        TBloqueo b(Cerrojo);
        texto(Fichero_Imagen);
        // The pointer is lent, and the object keeps ownership. It stays good until Pon_Val_Campo
        // replaces or drops the image.
        valor.adjunto1 = reinterpret_cast<uintptr_t>(Imagen.get());
        break;
      }
      case CAMPOVOL_Diferencial: texto(DString(fix.Diferencial ? "YES" : "NO")); break;
      case CAMPOVOL_Satelites_Uso: valor.valor = ultimo.Satelites; break;
      case CAMPOVOL_Altitud_GPS_Actual:
        if (!valido || ultimo.Altitud_GPS < -300) return no_disponible(), true;
        valor.valor = ultimo.Altitud_GPS;
        break;
      case CAMPOVOL_Altitud_Presion_Actual:
        if (!valido || ultimo.Altitud_Presion < -300) return no_disponible(), true;
        valor.valor = ultimo.Altitud_Presion;
        break;
      case CAMPOVOL_Presion_Atmosferica:
      case CAMPOVOL_Campo_151: return true;
      case CAMPOVOL_Via_Actual:
        if (Geocodigo) Geocodigo->Texto_Calle(valor.texto);
        formatea = false;
        break;
      case CAMPOVOL_PK_Actual:
        if (Geocodigo) Geocodigo->Texto_PK(valor.texto);
        formatea = false;
        break;
      case CAMPOVOL_Velocidad_Maxima_Via: {
        const double limite = Geocodigo ? Geocodigo->Real_1 : -1;
        if (limite < 0) return no_disponible(), true;
        valor.valor = limite;
        break;
      }
      case CAMPOVOL_Inicio:
      // The track fills and formats these itself, hence the direct return past the formatting
      // below. Without a track the field is blank.
      case CAMPOVOL_Final: return track ? track->Retorna_Val_Campo_Global(campo, valor, bruto, unidad) != 0 : true;
      case CAMPOVOL_HDOP: valor.valor = fix.HDOP; break;
      case CAMPOPV_Distancia_Siguiente:
      case CAMPOPV_Distancia_Final:
      case CAMPOPV_Velocidad_Media:
      case CAMPOPV_Distancia_Hecha: {
        const double x = campo == CAMPOPV_Distancia_Siguiente ? siguiente
                         : campo == CAMPOPV_Distancia_Final   ? final
                         : campo == CAMPOPV_Velocidad_Media   ? v.Velocidad_Media
                                                              : recorrido;
        // A negative value marks these four as unknown; 0 is a real distance or speed and is
        // shown.
        if (x < 0) return no_disponible(), true;
        valor.valor = x;
        break;
      }
      case CAMPOPV_Tiempo_Siguiente:
      case CAMPOPV_Tiempo_Final: {
        const double s = campo == CAMPOPV_Tiempo_Siguiente ? t_siguiente : t_final;
        // For times, 0 counts as unknown too, unlike the distances above. A valid one puts the
        // seconds in valor.valor and the duration in the text.
        if (s <= 0) return no_disponible(), true;
        valor.valor = s;
        tiempo(s);
        break;
      }
      case CAMPOPV_Llegada_Siguiente: hora_llegada(t_siguiente); break;
      case CAMPOPV_Llegada_Final: hora_llegada(t_final); break;
      case CAMPOPV_Rumbo_Siguiente: {
        if (rumbo_siguiente < 0) return no_disponible(), true;
        valor.valor = rumbo_siguiente;
        // The bearing is in radians and the cast cuts the decimals: 0.8 is 45.8 degrees and is
        // written as "045".
        valor.texto.Formatea("%03d", static_cast<int>(rumbo_siguiente * 180 / kPi));
        valor.texto += Idioma_GPS.Texto(97);
        break;
      }
      case CAMPOPV_Baliza_Siguiente:
        // With no target the text is left empty instead of "--", and formatting is switched off so
        // the 0 does not turn into a text.
        if (destino) texto(destino->Nombre_Baliza);
        else formatea = false;
        break;
      case CAMPOPV_Posicion_Ruta: valor.valor = progreso; break;
      case CAMPOPV_Porcentaje_Ruta: {
        const double total = seguido ? seguido->Distancia_Total() : 0;
        // A route of practically no length is refused here, since the percentage divides by its
        // total. With 2500 covered out of 10000 the text is "25%"; decimals are cut, not rounded.
        if (!seguido || total <= 0.001) return no_disponible(), true;
        valor.texto = "";
        valor.texto += static_cast<int>(recorrido / total * 100);
        valor.texto += "%";
        formatea = false;
        break;
      }
      case CAMPOPV_Altura_Sobre_Siguiente:
        if (!destino) return no_disponible(), true;
        valor.valor = ultimo.Altitud() - destino->Posicion_Baliza.altitud;
        break;
      // Turn needed from the present course to the bearing of the target; -100 marks that there is
      // no target.
      case CAMPOPV_Giro_Siguiente: valor.valor = destino ? Diferencia_Angulos(rumbo_siguiente, v.Rumbo) : -100; break;
      case CAMPOPV_Icono_Siguiente:
        if (!destino || destino->Nombre_Simbolo.Es_Vacia()) return true;
        texto(destino->Nombre_Simbolo);
        valor.adjunto1 = reinterpret_cast<uintptr_t>(destino->Simbolo());
        break;
      case CAMPOPV_Planeo_Siguiente: planeo_necesario(siguiente, destino); break;
      case CAMPOPV_Planeo_Final: {
        // The final glide aims at the last waypoint of the followed route. With nothing followed,
        // or fewer than two points, it falls back to the current target.
        const TBaliza* fin = destino;
        if (seguido && seguido->Duenyo_Puntos && seguido->Duenyo_Puntos->Numero() >= 2)
          fin = seguido->Duenyo_Puntos->Baliza(seguido->Duenyo_Puntos->Numero() - 1);
        planeo_necesario(final, fin);
        break;
      }
      case CAMPOPV_Fuera_Ruta:
        if (fuera < 0 || !seguido) return no_disponible(), true;
        valor.valor = fuera;
        break;
      case CAMPOPV_Comentario_Siguiente:
        if (destino) texto(destino->Comentario);
        else formatea = false;
        break;
      case CAMPOPV_Estado_GPS:
        // The tests run in order, so link state 0 gives 3 and state 2 gives 2 whatever the
        // position flag says. For any other state the flag decides: 5 if valid, 4 if not.
        valor.valor = fix.Estado_Enlace == 0 ? 3 : fix.Estado_Enlace == 2 ? 2 : fix.Posicion_Valida ? 5 : 4;
        break;
      case CAMPOPV_Rumbo_Magnetico:
        if (!valido || fix.Rumbo_Variacion < -0.5) return no_disponible(), true;
        valor.valor = fix.Rumbo_Variacion;
        break;
      case CAMPOFLOTA_Id:
        // The user's own object takes the configured user name once the fleet has two or more; in
        // every other case the name comes from the object's values.
        texto(Es_Propio() && Moviles_En_Flota() >= 2
                  ? Ajuste([](TConfig& c) { return c.GPRS_GPRS_User_Name.Valor(); }, DString())
                  : v.Nombre);
        break;
      case CAMPOFLOTA_Mensaje_APRS: texto(v.Etiqueta); break;
      case CAMPOFLOTA_Edad:
      case CAMPOFLOTA_Hora_UTC:
      case CAMPOFLOTA_Hora_Local: {
        if (!hay_ultimo || ultimo.Hora.Es_Nulo()) return texto(DString("--:--:--")), true;
        TTempsUTC ahora;
        ahora.Ahora();
        // Both times are UTC, so the age does not depend on the local time zone.
        const double edad = (ahora - ultimo.Hora).segundos;
        if (campo == CAMPOFLOTA_Edad) {
          valor.valor = edad;
          const int dias = static_cast<int>(edad / 86400);
          // The day count is used from two whole days on. An age of 90000 s is one whole day and
          // still appears as a duration; 172800 s gives 2 and the day text.
          if (dias > 1) {
            valor.texto = "";
            valor.texto += dias;
            valor.texto += " ";
            valor.texto += Idioma_GPS.Texto(138);
            formatea = false;
          } else {
            tiempo(edad);
          }
          break;
        }
        valor.valor = ultimo.Hora.Segundos_Desde_1970();
        DString t;
        if (campo == CAMPOFLOTA_Hora_UTC) {
          // From 24 hours of age the date is added, because an hour alone would not say which day
          // it belongs to. The local branch below uses the same limit.
          if (edad >= 86400) ultimo.Hora.Texto_Fecha_Hora_ISO(t);
          else ultimo.Hora.Texto_Hora(t);
        } else {
          const TTempsLocal local(ultimo.Hora);
          if (edad >= 86400) local.Texto_Fecha_Hora_ISO(t);
          else local.Texto_Hora(t);
        }
        texto(t);
        break;
      }
      case CAMPOFLOTA_Canal:
      case CAMPOFLOTA_Flota:
      case CAMPOMOVIL_Matricula:
      case CAMPOMOVIL_Email: {
        // Held while the text is copied, as Texto_Campo returns a reference to the member.
        TBloqueo b(Cerrojo);
        texto(Texto_Campo(campo));
        break;
      }
      case CAMPOMOVIL_Icono:
        texto(Icono_Configurado());
        valor.adjunto1 = reinterpret_cast<uintptr_t>(Simbolo_Icono);
        break;
      case CAMPOMOVIL_Apodo: {
        if (Es_Propio()) {
          texto(Ajuste([](TConfig& c) { return c.GPRS_GPRS_Sending_Nick.Valor(); }, DString()));
        } else {
          TBloqueo b(Cerrojo);
          texto(Apodo);
        }
        break;
      }
      case CAMPOMOVIL_Color_Track:
        if (!track) return true;
        valor.valor = track->Color.Valor();
        break;
      case CAMPOMOVIL_Velocidad_Agua:
      case CAMPOMOVIL_Temperatura_Agua:
      case CAMPOMOVIL_Profundidad:
      case CAMPOMOVIL_Velocidad_Viento_Relativo: {
        // Water speed, water temperature, depth, relative wind speed: each when flagged.
        static constexpr struct {
          int valido;
          float TDatosGPSActual::*dato;
        } kMarinos[] = {{kValidoVelocidadAgua, &TDatosGPSActual::Velocidad_Agua},
                        {kValidoTemperaturaAgua, &TDatosGPSActual::Temperatura_Agua},
                        {kValidoProfundidad, &TDatosGPSActual::Profundidad},
                        {kValidoVientoRelativo, &TDatosGPSActual::Velocidad_Viento_Relativo}};
        // The id is turned into a table index, so the four ids must stay consecutive and in the
        // order of the rows. A field added between them would read the wrong sensor or run past
        // the table.
        const auto& k = kMarinos[campo - CAMPOMOVIL_Velocidad_Agua];
        // A reading that is not flagged in the fix gives 0, not "--".
        valor.valor = fix.Validos[k.valido] ? fix.*k.dato : 0;
        break;
      }
      case CAMPOMOVIL_Angulo_Viento_Relativo:
        // Subtracts the icon's heading from the angle in the fix; the fixed variant further down
        // gives the angle as received.
        valor.valor = fix.Validos[kValidoVientoRelativo] ? fix.Angulo_Viento_Relativo - Rumbo_Icono() : 0;
        break;
      case CAMPOMOVIL_Campo_2606:
      case CAMPOMOVIL_Campo_2607:
      case CAMPOMOVIL_Campo_2608:
        valor.valor = 3333;
        texto(DString("!!!!"));
        break;
      case CAMPOMOVIL_Rumbo_Brujula:
        if (!fix.Validos[kValidoRumboVerdadero] || fix.Rumbo_Verdadero < 0) return no_disponible(), true;
        valor.valor = fix.Rumbo_Verdadero;
        break;
      case CAMPOMOVIL_Angulo_Viento_Relativo_Fijo:
        valor.valor = fix.Validos[kValidoVientoRelativo] ? fix.Angulo_Viento_Relativo : 0;
        break;
      default:
        // Ids not handled above go to the extra fields first, and to the track if those do not
        // answer. Both receive bruto and unidad, and nothing is formatted here afterwards. The
        // result is true even when neither knows the id.
        if (Campos_Extra && Campos_Extra->Retorna_Val_Campo_Global(campo, valor, bruto, unidad)) return true;
        if (track) track->Retorna_Val_Campo_Global(campo, valor, bruto, unidad);
        return true;
    }
    if (formatea) Formatea_Val_Campo(campo, valor, bruto, unidad);
    return true;
  } catch (...) {
    valor.texto = "Undef Error in TDatosMovilMovingMap::Retorna_Val_Campo_Global";
    return false;
  }
}

// The order of the calls is the order of the list, with the extra fields placed between the track
// times and the sensor readings. Fields are listed whether or not they have a value at the moment.
void TDatosMovilMovingMap::Lista_Campos(VectorP<TDatosCampo>& lista) {
  for (int32_t c : {CAMPOFLOTA_Id, CAMPOMOVIL_Apodo, CAMPOMOVIL_Icono, CAMPOMOVIL_Email, CAMPOMOVIL_Matricula,
                    CAMPOMOVIL_Color_Track, CAMPOVOL_Direccion_Postal, CAMPOFLOTA_Mensaje_APRS,
                    CAMPOVOL_Coordenadas_GPS, CAMPOVOL_Altitud_Actual, CAMPOVOL_Odometro, CAMPOVOL_Velocidad,
                    CAMPOPV_Velocidad_Media, CAMPOVOL_Velocidad_Maxima_Actual, CAMPOVOL_Puntos_Track_Actual})
    Anyade_Campo(lista, c);
  // Age is listed just for other objects, although Valor_Campo would answer it for the user's own
  // too.
  if (!Es_Propio()) Anyade_Campo(lista, CAMPOFLOTA_Edad);
  for (int32_t c : {CAMPOVOL_Duracion_Actual, CAMPOVOL_Tiempo_Movimiento_Actual, CAMPOVOL_Tiempo_Parado_Actual,
                    CAMPOVOL_Inicio, CAMPOVOL_Final, CAMPOFLOTA_Hora_UTC, CAMPOFLOTA_Hora_Local})
    Anyade_Campo(lista, c);
  if (Campos_Extra) Campos_Extra->Lista_Campos(lista);
  for (int32_t c :
       {CAMPOMOVIL_Rumbo_Brujula, CAMPOMOVIL_Velocidad_Agua, CAMPOMOVIL_Temperatura_Agua, CAMPOMOVIL_Profundidad,
        CAMPOMOVIL_Velocidad_Viento_Relativo, CAMPOMOVIL_Angulo_Viento_Relativo, CAMPOMOVIL_Campo_2606,
        CAMPOMOVIL_Campo_2607, CAMPOMOVIL_Campo_2608, CAMPOVOL_Icono_3D, CAMPOVOL_Imagen, CAMPOFLOTA_Canal})
    Anyade_Campo(lista, c);
}

// Says what the user may edit: plate and e-mail on the own object alone, the other listed fields
// on any object. Pon_Val_Campo does not repeat this test, so the answer has to be respected before
// calling it.
int TDatosMovilMovingMap::Campo_Modificable(int32_t campo) {
  switch (campo) {
    case CAMPOVOL_Icono_3D:
    case CAMPOVOL_Imagen:
    case CAMPOFLOTA_Canal:
    case CAMPOFLOTA_Flota:
    case CAMPOMOVIL_Icono:
    case CAMPOMOVIL_Apodo:
    case CAMPOMOVIL_Color_Track: return 1;
    case CAMPOMOVIL_Matricula:
    case CAMPOMOVIL_Email: return Es_Propio() ? 1 : 0;
    default:
      return 0;
  }
}

// Stores an edited value and returns 1 in every case, even for an id it ignores. The error text is
// passed on for the 3D icon alone.
int TDatosMovilMovingMap::Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) {
  TVolGPS* track = Track();
  switch (campo) {
    case CAMPOMOVIL_Icono: {
      // The braces release the lock before Carga_Icono runs, so the loading is not done while
      // holding it.
      TBloqueo b(Cerrojo);
      Fichero_Icono = valor.texto;
    }
      Carga_Icono();
      break;
    case CAMPOVOL_Imagen: {
      // Loaded outside the lock; the interface may be showing the old one.
      auto imagen = std::make_unique<TDibIGformat>();
      DString fallo;
      // An empty name skips the read and a failed read ends the same way: the name is stored but
      // the old picture is dropped. The reason in fallo goes no further.
      const bool leida = !valor.texto.Es_Vacia() && imagen->Lee_Fichero(valor.texto, fallo);
      TBloqueo b(Cerrojo);
      Fichero_Imagen = valor.texto;
      if (leida)
        Imagen = std::move(imagen);
      else
        Imagen.reset();
      break;
    }
    case CAMPOVOL_Icono_3D:
      if (track) track->Pon_Val_Campo(campo, valor, error);
      break;
    case CAMPOFLOTA_Canal:
    case CAMPOFLOTA_Flota:
    case CAMPOMOVIL_Matricula:
    case CAMPOMOVIL_Email: {
      TBloqueo b(Cerrojo);
      Texto_Campo(campo) = valor.texto;
      break;
    }
    case CAMPOMOVIL_Apodo: {
      // The configured nickname is rewritten just for the own object in a fleet of two or more;
      // otherwise the change stays in Apodo and the track.
      const bool escribe = Es_Propio() && Moviles_En_Flota() >= 2;
      {
        TBloqueo b(Cerrojo);
        Apodo = valor.texto;
      }
      if (escribe && Config_Global) Config_Global->GPRS_GPRS_Sending_Nick.Asigna(valor.texto);
      // Done after Cerrojo is released, so the object's lock and the track's guard are not nested.
      Pon_Piloto_Track(track, valor.texto);
      break;
    }
    case CAMPOMOVIL_Color_Track:
      // Goes through a 64-bit integer because converting a negative double straight to unsigned is
      // undefined. A value of -1 becomes 0xFFFFFFFF this way.
      Pon_Color_Track(track, static_cast<uint32_t>(static_cast<int64_t>(valor.valor)));
      break;
    default:
      break;
  }
  return 1;
}

// Applies a field command received with a fix; text that does not parse is ignored. It differs
// from an edit by the user: the nickname does not touch the settings, and a new icon name is
// stored without loading it here.
void TDatosMovilMovingMap::Aplica_Comando_Campo(const DString& texto) {
  int campo = 0;
  DString valor;
  if (!Descompone_PRMLP(texto, campo, valor)) return;
  TVolGPS* track = Track();
  switch (campo) {
    case CAMPOMOVIL_Icono:
      // A refused name changes nothing, and the previous icon name stays.
      if (Nombre_Desnudo(valor)) {
        TBloqueo b(Cerrojo);
        Fichero_Icono = valor;
      }
      break;
    case CAMPOVOL_Imagen:
      // Only a bare name, and never a download.
      if (Nombre_Desnudo(valor)) Pon_Val_Campo(CAMPOVOL_Imagen, TValCampo(0, valor.Cadena(), CAMPOVOL_Imagen), nullptr);
      break;
    case CAMPOVOL_Icono_3D:
      if (track) track->Pon_Val_Campo(CAMPOVOL_Icono_3D, TValCampo(0, valor.Cadena(), CAMPOVOL_Icono_3D), nullptr);
      break;
    case CAMPOFLOTA_Canal:
    case CAMPOFLOTA_Flota:
    case CAMPOMOVIL_Matricula:
    case CAMPOMOVIL_Email: {
      TBloqueo b(Cerrojo);
      Texto_Campo(campo) = valor;
      break;
    }
    case CAMPOMOVIL_Apodo: {
      {
        // The braces limit the lock to this assignment, so the track's guard is taken once Cerrojo
        // is free, the same order as in Pon_Val_Campo.
        TBloqueo b(Cerrojo);
        Apodo = valor;
      }
      Pon_Piloto_Track(track, valor);
      break;
    }
    case CAMPOMOVIL_Color_Track: Pon_Color_Track(track, static_cast<uint32_t>(valor.A_Entero())); break;
    default:
      break;
  }
}

// Zooming to the fleet is offered for any object, navigating to it for others alone, since the own
// object would be its own destination.
int TDatosMovilMovingMap::Comandos_Menu(TVectorComandas& lista, int, int, int64_t) {
  lista.Anyade_Comando(Command_Popup_Zoom_Flota);
  if (!Es_Propio()) lista.Anyade_Comando(Command_Popup_Navega_A_Movil);
  return 1;
}
