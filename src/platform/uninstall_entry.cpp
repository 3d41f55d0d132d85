/*
 * Reads and writes the uninstall entry as text lines. format_uninstall_entry and
 * parse_uninstall_entry convert between EntryValue lists and file text, and read_entry loads the
 * file with a size bound. Every read, and set_uninstall_text_value, goes through read_entry. Every
 * write replaces the whole file through write_file_atomic, so setting one value rereads, edits and
 * rewrites the full list.
 */
#include "platform/uninstall_entry.h"

#include <cerrno>
#include <charconv>
#include <system_error>

#include "platform/files.h"
#include "platform/folders.h"

namespace kavix {
namespace {

constexpr std::size_t kMaxEntryFile = 64 << 10;
// A name ending in this suffix marks a number value; the parser strips it, so the stored name is
// without it.
constexpr std::string_view kNumberTag = ":dword";

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out.push_back(c);
  }
  return out;
}

std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end is kept as itself; any other escaped character that is not
    // n or r stands for itself, so backslash-x reads as x.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char next = text[++i];
    out.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
  }
  return out;
}

// Characters, counted as UTF-8 lead bytes (a malformed byte counts as one).
std::size_t count_chars(std::string_view text) {
  std::size_t n = 0;
  // Continuation bytes, 10xxxxxx, are not counted: a two-byte é adds one.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::optional<std::vector<EntryValue>> read_entry() {
  auto path = uninstall_entry_path();
  if (!path) return std::nullopt;
  ReadResult r = read_file_whole(*path, kMaxEntryFile);
  if (r.status != ReadStatus::Ok) return std::nullopt;
  return parse_uninstall_entry(r.bytes);
}

}  // namespace

std::optional<std::filesystem::path> uninstall_entry_path() {
  auto config = xdg_config_home();
  if (!config) return std::nullopt;
  return *config / "kavix" / "uninstall.entry";
}

std::string format_uninstall_entry(const std::vector<EntryValue>& values) {
  std::string text = "# Kavix uninstall entry\n";
  for (const EntryValue& v : values) {
    if (const auto* number = std::get_if<std::uint32_t>(&v.data)) {
      text += v.name;
      text += kNumberTag;
      text += '=';
      text += std::to_string(*number);
    } else {
      text += v.name + "=" + escape(std::get<std::string>(v.data));
    }
    text += '\n';
  }
  return text;
}

std::vector<EntryValue> parse_uninstall_entry(std::string_view text) {
  std::vector<EntryValue> values;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line with no line feed ends the loop by emptying text.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Lines written with CRLF still parse, because the carriage return is dropped before the line
    // is split at the first '='.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string_view::npos || eq == 0) continue;
    std::string_view name = line.substr(0, eq);
    const std::string_view raw = line.substr(eq + 1);
    // The name must be longer than the tag, so a line named just ":dword" is kept as a text value
    // under that name.
    if (name.size() > kNumberTag.size() && name.substr(name.size() - kNumberTag.size()) == kNumberTag) {
      name.remove_suffix(kNumberTag.size());
      std::uint32_t number = 0;
      auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
      // A number that is empty, negative, followed by other text, or over 32 bits drops the whole
      // line.
      if (ec != std::errc() || ptr != raw.data() + raw.size()) continue;
      values.push_back({std::string(name), number});
    } else {
      values.push_back({std::string(name), unescape(raw)});
    }
  }
  return values;
}

WriteResult write_uninstall_entry_values(const std::vector<EntryValue>& values) {
  auto path = uninstall_entry_path();
  if (!path) return {ENOENT};
  return write_file_atomic(*path, format_uninstall_entry(values));
}

std::optional<std::string> read_uninstall_value(std::string_view name) {
  auto values = read_entry();
  if (!values) return std::nullopt;
  for (const EntryValue& v : *values) {
    if (v.name != name) continue;
    const auto* text = std::get_if<std::string>(&v.data);
    // Only the first value of that name counts; if it is a number or too long the answer is none,
    // even when a later value of that name would fit.
    if (text == nullptr || !uninstall_value_fits(*text)) return std::nullopt;
    return *text;
  }
  return std::nullopt;
}

std::vector<std::string> read_uninstall_texts(std::string_view name) {
  std::vector<std::string> texts;
  auto values = read_entry();
  if (!values) return texts;
  for (EntryValue& v : *values)
    if (auto* text = std::get_if<std::string>(&v.data); text != nullptr && v.name == name) texts.push_back(std::move(*text));
  return texts;
}

bool uninstall_value_fits(std::string_view text) { return count_chars(text) <= kMaxUninstallValueChars; }

WriteResult set_uninstall_text_value(std::string_view name, std::string_view text) {
  auto values = read_entry();
  // With no readable entry this returns a default WriteResult and creates no file.
  if (!values) return {};
  bool found = false;
  for (EntryValue& v : *values) {
    // Every value of that name is replaced, including a number of that name, which becomes text.
    if (v.name == name) {
      v.data = std::string(text);
      found = true;
    }
  }
  if (!found) values->push_back({std::string(name), std::string(text)});
  return write_uninstall_entry_values(*values);
}

void delete_uninstall_entry_file() {
  auto path = uninstall_entry_path();
  if (!path) return;
  std::error_code ec;
  std::filesystem::remove(*path, ec);
  remove_stale_temp_files(path->parent_path());  // a killed rewrite's, which would keep the folder
}

}  // namespace kavix
