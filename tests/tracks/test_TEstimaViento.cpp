// The wind estimate: the first call, straight flight, full circles in a wind
// and without, old samples, and the rule that the centre must lie within the
// samples' range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tracks/TEstimaViento.h"

namespace {

TTempsUTC Hora(double segundos) {
  TTempsUTC h;
  h.Fija_Segundos_Desde_1970(1.6e9 + segundos);
  return h;
}

// The ground speed and course of flying at `aire` on a heading in a wind
// (wx, wy); speeds in m/s.
void Suelo(double aire, double rumbo_aire, double wx, double wy, double& velocidad, double& rumbo) {
  const double x = aire * std::cos(rumbo_aire) + wx, y = aire * std::sin(rumbo_aire) + wy;
  velocidad = std::hypot(x, y);
  rumbo = std::atan2(y, x);
}

constexpr double kGrado = M_PI / 180.0;
constexpr double kNada = -77.0;  // outputs not written

TEST(EstimaViento, FirstCallAndStraightFlight) {
  TEstimaViento e;
  double v = kNada, d = kNada;
  EXPECT_FALSE(e.Anyade_Velocidad(10, 0.3, v, d, Hora(0)));
  EXPECT_EQ(e.Muestras.Numero(), 0);
  EXPECT_EQ(e.Iniciado, 1);
  EXPECT_NEAR(e.Velocidad_Anterior.x, 10 * std::cos(0.3), 1e-12);
  for (int i = 1; i <= 50; ++i) {
    EXPECT_FALSE(e.Anyade_Velocidad(10 + 0.01 * i, 0.3, v, d, Hora(i)));
    EXPECT_EQ(e.Muestras.Numero(), 1);
  }
  EXPECT_EQ(v, kNada);
  EXPECT_EQ(d, kNada);
}

TEST(EstimaViento, CirclesInAWind) {
  struct Caso {
    double paso_grados;  // heading step of the turn
    double wx, wy;       // the wind, blowing towards
    double velocidad, direccion;  // expected (direction: where it comes from)
  };
  const Caso casos[] = {
      {22.5, 3, 0, 3, M_PI},
      {10, 3, 0, 3, M_PI},
      {-22.5, 3, 0, 3, M_PI},
      {15, 0, -4, 4, M_PI / 2},
      {22.5, -2, -2, std::sqrt(8.0), M_PI / 4},
      {22.5, 0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    TEstimaViento e;
    double v = kNada, d = kNada;
    bool estimado = false;
    int llamadas = 0;
    // Two full turns, starting off a sector boundary.
    for (double h = 3.0; std::fabs(h - 3.0) < 720.0; h += c.paso_grados) {
      double velocidad, rumbo;
      Suelo(10, h * kGrado, c.wx, c.wy, velocidad, rumbo);
      const bool dado = e.Anyade_Velocidad(velocidad, rumbo, v, d, Hora(++llamadas));
      // Nothing before 13 sectors hold a sample, an estimate from then on.
      EXPECT_EQ(dado, e.Muestras.Numero() >= 13) << c.paso_grados << " call " << llamadas;
      EXPECT_LE(e.Muestras.Numero(), 16);
      if (dado) {
        estimado = true;
        EXPECT_NEAR(v, c.velocidad, 1e-9) << c.paso_grados << " " << c.wx << " " << c.wy;
        if (c.velocidad == 0)
          EXPECT_EQ(d, 0.0);
        else
          EXPECT_NEAR(std::remainder(d - c.direccion, 2 * M_PI), 0.0, 1e-9) << c.paso_grados;
      }
    }
    EXPECT_TRUE(estimado) << c.paso_grados;
  }
}

TEST(EstimaViento, OldSamplesAreDropped) {
  TEstimaViento e;
  double v = kNada, d = kNada;
  double velocidad, rumbo;
  // Twelve sectors of a circle, then the rest of the circle five hours later.
  int i = 0;
  for (; i < 13; ++i) {
    Suelo(10, (3.0 + 22.5 * i) * kGrado, 3, 0, velocidad, rumbo);
    e.Anyade_Velocidad(velocidad, rumbo, v, d, Hora(i));
  }
  ASSERT_EQ(e.Muestras.Numero(), 12);
  Suelo(10, (3.0 + 22.5 * i) * kGrado, 3, 0, velocidad, rumbo);
  EXPECT_FALSE(e.Anyade_Velocidad(velocidad, rumbo, v, d, Hora(11 + 18000.0)));
  EXPECT_EQ(e.Muestras.Numero(), 3);  // samples 11 and 12 (not more than 18000 s old) and the new one
  EXPECT_EQ(v, kNada);
}

// Each of 13 sectors is visited twice: first by a helper velocity as far
// from P as the unit circle's point of the sector, then by that point,
// which takes the sector over. Every stored chord bisector then passes
// through P, so the least-squares centre is P while the stored velocities
// lie on the unit circle.
TEST(EstimaViento, CentreMustLieWithinTheSamples) {
  struct Caso {
    double px, py;
    bool estimado;
  };
  const Caso casos[] = {{3.0, 0.0, false}, {-2.0, -2.0, false}, {0.3, 0.2, true}};
  for (const Caso& c : casos) {
    TEstimaViento e;
    double v = kNada, d = kNada;
    int t = 0;
    e.Anyade_Velocidad(1.0, (11.25 - 22.5) * kGrado, v, d, Hora(t++));
    bool dado = false;
    for (int k = 0; k < 13; ++k) {
      const double th = (11.25 + 22.5 * k) * kGrado;
      const double resto = c.px * c.px + c.py * c.py -
                           (std::pow(c.px - std::cos(th), 2) + std::pow(c.py - std::sin(th), 2));
      double ayuda = -1, phi = 0;
      for (double desvio : {10.0, -10.0}) {
        phi = th + desvio * kGrado;
        const double pu = c.px * std::cos(phi) + c.py * std::sin(phi), disc = pu * pu - resto;
        if (disc < 0) continue;
        for (double r : {pu + std::sqrt(disc), pu - std::sqrt(disc)})
          if (r > 0.05 && ayuda < 0) ayuda = r;
        if (ayuda > 0) break;
      }
      ASSERT_GT(ayuda, 0) << c.px << " " << c.py << " sector " << k;
      e.Anyade_Velocidad(ayuda, phi, v, d, Hora(t++));
      dado = e.Anyade_Velocidad(1.0, th, v, d, Hora(t++));
    }
    ASSERT_EQ(e.Muestras.Numero(), 13);
    EXPECT_EQ(dado, c.estimado) << c.px << " " << c.py;
    if (c.estimado) {
      EXPECT_NEAR(v, std::hypot(c.px, c.py), 1e-9);
      EXPECT_NEAR(d, std::atan2(c.py, c.px) + M_PI, 1e-9);
    } else {
      EXPECT_EQ(v, kNada);
      EXPECT_EQ(d, kNada);
    }
  }
}

TEST(EstimaViento, CoursesOfAnyValue) {
  TEstimaViento e;
  double v = kNada, d = kNada;
  for (double rumbo : {0.0, 2 * M_PI, -0.1, 7.0, 1e30, std::nan(""), HUGE_VAL, -1e300})
    e.Anyade_Velocidad(5, rumbo, v, d, Hora(0));
  // 0, 2 pi (sector 16), -0.1 (sector 15), 7 (sector 1), and one for the
  // angles without a sector.
  EXPECT_LE(e.Muestras.Numero(), 6);
}

}  // namespace
