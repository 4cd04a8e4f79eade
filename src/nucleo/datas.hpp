#pragma once
// Calendar arithmetic: the HTTP date reader and the usage readers count days with it.
#include <cstdint>

namespace trelvo::nucleo {

// Days from 1970-01-01 to the given proleptic Gregorian date (negative
// before it). Month and day are not limited to their ranges: the arithmetic
// carries them over, so day 0 is the last day of the previous month.
std::int64_t dias_da_data(std::int64_t ano, std::int64_t mes, std::int64_t dia);

}  // namespace trelvo::nucleo
