// Every test of this program logs into a data folder of its own, never the
// user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct PastaDeDadosTemporaria : ::testing::Environment {
    std::filesystem::path pasta;
    void SetUp() override {
        pasta = std::filesystem::temp_directory_path() / ("trelvo-despacho-" + std::to_string(::getpid()));
        std::filesystem::create_directories(pasta);
        ::setenv("LOCALAPPDATA", pasta.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (pasta / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (pasta / "dados").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    }
};

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new PastaDeDadosTemporaria);

}  // namespace
