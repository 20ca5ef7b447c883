# The version of Marivole and its engine, for the desktop and the browser builds.
set(MARIVOLE_VERSION 1.7)
