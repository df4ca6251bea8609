// (to be written)
#include <cstdlib>
#include "platform/backend.h"
namespace backend {
void configure(int, char**) {}
bool open(std::string& reason) { reason = "not written yet"; return false; }
bool is_open() { return false; }
void present(const std::uint8_t*) {}
bool key_waiting() { return false; }
std::uint16_t next_key() { return 13; }
void tone(int) {}
void sleep(int) {}
std::uint64_t ticks() { return 0; }
std::uint64_t seed_clock() { return 0; }
void quit(int status) { std::exit(status); }
}  // namespace backend
