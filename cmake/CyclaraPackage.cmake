# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh)
# makes cyclara_<version>_<arch>.deb from the install rules: the three
# programs, the desktop entry, the icons, the AppStream metadata and the man
# pages, installed below /usr. docs/desktop.md tells what it holds.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cyclara)
# All four numbers (CPack would take three).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnwell Software")
set(CPACK_PACKAGE_CONTACT "Tarnwell Software <cyclara@tarnwell.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "biorhythm calculator")
# The long description, in lines of at most 79 characters as dpkg shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Cyclara draws the seven biorhythm cycles of a birth date (Physical,"
  "Sensitivity, Intellectual, Intuitional, Aesthetic, Self-awareness and"
  "Spiritual) over a window of 10 to 60 days centred on a start date. It keeps"
  "a list of people and their birth dates, saves the chart as PNG, BMP, JPG,"
  "SVG or PDF, copies and prints it. Its reports show the critical, good and"
  "bad days of the 30 days from the start date and the compatibility of two"
  "birth dates, and it exports the critical days as an iCalendar file."
  ""
  "The package also holds cyclara-chart, which prints the cycles and the"
  "reports as CSV and draws the chart and writes the report pages into files"
  "without a display, and cyclara-pack, which packs folders into the"
  "program's WMST archives and back.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs without their debug information, which the build keeps.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, as dpkg-shlibdeps finds them (dpkg-dev),
# and what no library says: the chart's text is laid out for Arial, which
# Liberation Sans stands in for with the same metrics.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")

include(CPack)
