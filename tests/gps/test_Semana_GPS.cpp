// Placing a receiver's week by the clock leaves alone what is no time of the
// GPS period: before its epoch, not a number, or too far off to be a week.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gps/Semana_GPS.h"

TEST(SemanaGPS, TimesOutsideAnyGpsWeekAreLeftAsTheyAre) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(Coloca_En_Periodo_Actual(nan)));
  EXPECT_EQ(Coloca_En_Periodo_Actual(inf), inf);
  EXPECT_EQ(Coloca_En_Periodo_Actual(-inf), -inf);
  EXPECT_EQ(Coloca_En_Periodo_Actual(1e300), 1e300);
  EXPECT_EQ(Coloca_En_Periodo_Actual(0.0), 0.0);  // 1970, before the GPS epoch
}
