# Read by CTest after the discovered tests: the time-outs of tests that start the real program
# many times, so a busy machine (every test running beside others) does not cut them short.
# Each still waits on events; the time-out only ends a test that hangs.
set_tests_properties(NowPlayingQuit.FiftyQuitsWithAPlayerOnTheBus PROPERTIES TIMEOUT 2400)
