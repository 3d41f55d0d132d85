#pragma once
// How the trainer's process ends once its window loop is over and every save has reached its file.
//
// It ends without running static destructors or exit handlers. Worker threads are detached and
// never joined (now playing inside a bus call, lyrics and board requests inside TLS, the update
// check): exit() would tear down the objects and libraries they are using while they use them,
// which crashed quits while a media player was on the session bus. Nothing of the program's is
// left for those destructors to do: the settings and runs are flushed before, every file is
// written whole and renamed into place, and the standard streams are flushed here. In a build
// with LeakSanitizer the leak check that exit() would have run runs first.
namespace kavix {

[[noreturn]] void end_process(int code);

}  // namespace kavix
