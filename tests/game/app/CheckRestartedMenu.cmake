# Reads the dump of a second run on the store menu-settings.json left: the settings
# chosen there, and the stored button transparency, are back after the restart.
include(${CMAKE_CURRENT_LIST_DIR}/DumpChecks.cmake)
expect_dumped(3 V steering)
expect_dumped(2 V quality)
expect_dumped(2 V LanguageIndex)
expect_dumped(0.5 V AlphaOnRealesed)
