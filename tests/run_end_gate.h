#pragma once
// Holds an App's run-end worker behind a gate until let_go: the analyses of a run that ends
// meanwhile queue behind it, so the run's end stays pending for as many frames, or up to whatever
// quit, as a test likes. It lets go when it goes (declare it after the App): an App whose worker
// is still held would wait for it forever.
#include <future>

#include "menu/app.h"
#include "menu/drill_start.h"

namespace kavix_test {

class RunEndGate {
 public:
  explicit RunEndGate(kavix::App& app) {
    std::shared_future<void> held = gate_.get_future().share();
    kavix::run_end_worker(app).thread.run([held] { held.wait(); });
  }
  ~RunEndGate() { let_go(); }
  RunEndGate(const RunEndGate&) = delete;
  RunEndGate& operator=(const RunEndGate&) = delete;

  void let_go() {
    if (!gone_) gate_.set_value();
    gone_ = true;
  }

 private:
  std::promise<void> gate_;
  bool gone_ = false;
};

}  // namespace kavix_test
