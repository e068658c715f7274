# The one setting of the program: where the image service lives. Compiled in.
set(SERVICE_BASE_URL "https://cn.bing.com" CACHE STRING
    "Base address of the image service: http:// or https:// followed by the host, no final /")

if(NOT SERVICE_BASE_URL MATCHES "^https?://")
    message(FATAL_ERROR
        "SERVICE_BASE_URL must start with \"http://\" or \"https://\" (got \"${SERVICE_BASE_URL}\")")
endif()
if(SERVICE_BASE_URL MATCHES "/$")
    message(FATAL_ERROR
        "SERVICE_BASE_URL must not end with \"/\" (got \"${SERVICE_BASE_URL}\")")
endif()
