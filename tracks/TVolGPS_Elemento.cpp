// The track as an element of the document model: names, file kinds, the
// security state, header data from the settings and from instruments, the
// profile graphs' and the track list's views.
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

// The list is tried in order and the search ends at the first extension that fits; an empty list
// gives false.
bool Extension_Una_De(const DString& ruta, std::initializer_list<const char*> lista) {
  for (const char* e : lista)
    if (Extension_Es(ruta, e)) return true;
  return false;
}

// A field of the track in base units; 0 when the track does not answer it.
double Campo_Base(TVolGPS& t, int32_t campo) {
  TValCampo v;
  v.id = campo;
  return t.Retorna_Val_Campo_Global(campo, v, 1, 0) ? v.valor : 0;
}

}  // namespace

void TVolGPS::Inicia_Cabecera() {
  Color = TColorIG::Siguiente_De_Paleta_No_Blanco();
  // Config_Global may be null; then only the colour is set, and Masa and Flags keep their values.
  if (Config_Global) {
    Masa = Config_Global->Default_Masa_Objeto.Valor();
    // The bit is only added, so the other flags survive, and a setting that is off does not clear
    // a bit set before.
    if (Config_Global->AutoOpen_Simple_File_Mode.Valor()) Flags |= FLAG_ELEM_GUARDA_SIN_PREGUNTAR;
  }
}

void TVolGPS::Nombre_Fichero(DString& texto) { texto = Piloto.Es_Vacia() ? Nombre_Alternativo : Piloto; }

DString TVolGPS::Fichero() {
  DString r = Ruta;
  // PLT and CMP names are answered with a TRK extension; all other names come back as they are.
  if (Extension_Una_De(r, {"PLT", "CMP"})) Cambia_Extension(r, "TRK");
  return r;
}

int TVolGPS::Icono(int& icono, DString& nombre) {
  icono = 3;
  nombre = "";
  return 0;
}

int TVolGPS::Formato_Guardable() {
  // Ruta alone decides: 0 for these extensions and for a file that a track plug-in claims, 1 for
  // the rest, unknown extensions included.
  if (Extension_Una_De(Ruta, {"DGN", "DXF", "SHP"})) return 0;
  if (Lista_PlugIns.Existe_PlugIn_Track(Ruta)) return 0;
  return 1;
}

int TVolGPS::Formato_Solo_Exportar(const char* extension) {
  if (!extension) return 0;
  DString ruta("x.");
  ruta += extension;
  return Extension_Una_De(ruta, {"DGN", "DXF", "SHP", "DWG", "CSV"}) ? 1 : 0;
}

// ---------------------------------------------------------------- security state

bool TVolGPS::Tiene_Datos_Firma() const {
  // A non-empty Texto_Firma is enough by itself; the kept source text counts only together with
  // Firma_Vista.
  return !Texto_Firma.Es_Vacia() || (!Texto_IGC_Fuente.Es_Vacia() && Firma_Vista);
}

void TVolGPS::Marca_Firma_Pendiente() {
  // A signature that was seen and is not the track's own stays untouched, and so does everything
  // when Firma_Bloqueada is set.
  if (Firma_Bloqueada || (Firma_Vista && !Firma_Propia)) return;
  // With the source text gone, Tiene_Datos_Firma rests on Texto_Firma alone, which the last line
  // fills, so Estado_Firma then answers 1.
  Texto_IGC_Fuente.Vacia();
  Registro_A.Vacia();
  Firma_Vista = 1;
  Firma_Propia = 1;
  Texto_Firma = "G___";
}

int TVolGPS::Estado_Firma() {
  // The answers are 0 for no signature data, 1 for the track's own and 2 for one that came from
  // elsewhere.
  if (!Tiene_Datos_Firma()) return 0;
  return Firma_Propia ? 1 : 2;
}

int TVolGPS::Pon_Estado_Firma(int estado) {
  if (estado == 1) {
    if (Firma_Propia)
      Marca_Firma_Pendiente();
    else
      Borra_Firma();
  } else if (estado == 2) {
    Borra_Firma();
  }
  // The result is 1 for every state, also for those that change nothing, so it does not tell
  // whether the signature changed.
  return 1;
}

// ---------------------------------------------------------------- element operations

int TVolGPS::Acepta_Tipo(TElementoGPS* elemento, int flag) {
  if (!flag || !elemento) return 0;
  switch (elemento->Tipo) {
    case 0: case 2: case 3: case 17: case 36: return 1;
    default: return 0;
  }
}

int TVolGPS::Pon_Posicion(int64_t indice, const TPuntoCoord& posicion) {
  // The range is checked before the index is narrowed to 32 bits; otherwise 4294967296 would
  // become 0 and move the first point.
  if (indice < 0 || indice > INT32_MAX || !Puntos.Existe(static_cast<int32_t>(indice))) return 0;
  TPuntVol& p = Puntos[static_cast<int32_t>(indice)];
  p.Posicion.x = posicion.x;
  p.Posicion.y = posicion.y;
  p.Posicion.altitud = posicion.altitud;
  // Plano is derived from Posicion and must follow it, because Superficie reads Plano whenever the
  // track has a projection. If the conversion fails, the old value stays.
  if (!Proyeccion.Esta_Vacia()) {
    vector3D plano(0, 0, 0);
    if (Proyeccion.Coord_a_Plano(p.Posicion, plano, -1)) p.Plano = plano;
  }
  // The rectangle is rebuilt from all points, since a point moved inwards can shrink it, which
  // adding the new position could not do.
  Calcula_Area();
  Marca_Modificado();
  return 1;
}

TPuntoCoord* TVolGPS::Posicion(int64_t indice) {
  // The pointer leads to the position inside Puntos, so a write through it skips the updates of
  // Plano and Area that Pon_Posicion makes.
  if (indice < 0 || indice > INT32_MAX || !Puntos.Existe(static_cast<int32_t>(indice))) return nullptr;
  return &Puntos[static_cast<int32_t>(indice)].Posicion;
}

const char* TVolGPS::Nombre_Punto(int32_t, int32_t i) {
  if (!Puntos.Existe(i)) return nullptr;
  // Null means no such point, no segment data or an empty name. Recalculate can delete the segment
  // data, so the text is for immediate use.
  const TDatosTramoTrack* d = Puntos[i].Datos_Tramo;
  return d && !d->Nombre.Es_Vacia() ? d->Nombre.Cadena() : nullptr;
}

// ---------------------------------------------------------------- the track list's sums

double TVolGPS::Acumulado_Altura(bool subiendo) { return Campo_Base(*this, subiendo ? 124 : 186); }

double TVolGPS::Distancia_Total_3D() { return Campo_Base(*this, 153); }

bool TVolGPS::Hora_Inicio(TTemps& hora) {
  // An empty track gives false and leaves hora untouched; otherwise the overload without arguments
  // supplies the time.
  if (Puntos.Numero() == 0) return false;
  hora = Hora_Inicio();
  return true;
}

// ---------------------------------------------------------------- header data

void TVolGPS::Pon_Datos_Piloto_Defecto() {
  if (!Config_Global) return;
  TConfig& c = *Config_Global;
  Despegue = c.Default_Defecto_Nombre_Despegue.Valor();
  Piloto = c.Default_Defecto_Nombre_Piloto.Valor();
  // The settings read here hold no second pilot, so an earlier one is cleared and does not stay
  // beside the new first pilot.
  Piloto_2 = "";
  Tipo_Planeador = c.Default_Defecto_Glider_Type.Valor();
  Id_Planeador = c.Default_Default_glider_id.Valor();
  Clase_Competicion = c.Default_Default_competition_class.Valor();
  Id_Competicion = c.Default_Default_competition_id.Valor();
}

void TVolGPS::Pon_Datos_Instrumento(const DString& nombre, const DString& version, const DString& extra,
                                    const DString& piloto, const DString& texto_logger) {
  // Two spaces separate name and version: "ABC" and "1.2" give "ABC  1.2".
  Id_Logger = nombre;
  Id_Logger += "  ";
  Id_Logger += version;
  Extra_Registro_A = extra;
  Texto_Logger = texto_logger;
  // An instrument without a pilot name leaves the one already set, such as the default.
  if (!piloto.Es_Vacia()) Piloto = piloto;
}

bool TVolGPS::Lee_Dato_GPX(const char* nombre, const DString& valor) {
  if (!nombre) return false;
  if (std::strcmp(nombre, "name") == 0) {
    // The name fills Ruta only while that is empty, but the element counts as taken either way, so
    // true does not mean that a member changed.
    if (Ruta.Es_Vacia()) Ruta = valor;
    return true;
  }
  if (std::strcmp(nombre, "desc") == 0) {
    Descripcion = valor;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- times and extent

TDifTemps TVolGPS::Duracion() { return Hora_Final() - Hora_Inicio(); }

TTempsLocal TVolGPS::Hora_Inicio_Local() { return TTempsLocal(Hora_Inicio(), Diferencia_Horaria()); }

TTempsLocal TVolGPS::Hora_Final_Local() { return TTempsLocal(Hora_Final(), Diferencia_Horaria()); }

void TVolGPS::Pon_Diferencia_Horaria(const TDifTemps& diferencia) {
  Diferencia = diferencia;
  Diferencia_Propia = 1;
  Marca_Modificado();
}

void TVolGPS::Calcula_Area() {
  // Recalculate decides Con_Area. While it is 0, Area is not maintained, so test Con_Area before
  // using Area.
  if (!Con_Area) return;
  Area.Vacia();
  for (int32_t i = 0; i < Puntos.Numero(); ++i) Area.Anyade_Punto(Puntos[i].Posicion);
}

bool TVolGPS::Anyade_Rango_a_Rectangulo(TRectCoord& rect, int primero, int ultimo) {
  if (!Con_Area) return false;
  const int32_t n = Puntos.Numero();
  // The range includes both ends, and out-of-range ends are pulled in: with 10 points, -1 and -1
  // mean 0 to 9.
  if (primero < 0) primero = 0;
  if (ultimo < 0 || ultimo >= n) ultimo = n - 1;
  bool alguno_valido = false;
  // One point with bit 0 of Validez is enough to restrict the rectangle to such points; if the
  // range has none, all its points count, so it still yields an extent.
  for (int32_t i = primero; i <= ultimo && !alguno_valido; ++i) alguno_valido = (Puntos[i].Validez & 1) != 0;
  for (int32_t i = primero; i <= ultimo; ++i)
    if (!alguno_valido || (Puntos[i].Validez & 1)) rect.Anyade_Punto(Puntos[i].Posicion);
  return true;
}

void TVolGPS::Pon_Marcas_Dibujo() {
  std::lock_guard<std::recursive_mutex> cerrojo(Indice_Dibujo.Cerrojo);
  Indice_Dibujo.Pon_Marcas(Puntos);
}

void TVolGPS::Quita_Marcas_Dibujo() {
  std::lock_guard<std::recursive_mutex> cerrojo(Indice_Dibujo.Cerrojo);
  Indice_Dibujo.Pon_Marcas(Puntos);
  // This loop must come last, so that -10000 stands in each point whatever Pon_Marcas wrote.
  for (int32_t i = 0; i < Puntos.Numero(); ++i) Puntos[i].Marca_X = -10000;
}
