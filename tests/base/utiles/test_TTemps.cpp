/*
 * Checks calendar time values: carrying of fields, seconds since 1970, differences, comparison,
 * text forms with their readers, and the classes that read a clock. Many tests run a table of
 * cases through one method and compare field by field. The clock tests work on a fake clock, so
 * the current time, the zone and the tick count are fixed by the test. Two globals are shared with
 * other tests: the zone offset, which its test sets back to zero, and the global log, which the
 * capturing log restores.
 */
#include "base/utiles/TTemps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/Registro.h"
#include "platform/system/clock.h"

namespace {

std::string S(const DString& t) { return t.Cadena(); }

// Seconds are assigned as a field after construction, so a fraction or an out-of-range value
// reaches the test as given. The year still goes through the constructor, which turns 0 to 99 into
// a four-digit year, so callers pass full years.
TTemps Fecha(int anyo, int mes, int dia, int hora, int minuto, float segundos) {
  TTemps t(anyo, mes, dia, hora, minuto, 0);
  t.segundos = segundos;
  return t;
}

// Compares the raw fields instead of using the class's own equality, and uses EXPECT so that one
// run reports each wrong field. Seconds are floats and get a few units of rounding tolerance.
void ExpectFields(const TTemps& t, int anyo, int mes, int dia, int hora, int minuto, float segundos) {
  EXPECT_EQ(t.anyo, anyo);
  EXPECT_EQ(t.mes, mes);
  EXPECT_EQ(t.dia, dia);
  EXPECT_EQ(t.hora, hora);
  EXPECT_EQ(t.minuto, minuto);
  EXPECT_FLOAT_EQ(t.segundos, segundos);
}

// Captures the entries of the global log.
class MemoryLog : public TRegistraBase {
 public:
  // The exchange installs this log and fetches the former one in a single step. Instances must be
  // destroyed in reverse order of creation, because the destructor stores the former pointer back
  // without looking at the current one.
  MemoryLog() { previous_ = Registro_Global.exchange(this); }
  ~MemoryLog() override { Registro_Global.store(previous_); }
  // The flag is ignored, so entries hold the bare text. The text is copied, as the caller's string
  // may not outlive the call.
  TRegistraBase& Escribe(const DString& texto, bool) override {
    entries.emplace_back(texto.Cadena());
    return *this;
  }
  std::vector<std::string> entries;

 private:
  TRegistraBase* previous_;
};

TEST(TTemps, TwoDigitYearPivots) {
  // The constructor and Lee_Fecha differ at 50: the constructor makes it 1950, the reader 2050.
  // Both keep years from 100 up as they are.
  struct Case {
    int in, constructed, lee_fecha;
  } cases[] = {{0, 2000, 2000}, {49, 2049, 2049}, {50, 1950, 2050}, {51, 1951, 1951},
               {99, 1999, 1999}, {100, 100, 100},  {2007, 2007, 2007}};
  for (const Case& c : cases) {
    EXPECT_EQ(TTemps(c.in, 1, 1, 0, 0, 0).anyo, c.constructed) << c.in;
    TTemps t;
    DString texto;
    // The year is printed without padding, so case 0 reads "1-1-0" and case 100 keeps three
    // digits.
    texto.Formatea("1-1-%d", c.in);
    ASSERT_TRUE(t.Lee_Fecha(texto));
    EXPECT_EQ(t.anyo, c.lee_fecha) << c.in;
  }
}

TEST(TTemps, DaysOfMonthAreGregorian) {
  // Century years need a division by 400 to be leap years: 2000 has 29 days in February, 1900 and
  // 2100 have 28. A month outside 1 to 12 gives -1.
  struct Case {
    int mes, anyo, dias;
  } cases[] = {{1, 2007, 31}, {4, 2007, 30}, {2, 2007, 28}, {2, 2004, 29}, {2, 2000, 29},
               {2, 1900, 28}, {2, 2100, 28}, {12, 2007, 31}, {0, 2007, -1}, {13, 2007, -1}};
  for (const Case& c : cases) EXPECT_EQ(Dias_Mes(c.mes, c.anyo), c.dias) << c.mes << "/" << c.anyo;
}

// Excess is carried from the seconds up to the year: 31 December 2007 24:00:60 becomes 1 January
// 2008 00:01:00. Day 0 is the last day of the month before, so 0 March 2004 gives 29 February.
// Negative hours, minutes and seconds are left as they are, not borrowed from the day.
TEST(TTemps, Normaliza) {
  struct Case {
    TTemps in;
    TTemps out;
  } cases[] = {
      {Fecha(2007, 1, 32, 0, 0, 0), Fecha(2007, 2, 1, 0, 0, 0)},
      {Fecha(2007, 12, 31, 24, 0, 60), Fecha(2008, 1, 1, 0, 1, 0)},
      {Fecha(2007, 1, 5, 13, 4, 119.5f), Fecha(2007, 1, 5, 13, 5, 59.5f)},
      {Fecha(2007, 1, 5, 13, 125, 0), Fecha(2007, 1, 5, 15, 5, 0)},
      {Fecha(2004, 3, 0, 0, 0, 0), Fecha(2004, 2, 29, 0, 0, 0)},
      {Fecha(2007, 1, 0, 0, 0, 0), Fecha(2006, 12, 31, 0, 0, 0)},
      {Fecha(2007, 14, 3, 0, 0, 0), Fecha(2008, 2, 3, 0, 0, 0)},
      {Fecha(2007, 1, 5, -3, -1, -2), Fecha(2007, 1, 5, -3, -1, -2)},
      {TTemps(), TTemps()},  // the null value stays null
      // Seconds from a damaged time text, beyond any calendar: dropped.
      {Fecha(2007, 1, 5, 13, 4, 1.5e17f), Fecha(2007, 1, 5, 13, 4, 0)},
  };
  for (Case& c : cases) {
    TTemps t = c.in;
    t.Normaliza();
    ExpectFields(t, c.out.anyo, c.out.mes, c.out.dia, c.out.hora, c.out.minuto, c.out.segundos);
  }
}

TEST(TTemps, SecondsSince1970) {
  // Each pair is checked in both directions, before and after 1970. The seconds are whole or end
  // in .5, which a float holds exactly, so the way back can be tested for equality.
  struct Case {
    TTemps t;
    double s;
  } cases[] = {
      {Fecha(1970, 1, 1, 0, 0, 0), 0.0},
      {Fecha(1969, 12, 31, 23, 59, 59), -1.0},
      {Fecha(2007, 1, 5, 13, 4, 9.5f), 1168002249.5},
      {Fecha(2100, 1, 1, 0, 0, 0), 4102444800.0},
      {Fecha(1601, 1, 1, 0, 0, 0), -11644473600.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.t.Segundos_Desde_1970(), c.s);
    TTemps back;
    back.Fija_Segundos_Desde_1970(c.s);
    EXPECT_TRUE(back == c.t) << c.s;
  }
  // Fields beyond their ranges count on, as their normalised form.
  EXPECT_DOUBLE_EQ(Fecha(2007, 12, 31, 24, 0, 60).Segundos_Desde_1970(),
                   Fecha(2008, 1, 1, 0, 1, 0).Segundos_Desde_1970());
  // Milliseconds survive arithmetic on whole seconds.
  TTemps t = Fecha(2007, 1, 5, 13, 4, 9.2f);  // the float lies just below 9.2
  // Cutting 9.2f to whole milliseconds would give 9.199 and then 10.199, so the fraction has to be
  // rounded.
  t += 1.0;
  EXPECT_FLOAT_EQ(t.segundos, 10.2f);
  t -= 0.1;
  EXPECT_FLOAT_EQ(t.segundos, 10.1f);
  // Non-numbers leave the value as it was.
  TTemps kept = Fecha(2007, 1, 5, 13, 4, 9);
  // Far more seconds than any calendar field could hold; the call must leave the old time
  // untouched.
  kept.Fija_Segundos_Desde_1970(1e300);
  EXPECT_TRUE(kept == Fecha(2007, 1, 5, 13, 4, 9));
}

TEST(TTemps, ArithmeticAndDifferences) {
  const TTemps a = Fecha(2007, 12, 31, 23, 59, 30);
  // 45 seconds after 23:59:30 on the last day of the year carries through each field up to the
  // year.
  ExpectFields(a + TDifTemps(45), 2008, 1, 1, 0, 0, 15);
  // 2007 has 365 days, so the result is the same day and time one year earlier.
  ExpectFields(a - TDifTemps(86400.0 * 365), 2006, 12, 31, 23, 59, 30);
  // 2008 is a leap year: 29 February lies between, which makes two days.
  EXPECT_DOUBLE_EQ((Fecha(2008, 3, 1, 0, 0, 0) - Fecha(2008, 2, 28, 0, 0, 0)).segundos, 2 * 86400.0);

  // A null time has no place on the time scale, so a difference with one null side is a fixed
  // large value, positive when the null is subtracted and negative when it is subtracted from. Two
  // nulls differ by 0.
  struct Case {
    TTemps x, y;
    double diferencia;
  } cases[] = {{TTemps(), TTemps(), 0}, {a, TTemps(), 268435455}, {TTemps(), a, -268435455}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ((c.x - c.y).segundos, c.diferencia);

  TDifTemps d;
  d.Pon_Minutos(1.5);
  EXPECT_DOUBLE_EQ(d.segundos, 90);
  // 90 - 120 + 10 - 4 gives -24.
  d.Suma_Minutos(-2);
  d += 10;
  d -= 4;
  EXPECT_DOUBLE_EQ(d.segundos, -24);
  EXPECT_TRUE(d < TDifTemps(0));
}

TEST(TTemps, ComparisonAndValidity) {
  const TTemps base = Fecha(2007, 6, 15, 12, 30, 30);
  // Each entry is later in one field, and in the first five the smaller fields are no higher than
  // in base, so a comparison that does not start with the year would fail. The last differs by a
  // thousandth of a second, which equality must still tell apart.
  const TTemps later[] = {Fecha(2008, 1, 1, 0, 0, 0), Fecha(2007, 7, 1, 0, 0, 0), Fecha(2007, 6, 16, 0, 0, 0),
                          Fecha(2007, 6, 15, 13, 0, 0), Fecha(2007, 6, 15, 12, 31, 0),
                          Fecha(2007, 6, 15, 12, 30, 30.001f)};
  for (const TTemps& l : later) {
    EXPECT_TRUE(base < l);
    EXPECT_TRUE(base <= l);
    EXPECT_TRUE(l > base);
    EXPECT_TRUE(l >= base);
    EXPECT_TRUE(base != l);
    EXPECT_FALSE(base == l);
  }
  EXPECT_TRUE(base <= base && base >= base && base == base);
  EXPECT_TRUE(base.Mismo_Dia(Fecha(2007, 6, 15, 0, 0, 0)));
  // Same day and month in another year: the year counts too.
  EXPECT_FALSE(base.Mismo_Dia(Fecha(2008, 6, 15, 12, 30, 30)));

  EXPECT_TRUE(TTemps().Es_Nulo());
  TTemps casi_nulo;
  // Half a millisecond still counts as null; two milliseconds do not.
  casi_nulo.segundos = 0.0005f;
  EXPECT_TRUE(casi_nulo.Es_Nulo());
  casi_nulo.segundos = 0.002f;
  EXPECT_FALSE(casi_nulo.Es_Nulo());

  // Second 60 is accepted and 60.01 is not, while hour 24 and minute 60 are already too high. A
  // year of 1899 and the null value are refused as well.
  struct Case {
    TTemps t;
    bool valido;
  } cases[] = {{base, true},
               {Fecha(2007, 6, 15, 23, 59, 60), true},
               {Fecha(2007, 6, 15, 23, 59, 60.01f), false},
               {Fecha(2007, 6, 15, 24, 0, 0), false},
               {Fecha(2007, 6, 15, 0, 60, 0), false},
               {Fecha(2007, 6, 15, 0, 0, -0.5f), false},
               {Fecha(2007, 13, 15, 0, 0, 0), false},
               {Fecha(2007, 6, 32, 0, 0, 0), false},
               {Fecha(1899, 6, 15, 0, 0, 0), false},
               {TTemps(), false}};
  for (const Case& c : cases) EXPECT_EQ(c.t.Es_Valido(), c.valido);
}

TEST(TTemps, TextFormsOfOneTime) {
  const TTemps t = Fecha(2007, 1, 5, 13, 4, 9.5f);
  // One buffer serves each call, so a form that appended to the old text instead of replacing it
  // would fail here.
  DString x;
  EXPECT_EQ(S(t.Texto_Fecha(x)), "05-01-2007");
  EXPECT_EQ(S(t.Texto_Fecha_Corta(x)), "05/01/07");
  EXPECT_EQ(S(t.Texto_Fecha_Corta(x, '.')), "05.01.07");
  EXPECT_EQ(S(t.Texto_Fecha_Mes(x)), "05-JAN-07");
  EXPECT_EQ(S(t.Texto_Fecha_Mes_Larga(x)), "05-JAN-2007");
  EXPECT_EQ(S(t.Texto_Fecha_ISO(x)), "2007-01-05");
  // The 9.5 seconds print as 09: the fraction is cut, not rounded up.
  EXPECT_EQ(S(t.Texto_Hora(x)), "13:04:09");
  EXPECT_EQ(S(t.Texto_Hora(x, true, true, true, true)), "13:04:09.5");
  EXPECT_EQ(S(t.Texto_Fecha_Hora(x)), "05-JAN-07 13:04:09");
  EXPECT_EQ(S(t.Texto_Fecha_Hora_Larga(x)), "05-JAN-2007 13:04:09");
  EXPECT_EQ(S(t.Texto_Fecha_Hora_Numerica(x)), "05-01-2007   13:04:09");
  EXPECT_EQ(S(t.Texto_Fecha_Hora_Corta(x)), "05-01-07  13:04:09");
  EXPECT_EQ(S(t.Texto_Fecha_Hora_ISO(x)), "2007-01-05 13:04:09");

  // Separators stand only between parts that are shown, and tenths need the seconds: asking for
  // hour, minute and tenths gives "13:04".
  struct Parts {
    bool h, m, s, tenths;
    const char* text;
  } parts[] = {{true, false, false, false, "13"}, {false, true, true, false, "04:09"},
               {true, false, true, false, "13:09"}, {true, true, false, true, "13:04"},
               {false, false, false, false, ""}};
  for (const Parts& p : parts) EXPECT_EQ(S(t.Texto_Hora(x, p.h, p.m, p.s, p.tenths)), p.text);

  // Rounding would print 60.0 without a carry into the minute, so the tenths are cut.
  EXPECT_EQ(S(Fecha(2007, 1, 5, 0, 0, 59.97f).Texto_Hora(x, true, true, true, true)), "00:00:59.9");
  EXPECT_EQ(S(Fecha(2007, 12, 5, 0, 0, 0).Texto_Fecha_Mes(x)), "05-DEC-07");
  EXPECT_EQ(S(TTemps().Texto_Fecha_Hora(x)), "00-NUL-00 00:00:00");
  TTemps mes_extranyo = t;
  // Month 40 has no name and must give NUL, as month 0 does, not a read past the month names.
  mes_extranyo.mes = 40;
  EXPECT_EQ(S(mes_extranyo.Texto_Fecha_Mes(x)), "05-NUL-07");
}

TEST(TDifTemps, Texto) {
  // Hours are not limited to a day: 360000 seconds are 100 hours. A hidden part is dropped, not
  // added to the next: 3725 seconds without hours give "02:05", not "62:05". The sign stands
  // before the whole text.
  struct Case {
    double s;
    bool h, m, sec;
    const char* text;
  } cases[] = {
      {-5400, true, true, true, "-01:30:00"}, {360000, true, true, true, "100:00:00"},
      {59.9, true, true, true, "00:00:59"},   {3725, false, true, true, "02:05"},
      {3725, true, true, false, "01:02"},     {0, true, true, true, "00:00:00"},
  };
  DString x;
  for (const Case& c : cases) EXPECT_EQ(S(TDifTemps(c.s).Texto(x, c.h, c.m, c.sec)), c.text) << c.s;
  EXPECT_EQ(S(TDifTemps(-5400).Texto_Completo(x)), "-01:30:00");
}

TEST(TDifTemps, LeeTexto) {
  // Colon, point and space all separate the parts. Missing parts at the end count as zero, so
  // "1:30" is one hour and a half, 5400 seconds.
  struct Case {
    const char* text;
    double s;
  } cases[] = {{"1:30:00", 5400},   {"01.30.00", 5400}, {"01 30 00", 5400},  {"-01:30:00", -5400},
               {"100:00:05", 360005}, {"0:1:2", 62},     {"1:30", 5400},      {"", 0}};
  for (const Case& c : cases) {
    // Starts from a value no case expects, so the empty text is seen to set zero.
    TDifTemps d(123);
    EXPECT_TRUE(d.Lee_Texto(c.text));
    EXPECT_DOUBLE_EQ(d.segundos, c.s) << c.text;
  }
}

TEST(TTemps, LeeHora) {
  // Fields are stored even when the range check fails: "24:00:00" returns false yet leaves 24 in
  // hora, so callers must look at the result. Second 60 is refused here although Es_Valido accepts
  // it.
  struct Case {
    const char* text;
    bool ok;
    int hora, minuto;
    float segundos;
  } cases[] = {{"13:04:09.5", true, 13, 4, 9.5f}, {"  7:5:3 ", true, 7, 5, 3},
               {"24:00:00", false, 24, 0, 0},     {"12:60:00", false, 12, 60, 0},
               {"12:00:60", false, 12, 0, 60},    {"- 5:30:00", true, -5, 30, 0}};
  for (const Case& c : cases) {
    TTemps t;
    EXPECT_EQ(t.Lee_Hora(c.text), c.ok) << c.text;
    EXPECT_EQ(t.hora, c.hora);
    EXPECT_EQ(t.minuto, c.minuto);
    EXPECT_FLOAT_EQ(t.segundos, c.segundos);
  }
  TTemps t = Fecha(2007, 1, 5, 13, 4, 9);
  // With a part missing the hour is not overwritten.
  EXPECT_FALSE(t.Lee_Hora("13:04"));
  EXPECT_EQ(t.hora, 13);
}

TEST(TTemps, LeeFecha) {
  // The day comes first, unless the second number is above 12 and can only be a day: "12/13/2007"
  // is 13 December. A refused date still leaves its numbers in the fields.
  struct Case {
    const char* text;
    bool ok;
    int dia, mes, anyo;
  } cases[] = {
      {"13/12/2007", true, 13, 12, 2007}, {"12/13/2007", true, 13, 12, 2007}, {"5/13/07", true, 13, 5, 2007},
      {"05.01.2007", true, 5, 1, 2007},   {"05-01-50", true, 5, 1, 2050},     {"05-01-51", true, 5, 1, 1951},
      {"0/5/2007", false, 0, 5, 2007},    {"5/0/2007", false, 5, 0, 2007},
      {"-5/1/2007", false, -5, 1, 2007},  // a leading separator belongs to the day
  };
  for (const Case& c : cases) {
    TTemps t;
    EXPECT_EQ(t.Lee_Fecha(c.text), c.ok) << c.text;
    EXPECT_EQ(t.dia, c.dia) << c.text;
    EXPECT_EQ(t.mes, c.mes) << c.text;
    EXPECT_EQ(t.anyo, c.anyo) << c.text;
  }
  TTemps t;
  EXPECT_FALSE(t.Lee_Fecha("5/1"));
}

TEST(TTemps, LeeFechaMesAndIso) {
  // Month names are read in either case, and NUL stands for month 0, where year 00 stays 0 instead
  // of becoming 2000. An unknown name ends the reading, so the day is already stored while month
  // and year keep 0.
  struct Case {
    const char* text;
    bool ok;
    int dia, mes, anyo;
  } mes_cases[] = {
      {"05-JAN-2007", true, 5, 1, 2007}, {"05-dec-07", true, 5, 12, 2007}, {"05-Jun-50", true, 5, 6, 2050},
      {"05-JUN-51", true, 5, 6, 1951},   {"00-NUL-00", true, 0, 0, 0},     {"05-XYZ-2007", false, 5, 0, 0},
      {"05-XX1-2007", false, 5, 0, 0},   {"5", false, 5, 0, 0},
  };
  for (const Case& c : mes_cases) {
    TTemps t;
    EXPECT_EQ(t.Lee_Fecha_Mes(c.text), c.ok) << c.text;
    EXPECT_EQ(t.dia, c.dia) << c.text;
    EXPECT_EQ(t.mes, c.mes) << c.text;
    EXPECT_EQ(t.anyo, c.anyo) << c.text;
  }
  // The year comes first and day and month are never swapped: "2007-13-05" is refused, where
  // Lee_Fecha would have taken 13 as the day.
  const Case iso_cases[] = {
      {"2007-01-05", true, 5, 1, 2007}, {"07/1/5", true, 5, 1, 2007},  {"2007.12.31", true, 31, 12, 2007},
      {"2007-13-05", false, 5, 13, 2007}, {"2007-01-32", false, 32, 1, 2007}, {"2007-01-00", false, 0, 1, 2007},
  };
  for (const Case& c : iso_cases) {
    TTemps t;
    EXPECT_EQ(t.Lee_Fecha_ISO(c.text), c.ok) << c.text;
    EXPECT_EQ(t.dia, c.dia) << c.text;
    EXPECT_EQ(t.mes, c.mes) << c.text;
    EXPECT_EQ(t.anyo, c.anyo) << c.text;
  }
}

TEST(TTemps, LeeFechaHora) {
  TTemps t;
  ASSERT_TRUE(t.Lee_Fecha_Hora("2007-01-05 13:04:09"));
  ExpectFields(t, 2007, 1, 5, 13, 4, 9);
  ASSERT_TRUE(t.Lee_Fecha_Hora("07_1_5_25_61_70", "_"));  // the time is not checked
  ExpectFields(t, 2007, 1, 5, 25, 61, 70);
  EXPECT_FALSE(t.Lee_Fecha_Hora("2007-01-05 13:04"));
  // The date part is still checked: month 0 fails.
  EXPECT_FALSE(t.Lee_Fecha_Hora("2007-00-05 13:04:09"));

  // The date-time settings' text reads back into the same value, the null one too.
  const TTemps fixed[] = {Fecha(2007, 1, 5, 13, 4, 9), Fecha(1999, 12, 31, 23, 59, 59), TTemps()};
  for (const TTemps& f : fixed) {
    DString texto;
    // Begins with an unrelated time, so a field the reader skips would show as a difference.
    TTemps back = Fecha(2001, 2, 3, 4, 5, 6);
    EXPECT_TRUE(back.Lee_Fecha_Hora_Mes(f.Texto_Fecha_Hora_Larga(texto))) << S(texto);
    EXPECT_TRUE(back == f) << S(texto);
    // This form has a two-digit year, so it reads back correctly only for years that the reader's
    // pivot restores, 1951 to 2050.
    EXPECT_TRUE(back.Lee_Fecha_Hora_Mes(f.Texto_Fecha_Hora(texto))) << S(texto);
    EXPECT_TRUE(back == f) << S(texto);
  }
  EXPECT_FALSE(t.Lee_Fecha_Hora_Mes("05-JAN-2007"));

  ASSERT_TRUE(t.Lee_Fecha_Hora_Texto("12/13/07 08:30:15.5"));
  ExpectFields(t, 2007, 12, 13, 8, 30, 15.5f);
  EXPECT_FALSE(t.Lee_Fecha_Hora_Texto("12/13/07"));
}

class TTempsClock : public ::testing::Test {
 protected:
  // 2007-01-05 13:04:09.250 UTC, local time one hour ahead plus daylight time.
  TTempsClock() : fake_({2007, 1, 5, 13, 4, 9, 250}), scoped_(fake_) { fake_.set_zone({-60, -60, true}); }
  // Must stay declared before scoped_, which is built from it and destroyed first.
  plat::FakeClock fake_;
  plat::ScopedClock scoped_;
};

TEST_F(TTempsClock, EachClassReadsItsClock) {
  TTempsUTC utc;
  utc.Ahora();
  ExpectFields(utc, 2007, 1, 5, 13, 4, 9.25f);
  TTempsLocal local;
  local.Ahora();
  ExpectFields(local, 2007, 1, 5, 15, 4, 9.25f);
  TTemps plain;
  plain.Ahora();
  // The plain class reads the local clock.
  EXPECT_TRUE(plain == local);

  // Copies take the new class; assignment takes the clock of the source.
  TTempsLocal from_utc(utc);
  from_utc.Ahora();
  EXPECT_TRUE(from_utc == local);
  TTempsLocal assigned;
  // Through the base reference the base class's assignment runs, and that also takes over which
  // clock the source reads. The object stays a TTempsLocal but Ahora now gives UTC.
  TTemps& as_plain = assigned;
  as_plain = utc;
  assigned.Ahora();
  EXPECT_TRUE(assigned == utc);
  TTempsUTC copy(local);
  copy.Ahora();
  EXPECT_TRUE(copy == utc);
}

TEST_F(TTempsClock, ZoneTurnsUniversalIntoLocal) {
  Lee_Zona_Horaria();
  EXPECT_DOUBLE_EQ(Segundos_Zona_Horaria, -7200);
  fake_.set_zone({-60, -60, false});
  // The global offset changes only when this is called, so each zone change needs a new call.
  // Without daylight time it is -60 * 60 = -3600.
  Lee_Zona_Horaria();
  EXPECT_DOUBLE_EQ(Segundos_Zona_Horaria, -3600);
  fake_.set_zone({-60, -60, true});
  Lee_Zona_Horaria();

  TTempsUTC utc;
  utc.Ahora();
  TTempsLocal expected;
  expected.Ahora();
  EXPECT_TRUE(TTempsLocal(utc, Segundos_Zona_Horaria) == expected);
  // A null time must stay null instead of being moved to some real hour.
  EXPECT_TRUE(TTempsLocal(TTemps(), Segundos_Zona_Horaria).Es_Nulo());
  TTempsLocal into = Fecha(2001, 1, 1, 0, 0, 0);
  into.Asigna(TTemps(), 3600);
  EXPECT_TRUE(into.Es_Nulo());
  // The offset is subtracted: 23:30 minus -3600 seconds is 00:30 of the next day, here in the next
  // year.
  into.Asigna(Fecha(2007, 12, 31, 23, 30, 0), -3600);
  ExpectFields(into, 2008, 1, 1, 0, 30, 0);
  // Other tests in the same process share this global.
  Segundos_Zona_Horaria = 0;
}

TEST_F(TTempsClock, StopwatchSurvivesTheTickWrap) {
  // 256 ticks before the 32-bit counter wraps. Advancing 512 ms leaves it at 0x100, and the
  // unsigned difference is still 512.
  fake_.set_tick(0xFFFFFF00u);
  TCronometro c;
  fake_.advance_ms(0x200);
  EXPECT_DOUBLE_EQ(c.Segundos().segundos, 0.512);
  // Without the restart the next reading would be 2.012.
  c.Inicia();
  fake_.advance_ms(1500);
  EXPECT_DOUBLE_EQ(c.Segundos().segundos, 1.5);
}

TEST_F(TTempsClock, SettingTheClock) {
  MemoryLog log;
  ASSERT_TRUE(Fecha(2010, 6, 1, 12, 0, 30.75f).Fija_Reloj_UTC());
  plat::CivilTime set = fake_.last_set_utc();
  EXPECT_EQ(set.hour, 12);
  EXPECT_EQ(set.second, 30);
  EXPECT_EQ(set.millisecond, 750);
  ASSERT_TRUE(Fecha(2010, 6, 1, 12, 0, 0).Fija_Reloj_Local());
  // Noon local time less the two hours of the zone; the fake keeps what it was set to in UTC.
  EXPECT_EQ(fake_.last_set_utc().hour, 10);
  EXPECT_TRUE(log.entries.empty());

  fake_.refuse_setting(true);
  EXPECT_FALSE(Fecha(2010, 6, 1, 12, 0, 0).Fija_Reloj_UTC());
  EXPECT_FALSE(Fecha(2010, 6, 1, 12, 0, 0).Fija_Reloj_Local());
  // Each refusal writes one entry, which names the time that could not be set.
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_NE(log.entries[0].find("2010-06-01 12:00:00"), std::string::npos) << log.entries[0];
  fake_.refuse_setting(false);
  // Refusals are switched off first, so this failure comes from the date itself. The count stays
  // at the two settings that worked.
  EXPECT_FALSE(Fecha(2010, 2, 30, 0, 0, 0).Fija_Reloj_UTC());  // not a calendar date
  EXPECT_EQ(fake_.set_count(), 2);
}

}  // namespace
