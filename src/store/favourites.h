#pragma once
// Starred drills: the settings' list of drill names in the order they were starred.
#include <string>
#include <string_view>
#include <vector>

namespace kavix {

struct Settings;

// Unstars the drill when starred (every entry of that name goes), else stars it at the end.
void toggle_favourite(Settings& settings, std::string_view drill);
// Removes every entry equal to the name, keeping the order of the others.
void remove_name(std::vector<std::string>& list, std::string_view name);

}  // namespace kavix
