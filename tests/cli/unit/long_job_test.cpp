// Ctrl+C and the CLI's long jobs, in-process: the signal is raised by the test itself.
#include "cli/long_job.h"

#include <gtest/gtest.h>

#include <csignal>

namespace mw::cli {
namespace {

// A command runs its steps as jobs one after another (read the catalog, then simulate). A
// Ctrl+C that came during a step which ended before it looked at the flag must stop the next
// step: the next job used to start with the flag cleared, and the run went on to its end.
TEST(LongJob, ACtrlCDuringAnEarlierStepStopsTheNextOne) {
  {
    LongJob read("reading lines.cat");
    std::raise(SIGINT);  // caught: sets the flag instead of ending the test
    EXPECT_TRUE(read.stopRequested());
  }
  LongJob simulate("simulate");
  EXPECT_TRUE(simulate.stopRequested());
}

}  // namespace
}  // namespace mw::cli
