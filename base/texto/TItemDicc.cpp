/*
 * Turns key=value text into a list of pairs and looks values up by linear search. A file is read
 * whole and passed to the same parser as a text in memory. Parsing leaves blanks around values, so
 * callers that don't want them run Limpia_Valores afterwards.
 */
#include "base/texto/TItemDicc.h"

#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/Textos_Fichero.h"

void Lee_Diccionario(VectorP<TItemDicc>& lista, const char* texto, const char* separadores) {
  lista.Vacia(true);
  if (!separadores || !*separadores) separadores = "\r\n";
  DString entrada(texto);
  Vector<DString> partes(20, 100, true);
  entrada.Separa(separadores, partes, -1, false);
  for (int i = 0; i < partes.Numero(); ++i) {
    if (!partes.Existe(i)) continue;
    DString clave, valor;
    if (!partes[i].Separa_Clave_Valor(clave, valor)) continue;
    clave.Quita_Blancos();
    if (clave.Es_Vacia()) continue;
    // Repeated keys are all appended; a lookup returns the earliest.
    lista.Anyade(new TItemDicc(clave, valor));
  }
}

bool Busca_Diccionario(const VectorP<TItemDicc>& lista, const char* clave, DString& valor) {
  for (int i = 0; i < lista.Numero(); ++i) {
    if (!lista.Existe(i)) continue;
    const TItemDicc& par = lista[i];
    if (par.Clave.Compara(clave) == 0) {
      valor = par.Valor;
      return true;
    }
  }
  // A miss also clears the caller's old value.
  valor.Vacia();
  return false;
}

DString Valor_Diccionario(const VectorP<TItemDicc>& lista, const char* clave) {
  DString valor;
  // The flag is dropped, so a missing key and an empty value look alike here.
  Busca_Diccionario(lista, clave, valor);
  return valor;
}

void Limpia_Valores(VectorP<TItemDicc>& lista) {
  for (int i = 0; i < lista.Numero(); ++i)
    if (lista.Existe(i)) lista[i].Valor.Quita_Blancos();
}

bool Lee_Fichero_Diccionario(VectorP<TItemDicc>& lista, const DString& ruta, DString& error) {
  TFicheroJVQ fichero;
  if (!fichero.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) {
    error = Texto_Error_Abrir(ruta);
    return false;
  }
  DString texto;
  bool leido = fichero.Lee_Todo(texto);
  fichero.Cierra();
  if (!leido) {
    error = Texto_Error_Abrir(ruta);
    return false;
  }
  // Reached only after a complete read, so a failed open or read leaves the list as it was.
  Lee_Diccionario(lista, texto.Cadena(), "\r\n");
  return true;
}
