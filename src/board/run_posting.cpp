#include "board/run_posting.h"

namespace kavix {

void post_run_to_board(const Settings&, std::string_view, std::int64_t, float, std::uint32_t, std::uint32_t,
                       float) {}

}  // namespace kavix
