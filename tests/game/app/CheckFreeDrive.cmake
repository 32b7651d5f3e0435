# Reads the game's dump and preference store after free-drive.json (seed 1, so the
# run is the same every time). The player started with 250,000 and 50 of 80 litres:
# 8 s at the pump filled 24 litres at 2 per whole litre (-48), the business cost
# 200,000, its collect point paid the 73 it had earned (1 per 0.15 s from 3 s after
# the purchase until the car came by) and the toll gate charged 5:
# 250,000 - 48 - 200,000 + 73 - 5 = 50,020. A missing step shows as another sum.
include(${CMAKE_CURRENT_LIST_DIR}/DumpChecks.cmake)
expect_dumped(50020 V money)
expect_stored(money=50020 FastFoodBuilding2=1)
