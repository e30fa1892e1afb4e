# Tests of the engine. Their pictures are written by the tests themselves.

if(TARGET engine3d_headless)
  studio_add_test(engine3d_scene_test LABEL unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_test.cpp
    LIBS engine3d::headless studio_writers)
  target_include_directories(engine3d_scene_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src ${CMAKE_CURRENT_LIST_DIR})
endif()

if(TARGET engine3d_gl)
  studio_add_test(engine3d_render_test LABEL window
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp
    LIBS engine3d::gl studio_writers OpenGL::GL)
  target_include_directories(engine3d_render_test PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../src)
endif()
