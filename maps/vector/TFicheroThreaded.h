// TFicheroThreaded: the file class with a lock of its own, the open file of
// a fast vector map. Cell loads of one map hold the lock for their directory
// lookup, read and decoding, so cells of one map are read one at a time
// while cells of other maps load beside them.
#pragma once
#include "base/core/TSeccionCritica.h"
#include "base/ficheros/TFicheroJVQ.h"

class TFicheroThreaded : public TFicheroJVQ {
 public:
  TFicheroThreaded() = default;
  ~TFicheroThreaded() override { Cierra(); }

  TSeccionCritica& Bloqueo() { return bloqueo_; }

 private:
  TSeccionCritica bloqueo_;
};
