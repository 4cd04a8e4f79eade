// Logs of these tests go to a private data folder, never the user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "ferramentas/pasta_temporaria.hpp"

namespace {

class PastaDeDadosTemporaria : public testing::Environment {
public:
    void SetUp() override {
        pasta_.emplace();
        ::setenv("LOCALAPPDATA", (*pasta_)->c_str(), 1);
    }
    void TearDown() override { pasta_.reset(); }

private:
    std::optional<PastaTemporaria> pasta_;
};

const auto* const registrado = testing::AddGlobalTestEnvironment(new PastaDeDadosTemporaria);

}  // namespace
