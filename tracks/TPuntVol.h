// One recorded point of a track: position, universal time, the two measured
// altitudes, the instrument values of a fix, its fix status and two optional
// attachments (linked files, and the data of the segment that starts here).
// Instrument values are held in the base unit of their field's unit kind
// (metres, metres per second, radians' source in whole degrees for the wind
// direction). Sentinels: altitudes below -999 carry no value, vertical speed
// -1000, temperature, heading and satellites -1.
#pragma once
#include <cstdint>

#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"
#include "geodesy/TPuntoCoord.h"
#include "graphics/values/vector2D.h"
#include "elements/Intercambio_GPX_KML.h"  // Lee_Hora_GPX, Texto_Hora_GPX

class DString;
class TItemXML;
class TLectorXML;
class TListaFitxCont;
class TDatosTramoTrack;
class TValCampo;
class TCampoPuntVol;
class TVolGPS;
struct TPuntoPlugIn;

// Its members are defined by theme in:
//   TPuntVol.cpp     values, text lines, GPX, plug-in records
//   TVolGPS_IGC.cpp  IGC and TRX lines
//   TVolGPS_PLT.cpp  PLT lines
class TPuntVol {
 public:
  TPuntVol() { Inicializa_Valores(); }
  TPuntVol(const TPuntVol& otro) { Inicializa_Valores(); Copia(otro); }
  TPuntVol& operator=(const TPuntVol& otro) {
    if (this != &otro) Copia(otro);
    return *this;
  }
  virtual ~TPuntVol();

  // Every value field back to the construction values; the attachment
  // pointers are cleared without deleting.
  void Inicializa_Valores();
  // Copies every field; deep-copies the linked files and the segment values
  // (not the segment's extent or files); deletes what the source lacks.
  void Copia(const TPuntVol& otro);

  // The altitude to use: the working altitude when neither measured one is
  // known, the one known measured altitude, or by Tracks/Altitude_Mode_Baro_GPS
  // (nonzero GPS, 0 pressure).
  float Altitud() const;
  void Pon_Altitud(float altitud);
  char Letra_Validez(double altitud) const;
  void Pon_Letra_Validez(char letra);

  // Fields 4, 6, 11, 13, 24, 43 and 44; 1 for every id (others untouched).
  bool Retorna_Val_Campo(int32_t campo, TValCampo& valor);
  bool Tiene_Adjuntos() const { return Ficheros != nullptr || Datos_Tramo != nullptr; }
  void Cambia_Datum(int desde, int hacia);
  bool Es_Valida() const { return Posicion.Es_Valida(); }

  // The "T" line of the program's own track files (with its "t", "A" and
  // "a" lines behind it); the caller ends the whole with its line break.
  void Escribe_Linea(DString& texto, int sistema) const;
  bool Lee_Linea(const DString& linea, int sistema);
  // The "t" line: colour|name|width|style|width in metres.
  void Lee_Linea_Tramo(const DString& linea);
  // The segment data, created with the default values when missing.
  TDatosTramoTrack& Crea_Datos_Tramo();

  // One point line of an OziExplorer track file (fields: latitude,
  // longitude, break code, altitude in feet when `pies`); the position is
  // converted from datum `datum` to the configured one. `version` 10 reads
  // only the position.
  bool Lee_PLT(const DString& linea, bool pies, int datum, int version);

  // One attribute or child of a GPX trkpt; bit 0 of `encontrados` for "lat",
  // bit 1 for "lon".
  void Lee_Atributo_GPX(const char* nombre, const DString& valor, int& encontrados);
  // Appends a trkpt item under `padre`.
  void Escribe_GPX(TItemXML& padre) const;
  // The text that the XML writer gives that item at depth `profundidad`,
  // written through it directly; `texto` is scratch room.
  void Escribe_Texto_GPX(TLectorXML& escritor, int profundidad, DString& texto) const;

  bool Desde_Registro_PlugIn(const TPuntoPlugIn& registro);
  void A_Registro_PlugIn(TPuntoPlugIn& registro) const;

  // ---- IGC records (TVolGPS_IGC.cpp)
  // The B record with its per-point L records, with an "HFDTE" line first
  // where a reader would not date the point right from `fecha` (the point
  // before, or midnight of the last "HFDTE" line; it takes the point's
  // time) or from `llana` (the time that a reader rolling to the next day
  // at every step back gave the point before; updated).
  bool Guarda_IGC(DString& linea, const Vector<TCampoPuntVol>& columnas, TTemps& fecha, DString& error,
                  TTemps* llana = nullptr);
  // A B record; `fecha` is the date of the fixes, updated.
  bool Lee_IGC(const DString& linea, TTemps& fecha, const Vector<TCampoPuntVol>& columnas);
  void Lee_Linea_TRX(const DString& linea);
  void Lee_Adjunto_IGC(const DString& linea, TVolGPS* track, bool tramo);
  void Pon_Val_Campo(int32_t campo, const TValCampo& valor);

  TPuntoCoord Posicion;
  TTempsUTC Hora;
  uint8_t Unido;
  float Altitud_GPS;
  float Altitud_Presion;
  TListaFitxCont* Ficheros;
  uint32_t Validez;
  char Letra;
  float Velocidad;
  float Velocidad_Aire;
  float Velocidad_Viento;
  int32_t Direccion_Viento;
  float Velocidad_Vertical;
  float Temperatura;
  int8_t Satelites;
  float Rumbo;
  int32_t Marca_X;
  int32_t Marca_Y;
  vector3D Plano;
  TDatosTramoTrack* Datos_Tramo;
  float Distancia_Inicio;
  float Distancia_Ruta;
};

