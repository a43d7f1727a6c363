/*
 * Plays lists of sound files on one worker thread. A caller leaves its list and repeat flag under
 * cerrojo_ and signals despierta_; Run wakes, moves the list into a local copy and plays it
 * without the lock, so a caller does not wait for a sound to end. GPS status sounds take the same
 * path once their file name is built. To stop, parar_ is tested between files and passes, and
 * acabado_ is set as the worker leaves.
 */
#include "app/movil/TThreadPitidos.h"

#include <mutex>

#include "base/core/Lanza_Error.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "platform/sound/sound.h"
#include "platform/system/clock.h"

namespace {

constexpr int kPasosEspera = 100;
constexpr uint32_t kPasoEspera_ms = 100;

}  // namespace

TThreadPitidos::TThreadPitidos() : TThreadJVQ("TThreadPitidos") {}

TThreadPitidos::~TThreadPitidos() {
  // A thread still running after the wait is waited for by the base, which
  // must not find this part gone while it plays: wait it out whole then.
  if (!Termina()) Espera_Fin();
}

bool TThreadPitidos::Reproduce(const DString& ruta, bool repite) {
  Vector<TStringNomFitx> una(10, 10, true);
  una.Inserta(TStringNomFitx(ruta));
  return Reproduce_Lista(una, repite);
}

bool TThreadPitidos::Reproduce_Lista(const Vector<TStringNomFitx>& lista, bool repite) {
  {
    TBloqueo b(cerrojo_);
    lista_.Vacia(true);
    for (int i = 0; i < lista.Numero(); ++i)
      if (lista.Existe(i)) lista_.Inserta(lista[i]);
    repite_ = repite;
    // Tested and set under the lock, so two first requests at once cannot both start the thread.
    if (!iniciado_.load()) {
      iniciado_.store(true);
      if (!Start()) {
        Registra_Global("TThreadPitidos: the sound thread could not be started");
        // No worker will run to set this mark; without it Termina would wait its full time.
        acabado_.store(true);
      }
    }
  }
  // Signalled after the list is in place and the lock released, so the woken worker finds the
  // request and can take it.
  despierta_.Activa();
  return true;
}

DString TThreadPitidos::Fichero_Estado_GPS(int tipo, int idioma) {
  static const char* const kBases[] = {"", "posokgps", "conngps", "discgps", "noposgps", "errorgps"};
  // The range test also guards the array index: kind 2 with language 8 gives "conngps_es.wav",
  // kind 7 just "_es.wav".
  DString nombre(tipo >= 1 && tipo <= 5 ? kBases[tipo] : "");
  nombre += idioma == 0 || idioma == 1 || idioma == 8 ? "_es" : "_en";
  nombre += ".wav";
  En_Directorio_Programa(nombre);
  Aplica_Directorio_Relativo(nombre, DString("symbols\\sounds"));
  return nombre;
}

void TThreadPitidos::Sonido_Estado_GPS(int tipo) {
  // Kind and time are recorded even when the sound file is missing.
  ultimo_estado_.store(tipo);
  {
    TBloqueo b(cerrojo_);
    hora_estado_.Ahora();
  }
  const DString fichero = Fichero_Estado_GPS(tipo, Num_Idioma_Configurado());
  if (Existe_Fichero(fichero)) Reproduce(fichero, false);
}

TTempsUTC TThreadPitidos::Hora_Ultimo_Estado_GPS() {
  TBloqueo b(cerrojo_);
  return hora_estado_;
}

bool TThreadPitidos::Termina() {
  if (!iniciado_.load()) return true;
  // Set before the signal, so the woken worker sees it. Nothing clears it again: a stop is final.
  parar_.store(true);
  despierta_.Activa();
  for (int i = 0; i < kPasosEspera && !acabado_.load(); ++i) plat::clock_sleep(kPasoEspera_ms);
  return acabado_.load();
}

bool TThreadPitidos::Reproduce_Una_Vez(const Vector<TStringNomFitx>& lista) {
  for (int i = 0; i < lista.Numero(); ++i) {
    if (!lista.Existe(i)) continue;
    const DString& nombre = lista[i];
    if (plat::sound_output().play_sync(nombre.Cadena()) == plat::SoundResult::bad_file) {
      DString texto("TThreadPitidos: cannot play ");
      texto += nombre;
      Registra_Global(texto);
    }
    // Tested after the last file too, so a stop then also prevents another pass.
    if (parar_.load()) return false;
  }
  return true;
}

void TThreadPitidos::Run() {
  try {
    for (;;) {
      despierta_.Espera(TEvento::Infinito);
      if (parar_.load()) break;
      Vector<TStringNomFitx> local(10, 10, true);
      {
        // The request is taken, not copied: a wake-up left by a request
        // already taken must not play it a second time.
        TBloqueo b(cerrojo_);
        for (int i = 0; i < lista_.Numero(); ++i)
          if (lista_.Existe(i)) local.Inserta(lista_[i]);
        lista_.Vacia(true);
      }
      if (local.Numero() > 0) {
        bool sigue = Reproduce_Una_Vez(local);
        // The flag is read again each pass: a request without repetition
        // ends the repetition after the pass that is playing.
        for (;;) {
          bool repite;
          {
            TBloqueo b(cerrojo_);
            repite = repite_;
          }
          if (!sigue || !repite || parar_.load()) break;
          plat::clock_sleep(Pausa_Repeticion_ms);
          // A stop during the pause is noticed only here, before another pass begins.
          if (parar_.load()) break;
          sigue = Reproduce_Una_Vez(local);
        }
      }
      if (parar_.load()) break;
    }
  } catch (...) {
    Registra_Captura("TThreadPitidos::Run");
  }
  // Reached after an exception as well, so Termina does not wait for a worker that has gone.
  acabado_.store(true);
}

TThreadPitidos& Pitidos() {
  static TThreadPitidos* unico = new TThreadPitidos();
  return *unico;
}
