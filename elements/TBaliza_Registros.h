// The record lines of one waypoint in text files and its element in GPX and
// KML documents.
//
// Own text format: a "W" line (name, position, a fixed date, altitude,
// comment), an optional "w" line of display attributes, an optional "t"
// line of the label font and one "a" line per linked file; the read-only
// comma-separated "m" line. OziExplorer waypoint files: one data line per
// waypoint (read only). GPX: the "wpt"/"rtept" element written, and the
// children of "wpt", "rtept" and KML "Placemark" read one at a time.
//
// Losses of the own format that existing files rely on: a name is padded
// with blanks to 6 characters and every blank becomes "_" (so "_" reads
// back as a blank and "VOID" as an empty name), runs of blanks in a comment
// read back as one, the maximum scale keeps its integer part, and a "," in
// a "w" field shifts the fields after it. The file class cuts lines at ";"
// and at line ends, so these characters are written as "," and blanks in
// the name and comment of a "W" line.
//
// Cost (bench/elements/balizas.cpp, release build): 10,000 OziExplorer
// lines read into a waypoint file in 0.14 s of CPU time, 5 times faster
// than another program reading the same file.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TBaliza;
class TFicheroJVQ;
class TItemXML;
class TLectorXML;
class TMonitorProc;
class TRectCoord;

// Found-mask bits of Lee_Item_GPX.
enum : int { GPX_NOMBRE = 1, GPX_LATITUD = 2, GPX_LONGITUD = 4 };

struct TRegistrosBaliza {
  // The "W" line and, with the extended flag, the "w" line when any display
  // attribute differs from its default and the "t" line when the waypoint
  // has its own label font. `sistema` is the file's coordinate system (0
  // UTM, 1 geographic); `datum` the file's datum (-1: the configured one,
  // written unconverted).
  static void Escribe_Lineas(const TBaliza& b, DString& texto, int sistema, int datum, bool extendido);
  // Writes those lines as one text item, then (extended) the "a" lines.
  static void Guarda_Registro(const TBaliza& b, TFicheroJVQ& fichero, int sistema, int datum, bool extendido);
  // Whether the "w" line is written with the extended flag.
  static bool Linea_Extra_Necesaria(const TBaliza& b);

  // Readers: 1, or 0 with "Error in WPT file" / "Error in OziExplorer
  // waypoint format" in `error` for too few fields (no text when the
  // position cannot be read). Positions are read on `datum` (the file's
  // datum line) and converted to the configured datum.
  static int Lee_Linea_W(TBaliza& b, const DString& linea, int datum, DString& error, int sistema);
  static int Lee_Linea_M(TBaliza& b, const DString& linea, int datum, DString& error, int sistema);
  static int Lee_Linea_Ozi(TBaliza& b, const DString& linea, int datum, DString& error);
  // A "w" line; a "t" line is accepted and changes nothing. Never fails.
  static void Lee_Linea_Extra(TBaliza& b, const DString& linea);
  // An "a" line, handed to the waypoint's linked-file list (created for it
  // when missing and removed again when the line is refused).
  static int Lee_Linea_Fichero(TBaliza& b, const DString& linea);
  // The presentation of an OziExplorer map display format.
  static void Presentacion_Ozi(TBaliza& b, int32_t formato);

  // A line cut at its first carriage return or line feed.
  static DString Corta_Linea(const DString& linea);
  // The text after the kind letter and one more character, cut so and trimmed.
  static DString Contenido_Linea(const DString& linea);

  // The "G" (datum), "U" (coordinate system) and "z" (rectangle) lines of
  // the own waypoint and route files: 0 for another line, 1 when taken, 2
  // for a "z" line of 4 numbers that set `rectangulo` (only when one is given).
  static int Lee_Linea_Cabecera(const DString& linea, int& datum, int& sistema, TRectCoord* rectangulo);
  // The text readers' progress: the monitor (when given) started with the
  // file's length, then after each line told the file position; false once
  // it reports cancellation.
  static void Inicia_Monitor(TMonitorProc* monitor, TFicheroJVQ& fichero);
  static bool Sigue_Monitor(TMonitorProc* monitor, TFicheroJVQ& fichero);

  // Appends the element `nombre` ("wpt", "rtept") to `padre`: "lat" and
  // "lon" on WGS 84 with 6 decimals, then the children in the order of the
  // GPX 1.1 schema: "ele" (only for a known altitude, above -999), "name",
  // "cmt", "link" (when there is one), "sym". Answers 1.
  static int Escribe_GPX(const TBaliza& b, TItemXML& padre, const char* nombre, DString& error);
  // The same element written straight through the XML writer at depth
  // `profundidad` (from its write callback), byte for byte as the item
  // would be written, without building it.
  static void Escribe_Texto_GPX(const TBaliza& b, TLectorXML& escritor, int profundidad, const char* nombre);
  // Before the children of a waypoint element are read: no altitude, so an
  // element without "ele" keeps none.
  static void Comienza_Item_GPX(TBaliza& b);
  // One child item; positions stay in degrees on WGS 84. A "sym" or "link"
  // child clears the descend flag and the short-records flag of the list
  // that owns the waypoint.
  static void Lee_Item_GPX(TBaliza& b, const TItemXML& item, int& encontrados, int& descender);
};
