#pragma once
// Names and paths with numbers in them ("food%d", "food%d%d", "Juice/PNG/juice_2/icemould%d.png"):
// the scene files and the pictures number their parts so.
#include <cstdio>
#include <string>

// `pattern` with one or two whole numbers filled in; a one-number pattern leaves `b` unused.
inline std::string numbered(const char* pattern, int a, int b = 0) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}
