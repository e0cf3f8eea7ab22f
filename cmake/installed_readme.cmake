# The README as installed in the documents folder, beside reading-results.md,
# the copyright file and pictures/: its links to files of the source tree
# point to the installed ones, and the developers' guide, which is not
# installed, is named instead of linked.
# usage: cmake -DSOURCE=README.md -DOUTPUT=doc/README.md -P installed_readme.cmake
file(READ ${SOURCE} text)
string(REPLACE "](docs/pictures/" "](pictures/" text "${text}")
string(REPLACE "](docs/reading-results.md)" "](reading-results.md)" text "${text}")
string(REPLACE "](LICENSE)" "](copyright)" text "${text}")
string(REPLACE "[docs/DEVELOPING.md](docs/DEVELOPING.md)" "`docs/DEVELOPING.md` of the source tree" text "${text}")
file(WRITE ${OUTPUT} "${text}")
