#pragma once
// The entry every fuzz target defines (trelvo_fuzzing in cmake/trelvo.cmake):
// libFuzzer calls it in the fuzzing build, fuzzing_repetir.cpp elsewhere.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho);
