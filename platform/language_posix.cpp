// The system's language where the locale says it.
#include <cstdlib>

#include "platform/texts.h"

Lang system_language() {
    return from_environment([](const char* name) -> const char* { return std::getenv(name); });
}
