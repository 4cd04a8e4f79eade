// Logs of these tests go to a private data folder, never the user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PastaDeDadosTemporaria : public testing::Environment {
public:
    void SetUp() override {
        std::string modelo = (std::filesystem::temp_directory_path() / "trelvo-barra-XXXXXX").string();
        if (char* p = ::mkdtemp(modelo.data())) {
            pasta_ = p;
            ::setenv("LOCALAPPDATA", p, 1);
        }
    }
    void TearDown() override {
        std::error_code ec;
        if (!pasta_.empty()) std::filesystem::remove_all(pasta_, ec);
    }

private:
    std::string pasta_;
};

const auto* const registrado = testing::AddGlobalTestEnvironment(new PastaDeDadosTemporaria);

}  // namespace
