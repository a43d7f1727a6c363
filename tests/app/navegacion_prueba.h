// Pieces of the navigation and drawing tests: a sound player that records
// the lists it is given (file names without folders), routes along the
// north line of the base point, and a flight that feeds fixes with the fake
// clock following them.
#pragma once
#include <string>
#include <vector>

#include "app/movil/Servicios_Navegacion.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TFitxCont.h"
#include "movil_prueba.h"
#include "tracks/TRuta.h"

class ColaGrabada : public TReproductorSonidos {
 public:
  ColaGrabada() { anterior_ = Pon_Reproductor_Sonidos(this); }
  ~ColaGrabada() override { Pon_Reproductor_Sonidos(anterior_); }
  void Encola(const TColaSonidos& sonidos) override {
    std::vector<std::string> lista;
    for (int i = 0; i < sonidos.Numero(); ++i) lista.push_back(::Nombre_Fichero(sonidos[i]).Cadena());
    listas.push_back(lista);
  }
  // The lists whose last file is the name (the waypoint announced).
  int Con_Final(const std::string& nombre) const {
    int n = 0;
    for (const auto& l : listas) n += !l.empty() && l.back() == nombre;
    return n;
  }
  std::vector<std::vector<std::string>> listas;

 private:
  TReproductorSonidos* anterior_ = nullptr;
};

inline TPuntoCoord Punto_En(double norte, double este = 0, float altitud = 0) {
  return Fix_En(norte, este, 0, altitud).Posicion;
}

// A waypoint of the route with a linked sound and announcement distances.
inline TBaliza* Punto_Ruta(TRuta& ruta, double norte, const char* nombre, const char* sonido = nullptr,
                           std::vector<double> distancias = {}) {
  ruta.Anyade_Punto(Punto_En(norte), nombre);
  TBaliza* b = ruta.Baliza(ruta.Numero() - 1);
  if (sonido || !distancias.empty()) {
    b->Crea_Lista_Fitx();
    if (sonido) b->Lista_Fitx()->Anyade(DString(sonido), DString(), 0);
    for (double d : distancias) b->Lista_Fitx()->Tiempos.Anyade(new double(d));
  }
  return b;
}

// Straight legs drawn as leg paths (a point every 10 m), so the position is
// projected onto them.
inline void Pon_Tramos_Rectos(TRuta& ruta) {
  for (int i = 0; i + 1 < ruta.Numero(); ++i) {
    auto* tramo = new TPolilineaCoords();
    const TPuntoCoord a = ruta.Baliza(i)->Posicion_Baliza, b = ruta.Baliza(i + 1)->Posicion_Baliza;
    const double d = a.Distancia(b, 1);
    for (double s = 0; s < d; s += 10) {
      const double f = s / d;
      tramo->Anyade_Punto(TPuntoCoord(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)));
    }
    tramo->Anyade_Punto(b);
    ruta.Pon_Tramo(tramo, i);
  }
}

// Feeds fixes one second apart, the fake clock at each fix's time.
class Vuelo {
 public:
  Vuelo(TDatosMovilMovingMap& movil, plat::FakeClock& reloj) : movil(movil), reloj(reloj) {}
  // A fix at the offsets and altitude with the given speed, 1 s after the last.
  void Fix(double norte, double este = 0, float altitud = 100, float velocidad = 10) {
    movil.Anyade(true, Fix_En(norte, este, t, altitud, "GPGGA,", velocidad));
    reloj.advance_ms(1000);
    t += 1;
  }
  // From `desde` to `hasta` metres north at `v` m/s (one fix a second).
  void Recta(double desde, double hasta, double v = 10, double este = 0, float altitud = 100, float vz = 0) {
    const double paso = hasta >= desde ? v : -v;
    for (double n = desde; paso > 0 ? n <= hasta : n >= hasta; n += paso) {
      Fix(n, este, altitud, static_cast<float>(v));
      altitud += vz;
    }
  }
  TDatosMovilMovingMap& movil;
  plat::FakeClock& reloj;
  double t = 0;
};
