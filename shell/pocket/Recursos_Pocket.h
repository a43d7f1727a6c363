// The resources of the handheld program: the shell's dialog templates and
// bitmaps, and those of the program's own windows, forms and dialogs.
#pragma once

// Registers every dialog template of the program with the dialog layer
// (the shell's table first, then the program's own). Start-up calls it
// once, before the first window is made; tests call it in their set-up.
void Registra_Recursos_Pocket();
