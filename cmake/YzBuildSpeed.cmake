# What keeps a clean build of the whole tree short on a small machine, applied
# in one place to every library, test and benchmark of the project, so a new
# area gets it without a line of its own.
#
# - Precompiled Qt headers: most of a translation unit's time went into
#   parsing the same QtWidgets/QtGui/QtCore headers again. One host library
#   compiles them once per flavour and every target reuses that file.
#   Reuse needs the same flags and the same macros that the headers look at:
#   the hosts are built with the global flags (hardening, PIC and the build
#   type) like every other target, and the headers chosen read none of the
#   per-target macros (QtTest's headers do, QT_TESTCASE_BUILDDIR among them,
#   so they stay out).
# - Unity builds of the libraries: a few sources compiled as one, where the
#   per-process and per-template cost repeats.
# - A faster linker where one is installed, and debug information kept out
#   of the links (-gsplit-dwarf): the tests that link the whole program are
#   many, and the linker copied the same debug sections into each.
# - ccache where it is installed (see the top CMakeLists.txt).
#
# Each is off by default until a whole build and test run has been done with
# them (off, every source compiles on its own, which checks its includes):
#   -DYZ_PRECOMPILED_HEADERS=ON -DYZ_UNITY_BUILD=ON -DYZ_FAST_LINKER=ON -DYZ_SPLIT_DWARF=ON

option(YZ_PRECOMPILED_HEADERS "Reuse precompiled Qt headers across the project's targets" OFF)
option(YZ_UNITY_BUILD "Compile the libraries' sources in unity batches" OFF)
set(YZ_UNITY_BATCH_SIZE 6 CACHE STRING "Sources per unity batch in the libraries")

option(YZ_FAST_LINKER "Link with lld, or gold, where one is installed" OFF)
option(YZ_SPLIT_DWARF "Keep debug information in .dwo files beside the objects, out of the links" OFF)

# Debug information is most of what the linker reads and writes for every test
# that links the whole program; split out, it stays in the objects' .dwo files
# (gdb finds them there), and the .deb strips it anyway. Set before any target
# is defined, like the linker, so every target and the precompiled headers
# share the flag.
if(YZ_SPLIT_DWARF AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)
endif()
if(YZ_FAST_LINKER)
  include(CheckLinkerFlag)
  foreach(linker IN ITEMS lld gold)
    check_linker_flag(CXX -fuse-ld=${linker} YZ_HAVE_LINKER_${linker})
    if(YZ_HAVE_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()

# The headers that most sources include, by flavour: "widgets" for every target
# that links Qt6::Widgets, "gui" for the ones on QtGui alone (the .ewd codec).
set(yz_pch_gui_headers
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
  <QPointer> <QRegularExpression> <QString> <QStringList> <QTemporaryDir> <QTimer>
  <QElapsedTimer> <QColor> <QImage> <QPainter> <QTextCursor> <QTextDocument>
  <QTextBlock> <QTextTable>)
set(yz_pch_widgets_headers ${yz_pch_gui_headers}
  <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton>
  <QComboBox> <QSpinBox> <QVBoxLayout> <QHBoxLayout> <QFormLayout>
  <QDialogButtonBox> <QAction> <QMenu> <QCheckBox> <QHeaderView>
  <QAbstractTextDocumentLayout>)

# Every target defined in DIR and below.
function(yz__collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    yz__collect_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The Qt modules TARGET reaches through its own links and those of the
# project's libraries it links, as a list like "Qt6::Core;Qt6::Widgets".
function(yz__qt_closure target out)
  set(seen)
  set(qt)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt6?::")
      list(APPEND qt ${t})
      continue()
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(item IN LISTS links iface)
      # $<LINK_ONLY:x> and the like: the target inside is what counts.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" item "${item}")
      if(item AND NOT item MATCHES "-NOTFOUND$" AND NOT item MATCHES "^\\$<")
        list(APPEND queue ${item})
      endif()
    endforeach()
  endwhile()
  set(${out} ${qt} PARENT_SCOPE)
endfunction()

function(yz__pch_host flavour)
  set(host yz_pch_${flavour})
  set(source ${CMAKE_BINARY_DIR}/yz_pch/${flavour}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Only carries the precompiled headers.\n")
  add_library(${host} STATIC ${source})
  if(flavour STREQUAL "widgets")
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
  else()
    target_link_libraries(${host} PRIVATE Qt6::Gui)
  endif()
  set_target_properties(${host} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${host} PRIVATE ${yz_pch_${flavour}_headers})
endfunction()

# Run once, after every target is defined.
function(yz_speed_up_build)
  yz__collect_targets(${CMAKE_SOURCE_DIR} targets)
  if(YZ_PRECOMPILED_HEADERS)
    yz__pch_host(widgets)
    yz__pch_host(gui)
  endif()
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR t MATCHES "^yz_pch_")
      continue()
    endif()
    # The fuzz programs build with the sanitizers, whose flags the
    # precompiled header does not share.
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(options MATCHES "-fsanitize")
      continue()
    endif()
    if(YZ_PRECOMPILED_HEADERS)
      yz__qt_closure(${t} qt)
      # A program's moc file is empty where its Q_OBJECT classes are in the
      # .cpp (each test's are): loading the headers would be its whole cost.
      if(type STREQUAL "EXECUTABLE")
        get_target_property(bin ${t} BINARY_DIR)
        set_source_files_properties(${bin}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
      if("Qt6::Widgets" IN_LIST qt)
        set_property(TARGET ${t} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM yz_pch_widgets)
      elseif("Qt6::Gui" IN_LIST qt)
        set_property(TARGET ${t} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM yz_pch_gui)
      endif()
    endif()
    if(YZ_UNITY_BUILD AND type STREQUAL "STATIC_LIBRARY")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${YZ_UNITY_BATCH_SIZE})
    endif()
  endforeach()
endfunction()
