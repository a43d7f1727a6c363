// The system's fatal error: the message is kept in one global text and an
// exception that only catch-all handlers take is raised.
#pragma once
#include <cstdint>
#include <exception>
#include <string>

class DString;

// Exception code of the fatal error, as the original platform exception.
constexpr uint32_t kCodigoErrorFatal = 0xE0033003u;

class TErrorFatal : public std::exception {
 public:
  explicit TErrorFatal(std::string mensaje) : mensaje_(std::move(mensaje)) {}
  uint32_t Codigo() const { return kCodigoErrorFatal; }
  const char* what() const noexcept override { return mensaje_.c_str(); }

 private:
  std::string mensaje_;
};

// Copies the message into the fatal-error text and throws TErrorFatal.
[[noreturn]] void Lanza_Error(const char* mensaje);
[[noreturn]] void Lanza_Error(const DString& mensaje);

// A copy of the last fatal-error message (empty when there was none).
std::string Texto_Error_Fatal();

// The log line of a catch-all handler: prefix + where, then " tr=" and the
// step when one is kept (step >= 0). Used by every catch(...) wrapper.
void Registra_Captura(const char* donde, int paso = -1, const char* prefijo = "Undef. error in ");
