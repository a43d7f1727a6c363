// Linked into every test program that links the language tables: the
// tables are saved before each test and put back after it, whatever the
// test loaded or padded, so that no test sees another's texts.
#include <gtest/gtest.h>

#include <memory>

#include "support/idioma_guardado.h"

namespace {

class IdiomaPorPrueba : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { guardado_ = std::make_unique<IdiomaGuardado>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { guardado_.reset(); }

 private:
  std::unique_ptr<IdiomaGuardado> guardado_;
};

// Registered before main runs the tests; the listener list owns it.
const bool kRegistrado = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new IdiomaPorPrueba());
  return true;
}();

}  // namespace
