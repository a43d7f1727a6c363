// A grid's picture: a calibrated map (TMapa) whose bitmap is built from the
// grid's 16-bit samples and rendered by the relief filter (TFiltroDibDem).
// Tdem::Crea_Imagen reaches Crea_Imagen_Dem once start-up installed it
// (Instala_Piezas_Relieve).
#pragma once

class TMapa;
class TMonitorProc;
class Tdem;

// Builds or rebuilds (forzar) the grid's picture map. Nothing for a grid
// that has a map already (unless forced), or without samples in memory of
// fewer than DEM/DEM_Max_Size_Filtering bytes and without a reader. A grid
// of float samples gets a picture map without a bitmap.
void Crea_Imagen_Dem(Tdem& dem, bool forzar, TMonitorProc* monitor);
// The map's projection and size from the grid, three calibration points at
// 10 % and 90 % of its columns and rows, the configured datum, then the
// fit; false when the fit fails.
bool Calibra_Mapa_Dem(const Tdem& dem, TMapa& mapa);
// What a map does once it has its data, for a grid's picture: the outline
// anew from the picture's corners, the whole-world mark, the kind bits, and
// the map marked as filled and opened.
void Tras_Abrir_Mapa_Dem(TMapa& mapa);
