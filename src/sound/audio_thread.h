#pragma once
// The audio thread "kavix-audio" and `send_voices`, the one way any code plays sound.
//
// A sender hands a batch of voices to `send_voices`; the batch crosses to the audio thread
// through the voice channel (voice_channel.h) and its voices start on the same output frame.
// The thread keeps about four 8 ms buffers (32 ms) in the wave output: whenever the output has
// room for another buffer it takes every waiting batch, mixes 384 frames at the current master
// volume (voice_mixer.h) and queues them; when no buffer had room it sleeps 1 ms.
//
//   state of the process-wide sender      what a `send_voices` with sound on does
//   not started                           starts the thread (bank built first), then sends
//   running                               copies the batch into the channel, never waits
//   channel full (device stalled)         drops the batch
//   no thread (spawn failed, no driver)   drops the batch
//   thread ended (no device opened)       drops the batch
//
// Sending never blocks and never reports anything: the game goes on without sound. With sound
// off, nothing is started and nothing is queued; voices already playing play to their end.
#include <span>

#include "sound/voice.h"
#include "sound/voice_channel.h"

namespace kavix {

// Builds the sound bank, loads the audio driver and starts the audio thread, once per process;
// later calls do nothing. Called by start-up and by the setup window before any voice is sent;
// the first `send_voices` with sound on calls it too. Main thread.
void start_audio_thread();

// Plays a batch of voices. Any thread; never waits.
void send_voices(std::span<const Voice> batch);

// The thread body: opens the wave output and mixes until the channel's senders close, then
// closes the output. When no output opens it returns at once. Either way the channel's receiver
// is closed when it returns, so later sends fail at once. The process-wide thread runs it for
// the life of the program; tests run it on a channel of their own.
void audio_thread_main(VoiceChannel& channel);

}  // namespace kavix
