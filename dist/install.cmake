# What `cmake --install` lays out (any prefix, DESTDIR too) and what `cpack -G DEB` packs: the
# game in games/, its data in share/games/marivole/ (found from the executable, so the prefix is
# free), the desktop entry, AppStream data, icons, manual pages and vxtool for modders.
include(GNUInstallDirs)

set(MARIVOLE_APP_ID io.github.marivole.Marivole)
# The game looks for its data at ../share/games/marivole from its own folder.
set(MARIVOLE_GAMES_DIR games)
set(MARIVOLE_DATA_DIR share/games/marivole)

install(TARGETS marivole RUNTIME DESTINATION ${MARIVOLE_GAMES_DIR})
install(FILES ${GAME_DIR}/data/MV.VPF ${GAME_DIR}/data/MUSIC.VPF ${GAME_DIR}/data/MV@2x.VPF
              ${GAME_DIR}/data/MV@3x.VPF ${GAME_DIR}/data/levels.mv ${GAME_DIR}/data/levels.txt
              ${GAME_DIR}/data/demo.mvr
        DESTINATION ${MARIVOLE_DATA_DIR}/data)
install(TARGETS vxtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/dist/${MARIVOLE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${MARIVOLE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/dist/marivole.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/dist/vxtool.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop's icon theme: the game's icon drawn at each size by the asset generator.
set(THEME_ICON_SIZES 16 22 24 32 48 64 128 256)
set(THEME_ICONS "")
foreach(size IN LISTS THEME_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/hicolor/${size}x${size}/apps/${MARIVOLE_APP_ID}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/hicolor/${size}x${size}/apps
    COMMAND ${RUN_TOOL} $<TARGET_FILE:assetgen> --icon ${size} ${icon}
    DEPENDS assetgen
    COMMENT "Drawing the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND THEME_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(theme_icons ALL DEPENDS ${THEME_ICONS})

# The Debian package: /usr/games/marivole, its libraries' packages found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME marivole)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Marivole developers <marivole@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "seaside brick-breaking arcade game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "seaside brick-breaking arcade game
 Steer a small boat along the water, keep up to 16 balls in play and clear 100
 levels of bricks by the sea, with bonuses on parachutes, a cannon, fog and
 seagulls. Includes vxtool, the Vantrex engine's tool for modders.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The codec libraries opened on first use (AVI, MP3, compressed WAV) are no link dpkg-shlibdeps
# can see: the packages that hold them are recommended, for vxtool and for games on the engine
# that use those formats.
set(late_packages "")
foreach(library IN LISTS LATE_CODEC_FILES)
  file(REAL_PATH ${library} real)
  execute_process(COMMAND dpkg-query -S ${real} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                  ERROR_QUIET)
  if(failed EQUAL 0 AND owner MATCHES "^([^:]+)")
    list(APPEND late_packages ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES late_packages)
list(JOIN late_packages ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://marivole.github.io/)
set(CPACK_GENERATOR DEB)
include(CPack)
