// The colour chooser that editors of tracks and settings open. Colours are
// 0x00BBGGRR; -1 (all bits set) stands for "automatic".
//
// The chooser is a replaceable function, so that tests of the dialogs that
// open it can choose a colour; the program installs the palette dialog
// (Dialogo_Color_Paleta) when it registers its resources. With no chooser
// installed every choice is cancelled.
#pragma once
#include <cstdint>
#include <functional>

// Edits `color`; `automatico`, when given, is the "automatic" flag beside it.
// True on OK, the colour (and flag) then written back.
using TElectorColor = std::function<bool(uint32_t& color, bool* automatico)>;

// Installs the chooser (an empty function removes it); returns the previous one.
TElectorColor Pon_Elector_Color(TElectorColor elector);
// Installs the palette dialog as the chooser.
void Instala_Dialogo_Color();

bool Dialogo_Color(uint32_t& color, bool* automatico = nullptr);

// Controls of dialog 152.
constexpr int32_t ID_COLOR_LISTA = 1045;
// Margins of an item's swatch inside its row, pixels at 96 dpi.
constexpr int32_t kMargenColorX = 10, kMargenColorY = 2;

// Dialog 152 over the global colour palette, one owner-drawn row per colour
// (after an "automatic" row when `automatico` is given). Initial selection:
// the automatic row when the flag is set, else the first palette entry equal
// to the colour (none when the colour is not in the palette). OK with no
// row selected keeps the dialog open; on OK the automatic row sets the flag
// and keeps the colour, a colour row sets the colour and clears the flag.
bool Dialogo_Color_Paleta(uint32_t& color, bool* automatico);
