// A written XML file checked against a schema with xmllint; tests skip the
// check when xmllint or the schema is missing.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Whether xmllint is installed and the schema file is there.
inline bool Hay_Xmllint(const std::string& esquema) {
  return std::filesystem::exists(esquema) && std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

// xmllint's verdict, with its messages when the file does not validate.
inline ::testing::AssertionResult Valida_Con_Esquema(const std::string& fichero, const std::string& esquema) {
  const std::string orden = "xmllint --noout --schema '" + esquema + "' '" + fichero + "' 2>&1";
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return ::testing::AssertionFailure() << "xmllint could not be started";
  std::string salida;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) salida += buf;
  if (pclose(p) != 0) return ::testing::AssertionFailure() << salida;
  return ::testing::AssertionSuccess();
}
