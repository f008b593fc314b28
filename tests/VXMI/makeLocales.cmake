# Compiles the locales the host-environment tests run under into the folder LOCALES, for the
# tests to find through LOCPATH, so that they need no locale installed on the system (localedef
# reads the sources of the Debian package "locales"). A locale already compiled is kept.
#   cmake -DLOCALES=<folder> -P makeLocales.cmake
foreach(locale de_DE.UTF-8 fr_FR.UTF-8 tr_TR.UTF-8 tr_TR.ISO-8859-9)
  if(EXISTS ${LOCALES}/${locale}/LC_CTYPE)
    continue()
  endif()
  string(REGEX REPLACE "\\..*" "" source ${locale})
  string(REGEX REPLACE "^[^.]*\\." "" charmap ${locale})
  file(MAKE_DIRECTORY ${LOCALES})
  # localedef answers 1 for warnings about the sources; the compiled locale is what counts.
  execute_process(COMMAND localedef -i ${source} -f ${charmap} ${LOCALES}/${locale}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT EXISTS ${LOCALES}/${locale}/LC_CTYPE)
    message(FATAL_ERROR "localedef could not make ${locale} (${result}): ${output}")
  endif()
endforeach()
