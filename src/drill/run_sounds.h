#pragma once
// The sounds a run plays: the count-in beep, the go and react-cue beep, the miss and the decoy
// (each one voice sent alone through send_voices), the hit sound of a kill and the end chime.
//
// The callers send only while the run's settings have sound on; these functions do not check.
// The miss voice draws its pitch from the process-wide sound-variation counter and takes the
// Miss set's next variant, so two misses never sound quite alike.
namespace kavix {

void play_count_in_voice();  // each second of the countdown
void play_cue_voice();       // go, and a sound cue arming a react target
void play_miss_voice();      // a miss, a shot while moving
void play_decoy_voice();     // a decoy hit, an early shot
void play_kill_sound(unsigned streak);  // a kill; streak: kills since the last penalty (0 tracking)
void play_end_chime(bool beat_best);    // a counted run's end; beat_best: it beat an earlier best

}  // namespace kavix
