// Tracks received from a GPS receiver: the transfer fills Vuelos_Descargados;
// Procesa_Vuelos_Descargados drops empty tracks, optionally splits them at
// long pauses, names each from its date without colliding with a loaded
// track or an existing file, optionally cuts flights to the time in the
// air and hands them to the document unsaved, flagged as new.
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "platform/dialogs/ui.h"
#include "tracks/TPuntVol.h"
#include "tracks/TVolGPS.h"

namespace {

// The highest sequence number a downloaded track's name is tried with.
constexpr int kNumeroMaximo = 98;

const char* Titulo() { return Idioma_GPS.Texto(1).Cadena(); }

// The track's file name from its date and the sequence number n: the IGC
// names (short or long) or the generated text, by Tracks/Default_Naming_Track,
// then the extension by Tracks/Default_Track_Format.
void Nombra_Por_Fecha(TVolGPS& track, int n) {
  const int modo = Lee_Config_Entero("Tracks", "Default_Naming_Track", 3);
  DString nombre;
  if (modo == 2) {
    track.Nombre_IGC_Corto(nombre, n);
  } else if (modo == 3) {
    track.Nombre_IGC_Largo(nombre, n);
  } else {
    DString fecha, hora;
    const TTempsUTC inicio = track.Hora_Inicio();
    inicio.Texto_Fecha(fecha);
    TTempsLocal(inicio, track.Diferencia_Horaria()).Texto_Hora(hora);
    Formatea_Seguro(nombre, Idioma_Vuelos.Texto(34).Cadena(), "Track %d %s %s", n, hora.Cadena(), fecha.Cadena());
    nombre.Reemplaza_Caracter(':', '-');
  }
  if (!track.Texto_IGC_Fuente.Es_Vacia()) {
    nombre += ".IGC";
  } else {
    const int formato = Lee_Config_Entero("Tracks", "Default_Track_Format", 2);
    if (formato == 1) nombre += ".TRK";
    if (formato == 2) nombre += ".IGC";
  }
  track.Ruta = nombre;
  track.Flags |= FLAG_ELEM_NUEVO;
}

// The day of a time, as a comparable number.
int64_t Dia(const TTempsUTC& t) { return static_cast<int64_t>(t.anyo) * 10000 + t.mes * 100 + t.dia; }

// The track already carries flight data of its own (an instrument's record
// or a take-off place): it is not cut.
bool Tiene_Datos_Vuelo(const TVolGPS& t) { return !t.Texto_IGC_Fuente.Es_Vacia() || !t.Despegue.Es_Vacia(); }

}  // namespace

void TVisor_LurmaGPS_Comun::Procesa_Vuelos_Descargados(bool descarga_correcta) {
  VectorP<TVolGPS>& lista = Vuelos_Descargados;
  for (int i = lista.Numero() - 1; i >= 0; --i) {
    TVolGPS* t = lista.Puntero(i);
    if (!descarga_correcta || !t || t->Puntos.Numero() == 0) lista.Borra_Elem(i);
  }
  if (lista.Numero() == 0 || !Datos) {
    lista.Vacia();
    Repinta_Vista();
    return;
  }

  bool hay_pausas = false;
  for (int i = 0; i < lista.Numero(); ++i) {
    TVolGPS* t = lista.Puntero(i);
    if (!t) continue;
    t->Flag_1 = 0;
    if (!t->Diferencia_Propia) t->Pon_Diferencia_Horaria(TDifTemps(Segundos_Zona_Horaria));
    t->Flags |= FLAG_ELEM_NUEVO;
    if (t->Tiene_Cortes()) hay_pausas = true;
  }
  bool divide = false, no_a_dividir = false;
  if (hay_pausas) {
    divide = Datos->Muestra_Mensaje(Idioma_Vuelos.Texto(53).Cadena(), Titulo(), plat::kMbYesNo) == plat::kIdYes;
    no_a_dividir = !divide;
  }

  // The working list, from the last downloaded track to the first.
  VectorP<TVolGPS> trabajo(4, 4, false);
  for (int i = lista.Numero() - 1; i >= 0; --i) {
    TVolGPS* t = lista.Puntero(i);
    if (!t) continue;
    if (divide) {
      TVecVuelos trozos;
      t->Divide_En_Tracks(0, trozos, 0);
      for (int k = 0; k < trozos.Tracks.Numero(); ++k)
        if (auto* trozo = dynamic_cast<TVolGPS*>(trozos.Tracks.Puntero(k))) {
          trozo->Padre = &Datos->Vuelos;  // the temporary list goes at the end of this step
          trabajo.Anyade(trozo);
        }
      trozos.Tracks.Vacia(false);
      lista.Borra_Elem(i);
    } else {
      trabajo.Anyade(t);
      lista.Quita(t);
    }
  }
  lista.Vacia();

  // Naming, and whether any flight asks to be cut.
  const DString carpeta = Config_Global ? Config_Global->Directorios_Vuelos.Valor() : DString(".");
  auto choca = [&](const DString& nombre) {
    if (Datos->Vuelos.Busca_Fichero(nombre) >= 0) return true;
    for (int i = 0; i < trabajo.Numero(); ++i)
      if (TVolGPS* otro = trabajo.Puntero(i); otro && otro->Ruta.Compara_Sin_Mayusculas(nombre) == 0) return true;
    DString ruta = nombre;
    if (!Es_Absoluto(ruta)) Une_Directorio(ruta, carpeta, nombre);
    return Existe_Fichero(ruta);
  };
  bool corta = false;
  int64_t dia_anterior = -1;
  for (int i = 0; i < trabajo.Numero(); ++i) {
    TVolGPS* t = trabajo.Puntero(i);
    const int64_t dia = Dia(t->Hora_Inicio());
    int n = dia == dia_anterior ? 2 : 1;
    dia_anterior = dia;
    t->Ruta.Vacia();
    for (;;) {
      Nombra_Por_Fecha(*t, n);
      const DString nombre = t->Ruta;
      t->Ruta.Vacia();  // the track itself is no collision
      const bool ocupado = choca(nombre);
      t->Ruta = nombre;
      if (!ocupado || n >= kNumeroMaximo) break;
      ++n;
    }
    if (!Tiene_Datos_Vuelo(*t) && t->Recorta_Suelo(true)) corta = true;
  }
  if (corta && !no_a_dividir)
    corta = Datos->Muestra_Mensaje(Idioma_Vuelos.Texto(122).Cadena(), Titulo(), plat::kMbYesNo) != plat::kIdNo;
  if (corta)
    for (int i = 0; i < trabajo.Numero(); ++i)
      if (TVolGPS* t = trabajo.Puntero(i); t && !Tiene_Datos_Vuelo(*t)) t->Recorta_Suelo(false);

  for (int i = trabajo.Numero() - 1; i >= 0; --i) {
    TVolGPS* t = trabajo.Puntero(i);
    if (t->Puntos.Numero() < 2) {
      trabajo.Quita(t);
      delete t;
    }
  }
  for (int i = 0; i < trabajo.Numero(); ++i) {
    TVolGPS* t = trabajo.Puntero(i);
    if (t->Descripcion.Es_Vacia()) t->Pon_Datos_Piloto_Defecto();
    TBloqueo bloqueo(Datos->Cerrojo_Listas);
    Datos->Vuelos.Anyade(t);
  }
  Ajusta_Vista_Documento(true, 0);
}
