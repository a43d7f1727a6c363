/*
 * Turns an instruction code into an icon path, a voice-sample path or entries in an announcement
 * queue. Both path functions share one name lookup, which builds roundabout names from the exit
 * digit and takes the others from a fixed table; the folder from the settings then goes in front.
 * The announcers append in speaking order, so the sequence heard follows the order of the caller's
 * calls.
 */
#include "tracks/Instrucciones_Giro.h"

#include "base/ajustes/TConfig.h"
#include "base/core/DString.h"

namespace {

struct TInstruccion {
  int codigo;
  const char* icono;   // nullptr: none
  const char* sonido;  // nullptr: none
};

// Codes outside this table (and 703, 1002) have neither icon nor sample;
// the roundabout exits 505-512 are built from their exit digit.
constexpr TInstruccion kInstrucciones[] = {
    {100, "strait", "Straight"},
    {200, "right_light", "BearRight"},
    {201, "right", "TurnRight"},
    {202, "right_strong", "TurnRight"},
    {203, "right_lane", "LnRight"},
    {301, "left_light", "BearLeft"},
    {302, "left", "TurnLeft"},
    {303, "left_strong", "TurnLeft"},
    {304, "left_lane", "LnLeft"},
    {401, "start", nullptr},
    {402, "end", "Arrive"},
    {600, nullptr, "then"},
    {700, "enter_hw_right", "MwEnter"},
    {701, "right_hw_exit", "MwExitRight"},
    {702, "left_hw_exit", "MwExitLeft"},
    {704, "follow_hw_right", "BearRight"},
    {705, "follow_hw_left", "BearLeft"},
    {801, "now_onroad", "Onroad"},
    {802, "now_offroad", "Offroad"},
    {1000, "continue_derecha", nullptr},
    {1001, "continue_izquierda", nullptr},
    {1100, "permanezca_carril_izquierdo", nullptr},
    {1101, "permanezca_carril_derecho", nullptr},
    {1200, "tome_primera_derecha", nullptr},
    {1201, "tome_segunda_derecha", nullptr},
    {1202, "tome_tercera_derecha", nullptr},
    {1303, "tome_primera_izquierda", nullptr},
    {1304, "tome_segunda_izquierda", nullptr},
    {1305, "tome_tercera_izquierda", nullptr},
    {1400, "tome_salida_izquierda", nullptr},
    {1401, "tome_salida_derecha", nullptr},
    {1500, "tome_coja_ferry", nullptr},
};

bool Es_Rotonda(int codigo) { return codigo >= INSTRUCCION_ROTONDA_1 && codigo <= INSTRUCCION_ROTONDA_8; }

// Null means the code is not in the table, which is a different case from an entry whose icon or
// sample is null.
const TInstruccion* Busca(int codigo) {
  for (const TInstruccion& i : kInstrucciones)
    if (i.codigo == codigo) return &i;
  return nullptr;
}

// The folder of the symbol sets, ending in '\'.
DString Carpeta_Base() {
  DString carpeta = Config_Global ? Config_Global->Directorios_IconosBalizas_Tot_2.Valor() : DString(".");
  // The empty test has to come first: with length 0 the index of the last character would be -1.
  if (carpeta.Es_Vacia() || carpeta.Caracter(carpeta.Longitud() - 1) != '\\') carpeta += '\\';
  return carpeta;
}

// "Roundpoint" + the exit digit of a roundabout code (icon and sample alike).
DString Nombre_Rotonda(int codigo) {
  DString nombre("Roundpoint");
  // Code 507 gives 507 - 505 + 1 = 3, hence "Roundpoint3"; one character is enough because the
  // exits stop at 8.
  nombre += static_cast<char>('0' + (codigo - INSTRUCCION_ROTONDA_1 + 1));
  return nombre;
}

// The icon or sample name of a code (roundabouts by their exit); false when
// the code has none.
bool Nombre_De(int codigo, const char* TInstruccion::*campo, DString& nombre) {
  if (Es_Rotonda(codigo)) {
    nombre = Nombre_Rotonda(codigo);
    return true;
  }
  const TInstruccion* i = Busca(codigo);
  // `campo` selects the icon or the sample column. Code 401 has the icon "start" but a null
  // sample, so it succeeds for one and fails for the other, leaving `nombre` as it was.
  if (!i || !(i->*campo)) return false;
  nombre = i->*campo;
  return true;
}

// F\sounds\current\ + file name.
TStringNomFitx Muestra(const DString& fichero) {
  DString ruta = Carpeta_Base();
  ruta += "sounds\\current\\";
  ruta += fichero;
  return TStringNomFitx(ruta);
}

void Anyade(TColaSonidos& cola, const DString& fichero) { cola.Inserta(Muestra(fichero), -1); }

}  // namespace

int Icono_Instruccion(int codigo, DString& ruta) {
  DString nombre;
  if (!Nombre_De(codigo, &TInstruccion::icono, nombre)) return 0;
  ruta = Carpeta_Base();
  ruta += "navigation.zip\\";
  ruta += nombre;
  ruta += ".bmp";
  return 1;
}

int Sonido_Instruccion(int codigo, DString& ruta) {
  DString nombre;
  if (!Nombre_De(codigo, &TInstruccion::sonido, nombre)) return 0;
  ruta = Muestra(nombre + ".wav");
  return 1;
}

int Anuncia_Distancia(double d, TColaSonidos& cola) {
  Anyade(cola, "after.wav");
  if (d < 1000.0) {
    // Hundreds, at most 8 (compared as a real: any distance may come in).
    const double centenas = (d + 1.0) * 0.01;
    // The limits are applied before the cast, so the digit stays within 0 to 8: 250 m gives 2.51
    // and "200", 950 m gives 9.51 and "800". The added metre lets 99 m count as "100".
    const int n = centenas >= 8.0 ? 8 : (centenas >= 1.0 ? static_cast<int>(centenas) : 0);
    DString numero;
    if (n >= 1) {
      numero += static_cast<char>('0' + n);
      numero += "00";
    } else {
      // Less than one hundred: 70 m is spoken as "80", 60 m as "50".
      numero = d > 65.0 ? "80" : "50";
    }
    Anyade(cola, numero + ".wav");
    Anyade(cola, "meters.wav");
  } else {
    Anyade(cola, d > 1500.0 ? "3Km.wav" : "1Km.wav");
  }
  return 1;
}

int Anuncia_Instruccion(int codigo, TColaSonidos& cola) {
  if (Es_Rotonda(codigo)) {
    // Two samples, crossing first and exit second; Sonido_Instruccion gives a single "Roundpoint"
    // sample for the same code.
    Anyade(cola, "RbCross.wav");
    DString salida("RbExit");
    salida += static_cast<char>('0' + (codigo - INSTRUCCION_ROTONDA_1 + 1));
    Anyade(cola, salida + ".wav");
    return 1;
  }
  DString ruta;
  if (!Sonido_Instruccion(codigo, ruta)) return 0;
  cola.Inserta(TStringNomFitx(ruta), -1);
  return 1;
}
