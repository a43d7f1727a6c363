// TThreadBlockElem: the scoped reader/writer busy guard on one element.
// Shared holders (readers: statistics, drawing, searches) exclude writers;
// an exclusive holder (a real-time reader appending points) excludes
// everybody. The holders are counted in the element's two busy counts,
// changed only under one lock for all elements. A waiting guard polls
// (10 ms sleeps, without holding the lock); after 1000 polls it takes the
// counts that blocked it as left behind by a holder that never released,
// forces them to 0 (logged) and takes the guard anyway, so a guard waits at
// most about 10 s. An uncontended guard costs one pass through the lock on
// taking and one on release: 1.1 (exclusive) to 1.5 (shared) times a
// std::shared_mutex (bench_campos).
#pragma once
#include <cstdint>

#include "base/core/TSeccionCritica.h"

class TElementoGPS;

class TThreadBlockElem {
 public:
  // A null element makes the guard do nothing.
  TThreadBlockElem(TElementoGPS* elemento, bool exclusivo);
  virtual ~TThreadBlockElem();
  TThreadBlockElem(const TThreadBlockElem&) = delete;
  TThreadBlockElem& operator=(const TThreadBlockElem&) = delete;

  TElementoGPS* Elemento;
  uint8_t Exclusivo;
};

// The element lock: guards the busy counts of every element.
TSeccionCritica& Cerrojo_Elementos();

// The wait of a guard: how many polls before the forced break and the sleep
// of each poll (1000 and 10 ms). For tests; returns the previous values.
void Pon_Espera_Bloqueo(int sondeos, int ms, int* sondeos_antes = nullptr, int* ms_antes = nullptr);
