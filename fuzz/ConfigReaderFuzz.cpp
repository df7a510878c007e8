// libFuzzer target: the configuration reader over any bytes, as a damaged or hostile file beside the program
// gives them. What it takes must come back whole through the writer: the settings read are written, read
// again from the defaults and written once more, and the two writings must be the same bytes.

#include "app/Config.h"
#include "toolkit/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ovrel::app;
    ResetConfig();
    try {
        ReadConfigBytes(std::span(data, size));
    } catch (const ovrel::toolkit::Exception&) {
        return 0;  // refused, and the settings kept as they were
    }
    const std::vector<std::uint8_t> written = ConfigBytes();
    ResetConfig();
    ReadConfigBytes(written);  // anything it raises is a fault: the reader refused what the writer wrote
    if (ConfigBytes() != written)
        std::abort();
    ResetConfig();
    return 0;
}
