/*
 * Guards curl_global_init with a once_flag, so concurrent first callers run it once.
 */
#include "platform/Libcurl.h"
#include <curl/curl.h>
#include <mutex>

namespace Libcurl {

void prepara()
{
    static std::once_flag fatto;
    std::call_once(fatto, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace Libcurl
