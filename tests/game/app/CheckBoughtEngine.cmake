# Reads the game's dump and preference store after buy-engine.json: 25,000 at the
# start, engine 2 (190 hp at 5900 rpm, 300 Nm at 4100 rpm) for 10,000.
include(${CMAKE_CURRENT_LIST_DIR}/DumpChecks.cmake)
expect_dumped(15000 V money)
expect_dumped(13 car carId)
expect_dumped(190 car Drivetrain maxPower)
expect_dumped(300 car Drivetrain maxTorque)
expect_dumped(5900 car Drivetrain maxPowerRPM)
expect_dumped(4100 car Drivetrain maxTorqueRPM)
expect_stored(maxPower13=190 maxTorque13=300 money=15000 2_13=1 isSet2Car13=1)
