// A clock that stands still at one universal (and local) time while it is
// installed, so that "the current time" of the readers is known.
#pragma once
#include "platform/clock.h"

class RelojFijo : public plat::Clock {
 public:
  RelojFijo(int anyo, int mes, int dia, int hora, int minuto, int segundo) {
    t_.year = anyo;
    t_.month = mes;
    t_.day = dia;
    t_.hour = hora;
    t_.minute = minuto;
    t_.second = segundo;
    anterior_ = plat::install_clock(this);
  }
  ~RelojFijo() override { plat::install_clock(anterior_); }
  RelojFijo(const RelojFijo&) = delete;
  RelojFijo& operator=(const RelojFijo&) = delete;

  plat::CivilTime local_now() override { return t_; }
  plat::CivilTime utc_now() override { return t_; }
  uint32_t tick_ms() override { return 0; }
  plat::TimeZoneInfo time_zone() override { return {}; }
  bool set_local(const plat::CivilTime&) override { return false; }
  bool set_utc(const plat::CivilTime&) override { return false; }

 private:
  plat::CivilTime t_;
  plat::Clock* anterior_ = nullptr;
};
