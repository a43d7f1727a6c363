// The Lambert conformal conic projections on the ellipsoid of the configured
// datum: the general one- and two-standard-parallel forms and the fixed
// zones built on the latter (French NTF zones I to IV and II etendu, Lambert
// ALPS). The datum argument of the conversions is not used.
//
// The derived constants are computed by Inicializa for the configured datum
// of that moment; a conversion made after the configured datum changed
// computes them again for the new one (without touching the stored ones),
// so a projection shared by several users is never written by a conversion.
//
// Accuracy (test Tablas/Oraculo.ForwardMatchesAndInverseReturnsTheStartPoint, against PROJ's cs2cs): the NTF zones
// (EPSG:27571 to 27574, II etendu), Lambert ALPS and the general 1SP and 2SP forms within 1 mm forward and 3 mm
// inverse.
#pragma once
#include "geodesy/TProyeccionVirtual.h"

class TBaseLambert {
 public:
  virtual ~TBaseLambert() = default;

  // The ellipsoid and the constants that depend on it.
  struct TConstantes {
    int32_t datum = -2;  // table index they were computed for; -2 = never
    bool validas = false;
    double a = 0, e = 0;
    double F = 0, n = 0;
    double rho = 0;  // rhoF (2SP) or rho0 (1SP)
  };

  // t(phi); false when |tan(pi/4 - phi/2)| exceeds 1e10.
  static bool T(double phi, double e, double& t);
  // m(phi) = cos phi / sqrt(1 - e^2 sin^2 phi).
  static double M(double phi, double e);
  // The cone radius of a t: a F t^n (times k0 for the 1SP).
  virtual double Radio(const TConstantes& c, double t) const;

  double longitud_origen = 0;  // degrees
  double falso_este = 0;       // metres
  double falso_norte = 0;      // metres
  double longitud_origen_rad = 0;
  double F = 0;
  double n = 0;

 protected:
  // The constants for the datum a conversion should use (the configured
  // one): the stored ones when they were made for it, else new ones in
  // `local`. Null when none can be made.
  const TConstantes* Constantes_Actuales(TConstantes& local) const;
  virtual bool Calcula_Constantes(const TElipsoide& elipsoide, TConstantes& c) const = 0;
  // The forward cone projection shared by both variants.
  bool Lambert_a_Plano(const vector3D& geo, vector3D& plano) const;
  // Computes and stores the constants for the configured datum.
  bool Inicializa_Constantes();

  TConstantes constantes_;
};

class TProyeccionLambert_1SP : public TProyeccionVirtual, public TBaseLambert {
 public:
  TProyeccionLambert_1SP();

  double Radio(const TConstantes& c, double t) const override;

  void Escribe_Parametros(DString& texto) const override;
  bool Lee_Parametros(const VectorI<DString>& campos) override;
  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "Lambert 1SP"; }
  DString Retorna_Nombre() const override { return "Lambert 1SP"; }
  bool Inicializa() override;

  double latitud_origen = 18.0;  // degrees
  double k0 = 1.0;
  double m0 = 0, t0 = 0, rho0 = 0;
  double latitud_origen_rad = 0;

 protected:
  bool Calcula_Constantes(const TElipsoide& elipsoide, TConstantes& c) const override;
};

class TProyeccionLambert_2SP : public TProyeccionVirtual, public TBaseLambert {
 public:
  TProyeccionLambert_2SP();

  void Escribe_Parametros(DString& texto) const override;
  bool Lee_Parametros(const VectorI<DString>& campos) override;
  bool Lee_Parametros_MAP(const VectorI<DString>& campos) override;
  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "Lambert 2SP"; }
  DString Retorna_Nombre() const override { return "Lambert Conformal Conic"; }
  bool Inicializa() override;
  bool Indicador_Modo(int) const override { return true; }
  void Retorna_Area_Valida(TRectCoord& rectangulo) const override;
  // Reads "1st parallel|2nd parallel|longitude of origin|latitude of false
  // origin|false easting|false northing", each field cut at its first '/'.
  bool Lee_Parametros_Barras(const DString& texto);
  // Called by the inverse with the northing before it is used; unchanged here.
  virtual double Ajusta_Norte(double norte) const { return norte; }

  double latitud_falso_origen = 15.0;  // degrees
  double paralelo_1 = 10.0;            // degrees
  double paralelo_2 = 20.0;            // degrees
  double latitud_falso_origen_rad = 0, paralelo_1_rad = 0, paralelo_2_rad = 0;
  double m1 = 0, m2 = 0, t1 = 0, t2 = 0, tF = 0, rhoF = 0;

 protected:
  // The six parameters of another 2SP.
  void Copia_Parametros(const TProyeccionLambert_2SP& otro);
  // A fixed zone's values, its preferred datum "NTF France", then Inicializa.
  void Fija_Zona(double p1, double p2, double lat0, double lon0, double fe, double fn);
  bool Calcula_Constantes(const TElipsoide& elipsoide, TConstantes& c) const override;
};

// The fixed zones: complete after construction; parameter readers accept
// and ignore their fields.
class TProyeccionLambert_Zona : public TProyeccionLambert_2SP {
 public:
  void Escribe_Parametros(DString&) const override {}
  bool Lee_Parametros(const VectorI<DString>&) override { return true; }
  bool Lee_Parametros_MAP(const VectorI<DString>&) override { return true; }
  bool Es_Sistema_Seleccionable() const override { return true; }
  const char* Retorna_Nombre_Corto() const override { return nombre_; }
  DString Retorna_Nombre() const override { return nombre_; }

 protected:
  explicit TProyeccionLambert_Zona(int32_t tipo, const char* nombre) : nombre_(nombre) {
    tipo_ = tipo;
  }
  // A new object of the same zone with this one's parameters.
  template <class Z>
  TProyeccionVirtual* Clona_Zona() const {
    Z* z = new Z;
    z->Copia_Parametros(*this);
    z->Inicializa();
    return z;
  }

 private:
  const char* nombre_;
};

class TProyeccionLambert_I : public TProyeccionLambert_Zona {
 public:
  TProyeccionLambert_I();
  TProyeccionVirtual* Clona() const override { return Clona_Zona<TProyeccionLambert_I>(); }
};

class TProyeccionLambert_II : public TProyeccionLambert_Zona {
 public:
  TProyeccionLambert_II();
  TProyeccionVirtual* Clona() const override { return Clona_Zona<TProyeccionLambert_II>(); }

 protected:
  TProyeccionLambert_II(int32_t tipo, const char* nombre);
};

class TProyeccionLambert_II_etendu : public TProyeccionLambert_II {
 public:
  TProyeccionLambert_II_etendu();
  TProyeccionVirtual* Clona() const override { return Clona_Zona<TProyeccionLambert_II_etendu>(); }
};

class TProyeccionLambert_III : public TProyeccionLambert_Zona {
 public:
  TProyeccionLambert_III();
  TProyeccionVirtual* Clona() const override { return Clona_Zona<TProyeccionLambert_III>(); }
};

class TProyeccionLambert_IV : public TProyeccionLambert_Zona {
 public:
  TProyeccionLambert_IV();
  TProyeccionVirtual* Clona() const override { return Clona_Zona<TProyeccionLambert_IV>(); }
};

class TProyeccionLambert_Alps : public TProyeccionLambert_Zona {
 public:
  TProyeccionLambert_Alps();
  TProyeccionVirtual* Clona() const override { return Clona_Zona<TProyeccionLambert_Alps>(); }
};
