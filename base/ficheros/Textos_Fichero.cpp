/*
 * Puts the path, passed through Ruta_Para_Usuario, into a translated format; Formatea_Seguro takes
 * the English literal instead when the translation is empty or its conversions differ from the
 * literal's single %s.
 */
#include "base/ficheros/Textos_Fichero.h"

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDefGPS.h"

namespace {

DString Formatea_Texto(int numero, const char* literal, const DString& ruta) {
  DString formato = Idioma_GPS.Texto(numero);
  DString mensaje;
  Formatea_Seguro(mensaje, formato.Cadena(), literal, Ruta_Para_Usuario(ruta).Cadena());
  return mensaje;
}

}  // namespace

DString Texto_Error_Abrir(const DString& ruta) { return Formatea_Texto(50, "Error opening file %s", ruta); }

DString Texto_Error_Crear(const DString& ruta) { return Formatea_Texto(51, "Error creating file %s", ruta); }
