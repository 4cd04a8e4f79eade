#include "nucleo/datas.hpp"

namespace trelvo::nucleo {

namespace {
// Division rounding toward minus infinity.
std::int64_t piso_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

std::int64_t dias_da_data(std::int64_t ano, std::int64_t mes, std::int64_t dia) {
    // Days-from-civil with 400-year eras, the year starting in March so that
    // the leap day falls at its end.
    const std::int64_t y = mes <= 2 ? ano - 1 : ano;
    const std::int64_t era = piso_div(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = piso_div(153 * (mes <= 2 ? mes + 9 : mes - 3) + 2, 5) + dia - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace trelvo::nucleo
