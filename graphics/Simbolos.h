// Symbols: small pictures drawn on the map (waypoint symbols, the marker of
// the own position) with the colour that stands for transparency, an
// optional copy turned to the current heading and, for 24-bit pictures, a
// transparency mask so that they can be blended. Also the icon-file class.
#pragma once
#include <memory>

#include "base/core/DString.h"
#include "graphics/TDibIG.h"
#include "graphics/values/TColorIG.h"

class TFicheroJVQ;

class TSimboloIG {
 public:
  TSimboloIG();
  ~TSimboloIG();
  TSimboloIG(const TSimboloIG&) = delete;
  TSimboloIG& operator=(const TSimboloIG&) = delete;

  // Deletes the turned copy and releases image and mask.
  void Libera();
  // Reads a picture by the name's extension: "bmp" or "MBM" (any case) as
  // BMP, "ico" as an icon; 1 on success, else 0 with the reader's text.
  int Lee(const DString& nombre, DString& error);
  // A BMP with file header from the file's current position.
  int Lee_Fichero(TFicheroJVQ& fichero);
  int Lee_Icono(const DString& nombre, DString& error);
  // The transparent colour from the last pixel of the last stored row (not
  // for 32-bit images), then Prepara_Transparencia.
  void Calcula_Transparente();
  // A 24-bit image becomes top-down RGB565 with a mask in which the pixels
  // of the transparent colour are fully transparent; 0 for other depths.
  int Prepara_Transparencia();
  // Makes (or keeps, or removes) the copy turned by the angle in radians.
  int Rota(double angulo);

  // The current picture: the turned copy when there is one.
  int32_t Retorna_Ancho() const;
  int32_t Retorna_Alto() const;
  int32_t Retorna_Alto_Con_Signo() const;
  TDibIG& Retorna_Dib() { return Actual().imagen_; }
  TDibIG& Retorna_Mascara() { return Actual().mascara_; }

  TColorIG Retorna_Transparente() const { return transparente_; }
  void Pon_Transparente(TColorIG c) { transparente_ = c; }
  double Retorna_Angulo() const { return angulo_; }
  const DString& Retorna_Nombre() const { return nombre_; }
  bool Tiene_Rotado() const { return rotado_ != nullptr; }

 private:
  const TSimboloIG& Actual() const { return rotado_ ? *rotado_ : *this; }
  TSimboloIG& Actual() { return rotado_ ? *rotado_ : *this; }

  double angulo_ = 0;
  TColorIG transparente_;
  DString nombre_;
  TDibIG imagen_;
  TDibIG mascara_;
  std::unique_ptr<TSimboloIG> rotado_;
};

// An icon file. It loads no pictures: reading only checks that the file
// exists, so its picture pairs stay empty.
class TIconIG {
 public:
  TIconIG();
  explicit TIconIG(const DString& nombre);
  virtual ~TIconIG();
  TIconIG(const TIconIG&) = delete;
  TIconIG& operator=(const TIconIG&) = delete;

  virtual int32_t Num_Imagenes() const { return num_imagenes_; }
  // Whether the file exists; the icon is released first.
  bool Lee(const DString& nombre);
  void Libera();
  // Copies of the second picture pair when it exists, else of the first.
  int Copia_A(TDibIG& imagen, TDibIG& mascara) const;
  bool Tiene_Imagen() const { return imagen1_ || imagen2_; }

 private:
  int32_t num_imagenes_ = 0;
  int32_t ancho_ = 0, alto_ = 0;
  std::unique_ptr<TDibIG> imagen1_, mascara1_, imagen2_, mascara2_;
};
