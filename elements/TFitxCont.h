// Files linked to a waypoint, a waypoint file, a track or a track point:
// photos, sounds, videos, programs, 3D models, documents and icons.
//
// Each linked file is a TFitxCont element (type 255) whose path is the
// file's path, absolute once resolved; all files of one owner are held in
// its TListaFitxCont. The text form of one file, written inside the owner's
// formats (native waypoint and track-point lines, IGC L records), is the
// path followed by ",0" (no kind, no description) or ",1,<kind>,<value>,
// <description>".
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"

class TCamposTexto;
class TFicheroJVQ;
class TListaFitxCont;

// Kinds of linked files.
enum : int32_t {
  FITX_SIN_TIPO = 0,
  FITX_SONIDO = 1,
  FITX_IMAGEN = 2,
  FITX_ICONO_PUNTO = 3,  // the picture drawn at a track point
  FITX_PROGRAMA = 4,
  FITX_MODELO_3D = 5,
  FITX_DOCUMENTO = 6,
  FITX_VIDEO = 7,
  FITX_IMAGEN_ICONO = 8,  // a bmp picture used as an icon
};

class TFitxCont : public TElementoGPS {
 public:
  // Type 255, kind 0, value 0, index -1, no description.
  TFitxCont(TListaFitxCont* lista, TElementoGPS* padre);

  // The description, or else the name part of the path.
  void Nombre_Fichero(DString& texto) override;
  // 2701 the path, 2702 the description, 2801 "!!!!!!"; others 0.
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Campo_Modificable(int32_t campo) override { return campo == 2702 ? 1 : 0; }
  // 2702 sets the description and marks the file modified.
  int Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) override;
  // No icon: answers 0 and writes nothing.
  int Icono(int& icono, DString& nombre) override;
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;

  // Whether the file serves a purpose the owners ask, by its extension
  // alone: 3 a sound to play (wav, ogg), 10 a picture to show (bmp, png),
  // 5 any file; 0 for any other number.
  int Es_De_Tipo(int32_t proposito) const;
  // Appends the text form.
  void Anyade_Texto(DString& texto) const;

  int32_t Indice = -1;
  int32_t Valor = 0;        // stored with the file (5: an OziExplorer proximity file)
  int32_t Tipo_Fichero = 0;  // the kind; 0 when linked without one
  int32_t Reservado = 0;
  DString Descripcion;
  TListaFitxCont* Lista;    // the list that holds the file (not owned)
};

class TListaFitxCont : public VectorP<TFitxCont> {
 public:
  explicit TListaFitxCont(TElementoGPS* padre);
  ~TListaFitxCont() override;

  TFitxCont* Anyade(const DString& ruta, const DString& descripcion, int32_t tipo);
  // Parses one text form, appends the file and resolves its path; 1 (0 and
  // nothing appended for an empty path).
  int Lee_Texto(const DString& texto);
  // A line "LLURMAGPSTRA", "LXLG     TRA" or "LXLG     TTA" + text form, or
  // "A " / "a " + text form, with its line end; 0 for other lines.
  int Lee_Linea(const DString& linea);
  // A line of a native waypoint file: "a" and, from its third character,
  // the text form.
  int Lee_Linea_Nativa(const DString& linea);
  // One line "a " + text form per file (the native waypoint writer).
  void Escribe_Nativo(TFicheroJVQ& fichero) const;
  // Appends "A " (capital) or "a " + text form + "\r\n" per file.
  void Texto_Lineas(DString& texto, bool mayuscula) const;
  // Appends "LXLG     TTA" (flag) or "LXLG     TRA" + text form per file,
  // "\r\n" between records and none after the last.
  void Texto_IGC(DString& texto, bool tramo) const;
  // The files of an OziExplorer waypoint line (0-based fields): 23 (path
  // resolved), 22, and 21 (value 5); whether the list then holds any.
  int Lee_Campos_Ozi(const TCamposTexto& campos);
  // Becomes a copy of the other list's files, owned by this list's owner.
  void Copia_De(const TListaFitxCont& otra);
  // The first file whose path is the given one, letter case ignored.
  TFitxCont* Busca_Fichero(const DString& ruta) const;
  // The first file of exactly that kind; else, for kinds 1, 2, 4, 5 and 7,
  // the first whose extension stands for it; for kind 8 the first bmp that
  // is not of kind 3; else null.
  TFitxCont* Busca_Tipo(int32_t tipo) const;
  // The path of the first file whose extension stands for kind 1, 2, 4, 5,
  // 6 or 7; empty otherwise.
  DString Fichero_Tipo(int32_t tipo) const;
  // The path of the first file for which Es_De_Tipo answers 1; empty when none.
  DString Fichero_De_Tipo(int32_t proposito) const;
  // The names of the files joined by ", ".
  void Nombres(DString& texto) const;
  // The first non-empty description, else the names.
  void Descripcion(DString& texto) const;
  // Drops from the front of the times every value after the given time;
  // whether any was dropped.
  int Descarta_Tiempos(double tiempo);

  VectorP<double> Tiempos;  // owned values
  TElementoGPS* Padre;

 private:
  void Resuelve(TFitxCont& fichero) const;
};

// Whether the path's extension is one of a ";"-separated list (letter case ignored).
bool Extension_En_Lista(const DString& ruta, const char* lista);
