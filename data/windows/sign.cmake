# Signs Windows programs with Authenticode (osslsigncode) when a certificate and its key are
# given, through the environment:
#
#   KIVO_SIGN_CERT           the certificate (PEM or DER; a chain in one PEM file)
#   KIVO_SIGN_KEY            its private key (PEM or DER)
#   KIVO_SIGN_PASSWORD_FILE  optional: a file holding the key's password
#   KIVO_SIGN_TIMESTAMP      optional: a timestamp server's URL, so that the signature outlives
#                            the certificate
#
# Without KIVO_SIGN_CERT and KIVO_SIGN_KEY it signs nothing and says so. Two ways in:
#   as CPack's pre-build script: kivo.exe in the staging folder, after stripping and before
#     the zip or the installer is made of it (a signature does not survive a strip);
#   cmake -DKIVO_SIGN_FILES=a.exe;b.exe -P sign.cmake: the files named (the installer).
if(NOT KIVO_SIGN_FILES AND CPACK_TEMPORARY_INSTALL_DIRECTORY)
  set(KIVO_SIGN_FILES ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/kivo.exe)
endif()
if(NOT KIVO_SIGN_FILES)
  message(FATAL_ERROR "sign.cmake: no file to sign")
endif()
if("$ENV{KIVO_SIGN_CERT}" STREQUAL "" OR "$ENV{KIVO_SIGN_KEY}" STREQUAL "")
  foreach(file IN LISTS KIVO_SIGN_FILES)
    get_filename_component(name ${file} NAME)
    message(STATUS "Signing ${name}: skipped (set KIVO_SIGN_CERT and KIVO_SIGN_KEY to sign)")
  endforeach()
  return()
endif()
find_program(OSSLSIGNCODE osslsigncode)
if(NOT OSSLSIGNCODE)
  message(FATAL_ERROR "Signing needs osslsigncode (Debian: osslsigncode)")
endif()
set(options -certs $ENV{KIVO_SIGN_CERT} -key $ENV{KIVO_SIGN_KEY} -h sha256 -n Kivo)
if(NOT "$ENV{KIVO_SIGN_PASSWORD_FILE}" STREQUAL "")
  list(APPEND options -readpass $ENV{KIVO_SIGN_PASSWORD_FILE})
endif()
if(NOT "$ENV{KIVO_SIGN_TIMESTAMP}" STREQUAL "")
  list(APPEND options -ts $ENV{KIVO_SIGN_TIMESTAMP})
endif()
foreach(file IN LISTS KIVO_SIGN_FILES)
  get_filename_component(name ${file} NAME)
  # osslsigncode writes a new file; the signed one then takes the old one's place.
  file(REMOVE ${file}.signed)
  execute_process(COMMAND ${OSSLSIGNCODE} sign ${options} -in ${file} -out ${file}.signed
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    file(REMOVE ${file}.signed)
    message(FATAL_ERROR "Signing ${name} failed:\n${output}")
  endif()
  file(RENAME ${file}.signed ${file})
  message(STATUS "Signing ${name}: signed")
endforeach()
