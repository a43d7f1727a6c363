// The profiles of the GPS ports: one TConfigPuerto per profile, stored as
// the text Com/config<n>, and the set TConfigPuertos held by the
// configuration object. Profile 0 is the one the device code connects with.
#pragma once
#include <cstdint>

#include "base/ajustes/TvarConfig.h"
#include "base/core/Vector.h"

// The display name of entry `indice` of the device code's protocol list,
// installed by the device code when it builds the list (an index outside the
// list is its container error). Without it the name is empty.
typedef const char* (*TFuncionNombreProtocolo)(int indice);
TFuncionNombreProtocolo Pon_Funcion_Nombre_Protocolo(TFuncionNombreProtocolo funcion);
const char* Nombre_Protocolo_Lista(int indice);

// Port numbers with a meaning of their own (n >= 0 is the serial port COM<n+1>).
constexpr int32_t kPuertoNinguno = -100;
constexpr int32_t kPuertoBuscar = -101;
constexpr int32_t kPuertoUSB = -102;
constexpr int32_t kPuertoInternet = -103;
constexpr int32_t kPuertoSimulado = -104;

class TConfigPuerto {
 public:
  explicit TConfigPuerto(TConfiguracion* almacen = nullptr);
  TConfigPuerto(const TConfigPuerto&) = default;
  // Copies every field, the store included.
  TConfigPuerto& operator=(const TConfigPuerto&) = default;

  // Writes / reads the text of Com/config<n> on the profile's store. Reading
  // fails for an empty text or one with fewer than 8 fields.
  void Guarda(int n);
  bool Lee(int n);
  // The profile as its stored text: "1", port, protocol index, speed, the
  // two auxiliary ports, option, real value (one decimal, truncated),
  // protocol name and switch, joined with ",".
  DString Texto_Guardado() const;
  // Reads the fields from such a text (empty fields keep their places).
  bool Lee_Texto_Guardado(const DString& texto);

  // The profile's label for lists: the protocol name (or the name of the
  // protocol at the index) through text 25 of "Comunicaciones", a blank and
  // the port.
  DString Texto_Puerto() const;
  DString Texto_Descripcion() const { return Texto_Puerto(); }

  TConfiguracion* Almacen = nullptr;
  // >= 0 COM<n+1>; -101 the port found by a scan (the label is text 100 of
  // "ZarazERI"); -102 USB; -103 Internet; -104 the simulated port.
  int32_t Puerto = 0;
  // Position in the protocol list (0 once a protocol name is read).
  int32_t Protocolo = 0;
  // The port as read from the store (the device code writes back the port
  // a scan found).
  int32_t Puerto_Leido = -1;
  // Serial speed in bits per second; -1 = not set.
  int32_t Velocidad = -1;
  DString Texto;
  // Auxiliary input and output ports; -2 = none.
  int32_t Puerto_Aux1 = -2;
  int32_t Puerto_Aux2 = -2;
  // Carried for the device code (the datum index of received positions).
  int32_t Opcion = 0;
  // Carried for the device code (an altitude offset in metres).
  double Valor_Real = 0.0;
  // The protocol's name in the protocol list; when not empty it wins over the index.
  DString Nombre_Protocolo;
  // Carried for the device code (the geoid correction).
  bool Interruptor = true;
};

class TConfigPuertos {
 public:
  explicit TConfigPuertos(TConfiguracion* almacen);

  // Reads Com/total_puertos profiles; one that cannot be read leaves a hole.
  // Profile 0 always exists afterwards (a default one when needed).
  void Carga_Puertos();
  // Stores Com/total_puertos (the positions, holes included) and every
  // profile; a hole is stored as the empty text.
  void Guarda_Puertos();
  // The profile at i: container errors 7 and 8 outside the list or for a hole.
  TConfigPuerto& Retorna_Puerto(int i);
  bool Existe_Puerto(int i);
  int Numero_Puertos();
  // Inserts at a position (-1 appends), takes ownership and saves all; the position.
  int Inserta_Puerto(TConfigPuerto* puerto, int posicion = -1);
  // Replaces all profiles by one copy of the given one on the set's store,
  // sets Com/total_puertos to 1 and saves all.
  void Pon_Puerto_Unico(const TConfigPuerto& puerto);
  void Deja_Unico(const TConfigPuerto& puerto) { Pon_Puerto_Unico(puerto); }
  // Deletes profile i and saves all.
  void Borra_Puerto(int i);

  TintConfig Com_Num_Puerto_Extra;
  TboolConfig Com_ActivateMovingMap_at_Start;

 private:
  TConfiguracion* almacen_;

 public:
  TintConfig Com_total_puertos;

 private:
  VectorP<TConfigPuerto> puertos_{5, 5, true};
};
