// Names in several scripts, in UTF-8, for the tests of texts that must pass
// the program whole.
#pragma once

namespace prueba {

inline constexpr const char* kPolaco = "\xC5\x81\xC3\xB3" "d\xC5\xBA Fabryczna";
inline constexpr const char* kGriego = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1";
inline constexpr const char* kJapones = "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC";
inline constexpr const char* kCheco = "Sn\xC4\x9B\xC5\xBEka";
inline constexpr const char* kEmoji = "Cumbre \xF0\x9F\x8F\x94";
inline constexpr const char* kNombres[] = {kPolaco, kGriego, kJapones, kCheco, kEmoji};

}  // namespace prueba
