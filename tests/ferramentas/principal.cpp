// The unit suites' main: the C library's locale comes from the environment,
// as it does in the program once GTK starts, so a run under
// LC_ALL=pt_BR.UTF-8 reads and writes numbers as a Portuguese desktop would.
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
