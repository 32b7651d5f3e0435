# Reads the game's dump and store after menu-settings.json: the car changed to the
# only owned car (13) and back on the main screen; arrows (3), high quality (2) and
# Russian (language group 2 on an English device) chosen and stored.
include(${CMAKE_CURRENT_LIST_DIR}/DumpChecks.cmake)
expect_dumped(13 car carId)
expect_dumped(0 V MenuIndex)
expect_dumped(3 V steering)
expect_dumped(2 V quality)
expect_dumped(2 V LanguageIndex)
expect_stored(steering=3 quality=2 LastCarId=13)
