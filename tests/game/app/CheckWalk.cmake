# Reads the dump after leave-and-walk.json: the player is on foot, the car left
# behind is the one driven, and the person stands on the car's left (the steering
# wheel's side; the car faces +z) more than 10 m ahead of it, where the stick took it.
include(${CMAKE_CURRENT_LIST_DIR}/DumpChecks.cmake)
string(JSON onFoot GET "${dump}" V OutOfCar)
string(JSON lastCar GET "${dump}" V lastUsedCar)
string(JSON person GET "${dump}" V driverPerson)
if(NOT onFoot OR NOT lastCar MATCHES "^car[0-9]+\\(Clone\\)$" OR NOT person MATCHES "^person[0-9]+\\(Clone\\)$")
  message(FATAL_ERROR "not on foot beside the car: OutOfCar ${onFoot}, lastUsedCar ${lastCar}, person ${person}")
endif()
dumped_metres("^car[0-9]+\\(Clone\\)$" 0 carX)
dumped_metres("^car[0-9]+\\(Clone\\)$" 2 carZ)
dumped_metres("^person[0-9]+\\(Clone\\)$" 0 personX)
dumped_metres("^person[0-9]+\\(Clone\\)$" 2 personZ)
math(EXPR ahead "${personZ} - ${carZ}")
math(EXPR aside "${carX} - ${personX}")
if(ahead LESS 11 OR aside LESS 1 OR aside GREATER 3)
  message(FATAL_ERROR "the person stands ${ahead} m ahead of the car and ${aside} m to its left")
endif()
