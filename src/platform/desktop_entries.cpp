#include "platform/desktop_entries.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/spawn.h"

namespace kavix {
namespace {

// The general escapes of a string value: backslash, line break, tab, carriage return, and a
// leading space (which readers would otherwise trim).
std::string escape_value(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// One Exec argument: in double quotes, with the four characters that stay special inside them
// escaped by a backslash, and "%" doubled so it is never read as a field code.
std::string quote_exec_argument(std::string_view arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// The command line that starts the program. Launchers look the program itself up before they
// expand field codes, so a path holding "%" (written "%%") names no file to them; such a path
// reaches the program as an argument of /bin/sh instead, whose fixed script only runs it.
std::string exec_line(const std::filesystem::path& program) {
  const std::string path = program.string();
  if (path.find('%') == std::string::npos) return quote_exec_argument(path);
  return quote_exec_argument("/bin/sh") + " -c " + quote_exec_argument("exec \"$0\"") + " " +
         quote_exec_argument(path);
}

}  // namespace

std::string desktop_entry_text(const DesktopShortcut& s) {
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.4\n";
  text += "Name=" + escape_value(s.name) + "\n";
  text += "Comment=" + escape_value(s.comment) + "\n";
  if (!s.icon.empty()) text += "Icon=" + escape_value(s.icon) + "\n";
  text += "Exec=" + escape_value(exec_line(s.program)) + "\n";
  text += "Path=" + escape_value(s.folder.string()) + "\n";
  text += "Terminal=false\nCategories=Game;\n";
  return text;
}

WriteResult write_desktop_shortcut(const std::filesystem::path& file, const DesktopShortcut& shortcut) {
  return write_file_atomic(file, desktop_entry_text(shortcut), FileAccess::Executable);
}

std::optional<std::filesystem::path> applications_folder() {
  auto data = xdg_data_home();
  if (!data) return std::nullopt;
  return *data / "applications";
}

std::optional<std::filesystem::path> desktop_folder() {
  constexpr std::size_t kMaxPathText = 4096;
  auto out = read_program_output({.program = "xdg-user-dir", .args = {"DESKTOP"}}, kMaxPathText);
  if (!out) return std::nullopt;
  while (!out->empty() && (out->back() == '\n' || out->back() == '/')) out->pop_back();
  std::filesystem::path folder(*out);
  if (out->empty() || !folder.is_absolute()) return std::nullopt;
  if (const char* home = std::getenv("HOME"); home != nullptr) {
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (h == *out) return std::nullopt;
  }
  return folder;
}

}  // namespace kavix
