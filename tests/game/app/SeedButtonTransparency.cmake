# Puts a button transparency of 0.5 into the store a run left, as a player's earlier
# choice kept in the store (no menu control of the game writes the key).
file(READ ${PREFS} prefs)
string(JSON prefs SET "${prefs}" values ButtonTransparency "{\"type\": \"float\", \"value\": 0.5}")
file(WRITE ${PREFS} "${prefs}")
