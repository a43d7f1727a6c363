// Command lists: the ordered, possibly nested contents of a tool bar, a key
// map, a menu or a context menu, and their binary files (".lgp" for the
// user's, ".lgd" for the shipped defaults, ".lgn" for a single entry).
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/Comandos.h"

class TFicheroJVQ;
class TVectorComandas;

// Format version written to command files; versions above it are refused.
constexpr int32_t kVersionFicheroComandas = 6;
// Items of one list in a file.
constexpr int32_t kMaximoComandasLista = 1000;
// Nesting of sub-lists accepted from a file.
constexpr int kMaximaProfundidadComandas = 16;

class TItemComanda {
 public:
  TItemComanda() = default;
  explicit TItemComanda(int32_t comando) : Comando(comando) {}
  virtual ~TItemComanda();
  TItemComanda(const TItemComanda&) = delete;
  TItemComanda& operator=(const TItemComanda&) = delete;

  // The caption, or the command's label when it has none.
  DString Retorna_Texto() const;
  // Copies every field; a sub-list is copied deeply.
  void Copia(const TItemComanda& otro);
  // One item in format version `version` (sub-lists recursively).
  void Escribe(TFicheroJVQ& fichero, int32_t version = kVersionFicheroComandas) const;

  int32_t Comando = -1;    // -1: a caption-only item or a sub-menu head
  int32_t Parametro = 0;   // in key lists the key code (maybe with 0x2000)
  DString Titulo;          // empty: the command's label
  DString Texto_Parametro; // a text handed to the command
  bool Seleccionado = false;
  int32_t Numero_Extra = 0;
  TVectorComandas* Sublista = nullptr;  // owned
  DString Texto_Extra;
};

class TVectorComandas : public VectorP<TItemComanda> {
 public:
  TVectorComandas();
  // Without `mantiene_nombre`, "L" goes before the extension of the file
  // name: "buttons.lgp" becomes "buttonsL.lgp".
  TVectorComandas(const char* fichero, bool mantiene_nombre);

  // Appends an item; `seleccionado` clears the mark of every other item first.
  int Anyade_Comando(int32_t comando, bool seleccionado = false, const char* titulo = nullptr,
                     const char* texto_parametro = nullptr, const char* texto_extra = nullptr);
  // Appends a sub-menu head that owns `sublista`.
  int Anyade_Submenu(const char* titulo, TVectorComandas* sublista);
  TItemComanda& Busca_o_Anyade(int32_t comando);
  int Indice_Comando(int32_t comando) const;
  int32_t Parametro_Comando(int32_t comando) const;
  int32_t Comando_Seleccionado() const;

  // Replaces the items by copies without extra number and extra text.
  void Copia_De(const TVectorComandas& otro);
  // Appends complete copies of the other list's items.
  void Anyade_Copias(const TVectorComandas& otro);
  // For a new empty list: path, flags and version stamp, then complete copies.
  void Asigna(const TVectorComandas& otro);
  // Adds the other list's commands after a separator, moving those already
  // here; false (and nothing changed) when all of them are here.
  bool Mezcla(const TVectorComandas& otro);

  // A key code the key lists may bind: no digit, keypad digit, letter or F1.
  static bool Es_Tecla_Valida(int32_t tecla);
  bool Comprueba_Teclas(DString& error) const;

  // Reads a list file; a refused file leaves the list as it was.
  bool Lee(const char* ruta, DString& error);
  bool Guarda(const char* ruta);
  bool Guarda();
  // The user's file, else the shipped default (".lgd").
  bool Carga(DString& error);
  bool Guarda_Defecto();
  bool Restaura_Defecto(DString& error);
  // Writes item `indice` alone to the path with the extension ".lgn".
  bool Guarda_Entrada(int indice);

  // The items of a list in format version `version` (sub-lists recursively).
  void Escribe_Items(TFicheroJVQ& fichero, int32_t version = kVersionFicheroComandas) const;

  DString Fichero;
  bool Mantiene_Nombre = false;
  bool Modificado = false;
  int32_t Version_Programa = 0;  // of the program that wrote the file; 0 unknown
};

// The label of a command number in the current language, from the command
// catalogue of the application core; "!!!!" until it installs itself.
using TFuncionTextoComando = int (*)(int32_t comando, DString& texto);
TFuncionTextoComando Pon_Funcion_Texto_Comando(TFuncionTextoComando funcion);
int Texto_Comando(int32_t comando, DString& texto);

// The program's version number (the version text times 100), stamped into
// command files; the shell may install its own.
using TFuncionVersionPrograma = int (*)();
TFuncionVersionPrograma Pon_Funcion_Version_Programa(TFuncionVersionPrograma funcion);
int Retorna_Version_Programa();

// The global lists of the bars, key maps and menus.
extern TVectorComandas Comandas_Buttons;
extern TVectorComandas Comandas_Buttons2D;
extern TVectorComandas Comandas_Keys;
extern TVectorComandas Comandas_MovingMap;
extern TVectorComandas Comandas_Buttons3D;
extern TVectorComandas Comandas_Keys3D;
extern TVectorComandas Comandas_Main;
extern TVectorComandas Comandas_Left;
extern TVectorComandas Comandas_MenuPPC;
extern TVectorComandas Comandas_ButtonsPPC;
extern TVectorComandas Comandas_Buttons2PPC;
extern TVectorComandas Comandas_Buttons3PPC;
extern TVectorComandas Comandas_MenuPPC2;
extern TVectorComandas Comandas_KeysPPC;
extern TVectorComandas Comandas_EditPol;
extern TVectorComandas Comandas_PopupMap;
extern TVectorComandas Comandas_PopupTrack;
extern TVectorComandas Comandas_PopupWpt;
// The eighteen lists in the order above.
constexpr int kNumeroListasComandas = 18;
TVectorComandas* Lista_Comandas_Global(int i);
