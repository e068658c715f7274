# The one setting of the program: where the image service lives. Compiled in. The
# default is asked over https, whatever a build may be configured with.
set(daypaper_default_service "https://cn.bing.com")
if(NOT daypaper_default_service MATCHES "^https://")
    message(FATAL_ERROR "the default service address must be an https one (got \"${daypaper_default_service}\")")
endif()
set(SERVICE_BASE_URL "${daypaper_default_service}" CACHE STRING
    "Base address of the image service: http:// or https:// followed by the host, no final /")

if(NOT SERVICE_BASE_URL MATCHES "^https?://")
    message(FATAL_ERROR
        "SERVICE_BASE_URL must start with \"http://\" or \"https://\" (got \"${SERVICE_BASE_URL}\")")
endif()
if(SERVICE_BASE_URL MATCHES "/$")
    message(FATAL_ERROR
        "SERVICE_BASE_URL must not end with \"/\" (got \"${SERVICE_BASE_URL}\")")
endif()
