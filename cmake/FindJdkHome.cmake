# Points FindJNI and FindJava at the installed JDK when JAVA_HOME is not given.
#
# Debian keeps each JDK under /usr/lib/jvm/<name>/ and only puts a javac symlink on PATH,
# so the JDK home is javac's real path without its trailing /bin/javac. Include this before
# find_package(JNI). An explicit JAVA_HOME (cache variable or environment) always wins.

if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(PP_JAVAC_EXECUTABLE javac DOC "The javac whose JDK the JNI glue builds against")
  if(PP_JAVAC_EXECUTABLE)
    file(REAL_PATH "${PP_JAVAC_EXECUTABLE}" _pp_javac_real)
    cmake_path(GET _pp_javac_real PARENT_PATH _pp_jdk_bin)
    cmake_path(GET _pp_jdk_bin PARENT_PATH _pp_jdk_home)
    # A javac that is not inside a JDK layout (no jni.h beside it) says nothing about one.
    if(EXISTS "${_pp_jdk_home}/include/jni.h")
      set(JAVA_HOME "${_pp_jdk_home}" CACHE PATH "The JDK home the JNI glue builds against")
      message(STATUS "JDK home from javac: ${_pp_jdk_home}")
    endif()
    unset(_pp_javac_real)
    unset(_pp_jdk_bin)
    unset(_pp_jdk_home)
  endif()
endif()

# The Find modules read the environment too; keep both in step on every configure.
if(JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  set(ENV{JAVA_HOME} "${JAVA_HOME}")
endif()
