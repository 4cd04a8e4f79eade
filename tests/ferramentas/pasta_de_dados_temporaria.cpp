// Every test of this program logs into a data folder of its own, never the
// user's.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ferramentas/pasta_temporaria.hpp"

namespace {

struct PastaDeDadosTemporaria : ::testing::Environment {
    std::optional<PastaTemporaria> temporaria;
    void SetUp() override {
        temporaria.emplace();
        const std::filesystem::path& pasta = **temporaria;
        ::setenv("LOCALAPPDATA", pasta.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (pasta / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (pasta / "dados").c_str(), 1);
    }
    void TearDown() override { temporaria.reset(); }
};

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new PastaDeDadosTemporaria);

}  // namespace
