# A data folder that starts from a given preference store: -DDIR=<folder> -DSEED=<prefs.json>.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
file(READ ${SEED} prefs)
file(WRITE ${DIR}/prefs.json "${prefs}")
