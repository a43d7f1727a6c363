/*
 * Works on path texts held in DString and forwards file, folder and message-box requests to the
 * plat layer. The path functions build on two basic cuts, the start of the name part and the last
 * '\', and on Une_Directorio, which joins the pieces again; they change text only and do not look
 * at the disk. The file queries turn the path into UTF-8 with Texto_A_UTF8 just before the plat
 * call, and folders coming back pass through Ruta_De_Plataforma. Shared state is the program
 * folder, kept by plat, and a second folder kept here under a mutex.
 */
#include "base/ficheros/Nombres_Fichero.h"

#include <ctime>
#include <mutex>

#include "base/texto/TCadenaW.h"
#include "base/utiles/TTemps.h"
#include "platform/dialogs/ui.h"
#include "platform/files/files.h"
#include "platform/files/library.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"

namespace {

// Index of the first character of the name part ('\' or '/' end a folder).
int Inicio_Nombre(const DString& ruta) {
  // Comparing single bytes is enough in UTF-8, since the bytes of a multi-byte character never
  // equal '\' or '/'. For "\a\b.trk" the result is 3; a path ending in a separator gives the index
  // of the terminator, so its name part is empty.
  const char* s = ruta.Cadena();
  int inicio = 0;
  for (int i = 0; s[i]; ++i)
    if (s[i] == '\\' || s[i] == '/') inicio = i + 1;
  return inicio;
}

// Index of the '.' of the extension of the name part; -1 when there is none.
int Punto_Extension(const DString& ruta) {
  // A '.' before the name belongs to a folder: in "\a.b\c" the last '.' is at 2 and the name
  // starts at 5, so there is no extension.
  int inicio = Inicio_Nombre(ruta);
  int punto = ruta.Busca_Ultimo('.');
  return punto >= inicio ? punto : -1;
}

// Index of the '.' that lies after the last '\'; -1 when there is none.
int Punto_Tras_Barra(const DString& ruta) {
  if (ruta.Es_Vacia()) return -1;
  int punto = ruta.Busca_Ultimo('.');
  return punto > ruta.Busca_Ultimo('\\') ? punto : -1;
}

}  // namespace

DString Nombre_Fichero(const DString& ruta) {
  return DString(ruta.Cadena() + Inicio_Nombre(ruta));
}

void Nombre_Sin_Extension(const DString& ruta, DString& nombre) {
  nombre = Nombre_Fichero(ruta);
  int punto = nombre.Busca_Ultimo('.');
  // A '.' at index 0 is part of the name, so ".cfg" stays whole, while "a.b.trk" becomes "a.b".
  if (!nombre.Es_Vacia() && punto > 0) nombre = nombre.Subcadena(0, punto);
}

void Directorio_De(const DString& ruta, DString& directorio) {
  int barra = ruta.Es_Vacia() ? -1 : ruta.Busca_Ultimo('\\');
  if (barra < 0) {
    directorio = "";
    return;
  }
  directorio = ruta.Subcadena(0, barra);
}

DString Directorio_De(const DString& ruta) {
  DString d;
  Directorio_De(ruta, d);
  return d;
}

void Directorio_Con_Barra(const DString& ruta, DString& directorio) {
  Directorio_De(ruta, directorio);
  // Adding '\' to an empty folder would turn a bare name joined to it into a path from the root.
  if (!directorio.Es_Vacia()) directorio += '\\';
}

void Separa_Ruta(const DString& ruta, DString& directorio, DString& nombre) {
  DString copia(ruta);  // the outputs may be the input
  Directorio_De(copia, directorio);
  nombre = Nombre_Fichero(copia);
}

DString Extension(const DString& ruta) {
  int punto = Punto_Extension(ruta);
  if (punto < 0) return DString();
  return DString(ruta.Cadena() + punto + 1);
}

bool Extension_Es(const DString& ruta, const char* extension) {
  return Compara_Sin_Mayusculas(Extension(ruta).Cadena(), extension ? extension : "") == 0;
}

// Only '\' limits the search here. A name that begins with its only '.' is cut completely, unlike
// in Nombre_Sin_Extension: "\a\.trk" becomes "\a\".
void Quita_Extension(DString& ruta) {
  int punto = Punto_Tras_Barra(ruta);
  if (punto >= 0) ruta = ruta.Subcadena(0, punto);
}

void Cambia_Extension(DString& ruta, const char* extension) {
  Quita_Extension(ruta);
  // The old extension is already gone at this point, so a null or empty new one simply leaves the
  // path without any.
  if (!extension || !*extension) return;
  if (extension[0] != '.') ruta += '.';
  ruta += extension;
}

void Pon_Extension_Por_Defecto(DString& ruta, const char* extension) {
  if (!extension || !*extension) return;
  int punto = Punto_Tras_Barra(ruta);
  if (punto >= 0) {
    // The path already ends in '.', so a leading '.' of the new extension is skipped: "x." with
    // ".trk" gives "x.trk", not "x..trk". A path with a real extension is left alone.
    if (punto == ruta.Longitud() - 1) ruta += extension[0] == '.' ? extension + 1 : extension;
    return;
  }
  if (extension[0] != '.') ruta += '.';
  ruta += extension;
}

void Une_Directorio(DString& ruta, const DString& directorio, const DString& nombre) {
  // The result is built apart and assigned last, because callers pass the same object as output
  // and input; Aplica_Directorio_Relativo gives its folder as both.
  DString resultado(directorio);
  if (!resultado.Es_Vacia() && resultado.Caracter(resultado.Longitud() - 1) != '\\') resultado += '\\';
  resultado += nombre;
  ruta = resultado;
}

void Cambia_Directorio_A(DString& ruta, const DString& directorio) {
  // The name must be taken before the join, which overwrites ruta.
  DString nombre = Nombre_Fichero(ruta);
  Une_Directorio(ruta, directorio, nombre);
}

void Cambia_Nombre_Fichero(DString& ruta, const DString& nombre) {
  DString directorio = Directorio_De(ruta);
  Une_Directorio(ruta, directorio, nombre);
}

void Cambia_Nombre_Base(DString& ruta, const DString& base) {
  // The extension comes back without its '.', so the '.' is added again only when there was one:
  // "\d\a.trk" with base "b" becomes "\d\b.trk", and "\d\a" becomes "\d\b".
  DString extension = Extension(ruta);
  DString nombre(base);
  if (!extension.Es_Vacia()) {
    nombre += '.';
    nombre += extension;
  }
  Cambia_Nombre_Fichero(ruta, nombre);
}

void Pon_Directorio_Si_Falta(DString& ruta, const DString& directorio) {
  if (ruta.Busca_Caracter('\\') >= 0 && !ruta.Es_Vacia()) return;
  DString nombre(ruta);
  Une_Directorio(ruta, directorio, nombre);
}

void En_Directorio_Programa(DString& ruta) {
  DString nombre = Nombre_Fichero(ruta);
  Une_Directorio(ruta, Directorio_Programa(), nombre);
}

bool Es_Absoluto(const DString& ruta) {
  // This check also guarantees that characters 0 and 1 exist for the tests below.
  if (ruta.Longitud() < 2) return false;
  // '/' also starts an absolute path: Linux paths given by the user.
  if (ruta.Caracter(1) == ':' || ruta.Caracter(0) == '\\' || ruta.Caracter(0) == '/') return true;
  return ruta.Busca_Caracter(':') >= 0;
}

bool Esta_Dentro_De(const DString& directorio, const DString& ruta, int* longitud_prefijo) {
  DString d(directorio);
  while (!d.Es_Vacia() && d.Caracter(d.Longitud() - 1) == '\\') d = d.Subcadena(0, d.Longitud() - 1);
  int n = d.Longitud();
  if (n == 0 || ruta.Longitud() <= n || ruta.Caracter(n) != '\\') return false;
  DString inicio = ruta.Subcadena(0, n);
  if (Compara_Sin_Mayusculas(inicio.Cadena(), d.Cadena()) != 0) return false;
  // Written on success only, so a caller's value survives a false result.
  if (longitud_prefijo) *longitud_prefijo = n + 1;
  return true;
}

bool Quita_Directorio_Base(DString& ruta, const DString& directorio) {
  int n = 0;
  if (!Esta_Dentro_De(directorio, ruta, &n)) return false;
  ruta = DString(ruta.Cadena() + n);
  return true;
}

bool Relativo_Si_Mismo_Directorio(DString& ruta, const DString& base) {
  if (!Es_Absoluto(ruta) || !Es_Absoluto(base)) return false;
  if (Directorio_De(ruta).Compara(Directorio_De(base)) != 0) return false;
  ruta = Nombre_Fichero(ruta);
  return true;
}

// Works on one folder step at a time and keeps the name part. An absolute reference replaces the
// folder outright; one containing '\' is split, and each piece is applied by a recursive call. For
// "\a\b\x.trk" and "..\c", the piece ".." gives "\a\x.trk" and then "c" gives "\a\c\x.trk".
void Aplica_Directorio_Relativo(DString& ruta, const DString& referencia) {
  if (Es_Absoluto(referencia)) {
    DString nombre = Nombre_Fichero(ruta);
    Une_Directorio(ruta, referencia, nombre);
    return;
  }
  if (referencia.Busca_Caracter('\\') >= 0 && !referencia.Es_Vacia()) {
    const char* s = referencia.Cadena();
    int inicio = 0;
    // The loop has to reach the terminator, because the last piece has no '\' after it. Empty
    // pieces, from a doubled or final '\', are skipped.
    for (int i = 0;; ++i) {
      if (s[i] == '\\' || s[i] == 0) {
        if (i > inicio) Aplica_Directorio_Relativo(ruta, referencia.Subcadena(inicio, i));
        if (s[i] == 0) break;
        inicio = i + 1;
      }
    }
    return;
  }
  if (referencia.Es_Vacia() || referencia.Compara(".") == 0) return;
  DString directorio = Directorio_De(ruta);
  DString nombre = Nombre_Fichero(ruta);
  if (referencia.Compara("..") == 0) {
    int barra = directorio.Es_Vacia() ? -1 : directorio.Busca_Ultimo('\\');
    // With no '\' in the folder part there is no parent to go up to, and the path stays as it is.
    if (barra < 0) return;
    directorio = directorio.Subcadena(0, barra);
    // Joined by hand because Une_Directorio adds no '\' to an empty folder: going up from
    // "\a\x.trk" leaves an empty folder, and the result must be "\x.trk", not the relative
    // "x.trk".
    DString resultado(directorio);
    resultado += '\\';
    resultado += nombre;
    ruta = resultado;
    return;
  }
  Une_Directorio(directorio, directorio, referencia);
  Une_Directorio(ruta, directorio, nombre);
}

void Haz_Absoluto(DString& ruta, const DString& base) {
  if (Es_Absoluto(ruta)) return;
  // The relative folder is saved first, then applied after the name has been placed in the base's
  // folder. "..\m\x.trk" against "\a\b\p.trk" becomes "\a\b\x.trk" and then "\a\m\x.trk".
  DString relativo = Directorio_De(ruta);
  DString nombre = Nombre_Fichero(ruta);
  Une_Directorio(ruta, Directorio_De(base), nombre);
  if (!relativo.Es_Vacia()) Aplica_Directorio_Relativo(ruta, relativo);
}

// Ignores case and takes null as an empty text. Nombre_Menor uses the same comparison, so two
// names that are equal here are never ordered one before the other.
bool Nombres_Iguales(const char* a, const char* b) {
  return Compara_Sin_Mayusculas(a ? a : "", b ? b : "") == 0;
}

bool Nombres_Distintos(const char* a, const char* b) { return !Nombres_Iguales(a, b); }

bool Nombre_Menor(const char* a, const char* b) {
  return Compara_Sin_Mayusculas(a ? a : "", b ? b : "") < 0;
}

void Anyade_Sufijo(DString& ruta, const char* sufijo) {
  if (!sufijo || !*sufijo) return;
  int punto = Punto_Tras_Barra(ruta);
  // The second test catches a '.' in a folder ended by '/', which Punto_Tras_Barra does not see:
  // in "a.b/c" the '.' is at 1 but the name starts at 4, so the suffix goes at the end.
  if (punto < 0 || punto < Inicio_Nombre(ruta)) {
    ruta += sufijo;
    return;
  }
  ruta.Inserta(punto, sufijo);
}

bool Relativo_A_Documentos(DString& ruta) {
  DString documentos, segundo;
  return Carpeta_Documentos(documentos, segundo) && Quita_Directorio_Base(ruta, documentos);
}

void Absoluto_Desde_Documentos(DString& ruta) {
  DString documentos, segundo;
  // The path is left unchanged when it is already absolute or there is no documents folder.
  if (Es_Absoluto(ruta) || !Carpeta_Documentos(documentos, segundo)) return;
  DString relativa(ruta);
  Une_Directorio(ruta, documentos, relativa);
}

// ---- program folder

DString Directorio_Programa() { return Ruta_De_Plataforma(plat::program_folder()); }

void Fija_Directorio_Programa(const DString& directorio) {
  plat::set_program_folder(Texto_A_UTF8(directorio.Cadena()));
}

namespace {
// Guards directorio_secundario, which is read and written only while this is held.
std::mutex bloqueo_secundario;
DString directorio_secundario;
}  // namespace

void Fija_Directorio_Secundario(const DString& directorio) {
  std::lock_guard<std::mutex> bloqueo(bloqueo_secundario);
  directorio_secundario = directorio;
}

void En_Directorio_Secundario(DString& ruta) {
  DString directorio;
  {
    // The folder is copied under the lock and the path is built after its release, so the lock is
    // held only briefly.
    std::lock_guard<std::mutex> bloqueo(bloqueo_secundario);
    directorio = directorio_secundario;
  }
  DString nombre = Nombre_Fichero(ruta);
  Une_Directorio(ruta, directorio, nombre);
}

// ---- conversions

std::string Texto_A_UTF8(const char* texto) {
  if (!texto || !*texto) return {};
  return plat::to_utf8(texto, Pagina_Codigos_Actual);
}

DString Texto_De_UTF8(const std::string& texto) {
  std::string ocho = plat::from_utf8(texto, Pagina_Codigos_Actual);
  return DString(ocho.c_str());
}

DString Texto_De_Pagina(const DString& texto, int pagina) {
  // Pure ASCII text needs no conversion and is returned as it is. Other text goes from the given
  // page to UTF-8 and from there to the current page: byte E9 of page 1252 becomes C3 A9.
  if (plat::is_ascii(texto.Cadena())) return texto;
  return DString(plat::from_utf8(plat::to_utf8(texto.Cadena(), pagina), Pagina_Codigos_Actual).c_str());
}

std::string Texto_A_Pagina(const DString& texto, int pagina) {
  if (plat::is_ascii(texto.Cadena())) return texto.Cadena();
  return plat::from_utf8(plat::to_utf8(texto.Cadena(), Pagina_Codigos_Actual), pagina);
}

DString Ruta_De_Plataforma(const std::string& nativa) {
  return Texto_De_UTF8(plat::system_path(nativa));
}

DString Ruta_Para_Usuario(const DString& ruta) {
  // Only the ASCII separators and the drive prefix change, so the 8-bit
  // text needs no conversion.
  return DString(plat::native_path(ruta.Cadena()).c_str());
}

// ---- files and folders

bool Existe_Fichero(const DString& ruta) {
  return !ruta.Es_Vacia() && plat::file_exists(Texto_A_UTF8(ruta.Cadena()));
}

bool Es_Directorio(const DString& ruta, bool parte_directorio) {
  DString r = parte_directorio ? Directorio_De(ruta) : ruta;
  return !r.Es_Vacia() && plat::is_directory(Texto_A_UTF8(r.Cadena()));
}

int64_t Tamanyo_Fichero(const DString& ruta) {
  plat::FileInfo info;
  // A folder gives 0 as well, and so does an empty file; Existe_Fichero is needed to tell an empty
  // file from a missing one.
  if (ruta.Es_Vacia() || !plat::file_info(Texto_A_UTF8(ruta.Cadena()), info) || info.is_directory)
    return 0;
  return static_cast<int64_t>(info.size);
}

bool Fecha_Fichero(const DString& ruta, TTemps& fecha) {
  plat::FileInfo info;
  if (ruta.Es_Vacia() || !plat::file_info(Texto_A_UTF8(ruta.Cadena()), info) || info.is_directory)
    return false;
  std::time_t t = static_cast<std::time_t>(info.mtime_utc);
  std::tm partes;
  // The fields of fecha are written only after this succeeds, so a false result leaves the
  // caller's date untouched.
  if (!gmtime_r(&t, &partes)) return false;
  fecha.dia = partes.tm_mday;
  // tm_mon counts from 0 and tm_year from 1900: 0 and 124 stand for January 2024.
  fecha.mes = partes.tm_mon + 1;
  fecha.anyo = partes.tm_year + 1900;
  fecha.hora = partes.tm_hour;
  fecha.minuto = partes.tm_min;
  fecha.segundos = static_cast<float>(partes.tm_sec);
  return true;
}

bool Borra_Fichero(const DString& ruta) {
  return !ruta.Es_Vacia() && plat::delete_file(Texto_A_UTF8(ruta.Cadena()));
}

bool Quita_Solo_Lectura(const DString& ruta) { return Ansi_SetFileAttributes(ruta.Cadena(), 0x80) != 0; }

bool Carpeta_Documentos(DString& carpeta, DString& segundo) {
  // Cleared even when the function fails, whereas carpeta is written only on success.
  segundo = "";
  std::string d = plat::documents_folder();
  if (d.empty()) return false;
  carpeta = Ruta_De_Plataforma(d);
  return true;
}

// ---- 8-bit platform calls

int Ansi_MessageBox(void* ventana, const char* texto, const char* titulo, uint32_t estilo) {
  // The converted texts are locals, so they last until message_box returns; null is shown as an
  // empty text.
  TCadenaW t(texto ? texto : "");
  TCadenaW c(titulo ? titulo : "");
  return plat::ui().message_box(ventana, t.Cadena(), c.Cadena(), estilo);
}

bool Ansi_CreateDirectory(const char* ruta, void* seguridad) {
  (void)seguridad;
  return ruta && *ruta && plat::create_directory(Texto_A_UTF8(ruta));
}

uint32_t Ansi_GetFileAttributes(const char* ruta) {
  if (!ruta || !*ruta) return plat::kInvalidAttributes;
  return plat::file_attributes(Texto_A_UTF8(ruta));
}

void* Ansi_LoadLibrary(const char* ruta) {
  if (!ruta || !*ruta) return nullptr;
  return plat::load_library(Texto_A_UTF8(ruta));
}

bool Ansi_CopyFile(const char* origen, const char* destino, bool falla_si_existe) {
  // A null or empty name fails here, before any conversion or platform call.
  if (!origen || !*origen || !destino || !*destino) return false;
  return plat::copy_file(Texto_A_UTF8(origen), Texto_A_UTF8(destino), falla_si_existe);
}

bool Ansi_MoveFile(const char* origen, const char* destino) {
  if (!origen || !*origen || !destino || !*destino) return false;
  return plat::move_file(Texto_A_UTF8(origen), Texto_A_UTF8(destino));
}

bool Ansi_DeleteFile(const char* ruta) {
  return ruta && *ruta && plat::delete_file(Texto_A_UTF8(ruta));
}

int Ansi_SetFileAttributes(const char* ruta, uint32_t atributos) {
  (void)ruta;
  (void)atributos;
  // Quita_Solo_Lectura turns this 0 into its false result.
  return 0;
}
