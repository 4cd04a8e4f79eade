// Logs of these tests go to a private data folder, never the user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "ferramentas/pasta_temporaria.hpp"

namespace {

struct PastaDeDadosTemporaria : ::testing::Environment {
    std::optional<PastaTemporaria> pasta;
    void SetUp() override {
        pasta.emplace();
        ::setenv("LOCALAPPDATA", (*pasta)->c_str(), 1);
        ::unsetenv("WINDIR");
    }
    void TearDown() override { pasta.reset(); }
};

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new PastaDeDadosTemporaria);

}  // namespace
