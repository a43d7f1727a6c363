// gpsdecode (Debian gpsd-clients) as the peer of the receiver benchmarks:
// the bytes go to it through a file on its standard input, spawned without
// a shell.
#pragma once
#include <string>

#include "programa_externo.h"

// The seconds gpsdecode takes over the bytes, or a negative value when it
// cannot be run.
inline double Segundos_Gpsdecode(const std::string& bytes) { return Segundos_Programa("gpsdecode", bytes); }
