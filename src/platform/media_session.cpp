// MPRIS players over sdbus-c++. Every call is synchronous on the caller's thread with its own
// time-out; no event loop runs on the connection.
#include "platform/media_session.h"

#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>

namespace kavix {

// Owns the session-bus connection; open_media_bus hands it out in a shared_ptr so that several
// holders can keep it open.
struct MediaBus {
  std::unique_ptr<sdbus::IConnection> connection;
};

namespace {

constexpr std::string_view kMprisPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kMprisPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr std::size_t kMaxArtists = 16;

using VariantMap = std::map<std::string, sdbus::Variant>;

std::string app_of(std::string_view bus_name) {
  // Only names kept by mpris_names reach here, so the prefix is present with text after it; e.g.
  // "org.mpris.MediaPlayer2.vlc.instance1234" gives "vlc".
  std::string_view app = bus_name.substr(kMprisPrefix.size());
  if (const std::size_t cut = app.find(".instance"); cut != std::string_view::npos) app = app.substr(0, cut);
  return std::string(app);
}

const sdbus::Variant* find(const VariantMap& map, const std::string& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

std::string string_of(const VariantMap& map, const std::string& key) {
  const sdbus::Variant* v = find(map, key);
  if (v == nullptr) return {};
  const std::string type = v->peekValueType();
  // Only string and object-path values are taken; any other type gives empty text instead of a
  // throwing get.
  if (type == "s") return v->get<std::string>();
  if (type == "o") return v->get<sdbus::ObjectPath>();
  return {};
}

// xesam:artist is a list of names; some players send one plain string instead.
std::string artists_of(const VariantMap& map) {
  const sdbus::Variant* v = find(map, "xesam:artist");
  if (v == nullptr) return {};
  const std::string type = v->peekValueType();
  if (type == "s") return v->get<std::string>();
  if (type != "as") return {};
  const auto names = v->get<std::vector<std::string>>();
  std::string joined;
  // Only the first kMaxArtists entries are looked at, and empty names are skipped before a
  // separator is added, so ["A", "", "B"] gives "A, B".
  for (std::size_t i = 0; i < names.size() && i < kMaxArtists; ++i) {
    if (names[i].empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += names[i];
  }
  return joined;
}

std::int64_t clamp_to_i64(double d) {
  // NaN fails d == d and gives 0. Values past about ±9.2e18 saturate, so the cast never leaves the
  // int64 range.
  if (!(d == d)) return 0;
  if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(d);
}

// Microsecond counts: the standard says int64, players also send uint64, int32, uint32 or double.
std::int64_t micros_of(const sdbus::Variant& v) {
  const std::string type = v.peekValueType();
  if (type == "x") return v.get<std::int64_t>();
  if (type == "t") {
    const auto u = v.get<std::uint64_t>();
    // A uint64 above the int64 maximum saturates instead of wrapping to a negative count.
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
  }
  if (type == "i") return v.get<std::int32_t>();
  if (type == "u") return v.get<std::uint32_t>();
  if (type == "d") return clamp_to_i64(v.get<double>());
  return 0;
}

MediaPlayback playback_of(const std::string& status) {
  if (status == "Playing") return MediaPlayback::Playing;
  if (status == "Paused") return MediaPlayback::Paused;
  if (status == "Stopped") return MediaPlayback::Stopped;
  return MediaPlayback::Unknown;
}

std::vector<std::string> mpris_names(sdbus::IConnection& connection, std::size_t max_players,
                                     std::chrono::milliseconds timeout) {
  auto bus = sdbus::createProxy(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
  std::vector<std::string> names;
  bus->callMethod("ListNames").onInterface("org.freedesktop.DBus").withTimeout(timeout).storeResultsTo(names);
  // Drops unrelated bus names and the bare prefix, which is what lets app_of take text after the
  // prefix.
  std::erase_if(names, [](const std::string& n) { return !n.starts_with(kMprisPrefix) || n.size() == kMprisPrefix.size(); });
  // Sorting before the cut keeps the same players across readings when more than max_players are
  // on the bus.
  std::sort(names.begin(), names.end());
  if (names.size() > max_players) names.resize(max_players);
  return names;
}

MediaPlayerState read_player(sdbus::IConnection& connection, const std::string& bus_name,
                             std::chrono::milliseconds timeout) {
  auto proxy = sdbus::createProxy(connection, bus_name, kMprisPath);
  VariantMap props;
  // One GetAll fetches every Player property in a single round trip; a property a player lacks
  // leaves its field at the default.
  proxy->callMethod("GetAll").onInterface(kPropertiesInterface).withTimeout(timeout).withArguments(kPlayerInterface)
      .storeResultsTo(props);

  MediaPlayerState p;
  p.bus_name = bus_name;
  p.app = app_of(bus_name);
  if (const sdbus::Variant* status = find(props, "PlaybackStatus"); status && status->peekValueType() == "s")
    p.playback = playback_of(status->get<std::string>());
  if (const sdbus::Variant* position = find(props, "Position")) p.position_us = micros_of(*position);
  // Metadata is only read when it is a dictionary of variants; otherwise the title, artist, album,
  // art and length keep their defaults.
  if (const sdbus::Variant* meta = find(props, "Metadata"); meta && meta->peekValueType() == "a{sv}") {
    const auto map = meta->get<VariantMap>();
    p.title = string_of(map, "xesam:title");
    p.artist = artists_of(map);
    p.album = string_of(map, "xesam:album");
    p.art_url = string_of(map, "mpris:artUrl");
    if (const sdbus::Variant* length = find(map, "mpris:length")) p.length_us = micros_of(*length);
  }
  return p;
}

}  // namespace

std::shared_ptr<MediaBus> open_media_bus() {
  // A failed connection becomes a null result, not an exception, so the caller can go on without a
  // session bus.
  try {
    auto bus = std::make_shared<MediaBus>();
    bus->connection = sdbus::createSessionBusConnection();
    return bus;
  } catch (const sdbus::Error&) {
    return nullptr;
  }
}

std::vector<MediaPlayerState> read_media_players(MediaBus& bus, std::size_t max_players,
                                                 std::chrono::milliseconds call_timeout) {
  std::vector<MediaPlayerState> players;
  std::vector<std::string> names;
  try {
    names = mpris_names(*bus.connection, max_players, call_timeout);
  } catch (const sdbus::Error&) {
    // A failed listing yields an empty list rather than an exception.
    return players;
  }
  for (const std::string& name : names) {
    // Each player is read in its own try, so one failing player does not hide the others.
    try {
      players.push_back(read_player(*bus.connection, name, call_timeout));
    } catch (const sdbus::Error&) {
      // Gone since the listing, or not answering: not part of this reading.
    }
  }
  return players;
}

}  // namespace kavix
