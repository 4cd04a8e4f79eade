#pragma once
// Calendar arithmetic shared by the HTTP date reader and the usage readers.
#include <cstdint>

namespace trelvo::servicos {

// Days from 1970-01-01 to the given proleptic Gregorian date (negative
// before it). Month and day are not limited to their ranges: the arithmetic
// carries them over, so day 0 is the last day of the previous month.
std::int64_t dias_da_data(std::int64_t ano, std::int64_t mes, std::int64_t dia);

}  // namespace trelvo::servicos
