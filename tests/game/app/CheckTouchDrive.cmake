# Reads the dump after drive-level-by-touch.json: level 6's car started at x 0, z -20
# heading +z (yaw 0); with the on-screen wheel turned to the right it drove off to the
# right of its straight line (x above 5 m) and turned right by more than 30 degrees.
include(${CMAKE_CURRENT_LIST_DIR}/DumpChecks.cmake)
expect_dumped(2 activeScene)
expect_dumped_between(5 100 car position 0)
expect_dumped_between(-20 40 car position 2)
expect_dumped_between(30 180 car euler 1)
