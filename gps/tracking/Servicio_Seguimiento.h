// What the live-tracking client and the position sender share: service
// URLs built from a configured host, percent-encoded query values, replies
// split into lines, the session id masked in every text that is logged or
// reported, and the service's own log "regInterMLP.log".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/core/DString.h"

// The URL of `ruta` (path and query) on a host that may carry its scheme
// and port; "https://" when it has no scheme.
DString URL_Servicio(const DString& host, const std::string& ruta);
// The host and port of a TCP host text: any "scheme://" dropped, the port
// after the last ":" (the default otherwise).
void Host_Puerto_TCP(const DString& texto, int32_t defecto, DString& host, int32_t& puerto);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
std::string Codifica_URL(const std::string& valor);
inline std::string Codifica_URL(const DString& valor) { return Codifica_URL(std::string(valor.Cadena())); }

// A reply split at "&", CR and LF; empty pieces are dropped.
std::vector<std::string> Divide_Lineas_Servicio(const std::string& respuesta);
// Spaces and tabs trimmed at both ends.
std::string Recorta(const std::string& texto);
// A line split at its first "="; false without one.
bool Clave_Valor(const std::string& linea, std::string& clave, std::string& valor);

// The text with the value of every "sid=" parameter replaced by "***".
std::string Oculta_Sesion(const std::string& texto);

// Appends an entry of title ": tx=" request CR LF "rx=" reply CR LF and the
// local time to "regInterMLP.log" in the program folder, created readable
// by its owner only. The request and the reply are masked first.
void Registra_Consulta(const char* titulo, const std::string& peticion, const std::string& respuesta);
