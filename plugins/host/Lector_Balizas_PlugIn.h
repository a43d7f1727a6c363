// Waypoint files read through plug-ins: installs into the element library
// (elements/Balizas_PlugIn.h) the reading of a waypoint file by the plug-in
// of a list that declares the file's extension as a waypoint type (kind 9).
#pragma once

class TListaMapasPlugIn;

// Installs the reading over `lista` (the program's Lista_PlugIns by default);
// the list must outlive the installation. Quita_Lector_Balizas_PlugIn removes it.
void Instala_Lector_Balizas_PlugIn(TListaMapasPlugIn* lista = nullptr);
void Quita_Lector_Balizas_PlugIn();
