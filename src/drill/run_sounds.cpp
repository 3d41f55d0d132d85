/*
 * Wrappers that send each one-voice sound as a one-element span through send_voices. A kill's
 * streak and the end chime are passed on to the hit-sound functions.
 */
#include "drill/run_sounds.h"

#include <span>

#include "sound/audio_thread.h"
#include "sound/hit_sounds.h"

namespace kavix {
namespace {

void send_one(const Voice& v) { send_voices(std::span<const Voice>(&v, 1)); }

}  // namespace

void play_count_in_voice() { send_one(count_in_voice()); }
void play_cue_voice() { send_one(react_cue_voice()); }
void play_miss_voice() { send_one(build_miss_voice(sound_counters())); }
void play_decoy_voice() { send_one(decoy_voice()); }
void play_kill_sound(unsigned streak) { play_hit_sound(streak); }
void play_end_chime(bool beat_best) { play_run_end_sound(beat_best); }

}  // namespace kavix
