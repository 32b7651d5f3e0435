# Reads the game's dump and preference store after play-level.json: 25,000 at the
# start, level 6 (50 s level time) pays 50 x 30 = 1,500 once; the done menu (4) is open.
include(${CMAKE_CURRENT_LIST_DIR}/DumpChecks.cmake)
expect_dumped(26500 V money)
expect_dumped(4 V MenuIndex)
expect_stored(money=26500 bestResultID6=0)
