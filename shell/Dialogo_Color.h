// The colour chooser that editors of tracks and settings open. Colours are
// 0x00BBGGRR; -1 (all bits set) stands for "automatic".
//
// The palette dialog itself is not built yet: the chooser is a replaceable
// function, so that the dialogs that open it work now and tests choose a
// colour. With no chooser installed every choice is cancelled.
#pragma once
#include <cstdint>
#include <functional>

// Edits `color`; `automatico`, when given, is the "automatic" flag beside it.
// True on OK, the colour (and flag) then written back.
using TElectorColor = std::function<bool(uint32_t& color, bool* automatico)>;

// Installs the chooser (an empty function removes it); returns the previous one.
TElectorColor Pon_Elector_Color(TElectorColor elector);

bool Dialogo_Color(uint32_t& color, bool* automatico = nullptr);
