# Installing as any Debian program: the program folder under /opt/aeris, the launcher in the
# desktop menu with its icon, and the batch tool on the path as /usr/bin/aeris-batch. The package
# is made by CPack (scripts/package.sh); `cmake --install` puts the same files under its prefix,
# which is / unless given. The installed program folder is read-only for its users: what the
# program writes of its own goes to each user's ~/.local/share/aeris (core/u_paths.h).
#
# The program folder's content is what the build assembles in build/aeris, installed from there:
# the executables (stripped in the package), the template databases, the printed forms, the
# engine with its DBF templates, and the manual and the worked example when the build made them.
# What the program writes there while it runs from the build tree (the history, the engine's
# settings and exchange folder, logs) is not installed.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX / CACHE PATH "Where `cmake --install` puts opt/aeris and usr/" FORCE)
endif()

set(AERIS_INSTALL_DIR opt/aeris)
install(TARGETS aeris aeris-batch RUNTIME DESTINATION ${AERIS_INSTALL_DIR})
install(TARGETS dispex RUNTIME DESTINATION ${AERIS_INSTALL_DIR}/utils)
install(DIRECTORY ${AERIS_PROGRAM_DIR}/Data DESTINATION ${AERIS_INSTALL_DIR} FILES_MATCHING PATTERN "*.FDB")
install(DIRECTORY ${AERIS_PROGRAM_DIR}/Template DESTINATION ${AERIS_INSTALL_DIR} FILES_MATCHING PATTERN "*.rtf")
install(DIRECTORY ${AERIS_PROGRAM_DIR}/utils DESTINATION ${AERIS_INSTALL_DIR}
  FILES_MATCHING PATTERN "*.dbf" PATTERN "FILES" EXCLUDE)
install(FILES ${AERIS_PROGRAM_DIR}/aeris.pdf DESTINATION ${AERIS_INSTALL_DIR} OPTIONAL)
install(DIRECTORY ${AERIS_PROGRAM_DIR}/Sample DESTINATION ${AERIS_INSTALL_DIR} OPTIONAL)

# The batch tool on the path: a link to the installed one (between top-level folders, so an
# absolute one); the tool finds its program folder through it (the link is resolved).
set(AERIS_BATCH_LINK ${CMAKE_BINARY_DIR}/packaging/aeris-batch)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK /${AERIS_INSTALL_DIR}/aeris-batch ${AERIS_BATCH_LINK} SYMBOLIC)
install(FILES ${AERIS_BATCH_LINK} DESTINATION usr/bin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/aeris.desktop DESTINATION usr/share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/aeris.svg DESTINATION usr/share/icons/hicolor/scalable/apps)

set(AERIS_PACKAGE_MAINTAINER "Розробники АЕРІС <aeris@example.org>" CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aeris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${AERIS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${AERIS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "документація підприємства з охорони атмосферного повітря")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "АЕРІС веде документацію одного підприємства з охорони атмосферного\n"
  "повітря: проммайданчики, джерела викидів, газоочисні установки і викиди\n"
  "для існуючого стану і до чотирьох перспектив, і складає з них таблиці\n"
  "звіту інвентаризації викидів, оцінки впливу на довкілля та розрахунку\n"
  "розсіювання забруднюючих речовин в атмосфері.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # aeris_<version>_<architecture>.deb; the architecture is dpkg's
# What the executables link (objdump -p) and the embedded database engine, which the client
# library loads as a plugin (firebird3.0-server-core: plugins/libEngine12.so). The X11 platform
# plugin comes with libqt6gui6; the others are recommended.
set(qt "(>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6 (>= 2.36), libstdc++6 (>= 12), libgcc-s1, libqt6core6 ${qt}, libqt6gui6 ${qt}, libqt6widgets6 ${qt}, libfbclient2 (>= 3.0), firebird3.0-server-core (>= 3.0)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
unset(qt)
include(CPack)

# The package test: the package made from this build's program folder, its fields and files, and
# the installed tools run from a temporary root on a read-only program folder. A sanitizer build
# is never packaged (its executables need the sanitizers' runtimes).
if(NOT AERIS_SANITIZE)
  add_test(NAME package COMMAND ${PROJECT_SOURCE_DIR}/tests/package/test_package.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND} ${PROJECT_VERSION})
  set_tests_properties(package PROPERTIES TIMEOUT 300)
endif()
