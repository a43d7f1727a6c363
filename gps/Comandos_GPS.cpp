/*
 * Wraps each receiver command in a call that packs its arguments, hands them to
 * Ejecuta_Comando_GPS as an untyped pointer with a command number, and waits for the result. The
 * pointed-to type must match what that command number expects, since the void pointer hides any
 * mismatch from the compiler. Small argument records live on the caller's stack, which works
 * because the dialog joins its thread before returning. The detection pair builds on this: one
 * call reports what was found, the other also stores it in a port profile.
 */
#include "gps/Comandos_GPS.h"

#include "base/ajustes/TConfig.h"
#include "base/ajustes/TConfiguracion.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/Listas_Documentos.h"
#include "gps/TDialogoTransferencia.h"
#include "gps/TListaProtocolos.h"
#include "gps/TThreadComm.h"
#include "tracks/TVolGPS.h"

bool Envia_Balizas_GPS(TEventoGPS* llamante, TBalizas& balizas, int32_t perfil) {
  return Ejecuta_Comando_GPS(llamante, 1, &balizas, perfil);
}

bool Descarga_Tracks_GPS(TEventoGPS* llamante, TVecVuelos& tracks, bool solo_uno) {
  if (tracks.Tracks.Numero() == 0) tracks.Anyade(new TVolGPS(&tracks));
  TDatosDescargaTracks datos;
  datos.Tracks = &tracks;
  datos.Solo_Uno = solo_uno ? 1 : 0;
  return Ejecuta_Comando_GPS(llamante, 2, &datos, 0);
}

bool Envia_Track_GPS(TEventoGPS* llamante, TVecVuelos& tracks) { return Ejecuta_Comando_GPS(llamante, 3, &tracks, 0); }

bool Identifica_GPS(TEventoGPS* llamante, DString& modelo, DString& version, DString& serie, DString& extra) {
  TDatosIdentificacion datos{&modelo, &version, &serie, &extra};
  return Ejecuta_Comando_GPS(llamante, 4, &datos, 0);
}

bool Descarga_Balizas_GPS(TEventoGPS* llamante, TBalizas& balizas) {
  return Ejecuta_Comando_GPS(llamante, 5, &balizas, 0);
}

bool Envia_Rutas_GPS(TEventoGPS* llamante, TRuta& ruta) { return Ejecuta_Comando_GPS(llamante, 6, &ruta, 0); }

bool Descarga_Rutas_GPS(TEventoGPS* llamante, TVecRutas& rutas) { return Ejecuta_Comando_GPS(llamante, 7, &rutas, 0); }

bool Hora_GPS(TEventoGPS* llamante) { return Ejecuta_Comando_GPS(llamante, 9, nullptr, 0); }

bool Login_GPS(TEventoGPS* llamante, int32_t perfil) {
  TProtocolo* protocolo = Lista_Protocolos.Retorna_Protocolo_Puerto(perfil);
  // With no protocol for the profile the command still runs, so the failure is reported by the
  // dialog instead of passing as "no login needed".
  if (protocolo && !protocolo->Requiere_Login()) return true;
  return Ejecuta_Comando_GPS(llamante, 14, nullptr, perfil);
}

bool Autodetecta_GPS(TEventoGPS* llamante, int32_t& puerto, DString& protocolo, int32_t& velocidad, DString& texto) {
  TDatosDeteccion datos;
  // The command's own result is ignored; Encontrado decides. The text is handed back on failure
  // too, while the three other outputs stay as they were.
  Ejecuta_Comando_GPS(llamante, 25, &datos, 0);
  texto = datos.Texto;
  if (!datos.Encontrado) return false;
  puerto = datos.Puerto;
  protocolo = datos.Protocolo;
  velocidad = datos.Velocidad;
  return true;
}

bool Autodetecta_Y_Guarda(TEventoGPS* llamante, int32_t perfil, DString& texto) {
  int32_t puerto = 0, velocidad = 0;
  DString protocolo;
  if (!Autodetecta_GPS(llamante, puerto, protocolo, velocidad, texto)) return false;
  // Ports count from 0 but are shown from 1, so port 4 is named as 5.
  texto = Idioma_Comm.Texto(61);
  texto += static_cast<int>(puerto + 1);
  // The lock covers lookup, change and save, so the reference p is not used while another holder
  // of the lock changes the profiles. A missing profile saves nothing, yet the call still returns
  // true.
  TBloqueo bloqueo(Bloqueo_Configuracion());
  if (TConfig* config = Config_Global; config && config->Puertos.Existe_Puerto(perfil)) {
    TConfigPuerto& p = config->Puertos.Retorna_Puerto(perfil);
    p.Velocidad = velocidad;
    p.Puerto = puerto;
    p.Nombre_Protocolo = protocolo;
    config->Puertos.Guarda_Puertos();
  }
  return true;
}

bool Conecta_GPS(TEventoGPS* llamante, int32_t perfil) { return Ejecuta_Comando_GPS(llamante, 26, nullptr, perfil); }

DString Texto_Dispositivo1_GPS() {
  DString t1, t2;
  Lista_Protocolos.Textos_Dispositivo(0, t1, t2);
  return t1;
}

DString Texto_Dispositivo2_GPS() {
  DString t1, t2;
  Lista_Protocolos.Textos_Dispositivo(0, t1, t2);
  return t2;
}
