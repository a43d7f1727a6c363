// Track files opened and saved by the extension of their name alone: the
// reader and writer of each extension come from the table of file formats.
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "elements/Fichero_Sin_Datos.h"
#include "plugins/host/Formatos_Fichero.h"
#include "plugins/host/TLecturaPuntosPlugIn.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "tracks/TVolGPS.h"

namespace {

// What a plug-in hands over, point by point, into a track.
class TReceptorTrack : public TReceptorPuntosPlugIn {
 public:
  explicit TReceptorTrack(TVolGPS& track) : track_(track) {}
  void Cabecera(const TCabeceraLeidaPlugIn& c) override {
    // Only the first header counts, and only while the track has no points, so a later one cannot
    // overwrite the names.
    if (track_.Puntos.Numero() > 0 || cabecera_vista_) return;
    cabecera_vista_ = true;
    if (c.Numero_Puntos > 0) track_.Reserva_Puntos(c.Numero_Puntos, true);
    track_.Nombre_Corto = c.Nombre_Corto;
    track_.Descripcion = c.Descripcion;
    track_.Despegue = c.Despegue;
  }
  bool Toma_Punto(const TPuntoLeidoPlugIn& p) override {
    TPuntVol& q = track_.Puntos.Inserta_Nuevo();
    q.Posicion = p.Posicion;
    q.Altitud_GPS = static_cast<float>(p.Altitud);
    q.Altitud_Presion = static_cast<float>(p.Altitud_Presion);
    // The altitude that came with the position is replaced before Altitud() is asked, so it cannot
    // be what Altitud() returns; the answer is then stored in its place.
    q.Posicion.altitud = -9999.0f;
    q.Posicion.altitud = q.Altitud();
    q.Hora.Fija_Segundos_Desde_1970(p.Tiempo);
    return true;
  }

 private:
  TVolGPS& track_;
  bool cabecera_vista_ = false;
};

}  // namespace

int TVolGPS::Lee(const DString& ruta, DString& error, TMonitorProc* monitor) {
  return Lee_Opciones(ruta, error, monitor, 0, nullptr);
}

int TVolGPS::Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int cabecera,
                          const char* /*opciones*/) {
  // Set before reading, so the track names this file even when the read fails.
  Ruta = ruta;
  Estadisticas_Pendientes = 1;
  const TFormatoFichero* formato = Formato_Fichero(ruta);
  // An extension missing from the table is treated like a plug-in format; whether a plug-in really
  // takes the file is asked next.
  const TLectorTrack lector = formato ? formato->lector : TLectorTrack::PlugIn;
  const bool plugin = lector == TLectorTrack::PlugIn && Lista_PlugIns.Existe_PlugIn_Track(ruta);
  // The test for an empty file is made only when something can read the format, so an unknown
  // extension gets its own message below.
  if ((lector != TLectorTrack::PlugIn || plugin) && Fichero_Sin_Datos(ruta, error)) return 0;
  int r = 0;
  switch (lector) {
    case TLectorTrack::Texto:
      r = Lee_TRK(ruta, error, monitor, cabecera != 0);
      if (r) Borra_Modificado();
      break;
    case TLectorTrack::PLT: r = Lee_PLT(ruta, error, monitor); break;
    case TLectorTrack::IGC: r = Abre_IGC(ruta, error, monitor, cabecera); break;
    case TLectorTrack::GPX_KML: r = Lee_GPX_KML(ruta, error, monitor); break;
    case TLectorTrack::PlugIn:
      if (!plugin) {
        error = "Unknown file format opening track: ";
        error += ruta;
        return 0;
      }
      r = Lee_PlugIn(ruta, error, monitor);
      break;
  }
  // The IGC reader has recalculated already.
  if (r && Estadisticas_Pendientes) Recalculate();
  return r;
}

int TVolGPS::Lee_PlugIn(const DString& ruta, DString& error, TMonitorProc* /*monitor*/) {
  // Declared before lectura, which refers to it, so that it is destroyed after it.
  TReceptorTrack receptor(*this);
  TLecturaPuntosPlugIn lectura(receptor);
  DString texto;
  // Points can arrive in two ways: one by one through the receiver during this call, or as a whole
  // IGC text in texto, which is parsed afterwards.
  if (!Lista_PlugIns.Read_Track(ruta, texto, error, &lectura)) return 0;
  if (!texto.Es_Vacia()) {
    if (!Lee_IGC_Texto(texto, error)) return 0;
    // The source text is kept only once it has parsed; Tiene_Datos_Firma relies on it together
    // with Firma_Vista.
    Texto_IGC_Fuente = texto;
  }
  Flags |= FLAG_ELEM_NUEVO;
  return 1;
}

int TVolGPS::Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor) {
  // In append mode the points go to the track's own file, whatever the name.
  if (Puntos_Escritos > 0) return GravateAppendReduciendo(error, 100000, monitor);
  const TFormatoFichero* formato = Formato_Fichero(ruta);
  // A name without a table entry is handled like an entry without a writer: both reach the message
  // after the switch.
  switch (formato ? formato->escritor : TEscritorTrack::Ninguno) {
    // This writer and the text one are not given a name, so Ruta must be changed first, and it
    // keeps the new name even if saving fails.
    case TEscritorTrack::IGC: Ruta = ruta; return Guarda_Fichero_IGC(error, 1);
    case TEscritorTrack::Texto: Ruta = ruta; return Guarda_TRK(error, monitor);
    case TEscritorTrack::Solo_Lectura: Ruta = ruta; return 0;
    // The name is passed along, so an export leaves Ruta as it was.
    case TEscritorTrack::GPX_KML: return Guarda_GPX_KML(ruta, error);
    case TEscritorTrack::Falla: return 0;
    case TEscritorTrack::Ninguno: break;
  }
  error = "Unknown file format saving tracks: ";
  error += ruta;
  return 0;
}
