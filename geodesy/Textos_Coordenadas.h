// Coordinate texts: the display text of a position in the configured
// coordinate system, geographic texts in five notations, UTM zone and
// easting/northing texts, the compact IGC position, the position form of
// the program's own text files, and the parsers of typed coordinates.
//
// Geographic notations (Coordenadas/Modo_Grados_Min_Seg; -1 as an argument
// means the configured one):
//   0 decimal degrees, 7 decimals          41.5000000\xBAN
//   1 degrees and decimal minutes          41\xBA30.000'N
//   2 degrees, minutes, seconds            41\xBA30'00.0"N
//   3 grads, longitudes from Paris         46.1111111gr N
//   4 signed decimal degrees, no letter    -41.5000000
// "\xBA" is the degree sign of these texts (one byte).
//
// Grads are a signed measure from the Paris meridian: a longitude west of
// Paris has negative grads, shown as their magnitude with 'W' (east: 'E').
// The parts of notations 3 (longitudes) and 4 carry their own sign, so
// Lee_Parte reads their number as signed and does not apply its sign
// argument to them.
//
// The operations that belong to a point take it as their first argument.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TCamposTexto;
class TPuntoCoord;
class TPuntoGrados;
class TPuntoUTM;
struct TZonaUTM;

// The degree sign of coordinate texts shown to the user (UTF-8, as every
// text of the program), and the one byte of the Western code page that the
// file form writes (the track and waypoint text files keep it).
constexpr const char* kSignoGrado = "\xC2\xBA";
constexpr char kSignoGradoFichero = '\xBA';
// The Paris meridian (degrees east of Greenwich) and the grad factors.
constexpr double kMeridianoParis = 2.337229166666667;
constexpr double kGradosAGrads = 1.1111111111111112;
constexpr double kGradsAGrados = 0.9;

// ---- settings (section Coordenadas): read from the configuration object
// when one exists, else from values of this module that tests may set.
int32_t Modo_Grados_Configurado();
void Pon_Modo_Grados_Configurado(int32_t modo);
int32_t Precision_Display_Configurada();
void Pon_Precision_Display_Configurada(int32_t precision);

// ---- geographic point helpers
char Letra_Latitud(const TPuntoGrados& p);   // 'N' for latitude >= 0, else 'S'
char Letra_Longitud(const TPuntoGrados& p);  // 'E' for longitude >= 0, else 'W'
int Grados_Latitud(const TPuntoGrados& p);   // |integer part|, truncated
int Grados_Longitud(const TPuntoGrados& p);
double Minutos_Latitud(const TPuntoGrados& p);  // |v| x 60 - |integer part| x 60
double Minutos_Longitud(const TPuntoGrados& p);

// ---- geographic texts
// Fixed-point text of a value: "%02d" of the integer part, "." and the
// fraction rounded to `decimales` digits; a fraction that rounds up to 1
// increases the integer part, and an integer part that then reaches
// `envoltura` becomes 0 with the carry set.
void Redondea_Texto(DString& texto, double valor, int decimales, int envoltura, bool& acarreo);
// The parts of a coordinate in a notation: degrees, minutes and seconds
// texts of the absolute value (grads of a longitude and notation 4 keep
// their sign); texts a notation does not use are empty.
void Partes_Coordenada(bool latitud, double valor, DString& grados, DString& minutos, DString& segundos,
                       int modo = -1);
// One coordinate of absolute value `valor` with its hemisphere letter.
void Texto_Coordenada(bool latitud, DString& texto, double valor, char letra, int modo = -1);
void Texto_Latitud(const TPuntoCoord& p, DString& texto, int modo = -1);
void Texto_Longitud(const TPuntoCoord& p, DString& texto, int modo = -1);
// Latitude text, a tab (flag set) or a blank, longitude text.
void Texto_Lat_Lon(const TPuntoCoord& p, DString& texto, bool tabulador, int modo = -1);
// The parts of the latitude / longitude in the configured notation.
void Partes_Latitud(const TPuntoCoord& p, DString& grados, DString& minutos, DString& segundos);
void Partes_Longitud(const TPuntoCoord& p, DString& grados, DString& minutos, DString& segundos);
// The 17-character IGC position DDMMmmmNDDDMMmmmE (minutes truncated to
// thousandths).
void Texto_IGC(const TPuntoGrados& p, DString& texto);
void Texto_IGC(const TPuntoCoord& p, DString& texto);

// ---- UTM texts
// "%02d" of the zone number and the letter; empty for zone 0 without letter.
void Zona_UTM_a_Texto(const TZonaUTM& zona, DString& texto);
// Zone number from the first two characters, letter the third one
// upper-cased ('T' for a two-character text); a null text or one shorter
// than two characters leaves the zone as it is.
void Lee_Zona_UTM(TZonaUTM& zona, const char* texto);
// Easting / northing: two decimals with Precision_Display 2, else whole metres.
void Texto_X_Coord(const TPuntoUTM& p, DString& texto);
void Texto_Y_Coord(const TPuntoUTM& p, DString& texto);
// Zone text (or "00T"), separator, easting, separator, northing.
void Texto_UTM(const TPuntoUTM& p, DString& texto, char separador);
// UTM entry: easting, northing and zone from texts with range checks; the
// message of the first failed check goes to `error`.
bool Lee_Campos(TPuntoUTM& p, const DString& texto_x, const DString& texto_y, const DString& texto_zona,
                DString& error);
// Easting and northing from texts, the zone number, and the letter 'T' for
// a hemisphere character 'N' or 'n', else 'G'.
bool Asigna_Hemisferio(TPuntoUTM& p, const DString& texto_x, const DString& texto_y, int zona, char hemisferio);

// ---- position texts
// Display text in a coordinate system (0 UTM, 1 geographic, other values a
// projection type id); empty without position, "---" when the position
// cannot be shown in that system.
void Texto(const TPuntoCoord& p, int tipo, DString& texto, bool tabulador);
// Texto in the system Coordenadas/Sistema.
void Texto_Configurado(const TPuntoCoord& p, DString& texto, bool tabulador);
// The two columns of a position in lists (empty without position).
void Texto_Columna_X(const TPuntoCoord& p, DString& texto);
void Texto_Columna_Y(const TPuntoCoord& p, DString& texto);
// Appends the position form of the program's own files, three items joined
// by the first character of `separador`: geographic (tipo 1)
// "A", latitude and longitude with 8 decimals, degree sign and letter; UTM
// (tipo 0) zone, easting and northing with 1 decimal, the northing of a
// southern band with 10 000 000 added.
void Escribe_Texto(const TPuntoCoord& p, DString& texto, const char* separador, int tipo);
// Reads that form from three fields starting at `primero`; false when they
// are missing or do not form a position.
bool Lee_Campos(TPuntoCoord& p, const VectorI<DString>& campos, int primero, int tipo);
bool Lee_Texto_Campos(TPuntoCoord& p, const TCamposTexto& campos, int primero, int tipo);
// Splits a text at any of the separators into at most 3 fields and reads them.
bool Lee_Texto(TPuntoCoord& p, const DString& texto, const char* separadores, int tipo);
// Sets the point from a kind (0 UTM, 1 geographic), a zone text and two numbers.
bool Asigna(TPuntoCoord& p, int tipo, const DString& texto_zona, double x, double y);
// The number of a text (decimal point only), negated when an 'S' or a 'W'
// follows its first character.
double Valor_Con_Signo(const DString& texto);

// ---- parsers
// One typed geographic coordinate with its quadrant letter: "41 23' 30 N",
// "2.5W", "41.5\xBAN".
bool Lee_Coordenada_Texto(const DString& texto, bool& latitud, double& valor, DString& error);
// One coordinate from separate parts in the configured notation; `signo`
// negative for south or west.
bool Lee_Parte(bool latitud, double& valor, const DString& grados, const DString& minutos,
               const DString& segundos, int signo, DString& error, bool coma);
// True for 0 to 60 inclusive; otherwise text 115 of "ZarazERI" in `error`.
bool Comprueba_Minutos(double valor, DString& error);
// The IGC position text; false for a text shorter than its 17 characters.
bool Lee_IGC(TPuntoGrados& p, const DString& texto);
bool Lee_IGC(TPuntoCoord& p, const DString& texto);
// Two typed coordinates, each going to latitude or longitude by its letter.
bool Lee_Lat_Lon_Textos(TPuntoCoord& p, const DString& texto1, const DString& texto2, DString& error);
// "D.M.S[NS],D.M.S[EW]" in either order.
bool Lee_GMS_Puntos(TPuntoCoord& p, const DString& texto);
// Lee_Parte for the longitude, then for the latitude.
bool Lee_Coordenadas_Partes(TPuntoCoord& p, const DString& grados_lon, const DString& minutos_lon,
                            const DString& segundos_lon, const DString& grados_lat, const DString& minutos_lat,
                            const DString& segundos_lat, int signo_lon, int signo_lat, DString& error);
