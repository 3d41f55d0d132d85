#include "nowplaying/now_playing_shared.h"

namespace kavix {

NowPlayingShared& now_playing_shared() {
  static NowPlayingShared* const shared = new NowPlayingShared();  // never freed: detached workers use it
  return *shared;
}

}  // namespace kavix
