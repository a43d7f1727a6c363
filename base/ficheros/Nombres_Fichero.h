// File names, paths and folders, file queries and the 8-bit forms of the
// platform's file, folder, library and message-box calls.
//
// Paths use '\' between folders; the name-part operations also accept '/'.
// Texts are 8-bit in the current code page (Pagina_Codigos_Actual, UTF-8 on
// this platform); they are converted at the platform boundary.
#pragma once
#include <cstdint>
#include <string>

#include "base/core/DString.h"

class TTemps;

// ---- path texts
// The text after the last '\' or '/'; the whole text when there is none.
DString Nombre_Fichero(const DString& ruta);
// The name part cut at its last '.' when that is not its first character.
void Nombre_Sin_Extension(const DString& ruta, DString& nombre);
// The text before the last '\' (only '\' counts); empty when there is none.
void Directorio_De(const DString& ruta, DString& directorio);
DString Directorio_De(const DString& ruta);
// The folder part followed by '\' (empty stays empty).
void Directorio_Con_Barra(const DString& ruta, DString& directorio);
void Separa_Ruta(const DString& ruta, DString& directorio, DString& nombre);
// The text after the last '.' of the name part; empty when there is none.
DString Extension(const DString& ruta);
// Case-insensitive comparison of the extension with one given without '.'.
bool Extension_Es(const DString& ruta, const char* extension);
// Cuts the path at its last '.' when that lies after the last '\'.
void Quita_Extension(DString& ruta);
// Replaces the extension ("" removes it; "." first when the new one lacks it).
void Cambia_Extension(DString& ruta, const char* extension);
// Adds an extension to a path without one; "x." gets only the extension.
void Pon_Extension_Por_Defecto(DString& ruta, const char* extension);
// folder + '\' (unless empty or already ending in '\') + name.
void Une_Directorio(DString& ruta, const DString& directorio, const DString& nombre);
// The name part of the path placed in another folder.
void Cambia_Directorio_A(DString& ruta, const DString& directorio);
// The folder part of the path with another name.
void Cambia_Nombre_Fichero(DString& ruta, const DString& nombre);
// The name becomes base + '.' + the old extension.
void Cambia_Nombre_Base(DString& ruta, const DString& base);
// Places a path without any '\' in a folder.
void Pon_Directorio_Si_Falta(DString& ruta, const DString& directorio);
// The name part placed in the program folder.
void En_Directorio_Programa(DString& ruta);
// Second character ':', first '\', or a ':' anywhere; fewer than two characters: relative.
bool Es_Absoluto(const DString& ruta);
// True when the folder (without a trailing '\') is a case-insensitive prefix
// of the path followed by '\'; the prefix length (folder and '\') is returned.
bool Esta_Dentro_De(const DString& directorio, const DString& ruta, int* longitud_prefijo = nullptr);
// Removes the folder and the '\' after it from a path inside it.
bool Quita_Directorio_Base(DString& ruta, const DString& directorio);
// When both are absolute with equal folder parts, the path becomes its name.
bool Relativo_Si_Mismo_Directorio(DString& ruta, const DString& base);
// Moves the path's folder by a folder reference ("..", ".", names, or an absolute folder).
void Aplica_Directorio_Relativo(DString& ruta, const DString& referencia);
// A relative path made absolute against the base path's folder.
void Haz_Absoluto(DString& ruta, const DString& base);
bool Nombres_Iguales(const char* a, const char* b);
bool Nombres_Distintos(const char* a, const char* b);
bool Nombre_Menor(const char* a, const char* b);

// Adds a suffix to the name before its extension ("a.imp", "_2" -> "a_2.imp").
void Anyade_Sufijo(DString& ruta, const char* sufijo);
// A path inside the documents folder becomes relative to it (true then);
// a relative path is made absolute against it.
bool Relativo_A_Documentos(DString& ruta);
void Absoluto_Desde_Documentos(DString& ruta);

// ---- the program folder
// The folder of the program (no trailing '\'); settable by the program and by tests.
DString Directorio_Programa();
void Fija_Directorio_Programa(const DString& directorio);
// A second global folder, and a name placed in it (empty until set).
void Fija_Directorio_Secundario(const DString& directorio);
void En_Directorio_Secundario(DString& ruta);

// ---- files and folders
bool Existe_Fichero(const DString& ruta);
// The path (or, with the flag, its folder part) is an existing folder.
bool Es_Directorio(const DString& ruta, bool parte_directorio = false);
// Size in bytes; 0 when the file cannot be read.
int64_t Tamanyo_Fichero(const DString& ruta);
// Last write in universal time (whole seconds); false when the file cannot be
// read (a folder cannot).
bool Fecha_Fichero(const DString& ruta, TTemps& fecha);
bool Borra_Fichero(const DString& ruta);
// Clears the read-only attribute; without effect on this platform (false).
bool Quita_Solo_Lectura(const DString& ruta);
// The documents folder; `segundo` is set empty. False when there is none.
bool Carpeta_Documentos(DString& carpeta, DString& segundo);

// ---- conversions at the platform boundary
// A path or text of the current code page as UTF-8, and back.
std::string Texto_A_UTF8(const char* texto);
DString Texto_De_UTF8(const std::string& texto);
// A text of a file format fixed to a Windows code page (OziExplorer files in
// the Western page 1252, for instance) as a text of the program, and back;
// a character the page cannot hold becomes '?' on the way back.
DString Texto_De_Pagina(const DString& texto, int pagina);
std::string Texto_A_Pagina(const DString& texto, int pagina);
// The program's path form of a Linux path ('/' to '\').
DString Ruta_De_Plataforma(const std::string& nativa);
// A path as the user's system writes it, for texts shown to the user: '\'
// becomes '/' and a drive prefix goes ("\home\u\a.trk" is "/home/u/a.trk").
// The text stays in the current code page.
DString Ruta_Para_Usuario(const DString& ruta);

// ---- 8-bit platform calls (converted through the current code page)
int Ansi_MessageBox(void* ventana, const char* texto, const char* titulo, uint32_t estilo);
bool Ansi_CreateDirectory(const char* ruta, void* seguridad = nullptr);
// All bits set when the path does not exist.
uint32_t Ansi_GetFileAttributes(const char* ruta);
void* Ansi_LoadLibrary(const char* ruta);
bool Ansi_CopyFile(const char* origen, const char* destino, bool falla_si_existe);
// Fails when the target exists.
bool Ansi_MoveFile(const char* origen, const char* destino);
bool Ansi_DeleteFile(const char* ruta);
// Does nothing on this platform; 0.
int Ansi_SetFileAttributes(const char* ruta, uint32_t atributos);
