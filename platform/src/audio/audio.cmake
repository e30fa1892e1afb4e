# Sounds and channels: Ogg Vorbis decoding for both backends; OpenAL Soft for the
# real one (silent where no device opens), the silent driver for the headless one.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
set(AUDIO_DIR ${CMAKE_CURRENT_LIST_DIR})
set(AUDIO_SHARED_SOURCES ${AUDIO_DIR}/sound.cpp ${AUDIO_DIR}/silent_driver.cpp)

if(TARGET platform_headless)
  target_sources(platform_headless PRIVATE ${AUDIO_SHARED_SOURCES} ${AUDIO_DIR}/driver_silent_only.cpp)
  target_link_libraries(platform_headless PUBLIC PkgConfig::VORBISFILE)
endif()

if(TARGET platform_sdl)
  find_package(OpenAL REQUIRED)
  target_sources(platform_sdl PRIVATE ${AUDIO_SHARED_SOURCES} ${AUDIO_DIR}/openal_driver.cpp)
  target_include_directories(platform_sdl PRIVATE ${OPENAL_INCLUDE_DIR})
  target_link_libraries(platform_sdl PUBLIC PkgConfig::VORBISFILE ${OPENAL_LIBRARY})
endif()

if(STUDIO_TESTS)
  set(AUDIO_TEST_DIR ${CMAKE_CURRENT_LIST_DIR}/../../tests)
  if(TARGET platform_headless)
    studio_add_test(platform_audio_silent_test LABEL unit
      SOURCES ${AUDIO_TEST_DIR}/audio_silent_test.cpp
      LIBS platform::headless studio_writers)
    target_include_directories(platform_audio_silent_test PRIVATE ${AUDIO_DIR})
  endif()
  if(TARGET platform_sdl)
    studio_add_test(platform_audio_openal_test LABEL unit
      SOURCES ${AUDIO_TEST_DIR}/audio_openal_test.cpp
      LIBS platform::sdl studio_writers ${OPENAL_LIBRARY})
    target_include_directories(platform_audio_openal_test PRIVATE ${AUDIO_DIR} ${OPENAL_INCLUDE_DIR})
    studio_add_test(platform_audio_nodevice_test LABEL unit
      SOURCES ${AUDIO_TEST_DIR}/audio_nodevice_test.cpp
      LIBS platform::sdl studio_writers)
    target_include_directories(platform_audio_nodevice_test PRIVATE ${AUDIO_DIR})
  endif()
endif()
