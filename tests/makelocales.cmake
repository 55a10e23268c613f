# Builds the decimal-comma locales the tests run under into DIR, once.
# Needs localedef and the locale sources (Debian package locales).
foreach(locale de_DE fr_FR)
  if(NOT EXISTS ${DIR}/${locale}.UTF-8/LC_NUMERIC)
    file(MAKE_DIRECTORY ${DIR})
    execute_process(COMMAND localedef -i ${locale} -f UTF-8 ${DIR}/${locale}.UTF-8
                    RESULT_VARIABLE status ERROR_VARIABLE message)
    if(NOT EXISTS ${DIR}/${locale}.UTF-8/LC_NUMERIC)
      message(FATAL_ERROR "cannot build the locale ${locale}.UTF-8 (status ${status}): ${message}")
    endif()
  endif()
endforeach()
